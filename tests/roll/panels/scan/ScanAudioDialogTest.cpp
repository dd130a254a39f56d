/*
 * Drives the scan dialog through a real roll and processor, with mouse clicks aimed at the
 * rectangles that the dialog's own layout function returns. DialogRig builds the processor in one
 * of two wrapper modes and computes the matching layout for each click, so a test names a control
 * rather than a pixel. Tests that scan write a short WAV into a temporary folder, press the scan
 * button and wait for the import before they read its request or the tempo. Layout and text
 * parsing are also checked as plain functions, without a rig.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollMouseDriver.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/scan/ScanAudioDialog.h"
#include "roll/view/PianoRollEditor.h"
#include "support/ComponentSnapshot.h"
#include "support/FakeRollClocks.h"
#include "support/TempFolder.h"
#include "ui/foundation/Settings.h"
#include "voice/AudioScan.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// The Scan Audio dialog: three option rows in the plug-in and four in the standalone program, the
// analysis sizes it stores at once (a Cancel keeps them), the typed tempo and channel a Scan
// hands to the import, the tempo match clamped like every other tempo path, and nothing scanned
// from a path that went away or became a folder.

namespace nvtest
{
namespace
{
/** A roll on a processor made as the plug-in or as the standalone program, at 100 %. */
struct DialogRig
{
    // Members are built in declaration order and chosen stands above processor, so choose() has
    // set the wrapper type before the processor's constructor reads it. With the two swapped, the
    // processor would be built with whatever type was left over.
    explicit DialogRig (bool standalone)
        : chosen (choose (standalone))
    {
        // The type would otherwise stay in force for processors made later on this thread, so it
        // goes back once this one exists.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // Both scales are fixed at 100 because layout() computes with a scale of 1.0; another
        // value would move the painted controls away from the clicks.
        Settings::get().uiScale = 100;
        Settings::get().uiScalePlugin = 100;
        roll.processor = &processor;
        roll.audioScan = &processor.audioScan;
        // Posted calls are kept and not run, so a test can count what the roll deferred.
        roll.postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        roll.setSize (1000, 700);
    }

    // The body runs before any member is destroyed: the import ends first, then the roll lets go
    // of the scan that belongs to processor.
    ~DialogRig()
    {
        processor.audioScan.waitForImport();
        roll.audioScan = nullptr;
        Settings::get().runningAsPlugin = wasPlugin;
    }

    // Static because it runs while the rig is still half built; it hands its argument back so that
    // it can serve as the initialiser of chosen.
    static bool choose (bool standalone)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                 : juce::AudioProcessor::wrapperType_Undefined);
        return standalone;
    }

    ScanAudioDialog layout() const
    {
        return ScanAudioDialog::compute (roll.getLocalBounds().toFloat(), 1.0f, chosen);
    }

    void click (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }

    // The text is set without telling listeners, so the Scan press has to read the field itself. A
    // failed ASSERT leaves this helper but not the calling test.
    void typeBpm (const juce::String& text)
    {
        ASSERT_NE (roll.cards.scanAudioBpmField, nullptr);
        roll.cards.scanAudioBpmField->setText (text, juce::dontSendNotification);
    }

    ScopedCardSettings keep;
    /** A processor made as the standalone program tells the settings so; the next test is not. */
    bool wasPlugin = Settings::get().runningAsPlugin.load();
    bool chosen;
    // Stands below wasPlugin, which must read the flag before a processor is built.
    NorvalentoAudioProcessor processor;
    FakeRollClocks clocks;
    PianoRollEditor roll { processor.noteStore, clocks };
    RollMouseDriver mouse { roll, clocks };
    std::vector<std::function<void()>> posted;
};

/** A short A4 recording in the folder. */
juce::File writeTake (const TempFolder& temp)
{
    const auto file = temp.file ("take.wav");
    // 22050 samples at 44100 Hz are half a second.
    juce::AudioBuffer<float> audio (1, 22050);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 44100.0));

    juce::WavAudioFormat wav;
    // The writer takes over the released stream. It is destroyed when the function returns, which
    // completes the file before the dialog opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}
} // namespace

