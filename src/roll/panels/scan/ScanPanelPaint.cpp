// The Scan panel's painting and texts, on the layout its presses test.

#include "roll/panels/scan/ScanPanelInput.h"

#include "roll/panels/RollFloatingPanels.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/AudioScan.h"

namespace
{
using L = ScanPanelLayout;
using Row = ScanPanelLayout::Row;

// Colours are written alpha first: 0xF2 is 242 of 255, so the card covers about 95% of what lies
// beneath it.
const juce::Colour kPanelBodyTop { 0xF20E1220 }, kPanelBodyBottom { 0xF2060A12 }, kPanelOutline { 0xFF39465E };
const juce::Colour kTitleBand { 0x14FFFFFF }, kGrip { 0x28FFFFFF };
const juce::Colour kLockedFill { 0x40F59E0B }, kLockedText { 0xFFF59E0B };
const juce::Colour kLabel { 0xFF9FB0C8 }, kValue { 0xFFE4EBF5 }, kLabelOn { 0xFFDFE7F2 };
const juce::Colour kHeaderLine { 0x16FFFFFF }, kHeaderIdle { 0xFF5F7089 }, kSummary { 0xFF48566C };
const juce::Colour kTrack { 0x1EFFFFFF }, kTrackOff { 0x10FFFFFF }, kPanelSwitchOff { 0x26FFFFFF }, kPanelKnobOff { 0xFF8B99AD };
const juce::Colour kBoxFill { 0x1AFFFFFF }, kBoxOutline { 0x22FFFFFF }, kStepValue { 0x14FFFFFF };
const juce::Colour kPillOff { 0x14FFFFFF }, kPillOutline { 0x28FFFFFF }, kPillOnText { 0xFF06121C };
const juce::Colour kVolumeLabelOff { 0xFF5F6F88 };
const juce::Colour kClearFill { 0x1AFF5F5F }, kClearOutline { 0x4DFF5F5F }, kClearText { 0xFFFFA1A1 };

// Indexed by a header row's section number, the same number sectionSummary switches on, so the
// titles must stand in the order of the section ids.
const char* const kSectionTitles[L::kSections] { "SPECTROGRAM", "CLARITY", "ALIGN", "PLAYBACK", "TRACE" };
// Indexed by monitor mode, so the order must follow the mode ids from monitorAudio to monitorBoth.
const char* const kMonitorButtonTexts[] { "AUDIO", "MIDI", "BOTH" };
const char* const kChannelTexts[] { "Mono", "Left", "Right" };

// Rounds to a whole percent without holding the range: 0.09 gives "9%", and 1.2 would give "120%".
juce::String percent (float fraction) { return juce::String (juce::roundToInt (fraction * 100.0f)) + "%"; }

/** Each colour channel brought towards white, as the pill's text is. */
juce::Colour lightened (juce::Colour c)
{
    // The distance to 255 is divided by 1.3, so 125 becomes 155, 0 becomes 59 and 255 stays. The
    // result cannot pass 255, so the narrowing cast loses nothing.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) / 1.3f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

// What drawSlider needs for one row. The fraction may lie outside 0..1, as drawSlider holds it to
// the track, while the value is finished text and shows the real setting.
struct SliderView
{
    const char* label;
    float fraction;
    juce::String value;
};

// Turns a setting into a track position and its text. The first six sliders read the AudioScan and
// the last two the panel's own state. The scan is dereferenced unchecked, so callers need one to
// exist.
SliderView sliderView (const PianoRollEditor& roll, int id)
{
    const auto& scan = *roll.audioScan;
    const auto& panel = roll.floatingPanels.scan;

    switch (id)
    {
        // The track spans -90..0 dB: -60 dB gives 30 / 90, a third of the way along.
        case L::thresholdSlider:  return { "Threshold", (scan.thresholdDb + 90.0f) / 90.0f, juce::String (juce::roundToInt (scan.thresholdDb)) + " dB" };
        case L::opacitySlider:    return { "Opacity", scan.opacity, percent (scan.opacity) };
        // Brightness fills the track at 4, and 25 per unit makes the text agree: 2 sits halfway
        // and reads "50%".
        case L::brightnessSlider: return { "Brightness", scan.brightness / 4.0f, juce::String (juce::roundToInt (scan.brightness * 25.0f)) + "%" };
        // Blur fills the track at 2 but is shown as the plain number: 0.5 sits a quarter along and
        // reads "0.5".
        case L::blurSlider:       return { "Blur", scan.blur / 2.0f, juce::String (scan.blur, 1) };
        // Focus fills the track at 0.5, hence the factor 200: 0.25 sits halfway and reads "50%".
        // sectionSummary uses the same factor, so change both together.
        case L::focusSlider:      return { "Focus", scan.focus / 0.5f, juce::String (juce::roundToInt (scan.focus * 200.0f)) + "%" };
        case L::chokeSlider:      return { "Choke", scan.choke, percent (scan.choke) };
        case L::smoothingSlider:  return { "Smoothing", panel.traceSmoothing, percent (panel.traceSmoothing) };
        case L::quantizeSlider:   return { "Quantize", panel.traceQuantize, percent (panel.traceQuantize) };
        default:                  return { "", 0.0f, {} };
    }
}

void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (VoiceStyle::sairaSemiBold (11.0f));
    // The last argument shortens text that is too long with an ellipsis instead of cutting it off.
    g.drawText (text, area, juce::Justification::centredLeft, true);
}

/** Text centred in a filled, outlined rounded rectangle: the value boxes and the buttons. */
void drawFramed (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour fill,
                 juce::Colour outline, juce::Colour textColour, float corner, const juce::Font& font, float s)
{
    // Fill, outline and text go down in this order, so neither the fill nor the outline covers the
    // text.
    g.setColour (fill);
    g.fillRoundedRectangle (r, corner * s);
    g.setColour (outline);
    g.drawRoundedRectangle (r, corner * s, 1.0f * s);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centred, true);
}

