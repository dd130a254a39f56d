/*
 * Drives an LFODialog with no window on screen: its three hooks for the menu, the file chooser and
 * the trash are replaced, so a test plays the user and decides when each answer arrives. A test
 * clicks a button handler, reads the menu or chooser the fixture caught, then calls the kept
 * callback with an item id or a file. Files are real but lie in a temporary user folder, which is
 * the state the dialog and the test share. An answer belongs to the menu opened last, because row
 * ids are given out anew at each opening. Work that the dialog posts for later runs only when
 * pending messages are dispatched.
 */
#include "editor/PopupMenuItems.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/SavedShapeRow.h"

#include <gtest/gtest.h>

// The shape library of the LFO dialog: "+" and its file names, the Saved menu with its order,
// its rows and their cross, loading a curve into the open tab, and wave import and export. The
// menu and the choosers are answered by the test, the trash is a fake.

namespace
{
// Member order matters: the temporary user folder is built before the dialog and destroyed after
// it, so the dialog never lives without it. The hooks capture this, so a fixture must stay where
// it was built.
struct LibraryDialog
{
    LibraryDialog()
    {
        // Nothing is answered here. The menu and its callback are kept until the test calls
        // answerMenu, and a second opening overwrites both.
        dialog.launchMenu = [this] (juce::PopupMenu m, juce::PopupMenu::Options, std::function<void (int)> answer)
        {
            ++menusShown;
            menu = std::move (m);
            answerMenu = std::move (answer);
        };
        // Only the description is copied out of the chooser, since the reference is good for this
        // call alone.
        dialog.launchChooser = [this] (DescribedFileChooser& chooser, std::function<void (const juce::File&)> done)
        {
            shown = chooser.description;
            answerChooser = std::move (done);
        };
        // The name is noted before the outcome is known, so a failing trash leaves a trace too.
        // With trashWorks off the file is not touched, and the caller gets false with the file
        // still in place.
        dialog.moveToTrash = [this] (const juce::File& file)
        {
            trashed.add (file.getFileName());
            return trashWorks && file.deleteFile();
        };
        nvtest::dispatchPendingMessages();
    }

    juce::File shapes() const { return getShapesFolder(); }

    // Takes the name without its extension and writes the text raw, so that a test can also plant
    // files that do not parse.
    void writeShape (const juce::String& name, const juce::String& text) const
    {
        shapes().getChildFile (name + ".nvshape").replaceWithText (text);
    }

    // Every file counts, whatever its extension, so a stray one would fail a comparison; folders
    // do not. The sort is needed because a directory search promises no order.
    juce::StringArray shapeFiles() const
    {
        juce::StringArray names;
        for (const auto& f : shapes().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }

    /** Opens the Saved menu and returns its items' texts ("|" for the separator). */
    juce::StringArray openMenu()
    {
        // The launchMenu hook runs inside this call, so the menu member already holds the new menu
        // when it is read below.
        dialog.savedButton.onClick();
        juce::StringArray texts;
        for (const auto& e : nvtest::entriesOf (menu))
            texts.add (e.separator ? juce::String ("|") : e.text);
        return texts;
    }

    // Gives null when no item has the id, or when the item is not a saved shape, such as the
    // placeholder. The menu owns the row, so the pointer must not be used once the menu has been
    // opened again.
    SavedShapeRow* rowOf (int id)
    {
        juce::PopupMenu::MenuItemIterator it (menu);
        while (it.next())
            if (it.getItem().itemID == id)
                return dynamic_cast<SavedShapeRow*> (it.getItem().customComponent.get());
        return nullptr;
    }

    nvtest::TempUserFolder user;
    LFODialog dialog;
    juce::PopupMenu menu;
    std::function<void (int)> answerMenu;
    int menusShown = 0;
    FileChooserDescription shown;
    std::function<void (const juce::File&)> answerChooser;
    juce::StringArray trashed;
    bool trashWorks = true;
};

// A valid envelope file, flat at 0.5: two points are enough to be listed.
constexpr const char* kTwoPoints = R"({"points": [{"t": 0, "v": 0.5}, {"t": 1, "v": 0.5}], "range01": true})";

std::vector<double> pointValues (const CurvePointList& points)
{
    std::vector<double> out;
    for (const auto& p : points)
        out.push_back (p.value);
    return out;
}
} // namespace

TEST (LfoShapeLibrary, PlusSavesTheOpenTabUnderTheFirstFreeNumber)
{
    LibraryDialog d;
    EXPECT_EQ (d.shapes(), d.user.home().getChildFile ("Documents/Norvalento/Shapes"));
    EXPECT_EQ (makeShapeFileName ("Speed", 7), "Speed 07.nvshape");
    EXPECT_EQ (makeShapeFileName ("Depth", 12), "Depth 12.nvshape");

    // Tab 0 is SHAPE with values -1..+1; tab 1 is DEPTH and tab 2 SPEED, both 0..1. Saving from
    // DEPTH must therefore write range01 as true.
    d.dialog.setActiveTab (1);
    d.dialog.depthEditor.setPoints ({ CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75) });

