// The card strip at the top of the voice panel (Audio, Vowel and Pitch with their dividers and
// the level bar), the input row under it and the waveform meter of the Audio well. The numbers
// and texts come from PanelReadouts; this file only reads the live values and draws.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/paint/PanelReadouts.h"

#include <array>
#include <cmath>

namespace voicecardpainting
{
using namespace panelreadouts;

const juce::Colour kHeaderTop { 0xff16161e }, kHeaderBottom { 0xff101018 }, kRule { 0xff252530 },
    kDotOff { 0xff2a2a36 }, kTitle { 0xffa0aec0 }, kDim { 0xff555568 }, kDividerHot { 0xff3a3a48 },
    kDividerCold { 0xff1c1c26 }, kLabelOn { 0xffcbd5e1 }, kRecordRed { 0xffef4444 }, kCentreLine { 0x99252530 },
    kGateStart { 0xff22c55e }, kGateEnd { 0xffeab308 }, kLabelBox { 0xd8060809 }, kDashShadow { 0xff060809 };

/** The rectangle reduced by inset on every side, never below 0 wide or high. */
juce::Rectangle<int> insetClamped (juce::Rectangle<int> r, int inset) noexcept
{
    return { r.getX() + inset, r.getY() + inset, juce::jmax (0, r.getWidth() - 2 * inset),
             juce::jmax (0, r.getHeight() - 2 * inset) };
}

/** The strings the cards and the row always show, made once rather than on every repaint. */
struct FixedTexts
{
    juce::String audio { "Audio" }, vowel { "Vowel" }, pitch { "Pitch" }, monitor { "MONITOR" },
        record { "RECORD" }, on { "ON" }, off { "OFF" };
    std::array<juce::String, 2> source { juce::String ("MIC"), juce::String ("FILE") };
};

const FixedTexts& fixedTexts()
{
    static const FixedTexts texts;
    return texts;
}

/** What the waveform's gate lines share with it: the area, its centre line and amplitude scale. */
struct WaveArea
{
    float x, y, w, h, cy, amplitude, scale;
};

/** One gate level across the waveform: dashes fading from its side, mirrored faintly below the
    centre line, with its label in a small box. */
void paintGateLine (juce::Graphics& g, const WaveArea& a, float level, juce::Colour colour, bool fromLeft,
                    const juce::String& label)
{
    const float o = gateLineOffset (level, a.amplitude);

    for (float px = a.x;; px += 6.0f)
    {
        if (const float v = gateDashOpacity (px, a.x, a.w, fromLeft); v > 0.0f)
        {
            g.setColour (kDashShadow.withAlpha (0.85f * v));
            g.fillRect (px - 0.5f, a.cy - o - 1.0f, 4.0f, 3.0f);
            g.setColour (colour.withAlpha (0.95f * v));
            g.fillRect (px, a.cy - o, 3.0f, 1.0f);
            g.setColour (colour.withAlpha (0.25f * v));
            g.fillRect (px, a.cy + o, 3.0f, 1.0f);
        }

        if (! (px + 6.0f < a.x + a.w))
            break;
    }

    const int bw = voicelayout::scaled (a.scale, 24), bh = voicelayout::scaled (a.scale, 10);
    const float bx = fromLeft ? a.x + 2.0f : a.x + a.w - (float) bw - 2.0f;
    const float by = fromLeft ? a.cy - o - (float) voicelayout::scaled (a.scale, 11)
                              : a.cy + o + (float) voicelayout::scaled (a.scale, 1);

    g.setColour (kLabelBox);
    g.fillRoundedRectangle (bx - 1.0f, by, (float) bw + 2.0f, (float) bh, 2.0f);
    g.setFont (VoiceStyle::juraSemiBold (7.5f));
    g.setColour (colour);
    g.drawText (label, juce::Rectangle<int> (juce::roundToInt (bx), juce::roundToInt (by), bw, bh),
                fromLeft ? juce::Justification::centredLeft : juce::Justification::centredRight, false);
}
} // namespace voicecardpainting

