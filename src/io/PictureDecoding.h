#pragma once

#include "io/GifDecoder.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>

/** PNG and JPEG pictures decoded by the system's libpng and libjpeg under their own error
    handling: a damaged file ends in a refusal with the library's reason, never in a crash. The
    size is read from the header as the decoder reads it, and a picture larger than an overlay can
    show is decoded smaller: a JPEG by the decoder's own scaling, a PNG by averaging blocks of
    pixels row by row, so the whole picture is never held at full size. */
namespace PictureDecoding
{
/** Neither side of a decoded picture passes this; a larger one is decoded at 1/2, 1/3, ... of its
    size. A roll shows a few thousand pixels across, and this keeps a decoded picture at 64 MB. */
constexpr int kMaxDecodedSide = 4096;

/** No side of a picture's header may pass this: such a file is refused before decoding. */
constexpr int kMaxSourceSide = GifLimits::kMaxSide;

struct Decoded
{
    juce::Image image;
    /** The picture's size in the file, which it is shown at however small it was decoded. */
    juce::Point<int> sourceSize;
    /** Why the picture was refused, as the user reads it; empty when it decoded. */
    juce::String failure;
};

bool isPng (const void* data, std::size_t size) noexcept;
bool isJpeg (const void* data, std::size_t size) noexcept;

/** The picture, or its refusal. The cancel flag (may be null) is looked at between rows: a raised
    flag ends the decode with a failure. */
Decoded decodePng (const void* data, std::size_t size, const std::atomic<bool>* cancel = nullptr);
Decoded decodeJpeg (const void* data, std::size_t size, const std::atomic<bool>* cancel = nullptr);

/** "The picture is larger than 16384 pixels on a side." */
juce::String tooLargeText();

/** The smallest whole reduction that brings both sides within kMaxDecodedSide. */
int reductionFor (juce::int64 width, juce::int64 height) noexcept;
} // namespace PictureDecoding
