/*
 * Draws a card of MIDI input, output and pitch bend settings and turns presses on it into
 * callbacks. paint does the layout: blocks draw at a running y, pass on the next one and store
 * their clickable areas in hits, which the mouse handlers test, so a control answers only where
 * the latest frame drew it. Switches, rate chips and mode cards change a member before the owner
 * is told; port choices are left to the owner. A timer asks for new data and repaints. While
 * editTarget is not negative, the range editor takes presses and keys.
 */
#include "live/RoutingDialog.h"

#include "live/RoutingDialogLook.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

using namespace RoutingDialogLook;

namespace
{
const juce::Colour kRowOffFill { 0xE00C1018 }, kRowOffFillHover { 0xE0121620 };
const juce::Colour kRowOffOutline { 0xFF222A36 }, kDotOff { 0xFF39404D };
const juce::Colour kRed { 0xFFF87171 }, kAmber { 0xFFFBBF24 };
const juce::Colour kGreyText { 0xFF8B97A8 }, kDimText { 0xFF555568 }, kSlate { 0xFF64748B };
const juce::Colour kRule { 0xFF334155 };

/** Receiving: a note arrived within this many ms; connected: anything arrived within that many. */
constexpr int kReceivingMs = 1199;
// Both limits are inclusive: 1199 ms still counts as receiving, 1200 ms already reads as 1s since
// the last note.
constexpr int kConnectedMs = 2999;

// An idle table may be shorter than the list of names. A missing entry reads as -1, which the
// callers treat like a port that has received nothing.
int idleAt (const juce::Array<int>& table, int n) { return juce::isPositiveAndBelow (n, table.size()) ? table[n] : -1; }

// An empty rectangle stands for a control that the latest frame did not draw, since paint clears
// hits before it lays anything out.
bool inside (const juce::Rectangle<float>& r, juce::Point<float> p) { return ! r.isEmpty() && r.contains (p); }
} // namespace

//==================================================================================================
RoutingDialog::RoutingDialog()
{
    setWantsKeyboardFocus (true);
    // A replaceable function with the usual popup as its default. The call returns at once; done
    // gets the chosen item id later, or 0 when the menu is dismissed.
    showOutputMenu = [] (juce::PopupMenu menu, juce::Rectangle<int> screenArea, std::function<void (int)> done)
    { menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea), std::move (done)); };
    startTimer (kRefreshIntervalMs);
}

RoutingDialog::~RoutingDialog()
{
    stopTimer();
}

void RoutingDialog::timerCallback()
{
    // onRefresh comes first so that what it changes is drawn at once. The repaint is needed even
    // without it, since a row's flash ends by the clock and not by an event.
    if (onRefresh)
        onRefresh();

    repaint();
}

float RoutingDialog::scale() const
{
    return Settings::get().getUiScale();
}

juce::Point<float> RoutingDialog::mousePositionForPaint() const
{
    // Hover looks come from where the mouse is at paint time; a dialog painted into an image has
    // no mouse over it.
    if (! isMouseOver (true))
        return { -1.0e6f, -1.0e6f };

    return getMouseXYRelative().toFloat();
}

//==================================================================================================
juce::String RoutingDialog::inputStatusText (int n) const
{
    const auto& name = inputNames[n];
    const bool enabled = enabledInputs.contains (name);
    const int noteIdle = idleAt (noteIdleMs, n);
    const int signalIdle = idleAt (signalIdleMs, n);

    // The order of the tests is the order of importance: a port held elsewhere says so even when
    // it is enabled, and any note seen outranks other signals.
    if (inputsInUseElsewhere.contains (name))
        return "in use elsewhere";
    if (enabled && noteIdle >= 0 && noteIdle <= kReceivingMs)
        return "receiving";
    // Whole seconds, rounded down: 4500 ms reads 4s. The test above has taken everything up to
    // 1199 ms, so 0s cannot appear.
    if (enabled && noteIdle >= 0)
        return juce::String (noteIdle / 1000) + "s since last note";
    if (enabled && signalIdle >= 0 && signalIdle <= kConnectedMs)
        return "connected, idle";
    if (enabled)
        return "on - nothing yet";
    return "off";
}

