#include "roll/view/notes/InkBoundsRecorder.h"

#include <gtest/gtest.h>

#include <functional>

// Where a painter would ink, noted without drawing: every pixel a shape really inks lies inside
// what the recorder noted (too small a note would leave stale pixels in the note layer's picture),
// and the note stays close to the shape.
namespace
{
/** The bounds of the pixels that are not transparent. */
juce::Rectangle<int> inkedPixels (const juce::Image& image)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

juce::Image dot()
{
    juce::Image image (juce::Image::ARGB, 9, 7, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    return image;
}
} // namespace

TEST (InkBoundsRecorder, NotesEveryInkedPixelOfEachKindOfShapeAndLittleMore)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
        bool tight = true;
    };

    juce::Path wave;
    wave.startNewSubPath (10.5f, 40.0f);
    wave.cubicTo (30.0f, 5.0f, 50.0f, 75.0f, 70.25f, 40.0f);

    const Case cases[] = {
        { "a filled path moved by a transform", [&] (juce::Graphics& g) { g.fillPath (wave, juce::AffineTransform::translation (4.5f, 6.25f)); }, false },
        { "a stroked path", [&] (juce::Graphics& g) { g.strokePath (wave, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered)); }, false },
        { "a rounded rectangle under a narrower clip",
          [] (juce::Graphics& g) {
              g.reduceClipRegion (20, 20, 15, 60);
              g.fillRoundedRectangle ({ 12.3f, 14.6f, 40.0f, 30.0f }, 4.0f);
          } },
        { "a one-pixel line", [] (juce::Graphics& g) { g.drawHorizontalLine (33, 8.5f, 61.25f); } },
        { "text", [] (juce::Graphics& g) { g.setFont (juce::Font (13.0f, juce::Font::bold)); g.drawText ("G#4 W", 14, 20, 70, 16, juce::Justification::centredLeft, false); }, false },
        { "an image at a moved origin", [] (juce::Graphics& g) { g.setOrigin ({ 7, -3 }); g.drawImageAt (dot(), 30, 41); } },
        { "a line", [] (juce::Graphics& g) { g.drawLine (12.0f, 70.0f, 60.0f, 52.5f, 1.0f); } },
        { "an ellipse outline", [] (juce::Graphics& g) { g.drawEllipse ({ 40.0f, 10.0f, 8.0f, 8.0f }, 1.0f); } },
    };

    const juce::Rectangle<int> area (0, 0, 100, 90);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);

        juce::LowLevelGraphicsSoftwareRenderer renderer (image);
        InkBoundsRecorder drawing (area, &renderer);
        {
            juce::Graphics g (drawing);
            g.setColour (juce::Colours::white);
            c.draw (g);
        }

        InkBoundsRecorder measuring (area);
        {
            juce::Graphics g (measuring);
            g.setColour (juce::Colours::white);
            c.draw (g);
        }

        const auto inked = inkedPixels (image);
        const auto noted = drawing.takeInk();
        ASSERT_FALSE (inked.isEmpty());
        EXPECT_TRUE (noted.contains (inked)) << noted.toString() << " misses " << inked.toString();
        EXPECT_EQ (measuring.takeInk(), noted) << "measured alone as while drawing";
        EXPECT_TRUE (measuring.takeInk().isEmpty()) << "each note starts empty";

        // Straight shapes are noted to within a pixel of antialiasing; curves by their control
        // points, glyphs as boxes of their font.
        if (c.tight)
        {
            EXPECT_LE (noted.getWidth(), inked.getWidth() + 6);
            EXPECT_LE (noted.getHeight(), inked.getHeight() + 6);
        }
    }
}
