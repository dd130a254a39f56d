/*
 * Exercises the routing of host parameter slots to the built-in synth, a hosted instrument or an
 * FX mix. Each test changes or applies mappings through HostParameterMapping and reads the effect
 * from the synth, the slot parameters, the guard parameter or a call counter. Calling
 * clearAllParameterMappings loads the default table, so the tests that apply values call it first,
 * while the FX test starts from a rig with free slots.
 */
#include "instruments/BuiltInSynth.h"
#include "processor/HostParameterMapping.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct MappingRig
{
    // The mapping works on raw pointers to these parameters and to the members below, so it is
    // declared last and destroyed first.
    std::vector<std::unique_ptr<MappableParameter>> owned;
    juce::AudioParameterFloat undoGuard { juce::ParameterID ("_undo_guard", 0), "_internal", 0.0f, 1.0f, 0.5f };
    BuiltInSynth synth;
    std::atomic<bool> useBuiltIn { true };
    int hostedCalls = 0;
    bool hostedLoaded = false;
    std::unique_ptr<HostParameterMapping> mapping;

    MappingRig()
    {
        std::array<MappableParameter*, MappableParameter::kNumParameters> ptrs {};

        for (int i = 0; i < MappableParameter::kNumParameters; ++i)
        {
            owned.push_back (std::make_unique<MappableParameter> (i));
            ptrs[(size_t) i] = owned.back().get();
        }

        HostParameterMapping::Targets t;
        t.builtInSynth = &synth;
        t.useBuiltInSynth = &useBuiltIn;
        // Counts each offer, even a declined one. The returned flag says whether a hosted
        // instrument took the value; the lambda captures this, so a rig has to stay where it was
        // built.
        t.trySetHostedInstrumentParameter = [this] (int, float) { ++hostedCalls; return hostedLoaded; };
        mapping = std::make_unique<HostParameterMapping> (ptrs, &undoGuard, t);
    }
};
} // namespace

TEST (HostParameterMapping, DefaultTableAfterClearingAll)
{
    MappingRig rig;
    rig.mapping->setParameterMapping (40, 3, "Some Param", 1);
    rig.mapping->clearAllParameterMappings();

    for (const auto& row : HostParameterMapping::defaultMappingTable)
    {
        auto* p = rig.mapping->getMappedParameter (row.slot);
        EXPECT_EQ (p->getHostedParamIndex(), row.builtInIndex);
        EXPECT_EQ (p->getFxSlot(), -1);
        EXPECT_EQ (HostParameterMapping::mappedParameterLabel (*rig.mapping, row.slot), juce::String (row.name));
    }

    // Slot 13 leads to built-in index 18, so a slot number cannot stand in for a synth parameter
    // index.
    EXPECT_EQ (rig.mapping->getMappedParameter (13)->getHostedParamIndex(), 18);
    EXPECT_EQ (rig.mapping->getMappedParameter (40)->getHostedParamIndex(), -1);
    EXPECT_EQ (rig.mapping->getMappedParameter (40)->getName (100), "Param 41");
}

TEST (HostParameterMapping, BuiltInValueTransforms)
{
    struct Case { int index; float v; float expected; };
    // Index 0 is logarithmic: 0.5 gives 20 * sqrt (1000) = 632.46, not the arithmetic middle of
    // 10010.
    const Case cases[] = {
        { 0, 0.5f, 20.0f * std::sqrt (1000.0f) }, { 0, 0.0f, 20.0f }, { 0, 1.0f, 20000.0f },
        { 1, 0.3f, 0.3f }, { 2, 0.5f, 8.0f }, { 3, 1.0f, 32.0f }, { 5, 0.25f, 2.0f },
        { 6, 0.5f, 50.0f }, { 7, 1.0f, 6.0f }, { 7, 0.0f, -60.0f }, { 12, 0.5f, 0.5f },
        { 13, 0.0f, -4.0f }, { 13, 1.0f, 4.0f }, { 14, 0.5f, 1.0f }, { 17, 1.0f, 4.0f },
        { 18, 0.7f, 0.7f }, { 19, 1.0f, 3.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (HostParameterMapping::builtInSynthArgument (c.index, c.v), c.expected, 1e-3) << c.index;

    MappingRig rig;
    rig.mapping->clearAllParameterMappings();
    rig.mapping->applyMappedParameterValue (0, 0.5f);
    rig.mapping->applyMappedParameterValue (7, 1.0f);
    EXPECT_NEAR (rig.synth.getFilterCutoff(), 632.46f, 0.01f);
    EXPECT_FLOAT_EQ (rig.synth.getLevelDb(), 6.0f);
}

TEST (HostParameterMapping, HostedInstrumentWinsAndUnmappedDoesNothing)
{
    MappingRig rig;
    rig.mapping->clearAllParameterMappings();
    // useBuiltIn stays true, so the cutoff holds still only because the hosted callback accepted
    // the value.
    rig.hostedLoaded = true;
    const float before = rig.synth.getFilterCutoff();
    rig.mapping->applyMappedParameterValue (0, 0.5f);
    EXPECT_EQ (rig.hostedCalls, 1);
    EXPECT_EQ (rig.synth.getFilterCutoff(), before);

    rig.mapping->applyMappedParameterValue (50, 1.0f);   // unmapped
    rig.mapping->applyMappedParameterValue (128, 1.0f);  // outside
    EXPECT_EQ (rig.hostedCalls, 1);
}

TEST (HostParameterMapping, NudgeAlternates)
{
    MappingRig rig;
    // The guard swings around its start of 0.5, so each nudge changes the value without letting it
    // drift.
    const float expected[] = { 0.51f, 0.49f, 0.51f, 0.49f };

    for (float e : expected)
    {
        rig.mapping->nudgeUndoGuard();
        EXPECT_NEAR (rig.undoGuard.get(), e, 1e-6);
    }
}

TEST (HostParameterMapping, FxMixMappingIsReusedAndRunsOut)
{
    MappingRig rig;
    const int first = rig.mapping->mapFxMix (2, "Reverb");
    EXPECT_EQ (first, 0);
    EXPECT_EQ (rig.mapping->mapFxMix (2, "Reverb"), first);
    EXPECT_EQ (rig.mapping->getMappedParameter (first)->getName (100), "Reverb Mix");
    // The slot's parameter is named, yet the label of an FX mapping is empty.
    EXPECT_EQ (HostParameterMapping::mappedParameterLabel (*rig.mapping, first), juce::String());
    EXPECT_EQ (rig.mapping->getMappedParameter (rig.mapping->mapFxMix (1, {}))->getName (100), "FX 2 Mix");

    // Slots 0 and 1 hold FX mixes; filling the rest leaves none free, so a new FX gets -1.
    for (int i = 2; i < MappableParameter::kNumParameters; ++i)
        rig.mapping->setParameterMapping (i, 0, {}, -1);

    EXPECT_EQ (rig.mapping->mapFxMix (3, "Delay"), -1);
    EXPECT_EQ (HostParameterMapping::mappedParameterLabel (*rig.mapping, 5), "Param 6");
    EXPECT_EQ (HostParameterMapping::mappedParameterLabel (*rig.mapping, -1), juce::String());
    EXPECT_EQ (HostParameterMapping::mappedParameterLabel (*rig.mapping, 128), juce::String());
}
