/*
 * Plays one loaded audio file as an MPE instrument, with a voice of its own for each of the
 * channels 2 to 16. loadSampleFile builds a complete sample and publishes its pointer; render
 * picks that pointer up once per block, gives the voices a shared view of it and renders between
 * the MIDI events. Parameters cross to the audio thread as atomics with a generation counter that
 * tells render when to apply them. Replaced samples wait in retired until enough blocks have
 * passed. currentOwner and retired have no lock, so loading and the sample setters belong on one
 * thread.
 */
#include "instruments/BuiltInSampler.h"

#include "instruments/BlockSplit.h"
#include "instruments/BuiltInSynth.h"
#include "instruments/InstrumentOutputStage.h"
#include "instruments/SynthFilter.h"
#include "io/WatchedAudioReader.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Enough for values that stand alone; where order matters, parameterGeneration provides it.
constexpr auto kSamplerRelaxed = std::memory_order_relaxed;
// The upper bound for envelope times, which are limited from below alone. storeDouble turns away
// an infinite input before it clamps.
constexpr double kSamplerUnbounded = std::numeric_limits<double>::infinity();

// Message types are status bytes with the channel's four bits cleared, the form handleMidiEvent
// compares them in.
constexpr int kSamplerNoteOff = 0x80;
constexpr int kSamplerNoteOn = 0x90;
constexpr int kSamplerController = 0xB0;
constexpr int kSamplerChannelPressure = 0xD0;
constexpr int kSamplerPitchWheel = 0xE0;
constexpr int kSamplerPanController = 10;
constexpr int kSamplerSlideController = 74;
constexpr int kSamplerAllSoundOff = 120;
constexpr int kSamplerAllNotesOff = 123;

constexpr double kSamplerMinBendRange = 1.0;
constexpr double kSamplerMaxBendRange = 96.0;

/** The name a sample shows: the file name without its extension, or the whole name when nothing
    precedes its last dot (".wav" stays ".wav"). */
juce::String sampleNameOf (const juce::File& file)
{
    // The last dot alone counts: "kick.01.wav" shows as "kick.01".
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

/** A WAV or AIFF file cut short still reports the length its header promised, and its reader
    quietly fills the missing frames with silence. Mapping the promised frames shows whether the
    file holds them. Compressed formats have no such reader and pass (a FLAC file cut short shows
    while it is read). */
bool holdsEveryFrame (juce::AudioFormatManager& formats, const juce::File& file, juce::int64 frames)
{
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return true;

    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));

    if (mapped == nullptr)
        return true;

    // The mapped section is compared as well, because a mapping can succeed and still cover fewer
    // frames than asked for.
    return mapped->mapEntireFile() && mapped->getMappedSection() == juce::Range<juce::int64> (0, frames);
}
} // namespace

BuiltInSampler::BuiltInSampler()
{
    applyPendingParameters();
}

BuiltInSampler::~BuiltInSampler()
{
    release();
}

const SamplerVoice& BuiltInSampler::getVoice (int index) const noexcept
{
    // An index out of range yields the first or the spare voice and never reads outside the array.
    index = std::clamp (index, 0, kSpareVoice);
    return index == kSpareVoice ? spareVoice : voices[(size_t) index];
}

void BuiltInSampler::prepare (double newSampleRate)
{
    // The comparison also fails for NaN, so zero, negative and NaN rates all fall back to 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    applyPendingParameters();

    for (int i = 0; i < kNumAllVoices; ++i)
    {
        auto& voice = voiceAt (i);
        voice.reset (sampleRate);
        restExpression (voice);
    }
}

void BuiltInSampler::restExpression (SamplerVoice& voice) noexcept
{
    // expressionPan is not part of this: a channel's pan survives both prepare and an
    // all-sound-off.
    voice.pitchBend = 0.0;
    voice.pressure = 0.0;
    voice.slide = 0.0;
}

void BuiltInSampler::release()
{
    // Frees the samples at once, without the waiting time that loadSampleFile grants, so no render
    // may be running or start meanwhile. The pointer is cleared before its owner lets go of the
    // sample.
    current.store (nullptr);
    loaded.store (false);
    currentOwner.reset();
    retired.clear();
    retired.shrink_to_fit();

    // The view the voices share holds pointers into the audio just freed.
    for (int i = 0; i < kNumAllVoices; ++i)
        voiceAt (i).playback = nullptr;

    const std::lock_guard<std::mutex> lock (pathMutex);
    samplePath = juce::String();
    missingSamplePath = juce::String();
}

