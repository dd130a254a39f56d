/*
 * Exercises the registry that names and colours plug-in instances, caches their notes and
 * announces their removal. Most tests use bare addresses as processors, so the registry may
 * compare those pointers but must not dereference them. State moves from registration, which
 * stores the callbacks, to the listings, which call them when a version changes, and to removal,
 * which runs the other instances' listeners before the entry goes. The last test uses real
 * processors with the process-wide registry and closes the source of a live link.
 */
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The registry only uses processors as keys, so distinct addresses stand in for instances.
struct FakeInstances
{
    // Eight bytes give eight distinct keys, so indices must stay within 0 to 7. Each FakeInstances
    // has keys of its own.
    alignas (std::max_align_t) char storage[8] {};
    NorvalentoAudioProcessor* operator[] (int i) { return reinterpret_cast<NorvalentoAudioProcessor*> (storage + i); }
};

Note noteAt (int noteNumber)
{
    Note n;
    n.noteNumber = noteNumber;
    return n;
}

InstanceRegistry::InstanceListing rowOf (InstanceRegistry& registry, NorvalentoAudioProcessor* self,
                                         NorvalentoAudioProcessor* wanted)
{
    for (const auto& row : registry.listInstances (self))
        if (row.processor == wanted)
            return row;

    // A processor that is not listed gives a default row, not a failure, so callers must check a
    // field that a default row would not match.
    return {};
}
} // namespace

TEST (InstanceRegistry, NamesCountUpAndColoursFollowTheNumberOfInstances)
{
    InstanceRegistry registry;
    FakeInstances p;

    // The listings below also cover instances registered like this, so the registry has to test
    // for empty callbacks; calling an empty std::function would throw.
    registry.registerInstance (p[0], {}, {});
    registry.registerInstance (p[1], {}, {});
    registry.registerInstance (p[2], {}, {});
    registry.unregisterInstance (p[1]);
    registry.registerInstance (p[3], {}, {});

    EXPECT_EQ (registry.getInstanceName (p[0]), "Norvalento 1");
    EXPECT_EQ (registry.getInstanceName (p[1]), "");
    EXPECT_EQ (registry.getInstanceName (p[2]), "Norvalento 3");
    EXPECT_EQ (registry.getInstanceName (p[3]), "Norvalento 4"); // numbers are never reused

    EXPECT_EQ (rowOf (registry, p[0], p[0]).colour, 0xFF6366F1u);
    // The colour index is the number of entries present at registration, while the name comes from
    // a counter that only grows. Both p[2] and p[3] found two entries, so they share a colour but
    // not a number.
    EXPECT_EQ (rowOf (registry, p[0], p[2]).colour, 0xFF14B8A6u);
    EXPECT_EQ (rowOf (registry, p[0], p[3]).colour, 0xFF14B8A6u); // two entries when it registered

    // The palette wraps after eight.
    InstanceRegistry many;
    FakeInstances q;
    for (int i = 0; i < 8; ++i)
        many.registerInstance (q[i], {}, {});
    // Seven entries remain, so registering again takes colour index 7 once more, while the name
    // moves on to 9.
    many.unregisterInstance (q[7]);
    many.registerInstance (q[7], {}, {});
    EXPECT_EQ (rowOf (many, q[0], q[7]).colour, 0xFFFBBF24u);
    EXPECT_EQ (many.getInstanceName (q[7]), "Norvalento 9");
}

TEST (InstanceRegistry, RenameCountAndListing)
{
    InstanceRegistry registry;
    FakeInstances p;
    registry.registerInstance (p[0], {}, {});

    EXPECT_EQ (registry.countOtherInstances (p[0]), 0);
    const auto rows = registry.listInstances (p[0]);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_TRUE (rows[0].isSelf);
    EXPECT_EQ (rows[0].processor, p[0]);

    registry.renameInstance (p[0], "Lead");
    EXPECT_EQ (registry.getInstanceName (p[0]), "Lead");
    // An empty name falls back to the plain product name, without the instance number.
    registry.renameInstance (p[0], "");
    EXPECT_EQ (registry.getInstanceName (p[0]), "Norvalento");

    registry.renameInstance (p[1], "Ghost"); // not registered: nothing happens
    EXPECT_FALSE (registry.contains (p[1]));

    registry.registerInstance (p[1], {}, {});
    EXPECT_EQ (registry.countOtherInstances (p[0]), 1);
    EXPECT_EQ (registry.countOtherInstances (p[2]), 2); // an unknown caller counts everyone
}

