/*
 * Exercises links that let one instance use the notes or the synth of another. Linking copies the
 * source's state into the linked instance and keeps the instance's own state in a backup;
 * unlinking, or the source leaving the registry, puts that state back. Note edits also travel the
 * other way, from the linked instance to its source. FakeInstance supplies the state that
 * InstanceLink reads and writes, and the fixture connects three of them through one registry,
 * whose removal listeners tell each link when a source closes.
 */
#include "model/NoteStore.h"
#include "processor/InstanceLink.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace
{
using Processor = InstanceLink::Processor;

/** An instance as the link sees it: a note store, a hosted synth reduced to the name of the
    loaded plug-in, the instrument choice and 128 parameter mappings. */
class FakeInstance : public InstanceLink::Instance
{
public:
    // link is the first member, so its constructor gets *this before the store, choice and
    // mappings exist and must not call back into them. The instance is also known by its address
    // from here on and must not move.
    FakeInstance (InstanceRegistry& registry, std::map<Processor*, FakeInstance*>& world, const juce::String& synth)
        : link (key(), *this, registry), instances (world), pluginName (synth)
    {
        instances[key()] = this;
        choice.useBuiltInSynth = synth.isEmpty();
    }

    // Processors are only keys to the registry and the link: this one is never dereferenced.
    Processor* key() { return reinterpret_cast<Processor*> (this); }

    std::vector<int> noteNumbers() const
    {
        std::vector<int> result;

        for (const auto& note : store.copyNotes())
            result.push_back (note.noteNumber);

        return result;
    }

    // Entries are not erased from the map when an instance closes, so a link can still reach its
    // source during and after removal. An unknown key makes at() throw.
    InstanceLink& linkOf (Processor* other) override { return instances.at (other)->link; }
    NoteStore& getNoteStore() override { return store; }

    std::unique_ptr<juce::XmlElement> getSynthState() override
    {
        auto state = std::make_unique<juce::XmlElement> ("HostedPlugin");
        state->setAttribute ("filePath", pluginName);
        return state;
    }

    bool isSynthPluginLoaded() override { return pluginName.isNotEmpty(); }
    void unloadSynthPlugin() override { pluginName = {}; }

    void restoreSynthState (const juce::XmlElement& hostedPlugin) override
    {
        // The flag is cleared before the throw, so exactly one load fails and a later restore,
        // such as bringing the previous synth back, can succeed.
        if (failNextLoad)
        {
            failNextLoad = false;
            throw std::runtime_error ("the plug-in crashed while loading");
        }

        pluginName = hostedPlugin.getStringAttribute ("filePath");
        // Runs only after a successful load, with the new name in place, so a test can observe the
        // moment at which a synth returns.
        onRestore();
    }

    InstanceLink::InstrumentChoice getInstrumentChoice() override { return choice; }
    void setInstrumentChoice (InstanceLink::InstrumentChoice c) override { choice = c; }

    // The index is not checked here; callers must stay within 0 to 127.
    LinkBackup::SavedMapping getParameterMapping (int index) override { return mappings[(size_t) index]; }

    void setParameterMapping (int index, int hostedParamIndex, const juce::String& name) override
    {
        mappings[(size_t) index] = { hostedParamIndex, name };
    }

    // A default SavedMapping means unmapped, which the tests recognise by a hostedParamIndex of
    // -1.
    void clearParameterMapping (int index) override { mappings[(size_t) index] = {}; }

    InstanceLink link;
    std::map<Processor*, FakeInstance*>& instances;
    NoteStore store;
    juce::String pluginName;
    InstanceLink::InstrumentChoice choice;
    std::array<LinkBackup::SavedMapping, 128> mappings {};
    bool failNextLoad = false;
    std::function<void()> onRestore = [] {};
};

class InstanceLinkTest : public ::testing::Test
{
protected:
    // The registry and the map precede the instances that are built on them, so they are also
    // destroyed after them.
    InstanceRegistry registry;
    std::map<Processor*, FakeInstance*> world;
    // A plays its own hosted synth, B another one, C uses the built-in sampler.
    FakeInstance a { registry, world, "/plugins/A.vst3" };
    FakeInstance b { registry, world, "/plugins/B.vst3" };
    FakeInstance c { registry, world, "" };

    void SetUp() override
    {
        c.choice.useSamplerMode = true;

        // The order of registration fixes the names the tests quote: a becomes "Norvalento 1" and
        // b "Norvalento 2".
        for (auto* instance : { &a, &b, &c })
        {
            registry.registerInstance (instance->key(),
                                       [instance] { return instance->store.getVersion(); },
                                       [instance] { return instance->store.copyNotes(); });
            registry.addRemovalListener (instance->key(), [instance] (Processor* removed)
                                         { instance->link.onRegistryInstanceRemoved (removed); });
        }

        a.store.createNote (60, 0.0, 1.0);
        a.store.createNote (62, 1.0, 1.0);
        b.store.createNote (70, 0.0, 2.0);
        c.store.createNote (80, 0.0, 1.0);
        c.store.createNote (81, 1.0, 1.0);
        c.store.createNote (82, 2.0, 1.0);

        a.mappings[0] = { 3, "A Cutoff" };
        a.mappings[5] = { 9, "A Drive" };
        b.mappings[0] = { 1, "B Tone" };
        b.mappings[127] = { 40, "B Last" };
    }

    // Only the registration ends. The object and its store live on, so a test can still read what
    // was written back to a closed instance.
    void close (FakeInstance& instance) { registry.unregisterInstance (instance.key()); }
};

using Notes = std::vector<int>;
} // namespace

