#include "io/DroppedFiles.h"

#include "io/MidiFileImport.h"
#include "io/MpeJsonFile.h"
#include "io/PictureDecoding.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace DroppedFiles
{
namespace
{
constexpr int kMaxSide = GifLimits::kMaxSide;
constexpr const char* kNotAPictureText = "It is not a PNG, JPEG, GIF or BMP picture, or it is damaged.";

/** A dropped file's bytes, or why there are none: it is not a regular file, is too large, cannot
    be read or is empty. */
juce::Result loadDropped (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (auto loaded = RegularFile::load (file, bytes, kMaxFileBytes); loaded.failed())
        return loaded;

    return bytes.isEmpty() ? juce::Result::fail (kEmptyFileText) : juce::Result::ok();
}

bool isMpe (const juce::String& extension)
{
    return extension == ".mpe";
}

void startAtZero (std::vector<Note>& notes)
{
    if (notes.empty())
        return;

    const double earliest = std::min_element (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                                              { return a.startBeat < b.startBeat; })->startBeat;

    for (auto& note : notes)
        note.startBeat -= earliest;
}

/** An MPE file's notes as a drop reads them: keys, spans, velocities and pitch curves. Release
    velocity, ghosting and the expression curves stay at their defaults. */
std::vector<Note> mpeNotes (const void* data, std::size_t size, juce::String* failure = nullptr)
{
    auto notes = readMpeJsonText (juce::String::fromUTF8 (static_cast<const char*> (data), (int) size), failure);

    for (auto& note : notes)
    {
        const Note defaults;
        note.releaseVelocity = defaults.releaseVelocity;
        note.ghosted = false;
        note.pressurePoints.clear();
        note.slidePoints.clear();
        note.panPoints.clear();
        note.pressureEdited = note.slideEdited = note.panEdited = false;
    }

    return notes;
}

int bigEndian16 (const juce::uint8* p) noexcept { return (p[0] << 8) | p[1]; }
int littleEndian16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }

juce::int64 bigEndian32 (const juce::uint8* p) noexcept
{
    return (juce::int64 (p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

juce::int64 littleEndian32Magnitude (const juce::uint8* p) noexcept
{
    const auto value = static_cast<juce::int32> (juce::uint32 (p[0]) | (juce::uint32 (p[1]) << 8)
                                                 | (juce::uint32 (p[2]) << 16) | (juce::uint32 (p[3]) << 24));
    return value < 0 ? -juce::int64 (value) : juce::int64 (value);
}

juce::Point<int> clampedSize (juce::int64 w, juce::int64 h) noexcept
{
    // Anything past the limit reads as one above it, so the caller's comparison refuses it.
    const auto limit = [] (juce::int64 v) { return (int) std::min<juce::int64> (v, kMaxSide + 1); };
    return { limit (w), limit (h) };
}

juce::Point<int> jpegSize (const juce::uint8* p, std::size_t size) noexcept
{
    std::size_t at = 2;

    while (at + 9 <= size)
    {
        // As the decoder does: bytes between markers are skipped, and so are fill bytes.
        if (p[at] != 0xFF)
        {
            ++at;
            continue;
        }

        const int marker = p[at + 1];

        if (marker == 0xFF)
        {
            ++at;
            continue;
        }

        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;

        if (startOfFrame)
            return { bigEndian16 (p + at + 7), bigEndian16 (p + at + 5) };

        at += 2 + (std::size_t) bigEndian16 (p + at + 2);
    }

    return {};
}

bool isGif (const void* data, std::size_t size)
{
    return size >= 3 && std::memcmp (data, "GIF", 3) == 0;
}

/** Whether the bytes start as the framework's loaders take a PNG or a JPEG to start: enough for
    them to decode the file as one, whatever follows. */
bool startsLikePng (const juce::uint8* p, std::size_t size) noexcept
{
    return size >= 4 && std::memcmp (p, "\x89PNG", 4) == 0;
}

bool startsLikeJpeg (const juce::uint8* p, std::size_t size) noexcept
{
    return size >= 2 && p[0] == 0xFF && p[1] == 0xD8;
}
} // namespace

juce::String extensionOf (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    const int separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return dot > separator ? path.substring (dot).toLowerCase() : juce::String();
}

Kind kindOf (const juce::String& path)
{
    static const juce::StringArray notes { ".mid", ".midi", ".mpe" };
    static const juce::StringArray audio { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" };
    static const juce::StringArray pictures { ".png", ".jpg", ".jpeg", ".bmp", ".gif" };
    const auto extension = extensionOf (path);

    if (notes.contains (extension))
        return Kind::notes;

    if (audio.contains (extension))
        return Kind::audio;

    if (pictures.contains (extension))
        return Kind::picture;

    return Kind::other;
}

std::vector<Note> previewOf (const std::vector<Note>& dropped)
{
    std::vector<Note> preview;
    preview.reserve (dropped.size());

    for (const auto& note : dropped)
    {
        Note shown;
        shown.noteNumber = note.noteNumber;
        shown.startBeat = note.startBeat;
        shown.lengthBeats = note.lengthBeats;
        shown.velocity = note.velocity;
        shown.pitchPoints = note.pitchPoints;
        preview.push_back (std::move (shown));
    }

    startAtZero (preview);
    return preview;
}

std::vector<Note> parsePreviewNotes (const void* data, std::size_t size, const juce::String& extension)
{
    return previewOf (parseDroppedNotes (data, size, extension).notes);
}

Notes parseDroppedNotes (const void* data, std::size_t size, const juce::String& extension,
                         const std::atomic<bool>* cancel)
{
    Notes result;

    if (data == nullptr || size == 0)
        return result;

    if (isMpe (extension))
    {
        result.notes = limitImportedNotes (mpeNotes (data, size, &result.failure));
        return result;
    }

    auto imported = importMidiFileData (data, size, cancel);
    result.fromMidi = true;
    result.notes = limitImportedNotes (std::move (imported.notes));
    result.expressiveCount = imported.bentNoteCount;
    result.bendRange = imported.bendRange;
    result.failure = imported.failure;
    return result;
}

Notes readDroppedNotes (const juce::File& file, const std::atomic<bool>* cancel)
{
    juce::MemoryBlock bytes;
    Notes refused;

    if (refused.failure = readNotesFileBytes (file, bytes, cancel); refused.failure.isNotEmpty())
        return refused;

    if (bytes.isEmpty())
    {
        refused.failure = kEmptyFileText;
        return refused;
    }

    return parseDroppedNotes (bytes.getData(), bytes.getSize(), extensionOf (file.getFullPathName()), cancel);
}

juce::Point<int> headerSize (const void* data, std::size_t size)
{
    const auto* p = static_cast<const juce::uint8*> (data);

    if (p == nullptr)
        return {};

    if (size >= 24 && startsLikePng (p, size))
        return clampedSize (bigEndian32 (p + 16), bigEndian32 (p + 20));

    if (size >= 10 && isGif (p, size))
        return { littleEndian16 (p + 6), littleEndian16 (p + 8) };

    if (size >= 26 && p[0] == 'B' && p[1] == 'M')
        return clampedSize (littleEndian32Magnitude (p + 18), littleEndian32Magnitude (p + 22));

    if (size >= 4 && startsLikeJpeg (p, size))
        return jpegSize (p, size);

    return {};
}

Picture decodePicture (const void* data, std::size_t size, const juce::String& extension, const std::atomic<bool>* cancel)
{
    Picture picture;

    const auto refuse = [&picture] (const juce::String& why)
    {
        picture = {};
        picture.failure = why;
        return picture;
    };

    if (data == nullptr || size == 0)
        return refuse (kEmptyFileText);

    // Read as the decoders read the header: a side past the limit is refused before decoding.
    const auto side = headerSize (data, size);

    if (side.x > kMaxSide || side.y > kMaxSide)
        return refuse (PictureDecoding::tooLargeText());

    if (PictureDecoding::isPng (data, size) || PictureDecoding::isJpeg (data, size))
    {
        auto decoded = PictureDecoding::isPng (data, size) ? PictureDecoding::decodePng (data, size, cancel)
                                                          : PictureDecoding::decodeJpeg (data, size, cancel);

        if (decoded.failure.isNotEmpty())
            return refuse (decoded.failure);

        picture.image = std::move (decoded.image);
        picture.size = decoded.sourceSize;
        return picture;
    }

    // The framework's loaders take any file starting like a PNG or a JPEG for one, and its PNG
    // loader crashes on a damaged one: what the own decoders did not recognise never reaches them.
    if (const auto* p = static_cast<const juce::uint8*> (data); startsLikePng (p, size) || startsLikeJpeg (p, size))
        return refuse (kNotAPictureText);

    try
    {
        if (extension == ".gif" || isGif (data, size))
        {
            // The framework's loader would build the whole screen too: one that alone passes
            // the cap is refused here.
            if (std::size_t (side.x) * std::size_t (side.y) * 4u > GifLimits::kMaxDecodedBytes)
                return refuse (PictureDecoding::tooLargeText());

            // A still GIF too: the framework's GIF loader shifts past an int's width on a damaged
            // file, so no GIF reaches it.
            std::vector<GifFrame> frames;

            if (! decodeGifFrames (frames, static_cast<const std::uint8_t*> (data), size))
                return refuse (kNotAPictureText);

            picture.image = frames.front().image;
            picture.size = picture.image.getBounds().getBottomRight();

            if (frames.size() >= 2)
                picture.frames = std::move (frames);

            return picture;
        }

        // Only formats whose header was read and sized above reach the framework's loader.
        if (side.isOrigin())
            return refuse (kNotAPictureText);

        picture.image = juce::ImageFileFormat::loadFrom (data, size);
    }
    catch (const std::bad_alloc&)
    {
        return refuse ("There is not enough memory to read it.");
    }

    if (! picture.image.isValid())
        return refuse (kNotAPictureText);

    picture.size = picture.image.getBounds().getBottomRight();
    return picture;
}

Picture loadPicture (const juce::File& file, const std::atomic<bool>* cancel)
{
    juce::MemoryBlock bytes;

    if (auto loaded = loadDropped (file, bytes); loaded.failed())
    {
        Picture refused;
        refused.failure = loaded.getErrorMessage();
        return refused;
    }

    return decodePicture (bytes.getData(), bytes.getSize(), extensionOf (file.getFullPathName()), cancel);
}
} // namespace DroppedFiles