//==================================================================================================
void RoutingDialog::paint (juce::Graphics& g)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();
    const auto mouse = mousePositionForPaint();
    const int inputCount = inputNames.size();

    // 1.
    g.fillAll (juce::Colour (0xCC000000));

    // 2.
    const float width = 500.0f * s;
    // The real height is known only after the content is drawn, so the first frame uses an
    // estimate: at scale 1, one input gives 24 + 610 = 634, or 668 with the host row. At least one
    // row is counted, for the text that replaces an empty list. Later frames use the height
    // measured before them.
    const float height = panelHeight > 0.0f
                             ? panelHeight
                             : (float) (juce::jmax (1, juce::jmin (inputCount, kMaxVisibleInputs)) * 24 + 610 + (showHostInputRow ? 34 : 0)) * s;
    // Cleared before anything is laid out: a row, switch or chip that is no longer drawn must not
    // keep its old clickable area.
    hits = {};
    hits.panel = juce::Rectangle<float> (width, height).withCentre (getLocalBounds().toFloat().getCentre());
    const auto panel = hits.panel;

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20A0A0E), panel.getY(), juce::Colour (0xF2141418), panel.getBottom()));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (kRule);
    g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (panel.getX() + 4.0f * s, panel.getY(), width - 8.0f * s, 1.0f);

    // 3.
    const float left = panel.getX() + 24.0f * s;
    const float w = width - 48.0f * s;
    // y is the top of the next block. A block that is not shown does not advance it, so what
    // follows moves up.
    float y = panel.getY() + 18.0f * s;

    // 4.
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText ("MIDI Settings", juce::Rectangle<float> (left, y, w - 28.0f * s, 24.0f * s), juce::Justification::centredLeft, true);
    hits.close = { panel.getRight() - 40.0f * s, panel.getY() + 14.0f * s, 26.0f * s, 26.0f * s };
    VoiceStyle::drawCloseIcon (g, hits.close, hits.close.contains (mouse));
    y += 42.0f * s;

    // 5.-6.
    y = paintSectionHeading (g, left, y, w, "MIDI INPUT", true);
    y = paintInputList (g, left, y, w, mouse);

    // 7.
    if (showHostInputRow)
    {
        // The switch shows the opposite of the flag: on means not muted. When the row is left out,
        // its entry 2 in hits stays empty and cannot be pressed.
        paintSwitchRow (g, left, y, w, "DAW input (host MIDI)",
                        hostInputMuted ? "Muted until reopen - notes from the DAW are ignored"
                                       : "Notes routed from the DAW play here - off stops doubled notes",
                        ! hostInputMuted, 2, mouse);
        y += 34.0f * s;
    }

    // 8.
    if (hostSuspended)
    {
        // The 14 unit text uses the 18 units of space added below in both cases, so the warning
        // does not push the sections down.
        g.setColour (kRed);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("Host has suspended Norvalento - turn off Smart Disable for this plugin.",
                    juce::Rectangle<float> (left, y, w, 14.0f * s), juce::Justification::centredLeft, true);
    }

    y += 18.0f * s;

    // 9.
    y = paintSectionHeading (g, left, y, w, "HARDWARE MIDI OUT", false);
    y = paintOutputBlock (g, left, y, w, mouse);

    // 10.
    y = paintSectionHeading (g, left, y, w, "ROUTING", false);
    paintSwitchRow (g, left, y, w, "MIDI Output", "Send MPE data to plugin MIDI-out ports", midiOutputEnabled, 0, mouse);
    y += 36.0f * s;
    paintSwitchRow (g, left, y, w, "Internal Audio", "Render audio from built-in synth or hosted VST", internalAudioEnabled, 1, mouse);
    y += 36.0f * s;

    // 11.
    y = paintSectionHeading (g, left, y, w, "OUTPUT MODE & PITCH", false);
    y = paintModeAndBendRanges (g, left, y, w);

    // 12. The card fits its content from the next frame on.
    const float needed = (y - panel.getY()) + 64.0f * s;

    // needed is the content height plus 64 units for the note and the Done button at the bottom.
    // Differences up to one pixel are ignored, otherwise rounding could ask for a new frame again
    // and again.
    if (std::abs (needed - panelHeight) > 1.0f)
    {
        panelHeight = needed;
        // The repaint is posted, not requested in the middle of painting. The message may arrive
        // after the dialog is deleted; the SafePointer is then null.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<RoutingDialog> (this)]
        {
            if (auto* dialog = safe.getComponent())
                dialog->repaint();
        });
    }

    // 13.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText ("Both outputs can be active simultaneously for previewing + external routing.",
                juce::Rectangle<float> (left, panel.getBottom() - 52.0f * s, w, 14.0f * s), juce::Justification::centredLeft, true);

    // 14.
    paintDoneButton (g, mouse);

    // 15.
    if (editTarget >= 0)
        paintWheelRangeEditor (g, accent);
}