//==================================================================================================
// audio thread: no allocation, no waiting
void BuiltInSampler::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    // Comes before the early return, so a block that cannot be rendered leaves silence and not old
    // buffer contents.
    buffer.clear();

    // The count moves before the sample is read: a sample retired at count c can only still be
    // read by the block that counted c or earlier.
    renderCount.fetch_add (1);
    // Done before the early return too: a block that renders nothing has still moved the count,
    // and its voices must let go of a replaced sample all the same. Both atomic calls use the
    // default sequentially consistent order, which keeps the count ahead of the read; relaxed
    // order would not.
    preparePlayback (current.load());

    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    // Once per block and before the first stretch, so the whole block sounds with one set of
    // parameters.
    applyPendingParameters();

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    renderSplitAtEvents (
        midi, numSamples, [&] (int start, int length) { renderVoices (left + start, right + start, length); },
        [this] (const juce::MidiMessageMetadata& event) { handleMidiEvent (event.data, event.numBytes); });

    // Applied to the finished mix in one pass, so the level acts on the sum of the voices and is
    // not split at events.
    InstrumentOutputStage::apply (left, right, numSamples, targetGain.load (kSamplerRelaxed), currentGain);
}

void BuiltInSampler::preparePlayback (const SamplerSample* sample) noexcept
{
    // Stays null for no sample or an empty one, and the voices then get no playback at all.
    const SamplerVoice::Playback* view = nullptr;

    if (sample != nullptr && sample->getLength() > 0)
    {
        auto& p = playback;
        const int length = sample->getLength();
        // Channels beyond kMaxSampleChannels are ignored, which also bounds the writes to
        // playbackChannels below.
        p.numChannels = std::min (sample->getNumChannels(), kMaxSampleChannels);

        for (int c = 0; c < p.numChannels; ++c)
            playbackChannels[(size_t) c] = sample->getAudio().getReadPointer (c);

        // The voices keep this pointer after the function returns, so the array behind it is a
        // member and not a local.
        p.channels = playbackChannels.data();
        p.length = length;
        p.sourceSampleRate = sample->getSourceSampleRate();
        p.rootNote = std::clamp (sample->getRootNote(), kLowestRootNote, kHighestRootNote);
        p.loopMode = sample->getLoopMode();

        // Each region is read whole, once per block; one that is not a non-empty part of the file
        // does not loop, so the loop arithmetic never meets a length below 1.
        const auto loop = sample->getLoopRegion();
        // The end is exclusive: in a sample of 1000 frames, 200..1000 loops, while 200..1001 and
        // 300..300 become 0..0.
        const bool loopUsable = loop.start >= 0 && loop.start < loop.end && loop.end <= length;
        p.loopStart = loopUsable ? loop.start : 0;
        p.loopEnd = loopUsable ? loop.end : 0;

        const auto played = sample->getPlayRegion();
        // The start is held on an existing frame. An end below 1 stands for the whole sample: with
        // 1000 frames, a region of 1200..0 plays from 999 to 1000.
        p.playStart = std::clamp (played.start, 0, length - 1);
        p.playEnd = played.end < 1 ? length : std::min (played.end, length);
        view = &playback;
    }

    // All voices, the spare one included, share the one view. Storing it also when null takes them
    // off a sample that is no longer current.
    for (int i = 0; i < kNumAllVoices; ++i)
        voiceAt (i).playback = view;
}

// audio thread: no allocation, no waiting
void BuiltInSampler::renderVoices (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < kNumAllVoices; ++i)
    {
        auto& voice = voiceAt (i);

        // Inactive voices are skipped, so they cost no rendering time.
        if (voice.active)
            voice.render (left, right, numSamples);
    }
}

