#pragma once

#include <juce_graphics/juce_graphics.h>

/** A line of text a painter draws frame after frame: laid out into glyphs again only when the
    text, the font or the box differ from the last frame's, and otherwise drawn from the glyphs
    kept. Laying text out is most of what a small widget's repaint costs, and it takes memory
    every time; the drawing is the same as Graphics::drawFittedText and Graphics::drawText give.
    One KeptText holds one line. */
class KeptText
{
public:
    /** As Graphics::drawFittedText with this font. */
    void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                     juce::Justification justification, int maximumLines, float minimumHorizontalScale)
    {
        if (text.isEmpty() || area.isEmpty())
            return;

        if (changed (text, font, area.toFloat(), justification, maximumLines, minimumHorizontalScale, false))
            glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                  (float) area.getHeight(), justification, maximumLines, minimumHorizontalScale);

        glyphs.draw (g);
    }

    /** As Graphics::drawText with this font: one line, cut short (with an ellipsis when asked)
        when it does not fit. */
    void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig)
    {
        // Graphics draws nothing into an empty box, not even an ellipsis.
        if (text.isEmpty() || area.isEmpty())
            return;

        if (changed (text, font, area, justification, 1, 1.0f, useEllipsesIfTooBig))
        {
            glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
            glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                                  area.getHeight(), justification);
        }

        glyphs.draw (g);
    }

private:
    bool changed (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                  juce::Justification justification, int maximumLines, float minimumHorizontalScale, bool ellipsis)
    {
        if (built && text == keyText && font == keyFont && area == keyArea && justification == keyJustification
            && maximumLines == keyLines && minimumHorizontalScale == keyScale && ellipsis == keyEllipsis)
            return false;

        glyphs.clear();
        keyText = text;
        keyFont = font;
        keyArea = area;
        keyJustification = justification;
        keyLines = maximumLines;
        keyScale = minimumHorizontalScale;
        keyEllipsis = ellipsis;
        built = true;
        return true;
    }

    juce::GlyphArrangement glyphs;
    juce::String keyText;
    juce::Font keyFont;
    juce::Rectangle<float> keyArea;
    juce::Justification keyJustification { juce::Justification::left };
    int keyLines = 0;
    float keyScale = 0.0f;
    bool keyEllipsis = false;
    bool built = false;
};
