#include "roll/view/frame/RollGlyphs.h"

#include <cmath>

void RollGlyphs::draw (juce::Graphics& g, Symbol symbol, juce::Rectangle<float> box, float fontHeight)
{
    // A symbol is about as tall as a capital letter of the font.
    const float size = fontHeight * 0.62f;
    const auto c = box.getCentre();
    juce::Path path;

    switch (symbol)
    {
        case Symbol::leftArrow:
        case Symbol::rightArrow:
        {
            const float d = symbol == Symbol::rightArrow ? 1.0f : -1.0f;
            const float half = size * 0.5f;
            path.addTriangle (c.x - d * half * 0.85f, c.y - half, c.x - d * half * 0.85f, c.y + half,
                              c.x + d * half * 0.85f, c.y);
            g.fillPath (path);
            return;
        }

        case Symbol::star:
            path.addStar (c, 5, size * 0.32f, size * 0.8f, 0.0f);
            g.fillPath (path);
            return;

        case Symbol::returnArrow:
        {
            // A hook: down from the upper right, back to the left, ending in an arrowhead.
            const float half = size * 0.5f;
            const float stroke = std::max (1.0f, size * 0.14f);
            path.startNewSubPath (c.x + half, c.y - half);
            path.lineTo (c.x + half, c.y + half * 0.3f);
            path.lineTo (c.x - half * 0.6f, c.y + half * 0.3f);
            g.strokePath (path, juce::PathStrokeType (stroke));

            juce::Path head;
            head.addTriangle (c.x - half, c.y + half * 0.3f, c.x - half * 0.35f, c.y - half * 0.2f, c.x - half * 0.35f,
                              c.y + half * 0.8f);
            g.fillPath (head);
            return;
        }
    }
}
