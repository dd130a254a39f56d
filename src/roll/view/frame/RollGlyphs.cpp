#include "roll/view/frame/RollGlyphs.h"

#include <cmath>

void RollGlyphs::draw (juce::Graphics& g, Symbol symbol, juce::Rectangle<float> box, float fontHeight)
{
    // A symbol is about as tall as a capital letter of the font.
    const float size = fontHeight * 0.62f;
    const auto c = box.getCentre();
    // Symbols are drawn in every frame of the strips that show them: the path keeps its storage
    // from one symbol to the next.
    thread_local juce::Path path;
    path.clear();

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

        case Symbol::beamedNotes:
        {
            // Two heads on stems joined by a beam at the top.
            const float half = size * 0.5f;
            const float stroke = std::max (1.0f, size * 0.12f);
            const float headW = size * 0.42f, headH = size * 0.3f;
            const float leftStem = c.x - half * 0.35f, rightStem = c.x + half * 0.95f;
            const float top = c.y - half, leftFoot = c.y + half * 0.75f, rightFoot = c.y + half * 0.55f;

            path.addEllipse (leftStem - headW, leftFoot - headH * 0.5f, headW, headH);
            path.addEllipse (rightStem - headW, rightFoot - headH * 0.5f, headW, headH);
            path.addRectangle (leftStem - stroke, top, stroke, leftFoot - top);
            path.addRectangle (rightStem - stroke, top + size * 0.05f, stroke, rightFoot - top - size * 0.05f);
            path.addQuadrilateral (leftStem - stroke, top, rightStem, top + size * 0.05f, rightStem,
                                   top + size * 0.25f, leftStem - stroke, top + size * 0.2f);
            g.fillPath (path);
            return;
        }

        case Symbol::warning:
        {
            // A triangle's outline holding an exclamation mark.
            const float half = size * 0.6f;
            const float stroke = std::max (1.0f, size * 0.12f);
            path.addTriangle (c.x, c.y - half, c.x + half * 1.1f, c.y + half * 0.85f, c.x - half * 1.1f, c.y + half * 0.85f);
            g.strokePath (path, juce::PathStrokeType (stroke, juce::PathStrokeType::curved));
            g.fillRect (juce::Rectangle<float> (c.x - stroke * 0.5f, c.y - half * 0.35f, stroke, half * 0.65f));
            g.fillEllipse (c.x - stroke * 0.6f, c.y + half * 0.45f, stroke * 1.2f, stroke * 1.2f);
            return;
        }

        case Symbol::returnArrow:
        {
            // A hook: down from the upper right, back to the left, ending in an arrowhead.
            const float half = size * 0.5f;
            const float stroke = std::max (1.0f, size * 0.14f);
            path.startNewSubPath (c.x + half, c.y - half);
            path.lineTo (c.x + half, c.y + half * 0.3f);
            path.lineTo (c.x - half * 0.6f, c.y + half * 0.3f);
            g.strokePath (path, juce::PathStrokeType (stroke));

            // The arrowhead, in the same path once the hook is drawn.
            path.clear();
            path.addTriangle (c.x - half, c.y + half * 0.3f, c.x - half * 0.35f, c.y - half * 0.2f, c.x - half * 0.35f,
                              c.y + half * 0.8f);
            g.fillPath (path);
            return;
        }
    }
}
