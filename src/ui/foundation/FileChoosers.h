#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Makers of the open and save dialogs for the program's own file kinds.

    Each returns a new chooser that carries its description: title, patterns, start location and
    the flags its use launches it with. The caller keeps it in a member (replacing the previous
    one) and calls launch(); the native dialogs are used; nothing here blocks.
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
/** The plain open and save of the voice panels' kit and calibration dialogs. JUCE's choosers on
    Linux select nothing (and assert) without a selection flag, so these pick files too; the
    native dialogs elsewhere take that as their default anyway. */
constexpr int openOnly = Flags::openMode | Flags::canSelectFiles;
constexpr int saveOnly = Flags::saveMode | Flags::canSelectFiles;
} // namespace FileChooserModes

/** Everything a chooser is made from and launched with. */
struct FileChooserDescription
{
    juce::String title;
    juce::String patterns;   // "*" when the maker was given none
    juce::File start;
    int flags = FileChooserModes::openFile;
};

/** A chooser that remembers its description, so that its use is launched with the right flags
    and tests can read what the dialog would show. */
class DescribedFileChooser : public juce::FileChooser
{
public:
    explicit DescribedFileChooser (FileChooserDescription d);

    /** launchAsync with the description's flags; the callback runs on the message thread. */
    void launch (std::function<void (const juce::FileChooser&)> callback);

    const FileChooserDescription description;
};

using FileChooserPtr = std::shared_ptr<DescribedFileChooser>;

/** A chooser with the caller's title and patterns ("*.nv", "*.mid;*.midi"); an empty pattern
    list offers all files. Sketches and templates open with FileChooserModes::openFile and save
    with FileChooserModes::saveFileAskingToReplace. */
FileChooserPtr makeFileChooser (const juce::String& title, const juce::File& startFileOrFolder,
                                const juce::String& patterns, int flags = FileChooserModes::openFile);

FileChooserPtr makeImportMidiChooser (const juce::File& startFolder);
FileChooserPtr makeMergeMidiChooser (const juce::File& startFolder);
FileChooserPtr makeExportMpeChooser (const juce::File& startFolder);
FileChooserPtr makeExportMidiChooser (const juce::File& startFolder);
FileChooserPtr makeExportMpeMidiChooser (const juce::File& startFolder);
FileChooserPtr makeAssignSampleChooser (const juce::File& startFile);
FileChooserPtr makeSaveKitChooser (const juce::File& startFile);
FileChooserPtr makeLoadKitChooser (const juce::File& startFolder);
FileChooserPtr makeSaveCalibrationChooser (const juce::File& startFile);
FileChooserPtr makeAudioFileChooser (const juce::File& startFile);
FileChooserPtr makeSaveVoicePresetChooser (const juce::File& startFile);

/** The pattern list a chooser is given: the caller's, or "*" when it is empty. */
juce::String fileChooserPatterns (const juce::String& patterns);

/** For the dialogs that start at Settings::getLastBrowseDirectory: when the user picked a
    file, stores its folder so the next such dialog opens there. A cancelled dialog changes
    nothing. Returns the picked file (empty when cancelled). */
juce::File rememberBrowseDirectory (const juce::FileChooser& chooser);
