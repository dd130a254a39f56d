/*
 * Turns a PNG or JPEG held in memory into an ARGB image no larger than the size cap, or into a
 * failure text for the user. Both decoders take the same path: check the signature, read the
 * header, refuse an oversized picture, pick a reduction, allocate the image and row buffers, fill
 * the rows, then destroy the library's state. Library errors, limits and cancellation leave a text
 * in a message buffer that outlives the jump, and the decoder turns that text into the failure
 * once the library state is gone. A failed decode resets the whole result, so a failure never
 * comes with an image or a size.
 */
#include "io/PictureDecoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Both libraries report a fatal error by jumping back to a setjmp: the functions that call them
// hold no objects with destructors between the setjmp and the library calls, so the jump skips
// nothing. Buffers live in the callers and are handed in.

namespace PictureDecoding
{
namespace
{
// libjpeg's format_message takes no buffer size and may write up to JMSG_LENGTH_MAX (200) bytes,
// so this must not be made smaller.
constexpr int kMessageBytes = 200;
/** A progressive JPEG may hold any number of scans, each a pass over the whole picture: a small
    file of thousands of scans would take minutes. Real pictures have at most a few dozen. */
constexpr int kMaxJpegScans = 256;
/** A progressive JPEG keeps every coefficient of the whole picture until its last scan, whatever
    size it is decoded at: past this the file is refused. */
constexpr long kMaxJpegMemoryBytes = 256L << 20;
// Also the marker of a cancelled read: the decoders compare the message buffer with this text, so
// every cancel path has to store exactly these words.
constexpr const char* kCancelledText = "The read was cancelled.";

juce::String damagedText (const char* detail)
{
    return "The picture is damaged (" + juce::String::fromUTF8 (detail).trim() + ").";
}

// A null flag means the read cannot be cancelled. Relaxed order is enough because only the flag
// itself is read, and no other data is published through it.
bool isCancelled (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

//==================================================================================================
// PNG

struct PngSource
{
    // Borrowed from the caller, which has to keep the bytes alive until the decode returns.
    const juce::uint8* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    char message[kMessageBytes] {};
    const std::atomic<bool>* cancel = nullptr;
};

// Copies the message before jumping, since libpng may have built it in a stack frame that the jump
// discards. libpng requires that an error handler never returns; the jump lands in the setjmp of
// whichever read function is running.
[[noreturn]] void pngFail (png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*> (png_get_error_ptr (png));
    std::snprintf (source->message, sizeof (source->message), "%s", message != nullptr ? message : "unknown error");
    png_longjmp (png, 1);
}

// Takes the place of libpng's default handler, which would print warnings to stderr.
void pngWarn (png_structp, png_const_charp) {}

void pngRead (png_structp png, png_bytep into, png_size_t length)
{
    auto* source = static_cast<PngSource*> (png_get_io_ptr (png));

    // The position never passes the size, so the subtraction cannot wrap, whereas adding a huge
    // length to the position could.
    if (length > source->size - source->position)
        png_error (png, "the file ends before the picture does");

    std::memcpy (into, source->data + source->position, length);
    source->position += length;
}

struct PngHeader
{
    // As the file states them, before any reduction.
    png_uint_32 width = 0, height = 0;
    int passes = 1;
};

/** Reads the header and sets the output to 8-bit BGRA. */
bool readPngHeader (png_structp png, png_infop info, PngHeader& header)
{
    // Each read function arms its own jump target, because a jump into a function that has already
    // returned is undefined. The header is the caller's object, so what was stored in it survives
    // the jump.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_info (png, info);
    header.width = png_get_image_width (png, info);
    header.height = png_get_image_height (png, info);

    // Palettes, low-bit greys and transparency entries become full 8-bit channels here, and the
    // calls below bring the remaining kinds to the same layout. All of them must come before
    // png_read_update_info, which fixes the row format; the row buffers rely on 4 bytes a pixel.
    png_set_expand (png);
    png_set_strip_16 (png);
    png_set_gray_to_rgb (png);
    png_set_bgr (png);
    // Adds an opaque alpha byte only where the picture has no alpha of its own.
    png_set_filler (png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 passes for an interlaced picture and 1 otherwise.
    header.passes = png_set_interlace_handling (png);
    png_read_update_info (png, info);
    return true;
}

/** Premultiplies one row of straight BGRA, as the framework's ARGB images hold it. */
void premultiply (juce::uint8* row, png_uint_32 width) noexcept
{
    for (png_uint_32 x = 0; x < width; ++x)
    {
        auto* p = row + x * 4;
        const unsigned alpha = p[3];

        // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque
        // pixels would come out unchanged and are skipped.
        if (alpha != 255)
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) ((p[c] * alpha + 127) / 255);
    }
}

/** Full size: every pass straight into the picture's rows (which interlacing needs). */
bool readPngWhole (png_structp png, PngSource& source, const PngHeader& header, juce::Image::BitmapData& pixels)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    for (int pass = 0; pass < header.passes; ++pass)
    {
        for (png_uint_32 y = 0; y < header.height; ++y)
        {
            // Cancelling goes through png_error, so it leaves by the same jump as a damaged file,
            // with its own text.
            if (isCancelled (source.cancel))
                png_error (png, kCancelledText);

            png_read_row (png, pixels.getLinePointer ((int) y), nullptr);
        }
    }

    // Only after the last pass: a pass fills in some pixels and leaves the earlier ones in place,
    // so multiplying between passes would darken those again and again.
    for (png_uint_32 y = 0; y < header.height; ++y)
        premultiply (pixels.getLinePointer ((int) y), header.width);

    return true;
}

/** Smaller: each block of reduction x reduction pixels averaged, one source row at a time. */
bool readPngReduced (png_structp png, PngSource& source, const PngHeader& header, int reduction,
                     juce::Image::BitmapData& pixels, juce::uint8* row, juce::uint32* sums)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    const auto r = (png_uint_32) reduction;
    const int outWidth = pixels.width;

