// The command keys before the Space bar: the state dump, export, undo and redo, select all, the
// quick transform keys and the tool and view keys. The clipboard keys between them live in
// PianoRollEditorClipboardKeys.cpp. Each rule takes its key or hands it on down the chain.

#include "roll/view/PianoRollEditor.h"

#include "platform/KnownFolders.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/keys/RollKeyMatch.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "transforms/QuantizeDialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace RollKeyMatch;

namespace
{
// Joined to the user's desktop folder for the Ctrl+Shift+D dump, so each dump goes to the same
// path.
constexpr const char* kPluginStateFileName = "norvalento_plugin_state.bin";
// Ceiling of the vertical zoom. A single pitch with no bend asks for 128 / 5 = 25.6, which passes
// under it.
constexpr float kHighestFitZoomY = 32.0f;
/** Rows zoom to fit leaves around the notes' pitch span. */
constexpr int kFitRowMargin = 5;
/** Beats zoom to fit leaves around the notes' time span: one on each side. */
constexpr double kFitBeatMargin = 2.0;
// The W key in the Perform tool steps performExprMode through 0 to 3, so a further target needs
// this count raised.
constexpr int kPerformWheelTargets = 4;
} // namespace

//==================================================================================================
bool PianoRollEditor::keyRunsHistoryOrSelection (const juce::KeyPress& key)
{
    // Every branch but the last falls through to the shared repaint and returns true, which ends
    // the chain even if the command found nothing to do. The history branch passes true for redo,
    // so it relies on isCtrl not matching Ctrl+Shift+Z.
    if (isCtrlShift (key, 'D'))
    {
        // A support aid: the hosted synth's own state, as its plug-in returns it.
        if (processor != nullptr)
            processor->synthHost.writePluginStateToFile (KnownFolders::userDesktop().getChildFile (kPluginStateFileName));
    }
    else if (isCtrl (key, 'S'))
    {
        // The Export panel on its Sketch tab.
        openExportPanel (false);
    }
    else if (isCtrl (key, 'Z') || isCtrlShift (key, 'Z') || isCtrl (key, 'Y'))
    {
        // An empty history still takes the key: the host must not undo its own track instead.
        stepHistory (! isCtrl (key, 'Z'));
    }
    else if (isCtrl (key, 'A'))
    {
        // Cleared for both tools before either branch fills its own kind of selection, so no
        // points or segments from an earlier selection survive.
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();

        if (tools.currentTool == RollToolState::pointTool)
        {
            // Selected notes narrow the command to their own points; with none selected the points
            // of all cached notes are taken. With only note 3 selected and four points on it, the
            // entries are (3, 0) to (3, 3).
            const bool onlySelected = ! selection.selectedNoteIds.empty();

            for (const auto& note : noteCache)
                if (! onlySelected || selection.selectedNoteIds.count (note.id) > 0)
                    for (int i = 0; i < static_cast<int> (note.pitchPoints.size()); ++i)
                        selection.selectedPoints.insert (note.id, i);

            // This flag lets hasPointSelection count the points after a switch to another tool, so
            // Delete and the arrows still act on them. It stays false when the notes have no
            // points.
            keyCommands.pointSelectionActive = ! selection.selectedPoints.empty();
        }
        else
        {
            // With the flag down, Delete and the vertical arrows act on the notes again.
            keyCommands.pointSelectionActive = false;

            std::vector<int> ids;
            ids.reserve (noteCache.size());

            for (const auto& note : noteCache)
                if (! note.ghosted)
                    ids.push_back (note.id);

            // Ids rise in list order; sorted only should the list ever say otherwise.
            if (! std::is_sorted (ids.begin(), ids.end()))
                std::sort (ids.begin(), ids.end());

            // std::unique drops only neighbouring duplicates, so it has to follow the sort: 4, 2,
            // 4 becomes 2, 4, 4 and then 2, 4. assignRising gets a list without repeats.
            ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
            selection.selectedNoteIds.assignRising (std::move (ids));

            // An empty cache leaves the focus as it was.
            if (! noteCache.empty())
                selection.focusNoteId = noteCache.front().id;

            // The select-all box: the transform box of the whole selection.
            noteGestures.transformBoxShown = true;
        }
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

//==================================================================================================
bool PianoRollEditor::keyRunsTransformCommand (const juce::KeyPress& key)
{
    // Counts selected notes only. The focus note alone does not satisfy the commands that test
    // this flag.
    const bool hasNoteSelection = ! selection.selectedNoteIds.empty();
    const bool ctrlAction = key.getModifiers().isCtrlDown();

    // Runs the quick form on the plain key and the dialog on the same key with Ctrl. It returns
    // true whenever the key matches, so without selected notes the key is used up and nothing
    // happens. For strum only the Ctrl half is reached below, because an earlier branch takes the
    // plain key.
    auto quickOrDialog = [&] (int actionId, auto quick, auto dialog)
    {
        if (! ctrlAction && isAction (key, actionId))
        {
            if (hasNoteSelection)
                (this->*quick)();
        }
        else if (isCtrlAction (key, actionId))
        {
            if (hasNoteSelection)
                (this->*dialog)();
        }
        else
        {
            return false;
        }

        return true;
    };

    // The body is empty because the condition has already run the command; control goes on to the
    // shared repaint.
    if (quickOrDialog (KeyBindings::quickRamp, &PianoRollEditor::quickRamp, &PianoRollEditor::openRampDialog))
    {
    }
    else if (isShift (key, 'G'))
    {
        // Unlike quantize, groove opens without selected notes. The check keeps a second press
        // from opening the dialog again while it shows.
        if (! RollDialogs::isShowing (dialogs.grooveDialog))
            openGrooveDialog();
    }
    else if (isShift (key, 'Q'))
    {
        if (! RollDialogs::isShowing (dialogs.quantizeDialog) && hasNoteSelection)
            openQuantizeDialog();
    }
    else if (isFreeFixedLetter (key, 'Q'))
    {
        // The member may hold a dialog that no longer shows, so visibility is tested before the
        // cast. A null result means the quick path.
        auto* quantize = RollDialogs::isShowing (dialogs.quantizeDialog)
                             ? dynamic_cast<QuantizeDialog*> (dialogs.quantizeDialog.get())
                             : nullptr;

        // While the dialog is open, Q applies what is set in it; otherwise Q quantizes the
        // selected notes directly.
        if (quantize != nullptr)
        {
            // A copy: applying closes the dialog, and with it its callback.
            if (auto apply = quantize->onApply)
                apply();
        }
        else if (hasNoteSelection)
        {
            quickQuantizeSelection();
        }
    }
    else if (isCtrl (key, 'Q'))
    {
        // With nothing to simplify, Ctrl+Q is handed on without a repaint.
        if (! keySimplifies())
            return false;
    }
    else if (key.getTextCharacter() == 'n' && ! key.getModifiers().isCtrlDown() && ! isBoundToAnAction (key))
    {
        std::vector<int> working (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

        // The focus note stands in only when no note is selected.
        if (working.empty() && selection.focusNoteId >= 0)
            working.push_back (selection.focusNoteId);

        // Leaves before pushUndo, so a key with no note to work on adds no undo step.
        if (working.empty())
            return false;

        // The note takes the whole semitones its curve starts away from it; the sound stays.
        noteStore->pushUndo();
        // The call stands to the left of the || below so that it runs for each note. With changed
        // first, the loop would stop rebasing after the first note that changed.
        bool changed = false;

        for (const int id : working)
            changed = noteStore->rebasePitchOnCurveStart (id) || changed;

        if (changed)
            syncNoteCache();
    }
    else if (! ctrlAction && isAction (key, KeyBindings::strum))
    {
        // The remembered strum once the dialog was applied; until then the dialog.
        if (hasNoteSelection)
            tools.hasStrumSettings ? quickStrum() : openStrumDialog();
    }
    else if (quickOrDialog (KeyBindings::strum, &PianoRollEditor::quickStrum, &PianoRollEditor::openStrumDialog)
             || quickOrDialog (KeyBindings::chop, &PianoRollEditor::quickChop, &PianoRollEditor::openChopDialogForSelection))
    {
    }
    else if (! ctrlAction && isAction (key, KeyBindings::unison))
    {
        // Unison has no quick form: the plain key opens the dialog.
        if (hasNoteSelection)
            openUnisonDialog();
    }
    else if (isAction (key, KeyBindings::tune) || isCtrlAction (key, KeyBindings::tune))
    {
        // Selected pitch points are enough for tuning, even with no note selected.
        if (hasNoteSelection || ! selection.selectedPoints.empty())
        {
            // The last tuning is repeated only on the plain key, after one was applied, and with
            // notes selected. Ctrl, or points alone, opens the dialog.
            if (! ctrlAction && keyCommands.tuningApplied && hasNoteSelection)
                reapplyLastTuning();
            else
                openTuneDialog();
        }
    }
    else if (isAction (key, KeyBindings::quickJoin) && tools.currentTool == RollToolState::pointTool
             && selection.selectedPoints.size() > 1)
    {
        // Two points are the least that can be joined. In other tools, or with fewer points, this
        // branch fails and the key goes on to keyRunsNoteTool, which joins notes with the same
        // action.
        joinPoints();
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

// Picks the first target that fits: the open controller lane, points spread over several notes,
// points on one note, then the selected or focused note. False means none fitted, and the caller
// then passes Ctrl+Q on.
bool PianoRollEditor::keySimplifies()
{
    const bool hasNoteSelection = ! selection.selectedNoteIds.empty();
    const bool pointTool = tools.currentTool == RollToolState::pointTool;

    // The lanes count only while the panel is open to show them.
    const bool lanesShown = view.expressionPanelOpen && view.expressionLaneKind == 4;

    // The lane is chosen only with no note selected or focused, so notes take precedence over an
    // open lane.
    if (lanesShown && view.expressionLaneIndex >= 0 && ! hasNoteSelection && selection.focusNoteId < 0)
    {
        openCcLaneSimplify();
        return true;
    }

    // Reduces the points to their distinct notes: (3, 0), (3, 2) and (7, 1) give {3, 7}.
    std::set<int> owners;

    for (const auto& [noteId, index] : selection.selectedPoints)
        owners.insert (noteId);

    if (pointTool && owners.size() > 1)
    {
        // openPitchSimplify takes no arguments, so the owners are added to the note selection
        // first. Notes selected before stay selected.
        selection.selectedNoteIds.insert (owners.begin(), owners.end());
        openPitchSimplify();
        return true;
    }

    // Three points are needed, since two have nothing between them to thin out. With two, the
    // whole-note case below decides.
    if (pointTool && owners.size() == 1 && selection.selectedPoints.size() > 2)
    {
        std::vector<int> points;
        selection.selectedPoints.forEachPointOf (*owners.begin(), [&points] (int i) { points.push_back (i); });
        openSimplifyForNotes (*owners.begin(), points);
        return true;
    }

    if (hasNoteSelection || selection.focusNoteId >= 0)
    {
        // Selected expression points with a known note send the command to the expression curve;
        // otherwise it goes to pitch.
        const auto& curve = expressionPanel.exprSelectedPoints;

        if (curve.empty() || expressionPanel.exprSelectedPointsNoteId < 0)
            openPitchSimplify();
        else
            openExpressionSimplify();

        return true;
    }

    return false;
}

// Gives quickOrDialog a member it can call without arguments, which openChopDialog itself is not.
void PianoRollEditor::openChopDialogForSelection()
{
    openChopDialog (-1, -1);
}

//==================================================================================================
bool PianoRollEditor::keyRunsToolOrView (const juce::KeyPress& key)
{
    struct ToolKey
    {
        int actionId;
        int tool;
    };

    // Rows are tried in order and the first match wins, so if two tools shared a key the upper row
    // would take it.
    static constexpr ToolKey toolKeys[] {
        { KeyBindings::toolPoint, RollToolState::pointTool },     { KeyBindings::toolPencil, RollToolState::pencilTool },
        { KeyBindings::toolSelect, RollToolState::selectTool },   { KeyBindings::toolCut, RollToolState::cutTool },
        { KeyBindings::toolBrush, RollToolState::brushTool },     { KeyBindings::toolStamp, RollToolState::stampTool },
        { KeyBindings::toolPerform, RollToolState::performTool },
    };

    if (isShift (key, 'P'))
    {
        view.pitchPointsHidden = ! view.pitchPointsHidden;
        hints.toolHoverHintText = view.pitchPointsHidden ? "Pitch points hidden  |  Shift+P to show"
                                                         : "Pitch points shown  |  Shift+P to hide";
        repaintRoll();
        return true;
    }

    for (const auto& toolKey : toolKeys)
    {
        if (! isAction (key, toolKey.actionId))
            continue;

        // Must run before currentTool is overwritten below, or the tool in use before the pencil
        // would be lost.
        if (toolKey.tool == RollToolState::pencilTool)
            keyCommands.previousTool = tools.currentTool;

        tools.currentTool = toolKey.tool;
        cancelStampPlacement (*this);
        hints.toolHoverHintText.clear();
        // getToolCursor takes no argument, so the cursor is fetched after currentTool has changed.
        setMouseCursor (getToolCursor());
        repaintRoll();
        return true;
    }

    // In the Perform tool W picks what the wheel drives; elsewhere it is the Reveal key.
    if ((key.getTextCharacter() == 'w' || key.getTextCharacter() == 'W') && ! key.getModifiers().isCtrlDown()
        && tools.currentTool == RollToolState::performTool)
    {
        // Wraps around: 0, 1, 2, 3 and back to 0.
        perform.performExprMode = (perform.performExprMode + 1) % kPerformWheelTargets;
        // The value belonged to the previous target, so the new one starts from zero.
        perform.performExprValue = 0.0;

        // The tool's status line names the new target; a hint the pointer left behind would hide it.
        hints.hoverHintText.clear();
        hints.toolHoverHintText.clear();
    }
    else if (isAction (key, KeyBindings::toggleHelp))
    {
        panels.shortcutsPanelOpen = ! panels.shortcutsPanelOpen;
        // Search, category and scroll are reset on closing as well as on opening, so the panel
        // comes up fresh each time.
        shortcuts.shortcutsSearch.clear();
        shortcuts.shortcutsCategory = 0;
        shortcuts.shortcutsScroll = 0.0f;
    }
    else if (isAction (key, KeyBindings::cycleFollow))
    {
        tools.followMode = tools.followMode != 0 ? 0 : 1;

        // Switching follow off also forgets the followed note; -1 means none.
        if (tools.followMode == 0)
            tools.followNoteId = -1;
    }
    else if (isAction (key, KeyBindings::zoomToFit))
    {
        zoomToFitNotes();
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

// Measures the pitch and time extent of the selected notes, or of all cached notes when none is
// selected, then sets both zooms and both scroll positions. It changes only the view and leaves
// the repaint to the caller.
void PianoRollEditor::zoomToFitNotes()
{
    if (noteCache.empty())
        return;

    const bool onlySelected = ! selection.selectedNoteIds.empty();
    // The limits start inverted so the first note replaces them. If the selection matches no
    // cached note they stay inverted, and the check after the loop leaves the view alone.
    int highest = -1, lowest = 128;
    double start = std::numeric_limits<double>::max(), end = std::numeric_limits<double>::lowest();

    for (const auto& note : noteCache)
    {
        if (onlySelected && selection.selectedNoteIds.count (note.id) == 0)
            continue;

        highest = std::max (highest, note.noteNumber);
        lowest = std::min (lowest, note.noteNumber);

        // The curve's reach counts: a bend drawn above the note must stay in view.
        for (const auto& point : note.pitchPoints)
        {
            // Fractions round outwards to whole rows: note 60 with points at 2.3 and -0.5 reaches
            // from 59 to 63.
            highest = std::max (highest, juce::jlimit (0, 127, note.noteNumber + (int) std::ceil (point.value)));
            lowest = std::min (lowest, juce::jlimit (0, 127, note.noteNumber + (int) std::floor (point.value)));
        }

        start = std::min (start, note.startBeat);
        end = std::max (end, note.startBeat + note.lengthBeats);
    }

    // Stops on a time span of zero or on no measured note, before any view field is changed.
    if (! (end > start) || highest < lowest)
        return;

    const float timelineBeats = static_cast<float> (view.visibleBeats);
    // With 16 visible beats and notes from beat 4 to 10, this gives 16 / (6 + 2) = 2. The inner
    // max keeps the upper limit from falling below the lower one.
    view.zoomX = juce::jlimit (1.0f, std::max (1.0f, getTimelineBeats()),
                               timelineBeats / static_cast<float> (end - start + kFitBeatMargin));
    // Pitches 60 to 72 give 128 / (12 + 5), about 7.5. One of the five rows is there because both
    // end pitches count; the other four are free space.
    view.zoomY = juce::jlimit (1.0f, kHighestFitZoomY, 128.0f / static_cast<float> (highest - lowest + kFitRowMargin));
    // Puts one of the two margin beats before the first note, but never scrolls ahead of beat 0.
    view.scrollX = static_cast<float> (std::max (0.0, start - 1.0));
    // scrollY grows as pitch falls. Counting from 125 instead of 127 leaves two rows above the
    // highest note: 72 gives 53.
    view.scrollY = clampScrollPitch (static_cast<float> (125 - highest));
}
