/*
 * Puts plug-in instances into the synth host and checks how the editor gives them a view on the
 * synth page, fits the window round that view, logs the steps and reports failures. Instances are
 * inserted directly, or in one test brought in by the host's own threads; completeSynthLoad,
 * showPage or the tick then does the editor's part. Display areas and the detached preference are
 * set before that step, because the outcome depends on them. A test that leaves a plug-in loaded
 * unloads it at its end, while the rig and the editor still exist.
 */
#include "editor/EditorTestRig.h"

#include "support/ComponentSnapshot.h"
#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/PluginInstanceStub.h"

#include <thread>

namespace
{
using nvtest::EditorTestRig;

/** An instrument whose editor has the size the test asks for. */
class SizedSynth final : public nvtest::PluginInstanceStub
{
public:
    SizedSynth (const juce::String& name, juce::Point<int> editorSize) : PluginInstanceStub (name), size (editorSize) {}

    class View final : public juce::AudioProcessorEditor
    {
    public:
        View (SizedSynth& p) : AudioProcessorEditor (p) { setSize (p.size.x, p.size.y); }
    };

    // The caller owns the returned view, as JUCE asks of createEditor.
    juce::AudioProcessorEditor* createEditor() override { return new View (*this); }
    bool hasEditor() const override { return true; }
    // Five bytes without the terminating null, enough to give a state dump something to write.
    void getStateInformation (juce::MemoryBlock& state) override { state.append ("state", 5); }

    juce::Point<int> size;
};

/** Counts the host's parameter-information refreshes. */
struct HostNoticeCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // JUCE sends this notice for other changes too, so only those flagged as parameter information
    // are counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++infoChanges;
    }

    int infoChanges = 0;
};

/** The editor's lines of the load log, each without its time, after checking the time's form. */
juce::StringArray editorLoadLines()
{
    juce::StringArray lines;
    lines.addLines (SynthHost::getBreadcrumbLogPath().loadFileAsString());
    juce::StringArray ours;

    // For "12:34:56  [9] done" the colons sit at 2 and 5 and characters 8 to 10 are "  [", so "
    // [9] done" is kept. With milliseconds a dot would stand at 8 and the line would be dropped,
    // which makes a wrong time format show up as a missing line. The length is tested first so
    // that the positions read exist.
    for (const auto& line : lines)
    {
        // "HH:MM:SS  [n] ..." with no milliseconds.
        if (line.length() > 10 && line[2] == ':' && line[5] == ':' && line.substring (8, 11) == "  [")
            ours.add (line.substring (8));
    }

    return ours;
}

// Call this after the editor is open and its scheduled calls have run, just before the load, so
// that the file holds only that load's lines. The folder is created because the log cannot be
// written without it.
void prepareLoadLog()
{
    SynthHost::getBreadcrumbLogPath().getParentDirectory().createDirectory();
    SynthHost::getBreadcrumbLogPath().deleteFile();
}
} // namespace