void BuiltInSampler::handleMidiEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return;

    const int status = data[0];

    // Below 0x80 there is no status byte, and from 0xF0 on come system messages, whose low four
    // bits are not a channel.
    if (status < 0x80 || status >= 0xF0)
        return;

    const int channel = (status & 0x0F) + 1;

    // Channel 1 is the MPE zone's manager channel: its messages play no note here.
    if (channel == 1)
        return;

    const int type = status & 0xF0;
    // Bytes missing from a short message read as 0, and the mask keeps the others within 0..127,
    // so the scaling below cannot leave its range.
    const int data1 = numBytes > 1 ? (data[1] & 0x7F) : 0;
    const int data2 = numBytes > 2 ? (data[2] & 0x7F) : 0;
    // The channel alone picks the voice: channel 2 plays voice 0 and channel 15 voice 13. A second
    // note on a channel goes to the same voice, not to a free one.
    auto& voice = voiceAt (channel - 2); // channel 16 lands on kSpareVoice

    switch (type)
    {
        case kSamplerNoteOn:
            // By MIDI convention a note-on with velocity 0 is a note-off.
            if (data2 > 0)
                voice.noteOn (data1, data2);
            else
                voice.noteOff();
            return;

        case kSamplerNoteOff:
            // The note number is not compared: a channel has a single voice, so a note-off on it
            // reaches that voice whatever its key.
            voice.noteOff();
            return;

        case kSamplerPitchWheel:
            // Two 7-bit halves, the low one first, centred on 8192. With a range of 48, bytes 0
            // and 64 give 0, 0 and 0 give -48, and 127 and 127 give 8191 / 8192 * 48, about 47.99.
            // The range is multiplied in on arrival, so a new range takes effect with the next
            // wheel message.
            voice.pitchBend = ((data2 * 128 + data1) - 8192) / 8192.0 * memberBendRange.load (kSamplerRelaxed);
            return;

        case kSamplerChannelPressure:
            // Channel pressure carries one data byte, so its value is in data1, where a controller
            // has its number.
            voice.pressure = data1 / 127.0;
            return;

        case kSamplerController:
            switch (data1)
            {
                case kSamplerSlideController: voice.slide = data2 / 127.0; return;
                case kSamplerPanController:   voice.expressionPan = std::clamp (data2 / 127.0, 0.0, 1.0); return;
                case kSamplerAllNotesOff:     voice.noteOff(); return;
                // Unlike all-notes-off, this also drops the bend, pressure and slide left on the
                // channel.
                case kSamplerAllSoundOff:
                    voice.kill();
                    restExpression (voice);
                    return;
                default: return;
            }

        default:
            return;
    }
}

//==================================================================================================
void BuiltInSampler::storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept
{
    // std::clamp hands NaN through unchanged, so it has to be caught before it can reach the
    // voices. The old value then stays, and no new generation is announced.
    if (! std::isfinite (value))
        return;

    field.store (std::clamp (value, low, high), kSamplerRelaxed);
    // Release: the render that sees the new generation also sees the value stored before it.
    parameterGeneration.fetch_add (1, std::memory_order_release);
}

// Applies no range, so a setter that has one clamps first, as setOctave does with -3..3.
void BuiltInSampler::storeInt (std::atomic<int>& field, int value) noexcept
{
    field.store (value, kSamplerRelaxed);
    parameterGeneration.fetch_add (1, std::memory_order_release);
}

// Gathers the stored parameters for the voices. A new voice parameter must be copied here as well,
// or its setter would change nothing audible; fields not set here keep the defaults of
// SamplerVoice::Settings.
SamplerVoice::Settings BuiltInSampler::readSettings() const noexcept
{
    SamplerVoice::Settings s;
    s.amp.attackSeconds = stored.attack.load (kSamplerRelaxed);
    s.amp.holdSeconds = stored.hold.load (kSamplerRelaxed);
    s.amp.decaySeconds = stored.decay.load (kSamplerRelaxed);
    s.amp.sustainLevel = stored.sustain.load (kSamplerRelaxed);
    s.amp.releaseSeconds = stored.release.load (kSamplerRelaxed);
    s.octave = stored.octave.load (kSamplerRelaxed);
    s.semitones = stored.semitones.load (kSamplerRelaxed);
    s.interpolation = stored.interpolation.load (kSamplerRelaxed);
    s.filterOn = stored.filterOn.load (kSamplerRelaxed);
    s.filterType = stored.filterType.load (kSamplerRelaxed);
    s.cutoff = stored.filterCutoff.load (kSamplerRelaxed);
    s.resonance = stored.filterResonance.load (kSamplerRelaxed);
    s.drive = stored.filterDrive.load (kSamplerRelaxed);
    s.filterMix = stored.filterMix.load (kSamplerRelaxed);
    return s;
}

