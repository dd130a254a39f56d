/*
 * Takes the audio export from its options card through the render thread to the result window,
 * with a fake owner recording what the export asks of the editor. Confirming the card starts a
 * thread that posts its result, and nothing of that result shows until the test joins the thread
 * and runs the owner's queue. That gap lets tests look at the state during a render or cancel at a
 * chosen moment. A recurring check is that the output switch, the render flags and the editor's
 * enabled state are given back, whether the render succeeds, is cancelled, cannot start or loses
 * its editor.
 */
#include "editor/audioexport/AudioExportTestRig.h"
#include "io/AudioFileTestSupport.h"
#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <regex>

using namespace nvtest;

namespace
{
// Expected both when the render thread cannot start and when a finished render has no usable file.
constexpr const char* kFailedText = "Failed to render audio. Make sure a synth is loaded and try again.";

bool isChildOf (const juce::Component& parent, const juce::Component* child)
{
    // The null test comes first because callers pass the flow's card pointer, which is empty when
    // no card is open.
    return child != nullptr && child->getParentComponent() == &parent;
}
} // namespace

TEST (AudioExportFlow, RefusalsExplainThemselvesAndChangeNothing)
{
    // Each row sets up one obstacle and picks the entry point: viaDialog opens the options card,
    // otherwise the render is started directly. The missing instrument appears with both, since it
    // can also go away while the card is open.
    const struct
    {
        const char* what;
        std::function<void (AudioExportRig&)> arrange;
        bool viaDialog;
        const char* text;
    } cases[] = {
        { "a render runs", [] (AudioExportRig& r) { r.flow->renderInProgress = true; }, true,
          "An audio render is already in progress." },
        { "no instrument", [] (AudioExportRig& r) { r.processor.useBuiltInSynth = false; }, true,
          "No synth loaded. Load a synth, built-in synth, or sampler first to render audio." },
        { "no instrument at render time", [] (AudioExportRig& r) { r.processor.useBuiltInSynth = false; }, false,
          "No synth loaded. Load a synth, built-in synth, or sampler first to render audio." },
        { "the hosted synth still loads", [] (AudioExportRig& r) { r.processor.synthHost.loadInProgress = true; }, false,
          "Please wait for the synth to finish loading, then render again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every row gets its own rig, because arrange changes the flow or the processor.
        AudioExportRig rig;
        c.arrange (rig);

        if (c.viaDialog)
            rig.flow->showExportAudioDialog();
        else
            rig.flow->startAudioRender();

        ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.owner.messageBoxes[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (rig.owner.messageBoxes[0].title, "Export Audio");
        EXPECT_EQ (rig.owner.messageBoxes[0].text, juce::String (c.text));
        EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 0);
        EXPECT_FALSE (rig.processor.renderInProgress.load());
        EXPECT_TRUE (rig.processor.outputEnabled.load());
        // A thread that is not joinable shows that none was started.
        EXPECT_FALSE (rig.flow->renderThread.joinable());
        EXPECT_EQ (rig.owner.hostedWindowHides, 0);
    }
}

TEST (AudioExportFlow, TheOptionsCardCoversTheEditorAndCancelClosesIt)
{
    AudioExportRig rig;
    rig.flow->showExportAudioDialog();
    auto* first = rig.flow->exportOptionsModal.get();

    ASSERT_TRUE (isChildOf (rig.owner.parent, first));
    EXPECT_EQ (first->getBounds(), rig.owner.parent.getLocalBounds());
    EXPECT_EQ (rig.owner.hostedWindowHides, 1);

    // Opening again replaces the card.
    rig.flow->showExportAudioDialog();
    // One child means that the first card has left the parent. The pointer in first must not be
    // used from here on.
    EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 1);
    ASSERT_NE (rig.flow->exportOptionsModal, nullptr);

    rig.owner.parent.setSize (1200, 800);
    // The backdrop has no resize handling of its own, so the card follows the new size only
    // through this call.
    rig.flow->layoutCards();
    EXPECT_EQ (rig.flow->exportOptionsModal->getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));

    rig.flow->exportOptionsModal->resolve (false);
    EXPECT_EQ (rig.flow->exportOptionsModal, nullptr);
    EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 0);
    EXPECT_EQ (rig.owner.hostedWindowRestores, 1);
    EXPECT_FALSE (rig.flow->renderInProgress);

    // The card is deleted on a later turn, not inside its own callback.
    EXPECT_EQ (rig.owner.postedCount(), 1u);
    rig.owner.runPosted();
}

