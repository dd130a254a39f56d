/*
 * Drives a TuneDialog through its mouse handlers and members and checks what it shows, selects and
 * writes. A test first holds a TempUserFolder, then writes the custom tuning files it wants found,
 * and only then builds the OpenDialog, because the dialog picks up its tunings as it opens.
 * Presses on tabs, rows and boxes, aimed with the OpenDialog helpers, then change the selection,
 * and the test reads back the tab, the tuning, the preview text or the files left in the tunings
 * folder.
 */
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"
#include "transforms/TuneDialog.h"
#include "transforms/lfo_groove_tuning/TuningFiles.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using nvtest::ToolbarMouse;

const juce::String kCent = juce::String::charToString (0x00A2);

Note noteAt (int id, int noteNumber, double start = 0.0, double length = 1.0)
{
    Note n;
    n.id = id;
    n.noteNumber = noteNumber;
    n.startBeat = start;
    n.lengthBeats = length;
    return n;
}

/** The dialog at its opening size, laid out as the roll shows it. */
struct OpenDialog
{
    // Setting the size lays out the tab and row bounds that the helpers below read. For a factor
    // other than 1 the caller holds a ScopedUiScale of the same factor.
    explicit OpenDialog (float s = 1.0f)
    {
        dialog.setSize ((int) (460 * s), (int) (480 * s));
    }

    juce::String selectedName() const { return dialog.getSelectedTuning()->name; }
    juce::String shownTab() const { return dialog.categories[(size_t) dialog.selectedCategory]; }

    int tabOf (const juce::String& name) const
    {
        const auto it = std::find (dialog.categories.begin(), dialog.categories.end(), name);
        return it == dialog.categories.end() ? -1 : (int) (it - dialog.categories.begin());
    }

    // The tab rectangles run parallel to the categories, so one index serves both. The name must
    // be an existing category, as tabOf answers -1 for any other.
    juce::Point<float> tabCentre (const juce::String& name) const
    {
        return dialog.tabBounds[(size_t) tabOf (name)].toFloat().getCentre();
    }

    juce::Point<float> rowCentre (int row) const { return dialog.rowBounds (row).toFloat().getCentre(); }

    TuneDialog dialog;
};

// The file name and the tuning name are given separately, so that two files can carry the same
// tuning name. Callers create a TempUserFolder first.
void writeCustom (const juce::String& fileName, const juce::String& tuningName)
{
    Tuning t;
    t.name = tuningName;
    t.category = "Custom";
    t.builtIn = false;
    t.centOffsets = { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110 };
    getTuningsFolder().getChildFile (fileName).replaceWithText (tuningFileText (t));
}
} // namespace

TEST (TuneDialog, OpensOnTheFirstTabWithTheFirstPresetSelected)
{
    nvtest::TempUserFolder user;

    {
        OpenDialog open;
        // The open tab does not decide the first selection: a press on EDO selects 12-EDO, while
        // the dialog opens there with 5-Limit Major.
        EXPECT_EQ (open.shownTab(), "EDO");
        EXPECT_EQ (open.selectedName(), "5-Limit Major");
        EXPECT_EQ (open.dialog.categories,
                   (std::vector<juce::String> { "EDO", "Historical", "Just Intonation", "Special", "World" }));
        EXPECT_EQ (open.dialog.tunings.size(), 23u);
        EXPECT_TRUE (open.dialog.autoRoot);
        EXPECT_EQ (open.dialog.getRoot(), 0);
    }

    // Written only after the first dialog is gone. The next one finds the file, shows the Custom
    // tab first and adds the tuning behind the 23 presets.
    writeCustom ("mine.nvtune", "Mine");
    OpenDialog open;
    EXPECT_EQ (open.shownTab(), "Custom");
    EXPECT_EQ (open.selectedName(), "5-Limit Major");
    EXPECT_EQ (open.dialog.tunings.size(), 24u);
    EXPECT_EQ (open.dialog.tunings.back().name, "Mine");
}

