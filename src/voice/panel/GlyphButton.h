#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small card button of the voice panel that shows a transport glyph instead of text: play,
    pause, or a speaker with sound waves or struck through. The glyph takes the button's text
    colour (off). Message thread. */
class GlyphButton : public juce::TextButton
{
public:
    enum Glyph
    {
        play = 0,
        pause = 1,
        speaker = 2,
        speakerMuted = 3    // as any value other than the three above
    };

    GlyphButton() = default;
    explicit GlyphButton (const juce::String& name) : juce::TextButton (name) {}
    ~GlyphButton() override = default;

    /** Shows the glyph; repaints only when it changes. */
    void setGlyph (int newGlyph);
    int getGlyph() const noexcept   { return glyph; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int glyph = play;
    juce::Path glyphPath;    // kept between paints, so a repaint builds no new shape

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphButton)
};