TEST (ScanAudioDialog, ThePlugInShowsThreeRowsAndIs44Lower)
{
    const auto roll = juce::Rectangle<float> (1000.0f, 700.0f);
    const auto plugin = ScanAudioDialog::compute (roll, 1.0f, false);
    const auto standalone = ScanAudioDialog::compute (roll, 1.0f, true);

    EXPECT_EQ (plugin.rows, 3);
    EXPECT_EQ (standalone.rows, 4);
    EXPECT_FLOAT_EQ (plugin.dialog.getWidth(), 720.0f);
    // Rows are 44 high and the rest of the dialog takes 276, so three rows give 408 and four give
    // 452.
    EXPECT_FLOAT_EQ (plugin.dialog.getHeight(), 3 * 44.0f + 276.0f);
    EXPECT_FLOAT_EQ (standalone.dialog.getHeight() - plugin.dialog.getHeight(), 44.0f);
    EXPECT_EQ (plugin.dialog.getCentre(), roll.getCentre());
    EXPECT_TRUE (plugin.matchHit.isEmpty()) << "no tempo match in a host";
    // The press area reaches 8 beyond the drawn switch on each side.
    EXPECT_EQ (standalone.matchHit, standalone.matchSwitch.expanded (8.0f));

    // Every control lies inside its row, and at 150 % the dialog grows with the scale.
    for (const auto& r : standalone.details)
        EXPECT_TRUE (standalone.rowAreas[2].contains (r));
    EXPECT_TRUE (standalone.rowAreas[1].contains (standalone.channels[0]));
    // 720 * 1.5 = 1080.
    EXPECT_FLOAT_EQ (ScanAudioDialog::compute (roll, 1.5f, false).dialog.getWidth(), 1080.0f);
    EXPECT_FLOAT_EQ (plugin.scan.getRight(), plugin.dialog.getRight() - 30.0f);
    EXPECT_FLOAT_EQ (plugin.cancel.getRight(), plugin.scan.getX() - 12.0f);
}

TEST (ScanAudioDialog, TypedTempoTextAndNames)
{
    // -1 stands for no typed tempo; empty text, a lone point and zero all give it.
    const std::pair<const char*, double> tempos[] { { "140", 140.0 }, { "", -1.0 }, { ".", -1.0 }, { "0", -1.0 }, { "96.5", 96.5 } };
    for (const auto& [text, bpm] : tempos)
        EXPECT_EQ (ScanAudioDialog::parseBpm (text), bpm) << text;

    EXPECT_EQ (ScanAudioDialog::clampTempo (10.0), 20.0);
    EXPECT_EQ (ScanAudioDialog::clampTempo (0.001), 20.0);
    EXPECT_EQ (ScanAudioDialog::clampTempo (5000.0), 999.0);
    EXPECT_EQ (ScanAudioDialog::shownFileName ("/home/me/take 1.wav"), "take 1.wav");
    EXPECT_EQ (ScanAudioDialog::shownFileName ("C:\\Music\\take.flac"), "take.flac");
    EXPECT_EQ (ScanAudioDialog::shownFileName ("take.ogg"), "take.ogg");
    EXPECT_EQ (ScanAudioDialog::sizeIndexOfCode (9), 0) << "an unknown size shows as 512";
}

