#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The metronome's call-out content: the click sound (CLICK or TONE) as two segments and its
    volume, 0 to 200 %, as a track with a thumb. It writes through its callbacks while it is open
    and keeps nothing after it closes. */
class MetronomeVolumePopup : public juce::Component
{
public:
    MetronomeVolumePopup() = default;

    /** Where everything goes in a popup of W x H at UI scale s (lengths floored at 0). */
    struct Layout
    {
        juce::Rectangle<float> titleRow, clickSegment, toneSegment, track, hintArea;
    };

    static Layout computeLayout (float width, float height, float uiScale);

    /** The popup's size at UI scale s: int(200 s) x int(76 s). */
    static juce::Point<int> sizeFor (float uiScale) noexcept;

    /** "MUTED" at 0.005 and below, else the volume in whole percent followed by "%". */
    static juce::String readoutText (float volume);

    juce::Rectangle<float> getTrackBounds() const;
    /** The volume at an x along the track (0 at its left edge, 2 at its right); nothing on a
        track 1 pixel wide or less. */
    void setVolumeFromX (float x);
    /** The volume clamped to 0..2. */
    void setVolume (float newVolume);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** 0 CLICK, 1 TONE. */
    int sound = 0;
    /** 0..2; 1 is 100 %. */
    float volume = 1.0f;
    /** CLICK and TONE, as last laid out. */
    std::array<juce::Rectangle<float>, 2> segmentBounds;

    std::function<void (float)> onVolumeChange;
    std::function<void (int)> onSoundChange;

private:
    Layout currentLayout() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeVolumePopup)
};