// Returns the y where the section's content starts: 24 units further down, or 34 when the heading
// is not the first and keeps 10 units of distance from the block above.
float RoutingDialog::paintSectionHeading (juce::Graphics& g, float left, float y, float w, const juce::String& text, bool first)
{
    const float s = scale();

    if (! first)
        y += 10.0f * s;

    g.setColour (ThemeStore::get().getAccent());
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText (text, juce::Rectangle<float> (left, y, w, 16.0f * s), juce::Justification::centredLeft, true);
    g.setColour (kRule);
    g.fillRect (left, y + 17.0f * s, w, 1.0f);
    return y + 24.0f * s;
}

float RoutingDialog::paintInputList (juce::Graphics& g, float left, float y, float w, juce::Point<float> mouse)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();
    const int count = inputNames.size();

    // 1.
    visibleRows = juce::jmin (count, kMaxVisibleInputs);
    // The list can shrink between frames, so the offset is brought back into range before it is
    // used as an index. When all rows fit, the upper limit is 0 and the list shows from its start.
    scrollOffset = juce::jlimit (0, juce::jmax (0, count - kMaxVisibleInputs), scrollOffset);
    hits.inputList = { left, y, w, (float) visibleRows * 24.0f * s };

    // 2.
    if (count == 0)
    {
        g.setColour (kSlate);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.drawText ("No MIDI inputs found on this system.", juce::Rectangle<float> (left, y, w, 24.0f * s),
                    juce::Justification::centredLeft, true);
        y += 24.0f * s;
    }

    // 3.
    for (int r = 0; r < visibleRows; ++r)
    {
        // n counts in the whole list, r on the screen. hits is filled by r, so mouseDown has to
        // add scrollOffset again to find the name.
        const int n = scrollOffset + r;
        const auto& name = inputNames[n];
        // 22 units in steps of 24: the 2 units between two rows belong to neither, and a press
        // there toggles no port.
        const juce::Rectangle<float> row (left, y, w, 22.0f * s);
        hits.inputRows[(size_t) r] = row;

        const bool enabled = enabledInputs.contains (name);
        const bool inUse = inputsInUseElsewhere.contains (name);
        const bool hover = row.contains (mouse);
        // flashRow is a position in the list, so the flash stays with its entry while the list is
        // scrolled.
        const bool flashing = n == flashRow && nowMs() - flashStartMs < kFlashMs;
        const int noteIdle = idleAt (noteIdleMs, n);
        const bool receiving = enabled && noteIdle >= 0 && noteIdle <= kReceivingMs;

        g.setColour (enabled ? accent.withAlpha (hover ? 0.26f : 0.18f) : (hover ? kRowOffFillHover : kRowOffFill));
        g.fillRoundedRectangle (row, 3.0f);

        if (flashing)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (row, 3.0f, 1.4f);
        }
        else
        {
            g.setColour (inUse ? kRed : enabled ? accent.withAlpha (0.55f) : kRowOffOutline);
            g.drawRoundedRectangle (row, 3.0f, 0.8f);
        }

        const juce::Point<float> dotCentre (left + 12.0f * s, row.getCentreY());

        if (receiving)
        {
            g.setColour (accent.withAlpha (0.35f));
            g.fillEllipse (juce::Rectangle<float> (12.0f * s, 12.0f * s).withCentre (dotCentre));
        }

        g.setColour (inUse ? kRed : enabled ? accent : kDotOff);
        g.fillEllipse (juce::Rectangle<float> (6.0f * s, 6.0f * s).withCentre (dotCentre));

        g.setColour (enabled ? juce::Colours::white : kGreyText);
        g.setFont (enabled ? VoiceStyle::juraSemiBold (11.5f) : VoiceStyle::juraMedium (11.5f));
        g.drawText (name, juce::Rectangle<float> (left + 24.0f * s, y, w - 130.0f * s, row.getHeight()), juce::Justification::centredLeft, true);

        const auto status = inputStatusText (n);
        const bool idleWithNotes = enabled && noteIdle > kReceivingMs;
        // The test on the text must match the wording that inputStatusText returns; change both
        // together or the colour falls back to the dim one.
        g.setColour (inUse ? kRed : receiving ? accent : idleWithNotes || status == "connected, idle" ? kGreyText : kDimText);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText (status, juce::Rectangle<float> (left + w - 134.0f * s, y, 126.0f * s, row.getHeight()), juce::Justification::centredRight, true);

        y += 24.0f * s;
    }

    // 4.
    if (count > kMaxVisibleInputs)
    {
        g.setColour (kDimText);
        g.setFont (VoiceStyle::juraMedium (9.5f));
        // Counted from 1 for the reader: offset 2 with 6 visible rows reads 3-8.
        g.drawText ("showing " + juce::String (scrollOffset + 1) + "-" + juce::String (scrollOffset + visibleRows) + " of "
                        + juce::String (count) + "  (scroll)",
                    juce::Rectangle<float> (left, y, w, 12.0f * s), juce::Justification::centredRight, true);
        y += 12.0f * s;
    }

    // 5.
    y += 4.0f * s;

    // Depends on the enabled names alone, not on the rows shown: an enabled port that is missing
    // from the list also hides this line.
    if (enabledInputs.isEmpty())
    {
        g.setColour (kDimText);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("No ports enabled - host MIDI only", juce::Rectangle<float> (left + 2.0f * s, y, 0.6f * w, 14.0f * s),
                    juce::Justification::centredLeft, true);
        y += 20.0f * s;
    }
    else
    {
        y += 8.0f * s;
    }

    return y;
}

