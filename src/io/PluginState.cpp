// The plug-in state document: what the host keeps in its project and what a sketch file holds,
// byte for byte. Both directions run on the calling thread (the host's, or the message thread for
// files) while the audio thread plays on: notes and lanes change through the note store's own
// operations and snapshots, trigger data through commitTriggerChanges, audio-thread settings
// through atomic stores. Neither direction takes the processor lock; both hold the document's
// fields against the editor's tick (documentMutex).

#include "processor/NorvalentoAudioProcessor.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateDraft.h"
#include "io/PluginStateInstruments.h"
#include "io/PluginStateLanes.h"
#include "io/PluginStateLists.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateNotesScan.h"
#include "io/PluginStateSettings.h"
#include "io/PluginStateWriter.h"
#include "io/PreparedState.h"
#include "processor/InstanceRegistry.h"
#include "processor/BuildVersion.h"
#include "processor/VoiceRoutes.h"
#include "ui/foundation/ThemeStore.h"

#include <limits>
#include <optional>
#include <string>

namespace
{
using Codec = PluginStateCodec;

constexpr const char* kHostedPluginTag = "HostedPlugin";
constexpr const char* kThemeTag = "Theme";

} // namespace

void NorvalentoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    makeStateDraft().writeTo (destData);
}

PluginStateDraft NorvalentoAudioProcessor::makeStateDraft()
{
    // The editor writes nothing back while the fields are read.
    const std::lock_guard<std::recursive_mutex> documentLock (documentMutex);

    // The document's text streams straight into the draft. The root's attributes all come first
    // in the text, so they are written before any section, in the order the document has them.
    PluginStateDraft draft;
    PluginStateWriter writer (draft.text, PluginStateWriter::Container::none);
    writer.startElement (kStateRootTag);

    writer.setText ("version", kBuildVersion); // written on every save, never read

    if (instanceName.isNotEmpty())
        writer.setText ("instanceName", instanceName);

    writer.setInt ("voiceBus", voiceBusIndex);

    PluginStateSettings::writeTransportAndTriggers (writer, *this);
    PluginStateSettings::writeGridAndDisplay (writer, *this);
    PluginStateInstruments::writeAttributes (writer, *this);
    PluginStateSettings::writeToolsAndPorts (writer, *this);
    PluginStateSettings::writeColourFlags (writer, *this);
    PluginStateSettings::writeTuneSnap (writer, *this);

    if (const auto hosted = synthHost.getState())
        writer.writeElement (*hosted);

    PluginStateLists::writeParamMappings (writer, *this);

    if (const auto generator = midiGenerator.getState())
        writer.writeElement (*generator);

    if (const auto effects = fxChain.getState())
        writer.writeElement (*effects);

    if (const auto routes = VoiceRoutes::toXml (voiceEngine, voiceRouteSlots, voiceRouteSpacing))
        writer.writeElement (*routes);

    // The notes as they are now, shared with the store under its lock for a moment: the records
    // never change, so the document is written from them later, without the lock and without a
    // copy. A save while a large load is going in writes the sketch it replaces.
    draft.notesAt = writer.markSection();
    draft.notes = noteStore.shareWholeNotes();

    PluginStateSettings::writeTriggerModRouteCurves (writer, *this);
    PluginStateLists::writeTriggerCues (writer, triggerCues);

    if (const auto theme = ThemeStore::get().saveToXml())
        writer.writeElement (*theme);

    PluginStateInstruments::writeModRoutes (writer, builtInSynth);
    PluginStateLists::writeSavedDesigns (writer, savedDesigns);
    PluginStateLists::writeSavedExprGrads (writer, savedExprGradients);

    draft.lanesAt = writer.markSection();
    draft.lanes = noteStore.shareCcLanes();

    PluginStateLists::writeCustomNoteSettings (writer, customNoteSettings);

    writer.endElement();
    writer.finish();
    return draft;
}

void NorvalentoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Nothing changes unless the whole block is a document.
    if (const auto prepared = prepareState (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0))
        loadPreparedState (*this, *prepared);
}

namespace
{
/** A large document parsed without its notes, and each note alone. Nothing when the text holds
    what the scan does not follow (then it is parsed whole); null when it is not a document or the
    read was cancelled. */
std::optional<std::shared_ptr<PreparedState>> prepareNotesAlone (const char* text, size_t textBytes,
                                                                 const std::atomic<bool>* cancel,
                                                                 std::atomic<float>* progress)
{
    constexpr size_t kNotesPerCheck = 4096;

    // The whole text passes the checks a whole parse makes first.
    if (! Codec::isSafeToParse (text, textBytes))
        return std::shared_ptr<PreparedState>();

    const auto scan = PluginStateNotesScan::scan (text, textBytes);

    if (! scan.has_value())
        return std::nullopt;

    // The document with an empty "Notes".
    std::string withoutNotes;
    withoutNotes.reserve (scan->contentStart + (textBytes - scan->contentEnd));
    withoutNotes.append (text, scan->contentStart);
    withoutNotes.append (text + scan->contentEnd, textBytes - scan->contentEnd);

    auto prepared = std::make_shared<PreparedState>();
    prepared->document = Codec::parseText (withoutNotes.data(), withoutNotes.size());
    std::string().swap (withoutNotes);

    if (prepared->document == nullptr || ! Codec::isDocumentRoot (prepared->document->document_element())
        || ! Codec::findChild (prepared->document->document_element(), PluginStateNotes::kElementTag))
        return std::shared_ptr<PreparedState>();

    prepared->notes = std::make_unique<ChunkedNoteLoad>();
    pugi::xml_document note;
    const auto total = scan->children.size();

    for (size_t i = 0; i < total; ++i)
    {
        if (i % kNotesPerCheck == 0)
        {
            if (cancel != nullptr && cancel->load())
                return std::shared_ptr<PreparedState>();

            if (progress != nullptr)
                progress->store ((float) i / (float) total);
        }

        const auto [first, last] = scan->children[i];

        // A note that does not parse is a document that does not.
        if (! note.load_buffer (text + first, last - first, Codec::kParseOptions, pugi::encoding_utf8)
            || ! note.document_element())
            return std::shared_ptr<PreparedState>();

        prepared->notes->add (PluginStateNotes::noteFromXml (note.document_element()));
    }

    return prepared;
}
} // namespace