TEST (TuneDialog, PreviewsEachNoteWithItsChordRoot)
{
    nvtest::TempUserFolder user;
    OpenDialog open;
    auto& d = open.dialog;

    // The notes go in as E, C and are listed from low to high. The pure major third 5/4 is 386.3
    // cents, 13.7 below the equal-tempered 400.
    d.setNotes ({ noteAt (2, 64), noteAt (1, 60) });
    EXPECT_EQ (d.previewBox.getText(), "C5   no change\nE5   -13.7" + kCent + "  (flatter)\n");

    // Once a note has a point, the lines are grouped under a header per beat.
    auto bent = noteAt (2, 64);
    // The point's value is 0, so the mere presence of a point brings the header, and the two note
    // lines keep their figures.
    bent.pitchPoints = { CurvePoint (0.0, 0.0) };
    d.setNotes ({ bent, noteAt (1, 60) });
    EXPECT_TRUE (d.previewBox.getText().startsWith (juce::String::fromUTF8 ("\xe2\x94\x80\xe2\x94\x80 Beat 0.0: Root C \xe2\x94\x80\xe2\x94\x80\n")))
        << d.previewBox.getText();
    EXPECT_TRUE (d.previewBox.getText().endsWith ("C5   no change\nE5   -13.7" + kCent + "  (flatter)\n"));

    // A single note is its own root: setNotes set the Root box to its pitch class.
    d.setNotes ({ noteAt (3, 64) });
    EXPECT_EQ (d.getRoot(), 4);
    EXPECT_EQ (d.previewBox.getText(), "E5   no change\n");

    // With Auto off the Root box is the root of every note.
    d.setNotes ({ noteAt (2, 64), noteAt (1, 60) });
    d.toggleAutoRoot();
    // Here id 5 stands for pitch class 4, E. It is set without a notification, which is why the
    // preview is refreshed by hand. The pure minor sixth 8/5 is 813.7 cents, 13.7 above 800.
    d.rootCombo.setSelectedId (5, juce::dontSendNotification);
    d.refreshPreview();
    EXPECT_EQ (d.previewBox.getText(), "C5   +13.7" + kCent + "  (sharper)\nE5   no change\n") << "C is a minor sixth above E";
}

TEST (TuneDialog, TheReferenceIsClampedAndWrittenBack)
{
    nvtest::TempUserFolder user;
    OpenDialog open;
    auto& d = open.dialog;
    d.setNotes ({ noteAt (1, 60) });

    struct Case { const char* typed; const char* shown; double hz; };
    // Values are held between 200 and 600 Hz, and an empty box ends at the lower limit. 442 has to
    // come last because the preview check after the loop uses it: 1200 x log2 (442 / 440) = 7.85,
    // shown as +7.9.
    for (const auto& c : { Case { "1000", "600.0", 600.0 }, Case { "", "200.0", 200.0 }, Case { "442", "442.0", 442.0 } })
    {
        d.referenceBox.setText (c.typed, false);
        d.commitReferencePitch();
        EXPECT_EQ (d.referenceBox.getText(), c.shown);
        EXPECT_EQ (d.referenceHz, c.hz);
    }

    EXPECT_EQ (d.previewBox.getText(), "C5   +7.9" + kCent + "  (sharper)\n");
}