TEST (EditorSynthLoad, SuccessInstallsTheEditorLogsAndKeepsEffectMappings)
{
    EditorTestRig rig;
    Settings::get().synthOpensDetached = false;
    auto& editor = rig.open();
    rig.runScheduled();
    prepareLoadLog();

    auto& processor = rig.processor;
    // Only this mapping points into the instrument being replaced, so only it may be cleared. The
    // effect parameter and the effect's mix have to survive.
    processor.setParameterMapping (0, 3, "Cutoff", MappableParameter::kInstrumentSlot);
    processor.setParameterMapping (1, 2, "Echo Time", 0);
    // The result is the index of the parameter that took the mapping and is used to look it up
    // after the load, so a negative value has to stop the test.
    const int mix = processor.mapFxMix (1, "Reverb");
    ASSERT_GE (mix, 0);

    // Opened only so that the load can be seen to close it.
    editor.openQuickStartPanel();
    ASSERT_TRUE (nvtest::insertBundle (processor.synthHost, nvtest::fixSynthBundle()));

    HostNoticeCounter notices;
    // Listens just during the completion, so that notices from the set-up are not counted, and is
    // removed before the counter goes out of scope. One notice is expected for each parameter,
    // mapped or not.
    processor.addListener (&notices);
    editor.completeSynthLoad (true, {});
    processor.removeListener (&notices);

    EXPECT_EQ (notices.infoChanges, MappableParameter::kNumParameters);
    EXPECT_FALSE (processor.getMappedParameter (0)->isMapped());
    EXPECT_TRUE (processor.getMappedParameter (1)->isMapped());
    EXPECT_EQ (processor.getMappedParameter (mix)->getHostedParamIndex(), MappableParameter::kFxMixTarget);
    EXPECT_FALSE (processor.useBuiltInSynth.load());
    EXPECT_FALSE (processor.useSamplerMode.load());

    EXPECT_TRUE (editor.hostedPage.hasHostedEditor());
    EXPECT_EQ (editor.synthTab.getLabelText(), "Piano Roll");
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);
    EXPECT_EQ (editor.quickStartPane.quickStartCatcher, nullptr);
    EXPECT_EQ (editor.paramStrip.getSynthName(), "FixSynth");
    EXPECT_EQ (editor.paramStrip.getSynthTier(), 3);

    const auto* view = editor.hostedPage.getHostedEditorView();
    ASSERT_NE (view, nullptr);
    const juce::String size = juce::String (view->getWidth()) + "x" + juce::String (view->getHeight());
    // Comparing the joined text catches missing, extra and reordered lines at once. The dash goes
    // through CharPointer_UTF8 because juce::String expects plain ASCII from a char literal.
    EXPECT_EQ (editorLoadLines().joinIntoString ("\n"),
               "  [9] createHostedEditor()...\n"
               "  [10] createHostedEditor() returned OK (" + size + ")\n"
               + juce::String (juce::CharPointer_UTF8 ("  [11] setEditor() \xe2\x80\x94 hosting mode: FixSynth\n"))
               + "  [12] setEditor() complete");

    // The tick sees this load's editor in place and leaves it.
    const auto* installed = editor.hostedPage.getHostedEditorView();
    rig.tick();
    EXPECT_EQ (editor.hostedPage.getHostedEditorView(), installed);
    processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, APostedLoadFromTheListLogsItsCallbackAndCanOpenDetached)
{
    EditorTestRig rig;
    Settings::get().synthOpensDetached = true;
    auto& editor = rig.open();
    // Has to be set before the load, which opens the window by itself when the preference says
    // detached.
    editor.hostedPage.placeWindowsOnDesktop = false;
    rig.runScheduled();
    prepareLoadLog();

    editor.startSynthLoad (nvtest::fixSynthBundle(), true);
    EXPECT_TRUE (editor.hostedPage.isLoading());

    // The host answers on the message thread; its answer waits in the editor's posted calls.
    auto& host = rig.processor.synthHost;

    // Each round joins the host's threads and then delivers the messages they posted, until the
    // editor's own call turns up in the rig. The limit of 100 rounds turns a load that never
    // answers into a failed check instead of an endless loop.
    for (int round = 0; round < 100 && rig.scheduled.empty(); ++round)
    {
        std::vector<std::thread> threads;

        {
            // The threads are taken out under the lock but joined outside it, since joining while
            // holding it would wait forever on a thread that needs the same lock.
            const std::lock_guard<std::mutex> lock (host.scanThreadsMutex);
            threads.swap (host.scanThreads);
        }

        for (auto& thread : threads)
            thread.join();

        nvtest::dispatchPendingMessages();
    }

    rig.runScheduled();
    EXPECT_FALSE (editor.hostedPage.isLoading());
    ASSERT_TRUE (rig.processor.synthHost.isPluginLoaded());
    EXPECT_TRUE (editor.hostedPage.isDetached());

    const auto lines = editorLoadLines();
    ASSERT_FALSE (lines.isEmpty());
    // A direct completeSynthLoad logs from [9] on, so [8b] in first place shows that the posted
    // callback ran.
    EXPECT_EQ (lines[0], "  [8b] callAsync callback entered (success=true)");
    EXPECT_EQ (lines[lines.size() - 1], "  [12] setEditor() complete");

    // Docked first, so that the view is back on the page before its instance goes.
    editor.hostedPage.setDetached (false);
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, FailureWarnsAndGivesAnEarlierSynthItsEditorBack)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();

    editor.completeSynthLoad (false, "No plug-in in that file");
    ASSERT_EQ (rig.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.messageBoxes[0].title, "Failed to load plugin");
    EXPECT_EQ (rig.messageBoxes[0].text, "No plug-in in that file");
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());

    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<SizedSynth> ("Earlier", juce::Point<int> (300, 200)),
                                         "Earlier", "/plugins/Earlier.vst3"));
    // Leaves the page without a view, so the one found below must come from the failed load's
    // recovery.
    editor.hostedPage.showBrowser();
    editor.completeSynthLoad (false, "Crashed while loading");
    EXPECT_EQ (rig.messageBoxes.size(), 2u);
    EXPECT_TRUE (editor.hostedPage.hasHostedEditor());
    EXPECT_EQ (editor.currentPage, 1);
    EXPECT_EQ (editor.synthTab.getLabelText(), "Piano Roll");
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, WindowGrowsAroundALargeEditorWithinTheDisplay)
{
    EditorTestRig rig;
    Settings::get().synthOpensDetached = false;
    // The second rectangle is the part of the display that windows may use, and window sizes are
    // held to it; the number after it is the scale.
    rig.displays.displays = { { { 0, 0, 2560, 1440 }, { 0, 0, 2560, 1400 }, 2.0, true } };
    auto& editor = rig.open();
    rig.runScheduled();
    editor.setSize (1200, 800);

    // An ASSERT in here leaves only the lambda, so the checks after a failed load still run.
    const auto load = [&] (juce::Point<int> viewSize)
    {
        ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<SizedSynth> ("Big", viewSize), "Big", "/plugins/Big.vst3"));
        editor.completeSynthLoad (true, {});
    };

    // 3000 x 2000 on a display scaled 2 counts as 1500 x 1000.
    load ({ 3000, 2000 });
    // The window ends up 22 wider and 129 higher than the 1500 x 1000 view. Both sizes fit into
    // 2560 x 1400, so nothing is cut.
    EXPECT_EQ (editor.getWidth(), 1522);
    EXPECT_EQ (editor.getHeight(), 1129);
    EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 2560 + 64);
    nvtest::saveComponentSnapshot (editor, "editor-after-large-synth");

    // Clamped to a smaller user area.
    rig.displays.displays = { { { 0, 0, 1400, 1040 }, { 0, 0, 1400, 1000 }, 2.0, true } };
    editor.setSize (1200, 800);
    load ({ 3000, 2000 });
    // The same view would need 1522 x 1129 again, but only 1400 x 1000 is usable.
    EXPECT_EQ (editor.getWidth(), 1400);
    EXPECT_EQ (editor.getHeight(), 1000);

    // A small editor never shrinks the window.
    editor.setSize (1200, 800);
    load ({ 400, 300 });
    // At scale 2 the view counts as 200 x 150, far less than the window already offers.
    EXPECT_EQ (editor.getWidth(), 1200);
    EXPECT_EQ (editor.getHeight(), 800);

    // Full screen: the limits follow the editor but the bounds stay.
    editor.fullscreen.isFullscreen = true;
    load ({ 2800, 1900 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));
    // Higher than the 1464 that the display's 1400 plus 64 would give, so a narrow display does
    // not pull the limit down that far.
    EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 2000);
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 600);
    editor.fullscreen.isFullscreen = false;
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, ReDockingFitsAScaledEditorInLogicalPixels)
{
    EditorTestRig rig;
    Settings::get().synthOpensDetached = false;
    rig.displays.displays = { { { 0, 0, 3840, 2160 }, { 0, 0, 3840, 2120 }, 2.0, true } };
    auto& editor = rig.open();
    rig.runScheduled();
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<SizedSynth> ("Wide", juce::Point<int> (1600, 1000)),
                                         "Wide", "/plugins/Wide.vst3"));
    editor.showPage (1);
    ASSERT_TRUE (editor.hostedPage.hasHostedEditor());
    editor.setSize (900, 600);
    // Read after setSize, since the page's size follows the window's and the expected values are
    // worked out from it.
    const auto page = editor.hostedPage.getBounds();

    editor.onSynthPageDetached (false);
    EXPECT_FALSE (editor.paramStrip.detached);
    // The fitting is scheduled rather than done inside the callback, so the window has its new
    // size only after this.
    rig.runScheduled();

    // As if the editor were 800 x 500.
    EXPECT_EQ (editor.getWidth(), std::max (900, 900 + 800 - page.getWidth() + 26));
    // The window grows by what the page lacks plus a margin, and never shrinks. A page 500 high
    // would give 600 + 500 - 500 + 53 = 653, while one 600 high gives 553 and the window stays at
    // 600.
    EXPECT_EQ (editor.getHeight(), std::max (600, 600 + 500 - page.getHeight() + 53));
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, TheTickGivesARestoredSynthItsEditorAndDumpsItsStateOnRequest)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    // No completeSynthLoad follows, so it is left to the page and the tick to notice the instance.
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<SizedSynth> ("Restored", juce::Point<int> (300, 200)),
                                         "Restored", "/plugins/Restored.vst3"));
    ASSERT_FALSE (editor.hostedPage.hasHostedEditor());

    // Behind the roll the page waits; shown, an editor that went away comes back.
    rig.tick();
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());
    editor.showPage (1);
    editor.hostedPage.showBrowser();
    ASSERT_FALSE (editor.hostedPage.hasHostedEditor());
    rig.tick();
    EXPECT_TRUE (editor.hostedPage.hasHostedEditor());
    const auto* view = editor.hostedPage.getHostedEditorView();
    rig.tick();
    EXPECT_EQ (editor.hostedPage.getHostedEditorView(), view) << "one editor per instance";

    // A new load completion means a new instance: its editor replaces the old one.
    ++rig.processor.synthHost.loadCompletions;
    rig.tick();
    // Only presence is checked: a new view may be allocated at the address of the deleted one, so
    // comparing pointers would prove nothing.
    EXPECT_NE (editor.hostedPage.getHostedEditorView(), nullptr);

    const auto folder = juce::File::createTempFile ("dump-request");
    // createTempFile only picks an unused name, so the folder has to be made before the request
    // can be put into it.
    folder.createDirectory();
    editor.stateDumpRequest = folder.getChildFile ("DUMP_STATE");
    ASSERT_TRUE (editor.stateDumpRequest.create().wasOk());
    // The tick looks once a second: the next look is made due now.
    editor.nextStateDumpLookMs = juce::Time::getMillisecondCounter();
    rig.tick();
    // The request is deleted once it is served, so one file leads to one dump, written beside it.
    EXPECT_FALSE (editor.stateDumpRequest.exists());
    EXPECT_TRUE (folder.getChildFile ("norvalento_plugin_state.bin").existsAsFile());
    folder.deleteRecursively();
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorSynthLoad, ASynthTheSketchCouldNotBringBackIsNamedAndTheBrowserOffered)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    ASSERT_EQ (editor.currentPage, 0);

    juce::PluginDescription gone;
    gone.name = "Keys";
    gone.fileOrIdentifier = "/plugins/Keys.vst3";
    // Records the problem as a failed restore would, so no plug-in is needed. The next tick picks
    // it up and builds the message from the name and path given here.
    rig.processor.synthHost.noteRestoreProblem (SynthRestoreNotice::Kind::missing, gone, {});
    rig.tick();

    ASSERT_NE (editor.confirmDialog, nullptr);
    EXPECT_EQ (editor.confirmDialog->getTitle(), "Synth Not Found");
    EXPECT_TRUE (editor.confirmDialog->getMessage().startsWith ("Keys was not found at:\n/plugins/Keys.vst3\n"));
    EXPECT_EQ (editor.confirmDialog->getConfirmText(), "Open Synth Browser");
    nvtest::saveComponentSnapshot (editor, "editor-synth-not-found");

    // Offered once: the next ticks ask nothing more; the answer opens the browser.
    editor.confirmDialog->onResult (true);
    // Whatever the answer scheduled has to finish before the tick that checks for a second
    // question.
    rig.runScheduled();
    rig.tick();
    EXPECT_EQ (editor.confirmDialog, nullptr);
    EXPECT_EQ (editor.currentPage, 1);
    EXPECT_TRUE (editor.hostedPage.isVisible());
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());
}

