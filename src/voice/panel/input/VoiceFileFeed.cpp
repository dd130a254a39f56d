// An audio file as the voice chain's input: dropped or chosen, decoded by the recorder in the
// background, and scanned once for the singer's pitch range. Every answer from the recorder's
// worker comes back on the message thread holding only a weak reference to the panel, so a panel
// closed meanwhile ignores it; the recorder keeps the file either way.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/input/FileRangeRule.h"

namespace voicefilefeed
{
using SafePanel = juce::Component::SafePointer<VoiceSettingsComponent>;

constexpr double kFallbackRate = 44100.0;

juce::String fileNameOf (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).getFileName();
}
} // namespace voicefilefeed

bool VoiceSettingsComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return filerange::firstAcceptedAudioFile (files).isNotEmpty();
}

void VoiceSettingsComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    // One file per drop: the first the feed can decode.
    const auto path = filerange::firstAcceptedAudioFile (files);

    if (path.isEmpty())
        return;

    if (currentTab == voicelayout::kTrig && dropOnTriggerPad (path, x, y))
        return;

    loadInputFile (path);
}

bool VoiceSettingsComponent::dropOnTriggerPad (const juce::String& path, int x, int y)
{
    // A file dropped on a pad's tile becomes that pad's sample; anywhere else it feeds the chain.
    if (currentTab != voicelayout::kTrig || ! triggersActiveToggle.getToggleState())
        return false;

    const int count = juce::jmin ((int) triggerPads.size(), voicelayout::kMaxTriggerTiles);

    for (int i = 0; i < count; ++i)
    {
        if (! trigPage.triggerTiles[(size_t) i].contains (x, y))
            continue;

        selectedPadIndex = i;
        triggerPads[(size_t) i].samplePath = path;
        loadTriggerSample (i, path);
        refreshTriggerPads();
        repaint();
        return true;
    }

    return false;
}

void VoiceSettingsComponent::openAudioFileChooser()
{
    audioFileChooser = std::make_unique<juce::FileChooser> ("Choose an audio file", juce::File(), filerange::kChooserPatterns);
    audioFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                   [safe = voicefilefeed::SafePanel (this)] (const juce::FileChooser& chooser)
                                   {
                                       if (auto* panel = safe.getComponent())
                                           panel->takeChosenAudioFile (chooser.getResult());
                                   });
}

void VoiceSettingsComponent::takeChosenAudioFile (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || chosen.isDirectory())
        return;

    loadInputFile (chosen.getFullPathName());
}

void VoiceSettingsComponent::loadInputFile (const juce::String& path)
{
    if (! filerange::isAcceptedAudioFile (path))
        return;

    auto& recorder = editor.processor.recorder;
    const double rate = recorder.getSampleRate() > 0.0 ? recorder.getSampleRate() : voicefilefeed::kFallbackRate;
    editor.showBanner ("Loading " + voicefilefeed::fileNameOf (path) + "...", "Long files decode in the background.");

    // A refusal (another file still decoding) answers at once, on this thread.
    recorder.loadAudioFile (juce::File::createFileWithoutCheckingPath (path), rate,
                            [safe = voicefilefeed::SafePanel (this), path] (bool ok, juce::String error)
                            {
                                if (auto* panel = safe.getComponent())
                                    panel->inputFileLoaded (path, ok, error);
                            });
}

void VoiceSettingsComponent::inputFileLoaded (const juce::String& path, bool ok, const juce::String& error)
{
    const auto name = voicefilefeed::fileNameOf (path);

    if (! ok)
    {
        editor.showBanner ("Could not load " + name, error);
        return;
    }

    // The recorder took the path with the audio; the panel switches the chain over to it.
    analyseFileForRange (0);
    setInputSource (true);
    editor.showBanner ("Loaded: " + name, "Play + PRINT, or arm record to place sections at the playhead.");
}

void VoiceSettingsComponent::analyseFileForRange (int attempt)
{
    // The recorder hands no frames while its one worker still decodes (the load that called this
    // may not have let go of it yet): the request is repeated, a bounded number of times.
    editor.processor.recorder.printLoadedAudio (
        kRangeAnalysisBlock,
        [safe = voicefilefeed::SafePanel (this), attempt] (std::shared_ptr<std::vector<PitchTracker::Frame>> frames)
        {
            auto* panel = safe.getComponent();

            if (panel == nullptr)
                return;

            if (frames != nullptr && ! frames->empty())
            {
                // One scan per file: a file too short or too steady for a range keeps the old one.
                if (const auto range = filerange::rangeFromFrames (*frames))
                    panel->applyFileRange (range->low, range->high);

                return;
            }

            if (attempt < kRangeLastAttempt && panel->editor.services.schedule)
                panel->editor.services.schedule (kRangeRetryMs,
                                                 [safe, attempt]
                                                 {
                                                     if (auto* later = safe.getComponent())
                                                         later->analyseFileForRange (attempt + 1);
                                                 });
        });
}

void VoiceSettingsComponent::applyFileRange (float low, float high)
{
    auto& engine = editor.processor.voiceEngine;
    engine.pitchRangeLo.exchange (low);
    engine.pitchRangeHi.exchange (high);

    // The TUNE knobs follow the engine on the next tick.
    editor.voiceProfile.pitchLoNote = low;
    editor.voiceProfile.pitchHiNote = high;
    editor.showBanner ("Range set from file", filerange::rangeDetail ({ low, high }));
}
