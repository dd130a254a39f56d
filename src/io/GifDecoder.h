#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** One step of an animated GIF: the whole logical screen as it stands after the frame's image was
    drawn, and how long it shows. */
struct GifFrame
{
    juce::Image image;
    int durationMs = 100;
};

/** Limits that keep a small hostile file from exhausting the host's memory. */
struct GifLimits
{
    /** A logical screen (or any picture) with a side above this is refused before anything is
        allocated. */
    static constexpr int kMaxSide = 16384;
    /** The canvas and every stored frame together stay under this many bytes; frames past it are
        dropped, the finished ones kept. */
    static constexpr std::size_t kMaxDecodedBytes = std::size_t (256) << 20;
};

/** Decodes a GIF held in memory into full-screen frames, appended to out. Each image is drawn onto
    a canvas the size of the logical screen (clipped to it), honouring its transparent index and
    the previous image's disposal; the frame's delay of 0 plays at 100 ms and anything below 20 ms
    at 20 ms. A damaged file keeps the frames finished before the damage. Returns true when at
    least one frame was appended; never throws. */
bool decodeGifFrames (std::vector<GifFrame>& out, const std::uint8_t* data, std::size_t size);

/** The order in which an interlaced image of height h stores its rows: entry i is the image row of
    the i-th stored row (rows 0, 8, 16, ... then 4, 12, ... then 2, 6, ... then 1, 3, ...). */
std::vector<int> buildGifInterlaceRows (int h);
