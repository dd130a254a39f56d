#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "transforms/DialogHeaderDrag.h"
#include "transforms/lfo_groove_tuning/LfoShapeLibrary.h"
#include "transforms/lfo_groove_tuning/LfoShapes.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/GlowButton.h"
#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/WaveformCanvas.h"
#include "ui/foundation/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The LFO Generator: designs one LFO over a span of a curve (times 0..1 of the note, values in
    semitones; expression and lane values come in on a -6..+6 scale) while the owner shows it on
    the curve at once. The user draws one cycle of the shape and the depth and speed envelopes on
    three tabs, and sets the cycles and the depth; every change renders the LFO and hands the
    points to onPreview. One of four buttons (Apply, Bake, Delete, Cancel) ends it through the
    owner, which alone edits the notes.

    The dialog has no close box and no keys. Message thread only. */
class LFODialog : public juce::Component,
                  private juce::Timer
{
public:
    LFODialog();
    ~LFODialog() override;

    //==============================================================================
    // The span and its context, written by the owner.

    /** The span in curve time (0..1) and the curve's values at its ends. */
    double t0 = 0.0;
    double p0 = 0.0;
    double t1 = 1.0;
    double p1 = 0.0;
    /** The length in beats of the curve the span's times refer to. */
    double noteBeats = 4.0;
    double tempoBpm = 120.0;
    /** The fastest LFO rate the MIDI output can follow; 0 when unknown (no warning). */
    double engineCapHz = 0.0;
    /** It edits an LFO the curve already has, and then offers Delete (setEditingExisting). */
    bool editingExisting = false;
    /** No control of its own: set by loadSettings and carried into the LFO. */
    bool perpMode = false;

    //==============================================================================
    // What the roll keeps of a pitch session on the dialog (its drags read them).

    /** The note whose pitch curve the dialog edits; -1 none (an expression or lane session). */
    int noteId = -1;
    /** The pitch points the span runs between: indices into workingCurve. */
    int firstPoint = -1;
    int lastPoint = -1;
    /** The note's whole pitch curve as it was at opening, on which the preview is laid. */
    CurvePointList workingCurve;
    /** The span's ends take the handles of the note's points they sit on. */
    bool endHandlesFollowNote = true;

    //==============================================================================
    /** Each is called only when set. The button callbacks read the settings back (getLfo). */
    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onBake;
    std::function<void()> onDelete;
    std::function<void()> onCancel;

    //==============================================================================
    /** Stores the span in this argument order, then refreshes the preview. */
    void setRange (double newT0, double newP0, double newT1, double newP1);

    /** The curve under the span as a function of curve time; the owner refreshes afterwards. */
    void setBaseCurve (std::function<double (double)> curve) { baseCurve = std::move (curve); }
    const std::function<double (double)>& getBaseCurve() const noexcept { return baseCurve; }

    /** Shows or hides Delete with editingExisting and lays the dialog out again once sized. */
    void setEditingExisting (bool editing);

    /** Fills the controls from an existing LFO; the lit shape button stays as it was. */
    void loadSettings (const CurveLfo& lfo);

    /** The LFO the controls describe over the span: no anchors, no generated points. */
    CurveLfo getLfo() const;

    /** The LFO of the controls rendered around the base curve. */
    CurvePointList render() const;

    /** Renders the LFO anew, shows the cycles the speed envelope leaves, hands the points on. */
    virtual void refreshPreview();

    /** The rate of the set cycles at this speed-envelope value, warned against the engine's cap. */
    void updateRateReadout (double speed);
    juce::String getRateText() const { return rateReadout.getText(); }

    /** Lights the shape button of this kind (None or any other value: none). */
    void setShapeType (int kind);
    int getShapeType() const noexcept { return shapeKind; }

    /** Shows one tab (clamped to 0 SHAPE, 1 DEPTH, 2 SPEED) with its controls. */
    void setActiveTab (int tab);
    int getActiveTab() const noexcept { return activeTab; }

    /** The point editor of a tab (clamped to 0..2). */
    WaveformCanvas& editorOf (int tab) noexcept;

    /** A press of a shape button: its curve into the shape editor, its kind lit. */
    void pressShapeButton (int kind);
    /** The V button: the shape upside down, values kept in -1..+1. */
    void flipShapeVertically();
    /** The H button: the shape backwards in time. */
    void flipShapeHorizontally();
    /** A press of curve button 0..4 (flat, rise, fall, straight hump, soft hump). */
    void pressCurveButton (int index);

    /** What the user typed into the cycles or depth readout. */
    void cyclesTextEntered (const juce::String& text);
    void depthTextEntered (const juce::String& text);

    //==============================================================================
    // Presets and the shape library. The choosers' completions and the menu's handler do
    // nothing once the dialog is gone.

    /** Lists the preset files in the preset box, ids from 100 in name order ("Presets..." while
        none is selected). The preset shown stays shown: it is found again by its name, silently,
        since a new file listed before it moves it to another id. */
    void refreshPresetMenu();

    /** The Save button: the save chooser, then writeLfoPreset. */
    void savePresetAs();
    /** Writes the dialog's settings to the chosen file as a preset (extension ".nvlfop") and
        lists the presets again, also when the write failed. Nothing is shown either way. */
    void writeLfoPreset (const juce::File& chosen);
    /** The preset box's pick: loads the preset of this id and refreshes the preview; 0 or less
        does nothing. */
    void selectPreset (int id);
    /** Reads the preset of this id into the controls. A missing file or one that is not a JSON
        object changes nothing; the lit shape button stays as it was. */
    void loadPreset (int id);

    /** The "+" button: the open tab's curve into the next free "Shape nn", "Depth nn" or
        "Speed nn" file of the shapes folder. */
    void saveShapeToLibrary();
    /** The Saved button: the menu of saved curves with their pictures, then import and export. */
    void showSavedShapesMenu();
    /** The import chooser's completion: the wave file's points into the open tab's editor as
        they are. A file without points changes nothing. */
    void importWave (const juce::File& file);
    /** The export chooser's completion: the open tab's points to the file, as ".nvwav". */
    void exportWave (const juce::File& chosen);

    /** Shows a chooser and hands on the file picked (an empty one when cancelled): the system's
        dialog, which tests replace to answer it themselves. */
    std::function<void (DescribedFileChooser&, std::function<void (const juce::File&)>)> launchChooser;
    /** Shows a menu asynchronously and hands on the id chosen (0 when dismissed). */
    std::function<void (juce::PopupMenu, juce::PopupMenu::Options, std::function<void (int)>)> launchMenu;
    /** Moves a deleted shape file to the trash; false when it could not, and the file is then
        deleted outright. */
    std::function<bool (const juce::File&)> moveToTrash;
    /** Tells the musician a file could not be written (a title and the message): a box over the
        dialog, which tests replace to read it. */
    std::function<void (const juce::String&, const juce::String&)> reportWriteFailure;
    FileChooserPtr chooser;

    static constexpr int kFirstPresetId = 100;
    static constexpr int kNoSavedShapesItem = -1;
    static constexpr int kImportShapeItem = 9001;
    static constexpr int kExportShapeItem = 9002;

    /** The roll's own change callback, which it calls when the note under the span changed. */
    void setOnChange (std::function<void()> callback) { onChange = std::move (callback); }
    bool hasChangeCallback() const noexcept             { return onChange != nullptr; }
    void notifyChange();

    /** The title line's shortcut hint with the LFO key: "Quick Apply: L   Settings: Ctrl+L". */
    juce::String getShortcutHint() const;

    bool isPreviewPending() const { return isTimerRunning(); }
    void timerCallback() override;

    //==============================================================================
    /** The preset box's look, also given to the saved-shapes menu. */
    class HouseComboLnF : public juce::LookAndFeel_V4
    {
    public:
        HouseComboLnF();

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        juce::Font getPopupMenuFont() override;
    };

    //==============================================================================
    // Controls, declared after the looks they use so that they go first.
    HouseComboLnF houseLnF;
    PitchPointSliderLookAndFeel sliderLnF;

    juce::ComboBox presetCombo;
    GlowButton saveButton, savedButton, plusButton;
    WaveformCanvas shapeEditor, depthEditor, speedEditor;
    juce::Label rateReadout;
    std::array<WaveformIconButton, kLfoShapeKindCount> shapeButtons;
    juce::Label flipLabel;
    WaveformIconButton flipHButton, flipVButton;
    std::array<WaveformIconButton, 5> curveButtons;
    juce::Label cyclesLabel, depthLabel;
    juce::Slider cyclesSlider, depthSlider;
    juce::Label cyclesReadout, depthReadout;
    GlowButton applyButton, bakeButton, deleteButton, cancelButton;

    /** Each press of Random first counts up: the first uses seed 8. */
    int32_t randomSeedCounter = 7;
    /** The user stepped the shape grid's rows: depth changes leave them alone from then on. */
    bool gridRowsSetByUser = false;

    //==============================================================================
    // Layout (resized), in the dialog's own pixels.
    std::array<juce::Rectangle<int>, 3> tabBounds;
    juce::Rectangle<int> rowsStepperBounds, columnsStepperBounds, editorArea;
    int separatorY = 0;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Above this many cycles slider moves render once the slider has rested. */
    static constexpr double kCyclesRenderedAtOnce = 150.0;
    static constexpr int kRestMs = 150;
    /** Presses above this y (unscaled) drag the dialog. */
    static constexpr int kTitleStripHeight = 38;

private:
    int shapeKind = Sine;
    int activeTab = 0;
    /** Once taken out of the owner that showed it, the dialog renders nothing more: a slider
        notification still on its way must not write a preview over what an exit left. */
    bool shownByOwner = false;
    bool dismissed = false;
    std::function<void()> onChange;
    std::function<double (double)> baseCurve;
    DialogHeaderDrag headerDrag;

    void buildControls();
    void dressControls();
    void savedShapesMenuAnswered (int id, const std::vector<SavedShapeEntry>& entries, bool deleteRequested);
    void launchWaveChooser (bool forImport);
    void installLibraryServices();
    /** Writes a preset, shape or wave file; a failure is reported under the title, never passed
        over as if saved. */
    void writeLibraryFile (const juce::File& file, const juce::var& value, const juce::String& title);
    /** Points into the open tab's editor; on the shape tab the shape is then the user's own. */
    void putIntoOpenTab (CurvePointList points);
    void attachEditorCallbacks();
    void detachEditorCallbacks();
    void cyclesChanged();
    void depthChanged();
    /** The shape editor's grid rows (unless the user chose them) and its +n/-n st labels. */
    void applyDepthToShapeGrid (double depth);
    double selectedSpeedValue() const;
    float scale() const noexcept;

    void paintFrame (juce::Graphics&) const;
    void paintTabs (juce::Graphics&) const;
    void paintStepper (juce::Graphics&, juce::Rectangle<int> box, int count, bool rows) const;
    int stepperDirection (juce::Rectangle<int> box, const juce::MouseEvent&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFODialog)
};

/** The dialog's size: 480 x 430 times the UI scale, truncated. */
int lfoDialogWidth (float uiScale) noexcept;
int lfoDialogHeight (float uiScale) noexcept;
/** The same at the current UI scale. */
int lfoDialogWidth();
int lfoDialogHeight();

/** The next grid count of 2, 3, 4, 6, 8, 12, 16, 24, 32 up or down from the entry nearest to
    value (a tie goes to the smaller), held at both ends. */
int stepGridCount (int value, bool up) noexcept;

/** The shape grid's rows for a depth in semitones: finer for shallow depths. */
int lfoShapeGridRows (double depth) noexcept;
