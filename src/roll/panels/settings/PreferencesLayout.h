#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where User Preferences' parts lie: the card centred in the roll, sized to its content up to the
    roll's height, its header, and a body that scrolls, every row and control in it shifted by the
    scroll. The painter draws from it and the presses, drags, wheel and pointer test the same
    rectangles; a control counts only where the body shows it. In the roll's pixels; s is the
    effective UI scale (1..2). */
struct PreferencesLayout
{
    /** The heights of the fonts the rows are laid out with, at scale s. */
    struct Fonts
    {
        float title = 0.0f;      // the card's title, SemiBold 18
        float rowTitle = 0.0f;   // headings and row titles, SemiBold 12
        float small = 0.0f;      // descriptions and small labels, Medium 10
        float version = 0.0f;    // the version line, Medium 9
        float linkWidth = 0.0f;  // the privacy link's text, Medium 10
    };

    /** A check row: its box and the row the box, title and description span. */
    struct CheckRow
    {
        juce::Rectangle<float> row, box;
    };

    juce::Rectangle<float> card, close, body;
    float titleRow = 0.0f;
    float contentX = 0.0f, contentWidth = 0.0f, contentHeight = 0.0f;
    float scroll = 0.0f, maxScroll = 0.0f;

    /** The scroll bar: empty while the content fits. hitTrack is 5 s wider on each side. */
    juce::Rectangle<float> track, hitTrack, thumb;

    juce::Rectangle<float> rightClickHeading, uiScaleHeading, speedHeading, assignWidthHeading;
    /** "Context Menu" and "Quick Delete". */
    std::array<juce::Rectangle<float>, 2> rightClickRows;
    std::array<juce::Rectangle<float>, 5> scales;
    /** The speed slider's hit area, its track (the thumb's travel) and its "Slow" / "Fast" line. */
    juce::Rectangle<float> speedHit, speedTrack, speedLabels;
    float speedThumbRadius = 0.0f;
    CheckRow autoExpand, hideGhosts, viewBeforeBarOne, usageData;
    /** The line under "Share Basic Usage Data" and the privacy link's text, both under its title. */
    juce::Rectangle<float> usageNote, privacyLink;
    /** Empty unless the window offers full screen. */
    CheckRow fullscreen;
    CheckRow renderer;
    std::array<juce::Rectangle<float>, 4> assignWidth;
    juce::Rectangle<float> divider, version;

    /** The maker's privacy page, opened by the link under "Share Basic Usage Data". */
    static constexpr const char* kPrivacyPage = "https://norvalento.com/privacy";

    /** The version line at the body's end. */
    static juce::String versionText();

    static PreferencesLayout make (juce::Rectangle<float> roll, float s, const Fonts& fonts, float scroll,
                                   bool fullscreenOffered);

    /** The control holds the point where the body shows it. */
    bool hits (const juce::Rectangle<float>& control, juce::Point<float> p) const noexcept
    {
        return control.contains (p) && body.contains (p);
    }

    /** The point lies on a control the body shows (or the close cross or the scroll bar). */
    bool isOnControl (juce::Point<float> p) const noexcept;

    /** The speed, 1..5, at the pointer's x on the slider. */
    float speedAt (float x) const noexcept;
    /** The scroll that puts the thumb's top grab pixels above the pointer's y. */
    float scrollForThumbAt (float y, float grab) const noexcept;
};