TEST (TuneDialog, AnEqualDivisionHidesTheRootControls)
{
    nvtest::TempUserFolder user;
    OpenDialog open;
    auto& d = open.dialog;

    // The EDO tab is already open, yet the root controls show, because they follow the selected
    // tuning and not the tab. The reference label shifts with them: 94 past the margin with Auto
    // alone, 166 with the Root box as well, 0 with neither.
    EXPECT_TRUE (d.rootLabel.isVisible());
    EXPECT_FALSE (d.rootCombo.isVisible()) << "Auto is on";
    EXPECT_EQ (d.refLabel.getX(), 12 + 94);

    ToolbarMouse::press (d, open.tabCentre ("Historical"));
    EXPECT_EQ (open.selectedName(), "Pythagorean");
    ToolbarMouse::press (d, d.autoBounds.toFloat().getCentre());
    EXPECT_FALSE (d.autoRoot);
    EXPECT_TRUE (d.rootCombo.isVisible());
    EXPECT_EQ (d.refLabel.getX(), 12 + 166);

    ToolbarMouse::press (d, open.tabCentre ("EDO"));
    EXPECT_EQ (open.selectedName(), "12-EDO");
    EXPECT_FALSE (d.rootLabel.isVisible());
    EXPECT_FALSE (d.rootCombo.isVisible());
    EXPECT_FALSE (d.showsAutoToggle());
    EXPECT_EQ (d.refLabel.getX(), 12);

    // A press where the Auto toggle was does not flip it while it is hidden.
    ToolbarMouse::press (d, d.rootLabel.getBounds().translated (40, 0).toFloat().getCentre());
    EXPECT_FALSE (d.autoRoot);

    // Rows answer presses of either button; the wheel cannot scroll three rows out of view.
    ToolbarMouse::press (d, open.tabCentre ("Special"));
    ToolbarMouse::press (d, open.rowCentre (1), ToolbarMouse::right());
    EXPECT_EQ (open.selectedName(), "Carlos Harmonic");
    d.mouseWheelMove (nvtest::mouseAt (d, open.rowCentre (0)), { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ (d.scrollOffset, 0.0f);

    // Eight EDO rows scroll, but never past the last one.
    ToolbarMouse::press (d, open.tabCentre ("EDO"));
    d.mouseWheelMove (nvtest::mouseAt (d, open.rowCentre (0)), { 0.0f, -10.0f, false, false, false });
    // Eight rows give 192 - 90 + 4 = 106 as the furthest offset. For the three rows above, the
    // same sum is 72 - 90 + 4 = -14, so there the offset stays at 0.
    EXPECT_EQ (d.scrollOffset, 24.0f * 8 - 90.0f + 4.0f);
}

TEST (TuneDialog, DeletingRemovesTheTuningsOwnFile)
{
    nvtest::TempUserFolder user;
    writeCustom ("Alpha.nvtune", "Alpha");
    writeCustom ("copy of alpha.nvtune", "Alpha");   // copied by hand: its JSON names another file
    OpenDialog open;
    auto& d = open.dialog;
    ASSERT_EQ (open.shownTab(), "Custom");
    ASSERT_EQ (d.categoryRows[0].size(), 2u);

    // The second row is the copy: the delete box at its right end removes that file only.
    const auto row = d.rowBounds (1);
    // Both tunings are called Alpha, so the name cannot tell which file to delete; the file the
    // row was read from must decide.
    ToolbarMouse::press (d, { (float) row.getRight() - 13.0f, (float) row.getCentreY() });
    EXPECT_TRUE (getTuningsFolder().getChildFile ("Alpha.nvtune").existsAsFile());
    EXPECT_FALSE (getTuningsFolder().getChildFile ("copy of alpha.nvtune").existsAsFile());
    EXPECT_EQ (open.shownTab(), "Custom");
    EXPECT_EQ (open.selectedName(), "Alpha");

    // A right press on the last custom tuning deletes it; the tab index stays, showing "EDO".
    ToolbarMouse::press (d, open.rowCentre (0), ToolbarMouse::right());
    // The Custom category goes with its last tuning, so index 0 now means EDO, and the selection
    // moves to 12-EDO.
    EXPECT_EQ (d.categories.front(), "EDO");
    EXPECT_EQ (open.shownTab(), "EDO");
    EXPECT_EQ (open.selectedName(), "12-EDO");
    EXPECT_EQ (d.tunings.size(), 23u);

    // Presets are never deleted.
    d.deleteTuning (0);
    EXPECT_EQ (d.tunings.size(), 23u);
}

TEST (TuneDialog, ImportsSelectTheNewTuningOrThePresetOfItsName)
{
    nvtest::TempUserFolder user;
    nvtest::TempFolder files;
    OpenDialog open;
    auto& d = open.dialog;
    juce::StringArray banners;
    d.onBanner = [&banners] (const juce::String& title, const juce::String& detail) { banners.add (title + " / " + detail); };

    const auto mine = files.file ("mine.scl");
    mine.replaceWithText ("Mine\n3\n400\n800\n2/1\n");
    d.importScalaFile (mine);
    EXPECT_EQ (open.shownTab(), "Custom");
    EXPECT_EQ (open.selectedName(), "Mine");
    EXPECT_TRUE (tuningFileFor ("Mine").existsAsFile());

    const auto clash = files.file ("clash.scl");
    clash.replaceWithText ("Pythagorean\n12\n90.225\n203.910\n294.135\n407.820\n498.045\n611.730\n701.955\n792.180\n905.865\n996.090\n1109.775\n2/1\n");
    d.importScalaFile (clash);
    // The import is kept as a second Custom row, but the selection is found by name, and the
    // presets come before the custom tunings in the list.
    EXPECT_EQ (open.shownTab(), "Custom");
    EXPECT_EQ (d.selectedTuning, 12) << "the preset of that name wins";
    EXPECT_EQ (d.categoryRows[0].size(), 2u);

    const auto refused = files.file ("huge.scl");
    // The file announces 999999999 pitches and holds one. The import is refused before anything is
    // stored, and the banner quotes the count. A single banner in all also shows that the two
    // earlier imports raised none.
    refused.replaceWithText ("Huge\n999999999\n100\n");
    d.importScalaFile (refused);
    ASSERT_EQ (banners.size(), 1);
    EXPECT_TRUE (banners[0].contains ("999999999")) << banners[0];
    EXPECT_FALSE (tuningFileFor ("Huge").existsAsFile());
    EXPECT_EQ (d.categoryRows[0].size(), 2u);

    // The import button opens the chooser the musician expects; the file picked is imported, a
    // cancelled chooser does nothing.
    std::function<void (const juce::File&)> answer;
    // Takes the place of the real chooser and keeps the callback, so the test can answer twice:
    // with an empty File for a cancelled choice, then with a real one.
    d.launchChooser = [&answer] (DescribedFileChooser&, std::function<void (const juce::File&)> onChosen) { answer = onChosen; };
    ToolbarMouse::press (d, d.importBounds.toFloat().getCentre());
    ASSERT_NE (d.chooser, nullptr);
    EXPECT_EQ (d.chooser->description.title, "Import Scala Tuning File");
    EXPECT_EQ (d.chooser->description.patterns, "*.scl");
    ASSERT_TRUE (answer != nullptr);
    answer ({});
    EXPECT_EQ (d.categoryRows[0].size(), 2u);

    const auto third = files.file ("third.scl");
    third.replaceWithText ("Third\n2\n350\n2/1\n");
    answer (third);
    EXPECT_EQ (open.selectedName(), "Third");
    EXPECT_EQ (d.categoryRows[0].size(), 3u);
}

TEST (TuneDialog, ButtonsCallTheOwnersCallbacks)
{
    nvtest::TempUserFolder user;
    OpenDialog open;
    int applied = 0, cancelled = 0;
    open.dialog.onApply = [&applied] { ++applied; };
    open.dialog.onCancel = [&cancelled] { ++cancelled; };

    open.dialog.applyButton.pointerReleased (ToolbarMouse::centre (open.dialog.applyButton));
    open.dialog.cancelButton.pointerReleased (ToolbarMouse::centre (open.dialog.cancelButton));
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (cancelled, 1);
    EXPECT_EQ (open.dialog.applyButton.getText(), "Apply Tuning");
}

TEST (TuneDialog, Snapshots)
{
    for (const int percent : { 100, 200 })
    {
        // Each scale gets a user folder of its own, so custom files written for 100 % do not turn
        // up in the first dialog at 200 %.
        nvtest::TempUserFolder user;
        nvtest::ScopedUiScale scale (percent);
        const float s = percent / 100.0f;

        {
            OpenDialog open (s);
            open.dialog.setNotes ({ noteAt (1, 60), noteAt (2, 64), noteAt (3, 67) });
            const auto image = nvtest::saveComponentSnapshot (open.dialog, "tune-dialog-edo-s" + juce::String (percent / 100));
            const auto tab = open.dialog.tabBounds[0];
            EXPECT_NE (image.getPixelAt (tab.getX() + 2, tab.getCentreY()), image.getPixelAt (4, tab.getCentreY()))
                << "the selected tab is drawn";
        }

        writeCustom ("mine.nvtune", "Mine");
        writeCustom ("other.nvtune", "Other Scale");
        OpenDialog open (s);
        open.dialog.setNotes ({ noteAt (1, 60), noteAt (2, 64) });
        // The presets take indices 0 to 22, so 23 is the first custom tuning.
        open.dialog.selectRow (23);
        nvtest::saveComponentSnapshot (open.dialog, "tune-dialog-custom-s" + juce::String (percent / 100));
        EXPECT_EQ (open.shownTab(), "Custom");
    }
}