    for (png_uint_32 y = 0; y < header.height; ++y)
    {
        if (isCancelled (source.cancel))
            png_error (png, kCancelledText);

        png_read_row (png, row, nullptr);
        // Before averaging, so that the colour of transparent pixels carries no weight in a block.
        premultiply (row, header.width);

        for (png_uint_32 x = 0; x < header.width; ++x)
            for (png_uint_32 c = 0; c < 4; ++c)
                sums[(x / r) * 4 + c] += row[x * 4 + c];

        // The last row closes its block even when the block is short, or the bottom of the picture
        // would never be written.
        const bool blockEnds = (y + 1) % r == 0 || y + 1 == header.height;

        if (! blockEnds)
            continue;

        const auto outY = (int) (y / r);
        // Blocks at the bottom and right edges may be partial, so the divisor is the real pixel
        // count. For a side of 10000 at a reduction of 3, the last row is y = 9999, outY is 3333
        // and rows is 1; the last column likewise covers one pixel.
        const auto rows = y - (png_uint_32) outY * r + 1;

        for (int x = 0; x < outWidth; ++x)
        {
            const auto columns = std::min<png_uint_32> (r, header.width - (png_uint_32) x * r);
            const auto count = rows * columns;

            for (int c = 0; c < 4; ++c)
                pixels.getLinePointer (outY)[x * 4 + c] = (juce::uint8) (sums[x * 4 + c] / count);
        }

        // The sums carry over from row to row within a block and must start the next one at zero.
        std::fill (sums, sums + outWidth * 4, 0u);
    }

    return true;
}

//==================================================================================================
// JPEG

struct JpegErrors
{
    // Must stay the first member: the library hands back a pointer to the manager, and the
    // handlers cast it to the whole struct.
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char message[kMessageBytes] {};
};

struct JpegProgress
{
    // First for the same reason as in JpegErrors.
    jpeg_progress_mgr manager {};
    const std::atomic<bool>* cancel = nullptr;
};

// The library expects error_exit not to return. The jump goes to the setjmp armed last, so each
// function that calls the library arms it anew while its own frame is live.
[[noreturn]] void jpegFail (j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*> (info->err);

    // Past the memory cap the library asks for a backing store on disk, which it does not have.
    if (info->err->msg_code == JERR_NO_BACKING_STORE || info->err->msg_code == JERR_OUT_OF_MEMORY)
        std::snprintf (errors->message, kMessageBytes, "too large to hold in memory");
    else
        (*info->err->format_message) (info, errors->message);
    std::longjmp (errors->jump, 1);
}

// Drops warnings and trace messages, which the library's default handler may print to stderr.
void jpegQuiet (j_common_ptr, int) {}

// Called by the library as it works. A progressive picture's scans are read inside
// jpeg_start_decompress, before the first row comes out, so the scan limit and the cancel flag
// have to be checked here as well as between rows.
void jpegProgress (j_common_ptr info)
{
    const auto* progress = reinterpret_cast<JpegProgress*> (info->progress);
    const auto* decompress = reinterpret_cast<j_decompress_ptr> (info);

    if (info->is_decompressor && decompress->input_scan_number > kMaxJpegScans)
    {
        std::snprintf (reinterpret_cast<JpegErrors*> (info->err)->message, kMessageBytes, "more than %d scans", kMaxJpegScans);
        // The jump values differ, but the setjmp sites only test for non-zero; the message tells
        // the reasons apart.
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 2);
    }

    if (isCancelled (progress->cancel))
    {
        std::snprintf (reinterpret_cast<JpegErrors*> (info->err)->message, kMessageBytes, "%s", kCancelledText);
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 3);
    }
}

