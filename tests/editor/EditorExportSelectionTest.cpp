#include "editor/EditorTestRig.h"

// The audio export's "Selection" range: the roll's selected notes as the store holds them, and
// the focused note with them.

TEST (EditorExportSelection, TheRangeFollowsTheRollsSelectionAndTheFocusedNote)
{
    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    const int a = store.createNote (60, 1.0, 1.0);
    const int b = store.createNote (64, 4.0, 2.0);
    const int c = store.createNote (67, 8.0, 1.5);
    auto& selection = editor.roll.selection;

    selection.selectedNoteIds = {};
    selection.focusNoteId = -1;
    EXPECT_FALSE (editor.audioExport.isSelectionAvailable());

    selection.selectedNoteIds = { a, b };
    double start = 0.0, end = 0.0;
    editor.audioExport.getExportRange (AudioExportFlow::Selection, start, end);
    EXPECT_EQ (start, 1.0);
    EXPECT_EQ (end, 6.0);

    selection.focusNoteId = c;
    editor.audioExport.getExportRange (AudioExportFlow::Selection, start, end);
    EXPECT_EQ (start, 1.0);
    EXPECT_EQ (end, 9.5);

    // Selected notes deleted since: only the focus is left to export.
    store.removeNote (a);
    store.removeNote (b);
    editor.audioExport.getExportRange (AudioExportFlow::Selection, start, end);
    EXPECT_EQ (start, 8.0);
    EXPECT_EQ (end, 9.5);
}