// Only the fill varies between value boxes: kBoxFill for BPM, Offset and Channel, the fainter
// kStepValue for the values between two step buttons.
void drawBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, juce::Colour fill, float s)
{
    drawFramed (g, box, text, fill, kBoxOutline, kValue, 4.0f, VoiceStyle::juraSemiBold (10.0f), s);
}

void drawStepButton (juce::Graphics& g, juce::Rectangle<float> button, const char* text, float s)
{
    // The outline colour serves as the fill here, and no separate edge is drawn.
    g.setColour (kBoxOutline);
    g.fillRoundedRectangle (button, 4.0f * s);
    g.setColour (kLabelOn);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText (text, button, juce::Justification::centred, false);
}

void drawSlider (juce::Graphics& g, const Row& row, const SliderView& view, juce::Colour accent, float s)
{
    // The row's top 16 units hold the label and the value; the track lies below them, from 18 to
    // 22, with the thumb centred on 20.
    const auto line = row.area.withHeight (16.0f * s);
    drawLabel (g, line, view.label, kLabel);
    g.setColour (kValue);
    g.setFont (VoiceStyle::juraSemiBold (10.5f));
    g.drawText (view.value, line, juce::Justification::centredRight, true);

    // A setting outside the slider's range still keeps the fill and thumb on the track; only the
    // text shows how far it really is.
    const float v = juce::jlimit (0.0f, 1.0f, view.fraction);
    const juce::Rectangle<float> track (row.area.getX(), row.area.getY() + 18.0f * s, row.area.getWidth(), 4.0f * s);
    g.setColour (kTrack);
    g.fillRoundedRectangle (track, 2.0f * s);
    // withAlpha has a 0..255 and a 0..1 overload, and the cast picks the first: 0xD9 is 217 of
    // 255, about 85%. A bare integer would be ambiguous.
    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    // The fill is at least 3 units wide, so a stub of accent remains at zero.
    g.fillRoundedRectangle (track.withWidth (std::max (v * track.getWidth(), 3.0f * s)), 2.0f * s);

    // The thumb follows v itself and not the widened fill, so at zero its centre sits exactly on
    // the track's left end.
    const juce::Point<float> thumb (track.getX() + v * track.getWidth(), track.getCentreY());
    g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
    g.fillEllipse (juce::Rectangle<float> (13.0f * s, 13.0f * s).withCentre (thumb));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (8.0f * s, 8.0f * s).withCentre (thumb));
}

void drawSwitch (juce::Graphics& g, const Row& row, const char* label, bool on, juce::Colour accent, float s)
{
    drawLabel (g, row.area, label, on ? kLabelOn : kLabel);
    // The track sits flush with the row's right edge, centred in its height; a radius of half its
    // height of 15 gives it round ends.
    const juce::Rectangle<float> track (row.area.getRight() - 30.0f * s, row.area.getCentreY() - 7.5f * s, 30.0f * s, 15.0f * s);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0xD9) : kPanelSwitchOff);
    g.fillRoundedRectangle (track, 7.5f * s);
    const float knob = 11.0f * s;
    g.setColour (on ? juce::Colours::white : kPanelKnobOff);
    // The knob's centre stays 7.5 units in from either end, which leaves an even gap of 2 around
    // its radius of 5.5.
    g.fillEllipse (juce::Rectangle<float> (knob, knob).withCentre ({ on ? track.getRight() - 7.5f * s : track.getX() + 7.5f * s,
                                                                     track.getCentreY() }));
}

void drawButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour fill,
                 juce::Colour outline, juce::Colour textColour, float s)
{
    drawFramed (g, r, text, fill, outline, textColour, 6.0f, VoiceStyle::sairaSemiBold (11.0f), s);
}

juce::String offsetText (double beats)
{
    // An offset within a thousandth of a beat counts as none, so a tiny negative remainder cannot
    // show as a signed zero. 0.25 reads "0.25 b".
    return std::abs (beats) <= 0.001 ? juce::String ("0") : juce::String (beats, 2) + " b";
}

juce::String octaveText (int octave)
{
    // Only a positive shift needs its sign added: 1 reads "+1", while 0 and -1 are used as they
    // are.
    return octave > 0 ? "+" + juce::String (octave) : juce::String (octave);
}
} // namespace

//==================================================================================================
juce::String ScanPanelInput::pillText (const AudioScan& scan)
{
    // Detail 5 is shown by name and getFftSize is not asked about it; other values show their
    // size. The triangle is spelled out as UTF-8 bytes, so it has to go through fromUTF8.
    return (scan.detail == 5 ? juce::String ("BLEND") : "FFT " + juce::String (AudioScan::getFftSize (scan.detail)))
         + juce::String::fromUTF8 (" \xe2\x96\xbc");
}

juce::String ScanPanelInput::sectionSummary (const PianoRollEditor& roll, int section)
{
    // Without a scan the summary is empty, which paint takes as nothing to draw.
    if (roll.audioScan == nullptr)
        return {};

    const auto& scan = *roll.audioScan;

    switch (section)
    {
        case L::spectrogram:
            // A threshold of -60 and an opacity of 0.8 read "-60 dB - 80%".
            return juce::String (juce::roundToInt (scan.thresholdDb)) + " dB - " + percent (scan.opacity);

        case L::clarity:
            return "blur " + juce::String (scan.blur, 1) + " - " + juce::String (juce::roundToInt (scan.focus * 200.0f)) + "%";

        case L::align:
            // A tempo of zero or less counts as not known, and its part is left out: "120 BPM -
            // 440 Hz" shrinks to "440 Hz".
            return (scan.audioBpm.load() > 0.0 ? juce::String (juce::roundToInt (scan.audioBpm.load())) + " BPM - " : juce::String())
                 + juce::String (juce::roundToInt (scan.referencePitch)) + " Hz";

        case L::playback:
        {
            const int mode = monitorMode (scan);
            // Whatever mode is neither audio nor MIDI alone reads as "both".
            return mode == L::monitorAudio ? "audio only" : mode == L::monitorMidi ? "midi only" : "both";
        }

        case L::trace:
            return roll.floatingPanels.scan.traceEnabled ? "on" : "off";

        default:
            return {};
    }
}

//==================================================================================================
void PianoRollEditor::paintScanPanel (juce::Graphics& g)
{
    ScanPanelInput::paint (*this, g);
}

