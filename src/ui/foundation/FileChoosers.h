#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Makers of the open and save dialogs for the program's own file kinds.

    Each returns a new chooser with its title and patterns; the caller keeps it in a member
    (replacing the previous one) and launches it with juce::FileChooser::launchAsync, passing
    one of the FileChooserModes below. The native dialogs are used; nothing here blocks.
*/

/** Launch flags for the uses of the choosers. */
namespace FileChooserModes
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

/** Open one existing file (5). */
constexpr int openFile = Flags::openMode | Flags::canSelectFiles;
/** Save a file, replacing an existing one without asking (6): the exports. */
constexpr int saveFile = Flags::saveMode | Flags::canSelectFiles;
/** Save a file, asking before an existing one is replaced (134): sketches, templates, presets. */
constexpr int saveFileAskingToReplace = saveFile | Flags::warnAboutOverwriting;
/** Bare open (1) and save (2), as the voice panels' kit and calibration dialogs use them. */
constexpr int openOnly = Flags::openMode;
constexpr int saveOnly = Flags::saveMode;
} // namespace FileChooserModes

/** A chooser with the caller's title and patterns ("*.nv", "*.mid;*.midi"); an empty pattern
    list offers all files. */
std::shared_ptr<juce::FileChooser> makeFileChooser (const juce::String& title,
                                                    const juce::File& startFileOrFolder,
                                                    const juce::String& patterns);

std::shared_ptr<juce::FileChooser> makeImportMidiChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeMergeMidiChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeExportMpeChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeExportMidiChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeExportMpeMidiChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeAssignSampleChooser (const juce::File& startFile);
std::shared_ptr<juce::FileChooser> makeSaveKitChooser (const juce::File& startFile);
std::shared_ptr<juce::FileChooser> makeLoadKitChooser (const juce::File& startFolder);
std::shared_ptr<juce::FileChooser> makeSaveCalibrationChooser (const juce::File& startFile);
std::shared_ptr<juce::FileChooser> makeAudioFileChooser (const juce::File& startFile);
std::shared_ptr<juce::FileChooser> makeSaveVoicePresetChooser (const juce::File& startFile);

/** The pattern list a chooser is given: the caller's, or "*" when it is empty. */
juce::String fileChooserPatterns (const juce::String& patterns);

/** For the dialogs that start at Settings::getLastBrowseDirectory: when the user picked a
    file, stores its folder so the next such dialog opens there. A cancelled dialog changes
    nothing. Returns the picked file (empty when cancelled). */
juce::File rememberBrowseDirectory (const juce::FileChooser& chooser);
