#pragma once

#include "model/Note.h"
#include "processor/InstanceRegistry.h"
#include "processor/LinkBackup.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class NoteStore;

/** The links of one instance to other instances of the same process.

    A notes link makes this instance an editing copy of another instance's sketch: the other's
    notes are copied in, and this instance's edits are written back into the other one. A synth
    link makes this instance play through a copy of another instance's instrument and parameter
    mappings. The instance's own notes, instrument and mappings wait in the LinkBackup and come
    back when the link ends, by the user's choice or because the other instance closed.

    Everything runs on the message thread. The registry's mutex is only taken briefly for
    queries and is never held while a note store is locked here, which keeps the lock order
    (registry before store). */
class InstanceLink
{
public:
    using Processor = InstanceRegistry::Processor;

    enum class LinkKind
    {
        notes,
        synth
    };

    /** Which built-in instrument plays when no hosted synth is used. */
    struct InstrumentChoice
    {
        bool useBuiltInSynth = true;
        bool useSamplerMode = false;
    };

    /** What the link needs of the instance that owns it; the processor provides it. */
    class Instance
    {
    public:
        virtual ~Instance() = default;

        /** The link of another registered instance. */
        virtual InstanceLink& linkOf (Processor* other) = 0;
        virtual NoteStore& getNoteStore() = 0;

        /** The hosted synth as a new "HostedPlugin" element, never null. */
        virtual std::unique_ptr<juce::XmlElement> getSynthState() = 0;
        virtual bool isSynthPluginLoaded() = 0;
        virtual void unloadSynthPlugin() = 0;
        /** Raises the synth host's restore flag and loads the element's plug-in with its state.
            May throw when the plug-in cannot be loaded. */
        virtual void restoreSynthState (const juce::XmlElement& hostedPlugin) = 0;

        virtual InstrumentChoice getInstrumentChoice() = 0;
        virtual void setInstrumentChoice (InstrumentChoice choice) = 0;

        /** Host parameter i's hosted index and mapped name; hosted index -1 when it is not mapped
            to a target parameter. */
        virtual LinkBackup::SavedMapping getParameterMapping (int index) = 0;
        /** Maps host parameter i to the instrument (effect slot -1) and tells the host. */
        virtual void setParameterMapping (int index, int hostedParamIndex, const juce::String& name) = 0;
        /** Unmaps host parameter i and tells the host. */
        virtual void clearParameterMapping (int index) = 0;
    };

    static constexpr int kNumMappings = 128;
    static constexpr const char* kNotesRefusalSuffix = " is already using your MIDI";
    static constexpr const char* kSynthRefusalSuffix = " is already using your synth";

    InstanceLink (Processor* self, Instance& instance, InstanceRegistry& registry = InstanceRegistry::get());
    ~InstanceLink();

    /** Starts or moves a notes link. Does nothing when the other instance is not registered (or
        is this one); sets linkRefused when the link would be circular. */
    void linkNotesFrom (Processor* other);

    /** Writes this instance's notes into the notes-link source (with an undo entry there). */
    void syncNotesToLinkedInstance();

    /** Ends the notes link: a last write-back, then the own notes return. Nothing without one. */
    void unlinkNotes();

    /** Starts or moves a synth link. Does nothing when the other instance is not registered (or
        is this one); sets linkRefused when the link would be circular. When the other synth
        cannot be loaded, this instance keeps the instrument it had and the result says why. */
    juce::Result linkSynthFrom (Processor* other);

    /** Ends the synth link: the own instrument and mappings return. Nothing without one. */
    void unlinkSynth();

    /** The registry's removal notice: ends the links to an instance that goes away, the synth
        link first. */
    void onRegistryInstanceRemoved (Processor* removed);

    /** True when linking `self` to `other` would close a loop: following the sources from
        `other` (sourceOf gives an instance's source, or null) reaches `self` within maxSteps. */
    static bool wouldLinkCircularly (Processor* self, Processor* other,
                                     const std::function<Processor* (Processor*)>& sourceOf, int maxSteps);

    /** What the link panel shows after a refusal: the other instance's name and why. */
    static juce::String refusalMessage (const juce::String& otherName, LinkKind kind);

    Processor* getNotesLinkSource() const noexcept { return notesLinkSource; }
    Processor* getSynthLinkSource() const noexcept { return synthLinkSource; }
    std::uint64_t getNotesLinkVersion() const noexcept { return notesLinkVersion; }
    const LinkBackup* getLinkBackup() const noexcept { return linkBackup.get(); }

    /** Set when a link was refused because it would be circular; the link panel reads it,
        shows refusalMessage and clears it. */
    std::atomic<bool> linkRefused { false };

private:
    bool isLinkable (Processor* other) const;
    bool refuseIfCircular (Processor* other, LinkKind kind);
    void saveOwnInstrument();
    void dropBackupIfUnused();

    Processor* const self;
    Instance& instance;
    InstanceRegistry& registry;

    std::unique_ptr<LinkBackup> linkBackup;
    Processor* synthLinkSource = nullptr;
    Processor* notesLinkSource = nullptr;
    std::uint64_t notesLinkVersion = 0;

    JUCE_DECLARE_NON_COPYABLE (InstanceLink)
};