//==================================================================================================
void VoiceSettingsComponent::paintCardHeader (juce::Graphics& g, juce::Rectangle<int> card, const juce::String& title,
                                              const juce::String& value, bool lit, bool valueHighlighted)
{
    using namespace voicecardpainting;
    const auto accent = ThemeStore::get().getAccent();
    const int x = card.getX(), y = card.getY(), w = card.getWidth();

    VoiceStyle::drawCard (g, card.toFloat(), false, false, juce::Colours::transparentBlack);

    const int hh = juce::jmax (0, scaled (17));
    g.setGradientFill (keptLinearGradient (kHeaderTop, { 0.0f, (float) y }, kHeaderBottom, { 0.0f, (float) (y + hh) }));
    g.fillRect (x + 1, y + 1, juce::jmax (0, w - 2), juce::jmax (0, hh - 2));

    if (x + w - 1 > x + 1)
    {
        g.setColour (kRule);
        g.fillRect (x + 1, y + hh, w - 2, 1);
    }

    const int pad = scaled (6), d = scaled (5);
    const float dotY = (float) (y + hh / 2) - (float) d / 2.0f;
    g.setColour (lit ? accent : kDotOff);
    g.fillEllipse ((float) (x + pad), dotY, (float) d, (float) d);

    if (lit)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse ((float) (x + pad - 2), dotY - 2.0f, (float) (d + 4), (float) (d + 4));
    }

    const auto font = VoiceStyle::juraSemiBold (9.0f);
    const auto areas = cardHeaderTextAreas (card, scale, font.getStringWidthFloat (title));
    g.setFont (font);
    g.setColour (kTitle);
    g.drawText (title, areas.title, juce::Justification::centredLeft, true);

    if (value.isEmpty())
        return;

    g.setColour (valueHighlighted ? accent : kDim);
    g.drawText (value, areas.value, juce::Justification::centredLeft, true);
}

void VoiceSettingsComponent::paintSegmentedSelector (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                     const juce::String* labels, int count, int selected,
                                                     juce::Colour accent)
{
    using namespace voicecardpainting;
    VoiceStyle::drawCard (g, bounds.toFloat(), false, false, juce::Colours::transparentBlack);

    const int y = bounds.getY(), h = bounds.getHeight();
    g.setFont (VoiceStyle::juraSemiBold (8.5f));

    for (int i = 0; i < count; ++i)
    {
        const auto segment = panelreadouts::segmentBounds (bounds, i, count);
        const float sx = (float) segment.getX(), sw = (float) segment.getWidth();

        if (i == selected)
        {
            const juce::Rectangle<float> plate (sx + 1.5f, (float) y + 1.5f, juce::jmax (0.0f, sw - 3.0f),
                                                juce::jmax (0.0f, (float) h - 3.0f));
            g.setColour (accent.withAlpha ((juce::uint8) 0x42));
            g.fillRoundedRectangle (plate, 2.0f);
            g.setColour (accent.withAlpha ((juce::uint8) 0xb2));
            g.drawRoundedRectangle (plate, 2.0f, 1.0f);
        }

        if (i > 0 && y + h - 2 > y + 2)
        {
            g.setColour (kRule);
            g.fillRect (segment.getX(), y + 2, 1, h - 4);
        }

        g.setColour (i == selected ? kLabelOn : kDim);
        g.drawText (labels[i], segment, juce::Justification::centred, true);
    }
}

