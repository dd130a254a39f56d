#pragma once

#include "model/Note.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/DialogHeaderDrag.h"
#include "transforms/lfo_groove_tuning/Tuning.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/GlowButton.h"

#include <functional>
#include <vector>

/** The Tune dialog, which retunes notes or points to a tuning chosen from its list: the preset
    tunings followed by the custom ones, one tab per category. It shows per note what the tuning
    will do, imports Scala files into the tunings folder and deletes custom tunings; it changes no
    note itself: "Apply Tuning" hands its choice to the roll. While it is open the roll's Escape
    calls its cancel callback. */
class TuneDialog : public CancellableTransformDialog
{
public:
    /** One row of a tab: its label and the tuning's index in tunings. */
    struct Row
    {
        juce::String label;
        int index = 0;
    };

    TuneDialog();
    ~TuneDialog() override;

    std::function<void()> onApply;
    /** Shows a banner on the roll (title, detail): why a Scala file was not imported. */
    std::function<void (const juce::String&, const juce::String&)> onBanner;

    std::vector<Tuning> presets;
    std::vector<Tuning> customTunings;
    /** Beside each custom tuning, the file it was read from (what a delete removes). */
    std::vector<juce::File> customTuningFiles;
    /** presets then customTunings: the list the roll's remembered index points into. */
    std::vector<Tuning> tunings;
    std::vector<juce::String> categories;
    std::vector<std::vector<Row>> categoryRows;

    bool autoRoot = true;
    double referenceHz = 440.0;
    int selectedCategory = 0;
    int selectedTuning = 0;
    float scrollOffset = 0.0f;
    int rowHeight = 24;

    juce::Label rootLabel, refLabel;
    juce::ComboBox rootCombo;
    juce::TextEditor previewBox, referenceBox;
    GlowButton applyButton, cancelButton;
    FileChooserPtr chooser;
    /** Shows the import's chooser and hands on the file picked (an empty one when cancelled):
        the system's dialog, which tests replace to answer it themselves. */
    std::function<void (DescribedFileChooser&, std::function<void (const juce::File&)>)> launchChooser;

    /** Takes the roll's list (built-in tunings, then custom ones) in place of the one read at
        construction. */
    void useTunings (const std::vector<Tuning>& all);

    /** Copies the notes sorted by note number, presets the Root box to the lowest one's pitch
        class (C without notes) and refreshes the preview. */
    void setNotes (const std::vector<Note>& notes);
    const std::vector<Note>& getNotes() const noexcept { return notes; }

    /** The selected tuning; null when the list is empty or the index is past it. */
    const Tuning* getSelectedTuning() const noexcept;
    /** The Root box's pitch class, 0 (C) .. 11. */
    int getRoot() const noexcept;

    void rebuildTuningList();
    void refreshPreview();
    /** Reads the reference box (its leading number, 0 when none), clamps it to 200..600 Hz and
        writes it back with one decimal. */
    void commitReferencePitch();

    void selectTab (int category);
    void selectRow (int tuningIndex);
    void toggleAutoRoot();
    /** Removes a custom tuning's own file and reloads the folder; a built-in one stays. */
    void deleteTuning (int tuningIndex);
    /** Opens the file chooser for a Scala file. */
    void startImport();
    /** Imports a chosen Scala file: written into the tunings folder and selected; a refused file
        is not written and the banner says why. */
    void importScalaFile (const juce::File& file);

    /** Whether the Root label, the Root box and the Auto toggle are shown. */
    bool showsRootLabel() const noexcept;
    bool showsRootCombo() const noexcept;
    bool showsAutoToggle() const noexcept { return showsRootLabel(); }

    // Layout, in the dialog's own pixels (computed by resized).
    std::vector<juce::Rectangle<int>> tabBounds;
    juce::Rectangle<int> listBounds, autoBounds, importBounds;
    int firstSeparatorY = 0, secondSeparatorY = 0;

    /** The row of the list at a position, or -1; its tuning index in rowIndex when given. */
    int rowAt (juce::Point<int> position) const;
    juce::Rectangle<int> rowBounds (int row) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::vector<Note> notes;
    DialogHeaderDrag headerDrag;

    float scale() const noexcept;
    const std::vector<Row>* rowsOfSelectedTab() const noexcept;
    bool customTabSelected() const noexcept;
    void reloadCustomTunings();
    void afterChoosing();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneDialog)
};
