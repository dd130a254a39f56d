#include "processor/InstanceLink.h"

#include "model/NoteStore.h"

#include <algorithm>
#include <exception>

namespace
{
juce::String describeException (const std::exception& e)
{
    const juce::String what (e.what());
    return what.isNotEmpty() ? what : juce::String ("unknown error");
}
} // namespace

InstanceLink::InstanceLink (Processor* selfKey, Instance& owner, InstanceRegistry& instances)
    : self (selfKey), instance (owner), registry (instances)
{
}

InstanceLink::~InstanceLink() = default;

//==================================================================================================
bool InstanceLink::wouldLinkCircularly (Processor* selfKey, Processor* other,
                                        const std::function<Processor* (Processor*)>& sourceOf, int maxSteps)
{
    if (other == selfKey)
        return true;

    auto* hop = other;

    for (int step = 0; hop != nullptr && step < maxSteps; ++step)
    {
        hop = sourceOf (hop);

        if (hop == selfKey)
            return true;
    }

    return false;
}

juce::String InstanceLink::refusalMessage (const juce::String& otherName, LinkKind kind)
{
    return otherName + (kind == LinkKind::notes ? kNotesRefusalSuffix : kSynthRefusalSuffix);
}

bool InstanceLink::isLinkable (Processor* other) const
{
    return other != nullptr && other != self && registry.contains (other);
}

bool InstanceLink::refuseIfCircular (Processor* other, LinkKind kind)
{
    // A notes loop would make the instances write into each other on every edit, for ever; a
    // synth loop would copy an instrument back onto itself. Every hop is a registered instance,
    // so the walk needs no more steps than there are instances.
    const auto sourceOf = [this, kind] (Processor* p) -> Processor*
    {
        const InstanceLink* link = p == self ? this : (registry.contains (p) ? &instance.linkOf (p) : nullptr);

        if (link == nullptr)
            return nullptr;

        return kind == LinkKind::notes ? link->notesLinkSource : link->synthLinkSource;
    };

    if (! wouldLinkCircularly (self, other, sourceOf, registry.countOtherInstances (self) + 1))
        return false;

    linkRefused = true;
    return true;
}

void InstanceLink::dropBackupIfUnused()
{
    if (synthLinkSource == nullptr && notesLinkSource == nullptr)
        linkBackup.reset();
}

//==================================================================================================
// Notes

void InstanceLink::linkNotesFrom (Processor* other)
{
    if (! isLinkable (other) || refuseIfCircular (other, LinkKind::notes))
        return;

    if (linkBackup == nullptr)
        linkBackup = std::make_unique<LinkBackup>();

    auto& store = instance.getNoteStore();

    // Moving the link from one instance to another keeps the notes saved by the first link.
    if (linkBackup->savedNotes.empty() && notesLinkSource == nullptr)
        linkBackup->savedNotes = store.copyNotes();

    const auto theirNotes = instance.linkOf (other).instance.getNoteStore().copyNotes();
    store.pushUndo();
    store.replaceAllNotes (theirNotes);

    notesLinkVersion = store.getVersion();
    notesLinkSource = other;
}

void InstanceLink::syncNotesToLinkedInstance()
{
    if (notesLinkSource == nullptr || ! registry.contains (notesLinkSource))
        return;

    auto& store = instance.getNoteStore();
    const auto ourNotes = store.copyNotes();

    auto& sourceStore = instance.linkOf (notesLinkSource).instance.getNoteStore();
    sourceStore.pushUndo();
    sourceStore.replaceAllNotes (ourNotes);

    notesLinkVersion = store.getVersion();
}

void InstanceLink::unlinkNotes()
{
    // Without a notes link there are no saved notes to return to: with only a synth link, going
    // on would replace the sketch with an empty list.
    if (linkBackup == nullptr || notesLinkSource == nullptr)
        return;

    syncNotesToLinkedInstance();

    auto& store = instance.getNoteStore();
    store.pushUndo();
    store.replaceAllNotes (linkBackup->savedNotes);
    linkBackup->savedNotes.clear();

    notesLinkSource = nullptr;
    notesLinkVersion = 0;
    dropBackupIfUnused();
}

//==================================================================================================
// Synth

void InstanceLink::saveOwnInstrument()
{
    linkBackup->savedSynthState = instance.getSynthState();

    const auto choice = instance.getInstrumentChoice();
    linkBackup->useBuiltInSynth = choice.useBuiltInSynth;
    linkBackup->useSamplerMode = choice.useSamplerMode;

    linkBackup->savedMappings.assign ((size_t) kNumMappings, {});

    for (int i = 0; i < kNumMappings; ++i)
    {
        auto mapping = instance.getParameterMapping (i);

        if (mapping.hostedParamIndex >= 0)
            linkBackup->savedMappings[(size_t) i] = std::move (mapping);
    }
}