// Draws from back to front: body, title band, badge and grip, then, unless collapsed, the pill,
// the rows and the two buttons. The layout is fetched anew on each call, and the rows say which
// controls are shown, so a new row kind needs a case in the switch below.
void ScanPanelInput::paint (PianoRollEditor& roll, juce::Graphics& g)
{
    const auto l = layoutFor (roll);

    // This return must come before the scan is dereferenced below, where it is not checked: a roll
    // without a scan has to give an empty layout.
    if (l.isEmpty())
        return;

    const auto& scan = *roll.audioScan;
    const auto& panel = roll.floatingPanels.scan;
    const float s = l.scale;
    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = roll.getMousePositionInRoll();

    // Only the part inside the grid shows, as only it takes presses.
    juce::Graphics::ScopedSaveState keepClip (g);
    // Rounding outwards keeps partly covered edge pixels: a left edge at 10.4 clips at 10.
    // keepClip restores the old clip on each return below, the collapsed one included.
    g.reduceClipRegion (l.visible.getSmallestIntegerContainer());

    // Body and title band.
    g.setGradientFill (juce::ColourGradient (kPanelBodyTop, 0.0f, l.card.getY(), kPanelBodyBottom, 0.0f, l.card.getBottom(), false));
    g.fillRoundedRectangle (l.card, 7.0f * s);
    g.setColour (kPanelOutline);
    // The line is centred on its path, so pulling the path in by half the thickness keeps the
    // whole outline inside the card.
    g.drawRoundedRectangle (l.card.reduced (0.5f * s), 7.0f * s, 1.0f * s);

    juce::Path band;
    // The last four flags round the top left, top right, bottom left and bottom right corners. The
    // lower two are rounded only when collapsed, as the body otherwise carries on below the band.
    band.addRoundedRectangle (l.title.getX(), l.title.getY(), l.title.getWidth(), l.title.getHeight(), 7.0f * s, 7.0f * s,
                              true, true, panel.scanPanelCollapsed, panel.scanPanelCollapsed);
    g.setColour (kTitleBand);
    g.fillPath (band);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::sairaSemiBold (13.0f));
    g.drawText ("Scan", l.title.withTrimmedLeft (14.0f * s), juce::Justification::centredLeft, false);

    if (panel.scanPanelLocked)
    {
        // The badge stands at a fixed distance from the card's corner and is not measured from the
        // title, so a longer title would run into it.
        const juce::Rectangle<float> badge (l.card.getX() + 56.0f * s, l.card.getY() + 8.0f * s, 48.0f * s, 14.0f * s);
        g.setColour (kLockedFill);
        g.fillRoundedRectangle (badge, 7.0f * s);
        g.setColour (kLockedText);
        g.setFont (VoiceStyle::sairaSemiBold (8.0f));
        g.drawText ("LOCKED", badge, juce::Justification::centred, false);
    }

    g.setColour (kGrip);
    // Five dots 6 units apart, at -12, -6, 0, 6 and 12 from the middle of the title band.
    for (int dot = -2; dot <= 2; ++dot)
        g.fillEllipse (juce::Rectangle<float> (2.0f * s, 2.0f * s).withCentre ({ l.title.getCentreX() + 6.0f * s * (float) dot, l.title.getCentreY() }));

    if (panel.scanPanelCollapsed)
        return;

    // The analysis-size pill.
    const auto pill = pillText (scan);
    g.setColour (accent.withAlpha (0.12f));
    // Half the height as the radius makes both ends full half circles.
    g.fillRoundedRectangle (l.pill, l.pill.getHeight() * 0.5f);
    g.setColour (accent.withAlpha (0.35f));
    g.drawRoundedRectangle (l.pill, l.pill.getHeight() * 0.5f, 1.0f * s);
    g.setColour (lightened (accent));
    // The font is chosen for this very text because it holds a triangle that the normal face may
    // lack.
    g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::sairaSemiBold (9.5f), pill));
    g.drawText (pill, l.pill, juce::Justification::centred, false);

    // One bit per section, set while it is open.
    const int sections = Settings::get().scanPanelSections;

    for (const auto& row : l.rows)
    {
        switch (row.kind)
        {
            case Row::header:
            {
                // The shift binds tighter than the mask, so this tests the bit at the section's
                // number: a value of 5, binary 101, opens sections 0 and 2.
                const bool open = (sections >> row.index & 1) != 0;
                // The pointer may be absent, so it is tested before it is read.
                const bool hovered = mouse.has_value() && l.headers[(size_t) row.index].contains (*mouse);
                g.setColour (kHeaderLine);
                g.fillRect (row.area.withHeight (1.0f * s));

                // The triangle points down for an open section and right for a folded one.
                const auto title = juce::String::fromUTF8 (open ? "\xe2\x96\xbe" : "\xe2\x96\xb8") + "  " + kSectionTitles[row.index];
                g.setColour (hovered ? kLabel : kHeaderIdle);
                g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::sairaSemiBold (10.0f), title));
                g.drawText (title, row.area, juce::Justification::centredLeft, false);

                // The summary is drawn only while the section is folded, since an open one shows
                // its settings in its own rows.
                if (const auto summary = sectionSummary (roll, row.index); ! open && summary.isNotEmpty())
                {
                    g.setColour (kSummary);
                    g.setFont (VoiceStyle::juraMedium (9.5f));
                    g.drawText (summary, row.area, juce::Justification::centredRight, true);
                }
                break;
            }

            case Row::slider:
                // For a slider row the index is a slider id, whereas for a header it is the
                // section number.
                drawSlider (g, row, sliderView (roll, row.index), accent, s);
                break;

            case Row::overlaySwitch:
                drawSwitch (g, row, "Overlay notes", Settings::get().isScanOverlayOnTop(), accent, s);
                break;

            case Row::traceSwitch:
                drawSwitch (g, row, "Trace", panel.traceEnabled, accent, s);
                break;

            case Row::bpm:
                drawLabel (g, row.area, "BPM", kLabel);
                // An unknown tempo shows as "--", by the same test as in sectionSummary; 120 shows
                // as "120.0".
                drawBox (g, l.bpmBox, scan.audioBpm.load() > 0.0 ? juce::String (scan.audioBpm.load(), 1) : juce::String ("--"), kBoxFill, s);
                break;

            case Row::offset:
                drawLabel (g, row.area, "Offset", kLabel);
                drawBox (g, l.offsetBox, offsetText (scan.offsetBeats.load()), kBoxFill, s);
                break;

            case Row::octave:
                drawLabel (g, row.area, "Octave", kLabel);
                drawStepButton (g, l.octaveMinus, "-", s);
                drawBox (g, l.octaveValue, octaveText (scan.octaveShift), kStepValue, s);
                drawStepButton (g, l.octavePlus, "+", s);
                break;

            case Row::tune:
                drawLabel (g, row.area, "Tune", kLabel);
                drawStepButton (g, l.tuneMinus, "-", s);
                drawBox (g, l.tuneValue, juce::String (juce::roundToInt (scan.referencePitch)) + " Hz", kStepValue, s);
                drawStepButton (g, l.tunePlus, "+", s);
                break;

            case Row::channel:
                drawLabel (g, row.area, "Channel", kLabel);
                // The clamp keeps an unexpected channel number inside the three texts.
                drawBox (g, l.channelBox, kChannelTexts[juce::jlimit (0, 2, scan.channel)], kBoxFill, s);
                break;

            case Row::monitor:
            {
                // The label is held to the left 40% of the row.
                drawLabel (g, row.area.withWidth (row.area.getWidth() * 0.4f), "Monitor", kLabel);
                const int selected = monitorMode (scan);

                // The mode doubles as an index into the layout's rectangles and the button texts,
                // so the mode ids must stay consecutive and start at zero.
                for (int mode = L::monitorAudio; mode <= L::monitorBoth; ++mode)
                {
                    const auto r = l.monitor[(size_t) mode];
                    const bool on = mode == selected;
                    g.setColour (on ? accent.withAlpha (0.9f) : kPillOff);
                    g.fillRoundedRectangle (r, 8.0f * s);

                    // Only the unselected buttons get an outline; the selected one stands out by
                    // its accent fill.
                    if (! on)
                    {
                        g.setColour (kPillOutline);
                        g.drawRoundedRectangle (r, 8.0f * s, 1.0f * s);
                    }

                    g.setColour (on ? kPillOnText : kLabel);
                    g.setFont (VoiceStyle::sairaSemiBold (9.5f));
                    g.drawText (kMonitorButtonTexts[mode], r, juce::Justification::centred, false);
                }
                break;
            }

            case Row::audioVolume:
            {
                // With playback off the row is dimmed but still shows the level that is set.
                const bool on = scan.playbackEnabled.load();
                drawLabel (g, row.area, "Audio vol", on ? kLabelOn : kVolumeLabelOff);
                const auto track = l.audioVolumeTrack;
                // A gain above 1 is drawn as a full track.
                const float v = juce::jlimit (0.0f, 1.0f, scan.audioGain.load());
                g.setColour (on ? kTrack : kTrackOff);
                g.fillRoundedRectangle (track, 2.0f * s);
                g.setColour (accent.withAlpha (on ? 0.85f : 0.3f));
                g.fillRoundedRectangle (track.withWidth (std::max (v * track.getWidth(), 3.0f * s)), 2.0f * s);
                // The cast picks the 0..255 overload again: 102 is 40%.
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 255 : 102)));
                g.fillEllipse (juce::Rectangle<float> (7.0f * s, 7.0f * s).withCentre ({ track.getX() + v * track.getWidth(), track.getCentreY() }));
                break;
            }

            default:
                break;
        }
    }

    // The job may not exist, so the pointer is tested before it is asked whether it runs.
    const bool extracting = roll.scanExtractJob != nullptr && roll.scanExtractJob->isRunning();
    // One button serves both states: while a job runs, its text changes and its fill and outline
    // grow stronger.
    drawButton (g, l.extractButton, extracting ? "Extracting...  (click to cancel)" : "Extract MIDI (mono)",
                accent.withAlpha (extracting ? 0.28f : 0.13f), accent.withAlpha (extracting ? 0.7f : 0.35f),
                extracting ? juce::Colours::white : accent.withAlpha ((juce::uint8) 0xF2), s);
    drawButton (g, l.clearButton, "Clear Scan", kClearFill, kClearOutline, kClearText, s);
}
