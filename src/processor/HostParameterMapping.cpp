/*
 * Connects a fixed set of host parameters to targets: a hosted instrument, the built-in synth, or
 * an effect slot's parameter or mix. Each parameter stores its own target index, name and slot;
 * the mapping methods change these and then report the change through onMappingChanged. When a
 * value arrives, applyMappedParameterValue reads the stored target and routes by slot, negative
 * for the instrument and 0 or higher for the effect chain. It never waits for a lock, so a value
 * can be dropped while a slot is being changed.
 */
#include "processor/HostParameterMapping.h"

#include "hosting/FxChain.h"
#include "instruments/BuiltInSynth.h"

#include <cmath>

// Each row gives the host parameter's index, the built-in synth index and the shown name. The two
// numbers part at the end: 13 and 14 drive synth indices 18 and 19, skipping the filter envelope
// at 13 to 17. The synth indices must agree with both switches below.
const std::array<HostParameterMapping::DefaultMapping, HostParameterMapping::kNumDefaultMappings>
    HostParameterMapping::defaultMappingTable { {
        { 0, 0, "Cutoff" }, { 1, 1, "Resonance" }, { 2, 2, "Attack" }, { 3, 3, "Decay" },
        { 4, 4, "Sustain" }, { 5, 5, "Release" }, { 6, 6, "Detune" }, { 7, 7, "Level" },
        { 8, 8, "Macro 1" }, { 9, 9, "Macro 2" }, { 10, 10, "Macro 3" }, { 11, 11, "Macro 4" },
        { 12, 12, "Glide" }, { 13, 18, "Vel Range" }, { 14, 19, "Vel > Cutoff" } } };

// Only pointers are kept, so the parameters and the guard must outlive this object. Entries may be
// null, and so may the guard.
HostParameterMapping::HostParameterMapping (std::array<MappableParameter*, MappableParameter::kNumParameters> params,
                                            juce::RangedAudioParameter* guard, Targets t)
    : parameters (params), undoGuard (guard), targets (std::move (t))
{
}

// The one bounds check for callers' indices: out of range gives null, which callers treat as
// nothing to do.
MappableParameter* HostParameterMapping::getMappedParameter (int index) const noexcept
{
    if (index < 0 || index >= MappableParameter::kNumParameters)
        return nullptr;

    return parameters[(size_t) index];
}

// Call it after the parameter has its new mapping, since the callback receives the parameter
// itself.
void HostParameterMapping::notifyHost (MappableParameter& p)
{
    if (onMappingChanged)
        onMappingChanged (p);
}

void HostParameterMapping::setParameterMapping (int index, int hostedParamIndex, const juce::String& name, int fxSlot)
{
    if (auto* p = getMappedParameter (index))
    {
        p->setMapping (hostedParamIndex, name, fxSlot);
        notifyHost (*p);
    }
}

void HostParameterMapping::clearParameterMapping (int index)
{
    if (auto* p = getMappedParameter (index))
    {
        p->clearMapping();
        notifyHost (*p);
    }
}

void HostParameterMapping::clearAllParameterMappings()
{
    for (auto* p : parameters)
        if (p != nullptr && p->getHostedParamIndex() >= 0)
            p->clearMapping();

    // Resetting ends on the default layout, not an empty one: each row replaces whatever its
    // parameter held.
    for (const auto& row : defaultMappingTable)
    {
        if (auto* p = getMappedParameter (row.slot))
        {
            p->setMapping (row.builtInIndex, row.name, MappableParameter::kInstrumentSlot);
            notifyHost (*p);
        }
    }
}

int HostParameterMapping::mapFxMix (int fxSlot, const juce::String& slotName)
{
    // A slot whose mix is already mapped gets its existing parameter back, so repeated calls do
    // not use up free ones.
    for (auto* p : parameters)
        if (p != nullptr && p->getHostedParamIndex() == MappableParameter::kFxMixTarget && p->getFxSlot() == fxSlot)
            return p->getIndex();

    for (auto* p : parameters)
    {
        if (p != nullptr && p->getHostedParamIndex() == MappableParameter::kUnmapped)
        {
            // An unnamed slot is numbered from 1 for display: slot 0 becomes "FX 1 Mix".
            const auto name = (slotName.isNotEmpty() ? slotName : "FX " + juce::String (fxSlot + 1)) + " Mix";
            p->setMapping (MappableParameter::kFxMixTarget, name, fxSlot);
            notifyHost (*p);
            return p->getIndex();
        }
    }

    // No parameter was free; existing mappings are untouched.
    return -1;
}

void HostParameterMapping::nudgeUndoGuard()
{
    if (undoGuard == nullptr)
        return;

    // Alternates between two values on either side of 0.5, so each nudge differs from the one
    // before: 0.49 leads to 0.51, and that back to 0.49.
    const float next = undoGuard->getValue() > 0.5f ? 0.49f : 0.51f;
    undoGuard->beginChangeGesture();
    undoGuard->setValueNotifyingHost (next);
    undoGuard->endChangeGesture();
}