void BuiltInSampler::applyPendingParameters() noexcept
{
    // Acquire pairs with the release in the setters: whoever sees a generation also sees the
    // values stored before it.
    const auto generation = parameterGeneration.load (std::memory_order_acquire);

    if (generation == appliedParameterGeneration)
        return;

    // Noted before the values are read. A setter that runs during the read steps the counter
    // again, so the next call applies once more and no change is lost. Several changes between two
    // blocks cost a single pass.
    appliedParameterGeneration = generation;
    const auto settings = readSettings();

    for (int i = 0; i < kNumAllVoices; ++i)
        voiceAt (i).applySettings (settings);
}

void BuiltInSampler::setOctave (int octaves) noexcept        { storeInt (stored.octave, std::clamp (octaves, -3, 3)); }
int BuiltInSampler::getOctave() const noexcept               { return stored.octave.load (kSamplerRelaxed); }
void BuiltInSampler::setSemitones (int semitones) noexcept   { storeInt (stored.semitones, std::clamp (semitones, -24, 24)); }
int BuiltInSampler::getSemitones() const noexcept            { return stored.semitones.load (kSamplerRelaxed); }
void BuiltInSampler::setInterpolation (int mode) noexcept    { storeInt (stored.interpolation, mode); }
int BuiltInSampler::getInterpolation() const noexcept        { return stored.interpolation.load (kSamplerRelaxed); }

void BuiltInSampler::setLevelDb (float decibels) noexcept
{
    if (! std::isfinite (decibels))
        return;

    // The decibels are kept for the getter and the gain for the audio thread. No generation step
    // is needed, since render loads targetGain itself and the voices do not use it.
    stored.levelDb.store (decibels, kSamplerRelaxed);
    targetGain.exchange (BuiltInSynth::gainForLevelDb (decibels));
}

float BuiltInSampler::getLevelDb() const noexcept            { return stored.levelDb.load (kSamplerRelaxed); }
float BuiltInSampler::getTargetGain() const noexcept         { return targetGain.load (kSamplerRelaxed); }
// The four time setters share this pattern: a negative time becomes 0, and there is no upper
// limit.
void BuiltInSampler::setAttack (double seconds) noexcept     { storeDouble (stored.attack, seconds, 0.0, kSamplerUnbounded); }
double BuiltInSampler::getAttack() const noexcept            { return stored.attack.load (kSamplerRelaxed); }
void BuiltInSampler::setHold (double seconds) noexcept       { storeDouble (stored.hold, seconds, 0.0, kSamplerUnbounded); }
double BuiltInSampler::getHold() const noexcept              { return stored.hold.load (kSamplerRelaxed); }
void BuiltInSampler::setDecay (double seconds) noexcept      { storeDouble (stored.decay, seconds, 0.0, kSamplerUnbounded); }
double BuiltInSampler::getDecay() const noexcept             { return stored.decay.load (kSamplerRelaxed); }
void BuiltInSampler::setSustain (double level) noexcept      { storeDouble (stored.sustain, level, 0.0, 1.0); }
double BuiltInSampler::getSustain() const noexcept           { return stored.sustain.load (kSamplerRelaxed); }
void BuiltInSampler::setRelease (double seconds) noexcept    { storeDouble (stored.release, seconds, 0.0, kSamplerUnbounded); }
double BuiltInSampler::getRelease() const noexcept           { return stored.release.load (kSamplerRelaxed); }

void BuiltInSampler::setFilterOn (bool on) noexcept
{
    // The store helpers take doubles and ints, so this setter steps the generation itself; without
    // that the voices would not notice the switch.
    stored.filterOn.store (on, kSamplerRelaxed);
    parameterGeneration.fetch_add (1, std::memory_order_release);
}

bool BuiltInSampler::getFilterOn() const noexcept            { return stored.filterOn.load (kSamplerRelaxed); }
void BuiltInSampler::setFilterType (int type) noexcept       { storeInt (stored.filterType, type); }
int BuiltInSampler::getFilterType() const noexcept           { return stored.filterType.load (kSamplerRelaxed); }

