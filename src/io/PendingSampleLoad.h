#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class NorvalentoAudioProcessor;

/** Loads the sample file a document names into the processor's sampler, with the root note and
    regions the document saved. The file is decoded on the message thread only: a load on another
    thread posts the task there, and a task that arrives after its processor was destroyed does
    nothing. */
struct PendingSampleLoad
{
    NorvalentoAudioProcessor* processor = nullptr;
    /** The processor's lifetime token (NorvalentoAudioProcessor::getAliveToken). */
    std::weak_ptr<float> alive;
    juce::String path;
    int rootNote = 60;
    int loopMode = 0;
    int loopStart = 0;
    int loopEnd = 0;
    int playStart = 0;
    int playEnd = 0;

    /** Nothing when the processor is gone or the path is empty. A path that names nothing
        loadable (missing, a folder, a pipe or device, not audio) leaves the sampler with the
        sample, path and settings it had, and is kept as the sampler's missing file. After a
        load: the saved root note, the loop mode, and each region whose start lies below its end. */
    void run() const;

    /** Runs at once on the message thread, else posts itself there. */
    static void runOnMessageThread (PendingSampleLoad task);
};
