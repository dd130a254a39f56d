/*
 * Feeds each audio block through the live voice path on the audio thread. A block is cut into
 * chunks of at most 8192 samples; each chunk is mixed to mono or read from the loaded file, then
 * conditioned in place, so the meters, monitor output, history rings, analysis ring and take
 * writer all receive the same processed signal. Filter, gain and envelope state carries over from
 * chunk to chunk, which keeps block borders inaudible. Settings, meters and ring positions cross
 * to other threads through atomics, and samples are written before the index that announces them.
 */
#include "voice/InputRecorder.h"

#include "voice/InputRecorderTakeWriter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNoGainDb = 0.01f;
constexpr float kMuteDb = -100.0f;
// A corner setting below these two limits switches its filter off, so a low-pass setting of 0
// means no low pass.
constexpr float kMinLowPassHz = 1000.0f;
constexpr float kMinHighPassHz = 30.0f;
constexpr double kLowPassMaxFraction = 0.45;
constexpr double kLowPassMoveHz = 5.0;
constexpr double kHighPassMoveHz = 0.5;
// Takes the place of 2Q in the usual alpha = sin (w) / (2Q), so the filters have Q = 0.707, the
// Butterworth shape without a peak at the corner.
constexpr double kQ = 1.4142;

constexpr float kAutoGainGate = 0.004f;
// A natural-log rate per second: the remembered peak falls by about 0.25 dB each second.
constexpr float kAutoGainPeakFall = 0.0288f;
constexpr float kAutoGainTarget = 0.89f;
// Bounds the wanted gain at 0.89 / 0.0045, about 198, just inside kAutoGainMax.
constexpr float kAutoGainMinPeak = 0.0045f;
constexpr float kAutoGainActivePeak = 0.001f;
constexpr float kAutoGainFastDbPerSecond = 14.0f, kAutoGainSlowDbPerSecond = 4.0f;
constexpr float kDbToLogFactor = 0.11513f; // ln (10) / 20
constexpr float kAutoGainMin = 0.05f, kAutoGainMax = 200.0f;

constexpr double kEnvelopeReleaseSeconds = 0.06;
constexpr double kPeakHoldFallSeconds = 0.3;
constexpr float kMonitorGain = 0.85f;

} // namespace

void InputRecorder::Biquad::setLowPass (double fc, double rate) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * fc / rate;
    const double alpha = std::sin (w) / kQ;
    const double a0 = 1.0 + alpha;
    // Dividing by a0 normalises the filter; these weights give a gain of exactly 1 at 0 Hz.
    b0 = b2 = (1.0 - std::cos (w)) / 2.0 / a0;
    b1 = (1.0 - std::cos (w)) / a0;
    a1 = -2.0 * std::cos (w) / a0;
    a2 = (1.0 - alpha) / a0;
}

void InputRecorder::Biquad::setHighPass (double fc, double rate) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * fc / rate;
    const double alpha = std::sin (w) / kQ;
    const double a0 = 1.0 + alpha;
    // The three weights sum to zero, so a constant offset is removed, while the gain at Nyquist is
    // 1.
    b0 = b2 = (1.0 + std::cos (w)) / 2.0 / a0;
    b1 = -(1.0 + std::cos (w)) / a0;
    a1 = -2.0 * std::cos (w) / a0;
    a2 = (1.0 - alpha) / a0;
}

void InputRecorder::Biquad::process (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const double x = samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = (float) y;
    }
}

