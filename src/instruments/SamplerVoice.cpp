/*
 * Plays one note by stepping a fractional read position through the sample, interpolating a stereo
 * frame at each step, filtering the frames in short runs and adding them to the output under the
 * envelope gain. The playback pointer has to be set before noteOn, which takes the start position
 * from it, and before render, which reads everything else through it. Notes end through the
 * envelope: noteOff, kill and the play end only start a release, and the voice goes idle once the
 * envelope reports that it has finished. Pitch, pan and filter cutoff are worked out once per
 * render call, so changes to them take effect at the next call.
 */
#include "instruments/SamplerVoice.h"

#include "instruments/VoiceRun.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A filter mix at or above this takes the filtered signal alone. */
constexpr float kSamplerFullMix = 0.999f;
} // namespace

void SamplerVoice::applySettings (const Settings& newSettings) noexcept
{
    settings = newSettings;
    filter.enabled = settings.filterOn;
    filter.type = settings.filterType;
    filter.setResonance (settings.resonance);
    filter.setDrive (settings.drive);

    // An idle voice takes the new cutoff at once. A sounding one keeps its smoothed value and
    // glides to the target in updateFilterCutoff, which avoids an audible jump.
    if (! active)
        smoothedCutoff = settings.cutoff;
}

void SamplerVoice::reset (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    filter.setSampleRate (newSampleRate);
    filter.resetState();
    amp.stop();
    active = false;
    killing = false;
    smoothedCutoff = settings.cutoff;
    filter.setCutoff (smoothedCutoff);
}

// audio thread: no allocation, no waiting
void SamplerVoice::noteOn (int midiNote, int midiVelocity) noexcept
{
    note = midiNote;
    velocity = (float) midiVelocity / 127.0f;
    active = true;
    killing = false;
    amp.start();
    // The filter memory still holds the previous note's signal, and the cutoff may still be
    // mid-glide. Both start afresh so that nothing of the old note colours the new attack.
    filter.resetState();
    smoothedCutoff = settings.cutoff;
    filter.setCutoff (smoothedCutoff);
    position = playback != nullptr && playback->playStart >= 1 ? (double) playback->playStart : 0.0;
    forward = true;
}

// audio thread: no allocation, no waiting
void SamplerVoice::noteOff() noexcept
{
    // The release is exponential: the envelope's fade step, at the release time's rate.
    if (active && amp.stage != AmpEnvelope::release)
        amp.beginFastRelease();
}

// audio thread: no allocation, no waiting
void SamplerVoice::kill() noexcept
{
    if (! active)
    {
        amp.stop();
        return;
    }

    // Unlike noteOff, this also acts on a voice already in its release: the flag makes the next
    // render call swap the release time for the short fade.
    killing = true;
    amp.beginFastRelease();
}

//==================================================================================================
float SamplerVoice::sampleAt (int channel, int index) const noexcept
{
    if (index < 0 || index >= playback->length)
        return 0.0f;

    return playback->channels[channel < playback->numChannels ? channel : 0][index];
}

// The index may lie on either side of the loop, since interpolation reads one sample before and
// two after. The remainder takes the sign of its dividend, hence the correction: in a loop of
// 100..200, index 201 gives 101, while 99 gives offset -1, then 99, and so 199. The loop must not
// be empty, or the remainder divides by zero.
int SamplerVoice::wrapIntoLoop (int index) const noexcept
{
    const int start = playback->loopStart;
    const int loopLength = playback->loopEnd - start;

    if (index >= playback->loopEnd || index < start)
    {
        int offset = (index - start) % loopLength;
        index = start + (offset < 0 ? offset + loopLength : offset);
    }

    return index;
}

float SamplerVoice::readSample (int channel, int index, float t) const noexcept
{
    if (settings.interpolation == 0)
    {
        const float y0 = sampleAt (channel, index);
        return y0 + (sampleAt (channel, index + 1) - y0) * t;
    }

    return cubicInterpolate (sampleAt (channel, index - 1), sampleAt (channel, index),
                             sampleAt (channel, index + 1), sampleAt (channel, index + 2), t);
}

float SamplerVoice::readLoopedSample (int channel, int index, float t) const noexcept
{
    const auto at = [this, channel] (int i) { return sampleAt (channel, wrapIntoLoop (i)); };

    if (settings.interpolation == 0)
    {
        const float y0 = at (index);
        return y0 + (at (index + 1) - y0) * t;
    }

    return cubicInterpolate (at (index - 1), at (index), at (index + 1), at (index + 2), t);
}

// The position splits into a whole index and a fraction between two samples. Before the loop start
// the frame counts as unlooped, so the attack reads straight on into the loop instead of wrapping.
void SamplerVoice::readFrame (float& outLeft, float& outRight) const noexcept
{
    const auto& p = *playback;
    const int k = (int) std::floor (position);

    if (k < 0 || k >= p.length)
    {
        outLeft = outRight = 0.0f;
        return;
    }

    const float t = (float) (position - k);
    const bool stereo = p.numChannels >= 2;
    const bool looped = p.loops() && k >= p.loopStart;

    // Away from the file's edges and the loop seam every neighbour is a plain read.
    const int lowest = looped ? p.loopStart : 0;
    const int highest = looped ? p.loopEnd : p.length; // exclusive

    // The test allows for the four points of the cubic read, and the linear read shares it. In an
    // unlooped file of 1000 samples, indexes 1 to 997 pass; the others take the slower path below,
    // which checks or wraps each neighbour.
    if (k - 1 >= lowest && k + 2 < highest)
    {
        const float* l = p.channels[0] + k;
        const float* r = p.channels[stereo ? 1 : 0] + k;

        if (settings.interpolation == 0)
        {
            outLeft = l[0] + (l[1] - l[0]) * t;
            outRight = stereo ? r[0] + (r[1] - r[0]) * t : outLeft;
        }
        else
        {
            outLeft = cubicInterpolate (l[-1], l[0], l[1], l[2], t);
            outRight = stereo ? cubicInterpolate (r[-1], r[0], r[1], r[2], t) : outLeft;
        }

        return;
    }

    outLeft = looped ? readLoopedSample (0, k, t) : readSample (0, k, t);
    outRight = ! stereo ? outLeft : (looped ? readLoopedSample (1, k, t) : readSample (1, k, t));
}

