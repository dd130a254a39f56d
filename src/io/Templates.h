#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Template files (".nvt"): the whole document without the sketch itself (its notes, trigger cues
    and CC lanes), as readable text XML with isTemplate="1". Saving one keeps the current set-up;
    applying one brings the set-up back while the current sketch stays. The commands and their
    choosers live with the editor (editor/TemplateCommands.h). */

/** "Norvalento Templates" in the user's Documents folder, created when missing. */
juce::File getTemplatesFolder();

/** A template's text for a state block: the framework's XML declaration and default layout
    (indented, CR LF line ends), the document without "Notes", "TriggerCues" and "CCLanes" and
    with isTemplate="1". Nothing when the block holds no document. */
std::optional<juce::String> makeTemplateText (const juce::MemoryBlock& stateBytes);

/** What applying a template loads. */
struct TemplateApplication
{
    /** The template's document carrying the current notes, cues and lanes, as a state block. */
    juce::MemoryBlock state;
    /** The notes carried over from the current state. */
    int keptNoteCount = 0;
};

/** Reads a template file (any text XML file whose root is "Norvalento" in any case) and puts the
    current state's "Notes", "TriggerCues" and "CCLanes" into it in place of its own. Nothing for a
    path that names no file or a file that is no template; a current state that holds no document
    leaves the template as it was read. */
std::optional<TemplateApplication> mergeTemplateWithState (const juce::File& file, const juce::MemoryBlock& currentState);
