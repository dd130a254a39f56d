#pragma once

#include "editor/audioexport/AudioExportFlow.h"
#include "editor/audioexport/AudioExportOwner.h"
#include "editor/audioexport/RenderResultPanel.h"
#include "io/MidiExportTestSupport.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/FileChoosers.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace nvtest
{
/** Stands for the editor window's own painting under the cards. */
class EditorBackdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff111827)); }
};

/** The editor window as the audio export sees it, recording everything the export asks of it.
    Posted calls (from the render thread too) wait in a queue until the test runs them. */
class FakeExportOwner : public AudioExportOwner
{
public:
    FakeExportOwner() { parent.setSize (1000, 700); }

    struct MessageBox
    {
        juce::MessageBoxIconType icon;
        juce::String title, text;
    };

    struct ChooserLaunch
    {
        FileChooserDescription description;
        std::function<void (const juce::File&)> onChosen;
    };

    EditorBackdrop parent;
    double songEndBeat = 16.0;
    std::optional<juce::Range<double>> selection;
    bool editorEnabled = true;
    std::vector<bool> enabledHistory;
    int hostedWindowHides = 0, hostedWindowRestores = 0;
    std::vector<MessageBox> messageBoxes;
    std::vector<std::pair<juce::String, juce::String>> banners;
    std::vector<std::unique_ptr<RenderResultPanel>> resultWindows;
    std::vector<ChooserLaunch> chooserLaunches;
    std::vector<std::pair<juce::File, std::function<void (bool)>>> replaceQuestions;
    std::vector<std::pair<juce::File, juce::File>> copies;
    bool copiesSucceed = true;
    bool threadsStart = true;

    juce::Component& getExportCardParent() override { return parent; }
    double getSongEndBeat() override { return songEndBeat; }
    std::optional<juce::Range<double>> getSelectionTimeRange() override { return selection; }

    void setEditorEnabledForRender (bool enabled) override
    {
        editorEnabled = enabled;
        enabledHistory.push_back (enabled);
    }

    void hideHostedWindow() override { ++hostedWindowHides; }
    void restoreHostedWindow() override { ++hostedWindowRestores; }
    void showBanner (const juce::String& title, const juce::String& subtitle) override { banners.emplace_back (title, subtitle); }

    bool saveFileSafely (const juce::File& source, const juce::File& target) override
    {
        copies.emplace_back (source, target);
        return copiesSucceed && source.copyFileTo (target);
    }

    void askToReplace (const juce::File& target, std::function<void (bool)> onAnswer) override
    {
        replaceQuestions.emplace_back (target, std::move (onAnswer));
    }

    void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        messageBoxes.push_back ({ icon, title, text });
    }

    void showResultWindow (std::unique_ptr<RenderResultPanel> panel) override { resultWindows.push_back (std::move (panel)); }

    void launchChooser (DescribedFileChooser& chooser, std::function<void (const juce::File&)> onChosen) override
    {
        chooserLaunches.push_back ({ chooser.description, std::move (onChosen) });
    }

    void postToMessageThread (std::function<void()> call) override
    {
        const std::lock_guard<std::mutex> lock (postedMutex);
        posted.push_back (std::move (call));
    }

    bool startRenderThread (std::thread& slot, std::function<void()> body) override
    {
        return threadsStart && AudioExportOwner::startRenderThread (slot, std::move (body));
    }

    /** Runs the posted calls, and the ones they post, until none is left. */
    void runPosted()
    {
        for (;;)
        {
            std::function<void()> call;

            {
                const std::lock_guard<std::mutex> lock (postedMutex);

                if (posted.empty())
                    return;

                call = std::move (posted.front());
                posted.pop_front();
            }

            call();
        }
    }

    size_t postedCount()
    {
        const std::lock_guard<std::mutex> lock (postedMutex);
        return posted.size();
    }

private:
    std::mutex postedMutex;
    std::deque<std::function<void()>> posted;
};

/** A processor with the built-in synth, its fake editor window and the export between them, in a
    temporary folder of their own. */
struct AudioExportRig
{
    ScopedTmpDir tmp;
    NorvalentoAudioProcessor processor;
    FakeExportOwner owner;
    std::unique_ptr<AudioExportFlow> flow = std::make_unique<AudioExportFlow> (owner, processor);

    AudioExportRig();
    ~AudioExportRig();

    /** A note of the sketch. */
    void addNote (int noteNumber, double startBeat, double lengthBeats);

    /** Waits for the render thread and runs what it posted. */
    void finishRender();

    /** Opens the options card and confirms it. */
    void renderFromOptionsCard();

    /** The files in the export folder. */
    juce::Array<juce::File> renderedFiles() const;
};
} // namespace nvtest
