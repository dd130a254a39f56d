/*
 * Takes an audio export from its options card to a running render thread, and undoes the start
 * when it fails or the object goes away. Confirming the options leads to startAudioRender, which
 * silences the live processor, copies settings and notes into a shared job, shows a progress card
 * and hands the job to the thread. From then until restoreLiveState, renderInProgress blocks a
 * second start. Cards sit in owning slots and report through callbacks holding weak references, so
 * a late answer does nothing once the flow is gone.
 */
#include "editor/audioexport/AudioExportFlow.h"

#include "editor/audioexport/AudioExportOwner.h"
#include "editor/audioexport/AudioExportTexts.h"
#include "editor/audioexport/AudioRenderJob.h"
#include "editor/audioexport/ExportAudioOptionsPanel.h"
#include "editor/audioexport/RenderProgressView.h"
#include "io/RenderFiles.h"
#include "model/PlaybackExpansion.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <cmath>

namespace
{
constexpr const char* kExportTitle = "Export Audio";
constexpr const char* kNoInstrumentText = "No synth loaded. Load a synth, built-in synth, or sampler first to render audio.";
constexpr const char* kFailedText = "Failed to render audio. Make sure a synth is loaded and try again.";
constexpr int kMinimumBars = 4;
} // namespace

AudioExportFlow::AudioExportFlow (AudioExportOwner& o, NorvalentoAudioProcessor& p)
    : owner (o), processor (p)
{
}

AudioExportFlow::~AudioExportFlow()
{
    // The render holds pointers into this object: it is stopped and waited for first. Nothing is
    // shown from here; the result it posts finds no export and deletes its file.
    renderCancelRequested = true;

    // A thread whose body has finished is still joinable, and destroying a joinable std::thread
    // terminates the program, so the join does not depend on renderInProgress.
    if (renderThread.joinable())
        renderThread.join();

    if (renderInProgress)
    {
        // Only the processor is put back. restoreLiveState would also call the owner to enable and
        // repaint the editor, which teardown avoids.
        processor.outputEnabled = savedOutputEnabled;
        processor.renderInProgress = false;
        renderInProgress = false;
    }
}

//==================================================================================================
bool AudioExportFlow::isInstrumentAvailable() const
{
    return processor.synthHost.isPluginLoaded() || processor.useBuiltInSynth.load();
}

double AudioExportFlow::getRenderBpm() const
{
    const double bpm = processor.tempoBpm.load();
    // NaN already fails the comparison with 0, but infinity passes it, hence the separate finite
    // check.
    return bpm > 0.0 && std::isfinite (bpm) ? bpm : kDefaultBpm;
}

bool AudioExportFlow::isLoopRegionAvailable()
{
    return owner.getSongEndBeat() <= kUnboundedSongEnd;
}

bool AudioExportFlow::isSelectionAvailable()
{
    return owner.getSelectionTimeRange().has_value();
}

void AudioExportFlow::showCard (std::unique_ptr<HouseModal>& slot, std::unique_ptr<HouseModal> card)
{
    // A card of the same kind still open is replaced without its callback running.
    if (slot != nullptr)
        owner.getExportCardParent().removeChildComponent (slot.get());

    // The assignment deletes the previous card at once, so showCard must not replace a card from
    // inside that card's own callback. Such callbacks empty the slot through retireCard first.
    slot = std::move (card);
    auto& parent = owner.getExportCardParent();
    parent.addAndMakeVisible (*slot);
    slot->setBounds (parent.getLocalBounds());
    slot->toFront (true);
}

void AudioExportFlow::retireCard (std::unique_ptr<HouseModal>& slot)
{
    if (slot == nullptr)
        return;

    // Releasing empties the slot immediately, so layoutCards and a repeated retireCard find null.
    // Ownership moves to a shared pointer because std::function needs a copyable callable, which a
    // lambda holding a unique_ptr is not.
    std::shared_ptr<HouseModal> retired (slot.release());

    if (auto* parent = retired->getParentComponent())
        parent->removeChildComponent (retired.get());

    // Deleted when the posted call is done with, run or not.
    owner.postToMessageThread ([retired] {});
}

