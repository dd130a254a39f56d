// Presses on the top strip (Space target, AUTO / TRIGGER / OFF and their settings button, groove,
// snapping, scale, grid and help buttons) and on the small playback-mode box at the roll's
// bottom. The strip's painter stores the rectangles tested here; its seven tool buttons at the
// right end are the lower areas' presses.

#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/view/frame/RollTopStrip.h"
#include "ui/foundation/Settings.h"

namespace
{
// The playback-mode box's parts, in unscaled pixels from its top left (getPlaybackModeBoxBounds).
constexpr float kBoxHeaderHeight = 24.0f;
constexpr float kBoxButtonWidth = 65.0f, kBoxButtonHeight = 20.0f;
constexpr float kBoxButtonTop = 42.0f, kBoxFirstButtonLeft = 95.0f, kBoxButtonPitch = 69.0f;
} // namespace

void PianoRollEditor::setTriggerPlaybackMode (bool trigger)
{
    timeline.playbackMode = trigger ? 1 : 0;

    // The engine reads the mode word; the document keeps the flag.
    if (processor != nullptr)
    {
        processor->triggerEnabled = trigger;
        processor->playbackMode.store (trigger ? 1 : 0);
    }
}

PianoRollEditor::PressOutcome PianoRollEditor::pressTopStrip (const RollPress& press)
{
    const float s = Settings::get().getUiScale();
    const int width = getWidth(), height = view.barStripHeight;

    if (press.y < 0.0f || press.y >= static_cast<float> (height))
        return PressOutcome::passed;

    // The tool buttons' band at the right end belongs to the tool buttons.
    const float bandTop = (static_cast<float> (height) - 24.0f * s) * 0.5f;

    if (press.x >= RollTopStrip::toolButtonsLeft (width, s) && press.x < static_cast<float> (width) - RollTopStrip::kMargin
        && press.y >= bandTop && press.y < bandTop + 24.0f * s)
        return PressOutcome::passed;

    const auto& strip = topStrip;
    const auto hit = [&press] (const juce::Rectangle<float>& r) { return r.contains (press.x, press.y); };

    if (hit (strip.spaceModeBounds))
    {
        tools.spaceBarDAW = ! tools.spaceBarDAW;
        return PressOutcome::handled;
    }

    if (hit (strip.autoModeBounds) || hit (strip.triggerModeBounds))
    {
        setTriggerPlaybackMode (hit (strip.triggerModeBounds));

        if (playbackEnabled != nullptr)
            playbackEnabled->store (true);

        return PressOutcome::handled;
    }

    if (hit (strip.playbackOffBounds))
    {
        if (playbackEnabled != nullptr)
            playbackEnabled->store (false);

        return PressOutcome::handled;
    }

    if (hit (strip.playbackSettingsBounds))
    {
        if (timeline.playbackMode == 1)
        {
            toggleMidiTriggerDialog();
            return PressOutcome::handled;
        }

        openPlaybackSettings();
        return PressOutcome::handledQuietly;
    }

    if (hit (strip.grooveButtonBounds))
    {
        openGrooveDialog();
        return PressOutcome::handled;
    }

    if (hit (strip.snapButtonBounds))
    {
        showSnappingMenu (strip.snapButtonBounds);
        return PressOutcome::handledQuietly;
    }

    if (hit (strip.scaleButtonBounds))
    {
        scale.scaleHighlight = true;
        openScaleHighlightDialog();
        return PressOutcome::handled;
    }

    if (hit (strip.gridButtonBounds))
    {
        showGridMenu (strip.gridButtonBounds);
        return PressOutcome::handledQuietly;
    }

    // Every press in the strip ends here: the empty parts neither repaint nor reach the ruler.
    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressPlaybackModeBox (const RollPress& press)
{
    // Where the box would lie the expression header shows the hint line, and nothing draws the box.
    if (! RollCardLayouts::isDrawn (RollCardLayouts::Card::playbackModeBox))
        return PressOutcome::passed;

    const bool expanded = cards.playbackBoxExpanded;
    const auto box = getPlaybackModeBoxBounds().toFloat();
    const float left = box.getX(), top = box.getY();

    if (! box.contains (press.x, press.y))
        return PressOutcome::passed;

    if (press.y < top + kBoxHeaderHeight)
    {
        cards.playbackBoxExpanded = ! expanded;
        return PressOutcome::handled;
    }

    if (! expanded)
        return PressOutcome::passed;

    for (int i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> button (left + kBoxFirstButtonLeft + kBoxButtonPitch * static_cast<float> (i),
                                             top + kBoxButtonTop, kBoxButtonWidth, kBoxButtonHeight);

        // The box sets both the flag and the mode word, as the strip's segments do: a flag alone
        // would leave the engine in the other mode.
        if (button.contains (press.x, press.y))
        {
            setTriggerPlaybackMode (i == 1);
            return PressOutcome::handled;
        }
    }

    return PressOutcome::passed;
}
