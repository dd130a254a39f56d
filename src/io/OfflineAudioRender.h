#pragma once

#include "io/RenderOptions.h"
#include "model/Note.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

/** Renders one block of the instrument: given the block's audio buffer (two channels of
    RenderOptions::blockSize samples, cleared) and its MIDI, it plays the MIDI and writes the
    instrument's output into the buffer. It reports a fatal problem by throwing; the render then
    fails and its file is deleted. */
using RenderCallback = std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>;

/** The gain that puts a peak at -1 dBFS is this over the peak. */
inline constexpr double kNormalizedPeak = 0.8912509381337456; // 10^(-1/20)

/** Below this peak a render counts as silent: it is never normalised. */
inline constexpr float kSilentPeak = 0.00001f;

/** A bend range in semitones as the note engine takes it: the whole part (0.5 becomes 0),
    limited to 1..96. The instrument is given the same range. */
int wholeBendRange (double semitones) noexcept;

/** Plays the notes (already expanded for playback) offline through a private note engine and the
    callback, as fast as the instrument allows, into a stereo WAV or FLAC file.

    Blocks run from options.startBeat; the engine plays while a block starts before
    options.endBeat and is told that playback stopped for the tail, so what sounds is released.
    After the last block the engine's note-offs go through the callback once more (that audio is
    not written). The event count and the peak go to the options' outputs; progress is stored
    after every written block.

    With options.normalize the file's peak is brought to -1 dBFS: the render is kept in 32-bit
    float beside the file and quantised in the gain pass, so a render that peaks above full scale
    comes out unclipped. A silent render (peak below kSilentPeak) or one already within 0.1 % of
    the target keeps the file exactly as rendered; when the gain pass fails the un-normalised file
    stays.

    The cancel flag (may be null) is read before and after every block: a cancelled render sends
    its note-offs through the callback and leaves the outputs unwritten.

    Returns true when the file was completely written. On false (cancelled, the file could not be
    written, the callback threw, settings that cannot be rendered) no file is left behind. */
bool renderAudioToFile (const juce::File& outputFile, RenderCallback render, const std::vector<Note>& notes,
                        const RenderOptions& options, const std::atomic<bool>* cancelFlag);
