/*
 * Exercises the preset box, the Save path and the loading of preset files against a temporary
 * documents folder. PresetDialog replaces the dialog's chooser launcher, so saving stops after the
 * chooser is described and continues when the test calls the stored callback with a file. Loading
 * runs the other way: a test writes JSON text into the folder, lists it again and selects the item
 * by name, which fires the box's handler at once. The list is a snapshot of the folder, with ids
 * given by position, so files added or removed later count only after a refresh.
 */
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

// LFO presets: the list in the preset box, Save through its chooser, and loading a picked preset
// with its defaults. Every test has its own documents folder.

namespace
{
/** A dialog in a fresh home whose first notifications have arrived; the save chooser is
    answered by the test. */
struct PresetDialog
{
    PresetDialog()
    {
        // Keeps the description and the callback and returns without an answer, as a chooser that
        // is still open would. The test answers by calling pending, or leaves it unanswered.
        dialog.launchChooser = [this] (DescribedFileChooser& chooser, std::function<void (const juce::File&)> done)
        {
            shown = chooser.description;
            pending = std::move (done);
        };
        // Delivered now, so the sliders' first notifications cannot arrive after a test has set
        // its own values.
        nvtest::dispatchPendingMessages();
    }

    juce::File folder() const { return getLfoPresetsFolder(); }

    void writePreset (const juce::String& name, const juce::String& text) const
    {
        folder().getChildFile (name).replaceWithText (text);
    }

    /** Lists the folder again and picks the item of this name, as the user does in the box. */
    void pick (const juce::String& name)
    {
        // Needed because files written since the dialog was built are not in the box yet. A name
        // that is not listed selects nothing, so the checks of the calling test then see an
        // unchanged dialog.
        dialog.refreshPresetMenu();

        for (int i = 0; i < dialog.presetCombo.getNumItems(); ++i)
            if (dialog.presetCombo.getItemText (i) == name)
                dialog.presetCombo.setSelectedId (dialog.presetCombo.getItemId (i), juce::sendNotificationSync);
    }

    /** A state far from every default, to see what a load changes. */
    void setUnusualState()
    {
        // The defaults are 4 cycles, depth 2, linked ends and no perpendicular mode; each value
        // here differs, so a field the load leaves out is noticed.
        dialog.cyclesSlider.setValue (9.0, juce::sendNotificationSync);
        dialog.depthSlider.setValue (5.0, juce::sendNotificationSync);
        dialog.shapeEditor.endpointsLinked = false;
        dialog.perpMode = true;
        dialog.pressShapeButton (Square);
        dialog.depthEditor.setPoints ({ CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.7) });
        dialog.speedEditor.setPoints ({ CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.4) });
    }

    // Declared before the dialog: the folder must exist when the dialog reads its presets, and it
    // is removed after the dialog has gone.
    nvtest::TempUserFolder user;
    LFODialog dialog;
    FileChooserDescription shown;
    std::function<void (const juce::File&)> pending;
};

// Reduces points to time and value, which can be compared and printed as pairs. Handles are
// dropped, so a test that cares about them must check them itself.
std::vector<std::pair<double, double>> valuesOf (const CurvePointList& points)
{
    std::vector<std::pair<double, double>> out;

    for (const auto& p : points)
        out.emplace_back (p.time, p.value);

    return out;
}

// What an envelope becomes when a preset does not mention it: full value from start to end.
const std::vector<std::pair<double, double>> kFlat { { 0.0, 1.0 }, { 1.0, 1.0 } };
} // namespace

TEST (LfoPresets, TheListHoldsTheFolderPresetsByNameWithIdsFromOneHundred)
{
    nvtest::TempUserFolder user;
    {
        // Building the dialog is enough to create the folder; the test makes no other call before
        // it checks.
        LFODialog empty;
        EXPECT_TRUE (getLfoPresetsFolder().isDirectory()) << "made when missing";
        EXPECT_EQ (getLfoPresetsFolder(), user.home().getChildFile ("Documents/Norvalento/LFO Presets"));
        EXPECT_EQ (empty.presetCombo.getNumItems(), 0);
        EXPECT_EQ (empty.presetCombo.getText(), "");
        EXPECT_EQ (empty.presetCombo.getTextWhenNothingSelected(), "Presets...");
        EXPECT_EQ (empty.presetCombo.getTextWhenNoChoicesAvailable(), "(no choices)");
    }

    // Written in another order than their names; the box's ids are positions in name order.
    const auto folder = getLfoPresetsFolder();
    // The order is by name without regard to case, so B stands between a and c. Only the last
    // extension is cut off, which keeps "my.lfo" whole, and notes.txt is left out.
    for (const auto* name : { "c.nvlfop", "my.lfo.nvlfop", "B.nvlfop", "a.nvlfop", "notes.txt" })
        folder.getChildFile (name).replaceWithText ("{}");
    // A folder with the preset extension must not be listed; with it the count below would be 5.
    folder.getChildFile ("sub.nvlfop").createDirectory();

    LFODialog dialog;
    ASSERT_EQ (dialog.presetCombo.getNumItems(), 4);
    const std::pair<const char*, int> expected[] = { { "a", 100 }, { "B", 101 }, { "c", 102 }, { "my.lfo", 103 } };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (dialog.presetCombo.getItemText (i), expected[i].first);
        // The id is 100 plus the position, which keeps it apart from 0, the box's value for no
        // selection. It says nothing lasting about a preset, since a new file can move those after
        // it.
        EXPECT_EQ (dialog.presetCombo.getItemId (i), expected[i].second);
    }

    EXPECT_EQ (dialog.presetCombo.getSelectedId(), 0);
}

