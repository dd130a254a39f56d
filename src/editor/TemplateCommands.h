#pragma once

#include <juce_core/juce_core.h>

class NorvalentoAudioProcessorEditor;

/** The template commands of the File menu and the default template of a fresh instance. The
    choosers start in the templates folder and do not change the remembered folder; the
    completions hold a safe pointer to the editor and do nothing once it is gone. Message thread
    only. The files themselves: io/Templates.h. */

/** "Open Template": an open chooser ("*.nvt") in the editor's openFileChooser; completion
    readTemplateFile. */
void openTemplate (NorvalentoAudioProcessorEditor& editor);

/** "Save Template": a save chooser that asks before replacing ("*.nvt") in the editor's
    saveFileChooser; completion writeTemplateFile. */
void saveTemplate (NorvalentoAudioProcessorEditor& editor);

/** Applies the template file: everything it holds replaces the current set-up while the current
    notes, trigger cues and CC lanes stay; unless silent, the roll's banner tells what happened.
    False, with nothing changed, for a path that names no file or a file that is no template. */
bool applyTemplate (NorvalentoAudioProcessorEditor& editor, const juce::File& file, bool silent);

/** Completion of Open Template: a file that is no template gets a warning. */
void readTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen);

/** Completion of Save Template: the current set-up as a template, with the extension .nvt. */
void writeTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen);