//==================================================================================================
void VoiceSettingsComponent::paintInputRow (juce::Graphics& g)
{
    using namespace voicecardpainting;
    const auto inputSourceBounds = frame.sourceSwitch;

    if (inputSourceBounds.getWidth() < 1 || inputSourceBounds.getHeight() < 1)
        return;

    const auto& texts = fixedTexts();
    const auto accent = ThemeStore::get().getAccent();
    const auto& recorder = editor.processor.recorder;
    paintSegmentedSelector (g, inputSourceBounds, texts.source.data(), (int) texts.source.size(),
                            recorder.fileInputMode.load() ? 1 : 0, accent);

    const struct
    {
        juce::Rectangle<int> bounds;
        bool on;
        juce::Colour colour;
        const juce::String& label;
    } switches[] { { frame.monitorPill, editor.voiceInputEnabled, accent, texts.monitor },
                   { frame.recordPill, editor.recordArmed, kRecordRed, texts.record } };

    for (const auto& s : switches)
    {
        const int x = s.bounds.getX(), y = s.bounds.getY(), w = s.bounds.getWidth(), h = s.bounds.getHeight();
        VoiceStyle::drawCard (g, s.bounds.toFloat(), s.on, false, s.colour);

        if (s.on)
        {
            g.setColour (s.colour.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle ((float) (x + 1), (float) (y + 1), (float) juce::jmax (0, w - 2),
                                    (float) juce::jmax (0, h - 2), 2.0f);
        }

        // The lamp keeps its size at every scale: it reads as a point, not as a control.
        g.setColour (s.on ? s.colour : kDividerHot);
        g.fillEllipse ((float) (x + scaled (13) - 4), (float) y + (float) h / 2.0f - 4.0f, 8.0f, 8.0f);

        const int labelWidth = w - scaled (20);
        g.setFont (VoiceStyle::juraSemiBold (8.5f));
        g.setColour (s.on ? kLabelOn : kDim);
        g.drawText (s.label, x + scaled (20), y, labelWidth < 1 ? 0 : labelWidth, h, juce::Justification::centredLeft,
                    true);
    }
}

//==================================================================================================
void VoiceSettingsComponent::paintCards (juce::Graphics& g)
{
    using namespace voicecardpainting;
    const auto audioCardBounds = frame.audioCard;

    if (audioCardBounds.getWidth() < 1 || audioCardBounds.getHeight() < 1)
        return;

    const auto accent = ThemeStore::get().getAccent();
    const auto& recorder = editor.processor.recorder;
    const auto& engine = editor.processor.voiceEngine;
    const auto& texts = fixedTexts();

    // 1. Dividers: a hairline and a three-dot grip, brighter under the mouse or while dragged.
    for (int i = 0; i < 2; ++i)
    {
        const auto r = frame.cardDividers[(size_t) i];

        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            continue;

        const bool hot = i == hoveredDivider || i == draggedDivider;
        const float cx = (float) r.getX() + (float) r.getWidth() / 2.0f;
        const float cy = (float) r.getY() + (float) r.getHeight() / 2.0f;
        g.setColour (hot ? kDividerHot : kDividerCold);
        g.fillRect (cx - 0.5f, (float) (r.getY() + scaled (4)), 1.0f,
                    (float) juce::jmax (0, r.getHeight() - scaled (8)));
        g.setColour (hot ? accent : kDim);

        for (int j = -1; j <= 1; ++j)
            g.fillRect (std::floor (cx) - 1.5f, std::floor (cy) - 1.5f + 6.0f * (float) j, 3.0f, 3.0f);
    }

    // 2..3. The Audio header: the latest frame's level while the recorder runs.
    const float levelDb = inputLevelDb (recorder.lastLevel.load());
    const bool running = recorder.isRunning();

    if (const int key = inputLevelTextKey (levelDb, running); key != cardValueTexts.levelKey)
    {
        cardValueTexts.levelKey = key;
        cardValueTexts.level = inputLevelText (levelDb, running);
    }

    paintCardHeader (g, audioCardBounds, texts.audio, cardValueTexts.level,
                     cardLit (panelreadouts::audioCard, currentTab), showsInputLevel (levelDb, running));

    // 4. The Audio well: the waveform, or the spectrum when chosen.
    const auto split = splitAudioBody (frame.audioBody, scale);
    const auto audioWellBounds = split.well;
    VoiceStyle::drawWell (g, audioWellBounds.toFloat(), juce::Colours::transparentBlack);

    {
        juce::Graphics::ScopedSaveState saved (g);
        const auto inner = insetClamped (audioWellBounds, 2);
        g.reduceClipRegion (inner);

        if (showSpectrum)
        {
            paintSpectrum (g, inner.toFloat());
        }
        else
        {
            // No spectrum under the mouse: the hover must find no band here.
            spectrumBounds = {};
            paintWaveform (g, inner.toFloat());
        }
    }

    // 5. The level bar: red at the top (0 dB) to the accent at the bottom (-60 dB).
    if (const auto bar = split.levelBar; bar.getWidth() > 0 && bar.getHeight() > 0)
    {
        VoiceStyle::drawWell (g, bar.toFloat(), juce::Colours::transparentBlack);
        const float top0 = (float) bar.getY() + 1.5f;
        const float ih = (float) juce::jmax (0, bar.getHeight() - 3);
        const float top = top0 + (1.0f - levelBarFraction (levelDb)) * ih;
        g.setGradientFill (keptLinearGradient (kRecordRed, { 0.0f, top0 }, accent, { 0.0f, top0 + ih }));
        g.fillRoundedRectangle ((float) bar.getX() + 1.5f, top, (float) juce::jmax (0, bar.getWidth() - 3),
                                juce::jmax (0.0f, top0 + ih - top), 1.5f);
    }

    // 6. The Vowel card; the vowel map child fills its body.
    paintCardHeader (g, frame.vowelCard, texts.vowel, {}, cardLit (panelreadouts::vowelCard, currentTab), false);

    // 7. The Pitch header: the smoothed pitch when there is one, else the latest.
    const float pitch = shownPitch (engine.displaySoundingPitch.load(), engine.displayTrackedPitch.load());

    if (const int key = pitchTextKey (pitch); key != cardValueTexts.pitchKey)
    {
        cardValueTexts.pitchKey = key;
        cardValueTexts.pitch = pitchText (pitch);
    }

    paintCardHeader (g, frame.pitchCard, texts.pitch, cardValueTexts.pitch,
                     cardLit (panelreadouts::pitchCard, currentTab), pitch > 0.0f);

    // 8. The Pitch well: the wheel, or the trace of the frames that held a note.
    const auto pitchWellBounds = frame.pitchBody;
    VoiceStyle::drawWell (g, pitchWellBounds.toFloat(), juce::Colours::transparentBlack);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (pitchWellBounds);

    if (showPitchWheel)
        paintPitchWheel (g, insetClamped (pitchWellBounds, 2).toFloat());
    else
        paintPitchTrace (g, insetClamped (pitchWellBounds, 1).toFloat(), 14.0f, pitchCardCentre, false,
                         showSmoothedPitch, true);
}

//==================================================================================================
void VoiceSettingsComponent::paintWaveform (juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace voicecardpainting;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (! (std::isfinite (x) && std::isfinite (y) && w > 0.0f && h > 0.0f && std::isfinite (w) && std::isfinite (h)))
        return;

    auto& recorder = editor.processor.recorder;
    const auto& engine = editor.processor.voiceEngine;

    // 1..2. One column a pixel over the newest 0.35 s (nothing at all for a rate that gives none).
    const int columns = waveformColumns (w);
    const int window = waveformWindow (recorder.getSampleRate());

    if (window < 2 || (int) waveformScratch.size() < window || (int) columnMins.size() < columns
        || (int) columnMaxes.size() < columns)
        return;

    // The clock first: samples arriving after it only make the copy newer than the markers.
    const std::int64_t now = recorder.capturedTotal.load();
    recorder.copyLatestSamples (waveformScratch.data(), window);

    // 3..5. Centre, scale and the gate as it stood when the window began.
    const float cy = y + 0.5f * h, amplitude = 0.46f * h;
    std::array<VoiceEngine::NoteEvent, VoiceEngine::kEventLogSize> logged;
    std::array<GateEvent, kMaxGateEvents> events;
    const int eventCount = juce::jlimit (0, kMaxGateEvents, engine.readNoteEvents (logged.data()));

    for (int i = 0; i < eventCount; ++i)
        events[(size_t) i] = { logged[(size_t) i].time, logged[(size_t) i].type };

    sortGateEvents (events.data(), eventCount);
    const bool openAtStart = gateOpenAtWindowStart (events.data(), eventCount, now, window, engine.getHeldNote() >= 0);

    // 6. The columns: a faint body from minimum to maximum and a bright core in its middle.
    std::array<bool, kMaxWaveformColumns> open;
    computeWaveformColumns (waveformScratch.data(), window, columns, events.data(), eventCount, now, openAtStart,
                            columnMins.data(), columnMaxes.data(), open.data());

    for (int c = 0; c < columns; ++c)
    {
        const float lo = columnMins[(size_t) c], hi = columnMaxes[(size_t) c];
        const bool gate = open[(size_t) c];
        const auto colour = waveformColumnColour (juce::jmax (std::abs (lo), std::abs (hi)), gate);
        const float top = cy - hi * amplitude, bottom = cy - lo * amplitude;
        const float bh = juce::jmax (1.0f, bottom - top);
        const float ch = juce::jmax (1.0f, 0.3f * bh);
        const float cx = x + (float) c;

        g.setColour (colour.withAlpha (gate ? 0.34f : 0.12f));
        g.fillRect (cx, top, 1.0f, bh);
        g.setColour (colour.withAlpha (gate ? 0.95f : 0.38f));
        g.fillRect (cx, top + (bh - ch) / 2.0f, 1.0f, ch);
    }

    // 7. The centre line.
    g.setColour (kCentreLine);
    g.fillRect (x, (float) (int) cy, w, 1.0f);

    // 8. Event markers: a struck note as a white diamond on the centre, starts from the top edge,
    // ends from the bottom edge.
    for (int i = 0; i < eventCount; ++i)
    {
        float ex = 0.0f;

        if (! gateEventX (now - events[(size_t) i].time, window, x, w, ex))
            continue;

        auto& p = gateMarkerPath;
        p.clear();

        switch (events[(size_t) i].kind)
        {
            case gateSwitched:
                g.setColour (juce::Colours::white.withAlpha (0.75f));
                g.fillRect (ex - 0.5f, cy - 0.28f * h, 1.0f, 0.56f * h);
                p.startNewSubPath (ex, cy - 4.0f);
                p.lineTo (ex + 3.0f, cy);
                p.lineTo (ex, cy + 4.0f);
                p.lineTo (ex - 3.0f, cy);
                break;

            case gateStarted:
                g.setColour (kGateStart);
                g.fillRect (ex - 0.5f, y, 1.0f, h);
                p.addTriangle (ex - 3.0f, y, ex + 3.0f, y, ex, y + 4.0f);
                break;

            case gateEnded:
                g.setColour (kGateEnd);
                g.fillRect (ex - 0.5f, y, 1.0f, h);
                p.addTriangle (ex - 3.0f, y + h, ex + 3.0f, y + h, ex, y + h - 4.0f);
                break;

            default:
                continue;
        }

        p.closeSubPath();
        g.fillPath (p);
    }

    // 9. The gate levels: note-on from the left, note-off from the right.
    const WaveArea wave { x, y, w, h, cy, amplitude, scale };
    const auto& texts = fixedTexts();
    paintGateLine (g, wave, engine.gateOn.load(), ThemeStore::get().getAccent(), true, texts.on);
    paintGateLine (g, wave, engine.gateOff.load(), kGateEnd, false, texts.off);
}
