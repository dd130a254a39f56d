/*
 * Checks a host parameter that keeps its ID while the name it shows follows whatever it is mapped
 * to. The cases go from the unmapped state through mapping, a mix target and clearing, then to the
 * value callback, and last to one thread reading the name while another remaps it. Indices count
 * from 0, shown names from 1.
 */
#include "processor/MappableParameter.h"

#include <gtest/gtest.h>

#include <thread>

TEST (MappableParameter, StartsUnmappedAsParamN)
{
    MappableParameter first (0), last (127);

    EXPECT_EQ (first.getParameterID(), "mappedParam0");
    EXPECT_EQ (last.getParameterID(), "mappedParam127");
    EXPECT_EQ (first.getVersionHint(), 1);
    EXPECT_EQ (first.getName (100), "Param 1");
    EXPECT_EQ (last.getName (100), "Param 128");
    EXPECT_EQ (first.getIndex(), 0);
    EXPECT_FALSE (first.isMapped());
    EXPECT_EQ (first.getHostedParamIndex(), -1);
    EXPECT_EQ (first.getFxSlot(), -1);

    const auto& range = first.getNormalisableRange();
    EXPECT_EQ (range.start, 0.0f);
    EXPECT_EQ (range.end, 1.0f);
    EXPECT_FLOAT_EQ (range.interval, 0.0001f);
    EXPECT_EQ (range.skew, 1.0f);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter&> (first).getDefaultValue(), 0.0f);
    EXPECT_EQ (first.get(), 0.0f);
    EXPECT_TRUE (first.isAutomatable());
    EXPECT_EQ (first.getLabel(), "");
}

TEST (MappableParameter, MappingChangesOnlyTheShownName)
{
    MappableParameter p (4);

    // Arguments are the hosted index, the name and the effect slot. getName cuts to the length
    // asked for, so 4 leaves "Cuto" and 0 leaves nothing.
    p.setMapping (0, "Cutoff", -1);
    EXPECT_TRUE (p.isMapped());
    EXPECT_EQ (p.getMappedName(), "Cutoff");
    EXPECT_EQ (p.getName (4), "Cuto");
    EXPECT_EQ (p.getName (0), "");
    EXPECT_EQ (p.getName (64), "Cutoff");
    EXPECT_EQ (p.getParameterID(), "mappedParam4");

    p.setMapping (3, "", 2); // mapped without a name shows its number
    EXPECT_TRUE (p.isMapped());
    EXPECT_EQ (p.getFxSlot(), 2);
    EXPECT_EQ (p.getName (64), "Param 5");

    // The name still shows although isMapped is false, so shown text does not tell whether a
    // hosted parameter is mapped.
    p.setMapping (MappableParameter::kFxMixTarget, "Reverb Mix", 1); // a mix is not a mapped parameter
    EXPECT_FALSE (p.isMapped());
    EXPECT_EQ (p.getName (64), "Reverb Mix");

    p.clearMapping();
    EXPECT_EQ (p.getHostedParamIndex(), -1);
    EXPECT_EQ (p.getFxSlot(), -1);
    EXPECT_EQ (p.getMappedName(), "");
    EXPECT_EQ (p.getName (64), "Param 5");
}

TEST (MappableParameter, ForwardsValueChangesOnlyOnceBound)
{
    MappableParameter p (9);
    p.setValueNotifyingHost (0.3f); // no callback yet: nothing happens

    std::vector<std::pair<int, float>> calls;
    p.valueCallback = [&] (int index, float value) { calls.emplace_back (index, value); };
    p.setValueNotifyingHost (0.25f);
    static_cast<juce::AudioParameterFloat&> (p) = 0.75f; // the parameter's own setter forwards too

    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].first, 9);
    EXPECT_FLOAT_EQ (calls[0].second, 0.25f);
    EXPECT_FLOAT_EQ (calls[1].second, 0.75f);

    p.valueCallback = nullptr;
    p.setValueNotifyingHost (0.5f);
    EXPECT_EQ (calls.size(), 2u);
}

TEST (MappableParameter, HostThreadsCanReadTheNameWhileItIsRemapped)
{
    MappableParameter p (0);
    std::atomic<bool> done { false };

    std::thread host ([&] {
        while (! done)
        {
            const auto name = p.getName (32);
            // Both names fit in 32 characters, so neither is cut, and any other text would be a
            // half-changed name. A failed ASSERT only leaves this lambda, which ends the thread
            // and lets join return.
            ASSERT_TRUE (name == "Param 1" || name == "Filter Cutoff Frequency");
        }
    });

    for (int i = 0; i < 20000; ++i)
    {
        p.setMapping (0, "Filter Cutoff Frequency", -1);
        p.clearMapping();
    }

    // Must come before join, or the reading loop would not end.
    done = true;
    host.join();
}