// Looks up the wanted output level for an envelope and returns the ratio of the two as a gain.
// Table values 0 to 1 span -60 to 0 dB. For an envelope of 0.1 the input is -20 dB and p is 42.67,
// so points 42 and 43 are blended; a straight-line table gives -20 dB again and a gain of 1.
float InputRecorder::CurveShaper::gainFor (const GainCurve& table, float envelope) noexcept
{
    // Decibels through log2 and exp2, the cheapest of the maths library's logarithms: this runs
    // for every sample of the block.
    constexpr float kDbPerOctave = 6.0205999f; // 20 log10 (2)
    // The floor keeps the logarithm finite and the final division away from zero in silence.
    const float level = juce::jmax (envelope, 0.001f);
    const float inDb = juce::jmax (kDbPerOctave * std::log2 (level), -60.0f);
    const float p = juce::jlimit (0.0f, 1.0f, (inDb + 60.0f) / 60.0f) * 64.0f;
    // At full scale p is 64; stopping at 63 keeps i + 1 inside the 65 points, and the fraction of
    // 1 then yields the last point.
    const int i = juce::jmin ((int) p, 63);
    const float outDb = (table[(size_t) i] + (table[(size_t) i + 1] - table[(size_t) i]) * (p - (float) i)) * 60.0f - 60.0f;
    const float outGain = outDb <= kMuteDb ? 0.0f : std::exp2 (outDb / kDbPerOctave);
    return juce::jlimit (0.0f, 8.0f, outGain / level);
}

// audio thread: no allocation, no waiting
void InputRecorder::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                      int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    // Monitoring adds into the outputs later, so they must start from silence, and stay silent
    // when nothing is monitored.
    for (int channel = 0; channel < numOutputs; ++channel)
        if (outputs != nullptr && outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

    for (int offset = 0; offset < numSamples; offset += kMaxBlock)
        processChunk (inputs, numInputs, outputs, numOutputs, offset, juce::jmin (kMaxBlock, numSamples - offset));
}

// audio thread: no allocation, no waiting
void InputRecorder::processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                  int offset, int n) noexcept
{
    // Read once, so the start stamp and the take writer below act on the same answer throughout
    // the chunk.
    const bool capturingTake = takeCapturing.load (std::memory_order_acquire);

    if (capturingTake && ! takeStartStamped.load())
    {
        if (hasTakeStartSource.load())
            takeStartPosition.store (takeStartSource.load());

        // Set after the position is stored, so a reader that sees the flag finds the stamp; later
        // chunks of the take leave it alone.
        takeStartStamped.store (true);
    }
    else if (! capturingTake && ! running.load (std::memory_order_acquire) && ! hostMode.load())
    {
        return;
    }

    if (n < 1 || workBuffer.getNumSamples() < n)
        return;

    auto* buf = workBuffer.getWritePointer (0);
    juce::FloatVectorOperations::clear (buf, n);

    const bool fromFile = fileInputMode.load();
    const bool playingFile = fromFile && filePlaying.load();

    // With a paused file the buffer stays silent but still passes through conditioning, letting
    // the meters fall.
    if (fromFile)
    {
        if (playingFile)
            readFileInto (buf, n);
    }
    else if (inputs != nullptr)
    {
        int added = 0;

        for (int channel = 0; channel < numInputs; ++channel)
        {
            if (inputs[channel] == nullptr)
                continue;

            juce::FloatVectorOperations::add (buf, inputs[channel] + offset, n);
            ++added;
        }

        // Averages over connected channels alone: one live channel beside a null one keeps its
        // full level.
        if (added > 1)
            juce::FloatVectorOperations::multiply (buf, 1.0f / (float) added, n);
    }

    const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
    conditionBlock (buf, n, rate);

    float blockPeak = 0.0f;
    int scopeWrite = scopeWriteIndex.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        scopeRing[(size_t) scopeWrite] = buf[i];
        scopeWrite = (scopeWrite + 1) % kScopeRingSize;
        blockPeak = juce::jmax (blockPeak, std::abs (buf[i]));
    }
    scopeWriteIndex.store (scopeWrite, std::memory_order_release);

    // The decay depends on the chunk length, so the fall time is the same for any block size: 480
    // samples at 48 kHz multiply the held peak by about 0.967.
    peakHold.store (juce::jmax (blockPeak, peakHold.load() * (float) std::exp (-n / (rate * kPeakHoldFallSeconds))));

    if (latencyArmed.load() && blockPeak > latencyThreshold.load())
    {
        // The time is stored before disarming, so whoever sees the probe disarmed can read its
        // stamp. Disarming makes it fire once.
        latencyStampTicks.store (juce::Time::getHighResolutionTicks());
        latencyArmed.store (false);
    }

    const bool capturing = ! fromFile || playingFile;

    // Counted before the samples enter the ring, so the analysis thread, which subtracts what is
    // still waiting, has a total that already includes everything it has read.
    if (capturing)
        capturedTotal.fetch_add (n);

    const bool monitor = fromFile ? (playingFile && ! muteFilePreview.load()) : monitorInput.load();

    if (monitor && outputs != nullptr)
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::addWithMultiply (outputs[channel] + offset, buf, kMonitorGain, n);

    if (capturing)
        writeCapture (buf, n);

    // Follows the take flag and not capturing, so a paused file preview still advances the WAV
    // take. Only chunks the writer accepts count towards its length.
    if (capturingTake)
        if (auto* writer = activeTakeWriter.load (std::memory_order_acquire))
            if (writer->write (buf, n))
                takeSamplesWritten.fetch_add (n);
}

