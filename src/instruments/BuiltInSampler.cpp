#include "instruments/BuiltInSampler.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/SynthFilter.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

/** Start kept in 0..length - 1, end in start + 1..length. */
void clampRegion (int length, int& start, int& end) noexcept
{
    start = std::clamp (start, 0, std::max (0, length - 1));
    end = std::max (start + 1, std::min (end, length));
}
} // namespace

BuiltInSampler::BuiltInSampler() = default;

BuiltInSampler::~BuiltInSampler() = default;

void BuiltInSampler::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (auto& voice : voices)
        voice.envelope.sampleRate = sampleRate;

    spareVoice.envelope.sampleRate = sampleRate;
}

// audio thread: no allocation, no waiting
void BuiltInSampler::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer&) noexcept
{
    buffer.clear();
}

//==================================================================================================
void BuiltInSampler::storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept
{
    if (std::isfinite (value))
        field.store (std::clamp (value, low, high), kRelaxed);
}

void BuiltInSampler::setOctave (int octaves) noexcept        { stored.octave.store (std::clamp (octaves, -3, 3), kRelaxed); }
int BuiltInSampler::getOctave() const noexcept               { return stored.octave.load (kRelaxed); }
void BuiltInSampler::setSemitones (int semitones) noexcept   { stored.semitones.store (std::clamp (semitones, -24, 24), kRelaxed); }
int BuiltInSampler::getSemitones() const noexcept            { return stored.semitones.load (kRelaxed); }
void BuiltInSampler::setInterpolation (int mode) noexcept    { stored.interpolation.store (mode, kRelaxed); }
int BuiltInSampler::getInterpolation() const noexcept        { return stored.interpolation.load (kRelaxed); }

void BuiltInSampler::setLevelDb (float decibels) noexcept
{
    if (! std::isfinite (decibels))
        return;

    stored.levelDb.store (decibels, kRelaxed);
    targetGain.exchange (BuiltInSynth::gainForLevelDb (decibels));
}

float BuiltInSampler::getLevelDb() const noexcept            { return stored.levelDb.load (kRelaxed); }
float BuiltInSampler::getTargetGain() const noexcept         { return targetGain.load (kRelaxed); }
void BuiltInSampler::setAttack (double seconds) noexcept     { storeDouble (stored.attack, seconds, 0.0, kUnbounded); }
double BuiltInSampler::getAttack() const noexcept            { return stored.attack.load (kRelaxed); }
void BuiltInSampler::setHold (double seconds) noexcept       { storeDouble (stored.hold, seconds, 0.0, kUnbounded); }
double BuiltInSampler::getHold() const noexcept              { return stored.hold.load (kRelaxed); }
void BuiltInSampler::setDecay (double seconds) noexcept      { storeDouble (stored.decay, seconds, 0.0, kUnbounded); }
double BuiltInSampler::getDecay() const noexcept             { return stored.decay.load (kRelaxed); }
void BuiltInSampler::setSustain (double level) noexcept      { storeDouble (stored.sustain, level, 0.0, 1.0); }
double BuiltInSampler::getSustain() const noexcept           { return stored.sustain.load (kRelaxed); }
void BuiltInSampler::setRelease (double seconds) noexcept    { storeDouble (stored.release, seconds, 0.0, kUnbounded); }
double BuiltInSampler::getRelease() const noexcept           { return stored.release.load (kRelaxed); }
void BuiltInSampler::setFilterOn (bool on) noexcept          { stored.filterOn.store (on, kRelaxed); }
bool BuiltInSampler::getFilterOn() const noexcept            { return stored.filterOn.load (kRelaxed); }
void BuiltInSampler::setFilterType (int type) noexcept       { stored.filterType.store (type, kRelaxed); }
int BuiltInSampler::getFilterType() const noexcept           { return stored.filterType.load (kRelaxed); }

void BuiltInSampler::setFilterCutoff (double hz) noexcept
{
    storeDouble (stored.filterCutoff, hz, SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz);
}

double BuiltInSampler::getFilterCutoff() const noexcept      { return stored.filterCutoff.load (kRelaxed); }
void BuiltInSampler::setFilterResonance (double amount) noexcept { storeDouble (stored.filterResonance, amount, 0.0, 1.0); }
double BuiltInSampler::getFilterResonance() const noexcept   { return stored.filterResonance.load (kRelaxed); }
void BuiltInSampler::setFilterDrive (double amount) noexcept { storeDouble (stored.filterDrive, amount, 0.0, 1.0); }
double BuiltInSampler::getFilterDrive() const noexcept       { return stored.filterDrive.load (kRelaxed); }
void BuiltInSampler::setFilterMix (double mix) noexcept      { storeDouble (stored.filterMix, mix, 0.0, 1.0); }
double BuiltInSampler::getFilterMix() const noexcept         { return stored.filterMix.load (kRelaxed); }

//==================================================================================================
bool BuiltInSampler::loadSampleFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! RegularFile::isRegular (file))
        return false;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > kMaxSampleFrames
        || reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return false;

    auto loaded = std::make_unique<SampleRecord>();
    loaded->length = (int) reader->lengthInSamples;
    loaded->sampleRate = reader->sampleRate;
    loaded->name = file.getFileNameWithoutExtension();
    loaded->loopEnd = loaded->length;

    const int channels = std::min ((int) reader->numChannels, kMaxSampleChannels);
    loaded->audio.setSize (channels, loaded->length);

    if (! reader->read (&loaded->audio, 0, loaded->length, 0, true, channels > 1))
        return false;

    sample = std::move (loaded);
    samplePath = file.getFullPathName();
    return true;
}

juce::String BuiltInSampler::getSampleFile() const   { return samplePath; }
juce::String BuiltInSampler::getSampleName() const   { return sample != nullptr ? sample->name : juce::String(); }

int BuiltInSampler::getRootNote() const noexcept     { return sample != nullptr ? sample->rootNote : kDefaultRootNote; }

void BuiltInSampler::setRootNote (int note) noexcept
{
    if (sample != nullptr)
        sample->rootNote = std::clamp (note, kLowestRootNote, kHighestRootNote);
}

void BuiltInSampler::setLoopMode (int mode) noexcept
{
    if (sample != nullptr)
        sample->loopMode = mode;
}

int BuiltInSampler::getLoopMode() const noexcept     { return sample != nullptr ? sample->loopMode : 0; }

void BuiltInSampler::setLoopRegion (int start, int end) noexcept
{
    if (sample == nullptr)
        return;

    clampRegion (sample->length, start, end);
    sample->loopStart = start;
    sample->loopEnd = end;
}

int BuiltInSampler::getLoopStart() const noexcept    { return sample != nullptr ? sample->loopStart : 0; }
int BuiltInSampler::getLoopEnd() const noexcept      { return sample != nullptr ? sample->loopEnd : 0; }

void BuiltInSampler::setPlayRegion (int start, int end) noexcept
{
    if (sample == nullptr)
        return;

    clampRegion (sample->length, start, end);
    sample->playStart = start;
    sample->playEnd = end;
}

int BuiltInSampler::getPlayStart() const noexcept    { return sample != nullptr ? sample->playStart : 0; }

int BuiltInSampler::getPlayEnd() const noexcept
{
    if (sample == nullptr)
        return 0;

    return sample->playEnd < 1 ? sample->length : sample->playEnd;
}
