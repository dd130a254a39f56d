#include "io/MidiExportTestSupport.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/RollCardLayouts.h"
#include "support/ComponentSnapshot.h"

#include <map>
#include <regex>

// The Export panel: where it stands, what each press sets or calls, the MIDI drag-out (one file
// per press, after 5 px, from the drag area only) and the MPE choices the file carries.

namespace nvtest
{
class PianoRollEditorExportPanel : public RollEditingFixture
{
public:
    PianoRollEditorExportPanel()
    {
        roll.callbacks.onExportToFile = [this] (int kind) { exported.push_back (kind); };
        roll.callbacks.onExportAudio = [this] { ++audioCalls; };
        roll.callbacks.onSaveSketch = [this] { ++sketchCalls; };
        roll.dragFileOut = [this] (const juce::File& f) { dragged.push_back (f); };
        roll.openExportPanel (true);
    }

    ~PianoRollEditorExportPanel() override
    {
        for (const auto& f : dragged)
            f.deleteFile();
    }

    /** A click at a point of the panel, relative to its top-left corner. */
    void clickPanel (float x, float y)
    {
        const auto origin = roll.getExportPanelBounds().getPosition().toFloat();
        mouse.click (origin.x + x, origin.y + y);
    }

    juce::Point<float> panelPoint (float x, float y) const
    {
        return roll.getExportPanelBounds().getPosition().toFloat() + juce::Point<float> (x, y);
    }

    std::vector<int> exported;
    int audioCalls = 0, sketchCalls = 0;
    std::vector<juce::File> dragged;
};

TEST_F (PianoRollEditorExportPanel, StandsCentredAndIsDrawnSoItsOpenersOpenIt)
{
    EXPECT_TRUE (RollCardLayouts::isDrawn (RollCardLayouts::Card::exportPanel));
    EXPECT_EQ (roll.getExportPanelBounds(), juce::Rectangle<int> (846 / 2 - 230, 600 / 2 - 215, 460, 430));

    roll.setSize (845, 601);
    EXPECT_EQ (roll.getExportPanelBounds(), juce::Rectangle<int> (422 - 230, 300 - 215, 460, 430));
}

TEST_F (PianoRollEditorExportPanel, TheAutomaticFormatFollowsTheOutputModeAndTheMpeRowsAnswerOnlyForMpe)
{
    processor.setMidiOutputMode (1);
    EXPECT_EQ (roll.getEffectiveExportFormat(), 0);

    // Standard MIDI: the bend range's step boxes and the checkboxes are not there.
    clickPanel (253, 221);
    clickPanel (40, 244);
    EXPECT_EQ (roll.panels.exportBendRange, 48);
    EXPECT_TRUE (roll.panels.exportIncludePressure);

    processor.setMidiOutputMode (0);
    EXPECT_EQ (roll.getEffectiveExportFormat(), 1);
    clickPanel (253, 221);
    clickPanel (40, 244);
    clickPanel (40, 264);
    clickPanel (40, 284);
    EXPECT_EQ (roll.panels.exportBendRange, 49);
    EXPECT_FALSE (roll.panels.exportIncludePressure);
    EXPECT_FALSE (roll.panels.exportIncludeSlide);
    EXPECT_FALSE (roll.panels.exportIncludePan);

    // The rows choose a format; switching tabs keeps it.
    clickPanel (100, 120);
    EXPECT_EQ (roll.panels.exportMidiFormat, 0);
    clickPanel (100, 160);
    clickPanel (16 + 106 + 50, 58);
    clickPanel (16 + 50, 58);
    EXPECT_EQ (roll.panels.exportMidiFormat, 1);
    EXPECT_EQ (roll.panels.exportBendRange, 49);
}

TEST_F (PianoRollEditorExportPanel, TheBendRangeStopsAtOneAndNinetySix)
{
    roll.panels.exportMidiFormat = 1;

    for (int i = 0; i < 60; ++i)
        clickPanel (229, 221);

    EXPECT_EQ (roll.panels.exportBendRange, 1);

    for (int i = 0; i < 100; ++i)
        clickPanel (252, 221);

    EXPECT_EQ (roll.panels.exportBendRange, 96);
}

TEST_F (PianoRollEditorExportPanel, ActionButtonsCloseAndCallTheEditor)
{
    // "Export to File..." with the effective format.
    clickPanel (370, 405);
    EXPECT_FALSE (roll.panels.exportPanelOpen);
    EXPECT_EQ (exported, std::vector<int> { 1 });

    // Without a synth "Export Audio..." keeps the panel open and calls nothing.
    processor.useBuiltInSynth = false;
    roll.openExportPanel (true);
    clickPanel (16 + 106 + 50, 58);
    clickPanel (370, 405);
    EXPECT_TRUE (roll.panels.exportPanelOpen);
    EXPECT_EQ (audioCalls, 0);

    processor.useBuiltInSynth = true;
    clickPanel (370, 405);
    EXPECT_FALSE (roll.panels.exportPanelOpen);
    EXPECT_EQ (audioCalls, 1);

    // Ctrl+S opens the Sketch tab; "Save Sketch..." saves; "Cancel" just closes.
    roll.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 19));
    EXPECT_TRUE (roll.panels.exportPanelOpen);
    EXPECT_EQ (roll.panels.exportTab, 2);
    clickPanel (370, 405);
    EXPECT_EQ (sketchCalls, 1);

    roll.openExportPanel (false);
    clickPanel (80, 405);
    EXPECT_FALSE (roll.panels.exportPanelOpen);
    EXPECT_EQ (sketchCalls, 1);
}