TEST (LfoPresets, SaveWritesThroughItsChooserUnderThePresetExtension)
{
    PresetDialog d;
    d.dialog.noteBeats = 6.5;

    // The chosen name's last extension is replaced, not added to: "my.lfo" becomes "my.nvlfop". A
    // name that has the right extension stays as it is.
    const struct { const char* chosen; const char* written; } cases[] = {
        { "wobble", "wobble.nvlfop" },
        { "my.lfo", "my.nvlfop" },
        { "keep.nvlfop", "keep.nvlfop" },
    };

    for (const auto& c : cases)
    {
        d.dialog.saveButton.onClick();
        EXPECT_EQ (d.shown.title, "Save LFO Preset");
        EXPECT_EQ (d.shown.patterns, "*.nvlfop");
        EXPECT_EQ (d.shown.start, d.folder());
        EXPECT_EQ (d.shown.flags, FileChooserModes::saveFileAskingToReplace);
        // Answers the chooser; the writing and the refresh of the list happen inside this call.
        d.pending (d.folder().getChildFile (c.chosen));
        EXPECT_TRUE (d.folder().getChildFile (c.written).existsAsFile()) << c.chosen;
    }

    EXPECT_EQ (d.folder().getNumberOfChildFiles (juce::File::findFiles), 3);
    EXPECT_EQ (d.dialog.presetCombo.getNumItems(), 3) << "listed again after each save";
    EXPECT_EQ (d.dialog.presetCombo.getSelectedId(), 0) << "a save selects nothing";

    // Cancelled, and answered after the dialog went: nothing written.
    d.dialog.savePresetAs();
    // An empty file is how the chooser reports that the user cancelled.
    d.pending (juce::File());
    EXPECT_EQ (d.folder().getNumberOfChildFiles (juce::File::findFiles), 3);

    // Held by pointer so that it can be destroyed while its chooser is still open. The callback is
    // kept outside the dialog and outlives it.
    auto gone = std::make_unique<LFODialog>();
    std::function<void (const juce::File&)> late;
    gone->launchChooser = [&late] (DescribedFileChooser&, std::function<void (const juce::File&)> done) { late = std::move (done); };
    gone->savePresetAs();
    gone.reset();
    // The callback must notice that its dialog is gone. Using it would be access to freed memory,
    // and the missing file shows that it stopped before writing.
    late (d.folder().getChildFile ("late"));
    EXPECT_FALSE (d.folder().getChildFile ("late.nvlfop").exists());
}

TEST (LfoPresets, AFileThatCannotBeWrittenIsReportedNotPassedOver)
{
    PresetDialog d;
    std::vector<juce::StringArray> reports;
    // Replaces the report, so that the title and message can be read and no message box waits for
    // an answer.
    d.dialog.reportWriteFailure = [&reports] (const juce::String& title, const juce::String& message)
    {
        reports.push_back ({ title, message });
    };

    // A folder that is not empty holds the name the preset would take.
    const auto blocked = d.folder().getChildFile ("taken.nvlfop");
    // A folder with content cannot be overwritten by a file or removed as an empty one, so the
    // write fails on any platform.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());

    d.dialog.savePresetAs();
    d.pending (d.folder().getChildFile ("taken"));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0][0], "Save LFO Preset");
    // Names the full path with the extension added, which is the file that was tried and not the
    // name that was chosen.
    EXPECT_EQ (reports[0][1], "Could not write " + blocked.getFullPathName());

    // A file that is written says nothing.
    d.dialog.savePresetAs();
    d.pending (d.folder().getChildFile ("free"));
    EXPECT_EQ (reports.size(), 1u);
    EXPECT_TRUE (d.folder().getChildFile ("free.nvlfop").existsAsFile());
}

