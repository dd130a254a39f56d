// The pitch displays: the scrolling trace over note lanes tinted by the scale and shaded outside
// the singer's range (the Pitch card and the TUNE page), and the chromatic wheel that can take
// the trace's place in the Pitch card.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/paint/PitchTraceMaths.h"
#include "voice/panel/paint/VoiceDisplayKeep.h"

#include <cmath>

namespace VoicePitchPainting
{
using namespace PitchTraceMaths;

static_assert (VoiceSettingsComponent::kTraceColumns == kMaxColumns);
static_assert (VoiceEngine::kTraceSize == kHistorySize);

constexpr juce::uint8 kBarFillAlpha = 0x4C, kBarOutlineAlpha = 0xD9, kDimSmoothedAlpha = 0x59;
constexpr juce::uint32 kNoPitchText = 0xFF555568;
/** The bendless note policy: the trace then draws the held notes as bars under dimmer dots. */
constexpr int kPlainNotes = 1;

bool isFinite (juce::Rectangle<float> area) noexcept
{
    return std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getWidth())
           && std::isfinite (area.getHeight());
}

/** The angle of a pitch-class position, clockwise from 12 o'clock. */
float angleOf (float pitchClass) noexcept
{
    return pitchClass / 12.0f * juce::MathConstants<float>::twoPi;
}

const juce::String& noPitchText()
{
    static const juce::String text ("--");
    return text;
}
} // namespace VoicePitchPainting

