// The Recording settings sheet: where live MIDI comes from, what a MIDI take records, the bend
// range incoming bend is read with, how densely it is captured and how takes are reduced, vibrato
// as LFOs, fine tuning, the timing offset, the count-in and the raw copy. Drawn from
// RecordingPanelLayout; its presses and drags are in roll/editing/PianoRollEditorSettingsCards.cpp.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/settings/CardColours.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/panels/settings/RecordingSheetTexts.h"
#include "roll/panels/settings/SegmentedChoice.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace
{
using Rect = juce::Rectangle<float>;

// Paints the sheet from a snapshot of the settings, the processor and the mouse, and keeps the
// little state that opening, closing and sizing it needs. paintRecordingPanel gathers the values,
// midiStatusOf condenses the MIDI inputs into two lines and a flag, and RecordingSheetPainter
// turns plain values into shapes without reading the settings or the processor itself. The
// processor may be null, in which case fixed defaults are shown. Geometry comes from
// getRecordingPanelLayout, which uses the height stored by an earlier paint; a paint that measures
// a different height stores it and asks for another.
const juce::Colour kVeil (0xCC0A0F1A), kBodyTop (0xF2141418), kBodyBottom (0xF2080C10), kOutline (0xFF334155);
const juce::Colour kTopHighlight (0x12FFFFFF), kRed (0xFFD92626), kRedRing (0x50D92626);
const juce::Colour kWellTop (0xE0080C14), kWellBottom (0xF0040810), kWellOutline (0xFF475569);
const juce::Colour kText (0xFFE2E8F0), kWarning (0xFFF59E0B), kCaption (0xFF7C8AA0), kHint (0xFF94A3B8);
const juce::Colour kSectionText (0xFF5F7089), kChipOffLabel (0xFF64748B), kButtonText (0xFFCBD5E1);
const juce::Colour kRowFill (0xE0080C14), kRowFillHot (0xE8101820), kRowOutline (0xFF3D4A60), kBoxOff (0xFF475569);
const juce::Colour kTrack (0xFF1A2230), kRawCaption (0xFF8A97A8), kStatusReady (0xFF64748B);

/** Longer than this since the last note from an input, and MIDI counts as not received. */
constexpr juce::uint32 kReceivingMs = 2000;
// Indices match the segments of the bend range row: entry 0 is the Auto segment, and the rest must
// stay in the order of the labels given to choice in paintRecordingPanel.
constexpr std::array<int, 4> kBendRanges { 0, 24, 48, 96 };

/** What the MIDI input card says, and whether a note came from an input in the last two seconds. */
std::pair<RecordingSheetTexts::MidiStatus, bool> midiStatusOf (const NorvalentoAudioProcessor* processor, juce::uint32 nowMs)
{
    // With no processor the card reads as a standalone with no inputs and nothing arriving.
    if (processor == nullptr)
        return { RecordingSheetTexts::midiStatus (true, false, {}, false), false };

    const auto& input = processor->hardwareMidiIn;
    const auto inputs = input.getWantedMidiInputs();
    const bool standalone = processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    bool receiving = false;

    for (const auto& name : inputs)
    {
        // A negative idle time does not count as activity. An input idle for 1500 ms counts as
        // receiving, one idle for 2000 ms does not.
        const int idle = input.getMidiInputIdleMs (name, HardwareMidiInput::ActivityTable::channelMessages);
        // The flag accumulates over the inputs, so one active input is enough and a later silent
        // one cannot clear it.
        receiving = receiving || (idle >= 0 && idle < (int) kReceivingMs);
    }

    // Loaded once, so that the zero test and the subtraction below see the same value even if it
    // changes meanwhile.
    const auto lastHostNote = input.lastHostMidiTimeMs.load();
    // Host MIDI counts only when running as a plugin, and a stamp of 0 means there is none yet.
    // The unsigned difference survives the wrap of the millisecond counter: a stamp of 4294966796
    // and a present time of 500 give 1000, which is still receiving. nowMs must therefore come
    // from the same clock as the stamp.
    receiving = receiving || (! standalone && lastHostNote != 0 && nowMs - lastHostNote < kReceivingMs);
    return { RecordingSheetTexts::midiStatus (standalone, input.midiInIgnoreHost.load(), inputs, receiving), receiving };
}

/** Paints with the sheet's scale and the mouse position, which decides the hover colours. */
class RecordingSheetPainter
{
public:
    // Keeps references to the graphics context and the layout, so both must outlive the painter;
    // the mouse position and the accent are copied and stay the same for the whole paint.
    RecordingSheetPainter (juce::Graphics& graphics, const RecordingPanelLayout& layout, std::optional<juce::Point<float>> mouseAt)
        : g (graphics), l (layout), s (layout.scale), mouse (mouseAt), accent (ThemeStore::get().getAccent())
    {
    }

    // False for any area when the mouse position is not known, so the sheet is then drawn without
    // hover colours.
    bool hot (Rect r) const { return mouse.has_value() && r.contains (*mouse); }

    // Has to run before the other parts, because its gradient fills the whole panel and would
    // cover them.
    void frame()
    {
        const auto& p = l.panel;
        g.setGradientFill (juce::ColourGradient (kBodyTop, 0.0f, p.getY(), kBodyBottom, 0.0f, p.getBottom(), false));
        g.fillRoundedRectangle (p, 6.0f * s);
        g.setColour (kOutline);
        g.drawRoundedRectangle (p, 6.0f * s, 1.0f);
        g.setColour (kTopHighlight);
        g.fillRect (p.getX() + 5.0f * s, p.getY() + 1.0f, p.getWidth() - 10.0f * s, 1.0f);

        g.setColour (kRedRing);
        g.drawEllipse (l.redDot, 1.2f);
        g.setColour (kRed);
        // The ring takes the layout's full area, while the disc has its own fixed size and merely
        // shares the centre.
        g.fillEllipse (Rect (10.0f * s, 10.0f * s).withCentre (l.redDot.getCentre()));
        text ("Recording", l.title, VoiceStyle::juraSemiBold (18.0f), juce::Colours::white);
        VoiceStyle::drawCloseIcon (g, l.close, hot (l.close));
    }

    // The dot and the text are independent: receiving colours the dot, while status.warning turns
    // the first line amber.
    void midiCard (const RecordingSheetTexts::MidiStatus& status, bool receiving, juce::Colour playColour)
    {
        well (l.statusCard);
        g.setColour (receiving ? playColour : kWellOutline);
        g.fillEllipse (l.statusDot);
        text (status.line1, l.statusLine1, VoiceStyle::juraMedium (11.0f), status.warning ? kWarning : kText);
        text (status.line2, l.statusLine2, VoiceStyle::juraMedium (9.5f), kCaption);

        const bool buttonHot = hot (l.midiSettings);
        g.setColour (buttonHot ? kRowFillHot.brighter (0.3f) : kRowFill);
        g.fillRoundedRectangle (l.midiSettings, 4.0f * s);
        g.setColour (buttonHot ? accent : kWellOutline);
        g.drawRoundedRectangle (l.midiSettings, 4.0f * s, 1.0f);
        g.setColour (buttonHot ? juce::Colours::white : kButtonText);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText ("MIDI Settings", l.midiSettings, juce::Justification::centred, false);
    }

    void section (const RecordingPanelLayout::Section& sec, const juce::String& name)
    {
        text (name, sec.title, VoiceStyle::sairaSemiBold (10.0f), kSectionText);
        g.setColour (kOutline);
        g.fillRect (sec.title.getX(), sec.ruleY, sec.title.getWidth(), 1.0f);
    }

    // One-of-N row. Sharing N makes the compiler insist on a label for each area. An index outside
    // 0 to N - 1 would leave the whole row unlit, so callers map unknown values to a valid index
    // first.
    template <size_t N>
    void choice (const std::array<Rect, N>& areas, const std::array<juce::String, N>& labels, int chosen)
    {
        std::vector<SegmentedChoice::Segment> row;

        for (size_t i = 0; i < N; ++i)
            row.push_back ({ areas[i], labels[i], (int) i == chosen });

        SegmentedChoice::paint (g, row, s, accent, { accent, kHint });
    }

    // Unlike choice, the segments are independent and several can be lit. The order of names fixes
    // the meaning of the positions in areas and on: pitch, pressure, slide, pan.
    void chips (const std::array<Rect, 4>& areas, const std::array<bool, 4>& on)
    {
        const std::array<const char*, 4> names { "Pitch", "Pressure", "Slide", "Pan" };
        std::vector<SegmentedChoice::Segment> row;

        for (size_t i = 0; i < areas.size(); ++i)
            row.push_back ({ areas[i], names[i], on[i] });

        SegmentedChoice::paint (g, row, s, accent, { juce::Colours::white, kChipOffLabel });
    }

    void hint (const juce::String& line, Rect area, juce::Colour colour = kHint, float size = 10.0f)
    {
        text (line, area, VoiceStyle::juraMedium (size), colour);
    }

    void toggle (const RecordingPanelLayout::Toggle& t, bool on, const juce::String& label, const juce::String& caption)
    {
        g.setColour (hot (t.card) ? kRowFillHot : kRowFill);
        g.fillRoundedRectangle (t.card, 4.0f * s);
        g.setColour (kRowOutline);
        g.drawRoundedRectangle (t.card, 4.0f * s, 1.0f);
        checkBox (t.box, on);
        text (label, t.label, VoiceStyle::juraMedium (12.0f), kText);

        // The layout's caption area decides whether a caption is drawn, so a toggle without room
        // for one skips it whatever text is passed.
        if (! t.caption.isEmpty())
            text (caption, t.caption, VoiceStyle::juraMedium (9.0f), kCaption);
    }

    // Draws the same card and box as toggle but with its own text sizes and caption colour, so a
    // change to the hover or outline look has to be made in both to keep the rows alike.
    void rawCard (const RecordingPanelLayout::Toggle& t, bool on)
    {
        g.setColour (hot (t.card) ? kRowFillHot : kRowFill);
        g.fillRoundedRectangle (t.card, 4.0f * s);
        g.setColour (kRowOutline);
        g.drawRoundedRectangle (t.card, 4.0f * s, 1.0f);
        checkBox (t.box, on);
        text ("Record raw and simplified", t.label, VoiceStyle::juraMedium (11.0f), kText);
        text ("Adds the untouched take as a silent red ghost - heavy curves, bigger sketches. Off after restart.", t.caption,
              VoiceStyle::juraMedium (9.5f), kRawCaption);
    }

    // value is a fraction and is clamped to 0 to 1 before drawing; the caption is ready-made text.
    void slider (const RecordingPanelLayout::Slider& sl, const juce::String& name, float value, const juce::String& caption)
    {
        text (name, sl.name, VoiceStyle::juraSemiBold (10.0f), kButtonText);
        g.setColour (kTrack);
        g.fillRoundedRectangle (sl.bar, 3.0f * s);
        const float v = juce::jlimit (0.0f, 1.0f, value);
        // The minimum equals the knob's radius. On a bar 200 wide at scale 1, 0.5 fills 100, while
        // 0.01 would fill 2 and is raised to 6.
        const float fill = std::max (sl.bar.getWidth() * v, 6.0f * s);
        g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
        g.fillRoundedRectangle (sl.bar.withWidth (fill), 3.0f * s);
        g.setColour (juce::Colours::white);
        // The knob sits at the end of the fill, minimum included, so at zero its left edge is
        // flush with the bar instead of hanging over it. At full value half of it extends past the
        // right end.
        g.fillEllipse (Rect (12.0f * s, 12.0f * s).withCentre ({ sl.bar.getX() + fill, sl.bar.getCentreY() }));
        text (caption, sl.caption, VoiceStyle::juraMedium (9.0f), kCaption);
    }

    void offsetRow (int offsetMs)
    {
        text ("Record timing offset", l.offsetLabel, VoiceStyle::juraMedium (12.0f), kText);

        // Both pairs deduce to a rectangle and a const char pointer, which gives the list the
        // single element type it needs.
        for (const auto& [area, label] : { std::pair { l.offsetMinus, "-" }, std::pair { l.offsetPlus, "+" } })
        {
            g.setColour (hot (area) ? kRowFillHot : kRowFill);
            g.fillRoundedRectangle (area, 4.0f * s);
            g.setColour (kWellOutline);
            g.drawRoundedRectangle (area, 4.0f * s, 1.0f);
            g.setColour (kText);
            g.setFont (VoiceStyle::juraSemiBold (14.0f));
            g.drawText (label, area, juce::Justification::centred, false);
        }

        // Either sign counts as moved; the value box is highlighted for anything but zero, so a
        // forgotten offset stands out.
        const bool moved = offsetMs != 0;
        g.setColour (kRowFill);
        g.fillRoundedRectangle (l.offsetValue, 4.0f * s);
        // This is the float overload, where 0.55 is a fraction of full opacity, unlike the byte
        // values used elsewhere in the class.
        g.setColour (moved ? accent.withAlpha (0.55f) : kWellOutline);
        g.drawRoundedRectangle (l.offsetValue, 4.0f * s, 1.0f);
        g.setColour (moved ? juce::Colours::white : kCaption);
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (RecordingSheetTexts::offset (offsetMs), l.offsetValue, juce::Justification::centred, false);
        text ("Most players hit 30-80ms early on a click; + shifts recorded notes later", l.offsetCaption,
              VoiceStyle::juraMedium (9.0f), kCaption);
    }

    void footer (bool armed, juce::Colour playColour)
    {
        const auto& d = l.done;
        const auto top = hot (d) ? accent : scaledChannels (accent, 1.0f / 1.1f);
        // One path serves both the fill and the outline, so the cut corners of the two cannot
        // drift apart.
        const auto shape = VoiceStyle::makeCutCornerPath (d, 3.0f * s, 6.0f * s);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, d.getY(), scaledChannels (accent, 1.0f / 1.4f), 0.0f, d.getBottom(), false));
        g.fillPath (shape);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
        // Inset by the same 6 units that were passed to the path, with the width reduced by both
        // insets.
        g.fillRect (d.getX() + 6.0f * s, d.getY() + 1.0f, d.getWidth() - 12.0f * s, 1.2f);
        g.setColour (scaledChannels (accent, 0.667f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (14.0f));
        g.drawText ("Done", d, juce::Justification::centred, false);

        text (armed ? "Status: ARMED - play your controller to record" : "Status: Ready - arm RECORD to capture", l.statusText,
              VoiceStyle::juraMedium (11.0f), armed ? playColour : kStatusReady);
    }

private:
    // Sets font and colour on every call, so callers need not restore either. Text that does not
    // fit its area ends in an ellipsis.
    void text (const juce::String& line, Rect area, const juce::Font& font, juce::Colour colour)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (line, area, juce::Justification::centredLeft, true);
    }

    void well (Rect r)
    {
        g.setGradientFill (juce::ColourGradient (kWellTop, 0.0f, r.getY(), kWellBottom, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 4.0f * s);
        g.setColour (kWellOutline);
        g.drawRoundedRectangle (r, 4.0f * s, 0.8f);
    }

    void checkBox (Rect box, bool on)
    {
        g.setColour (on ? accent : kBoxOff);
        g.fillRoundedRectangle (box, 3.0f * s);

        if (on)
        {
            g.setColour (juce::Colours::white);
            // The fallback picks a font for the character it is given, so this has to be the same
            // character that is drawn on the next line.
            g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (10.0f), juce::String::charToString (0x2713)));
            g.drawText (juce::String::charToString (0x2713), box, juce::Justification::centred, false);
        }
    }

    // The constructor's initialisers follow this declaration order, which is the order in which
    // members are really set up.
    juce::Graphics& g;
    const RecordingPanelLayout& l;
    const float s;
    const std::optional<juce::Point<float>> mouse;
    const juce::Colour accent;
};

} // namespace