float RoutingDialog::paintOutputBlock (juce::Graphics& g, float left, float y, float w, juce::Point<float> mouse)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();

    // 1.
    const bool none = outputName.isEmpty();
    hits.output = { left, y, w, 26.0f * s };
    const bool hover = hits.output.contains (mouse);
    g.setColour (none ? (hover ? kRowOffFillHover : kRowOffFill) : accent.withAlpha (hover ? 0.26f : 0.18f));
    g.fillRoundedRectangle (hits.output, 3.0f);
    // A failed opening turns outline, dot and hint red but leaves the name, so the user sees which
    // port it was.
    g.setColour (outputOpenFailed ? kRed : none ? kRowOffOutline : accent.withAlpha (0.55f));
    g.drawRoundedRectangle (hits.output, 3.0f, 0.8f);
    g.setColour (outputOpenFailed ? kRed : none ? kDotOff : accent);
    g.fillEllipse (juce::Rectangle<float> (6.0f * s, 6.0f * s).withCentre ({ left + 12.0f * s, hits.output.getCentreY() }));

    g.setColour (none ? kGreyText : juce::Colours::white);
    g.setFont (none ? VoiceStyle::juraMedium (11.5f) : VoiceStyle::juraSemiBold (11.5f));
    g.drawText (none ? juce::String ("None - host only") : outputName, juce::Rectangle<float> (left + 24.0f * s, y, w - 140.0f * s, 26.0f * s),
                juce::Justification::centredLeft, true);
    g.setColour (outputOpenFailed ? kRed : kDimText);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText (outputOpenFailed ? "could not open" : "click to choose", juce::Rectangle<float> (left + w - 110.0f * s, y, 102.0f * s, 26.0f * s),
                juce::Justification::centredRight, true);
    y += 38.0f * s;

    // 2.
    g.setColour (kGreyText);
    // No font is set here: the text takes the one chosen for the hint above, so a change there
    // shows here too.
    g.drawText ("Thin dense MPE - bend rate (pressure/CC scale down)", juce::Rectangle<float> (left, y - s, w, 12.0f * s),
                juce::Justification::centredLeft, true);
    y += 16.0f * s;

    // 3.
    static const char* const labels[] = { "Off", "32", "64", "128", "256" };

    // labels and kThinningRates are read by the same index and the width is divided by 5, so a new
    // rate needs all three changed. At scale 1, w is 452: the chips start 90.4 apart and are 87.4
    // wide.
    for (size_t i = 0; i < kThinningRates.size(); ++i)
    {
        const juce::Rectangle<float> chip (left + (float) i * w / 5.0f, y, w / 5.0f - 3.0f * s, 22.0f * s);
        hits.thinningChips[i] = chip;
        const bool selected = kThinningRates[i] == outputRate;
        g.setColour (selected ? accent.withAlpha (0.25f) : kRowOffFill);
        g.fillRoundedRectangle (chip, 3.0f);
        g.setColour (selected ? accent.withAlpha (0.6f) : kRowOffOutline);
        g.drawRoundedRectangle (chip, 3.0f, 0.8f);
        g.setColour (selected ? juce::Colours::white : kGreyText);
        g.setFont (selected ? VoiceStyle::juraSemiBold (10.5f) : VoiceStyle::juraMedium (10.5f));
        g.drawText (labels[i], chip, juce::Justification::centred, true);
    }

    y += 34.0f * s;

    // 4.
    paintSwitchRow (g, left, y, w, "Passthrough", "Also send the DAW's incoming MIDI out this port - off stops loops", passthrough, 3, mouse);
    y += 38.0f * s;

    // 5.
    if (echoBlocked)
    {
        // These 16 units are taken only while the warning is shown; paint notices the new height
        // and resizes the card in the next frame.
        g.setColour (kAmber);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.drawText ("Your DAW is routing this port back into Norvalento - echo blocked. Remove it from the DAW's MIDI inputs.",
                    juce::Rectangle<float> (left, y, w, 14.0f * s), juce::Justification::centredLeft, true);
        y += 16.0f * s;
    }

    return y;
}