void AudioExportFlow::layoutCards()
{
    const auto bounds = owner.getExportCardParent().getLocalBounds();

    for (auto* card : { exportOptionsModal.get(), renderProgressModal.get() })
        if (card != nullptr)
            card->setBounds (bounds);
}

//==================================================================================================
void AudioExportFlow::showExportAudioDialog()
{
    if (renderInProgress)
    {
        owner.showMessageBox (juce::MessageBoxIconType::InfoIcon, kExportTitle, "An audio render is already in progress.");
        return;
    }

    if (! isInstrumentAvailable())
    {
        owner.showMessageBox (juce::MessageBoxIconType::InfoIcon, kExportTitle, kNoInstrumentText);
        return;
    }

    auto card = std::make_unique<HouseModal> (kExportTitle, std::make_unique<ExportAudioOptionsPanel> (*this), "Render", "Cancel");

    card->onResult = [self = juce::WeakReference<AudioExportFlow> (this)] (bool confirmed)
    {
        if (self == nullptr)
            return;

        // This lambda and its captured self live inside the card, so deleting the card here would
        // destroy them while they run; retireCard puts the deletion off. The options card also has
        // to go before startAudioRender shows the progress card.
        self->retireCard (self->exportOptionsModal);
        self->owner.restoreHostedWindow();

        if (confirmed && ! self->renderInProgress)
            self->startAudioRender();
    };

    owner.hideHostedWindow();
    showCard (exportOptionsModal, std::move (card));
}

// A selection or bounded loop region returns with its own span; every other case falls through to
// the note scan, so both outputs are always set.
void AudioExportFlow::getExportRange (int range, double& startBeat, double& endBeat)
{
    if (range == Selection)
    {
        if (const auto span = owner.getSelectionTimeRange())
        {
            startBeat = span->getStart();
            endBeat = span->getEnd();
            return;
        }
    }
    else if (range == LoopRegion)
    {
        const double songEnd = owner.getSongEndBeat();

        if (songEnd < kUnboundedSongEnd)
        {
            startBeat = 0.0;
            endBeat = songEnd;
            return;
        }
    }

    double lastEnd = 0.0;

    for (const auto& note : processor.noteStore.copyNotes())
        lastEnd = juce::jmax (lastEnd, note.startBeat + note.lengthBeats);

    const double beatsPerBar = processor.getBeatsPerBar();
    startBeat = 0.0;
    // With 4 beats per bar, a last note ending at beat 17 gives ceil(4.25) * 4 = 20, while one
    // ending at beat 9 rounds to 12 and is raised to 16. An empty note store also gives four bars.
    endBeat = juce::jmax (std::ceil (lastEnd / beatsPerBar) * beatsPerBar, kMinimumBars * beatsPerBar);
}

