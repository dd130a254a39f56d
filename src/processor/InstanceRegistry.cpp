/*
 * Keeps one entry per registered processor and serves its name, colour and cached notes to the
 * other instances. Queries run under a single mutex and fetch notes through an entry's callbacks
 * when its version number has changed. That mutex is not recursive, so version, notes and visit
 * callbacks, which run while it is held, must not call back into the registry. Removal listeners
 * run with it released and may do so.
 */
#include "processor/InstanceRegistry.h"

InstanceRegistry& InstanceRegistry::get()
{
    static InstanceRegistry registry;
    return registry;
}

void InstanceRegistry::registerInstance (Processor* processor, VersionCallback versionCallback, NotesCallback notesCallback)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (entries.count (processor) != 0)
        return;

    // Counting registrations rather than entries keeps names distinct: after instances 1 and 2
    // open and 1 closes, the next one is 3, not a second 2.
    ++nameCounter;

    InstanceEntry entry;
    entry.name = juce::String (kBaseName) + " " + juce::String (nameCounter);
    // The size is read before the new entry goes in, so the first instance gets colour 0 and a
    // ninth open one wraps round to 0 again (8 % 8).
    entry.colour = kColours[entries.size() % kNumColours];
    entry.versionCallback = std::move (versionCallback);
    entry.notesCallback = std::move (notesCallback);
    entries.emplace (processor, std::move (entry));

    // A panel that is already set up starts with the newcomer hidden.
    for (auto& [owner, view] : linkViews)
        if (owner != processor && view.initialised)
            view.hiddenInstances.insert (processor);
}

void InstanceRegistry::addRemovalListener (Processor* owner, RemovalCallback callback)
{
    const std::lock_guard<std::mutex> lock (mutex);
    removalListeners.push_back ({ owner, std::move (callback) });
}

void InstanceRegistry::unregisterInstance (Processor* processor)
{
    std::vector<RemovalListener> others;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        removalListeners.erase (std::remove_if (removalListeners.begin(), removalListeners.end(),
                                                [processor] (const RemovalListener& l) { return l.owner == processor; }),
                                removalListeners.end());
    }

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Looping over a copy lets a callback add or remove listeners without invalidating the
        // iteration.
        others = removalListeners;
    }

    // Listeners call back into the registry and into note stores: the mutex must be free.
    for (auto& listener : others)
        if (listener.callback)
            listener.callback (processor);

    // The entry goes only after the listeners have returned. InstanceLink::unlinkNotes writes its
    // last edits back only while contains() still finds the source, so erasing earlier would lose
    // them.
    const std::lock_guard<std::mutex> lock (mutex);
    entries.erase (processor);
    linkViews.erase (processor);

    // A later instance may be given the same address: it must be new to every panel.
    for (auto& [owner, view] : linkViews)
    {
        view.hiddenInstances.erase (processor);
        view.seenInstances.erase (processor);
    }
}

void InstanceRegistry::renameInstance (Processor* processor, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = entries.find (processor);

    if (it != entries.end())
        it->second.name = name.isEmpty() ? juce::String (kBaseName) : name;
}

bool InstanceRegistry::contains (Processor* processor) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return entries.count (processor) != 0;
}

int InstanceRegistry::countOtherInstances (Processor* processor) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The inner count is 0 or 1, so an unregistered processor gets the full number of entries.
    // InstanceLink derives its step limit for the loop check from this.
    return static_cast<int> (entries.size() - entries.count (processor));
}

void InstanceRegistry::refreshCache (InstanceEntry& entry)
{
    if (! entry.versionCallback)
        return;

    // The version is read before the notes. If an edit lands in between, the stored version is
    // merely too old and the next call fetches again; the other order could mark old notes as
    // current.
    const auto version = entry.versionCallback();

    if (version != entry.cachedVersion)
    {
        entry.cachedNotes = entry.notesCallback ? entry.notesCallback() : std::vector<Note> {};
        entry.cachedVersion = version;
    }
}

std::vector<InstanceRegistry::InstanceListing> InstanceRegistry::listInstances (Processor* self)
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<InstanceListing> rows;
    rows.reserve (entries.size());

    for (auto& [processor, entry] : entries)
    {
        refreshCache (entry);
        rows.push_back ({ processor, entry.name, entry.colour,
                          static_cast<juce::int32> (entry.cachedNotes.size()), processor == self });
    }

    return rows;
}

std::vector<InstanceRegistry::InstanceNote> InstanceRegistry::getInstanceNotes (Processor* self,
                                                                                const std::set<Processor*>& skip)
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<InstanceNote> notes;

    for (auto& [processor, entry] : entries)
    {
        if (processor == self || skip.count (processor) != 0)
            continue;

        refreshCache (entry);

        for (const auto& note : entry.cachedNotes)
        {
            InstanceNote tagged;
            // Assigns just the Note base part; the tag fields of the derived struct are filled in
            // below.
            static_cast<Note&> (tagged) = note;
            tagged.colour = static_cast<juce::int32> (entry.colour);
            tagged.name = entry.name;
            tagged.processor = processor;
            notes.push_back (std::move (tagged));
        }
    }

    return notes;
}

void InstanceRegistry::visitInstanceNotes (Processor* self, const std::set<Processor*>& skip,
                                           const std::function<void (const Note&, juce::uint32 colour)>& visit)
{
    const std::lock_guard<std::mutex> lock (mutex);

    for (auto& [processor, entry] : entries)
    {
        if (processor == self || skip.count (processor) != 0)
            continue;

        refreshCache (entry);

        // The references handed to visit point into the cache, which a later refresh replaces, so
        // they must not be kept after the call.
        for (const auto& note : entry.cachedNotes)
            visit (note, entry.colour);
    }
}

juce::String InstanceRegistry::getInstanceName (Processor* processor) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = entries.find (processor);
    return it != entries.end() ? it->second.name : juce::String();
}

InstanceRegistry::LinkViewState& InstanceRegistry::linkViewFor (Processor* processor)
{
    // Takes no lock because the caller already holds the mutex, and locking again would deadlock.
    // The reference survives insertions of other views, but not this processor's unregistration.
    return linkViews[processor];
}