TEST (LfoPresets, ASaveKeepsThePresetShownThatWasShownAndLoadsNothing)
{
    PresetDialog d;
    for (const auto* name : { "a", "b", "c" })
        d.writePreset (juce::String (name) + ".nvlfop", R"({"cycles": 7})");

    d.pick ("b");
    // Picking loads the file and sets 7 cycles. Moving the slider to 3 afterwards leaves a mark:
    // if the save loaded b again, 7 would come back.
    ASSERT_EQ (d.dialog.presetCombo.getSelectedId(), 101);
    d.dialog.cyclesSlider.setValue (3.0, juce::sendNotificationSync);

    // "aa" lists before "b": b moves to id 102, and the box must still show b.
    d.dialog.writeLfoPreset (d.folder().getChildFile ("aa"));
    // Gives a queued selection change the chance to arrive, so a load that comes late would be
    // caught too.
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (d.dialog.presetCombo.getText(), "b");
    // The list is now a, aa, b, c, so b is at position 2. Restoring the old id 101 would show aa,
    // which is why the selection has to be found again by name.
    EXPECT_EQ (d.dialog.presetCombo.getSelectedId(), 102);
    EXPECT_DOUBLE_EQ (d.dialog.cyclesSlider.getValue(), 3.0) << "no preset loaded by the re-selection";

    // The shown preset's file went away meanwhile: nothing is shown.
    d.folder().getChildFile ("b.nvlfop").deleteFile();
    d.dialog.writeLfoPreset (d.folder().getChildFile ("z"));
    // With b gone there is no item to go back to, and choosing a neighbour would show a preset
    // that is not in use.
    EXPECT_EQ (d.dialog.presetCombo.getSelectedId(), 0);
}

TEST (LfoPresets, LoadingSetsEveryControlWithItsDefaults)
{
    // shapeKept and flatEnvelopes mark the cases without usable lists. A missing shape keeps the
    // one shown, while missing envelopes are reset to flat.
    struct Case
    {
        const char* label;
        const char* text;
        double cycles, depth;
        bool tied, perp;
        bool shapeKept;
        bool flatEnvelopes;
    };

    // Missing keys take defaults: 4 cycles, depth 2, ends tied, not perpendicular. Values are
    // converted where possible, so the text "12" reads as 12 and an object as 0, which is
    // different from a missing depth. Numbers past the range are limited, 5000 to 1000.
    const Case cases[] = {
        { "full", R"({"version": 2, "cycles": 8.5, "depth": 3.5, "noteBeats": 99, "tiedEndpoints": false, "perpMode": true,
            "shape": [{"t": 0, "v": -1}, {"t": 0.5, "v": 0.25, "hix": -0.1, "hiy": 0.2, "hox": 0.1, "hoy": -0.2, "hb": true}, {"t": 1, "v": 1}],
            "depthEnv": [{"t": 0, "v": 0}, {"t": 1, "v": 0.5}], "speedEnv": [{"t": 0, "v": 0.5}, {"t": 1, "v": 0.25}]})",
          8.5, 3.5, false, true, false, false },
        { "shape null", R"({"cycles": 6, "depth": 1, "tiedEndpoints": false, "perpMode": true, "shape": null})",
          6.0, 1.0, false, true, true, true },
        { "over the range", R"({"cycles": 5000})", 1000.0, 2.0, true, false, true, true },
        { "empty object", "{}", 4.0, 2.0, true, false, true, true },
        { "text and object", R"({"cycles": "12", "depth": {}})", 12.0, 0.0, true, false, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PresetDialog d;
        d.writePreset ("p.nvlfop", c.text);
        // Set before the load, so that a default such as 4 cycles has to replace the 9 and cannot
        // pass by having been there already.
        d.setUnusualState();
        // Taken after the square was pressed, since that is the shape a preset without one has to
        // leave alone.
        const auto shapeBefore = valuesOf (d.dialog.shapeEditor.getPoints());

        d.pick ("p");

        EXPECT_DOUBLE_EQ (d.dialog.cyclesSlider.getValue(), c.cycles);
        EXPECT_DOUBLE_EQ (d.dialog.depthSlider.getValue(), c.depth);
        EXPECT_EQ (d.dialog.shapeEditor.endpointsLinked, c.tied);
        EXPECT_EQ (d.dialog.perpMode, c.perp);
        EXPECT_EQ (d.dialog.getShapeType(), Square) << "the lit shape button stays";
        // The first case holds a noteBeats of 99. The length belongs to the note being edited, so
        // a preset must not change it.
        EXPECT_DOUBLE_EQ (d.dialog.noteBeats, 4.0) << "the note length is not taken from the file";

        if (c.shapeKept)
        {
            EXPECT_EQ (valuesOf (d.dialog.shapeEditor.getPoints()), shapeBefore);
        }

        if (c.flatEnvelopes)
        {
            EXPECT_EQ (valuesOf (d.dialog.depthEditor.getPoints()), kFlat);
            EXPECT_EQ (valuesOf (d.dialog.speedEditor.getPoints()), kFlat);
        }
    }

    // The full case's lists come in exactly as written.
    PresetDialog d;
    d.writePreset ("p.nvlfop", cases[0].text);
    d.pick ("p");
    const auto& shape = d.dialog.shapeEditor.getPoints();
    ASSERT_EQ (shape.size(), 3u);
    // Checked on the point itself because valuesOf leaves the handles out.
    EXPECT_DOUBLE_EQ (shape[1].handleInY, 0.2);
    EXPECT_TRUE (shape[1].handlesBroken);
    EXPECT_EQ (valuesOf (d.dialog.speedEditor.getPoints()), (std::vector<std::pair<double, double>> { { 0.0, 0.5 }, { 1.0, 0.25 } }));
    EXPECT_EQ (d.dialog.depthReadout.getText(), "3.5") << "the controls' own handlers ran";
}