TEST_F (PianoRollEditorExportPanel, WithoutAProcessorTheAutomaticFormatExportsStandardMidi)
{
    roll.processor = nullptr;
    clickPanel (370, 405);
    EXPECT_EQ (exported, std::vector<int> { 0 });
}

TEST_F (PianoRollEditorExportPanel, TheFileMenuEntryResetsTheFormatAndKeepsTheTab)
{
    roll.panels.exportMidiFormat = 0;
    roll.panels.exportTab = 1;
    roll.panels.exportPanelOpen = false;

    roll.openExportPanel (true);

    EXPECT_TRUE (roll.panels.exportPanelOpen);
    EXPECT_EQ (roll.panels.exportMidiFormat, -1);
    EXPECT_EQ (roll.panels.exportTab, 1);
}

TEST_F (PianoRollEditorExportPanel, TakesEveryPressAndAClickOutsideOnlyCloses)
{
    // Inside the card on nothing, and on the veil over a note: no note is drawn or changed.
    addNote (60, 0.0, 1.0);
    clickPanel (400, 100);
    EXPECT_TRUE (roll.panels.exportPanelOpen);

    mouse.click (xAt (0.5), yAt (60));
    EXPECT_FALSE (roll.panels.exportPanelOpen);
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());

    // Closed, the press reaches the tool again.
    mouse.click (xAt (3.0), yAt (64));
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (PianoRollEditorExportPanel, DragsOutOneFilePerPressAfterFivePixels)
{
    addNote (60, 0.0, 1.0);
    const auto start = panelPoint (220, 347);

    mouse.press (start.x, start.y);
    mouse.drag (start.x + 5, start.y);
    EXPECT_TRUE (dragged.empty());

    mouse.drag (start.x + 6, start.y);
    mouse.drag (start.x + 60, start.y + 40);
    ASSERT_EQ (dragged.size(), 1u);
    mouse.release (start.x + 60, start.y + 40);

    EXPECT_TRUE (std::regex_match (dragged[0].getFileName().toStdString(),
                                   std::regex ("Norvalento_mpe_export_[0-9a-f]{32}\\.mid")))
        << dragged[0].getFileName();
    EXPECT_TRUE (dragged[0].existsAsFile());

    // A new press drags a new file; Standard MIDI by name.
    roll.panels.exportMidiFormat = 0;
    mouse.press (start.x, start.y);
    mouse.drag (start.x + 10, start.y);
    mouse.release (start.x + 10, start.y);
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_TRUE (std::regex_match (dragged[1].getFileName().toStdString(),
                                   std::regex ("Norvalento_export_[0-9a-f]{32}\\.mid")))
        << dragged[1].getFileName();

    // From outside the drag area, or on another tab, nothing is dragged.
    mouse.press (start.x, start.y - 60);
    mouse.drag (start.x + 40, start.y);
    mouse.release (start.x + 40, start.y);
    roll.panels.exportTab = 2;
    mouse.press (start.x, start.y);
    mouse.drag (start.x + 40, start.y);
    mouse.release (start.x + 40, start.y);
    EXPECT_EQ (dragged.size(), 2u);
    EXPECT_TRUE (roll.panels.exportPanelOpen);
}

