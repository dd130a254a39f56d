#pragma once

#include <juce_core/juce_core.h>

class NorvalentoAudioProcessorEditor;

/** "Norvalento Templates" in the user's Documents folder, created when missing. */
juce::File getTemplatesFolder();

/** Applies a template file (".nvt": a whole document as text XML, root "Norvalento" in any case)
    to the editor's processor and roll: everything the template holds replaces the current values,
    while the current notes, trigger cues and CC lanes stay. False, with nothing changed, for a
    path that names no file or a file that is no template. */
bool applyTemplate (NorvalentoAudioProcessorEditor& editor, const juce::File& file, bool silent);
