/*
 * Loads the first usable picture of several files on a worker thread. The shared flag stops a
 * running load, while the generation counter voids a result already posted, which the flag can no
 * longer reach.
 */
#include "roll/editing/OverlayPictureLoad.h"

OverlayPictureLoad::~OverlayPictureLoad()
{
    cancel();
}

void OverlayPictureLoad::cancel()
{
    // If ticket 1 has been posted and a new start raises the count to 2, the old result no longer
    // matches and is dropped.
    ++*generation;

    if (cancelled != nullptr)
        cancelled->store (true);

    join();
}

void OverlayPictureLoad::join()
{
    if (worker.joinable())
        worker.join();
}

void OverlayPictureLoad::start (const juce::StringArray& paths, Post post, Done done)
{
    cancel();
    cancelled = std::make_shared<std::atomic<bool>> (false);
    const int ticket = *generation;

    // The thread captures shared pointers and copies instead of this, so a posted task can still
    // run after the object is destroyed.
    worker = std::thread ([paths, post = std::move (post), done = std::move (done), flag = cancelled,
                           current = generation, ticket]
    {
        DroppedFiles::Picture picture;
        juce::String name;

        for (const auto& path : paths)
        {
            if (flag->load())
                return;

            const juce::File file (path);
            // Overwritten for each file, so a refusal is reported with its own file's name.
            name = file.getFileName();
            picture = DroppedFiles::loadPicture (file, flag.get());

            if (picture.isValid())
                break;
        }

        if (flag->load())
            return;

        post ([done, current, ticket, picture = std::move (picture), name]() mutable
        {
            // A load that was cancelled or replaced meanwhile leaves the overlay as it is.
            if (*current == ticket)
                done (std::move (picture), name);
        });
    });
}