void BuiltInSampler::setFilterCutoff (double hz) noexcept
{
    // Held within the range of SynthFilter, so the stored cutoff and the one the getter reports
    // stay inside it.
    storeDouble (stored.filterCutoff, hz, SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz);
}

double BuiltInSampler::getFilterCutoff() const noexcept          { return stored.filterCutoff.load (kSamplerRelaxed); }
void BuiltInSampler::setFilterResonance (double amount) noexcept { storeDouble (stored.filterResonance, amount, 0.0, 1.0); }
double BuiltInSampler::getFilterResonance() const noexcept       { return stored.filterResonance.load (kSamplerRelaxed); }
void BuiltInSampler::setFilterDrive (double amount) noexcept     { storeDouble (stored.filterDrive, amount, 0.0, 1.0); }
double BuiltInSampler::getFilterDrive() const noexcept           { return stored.filterDrive.load (kSamplerRelaxed); }
void BuiltInSampler::setFilterMix (double mix) noexcept          { storeDouble (stored.filterMix, mix, 0.0, 1.0); }
double BuiltInSampler::getFilterMix() const noexcept             { return stored.filterMix.load (kSamplerRelaxed); }

void BuiltInSampler::setMemberPitchBendRange (double semitones) noexcept
{
    // No generation step here: handleMidiEvent loads the range with each wheel message. A range
    // that is not finite leaves the old one in place.
    if (std::isfinite (semitones))
        memberBendRange.store (std::clamp (semitones, kSamplerMinBendRange, kSamplerMaxBendRange), kSamplerRelaxed);
}

double BuiltInSampler::getMemberPitchBendRange() const noexcept  { return memberBendRange.load (kSamplerRelaxed); }

//==================================================================================================
bool BuiltInSampler::loadSampleFile (const juce::File& file)
{
    // The checks and the decoding come before any member changes, so a load that fails returns
    // false and leaves the current sample playing and its path in place.
    if (file.getFullPathName().isEmpty() || ! RegularFile::isRegular (file))
        return false;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = WatchedAudioReader::open (formats, file);

    // The length is tested while still 64 bits wide, before it is narrowed to int below. The
    // negated comparison also refuses a NaN sample rate.
    if (! reader || reader->lengthInSamples <= 0 || reader->lengthInSamples > kMaxSampleFrames
        || reader->numChannels < 1 || ! (reader->sampleRate > 0.0))
        return false;

    const int length = (int) reader->lengthInSamples;

    if (! holdsEveryFrame (formats, file, reader->lengthInSamples))
        return false;

    const int channels = std::min ((int) reader->numChannels, kMaxSampleChannels);
    juce::AudioBuffer<float> audio (channels, length);

    // The second channel is read just when the buffer has one. cutShort is asked after the read,
    // since compressed files pass holdsEveryFrame and reveal a missing end only while being
    // decoded.
    if (! reader->read (&audio, 0, length, 0, true, channels > 1) || reader.cutShort())
        return false;

    auto loadedSample = std::make_unique<SamplerSample> (std::move (audio), reader->sampleRate, sampleNameOf (file));
    // Detected on the first channel and before publishing, so no block plays the new sample with a
    // provisional root note.
    loadedSample->setRootNote (SamplerSample::detectRootNote (loadedSample->getAudio().getReadPointer (0), length,
                                                              reader->sampleRate));

    {
        // The lock covers the two strings and nothing else. The audio thread never takes it, so a
        // slow reader of the path cannot hold up a block.
        const std::lock_guard<std::mutex> lock (pathMutex);
        samplePath = file.getFullPathName();
        missingSamplePath = juce::String();
    }

    // Publish the complete sample in one step; the one it replaces may still be read by the block
    // in progress, so it is retired with the count at which it left, not freed.
    auto replaced = std::move (currentOwner);
    // Until the store below, current still points to the old sample, which replaced keeps alive.
    currentOwner = std::move (loadedSample);
    current.store (currentOwner.get());
    loaded.store (true, std::memory_order_release);

    // Samples are freed here and in release, on the calling thread and not in render. One that has
    // waited long enough therefore stays in memory until the next load.
    freeRetiredSamples();

    // The count is read after the new pointer is stored. A block that still got the old pointer
    // had counted itself before, so it is included in this number.
    if (replaced != nullptr)
        retired.push_back ({ std::move (replaced), renderCount.load() });

    return true;
}

