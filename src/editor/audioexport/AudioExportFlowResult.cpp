/*
 * Deals with a finished render: the live state is given back, then the outcome is a cancel banner,
 * a failure message or a result window. The window's save callback opens a chooser, whose answer
 * reaches copyRenderedAudioTo to settle the extension and copy the file. These later steps hold
 * weak references and their own copies of the file names, so they do nothing once the flow is
 * gone.
 */
#include "editor/audioexport/AudioExportFlow.h"

#include "editor/audioexport/AudioExportOwner.h"
#include "editor/audioexport/AudioExportTexts.h"
#include "editor/audioexport/RenderResultPanel.h"
#include "io/OfflineAudioRender.h"
#include "io/SafeFileWrite.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

namespace
{
constexpr const char* kFlacExtension = "flac";
constexpr const char* kWavExtension = "wav";
} // namespace

void AudioExportFlow::showRenderResult (bool ok, const juce::File& file, double durationSeconds,
                                        const juce::String& description, bool savedOutputEnabledAtStart)
{
    // Comes first so that each early return below leaves the editor enabled and the processor's
    // output switch restored.
    restoreLiveState (savedOutputEnabledAtStart);

    // A silent file is still offered after the warning, with "SILENT" as its peak.
    if (ok && renderPeak < kSilentPeak)
        owner.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Export is silent",
                              AudioExportTexts::describeSilentRender (renderMidiEventCount));

    // After Cancel the slot is already empty and this does nothing.
    retireCard (renderProgressModal);

    // Tested before ok, so a render that completed just before Cancel took effect still has its
    // file deleted.
    if (renderCancelRequested)
    {
        file.deleteFile();
        owner.showBanner ("Export cancelled", "Nothing was written.");
        return;
    }

    if (! ok || file == juce::File() || ! file.existsAsFile())
    {
        reportRenderFailure();
        return;
    }

    auto panel = std::make_unique<RenderResultPanel> (file, AudioExportTexts::describeDuration (durationSeconds),
                                                      AudioExportTexts::describeSize (file.getSize()), description,
                                                      AudioExportTexts::describeEvents (renderMidiEventCount, renderPeak));

    panel->onSaveAs = [self = juce::WeakReference<AudioExportFlow> (this), file]
    {
        if (self != nullptr)
            self->saveRenderedAudioAs (file, file.hasFileExtension (kFlacExtension));
    };

    owner.showResultWindow (std::move (panel));
}

void AudioExportFlow::saveRenderedAudioAs (const juce::File& renderedFile, bool isFlac)
{
    saveAudioChooser.reset();
    saveAudioChooser = makeFileChooser ("Save Audio As", Settings::get().getLastBrowseDirectory(),
                                        isFlac ? "*.flac" : "*.wav", FileChooserModes::saveFileAskingToReplace);

    owner.launchChooser (*saveAudioChooser, [self = juce::WeakReference<AudioExportFlow> (this), renderedFile, isFlac] (const juce::File& chosen)
    {
        if (self != nullptr)
            self->copyRenderedAudioTo (chosen, renderedFile, isFlac);
    });
}

void AudioExportFlow::copyRenderedAudioTo (const juce::File& chosen, const juce::File& renderedFile, bool isFlac)
{
    // An empty file means the chooser was dismissed; returning here also keeps the remembered
    // browse directory as it was.
    if (chosen == juce::File())
        return;

    Settings::get().setLastBrowseDirectory (chosen);

    const auto target = withForcedExtension (chosen, isFlac ? kFlacExtension : kWavExtension);

    // Kept as a callable because the copy runs either at once or after the user's answer. It holds
    // the target by value, since this method may have returned by then.
    const auto copy = [self = juce::WeakReference<AudioExportFlow> (this), renderedFile, target]
    {
        if (self != nullptr && ! self->owner.saveFileSafely (renderedFile, target))
            self->owner.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Save Audio",
                                        "Norvalento could not save the file. Check the folder permissions and free space.");
    };

    // The chooser asked about the name the user typed; a file the corrected name would replace
    // nobody has agreed to lose yet.
    if (target != chosen && target.exists())
    {
        owner.askToReplace (target, [copy] (bool replace)
        {
            if (replace)
                copy();
        });
        // The answer arrives through the callback; falling through would overwrite the existing
        // file without waiting for it.
        return;
    }

    copy();
}