bool readJpegHeader (jpeg_decompress_struct& info, JpegErrors& errors, const void* data, std::size_t size)
{
    if (setjmp (errors.jump) != 0)
        return false;

    jpeg_create_decompress (&info);
    // After the create call, which installs the memory manager with its default limit, and before
    // the header is read.
    info.mem->max_memory_to_use = kMaxJpegMemoryBytes;
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);
    jpeg_read_header (&info, TRUE);
    return true;
}

bool startJpeg (jpeg_decompress_struct& info, JpegErrors& errors, int reduction)
{
    if (setjmp (errors.jump) != 0)
        return false;

    // Set between the header, which fills in the defaults, and the start of decompression, which
    // fixes them. This format's alpha byte is always 255, so JPEG rows need no premultiplying.
    info.out_color_space = JCS_EXT_BGRA;
    // The decoder halves exactly, up to an eighth: the largest such step within the reduction is
    // taken there, and what is left of it is averaged afterwards.
    unsigned denominator = 1;

    // A reduction of 3 gives 2, 4 gives 4, and anything from 8 up gives 8.
    while (denominator * 2 <= (unsigned) std::min (reduction, 8))
        denominator *= 2;

    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_start_decompress (&info);
    return true;
}

bool readJpegRows (jpeg_decompress_struct& info, JpegErrors& errors, int reduction, juce::Image::BitmapData& pixels,
                   juce::uint8* row, juce::uint32* sums, const std::atomic<bool>* cancel)
{
    if (setjmp (errors.jump) != 0)
        return false;

    const auto r = (JDIMENSION) reduction;
    const int outWidth = pixels.width;

    while (info.output_scanline < info.output_height)
    {
        if (isCancelled (cancel))
        {
            std::snprintf (errors.message, kMessageBytes, "%s", kCancelledText);
            return false;
        }

        // Taken before the read, which moves output_scanline on by one.
        const auto y = info.output_scanline;

        // With nothing left to average, the library writes straight into the image.
        if (r == 1)
        {
            auto* line = pixels.getLinePointer ((int) y);
            jpeg_read_scanlines (&info, &line, 1);
            continue;
        }

        jpeg_read_scanlines (&info, &row, 1);

        for (JDIMENSION x = 0; x < info.output_width; ++x)
            for (JDIMENSION c = 0; c < 4; ++c)
                sums[(x / r) * 4 + c] += row[x * 4 + c];

        if ((y + 1) % r != 0 && y + 1 != info.output_height)
            continue;

        const auto outY = (int) (y / r);

        if (outY >= pixels.height)
            break;

        const auto rows = y - (JDIMENSION) outY * r + 1;

        for (int x = 0; x < outWidth; ++x)
        {
            const auto columns = std::min<JDIMENSION> (r, info.output_width - (JDIMENSION) x * r);

            for (int c = 0; c < 4; ++c)
                pixels.getLinePointer (outY)[x * 4 + c] = (juce::uint8) (sums[x * 4 + c] / (rows * columns));
        }

        std::fill (sums, sums + outWidth * 4, 0u);
    }

    return true;
}

// Rounds up so that a partial last block still gets a pixel: 10000 by 3 gives 3334. Expects a
// non-negative a and a positive b.
int ceilDiv (juce::int64 a, int b) noexcept
{
    return (int) ((a + b - 1) / b);
}
} // namespace

bool isPng (const void* data, std::size_t size) noexcept
{
    // The size is checked first because png_sig_cmp reads 8 bytes; it returns 0 on a match.
    return data != nullptr && size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0;
}