TEST (AudioExportFlow, RenderBorrowsTheInstrumentAndShowsTheResult)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 2.0);
    rig.addNote (67, 1.0, 2.0);
    // The notes end at beat 3, so a length of 4 beats can only come from the song end and not from
    // the last note.
    rig.owner.songEndBeat = 4.0;
    rig.processor.tempoBpm = 0.0;   // not set: the render plays at 120
    rig.flow->exportAsFlac = true;
    rig.flow->exportBitDepth = 32;   // set directly: FLAC still renders at 24
    rig.flow->exportSampleRate = 44100.0;
    rig.flow->exportTailSeconds = 0.5;

    rig.renderFromOptionsCard();

    // Rendering: the live processor is silent and switched off, the editor disabled and the
    // progress card up until the result is handled.
    EXPECT_TRUE (rig.flow->renderInProgress);
    EXPECT_TRUE (rig.processor.renderInProgress.load());
    EXPECT_FALSE (rig.processor.outputEnabled.load());
    EXPECT_FALSE (rig.owner.editorEnabled);
    ASSERT_TRUE (isChildOf (rig.owner.parent, rig.flow->renderProgressModal.get()));
    EXPECT_FALSE (rig.flow->renderProgressModal->dismissOnOutsideClick);

    rig.finishRender();

    EXPECT_FALSE (rig.flow->renderInProgress);
    EXPECT_FALSE (rig.processor.renderInProgress.load());
    EXPECT_TRUE (rig.processor.outputEnabled.load());
    EXPECT_TRUE (rig.owner.editorEnabled);
    // The history shows that the editor was disabled once and enabled once, in that order, which
    // the final flag alone would not tell.
    EXPECT_EQ (rig.owner.enabledHistory, (std::vector<bool> { false, true }));
    EXPECT_EQ (rig.flow->renderProgressModal, nullptr);
    EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 0);
    EXPECT_TRUE (rig.owner.messageBoxes.empty());
    EXPECT_EQ (rig.flow->renderProgress.load(), 1.0f);

    ASSERT_EQ (rig.owner.resultWindows.size(), 1u);
    const auto& panel = *rig.owner.resultWindows[0];
    const auto file = panel.getFile();
    // The digits and the hex part differ from run to run, so only the form of the name is checked.
    EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(),
                                   std::regex (R"(^Norvalento_render_\d{8}_\d{6}_[0-9a-f]{8}\.flac$)")));
    EXPECT_EQ (panel.getDescription(), "24-bit 44.1kHz FLAC");
    // 4 beats at 120 bpm last 2 s, and the tail adds 0.5 s.
    EXPECT_EQ (panel.getDurationText(), "2.5s");
    EXPECT_TRUE (panel.getSizeText().endsWith (" MB"));
    // Two notes alone give four note-on and note-off messages, so more than ten shows that other
    // events were rendered with them.
    EXPECT_GT (rig.flow->renderMidiEventCount, 10);
    EXPECT_EQ (panel.getInfoText(), juce::String (rig.flow->renderMidiEventCount) + " MIDI events   peak "
                                      + juce::String (juce::Decibels::gainToDecibels (rig.flow->renderPeak), 1) + " dBFS");

    const auto back = readAudioBack (file);
    ASSERT_TRUE (back.read);
    EXPECT_EQ (back.bitsPerSample, 24);
    EXPECT_EQ (back.sampleRate, 44100.0);
    EXPECT_EQ (back.frames, 110250);   // 4 beats at 120 bpm and 0.5 s at 44.1 kHz
    // Storing the samples at 24 bits rounds them, so the peak read back may differ slightly from
    // the one measured while rendering.
    EXPECT_NEAR (back.peak(), rig.flow->renderPeak, lsbOf (24));
    // A peak of 0.05 is about -26 dBFS, which rules out a file that is silent or nearly so.
    EXPECT_GT (back.peak(), 0.05f);
}

