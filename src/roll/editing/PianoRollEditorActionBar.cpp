// The selection's action bar beside the grid: its collapse tab, the join length's arrows, the
// eight action buttons that open the transform tools for the selection, and the two flip
// buttons. The quick bar's painter stores the rectangles tested here. Also the join length's
// eight-step ladder the arrows walk.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/SegmentRuns.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "ui/foundation/Settings.h"

#include <array>
#include <cmath>

namespace
{
constexpr std::array<double, 8> kJoinLengths { 0.01, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };
constexpr double kFarAway = 1.0e9;
constexpr int kJoinMessageMs = 4000;

// Scoped: in a unity batch an unscoped enum's names would take the place of the same words in
// the next files (the selection menu's items are also called lfo, strum, chop, ...).
enum class ActionButton { ramp = 0, lfo, strum, join, chop, unison, arp, quantize };
} // namespace

void PianoRollEditor::stepJoinLength (int step)
{
    // The nearest rung first; on a tie the shorter one, so a length halfway between two steps
    // counts as the shorter.
    int nearest = 0;
    double best = kFarAway;

    for (size_t i = 0; i < kJoinLengths.size(); ++i)
    {
        double difference = std::abs (tools.joinLen - kJoinLengths[i]);

        if (std::isnan (difference) || difference >= kFarAway)
            difference = kFarAway;

        if (difference < best)
        {
            best = difference;
            nearest = static_cast<int> (i);
        }
    }

    tools.joinLen = kJoinLengths[(size_t) juce::jlimit (0, (int) kJoinLengths.size() - 1, nearest + step)];
    showStatusMessage ("Join length: " + getJoinLengthLabel(), kJoinMessageMs);
    repaintRoll();
}

PianoRollEditor::PressOutcome PianoRollEditor::pressSelectionActionBar (const RollPress& press)
{
    if (! press.left())
        return PressOutcome::passed;

    auto& bar = quickBar;
    const auto hit = [&press] (const juce::Rectangle<float>& r) { return r.contains (press.x, press.y); };

    // The help overlay's close button lies over the tab when the card is open: it wins.
    const bool onHelpClose = panels.helpOverlayOpen && getHelpOverlayLayout().close.contains (press.x, press.y);

    if (hit (bar.quickBarTabBounds) && ! onHelpClose)
    {
        tools.quickBarCollapsed = ! tools.quickBarCollapsed;
        bar.quickBarTabHover = false;
        Settings::get().setQuickBarCollapsed (tools.quickBarCollapsed);
        return PressOutcome::handled;
    }

    // The join length's panel and its arrows.
    if (hit (bar.joinFlyoutBounds[0]))
    {
        if (hit (bar.joinFlyoutBounds[1]))
            stepJoinLength (-1);
        else if (hit (bar.joinFlyoutBounds[2]))
            stepJoinLength (+1);

        return PressOutcome::handledQuietly;
    }

    for (int i = 0; i < RollQuickBarState::numActionButtons; ++i)
        if (hit (bar.quickBarButtonBounds[(size_t) i]))
            return pressQuickBarAction (i, press);

    for (int i = 0; i < 2; ++i)
        if (hit (bar.flipButtonBounds[(size_t) i]))
            return pressFlipButton (i);

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressQuickBarAction (int index, const RollPress& press)
{
    if (selection.selectedNoteIds.empty() && selection.focusNoteId < 0 && selection.selectedPoints.empty())
        return PressOutcome::handledQuietly;

    switch (static_cast<ActionButton> (index))
    {
        case ActionButton::ramp:    openRampDialog(); break;
        case ActionButton::strum:   openStrumDialog(); break;
        case ActionButton::join:    openJoinSettingsDialog(); break;
        case ActionButton::chop:    openChopDialog (-1, -1); break;
        case ActionButton::unison:  openUnisonDialog(); break;
        case ActionButton::arp:     openArpDialog(); break;

        case ActionButton::quantize:
            // Closing the open dialog is its cancel: the notes go back, nothing is recorded.
            if (RollDialogs::isShowing (dialogs.quantizeDialog))
                cancelQuantize();
            else if (press.shift())
                quickQuantizeSelection();
            else
                openQuantizeDialog();
            break;

        case ActionButton::lfo:
        {
            auto& ids = selection.selectedNoteIds;

            if (ids.empty() && selection.focusNoteId >= 0)
                ids.insert (selection.focusNoteId);

            if (ids.empty())
                for (const auto& [noteId, pointIndex] : selection.selectedPoints)
                    ids.insert (noteId);

            if (ids.empty())
                break;

            const int target = *ids.begin();

            // The dialog works over pitch points: a bare note gets its two ends first.
            giveNoteLfoEndpoints (target);

            const auto* note = findCachedNote (target);
            const int count = note != nullptr ? static_cast<int> (note->pitchPoints.size()) : 0;
            int from = 0, to = count - 1;

            if (const auto runs = collectIdRuns (selection.selectedSegments, target); ! runs.empty())
            {
                from = runs.front().first;
                to = runs.front().second;
            }
            else
            {
                std::vector<int> points;
                selection.selectedPoints.forEachPointOf (target, [&points] (int i) { points.push_back (i); });

                if (points.size() >= 2)
                {
                    from = points.front();
                    to = points.back();
                }
            }

            openLfoDialog (target, from, to);
            break;
        }

        default: break;
    }

    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressFlipButton (int index)
{
    if (selection.selectedNoteIds.empty() && selection.focusNoteId < 0)
        return PressOutcome::handledQuietly;

    // The first button repeats the last kind of flip; the second does the other kind, which then
    // becomes the one the first repeats.
    const bool vertical = (index == 0) == quickBar.flipVertical;

    if (vertical)
        flipSelectionVertical();
    else
        flipSelectionHorizontal();

    quickBar.flipVertical = vertical;
    return PressOutcome::handled;
}
