#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

/** The top status strip's layout and texts as plain functions: the painter draws from them and the
    mouse code hit-tests the same rectangles. All sizes in pixels; s is the UI scale. */
namespace RollTopStrip
{
constexpr int kNumToolButtons = 7;
constexpr float kMargin = 6.0f;
/** The Space group must end at least this far left of the tool buttons. */
constexpr float kToolButtonSpare = 30.0f;

struct Inputs
{
    int width = 0;
    /** barStripHeight. */
    int height = 52;
    float scale = 1.0f;
    /** The "Playback:" label's width (text width + 8). */
    float playbackLabelWidth = 0.0f;
    /** The scale label's text width, or below 0 while the scale highlight is off (no label). */
    float scaleLabelTextWidth = -1.0f;
    /** A processor is set and the program runs as a plug-in. */
    bool spaceCandidate = false;
};

struct Layout
{
    juce::Rectangle<float> gridButton, snapButton, scaleButton, scaleLabel, grooveButton;
    juce::Rectangle<float> playbackLabel, autoSegment, triggerSegment, offSegment, gearButton;
    /** Empty while the Space group is hidden. */
    juce::Rectangle<float> spaceLabel, spacePill;
    float separatorX = 0.0f;
    bool spaceShown = false;
};

Layout computeLayout (const Inputs& in);

/** The left edge of the first tool button: W − 36 − 252s. */
float toolButtonsLeft (int width, float scale) noexcept;

/** Tool button i (0 Pencil .. 6 Perform): x = W − 36 − 252s + i (36s + 5), y centred, 36s × 24s. */
juce::Rectangle<float> toolButtonBounds (int width, int height, float scale, int index) noexcept;

/** The tool button under a point, or -1. */
int toolButtonAt (juce::Point<float> point, int width, int height, float scale) noexcept;

/** The short scale-mode names ("Maj" ... "Blu"); empty outside 0..11. */
juce::String scaleModeShortName (int mode);

/** Root name and short mode name: "F# Dor" for root 6, mode 2. */
juce::String scaleLabelText (int root, int mode);

/** "Playback:", the playback group's label. */
const juce::String& playbackLabelText();

/** The "Playback:" label's width in the strip's font, plus its 8 px of air. */
float measurePlaybackLabelWidth();

/** The scale label's text width in the strip's font. */
float measureScaleLabelWidth (const juce::String& text);

/** Which playback segment is lit. A null flag counts as playback on: OFF is then never lit. */
struct LitSegments
{
    bool autoLit = false, triggerLit = false, offLit = false;
};

LitSegments litSegments (int playbackMode, const std::atomic<bool>* playbackEnabled) noexcept;
} // namespace RollTopStrip
