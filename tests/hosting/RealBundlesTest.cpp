// Plug-ins nobody on this project wrote: Debian's zam-plugins effects in /usr/lib/vst3 and the VST3
// SDK's sample bundle "mda-vst3.vst3" (34 classes, four of them instruments) beside the source tree.

#include "hosting/PluginDescriber.h"
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/SynthBrowserRows.h"
#include "processor/NorvalentoAudioProcessor.h"

#include "hosting/FxMixerTestSupport.h"
#include "hosting/scan/ScanTestSupport.h"
#include "support/CurvePoints.h"
#include "support/HostedInstances.h"
#include "support/MessageQueue.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
const juce::File zamFolder ("/usr/lib/vst3");

// Only builds the path; callers check isDirectory before they use the bundle.
juce::File mdaBundle()
{
    return nvtest::sharedPluginsFolder().getChildFile ("mda-vst3.vst3");
}

// A set, so it compares with the scanned instrument rows whatever order the scan found them in.
const std::set<juce::String> mdaInstruments { "mda DX10", "mda EPiano", "mda JX10", "mda Piano" };

bool haveRealBundles()
{
    // One zam bundle stands for the whole package here; the counts in the test below still need
    // all of it.
    return zamFolder.getChildFile ("ZamDelay.vst3").isDirectory() && mdaBundle().isDirectory();
}

/** The class id of the bundle's class with that name, as the deep scan lists it. */
juce::String classNamed (const juce::String& bundle, const juce::String& name)
{
    // An atomic cannot be copied, so describe works on this very variable, which has to live until
    // the call returns; its value is not used here.
    std::atomic<int> pid { 0 };
    const auto described = PluginDescriber::describe (bundle, 20000, pid);

    for (const auto& description : described.descriptions)
        if (description.name == name)
            return PluginDescriber::classIdOf (description);

    // Empty when no class has that name or the bundle gave no descriptions. Callers assert a
    // length of 8 first, because an empty id further on means "choose by kind" and would load some
    // other class.
    return {};
}
} // namespace

TEST (RealBundles, EachClassIsListedByItsKindInTheBrowserOrThePicker)
{
    if (! haveRealBundles())
        GTEST_SKIP() << "the zam-plugins or the shared SDK bundles are not installed";

    // Comes before the rig, so it is destroyed after it and the processor spends its whole life in
    // the temporary user folder.
    const nvtest::TempUserFolder home;
    nvtest::MixerRig rig;
    auto* scanner = rig.processor.getPluginScanner();
    // The second root is the folder around the mda bundle, so neighbouring bundles are scanned
    // too; the path tests in the loop below sort them out. The results are copied straight after,
    // so deepScan has to be finished when it returns.
    scanner->deepScan ({ zamFolder, mdaBundle().getParentDirectory() });
    const auto results = scanner->copyResults();

    std::set<juce::String> zamEffects, mdaRows, mdaInstrumentRows;

    for (const auto& r : results)
    {
        // The name prefix keeps other plug-ins installed in the same system folder out of the zam
        // count.
        if (r.path.startsWith (zamFolder.getFullPathName() + "/Za"))
        {
            EXPECT_TRUE (r.isEffect()) << r.name;
            EXPECT_EQ (r.tier, (int) CompatTier::NotSynth) << r.name;
            zamEffects.insert (r.name);
        }

        // All classes of the bundle share this one path, so rows are told apart by name and class
        // id.
        if (r.path == mdaBundle().getFullPathName())
        {
            mdaRows.insert (r.name);
            EXPECT_EQ (r.pluginClass.length(), 8) << r.name;

            if (r.isInstrument())
            {
                // Not in the table: its MPE rating stays unknown, but it is an instrument.
                EXPECT_EQ (r.tier, (int) CompatTier::Unknown) << r.name;
                mdaInstrumentRows.insert (r.name);
            }
        }
    }

    // These are sets, so the numbers count distinct names: a class listed twice would not raise
    // them, a lost one lowers them.
    EXPECT_EQ (zamEffects.size(), 17u);
    EXPECT_EQ (mdaRows.size(), 34u);
    EXPECT_EQ (mdaInstrumentRows, mdaInstruments);

    // The synth browser: the four instruments, no effect of either.
    const auto rows = SynthBrowserRows::build (results, {});
    std::set<juce::String> offered;

    // The four tiers are joined into one set, since the question is whether a name is offered at
    // all, not under which heading.
    for (const auto* tier : { &rows.mpe, &rows.basic, &rows.unknown, &rows.incompatible })
        for (const auto& row : *tier)
            offered.insert (row.name);

    for (const auto& name : mdaInstruments)
        EXPECT_EQ (offered.count (name), 1u) << name;

    for (const auto& name : zamEffects)
        EXPECT_EQ (offered.count (name), 0u) << name;

    EXPECT_EQ (offered.count ("mda Ambience"), 0u);

    // The effect picker: every effect, no instrument.
    std::set<juce::String> picked;

    for (const auto& entry : rig.panel.effectPickerEntries())
        picked.insert (entry.name);

    for (const auto& name : zamEffects)
        EXPECT_EQ (picked.count (name), 1u) << name;

    for (const auto& name : mdaInstruments)
        EXPECT_EQ (picked.count (name), 0u) << name;

    // The 17 zam effects plus the 34 mda classes less their four instruments. The total is exact,
    // so an effect from any other bundle in the scanned folders would break it.
    EXPECT_EQ (picked.size(), 17u + 30u);

    // The list comes back from its cache with classes and kinds.
    PluginScanner other;
    // A second scanner that never scans: what it holds can only come from the cache written by the
    // first one, and whole rows are compared.
    ASSERT_TRUE (other.loadScanResultsCache());
    EXPECT_EQ (other.copyResults(), results);
}