TEST_F (InstanceLinkTest, ANotesLinkEditsTheOtherSketchAndGivesTheOwnNotesBack)
{
    a.link.linkNotesFrom (b.key());
    EXPECT_EQ (a.noteNumbers(), Notes ({ 70 }));
    EXPECT_EQ (a.link.getNotesLinkSource(), b.key());
    // Equal versions mean that there is nothing to write back; an edit in a raises the store's
    // version past the link's.
    EXPECT_EQ (a.link.getNotesLinkVersion(), a.store.getVersion());
    EXPECT_TRUE (a.store.canUndo());

    a.store.createNote (72, 3.0, 1.0);
    // The edit stays local until the sync call, so b has nothing to undo yet.
    EXPECT_FALSE (b.store.canUndo());
    a.link.syncNotesToLinkedInstance();
    EXPECT_EQ (b.noteNumbers(), Notes ({ 70, 72 }));
    EXPECT_TRUE (b.store.canUndo()) << "the write-back can be undone in the other instance";
    EXPECT_EQ (a.link.getNotesLinkVersion(), a.store.getVersion());

    // Note 74 is left unsynced on purpose, so only unlinkNotes can deliver it. The write-back has
    // to come before the restore, or b would receive a's own 60 and 62 instead.
    a.store.createNote (74, 4.0, 1.0);
    a.link.unlinkNotes();
    EXPECT_EQ (b.noteNumbers(), Notes ({ 70, 72, 74 })) << "a last write-back";
    EXPECT_EQ (a.noteNumbers(), Notes ({ 60, 62 }));
    EXPECT_EQ (a.link.getNotesLinkSource(), nullptr);
    EXPECT_EQ (a.link.getNotesLinkVersion(), 0u);
    EXPECT_EQ (a.link.getLinkBackup(), nullptr);
}

TEST_F (InstanceLinkTest, MovingANotesLinkKeepsTheNotesSavedByTheFirstLink)
{
    a.link.linkNotesFrom (b.key());
    // The store holds b's 70 at this point. Taking a fresh backup now would lose 60 and 62, and
    // unlinking would bring back 70.
    a.link.linkNotesFrom (c.key());
    EXPECT_EQ (a.noteNumbers(), Notes ({ 80, 81, 82 }));
    EXPECT_EQ (a.link.getNotesLinkSource(), c.key());

    a.link.unlinkNotes();
    EXPECT_EQ (a.noteNumbers(), Notes ({ 60, 62 }));
}

TEST_F (InstanceLinkTest, CircularLinksAreRefusedWithThePanelsTexts)
{
    a.link.linkNotesFrom (b.key());
    const auto aNotes = a.noteNumbers();

    b.link.linkNotesFrom (a.key());
    EXPECT_TRUE (b.link.linkRefused.load());
    EXPECT_EQ (b.link.getNotesLinkSource(), nullptr);
    EXPECT_EQ (b.link.getLinkBackup(), nullptr);
    EXPECT_EQ (b.noteNumbers(), Notes ({ 70 }));
    EXPECT_EQ (a.noteNumbers(), aNotes);
    EXPECT_EQ (InstanceLink::refusalMessage (registry.getInstanceName (a.key()), InstanceLink::LinkKind::notes),
               "Norvalento 1 is already using your MIDI");

    ASSERT_TRUE (a.link.linkSynthFrom (b.key()).wasOk());
    // A refused synth link is reported through the returned result, whereas a refused notes link
    // sets linkRefused.
    const auto refused = b.link.linkSynthFrom (a.key());
    EXPECT_TRUE (refused.failed());
    EXPECT_EQ (refused.getErrorMessage(), "Norvalento 1 is already using your synth");
    EXPECT_EQ (b.pluginName, "/plugins/B.vst3");
    EXPECT_EQ (b.link.getSynthLinkSource(), nullptr);

    // A longer loop would make the three write into one another on every edit.
    b.link.linkRefused = false;
    // With a -> b in place, b -> c only makes a chain and is allowed. Adding c -> a would close it
    // into a ring of three, so that one is refused.
    b.link.linkNotesFrom (c.key());
    EXPECT_FALSE (b.link.linkRefused.load());
    c.link.linkNotesFrom (a.key());
    EXPECT_TRUE (c.link.linkRefused.load());
    EXPECT_EQ (c.link.getNotesLinkSource(), nullptr);
}

