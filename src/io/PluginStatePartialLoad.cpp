// Opening a sketch file while keeping part of the current document: the file's document and the
// current one are merged into one document, which then loads as a whole through
// setStateInformation. Runs on the message thread, like every sketch file command.

#include "io/PluginStatePartialLoad.h"

#include "io/PluginStateCodec.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace
{
using Codec = PluginStateCodec;

/** The root attributes of the MIDI part besides those beginning "triggerModRoute". */
constexpr const char* kMidiPartAttributes[] = {
    "loopStartBar", "loopEndBeat", "loopEndManual", "loopMarkerGhosted", "loopWrapStart", "loopCount",
    "triggerNote", "triggerEnabled", "triggerLoopWhileHeld", "triggerPolyMode", "triggerModRouteCount",
    "grooveOn", "grooveSwing", "grooveAmount", "grooveTighten", "grooveAccent", "grooveDiv"
};

/** The root attributes of the sound part besides those beginning "bis". */
constexpr const char* kSoundPartAttributes[] = {
    "useBuiltInSynth", "useSamplerMode", "mpePitchBendRange", "midiOutputMode", "monoBendRange",
    "outputEnabled", "midiOutputEnabled", "internalAudioEnabled", "mpeManagerBendRange", "mpeWheelEnabled"
};

constexpr const char* kSoundPartElements[] = { "HostedPlugin", "FxChain", "ParamMappings", "BisModRoutes" };
constexpr const char* kNotesAndLanes[] = { "Notes", "CCLanes" };
constexpr const char* kTriggerCuesTag = "TriggerCues";
constexpr const char* kRoutePrefix = "triggerModRoute";
constexpr const char* kRouteCurveSuffix = "Curve";
constexpr const char* kBuiltInPrefix = "bis";

bool isNamedIn (const juce::String& name, const char* const* first, const char* const* last)
{
    return std::any_of (first, last, [&name] (const char* candidate) { return name == candidate; });
}

/** The document of a state block as a tree, read with the state reader's own checks. */
std::unique_ptr<juce::XmlElement> readTree (const void* data, int sizeInBytes)
{
    const auto document = Codec::readDocument (data, sizeInBytes);
    return document != nullptr ? Codec::toXmlElement (document->document_element()) : nullptr;
}

bool isRouteCurveElement (const juce::XmlElement& element)
{
    const auto& tag = element.getTagName();
    return tag.startsWith (kRoutePrefix) && tag.endsWith (kRouteCurveSuffix);
}

void removeChildrenWhere (juce::XmlElement& root, const std::function<bool (const juce::XmlElement&)>& matches)
{
    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (matches (*child))
            root.removeChildElement (child, true);

        child = next;
    }
}

void removeChildrenNamed (juce::XmlElement& root, const char* tag)
{
    removeChildrenWhere (root, [tag] (const juce::XmlElement& e) { return e.getTagName() == tag; });
}

/** The cues and the route curves are part of the MIDI part like the route attributes: a load
    that keeps the current MIDI part keeps them too, or it would empty the cues and pair the
    current routes with the file's curves. */
void carryCuesAndRouteCurves (juce::XmlElement& fileRoot, const juce::XmlElement& currentRoot)
{
    removeChildrenWhere (fileRoot, isRouteCurveElement);

    for (const auto* child : currentRoot.getChildIterator())
        if (child->getTagName() == kTriggerCuesTag || isRouteCurveElement (*child))
            fileRoot.addChildElement (new juce::XmlElement (*child));
}
} // namespace

bool NorvalentoAudioProcessor::isStateAttributeOfParts (const juce::String& name, bool midiPart, bool soundPart)
{
    if (midiPart && (isNamedIn (name, std::begin (kMidiPartAttributes), std::end (kMidiPartAttributes))
                     || name.startsWith (kRoutePrefix)))
        return true;

    return soundPart && (isNamedIn (name, std::begin (kSoundPartAttributes), std::end (kSoundPartAttributes))
                         || name.startsWith (kBuiltInPrefix));
}

std::unique_ptr<juce::XmlElement> mergePartialState (const void* fileData, int fileSize, const juce::MemoryBlock& currentState,
                                                     bool takeMidi, bool takeSound)
{
    auto fileRoot = readTree (fileData, fileSize);

    if (fileRoot == nullptr)
        return nullptr;

    if (! takeSound)
        for (const auto* tag : kSoundPartElements)
            removeChildrenNamed (*fileRoot, tag);

    if (! takeMidi)
    {
        for (const auto* tag : kNotesAndLanes)
            removeChildrenNamed (*fileRoot, tag);

        removeChildrenNamed (*fileRoot, kTriggerCuesTag);
    }

    const auto currentRoot = readTree (currentState.getData(), (int) currentState.getSize());

    if (currentRoot == nullptr)
        return fileRoot;

    for (int i = 0; i < currentRoot->getNumAttributes(); ++i)
    {
        const auto& name = currentRoot->getAttributeName (i);

        if (! NorvalentoAudioProcessor::isStateAttributeOfParts (name, takeMidi, takeSound))
            fileRoot->setAttribute (name, currentRoot->getAttributeValue (i));
    }

    if (! takeMidi)
    {
        // A route the current document does not have must not come back with the file's
        // settings: the current route count decides which routes exist.
        for (int i = fileRoot->getNumAttributes(); --i >= 0;)
        {
            const auto name = fileRoot->getAttributeName (i);

            if (name.startsWith (kRoutePrefix) && ! currentRoot->hasAttribute (name))
                fileRoot->removeAttribute (name);
        }

        carryCuesAndRouteCurves (*fileRoot, *currentRoot);
    }

    return fileRoot;
}

void NorvalentoAudioProcessor::makeGlobalsOnlyState (const void* data, int sizeInBytes, bool takeMidi, bool takeSound)
{
    if (takeMidi && takeSound)
    {
        setStateInformation (data, sizeInBytes);
        return;
    }

    juce::MemoryBlock current;
    getStateInformation (current);
    const auto merged = mergePartialState (data, sizeInBytes, current, takeMidi, takeSound);

    // Not a document: the load refuses it and nothing changes.
    if (merged == nullptr)
    {
        setStateInformation (data, sizeInBytes);
        return;
    }

    juce::MemoryBlock block;
    copyXmlToBinary (*merged, block);
    setStateInformation (block.getData(), (int) block.getSize());
}