TEST (RealBundles, Jx10LoadsByItsClassPlaysBendsAndComesBackFromASavedSketch)
{
    if (! mdaBundle().isDirectory())
        GTEST_SKIP() << "the shared SDK bundles are not installed";

    const nvtest::TempUserFolder home;
    const auto jx10 = classNamed (mdaBundle().getFullPathName(), "mda JX10");
    ASSERT_EQ (jx10.length(), 8);

    // Outlives the block below, so the first processor is gone before the second one is made and
    // only these bytes pass between them.
    juce::MemoryBlock saved;

    {
        NorvalentoAudioProcessor processor;
        nvtest::ProcessorDriver driver (processor);

        // A whole bar with a bend up and back down, played on the processor's own transport.
        Note note;
        note.noteNumber = 57;
        note.lengthBeats = 8.0;
        // The curve climbs from 0 to 2 at its middle and falls to -1 at its end.
        note.pitchPoints = nvtest::curve ({ { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, -1.0 } });
        processor.noteStore.addNoteWithData (note);

        bool ok = false;
        juce::String message;
        // The callback writes to ok and message by reference, so the load has to be settled while
        // both are still in scope; settleLoads does that before they are read.
        processor.synthHost.loadPluginFromFile (mdaBundle().getFullPathName(), [&] (bool wasOk, const juce::String& text)
        {
            ok = wasOk;
            message = text;
        }, jx10);
        nvtest::settleLoads (processor.synthHost);
        ASSERT_TRUE (ok) << message;
        EXPECT_EQ (processor.synthHost.getPluginName(), "mda JX10");
        // Turns the built-in synth off, so the level measured below is that of the hosted plug-in.
        processor.useBuiltInSynth = false;

        // Past the mute after loading (2 s), then the note with its bends.
        driver.run (200);
        processor.togglePlayback (0.0);
        float peak = 0.0f;
        bool finite = true;

        for (int block = 0; block < 400; ++block)
        {
            driver.run (1);
            const auto& audio = driver.lastAudio();

            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    // Tracked apart from the peak, because a NaN compares false inside jmax and
                    // would leave peak unchanged. Once false, finite stays false for the rest of
                    // the run.
                    finite = finite && std::isfinite (audio.getSample (channel, i));
                    peak = juce::jmax (peak, std::abs (audio.getSample (channel, i)));
                }
        }

        EXPECT_TRUE (finite);
        EXPECT_GT (peak, 0.001f) << "JX10 stayed silent";
        processor.getStateInformation (saved);
    }

    NorvalentoAudioProcessor reopened;
    nvtest::ProcessorDriver driver (reopened);
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    // Restoring the state also loads the plug-in through the message queue, so the checks must
    // wait for it.
    nvtest::settleLoads (reopened.synthHost);
    EXPECT_TRUE (reopened.synthHost.isPluginLoaded());
    EXPECT_EQ (reopened.synthHost.getPluginName(), "mda JX10") << "not the bundle's first class";
}

TEST (RealBundles, AnEffectSlotLoadsItsClassAndKeepsItInTheSavedChain)
{
    if (! mdaBundle().isDirectory())
        GTEST_SKIP() << "the shared SDK bundles are not installed";

    const nvtest::TempUserFolder home;
    const auto path = mdaBundle().getFullPathName();
    const auto delay = classNamed (path, "mda Delay");
    // An empty id would make slot 0 load the bundle's first effect, as slot 1 does on purpose
    // further down; stop here instead.
    ASSERT_EQ (delay.length(), 8);

    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    auto& formats = processor.synthHost.getFormatManager();

    struct Told { int calls = 0; bool ok = false; juce::String message; };
    auto load = [&] (FxChain& chain, int slot, const juce::String& pluginClass)
    {
        // Shared with the callback, which holds its own reference, so the record stays valid even
        // if the callback runs after load has returned.
        auto told = std::make_shared<Told>();
        chain.loadSlotPlugin (slot, path, formats, [told] (bool ok, const juce::String& message)
        {
            ++told->calls;
            told->ok = ok;
            told->message = message;
        }, pluginClass);
        // Waits for the callback itself and not for success, so a refused load ends the wait as
        // well.
        nvtest::pumpUntil ([&] { return told->calls > 0; });
        return *told;
    };

    // Chosen by class; with none named, the bundle's first effect; a class the file lacks is refused.
    EXPECT_TRUE (load (processor.fxChain, 0, delay).ok);
    EXPECT_EQ (processor.fxChain.slots[0].name, "mda Delay");
    EXPECT_TRUE (load (processor.fxChain, 1, {}).ok);
    EXPECT_EQ (processor.fxChain.slots[1].name, "mda Ambience");
    // A well-formed id that no class of the bundle has: the slot must report the missing class and
    // not fall back to the first effect.
    const auto refused = load (processor.fxChain, 2, "0badc1a5");
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, PluginDescriber::classMissingMessage (path));

    const auto state = processor.fxChain.getState();
    // Stops before the element is dereferenced below.
    ASSERT_NE (state->getChildElement (0), nullptr);
    EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("class"), delay);

    FxChain restored;
    bool restoredOne = false;
    // Both slots hold the same bundle path, so only the saved class can bring slot 0 back as "mda
    // Delay"; chosen by kind it would be "mda Ambience".
    restored.restoreState (*state, formats, [&] { restoredOne = true; });
    // The plug-ins arrive through the message queue, so the names are read once both slots are
    // filled.
    nvtest::pumpUntil ([&] { return restored.slots[0].plugin != nullptr && restored.slots[1].plugin != nullptr; });
    EXPECT_EQ (restored.slots[0].name, "mda Delay");
    EXPECT_EQ (restored.slots[1].name, "mda Ambience");
    EXPECT_TRUE (restoredOne);
}