void VoiceSettingsComponent::paintPitchTrace (juce::Graphics& g, juce::Rectangle<float> area, float spanSemitones,
                                              float& centre, bool noteLabels, bool smoothedTrace, bool heldOnly)
{
    using namespace VoicePitchPainting;

    // 1. Everything stays inside the area, and the clip is handed back however the paint ends.
    const juce::Graphics::ScopedSaveState saved (g);

    // A centre no paint could have placed (not finite, past every note) waits for the voice again.
    centre = viewCentre (centre) < 0.0f ? -1.0f : centre;

    if (! isFinite (area))
        return;

    g.reduceClipRegion (area.toNearestInt());

    // 2. One column per pixel, newest on the right.
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int columns = columnCount (w);

    if (columns < 4 || ! (h > 0.0f) || ! (spanSemitones > 0.0f) || ! std::isfinite (spanSemitones))
        return;

    auto& engine = editor.processor.voiceEngine;
    const auto framesWritten = (std::int64_t) engine.traceWriteIndex.load();
    auto& raw = pitchColumns[0];
    auto& smooth = pitchColumns[1];

    for (int i = 0; i < columns; ++i)
    {
        const auto slot = (size_t) historySlot (framesWritten, columns, i);
        const auto held = heldByte (engine.traceHeld[slot].load());
        const bool shown = ! heldOnly || held != 0;
        raw[(size_t) i] = shown ? cleanPitch (engine.traceTracked[slot].load()) : -1.0f;
        smooth[(size_t) i] = shown ? cleanPitch (engine.traceSounding[slot].load()) : -1.0f;
        heldColumns[(size_t) i] = held;
    }

    // The newest column sits at the right edge: an area wider than the 512 columns leaves the
    // unfilled space on the left, where older frames would be, rather than after the newest.
    const float firstColumnX = x + 2.0f + juce::jmax (0.0f, std::floor (w) - 2.0f - (float) columns);

    // 3. The view follows the newest voiced column.
    const float span = spanSemitones;
    centre = followCentre (centre, raw.data(), columns, span);

    // 4. The notes in view.
    const float low = viewCentre (centre) - span / 2.0f;
    const float laneHeight = h / span;
    // The fonts grow with the UI scale by themselves; the label boxes and the lane heights that
    // choose them are measured at 100 % here, so a larger scale neither cuts "C#5" nor lets a
    // label outgrow its lane.
    const float nominalLaneHeight = laneHeight / scale;
    const auto yOf = [&] (float pitch) { return pitchToY (pitch, y, h, low, span); };
    const int root = engine.tuneRoot.load();
    const unsigned mask = engine.tuneScaleMask.load();
    const auto lanes = lanesInView (low, span);

    // 5. Each lane: black keys darker, tinted by the scale, a line under it (brighter under every
    //    C), and its name when there is room.
    for (int note = lanes.first; note <= lanes.last; ++note)
    {
        const int pitchClass = note % 12;
        const bool scaleNote = inScale (pitchClass, root, mask);
        const bool rootNote = degreeOf (note, root) == 0;
        const float top = yOf ((float) note + 0.5f);

        // A black key's shade and its tint in one fill: the same colour as two, for half the
        // blending over the widest display of the panel.
        const auto tint = juce::Colour (laneTint (scaleNote, rootNote));
        g.setColour (isBlackKey (pitchClass) ? juce::Colour (kBlackKeyShade).overlaidWith (tint) : tint);
        g.fillRect (x, top, w, laneHeight);

        g.setColour (juce::Colour (pitchClass == 0 ? kOctaveLine : kLaneLine));
        g.fillRect (x, (float) (int) yOf ((float) note - 0.5f), w, 1.0f);

        if (noteLabels && showsLabel (nominalLaneHeight, pitchClass))
        {
            g.setFont (VoiceStyle::juraMedium (labelFontSize (nominalLaneHeight)));
            g.setColour (juce::Colour (laneLabelColour (scaleNote, rootNote)));
            g.drawText (laneLabel (note), juce::Rectangle<int> ((int) x + scaled (3), (int) top, scaled (32),
                                                                juce::jmax (scaled (8), (int) laneHeight)),
                        juce::Justification::centredLeft, true);
        }
    }

    // 6. The singer's range, moved with the output shift: shaded outside, a red line at each edge.
    const float rangeLow = engine.pitchRangeLo.load(), rangeHigh = engine.pitchRangeHi.load();

    if (std::isfinite (rangeLow) && std::isfinite (rangeHigh))
    {
        const int shift = 12 * engine.octaveShift.load() + engine.semitoneShift.load();
        // Kept just outside the area: a wild setting must not hand the renderer a huge rectangle.
        auto edges = rangeEdges (rangeLow, rangeHigh, shift, y, h, low, span);
        edges.high = juce::jlimit (y - 1.0f, y + h + 1.0f, edges.high);
        edges.low = juce::jlimit (y - 1.0f, y + h + 1.0f, edges.low);
        g.setColour (juce::Colour (kRangeShade));

        if (edges.high > y)
            g.fillRect (x, y, w, edges.high - y);

        if (edges.low < y + h)
            g.fillRect (x, edges.low, w, y + h - edges.low);

        g.setColour (juce::Colour (kRangeLine));

        for (const float edge : { edges.high, edges.low })
            if (edge >= y && edge <= y + h)
                g.fillRect (x, (float) (int) edge, w, 1.0f);
    }

    // 7. The voice has stayed outside the range for a while: "RANGE" and a small arrow toward
    //    where it went. The arrow is drawn, since the panel's faces carry no such glyph.
    if (const int rangeState = engine.rangeFlag.load(); rangeState != 0)
    {
        const auto font = VoiceStyle::juraSemiBold (9.0f);
        const juce::Rectangle<float> box { x + w - (float) scaled (60),
                                           rangeState < 0 ? y + h - (float) scaled (13) : y + (float) scaled (2),
                                           (float) scaled (56), (float) scaled (11) };
        const float arrowWidth = 0.6f * font.getHeight(), arrowHeight = 0.36f * font.getHeight();
        const float right = box.getRight(), middle = box.getCentreY();
        const float tip = rangeState < 0 ? middle + arrowHeight / 2.0f : middle - arrowHeight / 2.0f;
        const float base = rangeState < 0 ? middle - arrowHeight / 2.0f : middle + arrowHeight / 2.0f;

        auto& arrow = DisplayKeep::of (*this).sector;
        arrow.clear();
        arrow.addTriangle (right - arrowWidth, base, right, base, right - arrowWidth / 2.0f, tip);

        g.setColour (juce::Colour (kRangeWarning));
        g.fillPath (arrow);
        g.setFont (font);
        g.drawText (rangeWarningWord(), box.withTrimmedRight (arrowWidth + 0.3f * font.getHeight()),
                    juce::Justification::centredRight, true);
    }

    const auto accent = ThemeStore::get().getAccent();
    const bool plainNotes = engine.bendPolicy.load() == kPlainNotes;

    // 8. Plain notes: the notes held, as bars behind the voice.
    if (plainNotes)
        forEachHeldRun (heldColumns.data(), columns, [&] (int first, int length, int note)
        {
            const juce::Rectangle<float> bar { firstColumnX + (float) first, yOf ((float) note + 0.5f), (float) length, laneHeight };
            g.setColour (accent.withAlpha (kBarFillAlpha));
            g.fillRect (bar);
            g.setColour (accent.withAlpha (kBarOutlineAlpha));
            g.drawRect (bar, 1.0f);
        });

    // 9. The voice: a dot per voiced column, then the smoothed pitch over it.
    auto& keep = DisplayKeep::of (*this);
    const auto fillDots = [&] (juce::RectangleList<float>& dots, const std::array<float, kTraceColumns>& pitches)
    {
        dots.clear();
        dots.ensureStorageAllocated (kMaxColumns);

        for (int i = 0; i < columns; ++i)
            if (const float p = pitches[(size_t) i]; p >= 0.0f)
                dots.addWithoutMerging ({ firstColumnX + (float) i, yOf (p) - 1.0f, 1.0f, 2.0f });

        g.fillRectList (dots);
    };

    g.setColour (juce::Colour (plainNotes ? kDimDot : kPlainDot));
    fillDots (keep.rawDots, raw);

    if (smoothedTrace)
    {
        g.setColour (plainNotes ? accent.withAlpha (kDimSmoothedAlpha) : accent);
        fillDots (keep.smoothedDots, smooth);
    }
}

