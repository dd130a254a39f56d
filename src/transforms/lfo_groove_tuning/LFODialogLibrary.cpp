/*
 * Moves presets and single curves between the dialog's controls and files. Saving takes the points
 * from the editors and goes through writeLibraryFile, the one place here that reports a failed
 * write; loading fills the controls and ends in refreshPreview. Choosers and the menu may answer
 * long after they were opened, so their callbacks hold a SafePointer, and the tab that counts is
 * the one open when the answer arrives. installLibraryServices has to run first, since without a
 * launcher the choosers and the menu do not appear.
 */
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include "platform/FileTrash.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/SavedShapeRow.h"
#include "transforms/lfo_groove_tuning/ShapeThumbnail.h"

#include <memory>

// The dialog's presets (the preset box, Save and the loading of a picked preset) and its shape
// library (the "+" and Saved buttons, the saved-shapes menu, wave import and export).

void LFODialog::installLibraryServices()
{
    launchChooser = [] (DescribedFileChooser& fileChooser, std::function<void (const juce::File&)> onChosen)
    {
        // The answer comes after this call has returned, so onChosen is captured by value and the
        // chooser must stay alive meanwhile, which the dialog's chooser member sees to. Cancelling
        // gives an empty File.
        fileChooser.launch ([onChosen] (const juce::FileChooser& fc) { onChosen (fc.getResult()); });
    };
    launchMenu = [] (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> onResult)
    {
        menu.showMenuAsync (options, std::move (onResult));
    };
    moveToTrash = &FileTrash::moveToTrash;
    // The SafePointer yields null once the dialog is gone, and the box is then shown without an
    // associated component.
    reportWriteFailure = [safeThis = juce::Component::SafePointer<LFODialog> (this)] (const juce::String& title,
                                                                                    const juce::String& message)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK")
                                          .withAssociatedComponent (safeThis.getComponent()),
                                      nullptr);
    };
}

void LFODialog::writeLibraryFile (const juce::File& file, const juce::var& value, const juce::String& title)
{
    // The write runs whether or not a reporter is set. Callers get no result and carry on in
    // either case.
    if (! writeLfoJsonFile (file, value) && reportWriteFailure)
        reportWriteFailure (title, "Could not write " + file.getFullPathName());
}

//==================================================================================================
// Presets

void LFODialog::refreshPresetMenu()
{
    // Read before clear drops the selection. With A and C listed and C shown as 101, saving B
    // moves C to 102, so only the name finds it again; if its file has gone, the box is left
    // unselected.
    const auto shownName = presetCombo.getSelectedId() > 0 ? presetCombo.getText() : juce::String();

    presetCombo.clear (juce::dontSendNotification);
    const auto names = listLfoPresetNames (getLfoPresetsFolder());

    for (int i = 0; i < names.size(); ++i)
        presetCombo.addItem (names[i], kFirstPresetId + i);

    if (shownName.isNotEmpty())
        if (const int index = names.indexOf (shownName); index >= 0)
            presetCombo.setSelectedId (kFirstPresetId + index, juce::dontSendNotification);
}

void LFODialog::savePresetAs()
{
    chooser = makeFileChooser ("Save LFO Preset", getLfoPresetsFolder(), kLfoPresetPattern, FileChooserModes::saveFileAskingToReplace);

    if (! launchChooser)
        return;

    juce::Component::SafePointer<LFODialog> safeThis (this);
    launchChooser (*chooser, [safeThis] (const juce::File& file)
    {
        if (safeThis != nullptr && file != juce::File())
            safeThis->writeLfoPreset (file);
    });
}

// Takes a snapshot of the controls; the kind of the lit shape button is not part of it. The
// listing afterwards keeps the preset shown before and does not select the new one.
void LFODialog::writeLfoPreset (const juce::File& chosen)
{
    LfoPreset preset;
    preset.cycles = cyclesSlider.getValue();
    preset.depth = depthSlider.getValue();
    preset.noteBeats = noteBeats;
    preset.tiedEndpoints = shapeEditor.endpointsLinked;
    preset.perpMode = perpMode;
    preset.shape = shapeEditor.getPoints();
    preset.depthEnv = depthEditor.getPoints();
    preset.speedEnv = speedEditor.getPoints();

    writeLibraryFile (lfoPresetFileFor (chosen), lfoPresetVar (preset), "Save LFO Preset");
    refreshPresetMenu();
}

void LFODialog::selectPreset (int id)
{
    if (id <= 0)
        return;

    loadPreset (id);
}

// Goes from the id to the item's text to a file name, since an id is only a place in the last
// listing and the file may have gone since. The preset is read in full before the first control is
// touched, so each early return leaves the dialog unchanged.
void LFODialog::loadPreset (int id)
{
    const int index = presetCombo.indexOfItemId (id);
    const auto name = index >= 0 ? presetCombo.getItemText (index) : juce::String();
    const auto file = lfoPresetFileNamed (getLfoPresetsFolder(), name);

    if (name.isEmpty() || ! file.existsAsFile())
        return;

    const auto preset = readLfoPresetFile (file);

    if (! preset.has_value())
        return;

    // The controls' own handlers run, as when the user moves them; the sliders keep their ranges.
    cyclesSlider.setValue (preset->cycles, juce::sendNotificationSync);
    depthSlider.setValue (preset->depth, juce::sendNotificationSync);
    shapeEditor.endpointsLinked = preset->tiedEndpoints;
    perpMode = preset->perpMode;

    // An empty shape leaves the present one in the editor, whereas an empty envelope is replaced
    // by a flat one, so that no former envelope acts on the loaded preset.
    if (! preset->shape.empty())
        shapeEditor.setPoints (preset->shape);

    depthEditor.setPoints (preset->depthEnv.empty() ? buildFlatEnvelope() : preset->depthEnv);
    speedEditor.setPoints (preset->speedEnv.empty() ? buildFlatEnvelope() : preset->speedEnv);
    // Comes after the last setting, so that the preview handed on shows the whole preset, whatever
    // the slider handlers rendered midway.
    refreshPreview();
}