TEST (AudioExportFlow, ARenderStopsTheOwnTransportAndKeepsTheOutputSwitchAsItWas)
{
    // Both positions of the switch are needed: a flow that just turned the output on after a
    // render would pass with true and fail with false.
    for (const bool outputOn : { true, false })
    {
        AudioExportRig rig;
        rig.processor.outputEnabled = outputOn;
        rig.processor.togglePlayback (0.0);
        ASSERT_TRUE (rig.processor.transportPlaying.load());

        rig.renderFromOptionsCard();
        EXPECT_FALSE (rig.processor.transportPlaying.load());
        EXPECT_TRUE (rig.processor.stopRequested.load());
        EXPECT_FALSE (rig.processor.outputEnabled.load());
        // The earlier position is kept in the flow while the processor's own switch is forced off.
        EXPECT_EQ (rig.flow->savedOutputEnabled, outputOn);

        rig.finishRender();
        EXPECT_EQ (rig.processor.outputEnabled.load(), outputOn);
    }
}

TEST (AudioExportFlow, SilentRendersWarnAndStillOfferTheFile)
{
    const struct
    {
        const char* what;
        std::function<void (AudioExportRig&)> arrange;
        const char* textStart;
    } cases[] = {
        { "notes, but the instrument is a sampler without a sample",
          [] (AudioExportRig& r)
          {
              r.addNote (60, 0.0, 1.0);
              r.processor.useSamplerMode = true;
          },
          "Norvalento generated " },
        { "a range without notes",
          [] (AudioExportRig& r)
          {
              // An empty range has no beats to play, so the 0.5 s tail set below is all that gets
              // rendered, and a file still has to come out.
              r.owner.selection = juce::Range<double> (4.0, 4.0);
              r.flow->exportRange = AudioExportFlow::Selection;
          },
          "The render produced no MIDI at all, so the synth had nothing to play." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AudioExportRig rig;
        c.arrange (rig);
        rig.flow->exportTailSeconds = 0.5;
        rig.renderFromOptionsCard();
        rig.finishRender();

        ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.owner.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (rig.owner.messageBoxes[0].title, "Export is silent");
        // Only the start is compared, which leaves the rest of the message free to vary.
        EXPECT_TRUE (rig.owner.messageBoxes[0].text.startsWith (c.textStart)) << rig.owner.messageBoxes[0].text;

        ASSERT_EQ (rig.owner.resultWindows.size(), 1u);
        EXPECT_TRUE (rig.owner.resultWindows[0]->getInfoText().endsWith ("peak SILENT"));
        EXPECT_TRUE (rig.owner.resultWindows[0]->getFile().existsAsFile());
    }
}

TEST (AudioExportFlow, CancelDeletesTheFileAndShowsTheBannerOnly)
{
    for (const bool outputOn : { true, false })
    {
        AudioExportRig rig;
        rig.addNote (60, 0.0, 4.0);
        rig.processor.outputEnabled = outputOn;
        // 4000 beats would last 2000 s at 120 bpm, so the render is still running when Cancel
        // arrives. The note itself fills just the first 4 beats.
        rig.owner.selection = juce::Range<double> (0.0, 4000.0);
        rig.flow->exportRange = AudioExportFlow::Selection;

        rig.renderFromOptionsCard();
        // Cancel only raises a flag and takes the card down. The thread ends later, and the editor
        // is enabled again once finishRender has run the posted result.
        rig.flow->renderProgressModal->resolve (false);   // the card's Cancel
        EXPECT_TRUE (rig.flow->renderCancelRequested.load());
        EXPECT_EQ (rig.flow->renderProgressModal, nullptr);

        rig.finishRender();

        // Comparing the whole list shows that exactly one banner appeared.
        EXPECT_EQ (rig.owner.banners, (std::vector<std::pair<juce::String, juce::String>> { { "Export cancelled", "Nothing was written." } }));
        EXPECT_TRUE (rig.owner.messageBoxes.empty());
        EXPECT_TRUE (rig.owner.resultWindows.empty());
        EXPECT_TRUE (rig.renderedFiles().isEmpty());
        EXPECT_EQ (rig.processor.outputEnabled.load(), outputOn);
        EXPECT_FALSE (rig.processor.renderInProgress.load());
        EXPECT_TRUE (rig.owner.editorEnabled);
    }
}

TEST (AudioExportFlow, CancelAfterTheFileWasWrittenStillDeletesIt)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    rig.renderFromOptionsCard();

    // The render finishes and posts its result; Cancel arrives before the result is handled.
    rig.flow->renderThread.join();
    // The thread was joined without running the queue, so the file is complete while its result is
    // still waiting. finishRender would do both and miss this moment.
    ASSERT_EQ (rig.renderedFiles().size(), 1);
    rig.flow->renderProgressModal->resolve (false);
    // The queued result now meets the cancel request, so it has to delete the finished file and
    // must not show it.
    rig.owner.runPosted();

    EXPECT_EQ (rig.owner.banners.size(), 1u);
    EXPECT_TRUE (rig.owner.resultWindows.empty());
    EXPECT_TRUE (rig.renderedFiles().isEmpty());
}