void VoiceSettingsComponent::paintPitchWheel (juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace VoicePitchPainting;

    // 1. The ring: nothing at all when it would be too small to read.
    if (! isFinite (area))
        return;

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float outer = juce::jmin (w, h) / 2.0f - 2.0f;

    if (! (outer >= 12.0f * scale))
        return;

    constexpr float kInnerShare = 0.62f;
    const float inner = kInnerShare * outer;
    const float labelRadius = (inner + outer) / 2.0f;
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;

    auto& engine = editor.processor.voiceEngine;
    auto& sector = DisplayKeep::of (*this).sector;
    const int root = engine.tuneRoot.load();
    const unsigned mask = engine.tuneScaleMask.load();

    const auto fillSector = [&] (int pitchClass, juce::Colour colour)
    {
        sector.clear();
        sector.addPieSegment (cx - outer, cy - outer, 2.0f * outer, 2.0f * outer, angleOf ((float) pitchClass - 0.5f),
                              angleOf ((float) pitchClass + 0.5f), kInnerShare);
        g.setColour (colour);
        g.fillPath (sector);
    };

    // 2. The twelve sectors, lit where the scale has the note, each with its name.
    for (int k = 0; k < 12; ++k)
    {
        const bool scaleNote = inScale (k, root, mask);
        fillSector (k, juce::Colour (scaleNote ? kWheelInScale : kWheelOutside));

        const float a = angleOf ((float) k);
        g.setFont (VoiceStyle::juraSemiBold (scaleNote ? 9.0f : 8.0f));
        g.setColour (juce::Colour (scaleNote ? kWheelLabelInScale : kWheelLabelOutside));
        g.drawText (pitchClassName (k),
                    juce::Rectangle<int> (juce::roundToInt (cx + labelRadius * std::sin (a) - 9.0f * scale),
                                          juce::roundToInt (cy - labelRadius * std::cos (a) - 5.5f * scale), scaled (18),
                                          scaled (11)),
                    juce::Justification::centred, false);
    }

    // 3. No pitch: the needle forgets where it was, so the next pitch is met without a sweep.
    const float pitch = wheelPitch (engine.displaySoundingPitch.load(), engine.displayTrackedPitch.load());

    if (pitch <= 0.0f)
    {
        wheelAngle = -1.0f;
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.setColour (juce::Colour (kNoPitchText));
        g.drawText (noPitchText(), area.toNearestInt(), juce::Justification::centred, false);
        return;
    }

    // 4. The needle eases toward the sung pitch class; the nearest note and the cents from it.
    const float t = pitchClassOf (pitch);
    wheelAngle = easeNeedle (wheelAngle, t);
    const int nearest = nearestPitchClass (t);
    const int cents = centsFromNearest (t);
    const bool tuned = inTune (cents);

    // 5. The nearest note's sector, brighter when the voice is on it.
    fillSector (nearest, ThemeStore::get().getAccent().withAlpha (tuned ? 0.3f : 0.14f));

    // 6. The needle, green in tune, amber off it.
    const auto needleColour = juce::Colour (tuned ? kNeedleInTune : kNeedleOff);
    const float a = angleOf (wheelAngle);
    const float from = inner - 2.0f, to = outer + 1.0f;
    g.setColour (needleColour);
    g.drawLine (cx + from * std::sin (a), cy - from * std::cos (a), cx + to * std::sin (a), cy - to * std::cos (a), 2.0f);

    // 7..8. The note's name and its cents.
    g.setFont (VoiceStyle::juraSemiBold (15.0f));
    g.setColour (juce::Colours::white);
    const float nameHeight = 17.0f * scale, centsHeight = 15.0f * scale;
    g.drawText (pitchClassName (nearest), juce::Rectangle<float> (x, y + (h - nameHeight) / 2.0f, w, nameHeight).toNearestInt(),
                juce::Justification::centred, false);

    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.setColour (needleColour);
    g.drawText (centsText (cents),
                juce::Rectangle<float> (x, y + (h - centsHeight) / 2.0f + 14.0f * scale, w, centsHeight).toNearestInt(),
                juce::Justification::centred, false);
}