TEST (LfoPresets, FilesThatAreNoPresetChangeNothing)
{
    // An array, a number, an empty file and broken JSON. They are turned away as a whole, unlike
    // the empty object in the test above, which counts as a preset and brings in every default.
    for (const auto* text : { "[1, 2]", "5", "", "{not json" })
    {
        PresetDialog d;
        d.writePreset ("p.nvlfop", text);
        d.setUnusualState();
        const auto depthBefore = valuesOf (d.dialog.depthEditor.getPoints());
        d.pick ("p");

        EXPECT_DOUBLE_EQ (d.dialog.cyclesSlider.getValue(), 9.0) << text;
        EXPECT_DOUBLE_EQ (d.dialog.depthSlider.getValue(), 5.0) << text;
        EXPECT_TRUE (d.dialog.perpMode) << text;
        EXPECT_EQ (valuesOf (d.dialog.depthEditor.getPoints()), depthBefore) << text;
    }

    // Deleted after the list was built, and an id the list does not hold.
    PresetDialog d;
    d.writePreset ("gone.nvlfop", R"({"cycles": 20})");
    // The box now holds "gone" under id 100, and the file is deleted behind its back.
    d.dialog.refreshPresetMenu();
    d.folder().getChildFile ("gone.nvlfop").deleteFile();
    // Three ids that lead to no file: one whose file is missing, one outside the list and 0 for no
    // selection. None may touch the controls, so the cycles stay at 4 and do not become 20.
    d.dialog.selectPreset (100);
    d.dialog.selectPreset (555);
    d.dialog.selectPreset (0);
    EXPECT_DOUBLE_EQ (d.dialog.cyclesSlider.getValue(), 4.0);
}

// Writes one preset for check_lfo_files_with_python.py, which reads it with Python's own JSON
// reader; without NV_LFO_FILES_OUT there is nothing to do.
TEST (LfoFilesForPython, WritesAPresetAndAShape)
{
    // Names the folder that receives the files. In an ordinary run it is not set and the test is
    // skipped.
    const char* out = std::getenv ("NV_LFO_FILES_OUT");

    if (out == nullptr)
        GTEST_SKIP() << "run by check_lfo_files_with_python.py";

    PresetDialog d;
    d.dialog.noteBeats = 6.5;
    d.dialog.cyclesSlider.setValue (8.0, juce::sendNotificationSync);
    d.dialog.depthSlider.setValue (3.5, juce::sendNotificationSync);
    d.dialog.perpMode = true;
    // Empty while the preset is written and filled only afterwards, so the points 0.25 and 0.75 go
    // to the shape file and not into the preset.
    d.dialog.depthEditor.setPoints ({});
    d.dialog.writeLfoPreset (d.folder().getChildFile ("wobble"));
    // The library takes the curve of the active tab, which is why the shape is saved under the
    // name "Depth 01"; the number is the first one in a fresh folder.
    d.dialog.setActiveTab (1);
    d.dialog.depthEditor.setPoints ({ CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75) });
    d.dialog.saveShapeToLibrary();

    const juce::File target (juce::String::fromUTF8 (out));
    target.createDirectory();
    // Copied out because the dialog's home is temporary and the Python check reads the files
    // later.
    ASSERT_TRUE (d.folder().getChildFile ("wobble.nvlfop").copyFileTo (target.getChildFile ("wobble.nvlfop")));
    ASSERT_TRUE (getShapesFolder().getChildFile ("Depth 01.nvshape").copyFileTo (target.getChildFile ("Depth 01.nvshape")));
}