TEST (ScanAudioDialog, SizesAreStoredAtOnceAndACancelKeepsThemButScansNothing)
{
    TempFolder temp;
    DialogRig rig (false);
    rig.roll.openScanAudioDialog (writeTake (temp));
    ASSERT_TRUE (rig.roll.panels.scanAudioPanelOpen);
    ASSERT_NE (rig.roll.cards.scanAudioBpmField, nullptr);
    EXPECT_EQ (rig.roll.cards.scanAudioBpmField->getParentComponent(), &rig.roll);
    const auto d = rig.layout();

    // The stored codes do not follow the button order: the first button, 512, stores 4, the next
    // four store 0 to 3, and the last stores 5.
    const int codes[] { 4, 0, 1, 2, 3, 5 };
    for (size_t i = 0; i < d.details.size(); ++i)
    {
        rig.click (d.details[i]);
        EXPECT_EQ (rig.processor.audioScan.detail, codes[i]) << ScanAudioDialog::kSizeLabels[i];
    }

    // "8K", then Cancel.
    rig.click (d.details[4]);
    rig.click (d.channels[2]);
    EXPECT_EQ (rig.roll.cards.scanAudioChannel, 2);
    rig.click (d.cancel);
    EXPECT_FALSE (rig.roll.panels.scanAudioPanelOpen);
    // The fifth button has index 4 and code 3, and the code outlives the Cancel.
    EXPECT_EQ (rig.processor.audioScan.detail, 3);
    EXPECT_TRUE (rig.processor.audioScan.getImportRequest().path.isEmpty());
    EXPECT_EQ (rig.roll.cards.scanAudioBpmField, nullptr) << "the field goes with the dialog";
    EXPECT_EQ (rig.posted.size(), 1u) << "and is deleted after this call";

    // Reopened: Mono again; a press beside the dialog cancels it too.
    rig.roll.openScanAudioDialog (temp.file ("take.wav"));
    EXPECT_EQ (rig.roll.cards.scanAudioChannel, 0);
    // The dialog is 720 by 408 in the middle of 1000 by 700, so it starts at (140, 146) and this
    // point lies outside it.
    rig.mouse.click (5.0f, 5.0f);
    EXPECT_FALSE (rig.roll.panels.scanAudioPanelOpen);
    EXPECT_TRUE (rig.processor.audioScan.getImportRequest().path.isEmpty());
}

TEST (ScanAudioDialog, ScanHandsTheTypedTempoAndChannelToTheImport)
{
    TempFolder temp;
    const auto take = writeTake (temp);
    DialogRig rig (false);
    // Zero stands for a project without a tempo, which makes the import fall back to 120.
    rig.processor.tempoBpm = 0.0;

    const std::pair<const char*, double> cases[] { { "140", 140.0 }, { "", -1.0 }, { ".", -1.0 }, { "0", -1.0 } };
    for (const auto& [text, bpm] : cases)
    {
        // Each Scan closes the dialog, so every round opens it again with a new field.
        rig.roll.openScanAudioDialog (take);
        rig.typeBpm (text);
        rig.click (rig.layout().channels[1]);
        rig.click (rig.layout().scan);
        rig.processor.audioScan.waitForImport();

        EXPECT_FALSE (rig.roll.panels.scanAudioPanelOpen);
        EXPECT_EQ (rig.processor.audioScan.audioBpm.load(), bpm) << text;
        EXPECT_EQ (rig.processor.audioScan.channel, 1);
        const auto& request = rig.processor.audioScan.getImportRequest();
        EXPECT_EQ (request.path, take.getFullPathName());
        // Still 120 when 140 is typed: without a match the typed tempo goes to audioBpm and leaves
        // the import tempo alone.
        EXPECT_EQ (request.importTempo, 120.0) << "no project tempo: 120";
        EXPECT_TRUE (rig.processor.audioScan.hasData());
        EXPECT_TRUE (rig.roll.isTickRunning());
    }

    // In the plug-in the Match row is not there to press: the press lands in the dialog.
    rig.roll.openScanAudioDialog (take);
    const auto standaloneSwitch = ScanAudioDialog::compute (rig.roll.getLocalBounds().toFloat(), 1.0f, true).matchSwitch;
    rig.click (standaloneSwitch);
    EXPECT_FALSE (rig.roll.cards.matchProjectTempo);
    EXPECT_TRUE (rig.roll.panels.scanAudioPanelOpen);
    rig.roll.closeScanAudioDialog (false);
}

