/*
 * Puts bundles that load, crash, hang, are broken or do not exist through one describeAll call and
 * checks that each path gets its own verdict. The call is then repeated with the faults switched
 * off, which shows that successes come from the cache while the crashed and the hung bundle are
 * asked anew. A second test works on hand-made descriptions, without loading a plug-in, and pins
 * how a class is picked by id or by kind.
 */
#include "hosting/PluginDescriber.h"
#include "hosting/SynthHost.h"

#include "support/HostedInstances.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (PluginDescriber, ACrashOrHangInABatchCostsOnlyThatPlugin)
{
    if (nvtest::fixSynthBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    // Declared before the first call, so the first round starts from an empty cache and its
    // fromCache checks hold.
    const nvtest::TempUserFolder home;
    ::setenv ("FIXCRASH_IN", "factory", 1);
    ::setenv ("FIXHANG_IN", "factory", 1);

    using Status = PluginDescriber::Status;
    // The order matters: paths, expected and the results are matched by index, and the two failing
    // bundles stand between good ones, so a verdict or description that slipped to a neighbour
    // would show.
    const juce::StringArray paths { nvtest::fixSynthBundle(), nvtest::fixCrashBundle(), nvtest::fixVitalBundle(),
                                    nvtest::fixHangBundle(), nvtest::fixSynth6Bundle(), nvtest::notAPluginBundle(),
                                    home.home().getChildFile ("Gone.vst3").getFullPathName() };
    const Status expected[] = { Status::found, Status::crashed, Status::found, Status::timedOut, Status::found,
                                Status::libraryDamaged, Status::missing };

    // Both variables must be set before this call and removed before the next one, which expects
    // the same two bundles to answer.
    const auto first = PluginDescriber::describeAll (paths, 3000);
    ::unsetenv ("FIXCRASH_IN");
    ::unsetenv ("FIXHANG_IN");

    // Stops the test here on a wrong count, since the loop below indexes first by position.
    ASSERT_EQ (first.size(), (size_t) paths.size());

    for (int i = 0; i < paths.size(); ++i)
    {
        SCOPED_TRACE (paths[i]);
        EXPECT_EQ (first[(size_t) i].status, expected[i]);
        EXPECT_FALSE (first[(size_t) i].fromCache);
        EXPECT_EQ (first[(size_t) i].descriptions.size(), expected[i] == Status::found ? 1u : 0u);
    }

    EXPECT_EQ (first[0].descriptions.front().name, "FixSynth");

    // What was found is cached; what failed is asked again (and now answers).
    const auto second = PluginDescriber::describeAll (paths, 3000);

    for (const int i : { 0, 2, 4 })
        EXPECT_TRUE (second[(size_t) i].fromCache) << paths[i];

    // Indexes 1 and 3 are the bundles that crashed and timed out; status found with fromCache
    // false proves a new description, not a remembered failure.
    for (const int i : { 1, 3 })
    {
        EXPECT_EQ (second[(size_t) i].status, Status::found) << paths[i];
        EXPECT_FALSE (second[(size_t) i].fromCache) << paths[i];
    }
}

TEST (PluginDescriber, ClassesAreChosenByIdOrByKind)
{
    auto make = [] (const char* name, int uid, const char* category)
    {
        juce::PluginDescription d;
        d.name = name;
        d.uniqueId = uid;
        d.category = category;
        d.isInstrument = juce::String (category).contains ("Instrument");
        return d;
    };

    // "Verb" comes before "Keys", so asking for an instrument with an empty id cannot pass by
    // returning the first element.
    const std::vector<juce::PluginDescription> classes { make ("Verb", 0x0a, "Fx|Reverb"), make ("Tone", 0x0b, "Fx|Generator"),
                                                         make ("Keys", 0x7fffffff, "Instrument|Synth"), make ("Odd", -2, "Spatial") };

    struct Case { const char* classId; bool wantInstrument; const char* chosen; };
    const Case cases[] = {
        { "", true, "Keys" },            // the first instrument, not the bundle's first class
        { "", false, "Verb" },           // the first effect
        { "0000000b", true, "Tone" },    // named: whatever its kind
        { "7FFFFFFF", false, "Keys" },   // ids compare without case
        { "fffffffe", false, "Odd" },    // a negative id in its unsigned form
        { "00000099", true, nullptr },   // the file no longer holds it
    };

    for (const auto& c : cases)
    {
        const auto* chosen = PluginDescriber::pickClass (classes, c.classId, c.wantInstrument);
        // No class is compared as an empty name; none of the four classes has one, so the two
        // cannot be confused.
        EXPECT_EQ (chosen != nullptr ? chosen->name : juce::String(), juce::String (c.chosen == nullptr ? "" : c.chosen)) << c.classId;
    }

    // The id is padded to eight lower-case hex digits: 0x0a becomes 0000000a.
    EXPECT_EQ (PluginDescriber::classIdOf (classes[0]), "0000000a");
    EXPECT_FALSE (PluginDescriber::isEffectClass (classes[3])) << "no Fx in its category";
}
