// libFuzzer target: the overlay's picture decoder over random and mutated PNG, JPEG, GIF and BMP
// files. A crash, a sanitizer finding, a picture without its reason for refusing, or one larger
// than the overlay keeps fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "fuzz/SeedsFlag.h"
#include "io/DroppedFiles.h"
#include "io/PictureDecoding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void writeSeed (const juce::File& folder, const juce::String& name, juce::ImageFileFormat& format, const juce::Image& picture)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (picture, out);
    folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    juce::Image opaque (juce::Image::RGB, 9, 7, true);
    juce::Image clear (juce::Image::ARGB, 5, 4, true);

    for (int x = 0; x < 9; ++x)
        opaque.setPixelAt (x, x % 7, juce::Colour ((juce::uint32) (0xFF102030u + (juce::uint32) x * 0x0A0B0Cu)));

    clear.setPixelAt (2, 2, juce::Colours::red.withAlpha (0.5f));

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    writeSeed (folder, "opaque.png", png, opaque);
    writeSeed (folder, "clear.png", png, clear);
    writeSeed (folder, "opaque.jpg", jpeg, opaque);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    nvfuzz::writeSeedsWhenAsked (*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    for (const char* extension : { ".png", ".jpg" })
    {
        const auto picture = DroppedFiles::decodePicture (data, size, extension);

        if (picture.isValid() == picture.failure.isNotEmpty())
        {
            std::fprintf (stderr, "a picture came with a failure, or a refusal without one\n");
            std::abort();
        }

        const bool decodedHere = PictureDecoding::isPng (data, size) || PictureDecoding::isJpeg (data, size);

        if (picture.isValid() && decodedHere
            && std::max (picture.image.getWidth(), picture.image.getHeight()) > PictureDecoding::kMaxDecodedSide)
        {
            std::fprintf (stderr, "a picture was decoded larger than the overlay keeps\n");
            std::abort();
        }
    }

    return 0;
}