//==================================================================================================
// The shape library

void LFODialog::saveShapeToLibrary()
{
    const auto file = nextShapeFile (getShapesFolder(), shapeFileBase (activeTab));
    writeLibraryFile (file, shapeFileVar (editorOf (activeTab).getPoints(), activeTab != 0), "Save Shape");
}

void LFODialog::showSavedShapesMenu()
{
    // Shared with the callback because a chosen id is a place in this very list, and the folder
    // may have changed by the time the answer comes.
    auto entries = std::make_shared<std::vector<SavedShapeEntry>> (listSavedShapes (getShapesFolder()));
    auto deleteRequested = std::make_shared<bool> (false);
    juce::PopupMenu menu;

    if (entries->empty())
    {
        menu.addItem (kNoSavedShapesItem, "No saved shapes yet", false);
    }
    else
    {
        for (size_t k = 0; k < entries->size(); ++k)
        {
            const auto& entry = (*entries)[k];
            // Holds its own copies of the trash function and the file and shares only the flag, so
            // it does not depend on the dialog still being there.
            auto deleteShape = [deleteRequested, trash = moveToTrash, file = juce::File (entry.path)]
            {
                *deleteRequested = true;

                if (! trash || ! trash (file))
                    file.deleteFile();
            };

            // Ids start at 1 because 0 means the menu was dismissed: the entry at index 0 gets id
            // 1.
            menu.addCustomItem (static_cast<int> (k) + 1,
                                std::make_unique<SavedShapeRow> (entry.name, makeShapeThumbnail (entry.points, entry.range01),
                                                                 std::move (deleteShape)),
                                nullptr, entry.name);
        }
    }

    menu.addSeparator();
    menu.addItem (kImportShapeItem, "Import shape from file...");
    menu.addItem (kExportShapeItem, "Export current shape...");
    menu.setLookAndFeel (&houseLnF);

    if (! launchMenu)
        return;

    juce::Component::SafePointer<LFODialog> safeThis (this);
    launchMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&savedButton),
                [safeThis, entries, deleteRequested] (int id)
                {
                    if (safeThis != nullptr)
                        safeThis->savedShapesMenuAnswered (id, *entries, *deleteRequested);
                });
}

void LFODialog::savedShapesMenuAnswered (int id, const std::vector<SavedShapeEntry>& entries, bool deleteRequested)
{
    // Tested first, so a deletion overrides whatever id came with the same answer and no shape is
    // loaded by it.
    if (deleteRequested)
    {
        // The menu that closed for the deletion opens again without the file, once it has gone.
        juce::Component::SafePointer<LFODialog> safeThis (this);
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->showSavedShapesMenu();
        });
        return;
    }

    if (id == kImportShapeItem || id == kExportShapeItem)
    {
        launchWaveChooser (id == kImportShapeItem);
        return;
    }

    // Lets through only places in the list: a dismissed menu's 0 ends here, and with three entries
    // id 3 reads index 2 while 4 is refused.
    if (id < 1 || id > static_cast<int> (entries.size()))
        return;

    // The menu lists the shapes of all tabs, so a curve can land on another tab than it was saved
    // from; the open tab's kind and value limits therefore go along to shapePointsForTab.
    auto& editor = editorOf (activeTab);
    putIntoOpenTab (shapePointsForTab (entries[(size_t) id - 1], activeTab != 0, editor.minValue, editor.maxValue));
}

void LFODialog::launchWaveChooser (bool forImport)
{
    chooser = forImport ? makeFileChooser ("Import Waveform", getLfoPresetsFolder(), kWavePattern, FileChooserModes::openFile)
                        : makeFileChooser ("Export Waveform", getLfoPresetsFolder(), kWavePattern,
                                           FileChooserModes::saveFileAskingToReplace);

    if (! launchChooser)
        return;

    juce::Component::SafePointer<LFODialog> safeThis (this);
    launchChooser (*chooser, [safeThis, forImport] (const juce::File& file)
    {
        if (safeThis == nullptr)
            return;

        // No test for a cancelled chooser is needed here, as both methods return at once on an
        // empty file.
        if (forImport)
            safeThis->importWave (file);
        else
            safeThis->exportWave (file);
    });
}

void LFODialog::importWave (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    if (auto points = readWaveFile (file))
        putIntoOpenTab (std::move (*points));
}

void LFODialog::exportWave (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    writeLibraryFile (waveFileFor (chosen), waveFileVar (editorOf (activeTab).getPoints()), "Export Waveform");
}

void LFODialog::putIntoOpenTab (CurvePointList points)
{
    editorOf (activeTab).setPoints (std::move (points));

    // A lit button stands for a built-in shape, which the new curve need not be. On the other tabs
    // the shape is untouched, so its button stays lit.
    if (activeTab == 0)
        setShapeType (None);

    // Needed on each tab, since the envelopes go into the rendered LFO as well as the shape.
    refreshPreview();
}
