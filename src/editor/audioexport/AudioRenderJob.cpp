/*
 * Renders a sketch to an audio file on the render thread, using the same instrument and effects
 * chain that play live. It takes the processor's lock, stops the playhead, prepares one instrument
 * at the export's rate and block size, and lets renderAudioToFile pull audio through a callback
 * made for that instrument. Afterwards the instrument goes back to its live settings, whether or
 * not the render worked, and the outcome is posted to the message thread. Progress, event count,
 * peak and the cancel request are shared with the export object while the render runs.
 */
#include "editor/audioexport/AudioRenderJob.h"

#include "editor/audioexport/AudioExportFlow.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderCallbacks.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
enum class Instrument { none, hosted, sampler, synth };

/** Prepares the instrument (and the effects chain when asked) for a rate and block size. */
void prepareInstrument (NorvalentoAudioProcessor& processor, Instrument instrument, bool withFx, double sampleRate, int blockSize)
{
    switch (instrument)
    {
        case Instrument::hosted:  processor.synthHost.prepareToPlay (sampleRate, blockSize); break;
        case Instrument::sampler: processor.builtInSampler.prepare (sampleRate); break;
        case Instrument::synth:   processor.builtInSynth.prepare (sampleRate); break;
        case Instrument::none:    return;
    }

    // The none case has already returned, so a job that chose no instrument leaves the effects
    // chain alone too.
    if (withFx)
        processor.fxChain.prepareToPlay (sampleRate, blockSize);
}
} // namespace

void AudioRenderJob::run (AudioRenderJob& job)
{
    auto* flow = job.editor.get();

    if (flow == nullptr || job.processor == nullptr)
        return;

    auto& processor = *job.processor;
    auto& options = job.options;
    bool ok = false;

    // The processor's own lock, not the host's callback lock: the host takes that one, waiting,
    // around every block, so holding it would stall the host's audio thread for the whole render.
    const juce::ScopedLock lock (processor.processorLock);

    // These point into the export object itself, which must stay alive until renderAudioToFile
    // returns; the weak reference does not keep it alive.
    options.progress = &flow->renderProgress;
    options.midiEventCountOut = &flow->renderMidiEventCount;
    options.peakOut = &flow->renderPeak;
    options.fxChain = &processor.fxChain;

    processor.playHead.playing = false;
    processor.blockTransport.forgetPlayback();

    // Stays none, with an empty callback, when the hosted synth is not ready. Rendering and the
    // later re-preparation are then both skipped, and ok remains false.
    Instrument instrument = Instrument::none;
    RenderCallback callback;
    const int bendRange = wholeBendRange (options.mpeBendRange);

    if (job.useHostedSynth)
    {
        // Unloaded, or a load begun, between the click and now: nothing is rendered, rather than
        // a render through a synth that is not ready.
        if (processor.synthHost.isPluginLoaded() && ! processor.synthHost.loadInProgress.load())
        {
            instrument = Instrument::hosted;
            prepareInstrument (processor, instrument, options.withFx, options.sampleRate, options.blockSize);
            processor.synthHost.setPlayHead (&processor.playHead);
            callback = makeHostedSynthRenderCallback (processor.synthHost, options, &processor.playHead);
        }
    }
    else if (job.useSampler)
    {
        instrument = Instrument::sampler;
        processor.builtInSampler.setMemberPitchBendRange ((double) bendRange);
        prepareInstrument (processor, instrument, options.withFx, options.sampleRate, options.blockSize);
        callback = makeSamplerRenderCallback (processor.builtInSampler, options, &processor.playHead);
    }
    else
    {
        instrument = Instrument::synth;
        processor.builtInSynth.setMemberPitchBendRange ((double) bendRange);
        prepareInstrument (processor, instrument, options.withFx, options.sampleRate, options.blockSize);
        callback = makeBuiltInSynthRenderCallback (processor.builtInSynth, options, &processor.playHead);
    }

    if (callback != nullptr)
    {
        // An exception that left a thread's body would end the whole program, so it is turned into
        // a failed render.
        try
        {
            ok = renderAudioToFile (job.outputFile, std::move (callback), job.notes, options, &flow->renderCancelRequested);
        }
        catch (...)
        {
            ok = false;
        }
    }

    try
    {
        // Must run after a failed or cancelled render as well, or live playback would go on with
        // the export's rate. If it throws, the job counts as failed and even a fully written file
        // is deleted below.
        prepareInstrument (processor, instrument, options.withFx, job.liveSampleRate, job.liveBlockSize);
    }
    catch (...)
    {
        ok = false;
    }

    if (! ok)
        job.outputFile.deleteFile();

    // The lambda copies what it needs instead of referring to the job, which may be deleted before
    // the message thread gets to it. The weak reference is read again there, because the export
    // can close in the meantime.
    job.postToMessageThread ([editor = job.editor, ok, file = job.outputFile, duration = job.durationSeconds,
                              description = job.description, saved = job.savedOutputEnabled]
    {
        if (auto* exportFlow = editor.get())
            exportFlow->showRenderResult (ok, file, duration, description, saved);
        else
            file.deleteFile();
    });
}