// Turns a 0 to 1 host value into the range the synth's setter takes. Cutoff is exponential: 0
// gives 20, 0.5 about 632 and 1 gives 20000. Envelope times and glide are squared for finer
// control near 0, so attack at 0.5 is 8 of 32. Level runs from -60 to 6 dB, and the filter
// envelope amount from -4 to 4 with 0 at the middle.
float HostParameterMapping::builtInSynthArgument (int builtInIndex, float v) noexcept
{
    switch (builtInIndex)
    {
        case 0:  return 20.0f * std::pow (1000.0f, v);
        case 2: case 3: case 5: return v * v * 32.0f;
        case 6:  return v * 100.0f;
        case 7:  return v * 66.0f - 60.0f;
        case 12: return v * v * 2.0f;
        case 13: return (2.0f * v - 1.0f) * 4.0f;
        case 14: case 15: case 17: return v * v * 4.0f;
        case 19: return v * 3.0f;
        default: return v;   // resonance, sustain, macros, envelope sustain, velocity amount
    }
}

void HostParameterMapping::applyBuiltInSynthParameter (BuiltInSynth& synth, int builtInIndex, float v) noexcept
{
    const float a = builtInSynthArgument (builtInIndex, v);

    switch (builtInIndex)
    {
        case 0:  synth.setFilterCutoff (a); break;
        case 1:  synth.setFilterResonance (a); break;
        case 2:  synth.setAttack (a); break;
        case 3:  synth.setDecay (a); break;
        case 4:  synth.setSustain (a); break;
        case 5:  synth.setRelease (a); break;
        case 6:  synth.setDetune (a); break;
        case 7:  synth.setLevelDb (a); break;
        // Indices 8 to 11 become macros 0 to 3.
        case 8: case 9: case 10: case 11: synth.setMacro (builtInIndex - 8, a); break;
        case 12: synth.setGlide (a); break;
        case 13: synth.setFilterEnvAmount (a); break;
        case 14: synth.setFilterEnvAttack (a); break;
        case 15: synth.setFilterEnvDecay (a); break;
        case 16: synth.setFilterEnvSustain (a); break;
        case 17: synth.setFilterEnvRelease (a); break;
        case 18: synth.setVelocityAmount (a); break;
        case 19: synth.setVelocityToCutoff (a); break;
        default: break;
    }
}

void HostParameterMapping::applyMappedParameterValue (int index, float value) noexcept
{
    auto* p = getMappedParameter (index);

    if (p == nullptr)
        return;

    const int hosted = p->getHostedParamIndex();
    const int slot = p->getFxSlot();

    if (hosted == MappableParameter::kUnmapped)
        return;

    if (slot < 0)
    {
        if (hosted < 0)
            return;

        // The hosted plug-in may be unloaded by the message thread at any moment, so it is only
        // reached through its owner's non-waiting guard.
        if (targets.trySetHostedInstrumentParameter && targets.trySetHostedInstrumentParameter (hosted, value))
            return;

        // Reached only when no hosted instrument took the value. The flag is read through its
        // pointer on each call, so switching instruments needs no remapping.
        if (targets.builtInSynth != nullptr && targets.useBuiltInSynth != nullptr && *targets.useBuiltInSynth)
            applyBuiltInSynthParameter (*targets.builtInSynth, hosted, value);

        return;
    }

    if (targets.fxChain == nullptr || slot >= FxChain::kNumSlots)
        return;

    auto& fxSlot = targets.fxChain->slots[(size_t) slot];

    if (hosted == MappableParameter::kFxMixTarget)
    {
        // The mix is stored atomically, so it needs no slot lock and gets through even while the
        // slot's plug-in is being changed.
        fxSlot.mix.store (juce::jlimit (0.0f, 1.0f, value));
        return;
    }

    // The index is tested first, so this early return never leaves the lock held. Once tryLock
    // succeeds, every path below must reach the unlock at the end.
    if (hosted < 0 || ! targets.fxChain->slotLock.tryLock())
        return;   // the slot is being changed: this value is dropped

    if (fxSlot.plugin != nullptr)
    {
        const auto& params = fxSlot.plugin->getParameters();

        // The plug-in in the slot may have fewer parameters than the one the mapping was made for;
        // an index past its end is ignored.
        if (hosted < params.size())
            params[hosted]->setValue (value);
    }

    targets.fxChain->slotLock.unlock();
}

// Unmapped or invalid indices give an empty string; a mapping without a name falls back to a
// number counted from 1, so index 0 reads "Param 1".
juce::String HostParameterMapping::mappedParameterLabel (const HostParameterMapping& mapping, int index)
{
    const auto* p = mapping.getMappedParameter (index);

    if (p == nullptr || ! p->isMapped())
        return {};

    const auto name = p->getMappedName();
    return name.isNotEmpty() ? name : "Param " + juce::String (index + 1);
}
