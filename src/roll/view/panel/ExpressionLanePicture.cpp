#include "roll/view/panel/ExpressionLanePicture.h"

void ExpressionLanePicture::paint (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key,
                                   const std::function<void (juce::Graphics&)>& paintLane)
{
    const bool changed = key != previousKey || area != previousArea;
    const bool changedTwice = changed && changedLastFrame;
    previousKey = key;
    previousArea = area;
    changedLastFrame = changed;

    // A scaled frame has more pixels than the picture would: drawn straight, it stays sharp.
    const bool scaled = g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f;

    if (! enabled || area.isEmpty() || changedTwice || scaled)
    {
        valid = false;
        paintLane (g);
        last = LastPaint::drawnDirectly;
        return;
    }

    if (! (valid && key == pictureKey && area == pictureArea))
    {
        // The picture spans the frame from its origin, so every shape is drawn at the very
        // coordinates it has on the frame: a translated shape can be flattened differently.
        if (picture.isNull() || picture.getWidth() < area.getRight() || picture.getHeight() < area.getBottom())
            picture = juce::Image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
        else
            picture.clear (area);

        {
            juce::Graphics pg (picture);
            pg.reduceClipRegion (area);
            paintLane (pg);
        }

        pictureArea = area;
        pictureKey = key;
        valid = true;
        last = LastPaint::redrawn;
    }
    else
    {
        last = LastPaint::fromPicture;
    }

    // An image is drawn at the context's current opacity: the picture goes on whole.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageAt (picture.getClippedImage (pictureArea), pictureArea.getX(), pictureArea.getY());
}

void ExpressionLanePicture::invalidate() noexcept
{
    valid = false;
    picture = {};
}