bool isJpeg (const void* data, std::size_t size) noexcept
{
    const auto* p = static_cast<const juce::uint8*> (data);
    return p != nullptr && size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

juce::String tooLargeText()
{
    return "The picture is larger than " + juce::String (kMaxSourceSide) + " pixels on a side.";
}

int reductionFor (juce::int64 width, juce::int64 height) noexcept
{
    // The 1 keeps an empty size from giving a reduction of 0, which callers divide by. A side of
    // 4096 gives 1, 4097 gives 2 and 10000 gives 3.
    const auto side = std::max<juce::int64> ({ width, height, 1 });
    return (int) ((side + kMaxDecodedSide - 1) / kMaxDecodedSide);
}

Decoded decodePng (const void* data, std::size_t size, const std::atomic<bool>* cancel)
{
    Decoded result;

    if (! isPng (data, size))
    {
        result.failure = "It is not a PNG picture.";
        return result;
    }

    PngSource source;
    source.data = static_cast<const juce::uint8*> (data);
    source.size = size;
    source.cancel = cancel;

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &source, pngFail, pngWarn);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

    if (info == nullptr)
    {
        // Reached when either struct could not be made; a null png is accepted and ignored.
        png_destroy_read_struct (&png, nullptr, nullptr);
        result.failure = "There is not enough memory to read it.";
        return result;
    }

    png_set_read_fn (png, &source, pngRead);
    PngHeader header;
    bool read = readPngHeader (png, info, header);
    const int reduction = read ? reductionFor (header.width, header.height) : 1;
    const bool tooLarge = read && (header.width > (png_uint_32) kMaxSourceSide || header.height > (png_uint_32) kMaxSourceSide);
    read = read && ! tooLarge;

    if (read)
    {
        result.sourceSize = { (int) header.width, (int) header.height };

        if (reduction > 1 && header.passes > 1)
        {
            // Interlaced rows arrive in passes over the whole picture, which would have to be held
            // at full size.
            std::snprintf (source.message, sizeof (source.message), "interlaced and larger than %d pixels", kMaxDecodedSide);
            read = false;
        }
    }

    if (read)
    {
        try
        {
            // Left uncleared because a successful read writes every pixel, and a failed one drops
            // the image.
            result.image = juce::Image (juce::Image::ARGB, ceilDiv (header.width, reduction),
                                        ceilDiv (header.height, reduction), false);
            juce::Image::BitmapData pixels (result.image, juce::Image::BitmapData::writeOnly);

            if (reduction == 1)
            {
                read = readPngWhole (png, source, header, pixels);
            }
            else
            {
                std::vector<juce::uint8> row ((size_t) header.width * 4);
                std::vector<juce::uint32> sums ((size_t) pixels.width * 4, 0u);
                read = readPngReduced (png, source, header, reduction, pixels, row.data(), sums.data());
            }
        }
        catch (const std::bad_alloc&)
        {
            std::snprintf (source.message, sizeof (source.message), "not enough memory");
            read = false;
        }
    }

    png_destroy_read_struct (&png, &info, nullptr);

    if (! read)
    {
        const bool cancelled = std::strcmp (source.message, kCancelledText) == 0;
        result = {};
        result.failure = tooLarge ? tooLargeText() : cancelled ? juce::String (kCancelledText) : damagedText (source.message);
    }

    return result;
}

Decoded decodeJpeg (const void* data, std::size_t size, const std::atomic<bool>* cancel)
{
    Decoded result;

    if (! isJpeg (data, size))
    {
        result.failure = "It is not a JPEG picture.";
        return result;
    }

    // Zeroed so that the destroy call below finds no memory manager, and does nothing, if creation
    // itself fails.
    jpeg_decompress_struct info {};
    JpegErrors errors;
    // Fills in all the default handlers, so the replacements have to be set after it, and all of
    // this before the create call, which can already report an error.
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegQuiet;
    JpegProgress progress;
    progress.manager.progress_monitor = jpegProgress;
    progress.cancel = cancel;

    bool read = readJpegHeader (info, errors, data, size);
    // Only now, because creating the decompressor clears the struct apart from its error manager
    // and client data.
    info.progress = &progress.manager;

    const bool tooLarge = read && (info.image_width > (JDIMENSION) kMaxSourceSide || info.image_height > (JDIMENSION) kMaxSourceSide);
    read = read && ! tooLarge;

    int remaining = 1;

    if (read)
    {
        const int reduction = reductionFor (info.image_width, info.image_height);
        read = startJpeg (info, errors, reduction);
        // What the decoder's eighths left over is averaged over blocks.
        remaining = read ? reductionFor (info.output_width, info.output_height) : 1;
    }

    if (read)
    {
        try
        {
            result.sourceSize = { (int) info.image_width, (int) info.image_height };
            result.image = juce::Image (juce::Image::ARGB, ceilDiv (info.output_width, remaining),
                                        ceilDiv (info.output_height, remaining), false);
            juce::Image::BitmapData pixels (result.image, juce::Image::BitmapData::writeOnly);
            std::vector<juce::uint8> row ((size_t) info.output_width * 4);
            std::vector<juce::uint32> sums ((size_t) pixels.width * 4, 0u);
            read = readJpegRows (info, errors, remaining, pixels, row.data(), sums.data(), cancel);
        }
        catch (const std::bad_alloc&)
        {
            std::snprintf (errors.message, kMessageBytes, "not enough memory");
            read = false;
        }
    }

    // Frees the library's memory at whatever stage the decode stopped, so jpeg_finish_decompress
    // is not needed first.
    jpeg_destroy_decompress (&info);

    if (! read)
    {
        const bool cancelled = std::strcmp (errors.message, kCancelledText) == 0;
        result = {};
        result.failure = tooLarge ? tooLargeText() : cancelled ? juce::String (kCancelledText) : damagedText (errors.message);
    }

    return result;
}
} // namespace PictureDecoding
