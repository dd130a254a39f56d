/*
 * Both save functions end in one PNG write and return the image whether or not that write
 * succeeded, so assertions run on the pixels in memory.
 */
#include "support/ComponentSnapshot.h"

namespace nvtest
{
juce::File testOutputFolder()
{
    juce::File folder (NV_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder;
}

juce::Image saveComponentSnapshot (juce::Component& component, const juce::String& name)
{
    return saveImageSnapshot (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}

juce::Image saveImageSnapshot (const juce::Image& image, const juce::String& name)
{
    auto file = testOutputFolder().getChildFile (name + ".png");
    // A JUCE file output stream appends to an existing file, so without this the new PNG would
    // land behind the old one's bytes.
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

bool rowIsUniform (const juce::Image& image, int y, int fromX, int toX)
{
    // An empty range, with fromX at or beyond toX, counts as uniform.
    for (int x = fromX; x < toX; ++x)
        if (image.getPixelAt (x, y) != image.getPixelAt (fromX, y))
            return false;

    return true;
}
} // namespace nvtest