TEST_F (PianoRollEditorExportPanel, AStripDragIsTheDragOutAndNothingElse)
{
    // A note lies under the strip: the drag neither moves it nor starts any note gesture.
    const auto start = panelPoint (220, 347);
    const double beat = (start.x - 46.0) / 100.0;
    const int id = addNote (static_cast<int> (std::lround ((1550.0 - start.y) / 20.0)), beat - 0.5, 1.0);
    const auto before = notes();

    mouse.press (start.x, start.y);
    mouse.drag (start.x + 30, start.y + 20);
    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    EXPECT_FALSE (roll.noteGestures.noteMoveActive);
    EXPECT_FALSE (roll.noteGestures.newNoteDragActive);
    EXPECT_TRUE (roll.panels.exportDragStarted);
    mouse.release (start.x + 30, start.y + 20);

    EXPECT_FALSE (roll.panels.exportDragStarted);
    ASSERT_EQ (notes().size(), before.size());
    EXPECT_DOUBLE_EQ (notes()[0].startBeat, before[0].startBeat);
    EXPECT_EQ (notes()[0].id, id);
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
    ASSERT_EQ (dragged.size(), 1u);
}

TEST_F (PianoRollEditorExportPanel, AFailedWriteStartsNoDrag)
{
    // An empty sketch writes no file.
    const auto start = panelPoint (220, 347);
    mouse.press (start.x, start.y);
    mouse.drag (start.x + 20, start.y);
    mouse.release (start.x + 20, start.y);
    EXPECT_TRUE (dragged.empty());
    EXPECT_FALSE (roll.panels.exportDragStarted);
}

TEST_F (PianoRollEditorExportPanel, TheDraggedMpeFileCarriesThePanelsRangeAndCurves)
{
    const int id = addNote (60, 0.0, 1.0);
    store().setPressurePoints (id, { { 0.0, 0.2 }, { 1.0, 0.9 } });
    roll.panels.exportBendRange = 12;
    roll.panels.exportIncludePressure = false;

    const auto path = roll.exportMpeMidiFile();
    ASSERT_TRUE (path.isNotEmpty());
    dragged.push_back (juce::File (path));

    const auto contents = readSmfFile (juce::File (path));
    ASSERT_EQ (contents.tracks.size(), 1u);
    EXPECT_TRUE (eventsOfKind (contents.tracks[0], { 0xD0 }).empty());
    EXPECT_FALSE (eventsOfKind (contents.tracks[0], { 0xB0 }).empty());

    // Data entry after RPN 0 on every member channel: 12.
    std::map<int, int> rangeOf;
    std::map<int, std::pair<int, int>> rpn;

    for (const auto& e : eventsOfKind (contents.tracks[0], { 0xB0 }))
    {
        const int channel = channelOf (e);

        if (e.bytes[1] == 101)
            rpn[channel].first = e.bytes[2];
        else if (e.bytes[1] == 100)
            rpn[channel].second = e.bytes[2];
        else if (e.bytes[1] == 6 && rpn[channel] == std::pair<int, int> { 0, 0 })
            rangeOf[channel] = e.bytes[2];
    }

    for (int channel = 2; channel <= 16; ++channel)
        EXPECT_EQ (rangeOf[channel], 12) << channel;
}

TEST_F (PianoRollEditorExportPanel, PaintsItsThreeTabs)
{
    processor.setMidiOutputMode (0);
    processor.useBuiltInSynth = false;
    roll.hover.exportDragHovered = true;
    const char* const names[] { "export_panel_midi", "export_panel_audio", "export_panel_sketch" };

    for (int tab = 0; tab < 3; ++tab)
    {
        roll.panels.exportTab = tab;
        const auto image = saveComponentSnapshot (roll, names[tab]);

        // The veil darkens the roll outside the card; the card's header is drawn.
        const auto card = roll.getExportPanelBounds();
        EXPECT_LT (image.getPixelAt (5, 5).getBrightness(), 0.2f);
        EXPECT_NE (image.getPixelAt (card.getX() + 200, card.getY() + 18), image.getPixelAt (5, 5));
    }
}
} // namespace nvtest
