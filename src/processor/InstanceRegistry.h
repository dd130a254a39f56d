#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class NorvalentoAudioProcessor;

/** The process-wide list of open plug-in instances: a display name and a colour for each, the
    notes of the others for the link panel, and a removal notice when one goes away.

    A processor is only a key here; everything the registry needs of an instance reaches it through
    the two callbacks given at registration. Lock order: the registry's mutex is always taken before
    any note store's mutex (the callbacks lock the instance's store while the registry is held). */
class InstanceRegistry
{
public:
    using Processor = NorvalentoAudioProcessor;
    using VersionCallback = std::function<std::uint64_t()>;
    using NotesCallback = std::function<std::vector<Note>()>;
    using RemovalCallback = std::function<void (Processor*)>;

    /** Per-instance state of the link panel: which other instances it has seen and hides. */
    struct LinkViewState
    {
        bool initialised = false;
        std::set<Processor*> hiddenInstances;
        std::set<Processor*> seenInstances;
    };

    struct InstanceListing
    {
        Processor* processor = nullptr;
        juce::String name;
        juce::uint32 colour = 0;
        juce::int32 noteCount = 0;
        bool isSelf = false;
    };

    /** A note of another instance, tagged with where it comes from. */
    struct InstanceNote : public Note
    {
        juce::int32 colour = 0;
        juce::String name;
        Processor* processor = nullptr;
    };

    static constexpr const char* kBaseName = "Norvalento";
    static constexpr int kNumColours = 8;
    static constexpr juce::uint32 kColours[kNumColours] = {
        0xFF6366F1, 0xFFEC4899, 0xFF14B8A6, 0xFFF97316,
        0xFF8B5CF6, 0xFF22D3EE, 0xFFA3E635, 0xFFFBBF24
    };

    /** The process-wide registry, created on first use. */
    static InstanceRegistry& get();

    /** A registry of its own; the plug-in only ever uses get(). */
    InstanceRegistry() = default;

    /** Names the instance "Norvalento N" (N counts every registration of the process, never
        reused) and colours it by how many instances are registered. Registering twice changes
        nothing and keeps the first callbacks. */
    void registerInstance (Processor* processor, VersionCallback versionCallback, NotesCallback notesCallback);

    void addRemovalListener (Processor* owner, RemovalCallback callback);

    /** Drops the instance's own listeners, tells every other listener (outside the mutex, so
        linked instances can unlink while this one still exists), then forgets the instance. */
    void unregisterInstance (Processor* processor);

    /** An empty name shows the base name. Does nothing for an unregistered processor. */
    void renameInstance (Processor* processor, const juce::String& name);

    bool contains (Processor* processor) const;
    int countOtherInstances (Processor* processor) const;
    std::vector<InstanceListing> listInstances (Processor* self);
    std::vector<InstanceNote> getInstanceNotes (Processor* self, const std::set<Processor*>& skip);
    /** Calls visit (note, its instance's colour) for the notes of every other instance not in
        skip, without copying them; under the registry's lock, so visit must not call back. */
    void visitInstanceNotes (Processor* self, const std::set<Processor*>& skip,
                             const std::function<void (const Note&, juce::uint32 colour)>& visit);
    /** Empty when the processor is not registered. */
    juce::String getInstanceName (Processor* processor) const;

    /** The processor's link-panel state, created when missing. Hold getMutex() while using it. */
    LinkViewState& linkViewFor (Processor* processor);
    std::mutex& getMutex() noexcept { return mutex; }

private:
    struct InstanceEntry
    {
        juce::String name;
        juce::uint32 colour = 0;
        VersionCallback versionCallback;
        NotesCallback notesCallback;
        std::vector<Note> cachedNotes;
        std::uint64_t cachedVersion = ~std::uint64_t { 0 }; // never a real store version
    };

    struct RemovalListener
    {
        Processor* owner = nullptr;
        RemovalCallback callback;
    };

    // Caller holds the mutex.
    static void refreshCache (InstanceEntry& entry);

    std::map<Processor*, LinkViewState> linkViews;
    mutable std::mutex mutex;
    std::map<Processor*, InstanceEntry> entries;
    juce::int32 nameCounter = 0;
    std::vector<RemovalListener> removalListeners;

    JUCE_DECLARE_NON_COPYABLE (InstanceRegistry)
};
