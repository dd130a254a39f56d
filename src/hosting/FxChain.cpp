/*
 * Runs each audio block through the slots in series and prepares or releases the plug-ins they
 * hold. prepareToPlay sizes the dry-copy buffer and the folds that processBlock relies on, and a
 * block larger than that size passes through with only the two gains. Where both locks are needed,
 * stateMutex is taken before slotLock; keep that order, or two threads could each wait for the
 * other.
 */
#include "hosting/FxChain.h"

void FxChain::FxLearnGesture::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // Only the first parameter touched counts until Learn takes it.
    if (target != nullptr)
    {
        int expected = -1;
        // Slot and parameter share one integer so that a single compare-exchange publishes both:
        // slot 2, parameter 37 is stored as 200037. While the value is not -1 the exchange fails
        // and the earlier catch stays.
        target->compare_exchange_strong (expected, slot * kLearnCodeSlotFactor + parameterIndex);
    }
}

FxChain::FxChain() : aliveToken (std::make_shared<bool> (true))
{
}

FxChain::~FxChain()
{
    // Loads still on their way find the chain gone and delete what they made.
    *aliveToken = false;

    // Listeners come off while the plug-ins still exist, because detachLearn calls removeListener
    // through the raw pointers in learnTargets.
    for (int slot = 0; slot < kNumSlots; ++slot)
        detachLearn (slot);

    for (int slot = 0; slot < kNumSlots; ++slot)
        takeSlotPlugin (slot).reset();
}

void FxChain::prepareToPlay (double newSampleRate, int newBlockSize)
{
    // Under the state mutex, so a load completing now prepares its instance with these values.
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    sampleRate = newSampleRate;
    // A request for 8 samples is raised to 16, and processBlock then checks against the raised
    // size.
    blockSize = juce::jmax (kMinBlockSize, newBlockSize);

    if (scratchBuffer.getNumChannels() != kScratchChannels || scratchBuffer.getNumSamples() != blockSize)
        scratchBuffer.setSize (kScratchChannels, blockSize);

    scratchBuffer.clear();

    // Only grows: a buffer already this large keeps its storage.
    scratchMidi.ensureSize ((size_t) kMidiReserveBytes);

    // Held over the whole loop, so a block arriving meanwhile fails its tryLock and skips the
    // slots instead of running a plug-in that is halfway through preparing.
    const SlotSpinLock::ScopedLock lock (slotLock);

    for (auto& slot : slots)
    {
        slot.fold.prepare (blockSize);

        if (slot.plugin != nullptr)
        {
            slot.plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
            slot.plugin->prepareToPlay (sampleRate, blockSize);
        }
    }

    prepared = true;
}

void FxChain::releaseResources()
{
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    const SlotSpinLock::ScopedLock lock (slotLock);

    for (auto& slot : slots)
        if (slot.plugin != nullptr)
            slot.plugin->releaseResources();

    prepared = false;
}

bool FxChain::anySlotReceivesMidi() const noexcept
{
    for (const auto& slot : slots)
        if (slot.recvMidi.load (std::memory_order_relaxed) && ! slot.bypass.load (std::memory_order_relaxed))
            return true;

    return false;
}

int FxChain::sumActiveLatencySamples() const
{
    // Bypassed slots add nothing: reported latencies of 64 and 128 with the second slot bypassed
    // give 64.
    int total = 0;

    for (const auto& slot : slots)
        if (slot.plugin != nullptr && ! slot.bypass.load())
            total += slot.plugin->getLatencySamples();

    return total;
}

// audio thread: no allocation, no waiting
void FxChain::processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead, juce::MidiBuffer* midi) noexcept
{
    if (const auto g = generatorGain.load (std::memory_order_relaxed); g != 1.0f)
        buffer.applyGain (g);

    const int n = buffer.getNumSamples();
    // The dry copy, blend and slot gain cover at most the first two channels, as the scratch
    // buffer has no more.
    const int c = juce::jmin (kScratchChannels, buffer.getNumChannels());

    if (slotLock.tryLock())
    {
        // Guards the dry copy: a longer block would write past the end of the scratch buffer.
        if (n <= blockSize && c > 0 && n <= scratchBuffer.getNumSamples())
        {
            for (auto& slot : slots)
            {
                if (slot.plugin == nullptr || slot.bypass.load (std::memory_order_relaxed))
                    continue;

                // A fully wet slot needs no dry copy: at 0.999 and above the blend is skipped.
                const auto mix = slot.mix.load (std::memory_order_relaxed);
                const auto g = slot.gain.load (std::memory_order_relaxed);
                const bool blend = mix < kFullyWetMix;

                if (blend)
                    for (int ch = 0; ch < c; ++ch)
                        juce::FloatVectorOperations::copy (scratchBuffer.getWritePointer (ch), buffer.getReadPointer (ch), n);

                slot.plugin->setPlayHead (playHead);
                // Every slot starts from an empty buffer and its own copy of the incoming events,
                // so nothing one plug-in leaves behind reaches the next.
                scratchMidi.clear();

                if (midi != nullptr && slot.recvMidi.load (std::memory_order_relaxed))
                    scratchMidi.addEvents (*midi, 0, -1, 0);

                slot.fold.process (*slot.plugin, buffer, scratchMidi);
                scratchMidi.clear();

                if (blend)
                {
                    // Blend and slot gain in one pass over each channel.
                    const float wet = mix * g;
                    const float dry = (1.0f - mix) * g;

                    for (int ch = 0; ch < c; ++ch)
                    {
                        float* __restrict out = buffer.getWritePointer (ch);
                        const float* __restrict in = scratchBuffer.getReadPointer (ch);

                        for (int i = 0; i < n; ++i)
                            out[i] = out[i] * wet + in[i] * dry;
                    }
                }
                else if (g != 1.0f)
                {
                    for (int ch = 0; ch < c; ++ch)
                        buffer.applyGain (ch, 0, n, g);
                }
            }
        }

        slotLock.unlock();
    }

    if (const auto g = masterGain.load (std::memory_order_relaxed); g != 1.0f)
        buffer.applyGain (g);
}
