/*
 * Computes the strip's rectangles and the texts that go into them. The left group is chained from
 * the left margin, the tool buttons are anchored to the right edge, and the playback group is
 * centred between them. Text widths are inputs to computeLayout, so the labels have to be measured
 * first, with the functions below. toolButtonsLeft ties the parts together: it places the buttons,
 * and it also decides whether the Space group has room.
 */
#include "roll/view/frame/RollTopStrip.h"

#include "ui/foundation/VoiceStyle.h"

#include <array>

namespace RollTopStrip
{
Layout computeLayout (const Inputs& in)
{
    const float s = in.scale;
    const float W = static_cast<float> (in.width);
    const float H = static_cast<float> (in.height);
    const float y18 = (H - 18.0f * s) / 2.0f;
    const float y24 = (H - 24.0f * s) / 2.0f;
    const float y22 = (H - 22.0f * s) / 2.0f;

    Layout l;
    l.gridButton = { kMargin, y18, 27.0f * s, 18.0f * s };
    l.snapButton = { kMargin + 27.0f * s + kMargin, y24, 25.0f * s, 24.0f * s };
    l.scaleButton = { l.snapButton.getRight() + 2.0f, y24, 25.0f * s, 24.0f * s };
    float grooveX = l.scaleButton.getRight() + 2.0f;

    // Zero or more reserves the label and moves the groove button along; a negative width leaves
    // scaleLabel empty and closes the gap.
    if (in.scaleLabelTextWidth >= 0.0f)
    {
        l.scaleLabel = { l.scaleButton.getRight() + 2.0f, y24, in.scaleLabelTextWidth + 4.0f, 24.0f * s };
        grooveX = l.scaleLabel.getRight() + 2.0f;
    }

    l.grooveButton = { grooveX, y24, 25.0f * s, 24.0f * s };

    // The playback group is centred (nudged left by 31s), with the Space group when it fits.
    const float Lw = in.playbackLabelWidth;
    // After the label, 196s covers segments of 50s, 64s and 40s, a 10s gap, the 22s gear and 10s
    // behind it. Changing one of the widths below means changing this sum too.
    const float G = Lw + 196.0f * s;
    // The Space label and pill span 126s; the 25 fixed pixels are 21 in front of them and 4
    // behind.
    const float S = 126.0f * s + 25.0f;
    const float withSpace = (W - (G + S)) / 2.0f - 31.0f * s;
    // Tests the position the group would take with Space included. At scale 1 with a 70 px label,
    // G is 266 and S is 151: a 900 px strip starts it at 210.5 and needs 657.5 against a limit of
    // 612, so Space is hidden.
    l.spaceShown = in.spaceCandidate && withSpace + G + S + kToolButtonSpare <= toolButtonsLeft (in.width, s);

    // Centred again on the width really used, so the playback controls shift when Space appears or
    // disappears.
    const float x0 = (W - (l.spaceShown ? G + S : G)) / 2.0f - 31.0f * s;
    const float x1 = x0 + Lw;
    l.playbackLabel = { x0, 0.0f, Lw, H };
    l.autoSegment = { x1, y24, 50.0f * s, 24.0f * s };
    l.triggerSegment = { x1 + 50.0f * s, y24, 64.0f * s, 24.0f * s };
    l.offSegment = { x1 + 114.0f * s, y24, 40.0f * s, 24.0f * s };
    l.gearButton = { x1 + 164.0f * s, y22, 22.0f * s, 22.0f * s };

    if (l.spaceShown)
    {
        const float gearRight = l.gearButton.getRight();
        l.separatorX = gearRight + 10.0f * s + 10.0f;
        l.spaceLabel = { gearRight + 10.0f * s + 21.0f, 0.0f, 62.0f * s, H };
        l.spacePill = { l.spaceLabel.getX() + 64.0f * s, y24, 62.0f * s, 24.0f * s };
    }

    return l;
}

float toolButtonsLeft (int width, float scale) noexcept
{
    // Takes off the 6 px right margin, seven buttons of 36s and the six 5 px gaps between them. At
    // width 1000 and scale 1 this is 712; the last button starts at 712 + 6 * 41 = 958 and ends at
    // 994.
    return static_cast<float> (width) - 6.0f - kNumToolButtons * 36.0f * scale - 30.0f;
}

juce::Rectangle<float> toolButtonBounds (int width, int height, float scale, int index) noexcept
{
    const float y24 = (static_cast<float> (height) - 24.0f * scale) / 2.0f;
    return { toolButtonsLeft (width, scale) + static_cast<float> (index) * (36.0f * scale + 5.0f), y24,
             36.0f * scale, 24.0f * scale };
}

int toolButtonAt (juce::Point<float> point, int width, int height, float scale) noexcept
{
    // The gaps between buttons belong to none of them, so a point there gives -1.
    for (int i = 0; i < kNumToolButtons; ++i)
        if (toolButtonBounds (width, height, scale, i).contains (point))
            return i;

    return -1;
}

juce::String scaleModeShortName (int mode)
{
    static const std::array<const char*, 12> names { "Maj", "Min", "Dor", "Phr", "Lyd", "Mix",
                                                     "Loc", "HMi", "MMi", "PMj", "PMn", "Blu" };
    return mode >= 0 && mode < 12 ? names[(size_t) mode] : "";
}

juce::String scaleLabelText (int root, int mode)
{
    static const std::array<const char*, 12> roots { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Wraps any root into 0 .. 11, negatives included: -1 becomes 11, "B", and 18 becomes 6, "F#".
    const auto rootIndex = (size_t) (((root % 12) + 12) % 12);
    const auto spell = [] (size_t r, int m) { return juce::String (roots[r]) + " " + scaleModeShortName (m); };

    // Such a mode has no place in the table, so its label is built on each call, with an empty
    // mode name after the root.
    if (! juce::isPositiveAndBelow (mode, 12))
        return spell (rootIndex, mode);

    // The strip measures and draws its label every frame: the labels of the twelve roots in the
    // twelve modes are spelt once and handed out as shared copies.
    static const auto labels = [&spell]
    {
        std::array<juce::String, 144> all;

        for (size_t r = 0; r < 12; ++r)
            for (int m = 0; m < 12; ++m)
                all[r * 12 + (size_t) m] = spell (r, m);

        return all;
    }();

    return labels[rootIndex * 12 + (size_t) mode];
}

const juce::String& playbackLabelText()
{
    static const juce::String text ("Playback:");
    return text;
}

float measurePlaybackLabelWidth()
{
    // The padding is already included here, whereas measureScaleLabelWidth returns the bare text
    // width and computeLayout adds its 4 px.
    return VoiceStyle::juraSemiBold (15.0f).getStringWidthFloat (playbackLabelText()) + 8.0f;
}

float measureScaleLabelWidth (const juce::String& text)
{
    return VoiceStyle::juraSemiBold (11.0f).getStringWidthFloat (text);
}

LitSegments litSegments (int playbackMode, const std::atomic<bool>* playbackEnabled) noexcept
{
    const bool enabled = playbackEnabled == nullptr || playbackEnabled->load();
    // Exactly one of the three is true. Any mode other than 0 counts as trigger, and a disabled
    // flag lights OFF whatever the mode.
    return { enabled && playbackMode == 0, enabled && playbackMode != 0, ! enabled };
}
} // namespace RollTopStrip
