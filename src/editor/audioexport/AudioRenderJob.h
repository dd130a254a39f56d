#pragma once

#include "io/RenderOptions.h"
#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class AudioExportFlow;
class NorvalentoAudioProcessor;

/** Everything one render needs, handed to the render thread, which deletes it when it is done. */
struct AudioRenderJob
{
    /** Reads as empty once the export (and its editor) is gone. */
    juce::WeakReference<AudioExportFlow> editor;
    /** Outlives every editor. */
    NorvalentoAudioProcessor* processor = nullptr;
    /** A hosted synth was loaded when the render started. */
    bool useHostedSynth = false;
    /** The built-in instrument was the sampler. */
    bool useSampler = false;
    juce::File outputFile;
    /** A copy of the sketch, expanded for playback (repeats resolved, chops sliced). */
    std::vector<Note> notes;
    RenderOptions options;
    /** What the instrument is prepared for again afterwards. */
    double liveSampleRate = 44100.0;
    int liveBlockSize = 512;
    bool savedOutputEnabled = true;
    double durationSeconds = 0.0;
    juce::String description;
    /** Posts the result to the message thread. */
    std::function<void (std::function<void()>)> postToMessageThread;

    /** The render thread's body. Holding the processor's own lock for the whole job (the audio
        block only ever tries it), it prepares the chosen instrument for the render, renders,
        prepares the instrument for live playback again and posts the result to the export, or
        deletes the file when the export is gone by then. */
    static void run (AudioRenderJob& job);
};
