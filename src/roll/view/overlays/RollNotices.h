#pragma once

#include <juce_graphics/juce_graphics.h>

/** The numbers of the roll's small fixed elements: the link and help buttons, the scan progress
    box, the disabled overlay, the banner, the computer-keyboard warning and the REC ARMED badge,
    as plain functions of the roll's size, the texts' widths and the UI scale s. */
namespace RollNotices
{
/** The link button at the grid's right edge on the grid's bottom line, the help button below. */
struct CornerButtons
{
    juce::Rectangle<float> link, help;
};

CornerButtons cornerButtons (juce::Rectangle<float> grid, float gridBottom, float s) noexcept;

/** The shortcuts button at the grid's bottom-left corner. */
juce::Rectangle<float> shortcutsButton (juce::Rectangle<float> grid, float s) noexcept;

/** "Analyzing... 42%": the progress 0..1 as a whole percentage, truncated. */
juce::String scanProgressText (float progress);

/** The progress box around the grid's centre (cx, cy), its track, its fill (empty while at most
    2 px wide) and its cancel button. */
struct ScanProgressBox
{
    juce::Rectangle<float> box, textArea, track, fill, cancel;
};

ScanProgressBox scanProgressBox (juce::Point<float> gridCentre, float progress) noexcept;

/** The disabled overlay's box, centred on the grid, wide enough for the wider of its two lines. */
juce::Rectangle<float> disabledBox (juce::Rectangle<float> grid, float titleWidth, float detailWidth, float s) noexcept;

/** The banner: its text top, the lines' width and the box behind them. */
struct BannerLayout
{
    float centreX = 0.0f;
    float textTop = 0.0f;
    float textWidth = 0.0f;
    juce::Rectangle<float> box;
};

BannerLayout bannerLayout (float rollWidth, float rollHeight, float rise, float titleWidth, float detailWidth,
                           float s) noexcept;

/** The computer-keyboard warning centred on the grid, above its bottom edge. */
juce::Rectangle<float> keyboardWarning (juce::Rectangle<float> grid, float textWidth, float s) noexcept;

/** "close" while the capture panel is open, else "settings". */
juce::String recArmedActionWord (bool capturePanelOpen);

/** The REC ARMED badge at the top right of the grid; the widths are the measured texts + 2s. */
juce::Rectangle<float> recArmedBadge (float rollWidth, float gridTop, float recWidth, float actionWidth,
                                      float s) noexcept;

/** The opacity of the REC ARMED dot at the millisecond clock: a pulse of about 1.76 s. */
float recArmedDotAlpha (double milliseconds) noexcept;

/** The top of the key's note settings dialog after it changed to newHeight: it keeps its top
    unless that would reach below 4 px above the roll's bottom, and never rises into the header. */
float customNoteDialogTop (float currentTop, float newHeight, float rollHeight, float gridTop) noexcept;
} // namespace RollNotices