juce::Result InstanceLink::linkSynthFrom (Processor* other)
{
    if (! isLinkable (other))
        return juce::Result::ok();

    if (refuseIfCircular (other, LinkKind::synth))
        return juce::Result::fail (refusalMessage (registry.getInstanceName (other), LinkKind::synth));

    if (linkBackup == nullptr)
        linkBackup = std::make_unique<LinkBackup>();

    const bool firstSynthLink = linkBackup->savedSynthState == nullptr;

    if (firstSynthLink)
        saveOwnInstrument();

    auto& theirs = instance.linkOf (other).instance;
    const auto theirState = theirs.getSynthState();
    const auto theirChoice = theirs.getInstrumentChoice();
    const auto ourChoice = instance.getInstrumentChoice();

    instance.setInstrumentChoice (theirChoice);

    if (! theirChoice.useBuiltInSynth)
    {
        // What plays now (the own synth, or the copy of an earlier link) comes back if the load fails.
        std::unique_ptr<juce::XmlElement> ourState;

        if (instance.isSynthPluginLoaded())
            ourState = instance.getSynthState();

        instance.unloadSynthPlugin();
        juce::String loadError;

        try
        {
            if (theirState != nullptr)
                instance.restoreSynthState (*theirState);
        }
        catch (const std::exception& e)
        {
            loadError = describeException (e);
        }
        catch (...)
        {
            loadError = "unknown error";
        }

        if (loadError.isNotEmpty())
        {
            instance.setInstrumentChoice (ourChoice);
            juce::String message = "Could not load the synth of " + registry.getInstanceName (other) + ": " + loadError;

            if (ourState != nullptr)
            {
                instance.unloadSynthPlugin();

                try
                {
                    instance.restoreSynthState (*ourState);
                }
                catch (...)
                {
                    message << " (your own synth could not be reloaded either)";
                }
            }

            // No link was made: a backup kept from this attempt would later restore a stale synth.
            if (firstSynthLink)
            {
                linkBackup->savedSynthState.reset();
                linkBackup->savedMappings.clear();
                dropBackupIfUnused();
            }

            return juce::Result::fail (message);
        }
    }

    for (int i = 0; i < kNumMappings; ++i)
    {
        const auto mapping = theirs.getParameterMapping (i);

        if (mapping.hostedParamIndex >= 0)
            instance.setParameterMapping (i, mapping.hostedParamIndex, mapping.name);
        else
            instance.clearParameterMapping (i);
    }

    synthLinkSource = other;
    return juce::Result::ok();
}

void InstanceLink::unlinkSynth()
{
    if (linkBackup == nullptr || linkBackup->savedSynthState == nullptr)
        return;

    instance.setInstrumentChoice ({ linkBackup->useBuiltInSynth, linkBackup->useSamplerMode });

    if (! linkBackup->useBuiltInSynth)
    {
        instance.unloadSynthPlugin();

        try
        {
            instance.restoreSynthState (*linkBackup->savedSynthState);
        }
        catch (...)
        {
            // The own plug-in no longer loads: the instance is left without a hosted synth
            // rather than keeping the other instance's.
        }
    }
    else if (instance.isSynthPluginLoaded())
    {
        // A hosted synth plays in preference to the built-in one, so the other instance's copy
        // must go, or this instance would keep playing (and saving) it.
        instance.unloadSynthPlugin();
    }

    const auto rows = std::min ((int) linkBackup->savedMappings.size(), kNumMappings);

    for (int i = 0; i < rows; ++i)
    {
        const auto& mapping = linkBackup->savedMappings[(size_t) i];

        if (mapping.hostedParamIndex < 0)
            instance.clearParameterMapping (i);
        else
            instance.setParameterMapping (i, mapping.hostedParamIndex, mapping.name);
    }

    linkBackup->savedSynthState.reset();
    linkBackup->savedMappings.clear();
    synthLinkSource = nullptr;
    dropBackupIfUnused();
}

//==================================================================================================
void InstanceLink::onRegistryInstanceRemoved (Processor* removed)
{
    if (removed == nullptr)
        return;

    if (removed == synthLinkSource)
        unlinkSynth();

    if (removed == notesLinkSource)
        unlinkNotes();
}