TEST (InstanceRegistry, NotesAreCachedByVersionAndRegisteringTwiceKeepsTheFirstCallbacks)
{
    InstanceRegistry registry;
    FakeInstances p;
    std::uint64_t version = 7;
    int fetches = 0;

    registry.registerInstance (p[0], {}, {});
    registry.registerInstance (p[1],
                               [&] { return version; },
                               [&] { ++fetches; return std::vector<Note> { noteAt (60), noteAt (64) }; });
    // If the second registration replaced the first callbacks, the listing below would hold five
    // notes instead of two.
    registry.registerInstance (p[1], [] { return std::uint64_t { 99 }; },
                               [] { return std::vector<Note> (5); });

    auto notes = registry.getInstanceNotes (p[0], {});
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].noteNumber, 64);
    EXPECT_EQ (notes[1].name, "Norvalento 2");
    // A note carries its colour as a signed value, so the unsigned constant needs the cast to
    // compare equal.
    EXPECT_EQ (notes[1].colour, (juce::int32) 0xFFEC4899u);
    EXPECT_EQ (notes[1].processor, p[1]);

    // The listing and the note query share one cache: the single fetch was made by the
    // getInstanceNotes call above.
    registry.listInstances (p[0]);
    registry.getInstanceNotes (p[0], {});
    EXPECT_EQ (fetches, 1); // unchanged version: the cached copy serves

    // The version is the only signal for a refresh. Notes that change without a new version would
    // go on being served from the cache.
    ++version;
    EXPECT_EQ (rowOf (registry, p[0], p[1]).noteCount, 2);
    EXPECT_EQ (fetches, 2);

    // The caller's own notes and skipped instances are left out.
    EXPECT_TRUE (registry.getInstanceNotes (p[1], {}).empty());
    EXPECT_TRUE (registry.getInstanceNotes (p[0], { p[1] }).empty());
}

TEST (InstanceRegistry, RemovalListenersRunOutsideTheMutexWhileTheInstanceStillExists)
{
    InstanceRegistry registry;
    FakeInstances p;
    registry.registerInstance (p[0], {}, {});
    registry.registerInstance (p[1], {}, {});

    std::vector<std::pair<NorvalentoAudioProcessor*, NorvalentoAudioProcessor*>> calls; // (listener, removed)
    bool mutexWasFree = true, removedStillRegistered = true;

    for (int i = 0; i < 2; ++i)
    {
        // The pointer is captured by value because this variable ends with the iteration, while
        // the listener runs later.
        auto* owner = p[i];
        registry.addRemovalListener (owner, [&, owner] (NorvalentoAudioProcessor* removed) {
            calls.emplace_back (owner, removed);
            // The mutex must be free so that a listener can lock it or call the registry itself.
            // The flag doubles as the guard for the unlock: it is true here only if try_lock has
            // just succeeded.
            mutexWasFree = mutexWasFree && registry.getMutex().try_lock();
            if (mutexWasFree)
                registry.getMutex().unlock();
            removedStillRegistered = removedStillRegistered && registry.contains (removed);
        });
    }

    // Removal goes in three steps: the instance's own listener is dropped, the remaining listeners
    // run, and only then does the entry disappear.
    registry.unregisterInstance (p[1]);

    ASSERT_EQ (calls.size(), 1u); // its own listener is gone first
    EXPECT_EQ (calls[0].first, p[0]);
    EXPECT_EQ (calls[0].second, p[1]);
    EXPECT_TRUE (mutexWasFree);
    EXPECT_TRUE (removedStillRegistered);
    EXPECT_FALSE (registry.contains (p[1]));
}