TEST (ScanAudioDialog, AFolderOrAGonePathScansNothing)
{
    TempFolder temp;
    DialogRig rig (false);

    // The first path exists but is a folder, the second was never written. The dialog opens for
    // both; the Scan press then closes it and leaves the request empty.
    for (const auto& file : { temp.folder(), temp.file ("gone.wav") })
    {
        rig.roll.openScanAudioDialog (file);
        rig.click (rig.layout().scan);
        EXPECT_FALSE (rig.roll.panels.scanAudioPanelOpen);
        EXPECT_TRUE (rig.processor.audioScan.getImportRequest().path.isEmpty()) << file.getFullPathName();
    }
}

TEST (ScanAudioDialog, MatchSetsTheTransportTempoWithinItsRange)
{
    TempFolder temp;
    const auto take = writeTake (temp);
    DialogRig rig (true);
    // A tempo inside the range and unlike the typed ones, so that any change shows.
    rig.processor.tempoBpm = 100.0;

    // Match on, no tempo typed: the transport stays.
    rig.roll.openScanAudioDialog (take);
    rig.click (rig.layout().matchHit);
    EXPECT_TRUE (rig.roll.cards.matchProjectTempo);
    rig.click (rig.layout().scan);
    rig.processor.audioScan.waitForImport();
    EXPECT_EQ (rig.processor.tempoBpm.load(), 100.0);

    // 10 is raised to 20, 5000 is lowered to 999, and 140 passes unchanged.
    const std::pair<const char*, double> cases[] { { "10", 20.0 }, { "140", 140.0 }, { "5000", 999.0 } };
    for (const auto& [text, tempo] : cases)
    {
        rig.roll.openScanAudioDialog (take);
        EXPECT_FALSE (rig.roll.cards.matchProjectTempo) << "reset at every opening";
        rig.click (rig.layout().matchHit);
        rig.typeBpm (text);
        rig.click (rig.layout().scan);
        rig.processor.audioScan.waitForImport();
        EXPECT_EQ (rig.processor.tempoBpm.load(), tempo) << text;
        // With the match on, the import gets the clamped tempo, not the typed one, so it agrees
        // with the transport.
        EXPECT_EQ (rig.processor.audioScan.getImportRequest().importTempo, tempo) << text;
    }
}

TEST (ScanAudioDialog, PaintsItsRowsWhereItsPressesAnswer)
{
    for (const bool standalone : { false, true })
    {
        DialogRig rig (standalone);
        // Code 3 belongs to the fifth button, which is why details[4] is expected to be the lit
        // one below.
        rig.processor.audioScan.detail = 3;
        rig.roll.openScanAudioDialog (juce::File ("/home/me/Music/take 1.wav"));
        // Set after the opening, because opening resets the channel and the match.
        rig.roll.cards.scanAudioChannel = 1;
        rig.roll.cards.matchProjectTempo = true;
        const auto image = saveComponentSnapshot (rig.roll, standalone ? "scan_audio_dialog_standalone" : "scan_audio_dialog_plugin");
        const auto d = rig.layout();

        // The veil darkens the roll; the chosen segments are lighter than the others.
        EXPECT_LT (image.getPixelAt (4, 4).getBrightness(), 0.1f);
        // Samples a point 4 pixels inside the left edge at half height, the same spot in every
        // segment, so that two brightnesses can be compared.
        const auto tint = [&] (juce::Rectangle<float> r) { return image.getPixelAt ((int) r.getX() + 4, (int) r.getCentreY()); };
        EXPECT_GT (tint (d.channels[1]).getBrightness(), tint (d.channels[0]).getBrightness());
        EXPECT_GT (tint (d.details[4]).getBrightness(), tint (d.details[0]).getBrightness());
        // A component has whole-number bounds, so the layout's fractional rectangle is rounded
        // outwards before the comparison.
        EXPECT_EQ (rig.roll.cards.scanAudioBpmField->getBounds(), d.bpmField.getSmallestIntegerContainer());
        rig.roll.closeScanAudioDialog (false);
    }
}
} // namespace nvtest
