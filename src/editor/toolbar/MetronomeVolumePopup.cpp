/*
 * Lays out and paints a small panel with two sound segments and a volume slider, and turns mouse
 * input into callbacks. One pure function computes the geometry from size and UI scale, and both
 * painting and hit-testing draw on it. A press first tries the segments; anywhere else it sets the
 * volume from its x position. Each change updates the public field, then calls the callback if
 * there is one, then repaints.
 */
#include "editor/toolbar/MetronomeVolumePopup.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// At or below this the readout says MUTED and turns red, while 0.006 already reads 1%.
constexpr float kMutedBelow = 0.005f;
constexpr float kMaxVolume = 2.0f;
const juce::Colour kCaptionColour { 0xFF555568 };

/** Takes the top `amount` (at most all) off an area and returns it. */
juce::Rectangle<float> takeTop (juce::Rectangle<float>& area, float amount)
{
    // The area's height must not be negative, since std::clamp needs its upper bound to be at
    // least the lower one.
    return area.removeFromTop (std::clamp (amount, 0.0f, area.getHeight()));
}
} // namespace

// Rows are cut from the top of the inset area in order, so each takeTop() call shifts what
// follows. At 200 x 76 and s = 1 the title spans y 2 to 13, the segments 15 to 29, the track 42 to
// 48 and the hint 63 to 74.
MetronomeVolumePopup::Layout MetronomeVolumePopup::computeLayout (float W, float H, float s)
{
    Layout layout;
    auto area = juce::Rectangle<float> (W, H).reduced (2.0f * s);
    // Floors the size at 0, which the clamp in takeTop() relies on.
    area.setSize (std::max (area.getWidth(), 0.0f), std::max (area.getHeight(), 0.0f));

    layout.titleRow = takeTop (area, 11.0f * s);
    auto segmentRow = takeTop (area, 18.0f * s);
    takeTop (area, 2.0f * s);
    const auto lower = area;

    segmentRow = segmentRow.reduced (0.0f, std::min (2.0f * s, segmentRow.getHeight() / 2.0f));
    const float half = segmentRow.getWidth() / 2.0f;
    auto left = segmentRow.withWidth (half);
    auto right = segmentRow.withTrimmedLeft (half);
    // At the default size this gives CLICK x 2 to 98 and TONE x 102 to 196, a gap of 4 between
    // them.
    layout.clickSegment = left.withTrimmedRight (std::min (2.0f * s, left.getWidth()));
    layout.toneSegment = right.reduced (std::min (2.0f * s, right.getWidth() / 2.0f), 0.0f);

    // The track is placed from the popup's height, not from what the rows left over. In a short
    // popup its offset and height shrink towards 0 instead of passing the bottom inset.
    const float inner = std::max (H - 4.0f * s, 0.0f);
    const float trackTop = std::min (inner, 40.0f * s);
    layout.track = { 2.0f * s, 2.0f * s + trackTop, std::max (W - 4.0f * s, 0.0f), std::min (inner - trackTop, 6.0f * s) };

    const float hintHeight = std::min (lower.getHeight(), 11.0f * s);
    layout.hintArea = lower.withTrimmedTop (lower.getHeight() - hintHeight);
    return layout;
}

juce::Point<int> MetronomeVolumePopup::sizeFor (float s) noexcept
{
    return { (int) (200.0f * s), (int) (76.0f * s) };
}

juce::String MetronomeVolumePopup::readoutText (float v)
{
    if (v <= kMutedBelow)
        return "MUTED";

    // Rounds to the nearest percent: 1.257 reads 126%.
    return juce::String (juce::roundToInt (v * 100.0f)) + "%";
}

MetronomeVolumePopup::Layout MetronomeVolumePopup::currentLayout() const
{
    return computeLayout ((float) getWidth(), (float) getHeight(), VoiceStyle::uiScale());
}

juce::Rectangle<float> MetronomeVolumePopup::getTrackBounds() const
{
    return currentLayout().track;
}

void MetronomeVolumePopup::setVolumeFromX (float x)
{
    const auto t = getTrackBounds();

    // Guards the division below against an empty or nearly empty track.
    if (t.getWidth() <= 1.0f)
        return;

    // With the track at x 2 and 196 wide, x = 100 gives 98 / 196 = 0.5 and so a volume of 1.0.
    // Positions beyond either end stick to 0 or 2.
    volume = kMaxVolume * std::clamp ((x - t.getX()) / t.getWidth(), 0.0f, 1.0f);

    if (onVolumeChange)
        onVolumeChange (volume);

    repaint();
}

