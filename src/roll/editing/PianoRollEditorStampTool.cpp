/*
 * Routes a press to the panel or to the grid beneath it, and keeps what the press starts in the
 * shared stamp state. pressStampTool tests the fixed bands at the panel's top before the flowed
 * content, and the order of its tests decides who wins an overlap. The item layouts are rebuilt
 * from the stamp state for a press, so a changed option moves the hit areas with it. A press that
 * begins a gesture sets a flag such as stampPanelMove, stampGateSlider or stampPlacement, and
 * dragStampTool reads these flags to continue it.
 */
#include "roll/view/PianoRollEditor.h"

#include "platform/DesktopLauncher.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/PatternBrowser.h"
#include "roll/panels/stamps/StampChordEditor.h"
#include "roll/panels/stamps/StampChordFamilies.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// The Stamp tool places a chord, or a saved pattern, with one press. Its panel has two tabs:
// Chords (family, chord, inversion and arpeggio options) and Patterns (the pattern browser).
// Presses in the panel are decoded by walking the layout its painter flows; a press on empty
// grid arms the chord placement its release makes (or places the chosen pattern at once), and a
// press on a note selects and moves it.

namespace
{
// Lower limit of the arpeggio gate, a fraction of 1.0, shared by the slider's press and drag. On a
// slider 200 px wide, a press 5 px from the left gives 0.025 and is stored as 0.05.
constexpr double kGateFloor = 0.05;
} // namespace

StampPanelLayout::Chords PianoRollEditor::getStampChordsLayout() const
{
    const auto measure = stampTextMeasure ? stampTextMeasure : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts);
    StampPanelLayout::ChordsInput in;
    in.panel = stamp.stampPanelRect;
    in.scale = Settings::get().getUiScale();

    // Every family is measured, the custom one at the last index included, and not just the
    // selected one. The tallest list sets the reserved rows: families needing 2, 4 and 3 rows
    // reserve 4 whichever is selected.
    for (int family = 0; family <= ChordShape::kCustomFamilyIndex; ++family)
    {
        in.familyNames.add (getChordFamilyName (family));

        juce::StringArray names;
        for (const auto& chord : getChordFamilyList (family))
            names.add (chord.name);

        in.reservedChordRows = std::max (in.reservedChordRows, StampPanelLayout::countChordRows (names, in.scale, measure));

        if (family == stamp.stampFamily)
            in.chordNames = names;
    }

    in.family = stamp.stampFamily;
    in.chordIndex = stamp.stampChordIndex;
    in.inversion = stamp.stampInversion;
    in.intervalCount = static_cast<int> (getCurrentStampIntervals().size());
    in.arp = stamp.stampArp;
    in.bass = stamp.stampBass;
    in.bassInArp = stamp.stampBassInArp;
    in.arpRate = stamp.stampArpRate;
    in.arpFeel = stamp.stampArpFeel;
    in.arpDirection = stamp.stampArpDirection;
    return StampPanelLayout::layoutChords (in, measure);
}

// Returns library indices in the order of the browser's cells. The search runs anew on each call,
// so a result must not be kept across a change of search text, tag or library.
std::vector<int> PianoRollEditor::getMatchingPatterns() const
{
    return StampLibrary::getInstance().findMatching (stamp.stampSearchText, stamp.stampTagFilter);
}