void RoutingDialog::paintSwitchRow (juce::Graphics& g, float x, float y, float width, const juce::String& label,
                                    const juce::String& description, bool on, int index, juce::Point<float> mouse)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();
    const juce::Rectangle<float> row (x, y, width, 34.0f * s);
    // The index ties the row to its branch in mouseDown: 0 is MIDI output, 1 internal audio, 2
    // host input and 3 passthrough. Two rows with the same index would overwrite each other's
    // area.
    hits.switchRows[(size_t) index] = row;
    const bool hover = row.contains (mouse);

    // 1.-2.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hover ? 0xE8101820 : 0xE0080C14), row.getY(),
                                                       juce::Colour (0xF0040810), row.getBottom()));
    g.fillRoundedRectangle (row, 4.0f);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0xFF475569));
    g.drawRoundedRectangle (row, 4.0f, on ? 1.0f : 0.6f);

    // 3.
    const juce::Rectangle<float> pill (row.getRight() - 10.0f * s - 34.0f * s, row.getCentreY() - 8.5f * s, 34.0f * s, 17.0f * s);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (pill, pill.getHeight() * 0.5f);
    const float knob = 17.0f * s - 2.0f * s;
    g.setColour (on ? accent : juce::Colour (0xFF64748B));
    g.fillEllipse (on ? pill.getRight() - s - knob : pill.getX() + s, pill.getY() + s, knob, knob);

    // 4.
    g.setColour (on ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (label, juce::Rectangle<float> (x + 14.0f * s, y, 0.3f * width, 34.0f * s), juce::Justification::centredLeft, true);

    const float descriptionX = x + 14.0f * s + 0.34f * width;
    g.setColour (on ? juce::Colour (0xFFCBD5E1) : juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (description, juce::Rectangle<float> (descriptionX, y, pill.getX() - 8.0f * s - descriptionX, 34.0f * s),
                juce::Justification::centredLeft, true);
}

float RoutingDialog::paintModeAndBendRanges (juce::Graphics& g, float left, float y, float w)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();
    const auto& skin = ThemeStore::get().getCurrentSkin();

    // 1.
    static const char* const modeNames[] = { "MPE (Polyphonic)", "Pitch Wheel" };

    for (int mode = 0; mode < 2; ++mode)
    {
        const juce::Rectangle<float> card (left + (float) mode * w / 2.0f, y, w / 2.0f, 28.0f * s);
        hits.modeCards[(size_t) mode] = card;
        const bool selected = mode == midiOutputMode;
        const auto shape = segmentPath (card, 3.0f, mode == 0, mode == 1);
        paintSegment (g, shape, card, selected, accent);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (modeNames[mode], card, juce::Justification::centred, true);
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (left + w / 2.0f - 1.0f, y + 2.0f * s, 1.0f, 28.0f * s - 4.0f * s);
    y += 46.0f * s;

    const auto labelColour = juce::Colour (0xFFE2E8F0);
    const auto labelFont = VoiceStyle::juraMedium (12.0f);

    // 2.
    if (midiOutputMode == 1)
    {
        // The chips start after the label's measured width, with 120 units as a minimum, so a
        // wider font moves them instead of running into them.
        const float lw = juce::jmax (labelFont.getStringWidthFloat ("Bend Range") + 12.0f * s, 120.0f * s);
        g.setColour (labelColour);
        g.setFont (labelFont);
        g.drawText ("Bend Range", juce::Rectangle<float> (left, y, lw - 12.0f * s, 20.0f * s), juce::Justification::centredLeft, true);
        // The two flags tell the three chip rows apart: both false here, true and false for the
        // MPE range, both true for the global wheel.
        paintBendRangeChips (g, left + lw, y, skin.accent2, false, false);
        y += 34.0f * s;

        g.setColour (kAmber);
        g.setFont (VoiceStyle::juraSemiBold (11.0f));
        g.drawText ("Set your synth's bend range to " + juce::String (monoBendRange) + " up / " + juce::String (monoBendRange) + " down to match.",
                    juce::Rectangle<float> (left, y, w, 16.0f * s), juce::Justification::centredLeft, true);
        y += 20.0f * s;
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText ("All notes on ch1. Pitch wheel follows the active bend curve.", juce::Rectangle<float> (left, y, w, 14.0f * s),
                    juce::Justification::centredLeft, true);
        // Leaving here keeps the global wheel switch out of hits, so in this mode it is neither
        // drawn nor given a clickable area.
        return y + 18.0f * s;
    }

    // 3.
    const float gw = juce::jmax (labelFont.getStringWidthFloat ("Global Wheel") + 8.0f * s, 100.0f * s);
    // Both chip rows start at left + lw and so line up. The last term leaves room for the wheel
    // switch, which starts 4 units after its label and is 30 wide, with 8 units free before the
    // chips.
    const float lw = juce::jmax (labelFont.getStringWidthFloat ("MPE Bend Range") + 12.0f * s, 150.0f * s, gw + 42.0f * s);
    g.setColour (labelColour);
    g.setFont (labelFont);
    g.drawText ("MPE Bend Range", juce::Rectangle<float> (left, y, lw - 12.0f * s, 20.0f * s), juce::Justification::centredLeft, true);
    paintBendRangeChips (g, left + lw, y, accent, true, false);
    y += 32.0f * s;

    g.setColour (mpeWheelEnabled ? labelColour : juce::Colour (0xFF5B6675));
    g.drawText ("Global Wheel", juce::Rectangle<float> (left, y, gw, 20.0f * s), juce::Justification::centredLeft, true);
    hits.globalWheelSwitch = { left + gw + 4.0f * s, y + 2.0f * s, 30.0f * s, 15.0f * s };
    const auto pill = hits.globalWheelSwitch;
    g.setColour (mpeWheelEnabled ? accent.withAlpha (0.4f) : juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (pill, 7.5f * s);
    const float knob = 15.0f * s - 2.0f * s;
    g.setColour (mpeWheelEnabled ? accent : juce::Colour (0xFF64748B));
    g.fillEllipse (mpeWheelEnabled ? pill.getRight() - s - knob : pill.getX() + s, pill.getY() + s, knob, knob);

    if (mpeWheelEnabled)
        paintBendRangeChips (g, left + lw, y, accent, true, true);

    y += 26.0f * s;

    g.setColour (kSlate);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText (mpeWheelEnabled ? "Ch1 pitch wheel - bends every sounding note together (MPE convention: 2)"
                                : "Off - per-note bend only. Turn on to also bend every sounding note with the wheel.",
                juce::Rectangle<float> (left, y, w - 20.0f * s, 16.0f * s), juce::Justification::centredLeft, true);
    y += 14.0f * s;

    // y is not advanced for this line: its 14 units lie inside the 20 returned in both cases, so
    // switching the wheel does not change the card's height.
    if (mpeWheelEnabled)
    {
        g.setColour (juce::Colour (0xFF475569));
        g.drawText ("Always recorded and correct on playback; live preview needs synth master-bend support.",
                    juce::Rectangle<float> (left, y, w - 20.0f * s, 14.0f * s), juce::Justification::centredLeft, true);
    }

    return y + 20.0f * s;
}

void RoutingDialog::paintDoneButton (juce::Graphics& g, juce::Point<float> mouse)
{
    const float s = scale();
    const auto accent = ThemeStore::get().getAccent();
    // Placed from the bottom of the card, not from y: 54 units up and 32 high leaves 22 below. It
    // lies within the 64 units that paint reserves under the content.
    hits.done = { hits.panel.getRight() - 114.0f * s, hits.panel.getBottom() - 54.0f * s, 90.0f * s, 32.0f * s };
    const auto area = hits.done;
    const bool hover = area.contains (mouse);

    const auto shape = VoiceStyle::makeCutCornerPath (area, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient::vertical (hover ? accent : darkened (accent, 0.909f), area.getY(),
                                                       darkened (accent, 0.714f), area.getBottom()));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
    g.fillRect (area.getX() + 4.0f * s, area.getY(), area.getWidth() - 11.0f * s, 1.2f);
    g.setColour (darkened (accent, 0.667f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("Done", area, juce::Justification::centred, true);
}

//==================================================================================================
void RoutingDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // 1.
    if (editTarget >= 0)
    {
        // While the editor is open it gets each press, also one outside the card, so the controls
        // beneath it do not react.
        handleWheelRangeEditorClick (p);
        return;
    }

    // 2.-3.
    if (inside (hits.close, p) || inside (hits.done, p) || ! hits.panel.contains (p))
    {
        // A press outside the card closes it as well. Nothing of the dialog is used after the
        // callback.
        if (onClose)
            onClose();
        return;
    }

    // 4.
    if (inside (hits.switchRows[0], p) || inside (hits.switchRows[1], p))
    {
        // flag refers to the member itself, and it is changed before the callback. That callback
        // carries no value, so the new state is to be read from the dialog.
        auto& flag = inside (hits.switchRows[0], p) ? midiOutputEnabled : internalAudioEnabled;
        flag = ! flag;
        if (onSettingsChanged)
            onSettingsChanged();
        repaint();
        return;
    }

    // 5.
    if (inside (hits.switchRows[2], p))
    {
        hostInputMuted = ! hostInputMuted;
        if (onHostInputToggled)
            onHostInputToggled();
        repaint();
        return;
    }

    // 6.
    if (inside (hits.switchRows[3], p))
    {
        passthrough = ! passthrough;
        if (onPassthroughChanged)
            onPassthroughChanged (passthrough);
        repaint();
        return;
    }

    // 7.
    if (inside (hits.output, p))
    {
        openOutputMenu();
        return;
    }

    // 8.
    for (size_t i = 0; i < hits.thinningChips.size(); ++i)
    {
        if (inside (hits.thinningChips[i], p))
        {
            outputRate = kThinningRates[i];
            if (onOutputRateChanged)
                onOutputRateChanged (outputRate);
            repaint();
            return;
        }
    }

    // 9. The owner edits enabledInputs once it knows whether the port opened.
    for (int r = 0; r < visibleRows; ++r)
    {
        if (inside (hits.inputRows[(size_t) r], p))
        {
            // Copied, not referenced: the callback may change inputNames. The wanted state is the
            // opposite of the present one, and the row changes its look only when the owner has
            // updated enabledInputs.
            const auto name = inputNames[scrollOffset + r];
            if (onInputToggled)
                onInputToggled (name, ! enabledInputs.contains (name));
            repaint();
            return;
        }
    }

    // 10.
    for (int mode = 0; mode < 2; ++mode)
    {
        if (inside (hits.modeCards[(size_t) mode], p))
        {
            midiOutputMode = mode;
            if (onSettingsChanged)
                onSettingsChanged();
            repaint();
            return;
        }
    }

    // 11.
    handleBendRangeClick (p);
}

void RoutingDialog::openOutputMenu()
{
    juce::PopupMenu menu;
    // Item ids start at 1 because a popup reports 0 when it is dismissed. None is 1 and port i is
    // i + 2, so a result of 3 stands for names[1].
    menu.addItem (1, "None - host only", true, outputName.isEmpty());

    for (int i = 0; i < outputNames.size(); ++i)
        menu.addItem (i + 2, outputNames[i], true, outputNames[i] == outputName);

    // The answer names the entry the user saw, even if the device went away meanwhile.
    auto answer = [safe = juce::Component::SafePointer<RoutingDialog> (this), names = outputNames] (int result)
    {
        if (result == 0)
            return;

        const auto name = result == 1 ? juce::String() : names[result - 2];

        // The menu answers later, when the dialog may be gone; the choice is then dropped.
        // outputName is not set here, it is for the owner to update.
        if (auto* dialog = safe.getComponent())
        {
            if (dialog->onOutputChosen)
                dialog->onOutputChosen (name);
            dialog->repaint();
        }
    };

    showOutputMenu (menu, localAreaToGlobal (hits.output.toNearestInt()), std::move (answer));
}

void RoutingDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    bool pointing = false;

    // Generic over the container, because chipRows holds one group of areas per row: any_of over
    // the rows calls this for each group.
    auto any = [&p] (const auto& areas)
    {
        return std::any_of (areas.begin(), areas.end(), [&p] (const auto& r) { return inside (r, p); });
    };

    if (editTarget >= 0)
    {
        pointing = inside (hits.editorCancel, p) || inside (hits.editorApply, p);
    }
    else
    {
        pointing = inside (hits.close, p) || inside (hits.done, p) || inside (hits.output, p) || inside (hits.globalWheelSwitch, p)
                   || any (hits.inputRows) || any (hits.switchRows) || any (hits.modeCards) || any (hits.thinningChips)
                   || std::any_of (hits.chipRows.begin(), hits.chipRows.end(), any);
    }

    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Hover looks are worked out in paint from the mouse position, so each move needs a new frame.
    repaint();
}

void RoutingDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int count = inputNames.size();

    if (count <= kMaxVisibleInputs || ! inside (hits.inputList, e.position) || wheel.deltaY == 0.0f)
        return;

    // One row per event, whatever the size of the movement; turning up shows earlier ports. The
    // test above has made sure that the upper limit is at least 1.
    scrollOffset = juce::jlimit (0, count - kMaxVisibleInputs, scrollOffset - (wheel.deltaY > 0.0f ? 1 : -1));
    repaint();
}

bool RoutingDialog::keyPressed (const juce::KeyPress& key)
{
    // The editor gets keys first, so Escape does not reach the closing test below while it is
    // open.
    if (editTarget >= 0)
        return handleWheelRangeEditorKey (key);

    const auto mods = key.getModifiers();

    // Escape with Shift, Ctrl or Alt is not taken: returning false lets the key travel on to the
    // parent components.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (onClose)
            onClose();
        return true;
    }

    return false;
}
