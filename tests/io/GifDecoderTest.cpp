// The decoder against a file ImageMagick wrote (and the frames its -coalesce gave), and against
// small files written with giflib's encoder for the disposal and transparency cases.

#include "io/GifDecoder.h"

#include "io/GifTestFiles.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::encodeGif;
using nvtest::GifTestFile;
using nvtest::GifTestImage;

/** convert -size 8x6 -delay 0 xc:red -dispose Background -delay 1 xc:none -fill blue
    -draw 'point 2,2' -interlace GIF a.gif */
const std::uint8_t kMagickGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x06, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00,
    0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x06, 0x00, 0x40, 0x02, 0x07, 0x84, 0x8f, 0x79, 0xa1, 0xed, 0x5e, 0x00, 0x00, 0x21, 0xf9,
    0x04, 0x09, 0x01, 0x00, 0x01, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06, 0x00, 0xc0, 0x00,
    0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x07, 0x8c, 0x8f, 0x79, 0xa0, 0xed, 0x5e, 0x00, 0x00, 0x3b
};

std::vector<GifFrame> decode (const std::vector<std::uint8_t>& bytes, bool* ok = nullptr)
{
    std::vector<GifFrame> frames;
    const bool decoded = decodeGifFrames (frames, bytes.data(), bytes.size());

    if (ok != nullptr)
        *ok = decoded;

    return frames;
}

juce::uint32 argbAt (const GifFrame& frame, int x, int y)
{
    return frame.image.getPixelAt (x, y).getARGB();
}

constexpr juce::uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kClear = 0x00000000;

TEST (GifDecoder, MatchesImageMagicksCoalescedFramesPixelForPixel)
{
    const std::vector<std::uint8_t> bytes (std::begin (kMagickGif), std::end (kMagickGif));
    const auto frames = decode (bytes);
    ASSERT_EQ (frames.size(), 2u);

    // convert a.gif -coalesce: both frames red with a blue (2, 2) (-draw marks every image), the
    // second drawn through its transparent index over the first.
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ (argbAt (frames[(size_t) f], x, y), (x == 2 && y == 2) ? kBlue : kRed)
                    << "frame " << f << " at " << x << "," << y;

    EXPECT_EQ (frames[0].durationMs, 100); // delay 0
    EXPECT_EQ (frames[1].durationMs, 20);  // delay 1 (10 ms)
}

TEST (GifDecoder, InterlacedRowsComeInTheFourPassOrder)
{
    EXPECT_EQ (buildGifInterlaceRows (5), (std::vector<int> { 0, 4, 2, 1, 3 }));
    EXPECT_EQ (buildGifInterlaceRows (10), (std::vector<int> { 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 }));
    EXPECT_TRUE (buildGifInterlaceRows (0).empty());

    // Stored rows 0, 4, 2, 1, 3 of a 1 x 5 image: only the stored second row (image row 4) green.
    GifTestFile file;
    file.height = 5;
    file.images.push_back ({ 0, 0, 1, 5, { 0, 1, 0, 0, 0 }, true });
    const auto frames = decode (encodeGif (file));
    ASSERT_EQ (frames.size(), 1u);

    for (int y = 0; y < 5; ++y)
        EXPECT_EQ (argbAt (frames[0], 0, y), y == 4 ? kGreen : kRed) << y;
}

struct DisposalCase
{
    const char* name;
    GifTestFile file;
    std::vector<juce::uint32> secondFrame;
};

TEST (GifDecoder, DisposalAndTransparencyCompose)
{
    // Screen 4 x 1 filled with the background colour 0 (red); colour 1 green, 2 blue.
    const auto screen = [] (std::vector<GifTestImage> images)
    {
        GifTestFile file;
        file.width = 4;
        file.colours = { 0xFF0000, 0x00FF00, 0x0000FF, 0x000000 };
        file.images = std::move (images);
        return file;
    };

    GifTestImage greenPair { 1, 0, 2, 1, { 1, 1 } };
    GifTestImage blueLast { 3, 0, 1, 1, { 2 } };

    auto disposeBackground = greenPair;
    disposeBackground.disposal = 2;
    auto restorePrevious = greenPair;
    restorePrevious.disposal = 3;
    GifTestImage blueWithHole { 0, 0, 4, 1, { 2, 1, 1, 2 } };
    blueWithHole.transparentIndex = 1;

    const DisposalCase cases[] {
        // The cleared area stays transparent, even where the background colour filled the canvas.
        { "disposal 2", screen ({ disposeBackground, blueLast }), { kRed, kClear, kClear, kBlue } },
        { "disposal 3", screen ({ restorePrevious, blueLast }), { kRed, kRed, kRed, kBlue } },
        { "disposal 0 keeps", screen ({ greenPair, blueLast }), { kRed, kGreen, kGreen, kBlue } },
        { "transparent index", screen ({ greenPair, blueWithHole }), { kBlue, kGreen, kGreen, kBlue } },
    };

    for (const auto& c : cases)
    {
        const auto frames = decode (encodeGif (c.file));
        ASSERT_EQ (frames.size(), 2u) << c.name;

        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (argbAt (frames[1], x, 0), c.secondFrame[(size_t) x]) << c.name << " x " << x;
    }
}

TEST (GifDecoder, RefusesWhatItCannotOrMustNotDecode)
{
    GifTestFile one;
    one.images.push_back ({ 0, 0, 1, 1, { 1 } });
    const auto valid = encodeGif (one);

    // The image's minimum code size byte follows its 10-byte descriptor.
    auto codeSize12 = valid;
    const auto descriptor = std::find (codeSize12.begin() + 13, codeSize12.end(), 0x2C);
    ASSERT_NE (descriptor, codeSize12.end());
    *(descriptor + 10) = 12;

    auto wide = valid;
    wide[6] = 0x01; // 16385 wide
    wide[7] = 0x40;

    auto notGif = valid;
    notGif[0] = 'J';

    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    } cases[] {
        { "valid", valid, true },
        { "code size 12", codeSize12, false },
        { "12 bytes", std::vector<std::uint8_t> (valid.begin(), valid.begin() + 12), false },
        { "side over 16384", wide, false },
        { "no GIF signature", notGif, false },
        { "truncated inside the image", std::vector<std::uint8_t> (valid.begin(), valid.end() - 4), true },
    };

    for (const auto& c : cases)
    {
        bool ok = false;
        decode (c.bytes, &ok);
        EXPECT_EQ (ok, c.decodes) << c.name;
    }
}

TEST (GifDecoder, ManyFramesOnAHugeScreenStayUnderTheMemoryCap)
{
    // A few hundred bytes naming a 4096 x 4096 screen (64 MiB a frame) and 40 one-pixel images.
    GifTestFile big;
    big.width = big.height = 4096;

    for (int i = 0; i < 40; ++i)
        big.images.push_back ({ i, 0, 1, 1, { 1 } });

    const auto frames = decode (encodeGif (big));
    ASSERT_FALSE (frames.empty());
    size_t bytes = 4096u * 4096u * 4u; // the canvas

    for (const auto& frame : frames)
        bytes += (size_t) frame.image.getWidth() * (size_t) frame.image.getHeight() * 4u;

    EXPECT_LE (bytes, GifLimits::kMaxDecodedBytes);
    EXPECT_LT (frames.size(), 40u);

    // The largest screen allowed does not fit the cap even once: nothing is decoded.
    big.width = big.height = GifLimits::kMaxSide;
    big.images.resize (3);
    bool ok = true;
    EXPECT_TRUE (decode (encodeGif (big), &ok).empty());
    EXPECT_FALSE (ok);
}
} // namespace