    // The curve is the same each time, yet every click makes a new file: nothing is overwritten or
    // recognised as a duplicate.
    for (int i = 0; i < 3; ++i)
        d.dialog.plusButton.onClick();

    EXPECT_EQ (d.shapeFiles(), juce::StringArray ({ "Depth 01.nvshape", "Depth 02.nvshape", "Depth 03.nvshape" }));
    const auto saved = readLfoJsonFile (d.shapes().getChildFile ("Depth 01.nvshape"));
    EXPECT_TRUE (static_cast<bool> (saved["range01"]));
    EXPECT_EQ (pointValues (pointsFromVar (saved["points"])), (std::vector<double> { 0.25, 0.75 }));

    // With 01 and 03 left, the next number is 02; counting on from the highest would give 04.
    d.shapes().getChildFile ("Depth 02.nvshape").deleteFile();
    d.dialog.plusButton.onClick();
    EXPECT_TRUE (d.shapes().getChildFile ("Depth 02.nvshape").existsAsFile()) << "the gap is filled first";

    // A folder of the next name takes it too: the curve goes to the one after, not nowhere.
    d.shapes().getChildFile ("Depth 04.nvshape").createDirectory();
    d.dialog.plusButton.onClick();
    EXPECT_TRUE (d.shapes().getChildFile ("Depth 05.nvshape").existsAsFile());

    // The hundredth save from SHAPE, its range -1..+1.
    d.dialog.setActiveTab (0);
    // The files hold no points and would not be listed, but their names are taken all the same.
    // With 01 to 99 gone the number grows to three digits.
    for (int n = 1; n <= 99; ++n)
        d.shapes().getChildFile (makeShapeFileName ("Shape", n)).replaceWithText ("{}");
    d.dialog.plusButton.onClick();
    const auto hundredth = d.shapes().getChildFile ("Shape 100.nvshape");
    ASSERT_TRUE (hundredth.existsAsFile());
    EXPECT_FALSE (static_cast<bool> (readLfoJsonFile (hundredth)["range01"]));
}

