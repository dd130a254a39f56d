#pragma once

#include "editor/BackgroundFileRead.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/NoteLoadOverTurns.h"
#include "editor/OnlineTestSupport.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/FakeDisplayAreas.h"
#include "support/FakeRollClocks.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nvtest
{
/** The process-wide preferences an editor reads and writes, put back when the test ends, with the
    UI scale chosen by the test. Lives inside a temporary user folder, since saving writes a file. */
class ScopedEditorSettings
{
public:
    explicit ScopedEditorSettings (int uiScalePercent = 100)
    {
        auto& s = Settings::get();
        saved = { s.mixerPanelOpen, s.mixerPanelX, s.mixerPanelY, s.showSynthQuickStart, s.timeSnapping,
                  s.pitchSnapping, s.useSoftwareRenderer, s.uiScale.load(), s.uiScalePlugin.load(),
                  s.lastBrowseDirectory };
        s.mixerPanelOpen = false;
        s.mixerPanelX = s.mixerPanelY = -1;
        s.showSynthQuickStart = true;
        s.timeSnapping = s.pitchSnapping = true;
        s.useSoftwareRenderer = false;
        s.uiScale = uiScalePercent;
        s.uiScalePlugin = -1;
    }

    ~ScopedEditorSettings()
    {
        auto& s = Settings::get();
        s.mixerPanelOpen = saved.mixerOpen;
        s.mixerPanelX = saved.mixerX;
        s.mixerPanelY = saved.mixerY;
        s.showSynthQuickStart = saved.quickStart;
        s.timeSnapping = saved.timeSnap;
        s.pitchSnapping = saved.pitchSnap;
        s.useSoftwareRenderer = saved.software;
        s.uiScale = saved.scale;
        s.uiScalePlugin = saved.pluginScale;
        s.lastBrowseDirectory = saved.browseFolder;
    }

    ScopedEditorSettings (const ScopedEditorSettings&) = delete;
    ScopedEditorSettings& operator= (const ScopedEditorSettings&) = delete;

private:
    TempUserFolder home;

    struct Saved
    {
        bool mixerOpen;
        int mixerX, mixerY;
        bool quickStart, timeSnap, pitchSnap, software;
        int scale, pluginScale;
        juce::String browseFolder;
    } saved;
};

/** A processor and its editor on fake displays and clocks. Calls the editor schedules are kept,
    with their delays, until the test runs them; they hold only a guarded pointer to the editor. */
struct EditorTestRig
{
    struct Scheduled
    {
        int delayMs;
        std::function<void()> call;
    };

    struct MessageBox
    {
        juce::MessageBoxIconType icon;
        juce::String title, text;
    };

    struct ChooserLaunch
    {
        FileChooserDescription description;
        EditorServices::ChooserCompletion complete;
    };

    enum class Wrapper { plugin, standalone };

    explicit EditorTestRig (int uiScalePercent = 100, Wrapper wrapper = Wrapper::plugin)
        : settings (uiScalePercent), wrapperChosen (chooseWrapper (wrapper))
    {
        // The choice holds for every processor made on this thread until changed.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    ~EditorTestRig() { editor.reset(); }

    EditorServices services()
    {
        EditorServices s;
        s.displays = realDisplays ? &DisplayAreas::system() : static_cast<DisplayAreas*> (&displays);
        s.clocks = &clocks;
        s.schedule = [this] (int delayMs, std::function<void()> call)
        {
            const std::lock_guard<std::mutex> lock (scheduledLock);
            scheduled.push_back ({ delayMs, std::move (call) });
        };
        s.browser = &browser;
        s.windowHelpers = windowHelpers != nullptr ? windowHelpers : nullWindowHelpers.get();
        s.midiPorts = &midiPorts;
        // No dialog opens: launches and boxes are recorded, and the test answers the choosers.
        s.launchChooser = [this] (DescribedFileChooser& chooser, EditorServices::ChooserCompletion complete)
        { chooserLaunches.push_back ({ chooser.description, std::move (complete) }); };
        s.showMessageBox = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text, juce::Component*)
        { messageBoxes.push_back ({ icon, title, text }); };
        return s;
    }

    NorvalentoAudioProcessorEditor& open()
    {
        editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services());
        return *editor;
    }

    void close() { editor.reset(); }

    /** Runs the calls scheduled so far with a delay up to maxDelayMs (all by default), in order;
        calls they schedule wait for the next run. */
    void runScheduled (int maxDelayMs = 1 << 30)
    {
        std::vector<Scheduled> due, later;

        {
            const std::lock_guard<std::mutex> lock (scheduledLock);

            for (auto& s : scheduled)
                (s.delayMs <= maxDelayMs ? due : later).push_back (std::move (s));

            scheduled = std::move (later);
        }

        for (auto& s : due)
            s.call();
    }

    void tick() { editor->timerCallback(); }

    /** Lets the editor's file read on its own thread end, then runs what it posted and the turns
        that put its notes in (an import or merge reads every file that way). */
    void finishBackgroundRead()
    {
        if (auto* read = editor->backgroundRead.get())
            read->waitUntilDone();

        runScheduled();

        while (editor->findChildWithID (NoteLoadOverTurns::kShieldId) != nullptr)
            runScheduled();
    }

    /** Lets the processor's sketch saves end, then runs what they posted. */
    void finishSketchSaves()
    {
        processor.sketchSaves.waitUntilIdle();
        runScheduled();
    }

    static bool chooseWrapper (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper == Wrapper::standalone
                                                          ? juce::AudioProcessor::wrapperType_Standalone
                                                          : juce::AudioProcessor::wrapperType_Undefined);
        return true;
    }

    ScopedEditorSettings settings;
    bool wrapperChosen;
    FakeMidiPorts midiPorts;
    NorvalentoAudioProcessor processor { midiPorts };
    FakeDisplayAreas displays;
    /** Window tests under a real display use the system's displays instead of the fake ones. */
    bool realDisplays = false;
    FakeRollClocks clocks;
    /** Pages the editor opens are written down here; no browser starts. */
    RecordingBrowser browser;
    /** The windowing system the editor sees: none unless a test gives its own. */
    HostedWindowHelpers* windowHelpers = nullptr;
    std::unique_ptr<HostedWindowHelpers> nullWindowHelpers = HostedWindowHelpers::createNull();
    /** Another thread may post (a synth host removing its plug-in there). */
    std::mutex scheduledLock;
    std::vector<Scheduled> scheduled;
    std::vector<MessageBox> messageBoxes;
    std::vector<ChooserLaunch> chooserLaunches;
    std::unique_ptr<NorvalentoAudioProcessorEditor> editor;
};
} // namespace nvtest
