#include "io/Templates.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "io/PluginStateCodec.h"
#include "platform/KnownFolders.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
/** Parts of the document that belong to the sketch, not to its set-up: a template never carries
    them and never replaces them. */
constexpr const char* kSketchParts[] = { "Notes", "TriggerCues", "CCLanes" };

std::unique_ptr<juce::XmlElement> readTemplateDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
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

bool applyTemplate (NorvalentoAudioProcessorEditor& editor, const juce::File& file, bool silent)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    auto document = readTemplateDocument (file);

    if (document == nullptr)
        return false;

    auto& processor = editor.processor;
    juce::MemoryBlock current;
    processor.getStateInformation (current);

    int keptNotes = 0;

    // The sketch itself stays: the current notes, cues and lanes replace whatever the file holds.
    if (const auto currentDocument = PluginStateCodec::readDocument (current.getData(), (int) current.getSize()))
    {
        const auto currentRoot = currentDocument->document_element();

        for (const auto* part : kSketchParts)
        {
            if (auto* fromTemplate = findExactChild (*document, part))
                document->removeChildElement (fromTemplate, true);

            if (const auto kept = PluginStateCodec::findChild (currentRoot, part))
            {
                auto copy = PluginStateCodec::toXmlElement (kept);

                if (juce::String (part) == "Notes")
                    keptNotes = copy->getNumChildElements();

                document->addChildElement (copy.release());
            }
        }
    }

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (*document, wrapped);
    processor.setStateInformation (wrapped.getData(), (int) wrapped.getSize());

    editor.roll.repaintRoll();
    editor.repaint();

    if (! silent)
        editor.roll.showBanner ("Template applied: " + file.getFileNameWithoutExtension(),
                                keptNotes == 0 ? juce::String ("Settings loaded")
                                               : juce::String (keptNotes) + " existing note(s) kept - only settings changed");

    return true;
}
