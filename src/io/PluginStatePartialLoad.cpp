// Opening a sketch file while keeping part of the current document: the file's document and the
// current one are merged into one document, which then loads as a whole through
// setStateInformation. Runs on the message thread, like every sketch file command.

#include "io/PluginStatePartialLoad.h"

#include "io/PluginStateCodec.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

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
constexpr const char* kMidiPartElements[] = { "Notes", "CCLanes", "TriggerCues" };
constexpr const char* kTriggerCuesTag = "TriggerCues";
constexpr const char* kRoutePrefix = "triggerModRoute";
constexpr const char* kRouteCurveSuffix = "Curve";
constexpr const char* kBuiltInPrefix = "bis";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

bool startsWith (const char* text, const char* prefix) noexcept
{
    return std::strncmp (text, prefix, std::strlen (prefix)) == 0;
}

bool isNamedIn (const juce::String& name, const char* const* first, const char* const* last)
{
    return std::any_of (first, last, [&name] (const char* candidate) { return name == candidate; });
}

bool isRouteCurveElement (pugi::xml_node element) noexcept
{
    const char* tag = element.name();
    const auto length = std::strlen (tag);
    const auto suffixLength = std::strlen (kRouteCurveSuffix);
    return startsWith (tag, kRoutePrefix) && length >= suffixLength
        && std::strcmp (tag + length - suffixLength, kRouteCurveSuffix) == 0;
}

/** Removes every child element the predicate names (all of them, not only the first). */
template <typename Predicate>
void removeChildren (pugi::xml_node root, Predicate matches)
{
    std::vector<pugi::xml_node> doomed;

    for (const auto child : Codec::childElements (root))
        if (matches (child))
            doomed.push_back (child);

    for (const auto child : doomed)
        root.remove_child (child);
}

void removeChildrenNamed (pugi::xml_node root, const char* tag)
{
    removeChildren (root, [tag] (pugi::xml_node e) { return Codec::hasTag (e, tag); });
}

/** The cues and the route curves are part of the MIDI part like the route attributes: a load
    that keeps the current MIDI part keeps them too, or it would empty the cues and pair the
    current routes with the file's curves. */
void carryCuesAndRouteCurves (pugi::xml_node fileRoot, pugi::xml_node currentRoot)
{
    removeChildren (fileRoot, isRouteCurveElement);

    for (const auto child : Codec::childElements (currentRoot))
        if (Codec::hasTag (child, kTriggerCuesTag) || isRouteCurveElement (child))
            fileRoot.append_copy (child);
}

void setAttribute (pugi::xml_node element, pugi::xml_attribute from)
{
    auto attribute = element.attribute (from.name());

    if (! attribute)
        attribute = element.append_attribute (from.name());

    attribute.set_value (from.value());
}

/** Collects the document's text straight into the state block. */
struct BlockWriter : pugi::xml_writer
{
    explicit BlockWriter (juce::MemoryOutputStream& s) : stream (s) {}
    void write (const void* data, size_t size) override { stream.write (data, size); }
    juce::MemoryOutputStream& stream;
};

/** The state container around the document's text on one line: "VC2!", the text's length, the
    text and a zero byte. */
juce::MemoryBlock wrap (const pugi::xml_document& document)
{
    juce::MemoryOutputStream text;
    text << kDeclaration;
    BlockWriter writer (text);
    document.save (writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);

    juce::MemoryBlock block;

    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) Codec::kMagic);
        out.writeInt ((int) text.getDataSize());
        out.write (text.getData(), text.getDataSize());
        out.writeByte (0);
    }

    return block;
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

std::optional<juce::MemoryBlock> mergePartialState (const void* fileData, int fileSize, const juce::MemoryBlock& currentState,
                                                    bool takeMidi, bool takeSound)
{
    const auto file = Codec::readDocument (fileData, fileSize);

    if (file == nullptr)
        return std::nullopt;

    auto fileRoot = file->document_element();

    if (! takeSound)
        for (const auto* tag : kSoundPartElements)
            removeChildrenNamed (fileRoot, tag);

    if (! takeMidi)
        for (const auto* tag : kMidiPartElements)
            removeChildrenNamed (fileRoot, tag);

    if (const auto current = Codec::readDocument (currentState.getData(), (int) currentState.getSize()))
    {
        const auto currentRoot = current->document_element();

        for (const auto attribute : currentRoot.attributes())
            if (! NorvalentoAudioProcessor::isStateAttributeOfParts (attribute.name(), takeMidi, takeSound))
                setAttribute (fileRoot, attribute);

        if (! takeMidi)
        {
            // A route the current document does not have must not come back with the file's
            // settings: the current route count decides which routes exist.
            std::vector<pugi::xml_attribute> doomed;

            for (const auto attribute : fileRoot.attributes())
                if (startsWith (attribute.name(), kRoutePrefix) && ! currentRoot.attribute (attribute.name()))
                    doomed.push_back (attribute);

            for (const auto attribute : doomed)
                fileRoot.remove_attribute (attribute);

            carryCuesAndRouteCurves (fileRoot, currentRoot);
        }
    }

    return wrap (*file);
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
    if (! merged.has_value())
    {
        setStateInformation (data, sizeInBytes);
        return;
    }

    setStateInformation (merged->getData(), (int) merged->getSize());
}