StampPanelLayout::Patterns PianoRollEditor::getStampPatternsLayout() const
{
    const auto measure = stampTextMeasure ? stampTextMeasure : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts);
    StampPanelLayout::PatternsInput in;
    in.panel = stamp.stampPanelRect;
    in.scale = Settings::get().getUiScale();
    in.tags = StampLibrary::getInstance().getAllTags();
    in.activeTag = stamp.stampTagFilter;
    in.matchingCount = static_cast<int> (getMatchingPatterns().size());
    in.scroll = stamp.stampBrowserScroll;
    return StampPanelLayout::layoutPatterns (in, measure);
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressStampTool (const RollPress& press)
{
    // While a custom chord is being drawn, a press goes to the naming prompt before the panel or
    // the grid is considered, whatever its position or button.
    if (stamp.customChordDraw)
    {
        promptCustomChordName (press.x, press.y);
        return PressOutcome::handled;
    }

    const auto& panel = stamp.stampPanelRect;

    // An empty rectangle means there is no panel to hit, so the press counts as one on the grid.
    if (panel.isEmpty() || ! panel.contains (press.x, press.y))
    {
        if (press.right())
            return PressOutcome::passed;

        pressStampGrid (press);
        return PressOutcome::handled;
    }

    const float s = Settings::get().getUiScale();
    const float L = StampPanelLayout::contentLeft (panel, s);
    const float W = StampPanelLayout::contentWidth (panel, s);

    // The stored button rectangle counts on the Chords tab alone. Tested ahead of the bands below,
    // the button also wins where it overlaps one of them.
    if (! stamp.stampPatternsTab && stamp.stampCustomChordButtonRect.contains (press.x, press.y))
    {
        stamp.openNewCustomChord();
        StampChordEditor::resetDragOffset (*this);
        return PressOutcome::handled;
    }

    if (press.y >= panel.getY() + 18.0f * s && press.y < panel.getY() + 42.0f * s)
    {
        // Two equal tabs with a 4 px gap, scaled. With W = 204 and s = 1 each tab is 100 wide: the
        // first covers L to L + 100, the second L + 104 to L + 204. A press in the gap switches
        // nothing but is still handled.
        const float tab = (W - 4.0f * s) / 2.0f;

        if (press.x >= L && press.x < L + tab)
            stamp.stampPatternsTab = false;
        else if (press.x >= L + tab + 4.0f * s && press.x < L + 2.0f * tab + 4.0f * s)
        {
            stamp.stampPatternsTab = true;
            // The reload runs in the background, so the tab first shows the list already in
            // memory. Pressing the tab while it is open reloads again.
            reloadStampLibrary();
        }
        return PressOutcome::handled;
    }

    // The 18 px above the tabs are the handle that moves the panel. The press point is stored
    // because the drag adds differences from the last point, which keeps the panel from jumping to
    // the pointer.
    if (press.y < panel.getY() + 18.0f * s)
    {
        stamp.stampPanelMove = true;
        stamp.stampPanelLastDrag = { press.x, press.y };
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return PressOutcome::handled;
    }

    if (stamp.stampPatternsTab)
        return pressStampPatterns (press);

    const auto layout = getStampChordsLayout();
    const juce::Point<float> p (press.x, press.y);

    // The first item containing the point takes the press, and one press changes one option.
    for (const auto& item : layout.items)
    {
        if (! item.area.contains (p))
            continue;

        using Kind = StampPanelLayout::Kind;

        switch (item.kind)
        {
            case Kind::family:     chooseStampFamily (item.value, false); break;
            case Kind::chord:      chooseStampChord (item.value); break;
            case Kind::createChip:
                stamp.openNewCustomChord();
                StampChordEditor::resetDragOffset (*this);
                break;
            case Kind::inversion:  stamp.stampInversion = item.value; break;
            case Kind::arp:        stamp.stampArp = ! stamp.stampArp; break;
            case Kind::bass:       stamp.stampBass = ! stamp.stampBass; break;
            case Kind::bassInArp:  stamp.stampBassInArp = ! stamp.stampBassInArp; break;
            case Kind::rate:       stamp.stampArpRate = item.value; break;
            case Kind::feel:       stamp.stampArpFeel = item.value; break;
            case Kind::direction:  stamp.stampArpDirection = item.value; break;
        }
        return PressOutcome::handled;
    }

    // The gate slider: its left end is the shortest gate, never none.
    if (stamp.stampArp && ! layout.endsAtArpRow && press.y >= layout.gateRowY && press.y < layout.gateRowBottom
        && ! stamp.stampGateRect.isEmpty() && press.x >= stamp.stampGateRect.getX() && press.x < stamp.stampGateRect.getRight())
    {
        const auto& gate = stamp.stampGateRect;
        stamp.stampArpGate = juce::jlimit (kGateFloor, 1.0, static_cast<double> ((press.x - gate.getX()) / gate.getWidth()));
        // The flag lets the drag keep the slider after the pointer has left its rectangle.
        stamp.stampGateSlider = true;
        return PressOutcome::handled;
    }

    // Blank panel areas swallow the press, so it cannot place a chord on the grid behind them.
    return PressOutcome::handledQuietly;
}

