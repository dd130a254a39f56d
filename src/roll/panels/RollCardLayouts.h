#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the parts of the small cards over the roll lie, as plain functions of the roll's size and
    the cards' own state: the painters draw from these and the mouse code hit-tests the same
    rectangles, so a control answers exactly where it is painted. All in the roll's pixels; s is the
    UI scale. A part that is not drawn is an empty rectangle and never hit. */
namespace RollCardLayouts
{
/** The help overlay ("Quick Start" / "Help"). */
struct HelpOverlay
{
    juce::Rectangle<float> card, close;
    std::array<juce::Rectangle<float>, 7> tabs;
    /** "100%", "125%", "150%", "175%", "200%". */
    std::array<juce::Rectangle<float>, 5> scales;
    juce::Rectangle<float> showOnStartup, themeToggle, rendererLink;
    /** Empty unless the renderer option is shown. */
    juce::Rectangle<float> rendererToggle;
};

HelpOverlay helpOverlay (juce::Rectangle<float> roll, float s, bool rendererOptionShown) noexcept;

/** User Preferences: a scrolled body; control rectangles are shifted by the scroll and count only
    where the body holds them too. */
struct Preferences
{
    juce::Rectangle<float> card, view, close;
    float contentHeight = 0.0f;
    float scrollMax = 0.0f;
    /** Empty while nothing scrolls. */
    juce::Rectangle<float> track, thumb;
    juce::Rectangle<float> rightClickMenu, rightClickDelete;
    std::array<juce::Rectangle<float>, 5> scales;
    juce::Rectangle<float> trackpadSpeed, autoExpand, hideGhosts, viewBeforeBarOne, usageData, privacyLink;
    /** Empty unless the window offers full screen. */
    juce::Rectangle<float> fullscreen;
    juce::Rectangle<float> renderer;
    std::array<juce::Rectangle<float>, 4> assignWidth;

    /** The control's rectangle holds the point and the body shows it there. */
    bool hits (const juce::Rectangle<float>& control, juce::Point<float> p) const noexcept
    {
        return control.contains (p) && view.contains (p);
    }
};

Preferences preferences (juce::Rectangle<float> roll, float scroll, bool fullscreenOffered) noexcept;

/** Camera Settings: 360 x 340 centred, close 28 x 28 at (card x + 316, card y + 20). */
struct CameraSettings
{
    juce::Rectangle<float> card, close, followToggle, smoothSlider, shakeSlider;
};

CameraSettings cameraSettings (juce::Rectangle<float> roll) noexcept;

/** The Scan Audio dialog. */
struct ScanAudio
{
    juce::Rectangle<float> card, matchTempo;
    /** "Mono", "Left", "Right". */
    std::array<juce::Rectangle<float>, 3> channels;
    /** "Detail (FFT)": 512, 1024, 2048, 4096, 8192, blend. */
    std::array<juce::Rectangle<float>, 6> details;
    juce::Rectangle<float> scan, cancel;
};

ScanAudio scanAudio (juce::Rectangle<float> roll) noexcept;

/** The cards and panels a control opens, and the bottom playback-mode box. */
enum class Card
{
    help,
    exportPanel,
    playbackModeBox,
    mpeDefaults,
    recording,
    scanAudio,
    saveAsPattern
};

/** Whether the paint pass draws the card. A card that is not drawn stays closed when its control
    is pressed, and the box lets presses through: open, they would answer presses the musician
    cannot see. A card's painter turns it on here. */
constexpr bool isDrawn (Card card) noexcept
{
    return card == Card::exportPanel || card == Card::mpeDefaults || card == Card::recording || card == Card::saveAsPattern;
}
} // namespace RollCardLayouts