TEST (LfoShapeLibrary, TheMenuListsGoodFilesByPathIgnoringCaseThenImportAndExport)
{
    LibraryDialog d;

    // Written out of order, so the expected order can only come from the sort. It compares
    // character by character: "Shape 100" precedes "shape 11" because 0 comes before 1, and
    // ignoring case keeps "shape 11" ahead of "Speed 01".
    for (const auto* name : { "Speed 01", "shape 11", "Shape 100", "Depth 01", "Shape 10", "Shape 01" })
        d.writeShape (name, kTwoPoints);

    // Left out: one point, null points, no object, no JSON, and a folder.
    d.writeShape ("One", R"({"points": [{"t": 0, "v": 0}]})");
    d.writeShape ("Null", R"({"points": null, "range01": true})");
    d.writeShape ("Array", "[1, 2]");
    d.writeShape ("Broken", "{\"points\": [");
    d.shapes().getChildFile ("Folder.nvshape").createDirectory();
    // Good content under the wave extension is left out as well: the menu lists shape files only.
    d.shapes().getChildFile ("Other.nvwav").replaceWithText (kTwoPoints);

    EXPECT_EQ (d.openMenu(), juce::StringArray ({ "Depth 01", "Shape 01", "Shape 10", "Shape 100", "shape 11", "Speed 01", "|",
                                                 "Import shape from file...", "Export current shape..." }));
    // Rows are numbered from 1 in the order shown, with no numbers spent on files left out. The
    // two file items keep ids far above them.
    EXPECT_EQ (nvtest::layoutOf (d.menu), "1 2 3 4 5 6 | 9001 9002");
    ASSERT_NE (d.rowOf (1), nullptr);
    EXPECT_EQ (d.rowOf (1)->name, "Depth 01");
    EXPECT_TRUE (nvtest::entryWithId (d.menu, 9001).enabled);
    EXPECT_TRUE (nvtest::entryWithId (d.menu, 9002).enabled);

    // Only files that are left out: the placeholder, which cannot be chosen.
    for (const auto* name : { "Depth 01", "shape 11", "Shape 100", "Shape 10", "Shape 01", "Speed 01" })
        d.shapes().getChildFile (juce::String (name) + ".nvshape").deleteFile();

    EXPECT_EQ (d.openMenu(), juce::StringArray ({ "No saved shapes yet", "|", "Import shape from file...", "Export current shape..." }));
    // The placeholder's id is neither a row's nor 0, which JUCE reports for a dismissed menu.
    EXPECT_EQ (nvtest::layoutOf (d.menu), "-1 | 9001 9002");
    EXPECT_FALSE (nvtest::entryWithId (d.menu, -1).enabled);

    // Dismissed: nothing changes.
    const auto before = pointValues (d.dialog.shapeEditor.getPoints());
    d.answerMenu (0);
    EXPECT_EQ (pointValues (d.dialog.shapeEditor.getPoints()), before);
    // A load into SHAPE would have left None here; Sine is what a new dialog starts with.
    EXPECT_EQ (d.dialog.getShapeType(), Sine);
}

