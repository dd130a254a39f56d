// libFuzzer target: decodeGifFrames over random and mutated GIFs. A crash, a sanitizer finding, a
// frame that is not the screen's size or a delay outside what the decoder promises fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "fuzz/SeedsFlag.h"
#include "io/GifDecoder.h"
#include "io/GifTestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using nvtest::GifTestFile;
using nvtest::GifTestImage;

void writeSeed (const juce::File& folder, const juce::String& name, const std::vector<std::uint8_t>& bytes)
{
    folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size());
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    GifTestFile still;
    still.width = 4;
    still.height = 3;
    still.images.push_back ({ 0, 0, 4, 3, { 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1 } });
    writeSeed (folder, "still.gif", nvtest::encodeGif (still));

    // Every disposal, a transparent index, an interlaced image and one off the screen's edge.
    GifTestFile moving;
    moving.width = 6;
    moving.height = 5;
    moving.colours = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF };
    GifTestImage interlaced { 0, 0, 6, 5, std::vector<std::uint8_t> (30, 2), true, 0, 2 };
    GifTestImage restoring { 2, 1, 3, 3, std::vector<std::uint8_t> (9, 1), false, 1, 3, 1 };
    GifTestImage outside { 4, 3, 4, 4, std::vector<std::uint8_t> (16, 3), false, 7, 1 };
    moving.images = { interlaced, restoring, outside };
    writeSeed (folder, "moving.gif", nvtest::encodeGif (moving));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    nvfuzz::writeSeedsWhenAsked (*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    std::vector<GifFrame> frames;
    const bool decoded = decodeGifFrames (frames, data, size);

    if (decoded != ! frames.empty())
        std::abort();

    for (const auto& frame : frames)
    {
        if (frame.image.getWidth() != (data[6] | (data[7] << 8)) || frame.image.getHeight() != (data[8] | (data[9] << 8)))
        {
            std::fprintf (stderr, "a frame is not the size of the screen\n");
            std::abort();
        }

        if (frame.durationMs < 20)
        {
            std::fprintf (stderr, "a frame shows for less than 20 ms\n");
            std::abort();
        }
    }

    return 0;
}