//==================================================================================================
void AudioExportFlow::startAudioRender()
{
    if (renderInProgress)
        return;

    const bool hostedLoaded = processor.synthHost.isPluginLoaded();
    const bool builtInOn = processor.useBuiltInSynth.load();
    const bool samplerMode = processor.useSamplerMode.load();

    // The refusals come before any live state is touched, so they can return without restoring
    // anything. The instrument is checked again because it may have changed while the options card
    // was open.
    if (processor.synthHost.loadInProgress.load())
    {
        owner.showMessageBox (juce::MessageBoxIconType::InfoIcon, kExportTitle,
                              "Please wait for the synth to finish loading, then render again.");
        return;
    }

    if (! hostedLoaded && ! builtInOn)
    {
        owner.showMessageBox (juce::MessageBoxIconType::InfoIcon, kExportTitle, kNoInstrumentText);
        return;
    }

    // Quiet the live processor: its own transport stops and the audio block goes silent.
    if (processor.transportPlaying.exchange (false))
        processor.stopRequested = true;

    processor.renderInProgress = true;
    // Reads the old switch position and turns the output off in one atomic step; the old value is
    // what gets restored later.
    savedOutputEnabled = processor.outputEnabled.exchange (false);

    AudioRenderSettings settings;
    settings.sampleRate = exportSampleRate;
    settings.blockSize = kRenderBlockSize;
    settings.bpm = getRenderBpm();
    getExportRange (exportRange, settings.startBeat, settings.endBeat);
    settings.tailSeconds = exportTailSeconds;
    // The limit applies to the job only. exportBitDepth keeps the user's choice, so going back to
    // WAV uses it again.
    settings.bitsPerSample = exportAsFlac ? juce::jmin (exportBitDepth, RenderOptions::kMaxFlacBits) : exportBitDepth;
    settings.useFlac = exportAsFlac;
    settings.normalize = exportNormalize;
    settings.outputMode = processor.midiOutputMode.load();
    settings.mpeBendRange = processor.mpePitchBendRange.load();
    settings.monoBendRange = processor.monoBendRange.load();
    settings.withFx = exportIncludeFx;

    auto job = std::make_shared<AudioRenderJob>();
    job->editor = this;
    job->processor = &processor;
    job->useHostedSynth = hostedLoaded;
    job->useSampler = samplerMode;
    // The job gets its own notes, taken on this thread, so the render does not read the live store
    // for them.
    job->notes = expandNotesForExport (processor.noteStore.copyNotes());
    job->outputFile = makeRenderFileName (exportAsFlac ? "flac" : "wav");
    job->options = settings;
    job->liveSampleRate = processor.currentSampleRate > 0.0 ? processor.currentSampleRate : kFallbackLiveSampleRate;
    job->liveBlockSize = processor.currentBlockSize >= 1 ? processor.currentBlockSize : kFallbackLiveBlockSize;
    job->savedOutputEnabled = savedOutputEnabled;
    job->durationSeconds = settings.getDurationSeconds();
    // Passes the depth from the settings, not the option, so the text names the depth after the
    // FLAC limit.
    job->description = AudioExportTexts::describeRender (settings.bitsPerSample, exportSampleRate, exportAsFlac,
                                                         exportNormalize, exportIncludeFx);
    // Captures the owner rather than this object. The owner must therefore outlive the render
    // thread, which the join in the destructor ensures as long as the owner outlives the flow.
    job->postToMessageThread = [&o = owner] (std::function<void()> call) { o.postToMessageThread (std::move (call)); };

    renderInProgress = true;
    // Cleared before the thread starts: a flag left set by an earlier cancel would stop the new
    // render too.
    renderCancelRequested = false;
    renderProgress = 0.0f;

    // An earlier render's thread stays joinable after its result was handled, and assigning over a
    // joinable std::thread terminates the program.
    if (renderThread.joinable())
        renderThread.join();

    owner.setEditorEnabledForRender (false);
    owner.getExportCardParent().repaint();

    auto card = std::make_unique<HouseModal> ("Exporting Audio", std::make_unique<RenderProgressView> (renderProgress), juce::String(),
                                              "Cancel");
    card->dismissOnOutsideClick = false;
    card->onResult = [self = juce::WeakReference<AudioExportFlow> (this)] (bool)
    {
        if (self == nullptr)
            return;

        // Any answer from this card means cancel, whatever its bool. Only the flag is set here;
        // the live state stays borrowed until the result arrives in showRenderResult.
        self->renderCancelRequested = true;
        self->retireCard (self->renderProgressModal);
    };

    showCard (renderProgressModal, std::move (card));

    // The reset drops the thread's share of the job as soon as the render returns, instead of when
    // the lambda itself is destroyed.
    if (! owner.startRenderThread (renderThread, [job]() mutable { AudioRenderJob::run (*job); job.reset(); }))
    {
        // No thread will post a result: everything the start changed is put back here.
        restoreLiveState (savedOutputEnabled);
        retireCard (renderProgressModal);
        reportRenderFailure();
    }
}

void AudioExportFlow::reportRenderFailure()
{
    owner.showMessageBox (juce::MessageBoxIconType::WarningIcon, kExportTitle, kFailedText);
}

// Shared by a failed start and by showRenderResult. It leaves the progress card and the thread
// alone: callers retire the card, and the next start or the destructor joins the thread.
void AudioExportFlow::restoreLiveState (bool outputEnabled)
{
    processor.outputEnabled = outputEnabled;
    processor.renderInProgress = false;
    renderInProgress = false;
    owner.setEditorEnabledForRender (true);
    owner.getExportCardParent().repaint();
}
