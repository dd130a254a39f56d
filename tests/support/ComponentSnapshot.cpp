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
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    return image;
}
} // namespace nvtest