TEST (InstanceLinkCycles, FollowsTheSourcesUntilTheyEndOrReturn)
{
    int keys[4] = {};
    Processor* p[4] = {}; // distinct keys, never dereferenced

    for (int i = 0; i < 4; ++i)
        p[i] = reinterpret_cast<Processor*> (&keys[i]);

    // p1 -> p2 -> p3 (p3 links to nothing); p0 links to nothing.
    std::map<Processor*, Processor*> sources { { p[1], p[2] }, { p[2], p[3] } };
    // The count check keeps sources[x] from inserting an entry for an unknown key; nullptr marks
    // the end of a chain.
    const auto sourceOf = [&] (Processor* x) { return sources.count (x) != 0 ? sources[x] : nullptr; };

    // The first key wants to link to the second. From p1 the walk visits p2 and p3 and ends
    // without meeting p0, whereas p3 or p2 as the first key would be met on the way.
    EXPECT_FALSE (InstanceLink::wouldLinkCircularly (p[0], p[1], sourceOf, 4));
    EXPECT_TRUE (InstanceLink::wouldLinkCircularly (p[3], p[1], sourceOf, 4));
    EXPECT_TRUE (InstanceLink::wouldLinkCircularly (p[2], p[1], sourceOf, 4));
    EXPECT_TRUE (InstanceLink::wouldLinkCircularly (p[0], p[0], sourceOf, 4));

    // A loop among the others ends the walk instead of spinning.
    sources[p[3]] = p[1];
    // p1, p2 and p3 now form a ring, but p0 is not in it, so the new link would not be circular
    // for p0.
    EXPECT_FALSE (InstanceLink::wouldLinkCircularly (p[0], p[1], sourceOf, 4));
}

TEST_F (InstanceLinkTest, ASynthLinkCopiesTheInstrumentAndMappingsAndUnlinkingRestoresThem)
{
    ASSERT_TRUE (a.link.linkSynthFrom (b.key()).wasOk());
    EXPECT_EQ (a.pluginName, "/plugins/B.vst3");
    EXPECT_FALSE (a.choice.useBuiltInSynth);
    EXPECT_EQ (a.mappings[0].name, "B Tone");
    EXPECT_EQ (a.mappings[127].hostedParamIndex, 40);
    // Slot 5 held a's own "A Drive". Copying only the mapped slots would leave it pointing at
    // parameter 9 of a different plug-in.
    EXPECT_EQ (a.mappings[5].hostedParamIndex, -1) << "unmapped in the other instance: cleared";
    EXPECT_EQ (a.link.getSynthLinkSource(), b.key());

    a.link.unlinkSynth();
    EXPECT_EQ (a.pluginName, "/plugins/A.vst3");
    EXPECT_EQ (a.mappings[0].name, "A Cutoff");
    EXPECT_EQ (a.mappings[5].hostedParamIndex, 9);
    // Slot 127 was unmapped before the link, so restoring must clear slots as well as fill them.
    EXPECT_EQ (a.mappings[127].hostedParamIndex, -1);
    EXPECT_EQ (a.link.getSynthLinkSource(), nullptr);
    EXPECT_EQ (a.link.getLinkBackup(), nullptr);
}

TEST_F (InstanceLinkTest, UnlinkingABuiltInInstanceDropsTheHostedCopy)
{
    // C plays the built-in sampler; the hosted copy of B's synth would otherwise keep playing.
    ASSERT_TRUE (c.link.linkSynthFrom (b.key()).wasOk());
    EXPECT_EQ (c.pluginName, "/plugins/B.vst3");

    c.link.unlinkSynth();
    EXPECT_FALSE (c.isSynthPluginLoaded());
    EXPECT_TRUE (c.choice.useBuiltInSynth);
    EXPECT_TRUE (c.choice.useSamplerMode);
}