void PianoRollEditor::showRecordingSettings()
{
    // Counts the requests, not the openings: it goes up even when the sheet is already open.
    ++commandRequests.recordingSettings;
    panels.recordingPanelOpen = true;
    repaintRoll();
}

// Ends any slider drag or move of the sheet along with closing it, since either would otherwise
// still be marked as under way when the sheet opens again. The position and the measured height
// are kept for the next opening.
void PianoRollEditor::hideRecordingSettings()
{
    panels.recordingPanelOpen = false;
    recordingPanel.simplifySliderDrag = -1;
    recordingPanel.recordingPanelMove = false;
    repaintRoll();
}

// Computed afresh on each call from the current bounds, scale, position and stored height, so
// callers get geometry that matches the present state. The capture and simplify modes go in as
// well, because they decide what the right column has to hold.
RecordingPanelLayout PianoRollEditor::getRecordingPanelLayout() const
{
    const auto& settings = Settings::get();
    return RecordingPanelLayout::make (getLocalBounds().toFloat(), settings.getUiScale(), recordingPanel.recordingPanelPosition,
                                       recordingPanel.recordingPanelHeight,
                                       { settings.mpeHighSampleRecording, settings.getRecordSimplifyMode() });
}

void PianoRollEditor::paintRecordingPanel (juce::Graphics& g)
{
    const auto& settings = Settings::get();
    // A named local rather than a temporary, because the painter below keeps a reference to it
    // until the end of the paint.
    const auto l = getRecordingPanelLayout();
    const auto playColour = ThemeStore::get().getCurrentSkin().playColor;
    RecordingSheetPainter paint (g, l, getMousePositionInRoll());

    g.fillAll (kVeil);
    paint.frame();
    const auto [status, receiving] = midiStatusOf (processor, clocks.getMillisecondCounter());
    paint.midiCard (status, receiving, playColour);

    // The left column: what a take records, the bend range it reads, how densely it captures.
    const auto* recorder = processor != nullptr ? &processor->midiTakeRecorder : nullptr;
    paint.section (l.expressionSection, "RECORD EXPRESSION");
    // Pitch is shown as recorded in every case. Without a recorder, pressure and slide show as on
    // and pan as off.
    paint.chips (l.expression, { true, recorder == nullptr || recorder->recordPressure.load(),
                                 recorder == nullptr || recorder->recordSlide.load(), recorder != nullptr && recorder->recordPan.load() });

    paint.section (l.bendSection, "PITCH BEND RANGE");
    // 0 means no override, so the range follows the processor's own; that range goes into the
    // label of the first segment, with 48 standing in when there is no processor.
    const int override = recorder != nullptr ? recorder->recordBendRange : 0;
    const int autoRange = processor != nullptr ? processor->getMpeBendRange() : 48;
    // The search skips entry 0, the Auto slot, but the index is counted from the start of the
    // array. 48 is found at index 2 and lights the third segment; 0, or a range not in the list
    // such as 12, is not found and lights Auto.
    const auto chosenRange = std::find (kBendRanges.begin() + 1, kBendRanges.end(), override);
    paint.choice<4> (l.bendRanges, { RecordingSheetTexts::autoRange (autoRange), "24st", "48st", "96st" },
                     chosenRange == kBendRanges.end() ? 0 : (int) std::distance (kBendRanges.begin(), chosenRange));
    paint.hint ("Match your controller - Seaboard, Osmose and Push 3 use 48st", l.bendHint);

    const bool highSample = settings.mpeHighSampleRecording;
    paint.section (l.captureSection, "CAPTURE");
    paint.choice<2> (l.capture, { "Standard", "High sample" }, highSample ? 1 : 0);
    paint.hint (highSample ? "~3x denser event capture, kept almost verbatim - heavy on purpose"
                           : "Throttled event capture - the take is then reduced below",
                l.captureHint);

    // The right column: how takes are reduced, LFOs, tuning, timing, count-in and the raw copy.
    paint.section (l.simplifySection, "SIMPLIFY TAKES");

    // High sample replaces the mode row and the sliders with two lines of explanation; the stored
    // simplify mode is not touched and shows again once Capture is back on Standard.
    if (highSample)
    {
        paint.hint ("Bypassed - High sample keeps every event (~0.2 cent tolerance).", l.bypassLine1, kHint, 11.0f);
        paint.hint ("Set Capture to Standard to reduce takes.", l.bypassLine2, kHint, 11.0f);
    }
    else
    {
        // The mode also indexes modeHints below, so an out-of-range setting must be pulled in
        // first: 5 becomes 2, which is Off.
        const int mode = juce::jlimit (0, 2, settings.getRecordSimplifyMode());
        paint.choice<3> (l.simplifyModes, { "Musical", "Geometric", "Off" }, mode);
        const std::array<const char*, 3> modeHints { "Keeps holds flat, vibrato peaks and on-beat landmarks",
                                                 "Plain shape-preserving reduction (Douglas-Peucker)",
                                                 "Ships every raw sample - heavy, for forensic capture" };
        paint.hint (modeHints[(size_t) mode], l.simplifyHint);

        // An empty track means the layout has placed no sliders. Testing the pitch slider stands
        // for both, as they are drawn together.
        if (! l.pitchSimplify.track.isEmpty())
        {
            const float pitch = settings.getRecordSimplifyStrength(), expression = settings.getRecordSimplifyStrengthExpr();
            paint.slider (l.pitchSimplify, "Pitch", pitch, RecordingSheetTexts::pitchDetail (pitch));
            paint.slider (l.exprSimplify, "Expression", expression, RecordingSheetTexts::expressionDetail (expression));
        }
    }

    paint.section (l.lfoSection, "LFO CAPTURE");
    paint.toggle (l.lfoCapture, settings.isRecordCaptureLfos(), "Replace performed vibrato with editable LFOs",
                  "Converts when an LFO reproduces the gesture (sine or triangle)");
    paint.toggle (l.fineTuning, settings.isPreserveFineTuning(), "Preserve fine tuning (JI / EDO / microtonal)",
                  "Cleanup keeps deliberate detunes instead of snapping levels to the nearest semitone");
    paint.offsetRow (settings.getRecordOffsetMs());
    paint.section (l.countInSection, "COUNT-IN");
    // The empty caption leaves just the label on this row.
    paint.toggle (l.countIn, settings.getRecordCountIn(), "4 beats of click before the take", {});
    paint.rawCard (l.keepRaw, settings.isKeepTakeOriginal());

    // Without a processor there is no recorder, and the footer shows Ready.
    paint.footer (recorder != nullptr && recorder->recordMidiNotes.load(), playColour);

    // The sheet settles to its content: the next paint uses the height this one measured.
    if (std::abs (l.neededHeight - recordingPanel.recordingPanelHeight) > 1.0f)
    {
        // A difference of up to a pixel is ignored, so that rounding cannot keep the sheet
        // repainting itself. With 600 stored and 642 needed, 642 is stored and one more paint is
        // requested; if that paint measures 642 again, the cycle ends.
        recordingPanel.recordingPanelHeight = l.neededHeight;
        repaintRoll();
    }
}