TEST (AudioExportFlow, ClosingTheEditorDuringARenderWaitsForItAndShowsNothing)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 4.0);
    rig.owner.selection = juce::Range<double> (0.0, 4000.0);
    rig.flow->exportRange = AudioExportFlow::Selection;
    // Off beforehand, so the check after closing shows that the old position came back and the
    // output was not simply turned on.
    rig.processor.outputEnabled = false;

    rig.renderFromOptionsCard();
    // Destroying the flow has to wait for the thread, which still uses the processor.
    rig.flow.reset();

    // The thread is joined and the processor is live again before anything is posted.
    EXPECT_FALSE (rig.processor.renderInProgress.load());
    EXPECT_FALSE (rig.processor.outputEnabled.load());

    // Calls left in the queue outlive the flow, so running them now must neither reach the deleted
    // flow nor show anything.
    rig.owner.runPosted();
    EXPECT_TRUE (rig.owner.messageBoxes.empty());
    EXPECT_TRUE (rig.owner.banners.empty());
    EXPECT_TRUE (rig.owner.resultWindows.empty());
    EXPECT_TRUE (rig.renderedFiles().isEmpty());
    EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 0);
}

TEST (AudioExportFlow, ARenderThreadThatCannotStartGivesEverythingBack)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    // Makes the fake owner return false without starting a thread. By then the export has already
    // claimed the processor and the editor, and all of it has to be undone.
    rig.owner.threadsStart = false;

    rig.renderFromOptionsCard();

    EXPECT_FALSE (rig.flow->renderInProgress);
    EXPECT_FALSE (rig.processor.renderInProgress.load());
    EXPECT_TRUE (rig.processor.outputEnabled.load());
    EXPECT_TRUE (rig.owner.editorEnabled);
    EXPECT_EQ (rig.flow->renderProgressModal, nullptr);
    EXPECT_EQ (rig.owner.parent.getNumChildComponents(), 0);
    ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.owner.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (rig.owner.messageBoxes[0].title, "Export Audio");
    EXPECT_EQ (rig.owner.messageBoxes[0].text, kFailedText);

    // A second try works.
    rig.owner.threadsStart = true;
    // Cleared so that the failure message of the first try does not count against the second.
    rig.owner.messageBoxes.clear();
    rig.renderFromOptionsCard();
    rig.finishRender();
    EXPECT_EQ (rig.owner.resultWindows.size(), 1u);
    EXPECT_TRUE (rig.owner.messageBoxes.empty());
}

