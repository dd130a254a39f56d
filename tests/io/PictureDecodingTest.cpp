/*
 * Encodes small pictures in memory as PNG or JPEG, feeds the bytes to PictureDecoding and checks
 * the image, the source size and the failure text that come back. The rule throughout is that a
 * decode ends either in a valid image or in a reason, whether the bytes are whole, altered or cut
 * short. Other tests check that pixels and transparency survive, that oversized pictures are
 * reduced while their original size is still reported, and that a raised flag ends the work.
 */
#include "io/PictureDecoding.h"

#include <gtest/gtest.h>

namespace
{
// The block returned is a copy, so the bytes stay valid after the stream is gone.
juce::MemoryBlock encoded (juce::ImageFileFormat& format, const juce::Image& picture)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

/** What the overlay's loader makes of bytes that start as a PNG or a JPEG, or of anything else. */
PictureDecoding::Decoded decode (const void* data, size_t size)
{
    // A JPEG whose opening bytes are damaged no longer counts as one and goes to the PNG decoder,
    // which then has to refuse it with a reason.
    if (PictureDecoding::isJpeg (data, size))
        return PictureDecoding::decodeJpeg (data, size);

    return PictureDecoding::decodePng (data, size);
}

juce::Image filled (juce::Image::PixelFormat pixelFormat, int width, int height, juce::Colour colour)
{
    // The false skips the initial clearing, because the next line fills every pixel.
    juce::Image picture (pixelFormat, width, height, false);
    picture.clear (picture.getBounds(), colour);
    return picture;
}

TEST (PictureDecoding, EveryDamagedByteOfAPngOrJpegIsRefusedWithAReasonOrDecoded)
{
    // The framework's own PNG loader crashed on most of these (its error handler returned into
    // the library); each flipped byte must end in a picture or a refusal that says why.
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    // Kept tiny because each byte of the encoded file costs four decodes: three flips and one cut.
    const auto picture = filled (juce::Image::ARGB, 6, 5, juce::Colours::orange.withAlpha (0.5f));

    // The casts give both pointers one type, without which the list in braces has no common
    // element type.
    for (auto* format : { static_cast<juce::ImageFileFormat*> (&png), static_cast<juce::ImageFileFormat*> (&jpeg) })
    {
        const auto good = encoded (*format, picture);

        for (size_t at = 0; at < good.getSize(); ++at)
        {
            // The lowest bit, the highest bit and all bits: the first byte of a PNG, 0x89, becomes
            // 0x88, 0x09 and 0x76.
            for (const juce::uint8 flip : { 0x01, 0x80, 0xFF })
            {
                // A fresh copy each time, so the damage does not add up from one pass to the next.
                auto damaged = good;
                static_cast<juce::uint8*> (damaged.getData())[at] ^= flip;
                const auto decoded = decode (damaged.getData(), damaged.getSize());
                // Two bools that must differ: an image with a reason fails just as nothing without
                // a reason does.
                ASSERT_NE (decoded.image.isValid(), decoded.failure.isNotEmpty()) << format->getFormatName() << " byte " << at;
            }

            // Cut short at every length.
            const auto cut = decode (good.getData(), at);
            ASSERT_NE (cut.image.isValid(), cut.failure.isNotEmpty()) << format->getFormatName() << " cut at " << at;
        }
    }

    // The first 12 bytes of a PNG are enough to have crashed the old loader.
    const auto good = encoded (png, picture);
    // Twelve bytes are the 8-byte signature and the length field of the first chunk, so the data
    // ends before the chunk's type.
    const auto head = PictureDecoding::decodePng (good.getData(), 12);
    EXPECT_FALSE (head.image.isValid());
    EXPECT_TRUE (head.failure.startsWith ("The picture is damaged (")) << head.failure;
}

TEST (PictureDecoding, PngAndJpegKeepTheirPixelsSizeAndTransparency)
{
    juce::PNGImageFormat png;
    auto picture = filled (juce::Image::ARGB, 4, 3, juce::Colours::transparentBlack);
    // The value is in ARGB order: alpha 0x80, or 128, with full red.
    picture.setPixelAt (1, 2, juce::Colour (0x80FF0000));
    picture.setPixelAt (3, 0, juce::Colours::blue);
    const auto bytes = encoded (png, picture);

    const auto decoded = PictureDecoding::decodePng (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (decoded.image.isValid()) << decoded.failure;
    EXPECT_EQ (decoded.sourceSize, juce::Point<int> (4, 3));
    EXPECT_EQ (decoded.image.getPixelAt (3, 0), juce::Colours::blue);
    // Only alpha is compared, since a fully transparent pixel has no colour worth keeping.
    EXPECT_EQ (decoded.image.getPixelAt (0, 0).getAlpha(), 0);
    const auto half = decoded.image.getPixelAt (1, 2);
    EXPECT_NEAR (half.getAlpha(), 128, 1);
    // ARGB images hold colours multiplied by alpha, so red is stored as about 128 and scaled back
    // up, which can cost a step or two.
    EXPECT_NEAR (half.getRed(), 255, 2);
    EXPECT_EQ (half.getGreen(), 0);

    juce::JPEGImageFormat jpeg;
    const auto photo = encoded (jpeg, filled (juce::Image::RGB, 20, 10, juce::Colour (0xFF3060C0)));
    const auto decodedPhoto = PictureDecoding::decodeJpeg (photo.getData(), photo.getSize());
    ASSERT_TRUE (decodedPhoto.image.isValid()) << decodedPhoto.failure;
    EXPECT_EQ (decodedPhoto.sourceSize, juce::Point<int> (20, 10));
    EXPECT_EQ (decodedPhoto.image.getBounds(), juce::Rectangle<int> (20, 10));
    // JPEG is lossy, so even one flat colour may shift; blue 192 passes from 184 to 200.
    EXPECT_NEAR (decodedPhoto.image.getPixelAt (10, 5).getBlue(), 0xC0, 8);
}

TEST (PictureDecoding, ALargePictureIsDecodedSmallerAndShownAtItsOwnSize)
{
    // Wider than the overlay keeps: decoded at a whole fraction, averaged, the file's size kept.
    const int wide = PictureDecoding::kMaxDecodedSide * 2 + 100;
    juce::PNGImageFormat png;
    auto stripes = filled (juce::Image::ARGB, wide, 6, juce::Colours::white);

    for (int x = 0; x < wide; x += 2)
        for (int y = 0; y < 6; ++y)
            stripes.setPixelAt (x, y, juce::Colours::black);

    const auto bytes = encoded (png, stripes);
    const auto decoded = PictureDecoding::decodePng (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (decoded.image.isValid()) << decoded.failure;
    EXPECT_EQ (decoded.sourceSize, juce::Point<int> (wide, 6));
    // Rounded up, so a last block with fewer than three columns still gets a pixel. The 6 rows
    // divide evenly into 2.
    EXPECT_EQ (decoded.image.getWidth(), (wide + 2) / 3);
    EXPECT_EQ (decoded.image.getHeight(), 2);
    // Blocks of three stripes average to greys: two black and one white, then one black and two white.
    EXPECT_NEAR (decoded.image.getPixelAt (0, 0).getRed(), 85, 2);
    EXPECT_NEAR (decoded.image.getPixelAt (1, 0).getRed(), 170, 2);

    juce::JPEGImageFormat jpeg;
    const auto photo = encoded (jpeg, filled (juce::Image::RGB, 10, PictureDecoding::kMaxDecodedSide * 3, juce::Colours::green));
    const auto decodedPhoto = PictureDecoding::decodeJpeg (photo.getData(), photo.getSize());
    ASSERT_TRUE (decodedPhoto.image.isValid()) << decodedPhoto.failure;
    EXPECT_EQ (decodedPhoto.sourceSize, juce::Point<int> (10, PictureDecoding::kMaxDecodedSide * 3));
    EXPECT_LE (decodedPhoto.image.getHeight(), PictureDecoding::kMaxDecodedSide);
    // Half the source height would be 1.5 times the limit and a quarter is 0.75 times, so the
    // decoder may go down to a quarter but no further.
    EXPECT_GE (decodedPhoto.image.getHeight(), PictureDecoding::kMaxDecodedSide * 3 / 4);
}

TEST (PictureDecoding, ARaisedCancelFlagEndsTheDecode)
{
    juce::PNGImageFormat png;
    const auto bytes = encoded (png, filled (juce::Image::ARGB, 50, 50, juce::Colours::red));
    // Raised before the decode starts. The picture itself is valid, so only the flag can be the
    // cause of the refusal.
    const std::atomic<bool> cancel { true };
    const auto decoded = PictureDecoding::decodePng (bytes.getData(), bytes.getSize(), &cancel);
    EXPECT_FALSE (decoded.image.isValid());
    EXPECT_EQ (decoded.failure, "The read was cancelled.");
}
} // namespace