TEST (EditorSynthLoad, AfterARedockTheRollPageHidesTheSynthsEditor)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<SizedSynth> ("Pad", juce::Point<int> { 300, 200 }),
                                         "Pad", "/plugins/Pad.vst3"));
    editor.showPage (1);
    rig.tick();
    ASSERT_TRUE (editor.hostedPage.hasHostedEditor());

    editor.hostedPage.createEditor = [&rig] { return rig.processor.synthHost.createPluginEditor(); };
    editor.hostedPage.setDetached (true);
    editor.hostedPage.setDetached (false);
    rig.runScheduled();
    // Fetched only now, because detaching and docking may replace the view and an earlier pointer
    // could be stale.
    auto* view = editor.hostedPage.getHostedEditorView();
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isVisible());

    // A dialog came and went over the page while it showed, then the roll's page.
    editor.hostedPage.hideFloatingEditor();
    // The page changes between hiding and restoring, so the restore has to go by the page shown
    // now and not by the state it hid. Otherwise the synth's view would lie over the roll.
    editor.showPage (0);
    editor.hostedPage.restoreFloatingEditor();
    EXPECT_FALSE (view->isVisible());

    editor.showPage (1);
    EXPECT_TRUE (view->isVisible());
    // The window and the view go before the instance, since JUCE expects an editor to be deleted
    // before its processor.
    editor.hostedPage.destroyFloatingWindow();
    editor.hostedPage.showBrowser();
    rig.processor.synthHost.unloadPlugin();
}