void PianoRollEditor::pressStampGrid (const RollPress& press)
{
    const int id = findNoteAt (press.x, press.y, false, false);

    // The highlight gesture is tested first. On a note it toggles that note's selection and
    // returns without starting a move.
    if (KeyBindings::get().isGestureModifierDown (KeyBindings::highlightSelect, press.mods))
    {
        if (id < 0)
        {
            pressBoxSelectOnEmptyGrid (press);
            // Set although no note was hit: in this method only an armed chord placement clears
            // the flag, and a box selection is not one.
            stamp.stampPressOnNote = true;
            return;
        }

        // erase both tests and removes. If the removed note had the focus, the focus passes to the
        // first id left in the set, or to -1 when none is left.
        if (selection.selectedNoteIds.erase (id) > 0)
        {
            if (selection.focusNoteId == id)
                selection.focusNoteId = selection.selectedNoteIds.empty() ? -1 : *selection.selectedNoteIds.begin();
        }
        else
        {
            selection.selectedNoteIds.insert (id);
            selection.focusNoteId = id;
        }
        return;
    }

    if (id < 0)
    {
        const double beat = snapTimeNonNegative (xToBeat (press.x), false);

        // A pattern needs both the open tab and a chosen index. With the index at -1, a press on
        // the Patterns tab arms a chord placement like one on the Chords tab.
        if (stamp.stampPatternsTab && stamp.stampPatternIndex >= 0)
        {
            placePatternStamp (beat, yToPitch (press.y));
            return;
        }

        // Nothing is inserted yet. The anchor keeps the snapped beat and the pitch of the press,
        // and the drag point starts at the press itself.
        stamp.stampPlacement = true;
        stamp.stampAnchorBeat = beat;
        stamp.stampAnchorPitch = yToPitch (press.y);
        stamp.stampDragPoint = { static_cast<int> (press.x), static_cast<int> (press.y) };
        stamp.stampPressOnNote = false;
        return;
    }

    if (press.shift())
    {
        if (selection.selectedNoteIds.erase (id) == 0)
        {
            // The focused note joins the selection too. With focus on 4 and nothing selected, a
            // Shift press on 9 selects 4 and 9 and moves the focus to 9.
            if (selection.focusNoteId >= 0)
                selection.selectedNoteIds.insert (selection.focusNoteId);

            selection.selectedNoteIds.insert (id);
            selection.focusNoteId = id;
        }
        else if (selection.focusNoteId == id)
            selection.focusNoteId = selection.selectedNoteIds.empty() ? -1 : *selection.selectedNoteIds.begin();
    }
    else if (selection.selectedNoteIds.size() > 1 && selection.selectedNoteIds.count (id) > 0)
    {
        // Pressing a member of a larger selection keeps the selection, so the whole group moves.
        selection.focusNoteId = id;
        startGroupMove (press, id, false);
    }
    else if (const auto* note = findCachedNote (id))
    {
        // Any other note replaces the selection and moves alone. An id without a cached note
        // leaves the selection as it was.
        selection.selectedNoteIds = { id };
        selection.focusNoteId = id;
        beginNoteMove (press, *note);
    }

    stamp.stampPressOnNote = true;
    setMouseCursor (cursors.moveCursor);
}

// Continues the gesture whose flag is set, the first match winning. False means that none of the
// stamp gestures is under way, which leaves the drag to the caller.
bool PianoRollEditor::dragStampTool (const RollPress& press)
{
    if (stamp.customChordDraw && stamp.customChordDragging)
    {
        updateStampDrag (press.x, press.y);
        return true;
    }

    if (stamp.stampPanelMove)
    {
        stamp.stampPanelPosition += juce::Point<float> (press.x, press.y) - stamp.stampPanelLastDrag;
        // The last point must advance with every drag. Otherwise moves of 10 px and then 5 px
        // would shift the panel by 10 and then 15.
        stamp.stampPanelLastDrag = { press.x, press.y };
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        repaintRoll();
        return true;
    }

    if (stamp.stampGateSlider)
    {
        // The pointer may be beyond either end here, so the clamp holds the gate at 0.05 or 1.0.
        // The empty test also avoids dividing by a zero width.
        if (const auto& gate = stamp.stampGateRect; ! gate.isEmpty())
            stamp.stampArpGate = juce::jlimit (kGateFloor, 1.0, static_cast<double> ((press.x - gate.getX()) / gate.getWidth()));
        repaintRoll();
        return true;
    }

    if (stamp.stampPlacement)
    {
        // The ghost follows the drag: its length is the beat under the mouse less the anchor.
        stamp.stampDragPoint = { static_cast<int> (press.x), static_cast<int> (press.y) };
        stamp.stampMouseX = press.x;
        stamp.stampMouseY = press.y;
        repaintRoll();
        return true;
    }

    return false;
}