std::shared_ptr<PreparedState> prepareState (const void* data, size_t sizeInBytes, const std::atomic<bool>* cancel,
                                             std::atomic<float>* progress)
{
    if (sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    const char* text = nullptr;
    size_t textBytes = 0;

    if (sizeInBytes >= kNotesParsedAloneBytes && Codec::unwrapText (data, (int) sizeInBytes, text, textBytes))
        if (auto prepared = prepareNotesAlone (text, textBytes, cancel, progress))
            return *prepared;

    auto prepared = std::make_shared<PreparedState>();
    prepared->document = Codec::readDocument (data, (int) sizeInBytes);

    if (prepared->document == nullptr || (cancel != nullptr && cancel->load()))
        return nullptr;

    if (const auto notes = Codec::findChild (prepared->document->document_element(), PluginStateNotes::kElementTag))
    {
        int largestLinkGroup = 0;
        auto read = PluginStateNotes::readNotes (notes, largestLinkGroup, cancel, progress, true);

        if (! read.has_value())
            return nullptr;

        if (! ChunkedNoteLoad::makeReady (*read, cancel))
            return nullptr;

        prepared->notes = std::make_unique<ChunkedNoteLoad> (std::move (*read));
    }

    return prepared;
}

void loadPreparedState (NorvalentoAudioProcessor& p, PreparedState& prepared)
{
    if (prepared.document == nullptr)
        return;

    const auto root = prepared.document->document_element();

    // The editor writes nothing back while the fields are loaded, and takes them in before it
    // writes again.
    const std::lock_guard<std::recursive_mutex> documentLock (p.documentMutex);

    p.stateRestored = true;

    // The synth host and the voice routes read their sections as framework XML.
    if (const auto hosted = Codec::findChild (root, kHostedPluginTag))
        p.synthHost.restoreState (*Codec::toXmlElement (hosted));

    if (const auto routes = Codec::findChild (root, VoiceRoutes::kElementTag))
    {
        bool routesLoaded = false;
        VoiceRoutes::fromXml (*Codec::toXmlElement (routes), p.voiceEngine, p.voiceRouteSlots, p.voiceRouteSpacing,
                             routesLoaded);

        if (routesLoaded)
            p.voiceRoutesLoaded.store (true);
    }

    // The chain reports its latency again after each effect it brings back; the generator's
    // return needs nothing further.
    if (const auto generator = Codec::findChild (root, "MidiGenerator"))
        p.midiGenerator.restoreState (*Codec::toXmlElement (generator), p.synthHost.getFormatManager(), {});

    if (const auto effects = Codec::findChild (root, "FxChain"))
        p.fxChain.restoreState (*Codec::toXmlElement (effects), p.synthHost.getFormatManager(), [&p] { p.updateLatency(); });

    if (Codec::hasAttribute (root, "voiceBus"))
        p.setVoiceBusIndex (Codec::readInt (root, "voiceBus", 0));

    if (Codec::hasAttribute (root, "instanceName"))
    {
        p.instanceName = Codec::readText (root, "instanceName");
        InstanceRegistry::get().renameInstance (&p, p.instanceName);
    }

    if (const auto mappings = Codec::findChild (root, PluginStateLists::kParamMappingsTag))
        PluginStateLists::loadParamMappings (p, mappings);

    p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));

    if (prepared.notes != nullptr)
    {
        // One publication for the whole load: the audio thread goes straight from the old sketch
        // to the new one, never playing a half-loaded or empty sketch.
        prepared.notes->start (p.noteStore, true);
        prepared.notes->finish();
        prepared.notes.reset();
    }

    PluginStateSettings::readTransportAndTriggers (root, p);
    PluginStateLists::loadTriggerCues (p, Codec::findChild (root, PluginStateLists::kTriggerCuesTag));

    // Process-wide: set at once on this thread; the painters' skins follow on the message thread.
    if (const auto theme = Codec::findChild (root, kThemeTag))
        ThemeStore::get().loadFromXml (*Codec::toXmlElement (theme));

    PluginStateSettings::readGridAndDisplay (root, p);
    p.viewTimelineBeats = 0; // the loaded view was left over a timeline no window here has shown
    PluginStateInstruments::read (root, p);

    if (const auto designs = Codec::findChild (root, PluginStateLists::kSavedDesignsTag))
        p.savedDesigns = PluginStateLists::savedDesignsFromXml (designs);

    PluginStateSettings::readColourFlags (root, p);

    if (const auto gradients = Codec::findChild (root, PluginStateLists::kSavedExprGradsTag))
        p.savedExprGradients = PluginStateLists::savedExprGradsFromXml (gradients);

    p.customNoteSettings = PluginStateLists::customNoteSettingsFromXml (
        Codec::findChild (root, PluginStateLists::kCustomNoteSettingsTag));

    PluginStateSettings::readToolsAndPorts (root, p);

    if (const auto lanes = Codec::findChild (root, PluginStateLanes::kElementTag))
        PluginStateLanes::loadInto (p.noteStore, lanes);

    p.deriveSongEndFromDocument();
    p.stateReloadPending = true;
    p.nudgeUndoGuard();

    // Whatever the undo list held, even an entry the caller pushed just before, belongs to the
    // document that is gone.
    p.noteStore.clearUndoHistory();
}
