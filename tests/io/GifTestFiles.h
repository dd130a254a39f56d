#pragma once

// GIFs made in memory with giflib's encoder for the decoder's tests and fuzz seeds: a screen, its
// global colours, and images with their own graphic control values.

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace nvtest
{
struct GifTestImage
{
    int left = 0, top = 0, width = 1, height = 1;
    /** Colour indices, row by row in the order they are stored (interlaced order when set). */
    std::vector<std::uint8_t> indices;
    bool interlaced = false;
    int delayHundredths = 0;
    int disposal = 0;
    int transparentIndex = -1;
};

struct GifTestFile
{
    int width = 1, height = 1;
    /** 0xRRGGBB entries; padded to a power of two. */
    std::vector<std::uint32_t> colours { 0xFF0000, 0x00FF00 };
    int backgroundIndex = 0;
    std::vector<GifTestImage> images;
};

inline int appendToVector (GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*> (gif->UserData);
    out->insert (out->end(), data, data + count);
    return count;
}

inline std::vector<std::uint8_t> encodeGif (const GifTestFile& file)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen (&bytes, appendToVector, &error);

    int count = 2;
    while (count < static_cast<int> (file.colours.size()))
        count *= 2;

    std::vector<GifColorType> colours (static_cast<size_t> (count), GifColorType { 0, 0, 0 });

    for (size_t i = 0; i < file.colours.size(); ++i)
        colours[i] = { GifByteType (file.colours[i] >> 16), GifByteType (file.colours[i] >> 8), GifByteType (file.colours[i]) };

    ColorMapObject* map = GifMakeMapObject (count, colours.data());
    EGifSetGifVersion (gif, true);
    EGifPutScreenDesc (gif, file.width, file.height, 8, file.backgroundIndex, map);

    for (const auto& image : file.images)
    {
        GraphicsControlBlock control {};
        control.DisposalMode = image.disposal;
        control.DelayTime = image.delayHundredths;
        control.TransparentColor = image.transparentIndex;
        GifByteType extension[4];
        EGifGCBToExtension (&control, extension);
        EGifPutExtension (gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc (gif, image.left, image.top, image.width, image.height, image.interlaced, nullptr);

        auto indices = image.indices;
        indices.resize (static_cast<size_t> (image.width * image.height), 0);

        for (int row = 0; row < image.height; ++row)
            EGifPutLine (gif, indices.data() + row * image.width, image.width);
    }

    EGifCloseFile (gif, &error);
    GifFreeMapObject (map);
    return bytes;
}
} // namespace nvtest