TEST_F (InstanceLinkTest, AFailedSynthLoadLeavesTheInstanceWithItsOwnSynth)
{
    a.failNextLoad = true;
    const auto result = a.link.linkSynthFrom (b.key());
    EXPECT_TRUE (result.failed());
    // The message names the source, b, which registered second.
    EXPECT_TRUE (result.getErrorMessage().contains ("Norvalento 2")) << result.getErrorMessage();

    EXPECT_EQ (a.pluginName, "/plugins/A.vst3");
    EXPECT_FALSE (a.choice.useBuiltInSynth);
    EXPECT_EQ (a.mappings[0].name, "A Cutoff");
    EXPECT_EQ (a.link.getSynthLinkSource(), nullptr);
    EXPECT_EQ (a.link.getLinkBackup(), nullptr) << "no stale backup waits to restore an old synth later";

    // Moving a link that fails keeps the link that was there.
    ASSERT_TRUE (c.link.linkSynthFrom (b.key()).wasOk());
    // At this point c plays its copy of b's synth, so the failed move must fall back to that copy
    // and not to the sampler. The backup made by the first link has to survive too, since the
    // unlink below restores the sampler from it.
    c.failNextLoad = true;
    EXPECT_TRUE (c.link.linkSynthFrom (a.key()).failed());
    EXPECT_EQ (c.pluginName, "/plugins/B.vst3");
    EXPECT_FALSE (c.choice.useBuiltInSynth);
    EXPECT_EQ (c.link.getSynthLinkSource(), b.key());

    c.link.unlinkSynth();
    EXPECT_FALSE (c.isSynthPluginLoaded());
    EXPECT_TRUE (c.choice.useSamplerMode);
}

TEST_F (InstanceLinkTest, EndingANotesLinkThatDoesNotExistKeepsTheNotes)
{
    ASSERT_TRUE (a.link.linkSynthFrom (b.key()).wasOk());
    // A backup exists, but only because of the synth link. Its presence alone must not trigger a
    // notes restore in a or a write-back to b.
    a.link.unlinkNotes();

    EXPECT_EQ (a.noteNumbers(), Notes ({ 60, 62 }));
    EXPECT_NE (a.link.getLinkBackup(), nullptr) << "the synth link still needs its backup";
    EXPECT_EQ (b.noteNumbers(), Notes ({ 70 }));
}

TEST_F (InstanceLinkTest, ClosingTheSourceRestoresTheOwnSynthThenWritesBackAndRestoresTheOwnNotes)
{
    a.link.linkNotesFrom (b.key());
    ASSERT_TRUE (a.link.linkSynthFrom (b.key()).wasOk());
    // Left unsynced, so it can reach b only through the write-back made on closing.
    a.store.createNote (75, 2.0, 1.0);

    const auto bVersionBefore = b.store.getVersion();
    std::uint64_t bVersionWhenSynthCameBack = 0;
    // Installed after linking, because linkSynthFrom runs restoreSynthState as well and would
    // trigger the hook too early.
    a.onRestore = [&] { bVersionWhenSynthCameBack = b.store.getVersion(); };

    close (b);

    EXPECT_EQ (bVersionWhenSynthCameBack, bVersionBefore) << "the synth returns before the notes are written back";
    EXPECT_GT (b.store.getVersion(), bVersionBefore);
    EXPECT_EQ (b.noteNumbers(), Notes ({ 70, 75 }));

    EXPECT_EQ (a.pluginName, "/plugins/A.vst3");
    EXPECT_EQ (a.mappings[5].name, "A Drive");
    EXPECT_EQ (a.noteNumbers(), Notes ({ 60, 62 }));
    EXPECT_EQ (a.link.getSynthLinkSource(), nullptr);
    EXPECT_EQ (a.link.getNotesLinkSource(), nullptr);
    EXPECT_EQ (a.link.getLinkBackup(), nullptr);
}

TEST_F (InstanceLinkTest, LinkingToAnUnregisteredInstanceOrToItselfDoesNothing)
{
    close (b);

    a.link.linkNotesFrom (b.key());
    // A source that is no longer registered is ignored and still gives an ok result, so callers
    // cannot take ok as proof that a link exists.
    EXPECT_TRUE (a.link.linkSynthFrom (b.key()).wasOk());
    a.link.linkNotesFrom (a.key());
    EXPECT_TRUE (a.link.linkSynthFrom (a.key()).wasOk());

    EXPECT_EQ (a.noteNumbers(), Notes ({ 60, 62 }));
    EXPECT_EQ (a.pluginName, "/plugins/A.vst3");
    EXPECT_EQ (a.link.getLinkBackup(), nullptr);
    // wouldLinkCircularly answers true for a key paired with itself, yet linking to oneself raises
    // no refusal, so that case has to be dropped before a refusal is recorded.
    EXPECT_FALSE (a.link.linkRefused.load());
}
