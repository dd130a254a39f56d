// nv_screen: the window walks' eyes. A walk takes some three screenshots a row and compares regions
// of them; done with the general image tools, each capture, comparison and picture cost a process
// start and a pass through a general decoder, some 0.3-0.7 s of CPU each, which on a two-core
// machine the tests running beside the walk pay for. This does the same in a few milliseconds:
//
//   nv_screen grab FILE            the whole display ($DISPLAY) into FILE; prints its digest
//   nv_screen digest               the digest of the display, nothing kept
//   nv_screen differs A B FUZZ [X Y W H]
//                                  the pixels of the region that differ between two captures by
//                                  more than FUZZ percent, and the box round them: "N WxH+X+Y"
//   nv_screen png FILE OUT         a capture as a PNG, for the walk's gallery
//
// Two pixels differ as the image tools' fuzz has it: when one of their colour channels differs by
// more than FUZZ percent of full scale.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr char kMagic[8] = { 'N', 'V', 'S', 'C', 'R', 'E', 'E', 'N' };
constexpr size_t kHeaderBytes = sizeof kMagic + 2 * sizeof (std::uint32_t);

[[noreturn]] void fail (const std::string& why)
{
    std::fprintf (stderr, "nv_screen: %s\n", why.c_str());
    std::exit (2);
}

/** Pixels as the display's 32-bit visuals lay them out: blue, green, red, unused; rows `stride`
    bytes apart. Views only: the pixels belong to an X image or a mapped file. */
struct Pixels
{
    std::uint32_t width = 0, height = 0;
    const std::uint8_t* data = nullptr;
    size_t stride = 0;

    const std::uint8_t* row (std::uint32_t y) const { return data + (size_t) y * stride; }
};

/** The whole display, held while it lives. */
class DisplayGrab
{
public:
    DisplayGrab()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            fail ("cannot open the display");

        const Window root = DefaultRootWindow (display);
        XWindowAttributes attributes;
        XGetWindowAttributes (display, root, &attributes);
        image = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes,
                           ZPixmap);

        if (image == nullptr || image->bits_per_pixel != 32)
            fail ("the display's pixels are not 32-bit");
    }

    ~DisplayGrab()
    {
        XDestroyImage (image);
        XCloseDisplay (display);
    }

    Pixels pixels() const
    {
        return { (std::uint32_t) image->width, (std::uint32_t) image->height,
                 reinterpret_cast<const std::uint8_t*> (image->data), (size_t) image->bytes_per_line };
    }

private:
    Display* display = nullptr;
    XImage* image = nullptr;
};

