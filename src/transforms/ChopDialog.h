#pragma once

#include "model/ChopSettings.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/ChopSlicing.h"
#include "transforms/DialogHeaderDrag.h"
#include "transforms/RhythmPattern.h"
#include "ui/foundation/GlowButton.h"
#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/WaveformCanvas.h"

#include <array>
#include <functional>
#include <vector>

/** The "Chop Generator" panel: cuts the selected notes into slices ("Slices" mode: a count, typed,
    dragged or taken from a note value) or into the hits of a rhythm ("Rhythm" mode: a pattern from
    the built-in and user list, laid at a Rate), shaped by the SPEED, GAP and VELOCITY curves. Every
    change calls onPreview and the roll rewrites the notes' chop blocks; Save, Bake and Cancel hand
    the decision back. It never touches the notes itself. While it is open the roll's Escape calls
    its cancel callback.

    Sizes are design pixels times the UI scale; its height follows the mode (420 or 456). */
class ChopDialog : public CancellableTransformDialog
{
public:
    ChopDialog();
    ~ChopDialog() override;

    static constexpr int baseWidth = 520;
    static constexpr int slicesHeight = 420;
    static constexpr int rhythmHeight = 456;
    static constexpr int minSlices = 2;
    static constexpr int maxSlices = 256;
    static constexpr double minRate = 0.1;
    static constexpr double maxRate = 8.0;
    /** A press this far from the top (unscaled) moves the dialog. */
    static constexpr float kHeaderDragHeight = 52.0f;
    static constexpr std::array<const char*, 4> noteValueNames { "1/4", "1/8", "1/16", "1/32" };
    static constexpr std::array<const char*, 3> modifierNames { "Norm", "Trip", "Dot" };
    static constexpr std::array<const char*, 3> curveTabNames { "SPEED", "GAP", "VELOCITY" };

    /** The rhythm list: one 30-pixel row per pattern with a strip of its hits, the user's patterns
        under a "USER" header. */
    class RhythmListContent : public juce::Component
    {
    public:
        static constexpr int rowHeight = 30;
        static constexpr int headerHeight = 20;

        explicit RhythmListContent (ChopDialog& owner) : dialog (owner) {}

        /** Whether the list has user patterns and so shows the header. */
        bool showsUserHeader() const noexcept;
        /** The top of row i. */
        int rowTop (int row) const noexcept;
        /** The row whose band holds y, -1 for none (the header band included). */
        int rowAt (int y) const noexcept;

        int hoveredRow = -1;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        ChopDialog& dialog;
    };

    /** Any control changed; given the current slice boundaries. */
    std::function<void (const std::vector<double>&)> onPreview;
    std::function<void()> onSave;
    std::function<void()> onBake;
    /** Shows a folder in the system's file browser ("Open"); a test records it instead. */
    std::function<void (const juce::File&)> openFolder;

    juce::Slider slicesSlider;
    juce::Label slicesCaption, slicesValue;
    WaveformCanvas speedCanvas;
    juce::Label speedCaption;
    /** The gap in percent, 0..99. */
    juce::Slider gapSlider;
    juce::Label gapCaption, gapValue;
    WaveformCanvas velocityCanvas;
    juce::Label velocityCaption;
    WaveformCanvas gapCanvas;
    juce::Label gapCurveCaption;
    GlowButton saveButton, bakeButton, cancelButton, scanButton, openButton, followCurveButton;
    bool followCurve = true;
    juce::Slider rateSlider;
    juce::Label rateCaption, rateValue;
    /** The rhythm's Rate, 0.1..8. */
    double rate = 1.0;
    juce::Viewport rhythmViewport;
    RhythmListContent rhythmList { *this };
    int selectedRhythm = 0;
    /** 0 "Slices", 1 "Rhythm". */
    int mode = 0;
    /** The curve editor shown: 0 SPEED, 1 GAP, 2 VELOCITY. */
    int curveTab = 0;
    std::array<juce::Rectangle<int>, 3> tabAreas;
    std::array<juce::Rectangle<int>, 2> modeAreas;
    int hoveredMode = -1;
    std::vector<RhythmPattern> rhythms;
    juce::StringArray rhythmNames;
    int builtInRhythmCount = 0;
    /** The y of the horizontal rules; -1 is not drawn. */
    std::array<int, 4> separatorPositions { -1, -1, -1, -1 };
    int contentTop = 54;
    /** The first selected note's length and the tempo, for the note values and the readout. */
    double noteLengthBeats = 4.0;
    double bpm = 120.0;
    /** The DIVIDE INTO row; 0 until laid out in the "Slices" mode. */
    int divideRowTop = 0;
    std::array<juce::Rectangle<int>, 4> noteValueAreas;
    std::array<juce::Rectangle<int>, 3> modifierAreas;
    int hoveredNoteValue = -1;
    int hoveredModifier = -1;
    /** 0 "Norm", 1 "Trip", 2 "Dot". */
    int noteValueModifier = 0;
    /** The last result of sliceBoundaries. */
    std::vector<double> boundaries;

    /** The slicing controls as the engine reads them. */
    ChopSlicingInput slicingInput() const;
    /** The slice boundaries of the current controls, 0..1 of the chop range. */
    std::vector<double> sliceBoundaries() const;
    /** The rhythm ranges of the current controls; empty unless in the "Rhythm" mode. */
    std::vector<ChopSettings::RhythmRange> computeSliceRanges() const;
    /** The selected rhythm, or null when the index names none. */
    const RhythmPattern* getSelectedRhythm() const noexcept;

    /** Recomputes the boundaries, repaints and calls onPreview. */
    void updatePreview();
    /** Shows the controls of the current mode and the current curve editor, lays out, repaints. */
    void updateModeVisibility();
    void updateCurveEditorVisibility();

    /** The slice count note value i (0..3, clamped) gives under the modifier; 0 when none. */
    int sliceCountForNoteValue (int index) const noexcept;
    bool isNoteValueEnabled (int index) const noexcept;
    /** The note value drawn selected: enabled and giving the slider's count (the last such); -1. */
    int selectedNoteValue() const noexcept;
    /** "4.00 beats  |  4 slices  |  1.000 beats each  |  500.0 ms at 120.0 BPM". */
    juce::String timingReadout() const;

    /** Fills the list with the built-in rhythms, then the user's. */
    void buildBuiltInRhythms();
    void addRhythm (const juce::String& name, RhythmPattern pattern);
    /** Drops the user rhythms and reads them again from the rhythm folder. */
    void loadUserRhythms();
    void layoutRhythmList();

    /** Picks the modifier, or the note value, as a click on its segment does. */
    void chooseModifier (int index);
    void chooseNoteValue (int index);
    void chooseMode (int newMode);
    void chooseCurveTab (int tab);
    void chooseRhythm (int row);
    /** The Follow Curve setting, lit on its button while on; without a preview. */
    void setFollowCurve (bool on);
    /** The Rate, on the slider and its label; without a preview. */
    void setRate (double newRate);

    /** The dialog's height at the UI scale for a mode. */
    static int heightForMode (int mode, float scale) noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    PitchPointSliderLookAndFeel sliderLook;
    DialogHeaderDrag headerDrag;

    void typedSlices();
    void typedRate();
    void paintSegments (juce::Graphics&, const std::vector<juce::Rectangle<int>>&, const juce::StringArray&,
                        int selected, int hovered, const std::vector<bool>& enabled) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopDialog)
};