// audio thread: no allocation, no waiting
void InputRecorder::conditionBlock (float* buf, int n, double rate) noexcept
{
    const float gainDb = inputGainDb.load();

    // The manual gain and the automatic gain are alternatives: this one is skipped while the other
    // is on.
    if (! autoGainEnabled.load() && std::abs (gainDb) > kNoGainDb)
        juce::FloatVectorOperations::multiply (buf, gainDb <= kMuteDb ? 0.0f : std::pow (10.0f, gainDb / 20.0f), n);

    const float lowHz = lowPassHz.load();

    if (lowHz >= kMinLowPassHz)
    {
        if (std::abs (lowHz - lowPass.corner) > kLowPassMoveHz)
        {
            // A corner past 0.45 of the rate would fold the filter over Nyquist.
            lowPass.setLowPass (juce::jmin (kLowPassMaxFraction * rate, (double) lowHz), rate);
            // Keeps the requested corner, not the limited one; otherwise a request above the limit
            // would look like a move and redesign the filter in each chunk.
            lowPass.corner = lowHz;
        }
        lowPass.process (buf, n);
    }
    else
    {
        // No valid setting lies near -1, so switching the filter on again computes its
        // coefficients afresh.
        lowPass.corner = -1.0;
    }

    const float highHz = highPassHz.load();

    if (highHz >= kMinHighPassHz)
    {
        if (std::abs (highHz - highPass.corner) > kHighPassMoveHz)
        {
            highPass.setHighPass (highHz, rate);
            highPass.corner = highHz;
        }
        highPass.process (buf, n);
    }
    else
    {
        highPass.corner = -1.0;
    }

    // Runs before the envelope is measured, so the response curve works on the levelled signal.
    applyAutoGain (buf, n, rate);

    // Envelope follower (instant attack) and, when on, the response curve it drives.
    const float release = (float) (1.0 - std::exp (-1.0 / (rate * kEnvelopeReleaseSeconds)));
    const GainCurve* curve = gainCurveEnabled.load() ? gainCurve.acquire() : nullptr;
    float env = envelope;

    for (int i = 0; i < n; ++i)
    {
        const float magnitude = std::abs (buf[i]);
        // The envelope follows the sample before the curve scales it, so the curve's own gain
        // never feeds back into it.
        env = magnitude > env ? magnitude : env + (magnitude - env) * release;

        if (curve != nullptr)
            buf[i] *= CurveShaper::gainFor (*curve, env);
    }

    // Hands the table back, as publishGainCurve refuses to write while the callback holds the
    // retired one.
    if (curve != nullptr)
        gainCurve.release();

    envelope = env;
    levelEnvelope.store (env);
}

