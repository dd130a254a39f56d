#pragma once

#include "io/DroppedFiles.h"
#include "model/PreparedNotes.h"
#include "roll/view/RollNoteIndex.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class NoteStore;

/** A MIDI or MPE file dragged onto the roll, read and made ready on a thread of its own, so that
    neither the preview nor the drop holds the window still, whatever the file holds.

    The thread reads the file once, for the preview and the drop alike, and posts the preview. It
    then waits for the drop: once place() says where the notes land, it moves them there, builds
    the store's note list as it will be (NoteStore::prepareNotes) and the roll's index of it, and
    posts the result, which the message thread only swaps in. Destroying the read (the drag left,
    another began, the roll closed) cancels it and waits for the thread. */
class DroppedNotesRead
{
public:
    using Post = std::function<void (std::function<void()>)>;

    /** Where the notes land: the earliest at `beat`, every note moved by `shift` semitones; without
        a shift, by the whole octaves that take the lowest note to the octave of `pitchUnderDrop`. */
    struct Placement
    {
        double beat = 0.0;
        std::optional<int> shift;
        int pitchUnderDrop = 60;
    };

    /** What the message thread swaps in after a drop. */
    struct Prepared
    {
        /** The file's counts and the reason it could not be read (its notes are in `notes`). */
        DroppedFiles::Notes read;
        PreparedNotes notes;
        std::unique_ptr<RollNoteIndex> index;
    };

    /** Message thread, through post, once the file is read: the preview (empty when the file
        holds no notes or cannot be read). Set before start. */
    std::function<void (std::vector<Note> preview)> onPreview;

    DroppedNotesRead (const juce::File& file, NoteStore& store, Post post);
    ~DroppedNotesRead();

    /** Starts the thread. */
    void start();

    const juce::File& getFile() const noexcept { return file; }

    /** The drop: the notes are placed and prepared on the thread, then onPrepared comes through
        post, when getPrepared holds the result. Only once. */
    void place (const Placement& placement, std::function<void()> onPrepared);
    Prepared& getPrepared() noexcept { return prepared; }

    /** Waits until the file is read and its preview posted (tests). */
    void waitUntilRead();

    /** True once the thread has ended (its last post is made). */
    bool isDone() const noexcept { return done.load(); }
    /** Waits for the thread to end (tests; the destructor). */
    void waitUntilDone();

    /** The octave shift that takes the anchor's octave to the pitch's (limited to 0..127). */
    static int octaveShift (int pitch, int anchorPitch) noexcept;
    /** The lowest note number of the notes, at most 127: the note the octave shift keys on. */
    static int lowestNoteNumber (const std::vector<Note>& notes) noexcept;

private:
    void run();
    void prepare (DroppedFiles::Notes&& fileNotes, const Placement& placement);

    const juce::File file;
    NoteStore& store;
    Post post;

    std::mutex lock;
    std::condition_variable wake;
    std::optional<Placement> placement;
    bool read = false;
    std::function<void()> onPrepared;
    Prepared prepared;
    std::atomic<bool> cancelled { false }, done { false };
    std::thread worker;
};
