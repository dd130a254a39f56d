#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor window puts its children, as plain functions of the window's size, the UI
    scale and the few widget states that move things: the layout pass applies them and tests call
    them directly. Every measure is k x s truncated toward zero, s the UI scale 1.0..2.0. */
struct EditorMetrics
{
    explicit EditorMetrics (float uiScale);

    float s;
    int toolbarHeight;      // TB: the toolbar band
    int buttonSize;         // B
    int buttonTop;          // by: buttons centred in the band
    int gap;                // G
    int rightMargin;        // R
    int synthTabWidth;      // C
    int undoWidth;          // U: each of Undo and Redo
    int undoRedoGap;        // T2
    int mixerWidth;         // M: the mixer button, and each of Follow and Reveal
    int tempoGap;           // S6: around the tempo display
    int pillHeight;         // PH
};

/** The tempo display's width for the tempo it shows: 92 for a whole number; for a fraction 80 plus
    4 per character of the tempo written with up to 4 decimals (at least 92); times the scale. */
int tempoDisplayWidth (double shownTempo, float uiScale);

/** The tempo is shown as a whole number (within 0.0005 of one). */
bool isWholeTempo (double tempo) noexcept;

struct EditorLayoutInput
{
    int width = 0, height = 0;
    float scale = 1.0f;
    /** Only the standalone application shows the fullscreen button. */
    bool fullscreenButtonVisible = false;
    double shownTempo = 120.0;
    bool followOn = false;
    bool revealOn = false;
    /** The output-mode pill's text width in its font. */
    int pillTextWidth = 0;
    bool updateBannerVisible = false;
};

struct EditorLayout
{
    // The right cluster.
    juce::Rectangle<int> fullscreenButton, preferencesButton, synthTab, fileButton, undoButton, redoButton,
        mixerButton;
    /** The right cluster's left edge (without the fullscreen button): the centre group's limit. */
    int centreLimit = 0;

    // The centre group.
    juce::Rectangle<int> outputModePill;
    juce::Rectangle<int> soundButton, playButton, micButton, recordButton, metronomeButton;
    /** The backdrop painted behind the five transport buttons. */
    juce::Rectangle<float> transportCluster;
    juce::Rectangle<int> tempoDisplay;
    juce::Rectangle<int> followButton, revealButton;
    bool followVisible = false, revealVisible = false;

    // The content below the toolbar.
    juce::Rectangle<int> updateBanner;
    juce::Rectangle<int> roll;
    juce::Rectangle<int> statusBar;
    juce::Rectangle<int> paramStrip;
    /** The hosted synth page and the built-in instrument shell. */
    juce::Rectangle<int> synthPages;
};

EditorLayout computeEditorLayout (const EditorLayoutInput& in);

//==================================================================================================
// Size limits

/** The largest editor: room for every display side by side, and never less than 2000 x 1200. */
int maxEditorWidthFor (juce::Rectangle<int> displaysUnion) noexcept;
int maxEditorHeightFor (juce::Rectangle<int> displaysUnion) noexcept;

/** The editor's opening size from the saved one: at least the minimum, and (when the main display's
    user area is known and over 200 pixels both ways) within its width and its height less 40. */
juce::Point<int> openingEditorSize (int savedWidth, int savedHeight, int minWidth, int minHeight,
                                    juce::Rectangle<int> mainUserArea) noexcept;

//==================================================================================================
// The docked mixer panel

struct MixerPlacementInput
{
    int editorWidth = 0, editorHeight = 0;
    int panelWidth = 0, panelHeight = 0;
    /** The saved position; -1 in either means the default place. */
    int savedX = -1, savedY = -1;
    float scale = 1.0f;
};

/** The panel's bounds: its saved place pulled inside the editor's right edge, or 56 pixels from
    the right and 60 + 40 s from the top; vertically within the editor, or within 0..H - 40 when
    the panel is the taller. */
juce::Rectangle<int> placeMixerPanel (const MixerPlacementInput& in) noexcept;

//==================================================================================================
// Fitting the editor around a hosted plug-in's editor

struct HostedFitInput
{
    juce::Point<int> hostedViewSize;
    juce::Point<int> hostedPageSize;
    juce::Point<int> editorSize;
    /** Scale of the display under the editor's centre; 1 when none. */
    double displayScale = 1.0;
    /** That display's user area; empty when none. */
    juce::Rectangle<int> displayUserArea;
};

/** The hosted view's size as the editor fits it: a view larger than 1400 x 900 on a display scaled
    above 1 is taken in logical pixels (divided by the scale, truncated). */
juce::Point<int> hostedViewLogicalSize (juce::Point<int> viewSize, double displayScale) noexcept;

/** The editor size that shows the whole hosted view: at least 900 x 400, within the display's
    user area. */
juce::Point<int> fittedEditorSize (const HostedFitInput& in) noexcept;

//==================================================================================================
// Leaving fullscreen

/** Where a window goes when it leaves fullscreen: the remembered bounds kept inside the display's
    user area, or a centred window of up to 1280 x 860 when the remembered bounds are empty or as
    large as the display. */
juce::Rectangle<int> fullscreenRestoreBounds (juce::Rectangle<int> remembered, juce::Rectangle<int> userArea) noexcept;

/** Where a fullscreen window goes on a display: its whole area grown by one pixel on every side,
    so that no sliver of the desktop shows at the edges; a width or height of 0 or less stays 0. */
juce::Rectangle<int> fullscreenFitBounds (juce::Rectangle<int> displayArea) noexcept;

//==================================================================================================
// The synth page's quick-start pane

struct QuickStartPaneLayout
{
    juce::Rectangle<float> pane, button, checkBox, checkLabel;
    float contentBottom = 0.0f;
};

/** The pane's geometry, centred in an area of the given size (its position is not used). */
QuickStartPaneLayout computeMpeCompatPaneLayout (juce::Rectangle<int> area, float uiScale) noexcept;