// audio thread: no allocation, no waiting
void InputRecorder::applyAutoGain (float* buf, int n, double rate) noexcept
{
    if (! autoGainEnabled.load())
    {
        // Switching automatic gain on again starts from unity, not from an old gain.
        autoGain = 1.0f;
        autoGainDb.store (0.0f);
        return;
    }

    const auto range = juce::FloatVectorOperations::findMinAndMax (buf, n);
    const float peak = juce::jmax (range.getEnd(), -range.getStart());
    const float seconds = (float) (n / rate);

    // Quiet chunks leave the remembered peak untouched, so the gain does not climb during pauses.
    if (peak > kAutoGainGate)
        autoGainPeak = juce::jmax (peak, autoGainPeak * std::exp (-kAutoGainPeakFall * (float) n / (float) rate));

    if (autoGainPeak > kAutoGainActivePeak)
    {
        // A remembered peak of 0.1 asks for a gain of 8.9. From a gain of 1 that is more than a
        // factor of 2 away, so the fast rate applies: 480 samples at 48 kHz raise it by 0.14 dB, a
        // factor of about 1.016.
        const float target = kAutoGainTarget / juce::jmax (kAutoGainMinPeak, autoGainPeak);
        const float larger = juce::jmax (autoGain, target), smaller = juce::jmin (autoGain, target);
        const float dbPerSecond = larger > 2.0f * smaller ? kAutoGainFastDbPerSecond : kAutoGainSlowDbPerSecond;
        const float step = std::exp (dbPerSecond * kDbToLogFactor * seconds);
        // Stops at the target in either direction, so the gain cannot overshoot and swing around
        // it.
        const float moved = autoGain < target ? juce::jmin (autoGain * step, target) : juce::jmax (autoGain / step, target);
        autoGain = juce::jlimit (kAutoGainMin, kAutoGainMax, moved);
    }

    juce::FloatVectorOperations::multiply (buf, autoGain, n);
    autoGainDb.store (juce::jmax (20.0f * std::log10 (autoGain), kMuteDb));
}

// audio thread: no allocation, no waiting
void InputRecorder::writeCapture (const float* buf, int n) noexcept
{
    int write = recentWriteIndex.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        recentRing[write] = buf[i];
        // The mask wraps the index because the ring size is a power of two.
        write = (write + 1) & (kRecentRingSize - 1);
    }
    recentWriteIndex.store (write, std::memory_order_release);

    // The recent ring above fills even without analysis; the analysis ring would just run full
    // with no reader.
    if (! analysisEnabled.load())
        return;

    int start1, size1, start2, size2;
    captureFifo.prepareToWrite (n, start1, size1, start2, size2);

    if (size1 > 0)
        captureBuffer.copyFrom (0, start1, buf, size1);
    if (size2 > 0)
        captureBuffer.copyFrom (0, start2, buf + size1, size2);

    // Publishes the samples to the analysis thread, so it must follow both copies.
    captureFifo.finishedWrite (size1 + size2);

    // What did not fit is lost for analysis; counting it keeps frames on the capture clock.
    if (const int lost = n - (size1 + size2); lost > 0)
    {
        droppedTotal.fetch_add (lost);
        droppedSamples.fetch_add (lost);
    }
}

// audio thread: no allocation, no waiting
int InputRecorder::readFileInto (float* buf, int n) noexcept
{
    // Mark the active buffer in use, and confirm it is still the active one, so a load never
    // decodes into the buffer this block reads.
    int index = activePreview.load();
    for (;;)
    {
        previewInUse.store (index);
        const int again = activePreview.load();
        if (again == index)
            break;
        index = again;
    }

    const auto& source = previewBuffers[(size_t) index];
    const auto length = previewLengths[(size_t) index].load();
    auto position = filePlayPosition.load();
    int copied = 0;

    if (source.getNumSamples() < 1 || length < 1 || position >= length)
    {
        filePlaying.store (false);
    }
    else
    {
        // With 100 samples left and a chunk of 512, 100 are copied and the rest keeps the silence
        // the caller put there.
        copied = (int) std::min<juce::int64> (length - position, n);
        juce::FloatVectorOperations::copy (buf, source.getReadPointer (0, (int) position), copied);
        position += copied;

        if (previewLoop.load())
        {
            // The limits keep the loop at least one sample long and inside the file, whatever
            // values were set.
            const auto loopStart = std::clamp<juce::int64> (loopStartSample.load(), 0, length - 1);
            const auto loopEnd = std::clamp<juce::int64> (loopEndSample.load(), loopStart + 1, length);

            // Tested after the whole copy, so a loop turns back at a chunk border.
            if (position >= loopEnd)
                position = loopStart;
        }

        if (position >= length)
            filePlaying.store (false);

        filePlayPosition.store (position);
    }

    previewInUse.store (-1);
    return copied;
}
