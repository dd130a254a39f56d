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
/** Camera Settings: 360 x 340 centred in plain pixels at every UI scale, close 28 x 28 at
    (card x + 316, card y + 20); the Right-Click Follow row and the two sliders' hit areas, whose
    tracks lie 8 px inside them. */
struct CameraSettings
{
    juce::Rectangle<float> card, close, followToggle, smoothSlider, shakeSlider;
    /** The slider's value at the pointer's x: its track's span maps to 0..1. */
    static float sliderValue (float x, juce::Rectangle<float> slider) noexcept;
    /** The value as the card shows it: a whole percentage, truncated. */
    static juce::String percentText (float value);
};

CameraSettings cameraSettings (juce::Rectangle<float> roll) noexcept;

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
    return card == Card::help || card == Card::exportPanel || card == Card::scanAudio || card == Card::mpeDefaults || card == Card::recording || card == Card::saveAsPattern;
}
} // namespace RollCardLayouts