TEST (LfoShapeLibrary, AChosenCurveIsConvertedToTheOpenTabsRangeAndClamped)
{
    // The handleScale is the factor expected on the vertical handles when the file's range and the
    // tab's differ.
    struct Case
    {
        const char* label;
        bool range01;
        double savedValue;
        int tab;
        double loadedValue;
        double handleScale;
    };

    // From 0..1 to -1..+1 a value becomes 2v - 1, so 0.5 gives 0; the other way it becomes (v + 1)
    // / 2, so 0.6 gives 0.8. Handles are offsets from their point, so they are scaled by 2 or 0.5
    // but never shifted. Between equal ranges only the clamp acts: 1.2 becomes 1.
    const Case cases[] = {
        { "depth 0.5 on SHAPE", true, 0.5, 0, 0.0, 2.0 },
        { "shape -1 on SPEED", false, -1.0, 2, 0.0, 0.5 },
        { "shape 1.2 on SHAPE, clamped", false, 1.2, 0, 1.0, 1.0 },
        { "depth 0.3 on DEPTH", true, 0.3, 1, 0.3, 1.0 },
        { "shape 0.6 on DEPTH", false, 0.6, 1, 0.8, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        LibraryDialog d;
        // Lights a button first, so the check below can tell a load into SHAPE, which clears it to
        // None, from one into an envelope, which leaves it.
        d.dialog.pressShapeButton (Square);
        d.dialog.setActiveTab (c.tab);

        // Only the middle point gets handles, with opposite signs, so that a swap of in and out or
        // a lost sign would show.
        CurvePointList saved { CurvePoint (0.0, c.savedValue), CurvePoint (0.4, c.savedValue), CurvePoint (1.0, c.savedValue) };
        saved[1].handleInX = -0.1;
        saved[1].handleInY = 0.3;
        saved[1].handleOutX = 0.2;
        saved[1].handleOutY = -0.4;
        writeLfoJsonFile (d.shapes().getChildFile ("Saved 01.nvshape"), shapeFileVar (saved, c.range01));

        int previews = 0;
        d.dialog.onPreview = [&previews] (CurvePointList) { ++previews; };
        d.openMenu();
        d.answerMenu (1);

        const auto& loaded = d.dialog.editorOf (c.tab).getPoints();
        ASSERT_EQ (loaded.size(), 3u);
        EXPECT_EQ (pointValues (loaded), (std::vector<double> (3, c.loadedValue)));
        EXPECT_DOUBLE_EQ (loaded[1].time, 0.4);
        EXPECT_DOUBLE_EQ (loaded[1].handleInX, -0.1);
        EXPECT_DOUBLE_EQ (loaded[1].handleOutX, 0.2);
        EXPECT_DOUBLE_EQ (loaded[1].handleInY, 0.3 * c.handleScale);
        EXPECT_DOUBLE_EQ (loaded[1].handleOutY, -0.4 * c.handleScale);
        EXPECT_EQ (d.dialog.getShapeType(), c.tab == 0 ? None : Square);
        // A load must reach the preview listener; how many calls it takes is left open.
        EXPECT_GE (previews, 1);
    }
}

TEST (LfoShapeLibrary, WavesGoOutAndComeInWithTheirNumbersAsTheyAre)
{
    LibraryDialog d;
    d.dialog.pressShapeButton (Square);
    d.dialog.setActiveTab (1);
    const CurvePointList depth { CurvePoint (0.0, 0.1), CurvePoint (0.5, 0.9), CurvePoint (1.0, 0.4) };
    d.dialog.depthEditor.setPoints (depth);

    // A missing extension is added and a foreign one replaced, so both choices end in the same
    // file.
    const struct { const char* chosen; const char* written; } exports[] = { { "curve", "curve.nvwav" }, { "curve.txt", "curve.nvwav" } };
    const auto elsewhere = d.user.home().getChildFile ("waves");
    elsewhere.createDirectory();

    for (const auto& e : exports)
    {
        // Without this the second round would pass on the file left by the first.
        elsewhere.getChildFile (e.written).deleteFile();
        d.openMenu();
        d.answerMenu (LFODialog::kExportShapeItem);
        EXPECT_EQ (d.shown.title, "Export Waveform");
        EXPECT_EQ (d.shown.patterns, "*.nvwav");
        EXPECT_EQ (d.shown.start, getLfoPresetsFolder());
        EXPECT_EQ (d.shown.flags, FileChooserModes::saveFileAskingToReplace);
        d.answerChooser (elsewhere.getChildFile (e.chosen));
        EXPECT_TRUE (elsewhere.getChildFile (e.written).existsAsFile()) << e.chosen;
    }

    const auto wave = readLfoJsonFile (elsewhere.getChildFile ("curve.nvwav"));
    EXPECT_EQ (static_cast<int> (wave["version"]), 1);
    EXPECT_EQ (wave.getDynamicObject()->getProperties().getName (0).toString(), "points");

    // Into SHAPE: the 0..1 numbers stay, and the shape is the user's own.
    d.dialog.setActiveTab (0);
    d.openMenu();
    d.answerMenu (LFODialog::kImportShapeItem);
    EXPECT_EQ (d.shown.title, "Import Waveform");
    EXPECT_EQ (d.shown.patterns, "*.nvwav");
    EXPECT_EQ (d.shown.start, getLfoPresetsFolder());
    EXPECT_EQ (d.shown.flags, FileChooserModes::openFile);
    d.answerChooser (elsewhere.getChildFile ("curve.nvwav"));
    // The range conversion used for saved shapes would have turned 0.1 into -0.8 here.
    EXPECT_EQ (pointValues (d.dialog.shapeEditor.getPoints()), pointValues (depth));
    EXPECT_EQ (d.dialog.getShapeType(), None);

    // Into SPEED: the speed envelope changes, the lit shape button stays.
    d.dialog.pressShapeButton (Saw);
    d.dialog.setActiveTab (2);
    d.dialog.importWave (elsewhere.getChildFile ("curve.nvwav"));
    EXPECT_EQ (pointValues (d.dialog.speedEditor.getPoints()), pointValues (depth));
    EXPECT_EQ (d.dialog.getShapeType(), Saw);

    // Waves without points, a missing path, a folder and a cancelled chooser import nothing.
    elsewhere.getChildFile ("empty.nvwav").replaceWithText (R"({"points": [], "version": 1})");
    elsewhere.getChildFile ("none.nvwav").replaceWithText (R"({"version": 1})");
    // These are the three imported values, so an import that wrongly emptied or reset the envelope
    // would be noticed.
    const auto before = pointValues (d.dialog.speedEditor.getPoints());
    for (const auto& f : { elsewhere.getChildFile ("empty.nvwav"), elsewhere.getChildFile ("none.nvwav"),
                           elsewhere.getChildFile ("missing.nvwav"), elsewhere, juce::File() })
    {
        d.dialog.importWave (f);
        EXPECT_EQ (pointValues (d.dialog.speedEditor.getPoints()), before) << f.getFullPathName();
    }

    // A chooser that answers after the dialog went does nothing.
    auto gone = std::make_unique<LFODialog>();
    std::function<void (const juce::File&)> late;
    std::function<void (int)> lateMenu;
    gone->launchChooser = [&late] (DescribedFileChooser&, std::function<void (const juce::File&)> done) { late = std::move (done); };
    gone->launchMenu = [&lateMenu] (juce::PopupMenu, juce::PopupMenu::Options, std::function<void (int)> a) { lateMenu = std::move (a); };
    // Two answers are left open: the first menu is answered with Export, which leaves a chooser
    // waiting, and the second menu is not answered at all. Both callbacks are then called after
    // the dialog is destroyed, so they must notice that it has gone before using it.
    gone->showSavedShapesMenu();
    lateMenu (LFODialog::kExportShapeItem);
    gone->showSavedShapesMenu();
    gone.reset();
    late (elsewhere.getChildFile ("late"));
    lateMenu (LFODialog::kExportShapeItem);
    EXPECT_FALSE (elsewhere.getChildFile ("late.nvwav").exists());
}

TEST (LfoShapeLibrary, AReleaseOnARowsCrossTrashesTheFileAndTheMenuOpensAgainWithoutIt)
{
    LibraryDialog d;
    d.writeShape ("Depth 01", kTwoPoints);
    d.writeShape ("Depth 02", kTwoPoints);
    d.dialog.setActiveTab (1);
    const auto before = pointValues (d.dialog.depthEditor.getPoints());

    d.openMenu();
    auto* row = d.rowOf (2);
    ASSERT_NE (row, nullptr);
    // No window lays this row out, so it needs its size here. At 214 x 24 the cross takes the
    // right-hand 26 pixels: x 200 is on it, x 100 is on the name.
    row->setSize (SavedShapeRow::kIdealWidth, SavedShapeRow::kIdealHeight);

    // Over the name nothing is hovered or deleted; over the cross it is.
    row->mouseMove (nvtest::mouseAt (*row, { 100.0f, 12.0f }));
    EXPECT_FALSE (row->deleteHovered);
    row->mouseUp (nvtest::mouseAt (*row, { 100.0f, 12.0f }));
    EXPECT_TRUE (d.trashed.isEmpty());
    row->mouseMove (nvtest::mouseAt (*row, { 200.0f, 12.0f }));
    EXPECT_TRUE (row->deleteHovered);
    row->mouseExit (nvtest::mouseAt (*row, { 300.0f, 12.0f }));
    EXPECT_FALSE (row->deleteHovered);

    row->mouseUp (nvtest::mouseAt (*row, { 200.0f, 12.0f }));
    EXPECT_EQ (d.trashed, juce::StringArray ({ "Depth 02.nvshape" }));

    // The row closes the menu with its own id; the handler opens it again, once it has gone.
    d.answerMenu (2);
    // Still one menu: the reopening is posted, not done inside the answer. The handler must also
    // know that id 2 now means a deletion, not a curve to load.
    EXPECT_EQ (d.menusShown, 1);
    EXPECT_EQ (pointValues (d.dialog.depthEditor.getPoints()), before) << "a deletion loads nothing";
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (d.menusShown, 2);
    // The remaining file is listed afresh from 1. The old row pointer belonged to the replaced
    // menu, so rows are looked up again from here on.
    EXPECT_EQ (nvtest::layoutOf (d.menu), "1 | 9001 9002");
    EXPECT_EQ (d.rowOf (1)->name, "Depth 01");

    // A trash that fails: the file is deleted outright.
    d.trashWorks = false;
    auto* last = d.rowOf (1);
    last->setSize (SavedShapeRow::kIdealWidth, SavedShapeRow::kIdealHeight);
    // The top right corner pixel still counts as the cross, so its target reaches the row's edges.
    last->mouseUp (nvtest::mouseAt (*last, { 213.0f, 0.0f }));
    EXPECT_FALSE (d.shapes().getChildFile ("Depth 01.nvshape").exists());
    d.answerMenu (1);
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (nvtest::layoutOf (d.menu), "-1 | 9001 9002");
}
