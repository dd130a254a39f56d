/*
 * Turns GIF bytes in memory into a list of full-screen ARGB frames, using giflib to parse and
 * decompress. The decoder checks the screen size, opens the library on a memory reader and walks
 * the records in file order. Control values read from an extension are held until the next image,
 * which is drawn over a canvas shared by all frames; a copy of that canvas becomes the frame.
 * Canvas, backup and frames draw on one byte budget. Damage or a spent budget ends the walk, but
 * frames already appended stay.
 */
#include "io/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int kDefaultDelayMs = 100;
constexpr int kShortestDelayMs = 20;
// Six bytes of signature and version, then seven of screen descriptor.
constexpr int kHeaderBytes = 13;

struct MemoryReader
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

int readFromMemory (GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* reader = static_cast<MemoryReader*> (gif->UserData);
    // The position never passes the size because each read is cut to what is left; a short count
    // tells the library that the data has ended.
    const auto available = reader->size - reader->position;
    const auto count = std::min (available, static_cast<std::size_t> (std::max (wanted, 0)));
    std::memcpy (buffer, reader->data + reader->position, count);
    reader->position += count;
    return static_cast<int> (count);
}

struct GifCloser
{
    void operator() (GifFileType* gif) const noexcept
    {
        int error = 0;
        DGifCloseFile (gif, &error);
    }
};

int readWord (const std::uint8_t* at) noexcept
{
    return at[0] | (at[1] << 8);
}

/** The values a graphic control extension sets for the next image only. */
struct PendingControl
{
    int delayMs = kDefaultDelayMs;
    int transparentIndex = -1;
    int disposal = 0;
};

// Hundredths of a second to milliseconds: 0 gives 100, 1 gives 10 and is raised to 20, 5 gives 50.
int playableDelayMs (int hundredths) noexcept
{
    if (hundredths == 0)
        return kDefaultDelayMs;

    return std::max (kShortestDelayMs, hundredths * 10);
}

std::size_t imageBytes (int w, int h) noexcept
{
    return static_cast<std::size_t> (w) * static_cast<std::size_t> (h) * 4u;
}

/** Skips the data blocks of an image that is not drawn, so the walk can go on after it. */
bool skipImageData (GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;

    if (DGifGetCode (gif, &codeSize, &block) == GIF_ERROR)
        return false;

    while (block != nullptr)
        if (DGifGetCodeNext (gif, &block) == GIF_ERROR)
            return false;

    return true;
}

class FrameComposer
{
public:
    FrameComposer (std::vector<GifFrame>& output, int width, int height)
        : out (output), screenW (width), screenH (height)
    {
    }

    // Must succeed before the first addImage, which draws on this canvas. The canvas stays
    // transparent unless the global map holds the background index.
    bool start (const ColorMapObject* globalMap, int backgroundIndex)
    {
        if (! reserve (imageBytes (screenW, screenH)))
            return false;

        canvas = juce::Image (juce::Image::ARGB, screenW, screenH, true);

        if (globalMap != nullptr && backgroundIndex >= 0 && backgroundIndex < globalMap->ColorCount)
            canvas.clear (canvas.getBounds(), colourOf (globalMap, backgroundIndex));

        return true;
    }

    /** Decodes one image's rows onto the canvas and appends the frame. False when the walk must
        stop: damaged data or the memory budget spent. */
    bool addImage (GifFileType* gif, const PendingControl& control)
    {
        const auto& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        const int w = desc.Width, h = desc.Height;

        juce::Image saved;

        // Disposal 3 puts back what was there before this image, so the canvas is saved before any
        // row is drawn. The backup counts against the budget while it exists.
        if (control.disposal == 3)
        {
            if (! reserve (imageBytes (screenW, screenH)))
                return false;

            // A plain assignment would share the pixels, and drawing would change the backup too.
            saved = canvas.createCopy();
        }

        bool intact = true;

        if (w <= 0 || h <= 0)
        {
            intact = skipImageData (gif);
        }
        else
        {
            const auto rows = desc.Interlace ? buildGifInterlaceRows (h) : std::vector<int>();
            std::vector<GifPixelType> line (static_cast<std::size_t> (w));
            // This access to the pixels ends with the enclosing block, before the canvas is copied
            // or cleared.
            juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readWrite);

            for (int i = 0; i < h; ++i)
            {
                if (DGifGetLine (gif, line.data(), w) == GIF_ERROR)
                {
                    // Rows never decoded leave the canvas as it was; the frame still counts.
                    intact = false;
                    break;
                }

                // Interlaced lines arrive in pass order, so the i-th decoded line belongs to row
                // rows[i]. Rows off the screen are still decoded, to keep the stream in step.
                const int y = desc.Top + (desc.Interlace ? rows[(std::size_t) i] : i);

                if (y < 0 || y >= screenH)
                    continue;

                // Only the part of the image on the screen is drawn: an image far larger than
                // the screen costs a line buffer, never a picture of its own size.
                const int firstX = std::max (0, -desc.Left);
                // With a screen 100 wide, an image 20 wide at left 90 draws x from 0 to 9.
                const int lastX = std::min (w, screenW - desc.Left);

                for (int x = firstX; x < lastX; ++x)
                {
                    const int index = line[(std::size_t) x];

                    // Skipped pixels keep what earlier frames left on the canvas.
                    if (index == control.transparentIndex || map == nullptr || index >= map->ColorCount)
                        continue;

                    pixels.setPixelColour (desc.Left + x, y, colourOf (map, index));
                }
            }
        }