TEST (InstanceRegistry, PanelsThatAreSetUpStartNewcomersHidden)
{
    InstanceRegistry registry;
    FakeInstances p;
    registry.registerInstance (p[0], {}, {});
    registry.registerInstance (p[1], {}, {});

    {
        // linkViewFor hands out a reference to shared state, so the mutex is held while it is
        // used. The scope gives it back before the next registration.
        const std::lock_guard<std::mutex> lock (registry.getMutex());
        registry.linkViewFor (p[0]).initialised = true;
        registry.linkViewFor (p[1]); // not set up yet
    }

    registry.registerInstance (p[2], {}, {});

    {
        const std::lock_guard<std::mutex> lock (registry.getMutex());
        // The newcomer is hidden but not marked as seen, so a panel can still tell it from one the
        // user has hidden.
        EXPECT_EQ (registry.linkViewFor (p[0]).hiddenInstances.count (p[2]), 1u);
        EXPECT_EQ (registry.linkViewFor (p[0]).seenInstances.count (p[2]), 0u);
        EXPECT_TRUE (registry.linkViewFor (p[1]).hiddenInstances.empty());
    }

    registry.unregisterInstance (p[2]);

    const std::lock_guard<std::mutex> lock (registry.getMutex());
    // Removal also cleans the other instances' views. A stale entry would hide a later processor
    // that happened to get the same address.
    EXPECT_TRUE (registry.linkViewFor (p[0]).hiddenInstances.empty());
}

TEST (InstanceRegistry, ProcessorsRegisterThemselvesAndLeaveFirstOnDestruction)
{
    // This registry is shared by the whole process and its counter may already have advanced, so
    // the test compares numbers relative to a base. The count of 2 below also requires that no
    // other processor is alive.
    auto& registry = InstanceRegistry::get();

    auto first = std::make_unique<NorvalentoAudioProcessor>();
    auto second = std::make_unique<NorvalentoAudioProcessor>();
    auto third = std::make_unique<NorvalentoAudioProcessor>();

    const auto numberOf = [&] (NorvalentoAudioProcessor* p) {
        return registry.getInstanceName (p).fromLastOccurrenceOf (" ", false, false).getIntValue();
    };
    const int base = numberOf (first.get());
    EXPECT_EQ (numberOf (second.get()), base + 1);
    EXPECT_EQ (numberOf (third.get()), base + 2);
    EXPECT_EQ (registry.countOtherInstances (first.get()), 2);

    // A link to the instance that closes ends before it is torn down.
    second->noteStore.createNote (67, 1.0, 1.0);
    third->noteStore.createNote (48, 0.0, 1.0);
    third->linkNotesFrom (second.get());
    ASSERT_TRUE (third->linkSynthFrom (second.get()).wasOk());
    ASSERT_EQ (third->instanceLink.getNotesLinkSource(), second.get());
    // Kept only as a key for the checks after the reset; it must not be dereferenced from then on.
    auto* closed = second.get();
    // Unregistering has to come first in the destructor, because ending the links may still write
    // into this instance's store.
    second.reset();

    EXPECT_FALSE (registry.contains (closed));
    EXPECT_EQ (third->instanceLink.getSynthLinkSource(), nullptr);
    EXPECT_EQ (third->instanceLink.getNotesLinkSource(), nullptr);
    ASSERT_EQ (third->noteStore.copyNotes().size(), 1u); // its own notes are back
    EXPECT_EQ (third->noteStore.copyNotes()[0].noteNumber, 48);

    auto fourth = std::make_unique<NorvalentoAudioProcessor>();
    EXPECT_EQ (numberOf (fourth.get()), base + 3);
    // first and third are left when fourth registers, so it gets palette index 2.
    EXPECT_EQ (rowOf (registry, first.get(), fourth.get()).colour, InstanceRegistry::kColours[2]);

    // The notes callback reads the instance's own store.
    fourth->noteStore.createNote (62, 0.0, 1.0);
    auto notes = registry.getInstanceNotes (first.get(), {});
    // third still contributes its own note 48, so it is filtered out to leave only what fourth
    // supplied.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (const auto& n) { return n.processor == third.get(); }),
                 notes.end());
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].noteNumber, 62);
    EXPECT_EQ (notes[0].processor, fourth.get());
}