void SamplerVoice::advancePosition (double step) noexcept
{
    const auto& p = *playback;
    position += forward ? step : -step;

    if (p.loops())
    {
        const double loopStart = p.loopStart;
        const double loopEnd = p.loopEnd;
        const double loopLength = loopEnd - loopStart;

        if (p.loopMode == 1)
        {
            // The remainder keeps the overshoot, so the pitch stays exact across the seam, and it
            // copes with a step longer than the loop. With a loop of 100..200, position 203.5
            // becomes 103.5.
            if (position >= loopEnd)
                position = loopEnd - loopLength + std::fmod (position - loopEnd, loopLength);
        }
        else if (p.loopMode == 2)
        {
            // The position is mirrored at the edge it crossed and the direction turns. In a loop
            // of 100..200, 203 moving forward becomes 197 moving back, and 98 moving back becomes
            // 102 moving forward.
            if (! forward && position < loopStart)
            {
                forward = true;
                position = 2.0 * loopStart - position;
            }
            else if (forward && position >= loopEnd)
            {
                forward = false;
                position = 2.0 * loopEnd - position;
            }
        }

        // While the loop counts, the play end is never tested, so a looped note sounds until it is
        // released or killed.
        return;
    }

    // Past the play end the note releases; the position runs on into silence past the file.
    if (position >= p.playEnd && amp.stage != AmpEnvelope::release)
        amp.beginFastRelease();
}

void SamplerVoice::updateFilterCutoff (int numSamples) noexcept
{
    const double target = std::clamp (settings.cutoff * std::exp2 (kPressureOctaves * pressure * settings.pressureToCutoff
                                                                   + kSlideOctaves * slide * settings.slideToCutoff),
                                      SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz);
    // A one-pole glide whose share of the remaining distance depends on the block length, so it
    // takes the same time however the audio is divided into blocks. At 48 kHz the time constant is
    // 720 samples, and a block of that length covers about 63% of the way.
    smoothedCutoff += (target - smoothedCutoff) * (1.0 - std::exp (-numSamples / (sampleRate * kCutoffSmoothingSeconds)));
    filter.setCutoff (smoothedCutoff);
}

// audio thread: no allocation, no waiting
void SamplerVoice::render (float* left, float* right, int numSamples) noexcept
{
    if (! active || playback == nullptr || playback->length <= 0 || numSamples <= 0)
        return;

    const double fs = sampleRate;

    if (filter.enabled)
        updateFilterCutoff (numSamples);

    // Twelve semitones double the rate. Note 72 on a root of 60 gives 2, and a 44.1 kHz file
    // played at 48 kHz then advances 2 * 44100 / 48000 = 1.8375 source samples per output sample.
    const double rate = std::exp2 ((note + pitchBend + settings.octave * 12 + settings.semitones - playback->rootNote) / 12.0);
    const double step = rate * playback->sourceSampleRate / fs;

    // The centre leaves both sides at full gain, and panning only lowers the opposite side: 0.75
    // becomes a pan of 0.5, giving 0.5 left and 1 right.
    const double pan = std::clamp ((expressionPan - 0.5) * 2.0, -1.0, 1.0);
    const float leftPan = (float) std::min (1.0 - pan, 1.0);
    const float rightPan = (float) std::min (1.0 + pan, 1.0);

    auto rates = AmpEnvelope::makeRates (settings.amp, fs);
    // Every release here goes through the envelope's fast release, so its factor is replaced with
    // one made from the release time, or from the kill fade while killing.
    rates.fastReleaseFactor = AmpEnvelope::exponentialFactor (killing ? AmpEnvelope::kFastReleaseSeconds
                                                                      : settings.amp.releaseSeconds, fs);

    const float mix = (float) settings.filterMix;
    const bool fullyFiltered = mix >= kSamplerFullMix;

    for (int runStart = 0; runStart < numSamples; runStart += kRunLength)
    {
        const int runLength = std::min (kRunLength, numSamples - runStart);
        VoiceRun::Samples<kRunLength> gains, l, r;
        int sounding = 0;
        bool ended = false;

        for (; sounding < runLength; ++sounding)
        {
            if (! amp.advance (rates))
            {
                ended = true;
                break;
            }

            // The gain is stored apart from the samples and applied after the filter, so the
            // filter's drive meets the same signal level throughout the attack and release.
            gains[(size_t) sounding] = (float) amp.level * velocity;
            readFrame (l[(size_t) sounding], r[(size_t) sounding]);
            advancePosition (step);
        }

        // When the envelope ends inside a run, only the frames before that point are filtered and
        // added. This has to happen before the voice is marked idle, or the tail of the fade would
        // be lost.
        VoiceRun::throughFilter (filter, l, r, sounding, mix, fullyFiltered);
        VoiceRun::addTo (left + runStart, right + runStart, gains, l, r, sounding, leftPan, rightPan);

        if (ended)
        {
            active = false;
            killing = false;
            return;
        }
    }
}