        // Appended before disposal, which only prepares the canvas for the next image.
        if (! appendFrame (control.delayMs))
            return false;

        if (control.disposal == 2)
        {
            // Disposal 2 clears the image's area to transparent, not to the background colour.
            const juce::Rectangle<int> area (desc.Left, desc.Top, std::min (screenW - desc.Left, w),
                                             std::min (screenH - desc.Top, h));
            canvas.clear (area.getIntersection (canvas.getBounds()));
        }
        else if (control.disposal == 3 && saved.isValid())
        {
            canvas = saved;
        }

        // Only one canvas is left by now, whether the backup replaced it or not, so one screen's
        // bytes go back.
        if (saved.isValid())
            release (imageBytes (screenW, screenH));

        return intact;
    }

private:
    static juce::Colour colourOf (const ColorMapObject* map, int index)
    {
        const auto& c = map->Colors[index];
        return juce::Colour (c.Red, c.Green, c.Blue);
    }

    bool reserve (std::size_t bytes) noexcept
    {
        // Comparing with what is left avoids an overflowing sum; spent never exceeds the cap, so
        // the subtraction cannot wrap.
        if (bytes > GifLimits::kMaxDecodedBytes - spent)
            return false;

        spent += bytes;
        return true;
    }

    void release (std::size_t bytes) noexcept { spent -= std::min (spent, bytes); }

    bool appendFrame (int delayMs)
    {
        // Each frame costs a whole screen however small its image: 1000 by 1000 takes 4,000,000
        // bytes.
        if (! reserve (imageBytes (screenW, screenH)))
            return false;

        out.push_back ({ canvas.createCopy(), delayMs });
        return true;
    }

    std::vector<GifFrame>& out;
    const int screenW, screenH;
    juce::Image canvas;
    std::size_t spent = 0;
};

void walkBlocks (GifFileType* gif, FrameComposer& composer)
{
    PendingControl control;

    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;

        if (DGifGetRecordType (gif, &record) == GIF_ERROR)
            return;

        if (record == TERMINATE_RECORD_TYPE)
            return;

        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;

            if (DGifGetExtension (gif, &code, &block) == GIF_ERROR)
                return;

            // The block's first byte is its length, so at least 4 makes bytes 1 to 4 readable.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
            {
                // A packed byte of 9 gives disposal 2, and its lowest bit says that byte 4 names
                // the transparent index.
                control.disposal = (block[1] >> 2) & 7;
                control.delayMs = playableDelayMs (readWord (block + 2));
                control.transparentIndex = (block[1] & 1) != 0 ? block[4] : -1;
            }

            // The remaining sub-blocks must be read to the end before the next record can be
            // found.
            while (block != nullptr)
                if (DGifGetExtensionNext (gif, &block) == GIF_ERROR)
                    return;

            continue;
        }

        if (record == IMAGE_DESC_RECORD_TYPE)
        {
            // The library refuses a code size it cannot decode here, which ends the walk.
            if (DGifGetImageDesc (gif) == GIF_ERROR)
                return;

            if (! composer.addImage (gif, control))
                return;

            control = {};
        }
    }
}
} // namespace

// Screen rows in the order an interlaced image stores them: for a height of 10 that is 0, 8, 4, 2,
// 6, 1, 3, 5, 7, 9.
std::vector<int> buildGifInterlaceRows (int h)
{
    std::vector<int> rows;

    if (h <= 0)
        return rows;

    rows.reserve (static_cast<std::size_t> (h));
    constexpr int starts[] { 0, 4, 2, 1 };
    constexpr int steps[] { 8, 8, 4, 2 };

    for (int pass = 0; pass < 4; ++pass)
        for (int row = starts[pass]; row < h; row += steps[pass])
            rows.push_back (row);

    return rows;
}

// Appends to what the list already holds and returns true when at least one frame was added, even
// if the data broke off later.
bool decodeGifFrames (std::vector<GifFrame>& out, const std::uint8_t* data, std::size_t size)
{
    // At least 13 bytes must be there before the screen size is read from bytes 6 to 9.
    if (data == nullptr || size <= 12 || std::memcmp (data, "GIF", 3) != 0)
        return false;

    const int screenW = readWord (data + 6);
    const int screenH = readWord (data + 8);

    if (screenW <= 0 || screenH <= 0 || screenW > GifLimits::kMaxSide || screenH > GifLimits::kMaxSide)
        return false;

    const auto before = out.size();

    try
    {
        // Declared before the library handle, which points to it, so that it is destroyed after
        // the handle is closed.
        MemoryReader reader { data, size, 0 };
        int error = 0;
        std::unique_ptr<GifFileType, GifCloser> gif (DGifOpen (&reader, readFromMemory, &error));

        if (gif == nullptr || reader.position < static_cast<std::size_t> (kHeaderBytes))
            return false;

        FrameComposer composer (out, screenW, screenH);

        if (! composer.start (gif->SColorMap, gif->SBackGroundColor))
            return false;

        walkBlocks (gif.get(), composer);
    }
    catch (const std::bad_alloc&)
    {
        // Frames finished before memory ran out stay.
    }

    return out.size() > before;
}
