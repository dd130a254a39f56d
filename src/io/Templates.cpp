#include "io/Templates.h"

#include "io/PluginStateCodec.h"
#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** Parts of the document that belong to the sketch, not to its set-up: a template never carries
    them and never replaces them. */
constexpr const char* kSketchParts[] = { "Notes", "TriggerCues", "CCLanes" };
constexpr const char* kNotesTag = "Notes";
/** A template holds a set-up, no notes: a larger file is none of ours and is not read. */
constexpr juce::int64 kMaxTemplateBytes = 64 * 1024 * 1024;

std::unique_ptr<juce::XmlElement> readTemplateDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (RegularFile::load (file, bytes, kMaxTemplateBytes).failed())
        return nullptr;

    // A template is a file anyone can hand over: it goes through the state reader's own checks and
    // parser, never through one that a crafted file could hang.
    const auto parsed = PluginStateCodec::parseText (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (parsed == nullptr)
        return nullptr;

    auto document = PluginStateCodec::toXmlElement (parsed->document_element());

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (PluginStateCodec::kRootTag))
        return nullptr;

    // The state reader knows the root only by its exact name.
    document->setTagName (PluginStateCodec::kRootTag);
    return document;
}

std::unique_ptr<juce::XmlElement> readStateTree (const juce::MemoryBlock& state)
{
    const auto document = PluginStateCodec::readDocument (state.getData(), (int) state.getSize());
    return document != nullptr ? PluginStateCodec::toXmlElement (document->document_element()) : nullptr;
}

juce::XmlElement* findExactChild (juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == juce::String (tag)) // exact: the reader takes tags case-sensitively
            return child;

    return nullptr;
}
} // namespace

juce::File getTemplatesFolder()
{
    const auto folder = KnownFolders::userDocuments().getChildFile ("Norvalento Templates");
    folder.createDirectory();
    return folder;
}

std::optional<juce::String> makeTemplateText (const juce::MemoryBlock& stateBytes)
{
    const auto document = readStateTree (stateBytes);

    if (document == nullptr)
        return std::nullopt;

    for (const auto* part : kSketchParts)
        while (auto* child = findExactChild (*document, part))
            document->removeChildElement (child, true);

    document->setAttribute ("isTemplate", 1);
    return document->toString();
}

std::optional<TemplateApplication> mergeTemplateWithState (const juce::File& file, const juce::MemoryBlock& currentState)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return std::nullopt;

    auto document = readTemplateDocument (file);

    if (document == nullptr)
        return std::nullopt;

    TemplateApplication application;

    // The sketch itself stays: the current notes, cues and lanes replace whatever the file holds.
    if (const auto current = readStateTree (currentState))
    {
        for (const auto* part : kSketchParts)
        {
            if (auto* fromTemplate = findExactChild (*document, part))
                document->removeChildElement (fromTemplate, true);

            if (auto* kept = findExactChild (*current, part))
            {
                if (juce::String (part) == kNotesTag)
                    application.keptNoteCount = kept->getNumChildElements();

                document->addChildElement (new juce::XmlElement (*kept));
            }
        }
    }

    juce::AudioProcessor::copyXmlToBinary (*document, application.state);
    return application;
}