//==================================================================================================
// The pattern browser.

PianoRollEditor::PressOutcome PianoRollEditor::pressStampPatterns (const RollPress& press)
{
    auto& library = StampLibrary::getInstance();
    const auto layout = PatternBrowser::layoutOf (*this);
    const juce::Point<float> p (press.x, press.y);

    // The search field is the panel's own text editor; it takes the keys once clicked.
    if (layout.searchRow.contains (p))
    {
        if (auto* field = stampSearchEditor.get())
            field->grabKeyboardFocus();
        return PressOutcome::handledQuietly;
    }

    if (layout.allChip.contains (p))
    {
        // Clears the tag but keeps the search text. The scroll returns to the top because the old
        // offset belonged to a different list.
        stamp.stampTagFilter = {};
        stamp.stampBrowserScroll = 0.0f;
        return PressOutcome::handled;
    }

    for (const auto& chip : layout.tagChips)
        if (chip.area.contains (p))
        {
            // Pressing the active tag switches it off, and another tag replaces it, so at most one
            // tag filters at a time.
            stamp.stampTagFilter = stamp.stampTagFilter == chip.text ? juce::String() : chip.text;
            stamp.stampBrowserScroll = 0.0f;
            return PressOutcome::handled;
        }

    if (const int cell = layout.cellAt (p); cell >= 0)
    {
        const auto matching = getMatchingPatterns();

        // A cell past the last match selects nothing: with 5 matches, valid cells are 0 to 4.
        if (cell >= static_cast<int> (matching.size()))
            return PressOutcome::handledQuietly;

        // A cell is a position among the matches, while the stamp state keeps a library index.
        // With matches 2, 5 and 8, cell 1 chooses pattern 5.
        const int index = matching[(size_t) cell];

        if (press.right())
        {
            // The menu acts on the pressed pattern and leaves the chosen one unchanged.
            showPatternMenu (index, press);
            return PressOutcome::handledQuietly;
        }

        stamp.stampPatternIndex = index;
        return PressOutcome::handled;
    }

    // The footer's buttons answer only while the footer is shown (the layout has none without a
    // match).
    if (layout.openFolder.contains (p))
    {
        const auto folder = library.getUserFolder();
        // Created first so that there is a folder to show even before a pattern has been saved.
        folder.createDirectory();

        if (revealFolder)
            revealFolder (folder);
        else
            DesktopLauncher::showInFileBrowser (folder);

        return PressOutcome::handledQuietly;
    }

    if (layout.rescan.contains (p))
    {
        reloadStampLibrary();
        // The old index refers to the list being replaced, so the choice is dropped at once,
        // without waiting for the background read.
        stamp.stampPatternIndex = -1;
        stamp.stampBrowserScroll = 0.0f;
        return PressOutcome::handled;
    }

    return PressOutcome::handledQuietly;
}

void PianoRollEditor::reloadStampLibrary()
{
    // Away from the window: a folder of large stamp files takes seconds to read.
    StampLibrary::getInstance().reloadInBackground (postAsync, [safe = juce::Component::SafePointer<PianoRollEditor> (this)]
    {
        // The editor may be gone when the read finishes. The SafePointer then gives null and the
        // repaint is skipped.
        if (auto* roll = safe.getComponent())
            roll->repaintRoll();
    });
}

// Returns without waiting for the answer, which arrives through onDone. Code that needs the text
// belongs in that callback.
void PianoRollEditor::promptForText (const TextPrompt& prompt, std::function<void (bool ok, juce::String text)> onDone)
{
    // A presenter, when set, takes over the prompt and the duty to call onDone, and no window is
    // made.
    if (textPromptPresenter)
    {
        textPromptPresenter (prompt, std::move (onDone));
        return;
    }

    auto* window = new juce::AlertWindow (prompt.title, prompt.message, juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor (prompt.fieldName, prompt.initialText, prompt.fieldLabel);
    window->addButton ("OK", 1);
    window->addButton ("Cancel", 0);

    // The final true makes JUCE delete the window once it is dismissed, after this callback has
    // run, so reading its text here is still valid. The field name is copied because prompt is a
    // reference that may not outlive the call. OK returns 1 and Cancel 0; onDone gets the text in
    // both cases and must check ok.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, name = prompt.fieldName, onDone] (int result) {
                                 const auto text = window->getTextEditorContents (name);
                                 onDone (result == 1, text);
                             }),
                             true);
}