TEST (AudioExportFlow, ResultWindowTextsAndAFailedResult)
{
    AudioExportRig rig;
    const auto file = rig.tmp.folder().getChildFile ("done.wav");
    // 3 * 1048576 / 2 is 1572864 bytes, shown as 1.5 MB. The content does not matter here, only
    // the size.
    file.replaceWithData (std::vector<char> (3 * 1048576 / 2).data(), 3 * 1048576 / 2);
    rig.flow->renderInProgress = true;
    rig.flow->renderMidiEventCount = 212;
    // A gain of 0.5 is 20 * log10(0.5) = -6.02 dB, shown as -6.0.
    rig.flow->renderPeak = 0.5f;

    rig.flow->showRenderResult (true, file, 18.04, "24-bit 48kHz WAV", true);

    ASSERT_EQ (rig.owner.resultWindows.size(), 1u);
    const auto& panel = *rig.owner.resultWindows[0];
    EXPECT_EQ (panel.getInfoText(), "212 MIDI events   peak -6.0 dBFS");
    EXPECT_EQ (panel.getDurationText(), "18.0s");
    EXPECT_EQ (panel.getSizeText(), "1.5 MB");
    EXPECT_EQ (panel.getDescription(), "24-bit 48kHz WAV");

    // A failed render, or one whose file is missing or a folder, is reported as a failure.
    for (const auto& [ok, target] : { std::pair<bool, juce::File> { false, file },
                                      std::pair<bool, juce::File> { true, rig.tmp.folder().getChildFile ("gone.wav") },
                                      std::pair<bool, juce::File> { true, rig.tmp.folder() } })
    {
        rig.owner.messageBoxes.clear();
        rig.flow->showRenderResult (ok, target, 1.0, "16-bit 48kHz WAV", true);
        ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.owner.messageBoxes[0].text, kFailedText);
    }

    // Still the one window from the successful result above, so none of the three failures opened
    // another.
    EXPECT_EQ (rig.owner.resultWindows.size(), 1u);
    // The last case passed the folder itself as the rendered file, and handling that failure must
    // not remove it.
    EXPECT_TRUE (rig.tmp.folder().isDirectory());
}

TEST (AudioExportFlow, ShowInFolderHandsTheFolderOverAsOneArgumentWhateverItsName)
{
    AudioExportRig rig;
    FakeDesktopOpener opener;

    // Each name holds characters that a shell would interpret. If one of them ever ran, touch
    // would leave the marker that markerExists looks for.
    for (const auto* name : { "$(touch P)", "a\"; touch P; \"b", "`touch P`", "it's \\ $HOME" })
    {
        SCOPED_TRACE (name);
        const auto folder = opener.workFolder().getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("take.wav");
        // The file has to exist, because a missing one is reported as a failed render and no
        // window opens.
        ASSERT_TRUE (file.replaceWithText ("RIFF"));

        rig.owner.resultWindows.clear();
        rig.flow->renderInProgress = true;
        rig.flow->showRenderResult (true, file, 1.0, "24-bit 48kHz WAV", true);
        ASSERT_EQ (rig.owner.resultWindows.size(), 1u);
        rig.owner.resultWindows[0]->getShowInFolderButton().onClick();

        // Expects a single call with a single argument, the folder's path with its quotes, spaces
        // and dollar signs unchanged.
        EXPECT_EQ (opener.takeCalls(), std::vector<juce::StringArray> { juce::StringArray (folder.getFullPathName()) });
        EXPECT_FALSE (opener.markerExists());
    }
}