// Calls onVolumeChange even when the value stays the same. To show a value without sending it
// back, set `volume` directly and repaint.
void MetronomeVolumePopup::setVolume (float newVolume)
{
    volume = std::clamp (newVolume, 0.0f, kMaxVolume);

    if (onVolumeChange)
        onVolumeChange (volume);

    repaint();
}

//==================================================================================================
void MetronomeVolumePopup::resized()
{
    const auto layout = currentLayout();
    segmentBounds = { layout.clickSegment, layout.toneSegment };
}

void MetronomeVolumePopup::paint (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto layout = currentLayout();
    // Refreshed here as well as in resized(), because a new UI scale can move the segments while
    // the size stays the same. mouseDown() tests against these stored bounds.
    segmentBounds = { layout.clickSegment, layout.toneSegment };

    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.setColour (kCaptionColour);
    g.drawText ("METRONOME", layout.titleRow, juce::Justification::centredLeft, true);

    const auto labelFont = VoiceStyle::juraSemiBold (8.5f);
    const auto mouse = getMouseXYRelative().toFloat();
    static const char* const labels[] = { "CLICK", "TONE" };

    for (int i = 0; i < 2; ++i)
    {
        const auto& segment = segmentBounds[(size_t) i];
        // The loop index doubles as the sound value, so labels, segmentBounds and `sound` must
        // keep the same order.
        const bool selected = sound == i;
        VoiceStyle::drawCard (g, segment, selected, segment.contains (mouse), juce::Colours::transparentBlack);
        g.setFont (labelFont);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFFA0AEC0));
        g.drawText (labels[i], segment, juce::Justification::centred, true);
    }

    g.setFont (labelFont);
    g.setColour (juce::Colour (volume <= kMutedBelow ? 0xFFF87171 : 0xFFCBD5E1));
    g.drawText (readoutText (volume), layout.titleRow, juce::Justification::centredRight, true);

    const auto track = layout.track;
    g.setColour (juce::Colour (0xFF16161E));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0xFF252530));
    g.drawRoundedRectangle ({ track.getX() + 0.5f, track.getY() + 0.5f, track.getWidth() - 1.0f, track.getHeight() - 1.0f },
                            2.0f, 0.8f);

    // Maps 0..2 to a fraction of the track: a volume of 1.0 gives 0.5, right at the 100 % mark.
    const float level = volume * 0.5f;

    if (level > 0.001f)
    {
        g.setColour (ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0xD9));
        // The minimum width keeps quiet levels visible: a volume of 0.01 on a 196 pixel track
        // would fill only 0.98 pixels, and is drawn 2 wide at s = 1.
        g.fillRoundedRectangle (track.withWidth (std::max (track.getWidth() * level, 2.0f * s)), 2.0f);
    }

    // The 100 % mark, then the thumb.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.fillRect (juce::Rectangle<float> (track.getX() + track.getWidth() * 0.5f - 0.5f, track.getY() - 3.0f * s, 1.0f,
                                        track.getHeight() + 6.0f * s));
    g.setColour (juce::Colours::white);
    // The thumb is 4 s wide and starts 2 s to the left, which centres it on the level.
    g.fillRoundedRectangle (track.getX() + level * track.getWidth() - 2.0f * s, track.getY() - 4.0f * s, 4.0f * s,
                            track.getHeight() + 8.0f * s, 1.5f);

    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.setColour (kCaptionColour);
    g.drawText ("drag  -  double-click for 100%", layout.hintArea, juce::Justification::centred, true);
}

//==================================================================================================
void MetronomeVolumePopup::mouseDown (const juce::MouseEvent& e)
{
    int choice = -1;

    for (int i = 0; i < 2; ++i)
        if (segmentBounds[(size_t) i].contains (e.position))
            choice = i;

    if (choice < 0)
    {
        setVolumeFromX (e.position.x);
        return;
    }

    // Pressing the selected segment again neither calls the callback nor touches the volume.
    if (choice == sound)
        return;

    sound = choice;

    if (onSoundChange)
        onSoundChange (choice);

    repaint();
}

void MetronomeVolumePopup::mouseDrag (const juce::MouseEvent& e)
{
    // Only x counts, so the pointer may stray above or below the track during a drag.
    setVolumeFromX (e.position.x);
}

void MetronomeVolumePopup::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE sends this after the presses, which may already have set a volume from their x, so 100
    // % is what remains. It applies anywhere in the popup.
    setVolume (1.0f);
}
