#pragma once

#include "io/GifDecoder.h"
#include "model/Note.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>
#include <vector>

/** Files dropped on the roll, read as untrusted input: what kind a path is by its extension, the
    notes of a MIDI or MPE file as bytes in, notes out (for the roll and for the fuzzers), and the
    one picture loader of the overlay. */
namespace DroppedFiles
{
enum class Kind
{
    other,
    notes,
    audio,
    picture
};

/** The reason a dropped file of no bytes gives. */
constexpr const char* kEmptyFileText = "The file is empty.";

/** A dropped file is read only up to this size; larger ones are refused unread. */
constexpr juce::int64 kMaxFileBytes = juce::int64 (256) << 20;

/** The path's extension from its last dot, when that dot is in the file name, lower-cased. */
juce::String extensionOf (const juce::String& path);
Kind kindOf (const juce::String& path);

/** The preview of the notes a drop adds: their keys, spans, velocities and pitch curves, the
    earliest starting at beat 0. The preview is made from the very notes the drop adds, so it shows
    what the drop will do and the file is read once. */
std::vector<Note> previewOf (const std::vector<Note>& dropped);

/** previewOf the notes parseDroppedNotes reads from the bytes. */
std::vector<Note> parsePreviewNotes (const void* data, std::size_t size, const juce::String& extension);

/** The notes a drop adds, limited as an import limits them and in file order, before placing. */
struct Notes
{
    std::vector<Note> notes;
    /** MIDI files only: the notes given a pitch curve and the bend range read. */
    bool fromMidi = false;
    int expressiveCount = 0;
    double bendRange = 0.0;
    /** Why the file could not be read, as the user reads it; empty when it was. */
    juce::String failure;
};

/** The notes a drop adds from a file's bytes; a raised cancel (may be null) stops a MIDI file's
    read with no notes. */
Notes parseDroppedNotes (const void* data, std::size_t size, const juce::String& extension,
                         const std::atomic<bool>* cancel = nullptr);

/** Reads a dropped file's notes (readNotesFileBytes: only a regular file, not too large); when it
    cannot be read, no notes and the reason. A raised cancel (may be null) stops the read. */
Notes readDroppedNotes (const juce::File& file, const std::atomic<bool>* cancel = nullptr);

/** A picture for the overlay: a still image, or the frames of an animated GIF with the first
    frame as the image. */
struct Picture
{
    juce::Image image;
    std::vector<GifFrame> frames;
    /** The size the picture is shown at: its size in the file, also when a large one was decoded
        smaller. */
    juce::Point<int> size;
    /** Why the file gave no picture, as the user reads it; empty when it did. */
    juce::String failure;

    bool isValid() const noexcept { return image.isValid(); }
};

/** The width and height a picture's header gives (PNG, JPEG, GIF, BMP), or an empty point. */
juce::Point<int> headerSize (const void* data, std::size_t size);

/** Decodes a picture from bytes: PNG and JPEG by the system's libraries (a large one decoded
    smaller, see PictureDecoding), a GIF with two or more frames keeps them all, a BMP goes to the
    framework's loader. A picture whose header names a side above GifLimits::kMaxSide is refused
    before it is decoded, as is a GIF whose screen alone passes the memory cap. A raised cancel
    flag (may be null) ends a PNG or JPEG decode early with a failure. */
Picture decodePicture (const void* data, std::size_t size, const juce::String& extension,
                       const std::atomic<bool>* cancel = nullptr);
Picture loadPicture (const juce::File& file, const std::atomic<bool>* cancel = nullptr);
} // namespace DroppedFiles