/** A capture written by `grab`, mapped read-only. */
class CaptureFile
{
public:
    explicit CaptureFile (const char* path)
    {
        const int fd = open (path, O_RDONLY);
        struct stat info {};

        if (fd < 0 || fstat (fd, &info) != 0 || (size_t) info.st_size < kHeaderBytes)
            fail (std::string ("not a capture: ") + path);

        size = (size_t) info.st_size;
        mapped = mmap (nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        close (fd);

        if (mapped == MAP_FAILED)
            fail (std::string ("cannot read ") + path);

        const auto* bytes = static_cast<const std::uint8_t*> (mapped);
        std::memcpy (&view.width, bytes + sizeof kMagic, sizeof view.width);
        std::memcpy (&view.height, bytes + sizeof kMagic + sizeof view.width, sizeof view.height);
        view.data = bytes + kHeaderBytes;
        view.stride = (size_t) view.width * 4;

        if (std::memcmp (bytes, kMagic, sizeof kMagic) != 0 || view.width > 16384 || view.height > 16384
            || size != kHeaderBytes + view.stride * view.height)
            fail (std::string ("not a whole capture: ") + path);
    }

    ~CaptureFile() { munmap (mapped, size); }

    const Pixels& pixels() const { return view; }

private:
    void* mapped = nullptr;
    size_t size = 0;
    Pixels view;
};

/** FNV-1a over the colour bytes: equal digests, equal screens. */
std::string digestOf (const Pixels& pixels)
{
    std::uint64_t hash = 14695981039346656037ull;

    for (std::uint32_t y = 0; y < pixels.height; ++y)
    {
        const auto* p = pixels.row (y);

        for (std::uint32_t x = 0; x < pixels.width; ++x, p += 4)
            for (int c = 0; c < 3; ++c)
                hash = (hash ^ p[c]) * 1099511628211ull;
    }

    char text[17];
    std::snprintf (text, sizeof text, "%016" PRIx64, hash);
    return text;
}

void write (const Pixels& pixels, const char* path)
{
    FILE* file = std::fopen (path, "wb");
    bool written = file != nullptr && std::fwrite (kMagic, sizeof kMagic, 1, file) == 1
                && std::fwrite (&pixels.width, sizeof pixels.width, 1, file) == 1
                && std::fwrite (&pixels.height, sizeof pixels.height, 1, file) == 1;

    for (std::uint32_t y = 0; written && y < pixels.height; ++y)
        written = std::fwrite (pixels.row (y), (size_t) pixels.width * 4, 1, file) == 1;

    if (file == nullptr || std::fclose (file) != 0 || ! written)
        fail (std::string ("cannot write ") + path);
}

int differs (const Pixels& a, const Pixels& b, double fuzzPercent, std::int64_t x0, std::int64_t y0, std::int64_t w,
             std::int64_t h)
{
    if (a.width != b.width || a.height != b.height)
        fail ("the captures differ in size");

    const auto left = (std::uint32_t) std::clamp<std::int64_t> (x0, 0, a.width);
    const auto top = (std::uint32_t) std::clamp<std::int64_t> (y0, 0, a.height);
    const auto right = (std::uint32_t) std::clamp<std::int64_t> (x0 + w, left, a.width);
    const auto bottom = (std::uint32_t) std::clamp<std::int64_t> (y0 + h, top, a.height);
    const double limit = fuzzPercent / 100.0 * 255.0;

    long long count = 0;
    std::uint32_t minX = right, minY = bottom, maxX = 0, maxY = 0;

    for (std::uint32_t y = top; y < bottom; ++y)
    {
        const auto* p = a.row (y) + 4 * (size_t) left;
        const auto* q = b.row (y) + 4 * (size_t) left;

        for (std::uint32_t x = left; x < right; ++x, p += 4, q += 4)
        {
            int distance = 0;

            for (int c = 0; c < 3; ++c)
                distance = std::max (distance, std::abs (p[c] - q[c]));

            if (distance > limit)
            {
                ++count;
                minX = std::min (minX, x);
                minY = std::min (minY, y);
                maxX = std::max (maxX, x);
                maxY = std::max (maxY, y);
            }
        }
    }

    if (count == 0)
        std::printf ("0 0x0+0+0\n");
    else
        std::printf ("%lld %ux%u+%u+%u\n", count, maxX - minX + 1, maxY - minY + 1, minX - left, minY - top);

    return 0;
}

void writePng (const Pixels& pixels, const char* path)
{
    FILE* file = std::fopen (path, "wb");

    if (file == nullptr)
        fail (std::string ("cannot write ") + path);

    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);

    if (png == nullptr || info == nullptr || setjmp (png_jmpbuf (png)))
        fail (std::string ("cannot encode ") + path);

    png_init_io (png, file);
    // Quick and still small: screens are mostly flat colour.
    png_set_compression_level (png, 1);
    png_set_filter (png, 0, PNG_FILTER_SUB);
    png_set_IHDR (png, info, pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    png_set_filler (png, 0, PNG_FILLER_AFTER);
    png_set_bgr (png);

    for (std::uint32_t y = 0; y < pixels.height; ++y)
        png_write_row (png, const_cast<png_bytep> (pixels.row (y)));

    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    std::fclose (file);
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";

    if (command == "grab" && argc == 3)
    {
        const DisplayGrab grab;
        write (grab.pixels(), argv[2]);
        std::printf ("%s\n", digestOf (grab.pixels()).c_str());
        return 0;
    }

    if (command == "digest" && argc == 2)
    {
        const DisplayGrab grab;
        std::printf ("%s\n", digestOf (grab.pixels()).c_str());
        return 0;
    }

    if (command == "differs" && (argc == 5 || argc == 9))
    {
        const CaptureFile a (argv[2]), b (argv[3]);
        const double fuzz = std::atof (argv[4]);

        if (argc == 5)
            return differs (a.pixels(), b.pixels(), fuzz, 0, 0, a.pixels().width, a.pixels().height);

        return differs (a.pixels(), b.pixels(), fuzz, std::atoll (argv[5]), std::atoll (argv[6]), std::atoll (argv[7]),
                        std::atoll (argv[8]));
    }

    if (command == "png" && argc == 4)
    {
        const CaptureFile capture (argv[2]);
        writePng (capture.pixels(), argv[3]);
        return 0;
    }

    std::fprintf (stderr, "usage: nv_screen grab FILE | digest | differs A B FUZZ [X Y W H] | png FILE OUT\n");
    return 2;
}
