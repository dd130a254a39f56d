// The plug-in state document: what the host keeps in its project and what a sketch file holds,
// byte for byte. Both directions run on the calling thread (the host's, or the message thread for
// files) while the audio thread plays on: notes and lanes change through the note store's own
// operations and snapshots, trigger data through commitTriggerChanges, audio-thread settings
// through atomic stores. Neither direction takes the processor lock.

#include "processor/NorvalentoAudioProcessor.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateLanes.h"
#include "io/PluginStateLists.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateSettings.h"
#include "processor/InstanceRegistry.h"
#include "processor/BuildVersion.h"
#include "processor/VoiceRoutes.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
using Codec = PluginStateCodec;

constexpr const char* kHostedPluginTag = "HostedPlugin";
constexpr const char* kThemeTag = "Theme";

void append (juce::XmlElement& root, std::unique_ptr<juce::XmlElement> child)
{
    if (child != nullptr)
        root.addChildElement (child.release());
}

} // namespace

void NorvalentoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto root = makeStateRootXml();

    Codec::setText (*root, "version", kBuildVersion); // written on every save, never read

    if (instanceName.isNotEmpty())
        Codec::setText (*root, "instanceName", instanceName);

    Codec::setInt (*root, "voiceBus", voiceBusIndex);

    append (*root, synthHost.getState());
    append (*root, PluginStateLists::paramMappingsToXml (*this));
    // The effect chain and the MIDI generator write their elements here once they keep state.
    append (*root, VoiceRoutes::toXml (voiceEngine, voiceRouteSlots, voiceRouteSpacing));

    // One copy under the store's lock; the document is built from the copy.
    append (*root, PluginStateNotes::toXml (noteStore.copyNotes()));

    PluginStateSettings::writeTransportAndTriggers (*root, *this);
    append (*root, PluginStateLists::triggerCuesToXml (triggerCues));
    append (*root, ThemeStore::get().saveToXml());
    PluginStateSettings::writeGridAndDisplay (*root, *this);
    // The built-in synth and sampler write their attributes and "BisModRoutes" here.
    PluginStateSettings::writeToolsAndPorts (*root, *this);

    append (*root, PluginStateLists::savedDesignsToXml (savedDesigns));
    PluginStateSettings::writeColourFlags (*root, *this);
    append (*root, PluginStateLists::savedExprGradsToXml (savedExprGradients));

    append (*root, PluginStateLanes::toXml (noteStore.copyCcLanes()));
    append (*root, PluginStateLists::customNoteSettingsToXml (customNoteSettings));
    PluginStateSettings::writeTuneSnap (*root, *this);

    Codec::wrap (*root, destData);
}

void NorvalentoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Nothing changes unless the whole block is a document.
    const auto root = Codec::readDocument (data, sizeInBytes);

    if (root == nullptr)
        return;

    stateRestored = true;

    if (const auto* hosted = Codec::findChild (*root, kHostedPluginTag))
        synthHost.restoreState (*hosted);

    if (const auto* routes = Codec::findChild (*root, VoiceRoutes::kElementTag))
        VoiceRoutes::fromXml (*routes, voiceEngine, voiceRouteSlots, voiceRouteSpacing, voiceRoutesLoaded);

    // The MIDI generator and the effect chain restore here (the chain then reports its latency
    // again through updateLatency) once they keep state.

    if (root->hasAttribute ("voiceBus"))
        setVoiceBusIndex (Codec::readInt (*root, "voiceBus", 0));

    if (root->hasAttribute ("instanceName"))
    {
        instanceName = Codec::readText (*root, "instanceName");
        InstanceRegistry::get().renameInstance (this, instanceName);
    }

    if (const auto* mappings = Codec::findChild (*root, PluginStateLists::kParamMappingsTag))
        PluginStateLists::loadParamMappings (*this, *mappings);

    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));

    if (const auto* notes = Codec::findChild (*root, PluginStateNotes::kElementTag))
        PluginStateNotes::loadInto (noteStore, *notes);

    PluginStateSettings::readTransportAndTriggers (*root, *this);
    PluginStateLists::loadTriggerCues (*this, Codec::findChild (*root, PluginStateLists::kTriggerCuesTag));

    // Process-wide: set at once on this thread; the painters' skins follow on the message thread.
    if (const auto* theme = Codec::findChild (*root, kThemeTag))
        ThemeStore::get().loadFromXml (*theme);

    PluginStateSettings::readGridAndDisplay (*root, *this);
    // The built-in synth and sampler read their attributes here.

    if (const auto* designs = Codec::findChild (*root, PluginStateLists::kSavedDesignsTag))
        savedDesigns = PluginStateLists::savedDesignsFromXml (*designs);

    PluginStateSettings::readColourFlags (*root, *this);

    if (const auto* gradients = Codec::findChild (*root, PluginStateLists::kSavedExprGradsTag))
        savedExprGradients = PluginStateLists::savedExprGradsFromXml (*gradients);

    customNoteSettings = PluginStateLists::customNoteSettingsFromXml (
        Codec::findChild (*root, PluginStateLists::kCustomNoteSettingsTag));

    PluginStateSettings::readToolsAndPorts (*root, *this);

    if (const auto* lanes = Codec::findChild (*root, PluginStateLanes::kElementTag))
        PluginStateLanes::loadInto (noteStore, *lanes);

    stateReloadPending = true;
    nudgeUndoGuard();

    // Whatever the undo list held, even an entry the caller pushed just before, belongs to the
    // document that is gone.
    noteStore.clearUndoHistory();
}