void BuiltInSampler::freeRetiredSamples()
{
    const auto count = renderCount.load();

    // A sample retired at count 100 goes once the count reaches 100 + kRendersBeforeFree. While
    // nothing renders, the count stands still and the sample is kept.
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [count] (const RetiredSample& r) { return count >= r.renderCountWhenRetired + kRendersBeforeFree; }),
                   retired.end());
}

juce::String BuiltInSampler::getSampleFile() const
{
    // The copy returned is made while the lock is held, so a load on another thread cannot change
    // the string halfway through.
    const std::lock_guard<std::mutex> lock (pathMutex);
    return samplePath;
}

juce::String BuiltInSampler::getMissingSampleFile() const
{
    const std::lock_guard<std::mutex> lock (pathMutex);
    return missingSamplePath;
}

void BuiltInSampler::setMissingSampleFile (const juce::String& path)
{
    const std::lock_guard<std::mutex> lock (pathMutex);
    // Stays until a load succeeds or release clears it; a failed load does not touch it.
    missingSamplePath = path;
}

juce::String BuiltInSampler::getSampleName() const
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getName() : juce::String();
}

int BuiltInSampler::getRootNote() const noexcept
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getRootNote() : kDefaultRootNote;
}

void BuiltInSampler::setRootNote (int note) noexcept
{
    // Without a sample the note is not remembered, and each load sets a detected one, so a saved
    // root note has to be set after loading.
    if (currentOwner != nullptr)
        currentOwner->setRootNote (note);
}

void BuiltInSampler::setLoopMode (int mode)
{
    if (currentOwner == nullptr)
        return;

    auto& sample = *currentOwner;

    // A loop is searched for just when looping is asked for and no region exists, so a region set
    // earlier survives a change of mode.
    if (mode != SamplerSample::oneShot && sample.getLoopRegion().length() <= 0)
    {
        const auto found = sample.findAutomaticLoop();
        sample.setLoopRegion (found.start, found.end);
    }

    // The region is in place before the mode changes, so a block rendered in between does not meet
    // a looping mode without a loop. The crossfade is built last, from the final region and mode.
    sample.setLoopMode (mode);
    sample.buildLoopCrossfade();
}

int BuiltInSampler::getLoopMode() const noexcept
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getLoopMode() : 0;
}

void BuiltInSampler::setLoopRegion (int start, int end)
{
    if (currentOwner == nullptr)
        return;

    // preparePlayback checks the region again in each block and plays without a loop if it is not
    // a non-empty part of the file.
    currentOwner->setLoopRegion (start, end);
    currentOwner->buildLoopCrossfade();
}

int BuiltInSampler::getLoopStart() const noexcept
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getLoopRegion().start : 0;
}

int BuiltInSampler::getLoopEnd() const noexcept
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getLoopRegion().end : 0;
}

void BuiltInSampler::setPlayRegion (int start, int end) noexcept
{
    // The new region reaches the voices with the next block, when preparePlayback reads it.
    if (currentOwner != nullptr)
        currentOwner->setPlayRegion (start, end);
}

int BuiltInSampler::getPlayStart() const noexcept
{
    const auto* sample = getCurrentSample();
    return sample != nullptr ? sample->getPlayRegion().start : 0;
}

int BuiltInSampler::getPlayEnd() const noexcept
{
    const auto* sample = getCurrentSample();

    if (sample == nullptr)
        return 0;

    // Follows the rule of preparePlayback: an end below 1 means the sample's end, so 1000 frames
    // with a stored end of 0 report 1000.
    const int end = sample->getPlayRegion().end;
    return end < 1 ? sample->getLength() : end;
}

void BuiltInSampler::setLoopCrossfadeLength (int samples)
{
    if (currentOwner != nullptr)
        currentOwner->setCrossfadeLength (samples);
}

int BuiltInSampler::findZeroCrossing (int position) const noexcept
{
    const auto* sample = getCurrentSample();
    // Without a sample the position comes back unchanged, so a caller can use the result either
    // way.
    return sample != nullptr ? sample->findZeroCrossing (position) : position;
}
