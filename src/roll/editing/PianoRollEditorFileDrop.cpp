// Files dragged over and dropped on the roll. A MIDI or MPE file's notes are read once, on entry,
// on a thread of their own (DroppedNotesRead), and previewed where they would land once read: at
// the snapped beat under the mouse, moved by whole octaves towards the row under it. On the drop a
// picture wins over everything else and becomes the overlay; then an audio file opens the Scan
// Audio dialog; then the notes are added where the preview showed them, as one undo step and one
// publication, prepared on that thread so that the window only swaps them in. Every file is
// untrusted: its values are limited as an import limits them, only regular files are read, and
// one that cannot be read says why.

#include "roll/view/PianoRollEditor.h"

#include "io/DroppedFiles.h"
#include "model/NoteStore.h"
#include "platform/RegularFile.h"
#include "roll/editing/DroppedNotesRead.h"

#include <algorithm>
#include <vector>

namespace
{
using DroppedFiles::Kind;

bool hasNotes (const juce::String& path)
{
    return DroppedFiles::kindOf (path) == Kind::notes;
}
} // namespace

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(),
                        [] (const juce::String& path) { return DroppedFiles::kindOf (path) != Kind::other; });
}

double PianoRollEditor::dropBeatAt (int x) const noexcept
{
    return snapTimeNonNegative (xToBeat (static_cast<float> (x)), false);
}

int PianoRollEditor::dropOctaveShiftAt (int y, int anchorPitch) const noexcept
{
    return DroppedNotesRead::octaveShift (yToPitch (static_cast<float> (y)), anchorPitch);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    auto& drop = fileDrop;
    drop.dragHoverActive = true;
    drop.dropPreviewValid = false;
    drop.dropPreviewNotes.clear();
    droppedNotesRead.reset();

    if (const auto* path = std::find_if (files.begin(), files.end(), hasNotes); path != files.end())
        droppedNotesRead = startDroppedNotesRead (juce::File (*path));

    fileDragMove (files, x, y);
}

std::unique_ptr<DroppedNotesRead> PianoRollEditor::startDroppedNotesRead (const juce::File& file)
{
    auto read = std::make_unique<DroppedNotesRead> (file, *noteStore, postAsync);
    auto* const address = read.get();

    // The preview shows once the file is read, while the drag is still this file's.
    read->onPreview = [safe = juce::Component::SafePointer<PianoRollEditor> (this), address] (std::vector<Note> preview)
    {
        auto* roll = safe.getComponent();

        if (roll == nullptr || roll->droppedNotesRead.get() != address || preview.empty())
            return;

        auto& drop = roll->fileDrop;
        drop.dropPreviewNotes = std::move (preview);
        drop.dropPreviewValid = true;
        drop.dropPreviewAnchorPitch = DroppedNotesRead::lowestNoteNumber (drop.dropPreviewNotes);
        roll->fileDragMove ({}, drop.dropMouseX, drop.dropMouseY);
    };

    read->start();
    return read;
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    auto& drop = fileDrop;
    drop.dropMouseX = x;
    drop.dropMouseY = y;

    if (drop.dropPreviewValid)
    {
        drop.dropPreviewStartBeat = dropBeatAt (x);
        drop.dropPreviewPitchShift = dropOctaveShiftAt (y, drop.dropPreviewAnchorPitch);
    }

    repaintRoll();
}

void PianoRollEditor::fileDragExit (const juce::StringArray&)
{
    droppedNotesRead.reset();
    auto& drop = fileDrop;
    drop.dragHoverActive = false;
    drop.dropPreviewValid = false;
    drop.dropPreviewNotes.clear();
    drop.dropPreviewPitchShift = 0;
    repaintRoll();
}

void PianoRollEditor::placeOverlayPicture (DroppedFiles::Picture picture)
{
    clearImageOverlay();
    image.backgroundImage = picture.image;
    image.backgroundImageSize = picture.size;
    image.hasBackgroundImage = true;
    image.imageOpacity = 0.5f;
    image.imageBeat = static_cast<float> (view.scrollX);
    image.imagePitch = 60.0f;
    image.imageScaleW = 1.0f;
    image.imageScaleH = 1.0f;
    image.imageZoomX = view.zoomX;
    image.imageZoomY = view.zoomY;

    for (auto& frame : picture.frames)
        image.backgroundImageFrames.push_back ({ std::move (frame.image), frame.durationMs });

    image.backgroundFrameIndex = 0;
    image.backgroundFrameElapsedMs = 0.0;
    image.backgroundFrameLastMs = clocks.getMillisecondCounter();
    repaintRoll();
}

void PianoRollEditor::loadOverlayPicture (const juce::StringArray& paths, std::function<bool()> tryTheRest)
{
    overlayPictureLoad.start (paths, postAsync,
                              [safe = juce::Component::SafePointer<PianoRollEditor> (this),
                               tryTheRest = std::move (tryTheRest)] (DroppedFiles::Picture picture, const juce::String& fileName)
    {
        auto* roll = safe.getComponent();

        if (roll == nullptr)
            return;

        if (picture.isValid())
            roll->placeOverlayPicture (std::move (picture));
        else if (! (tryTheRest && tryTheRest()))
            roll->showBanner ("Could not read " + fileName, picture.failure);

        roll->repaintRoll();
    });
}

void PianoRollEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto& drop = fileDrop;
    const bool previewed = drop.dropPreviewValid;
    const int previewShift = drop.dropPreviewPitchShift;
    const double previewBeat = drop.dropPreviewStartBeat;
    auto read = std::move (droppedNotesRead);
    fileDragExit (files);

    // A picture beats every other file of the drop. Pictures are decoded away from the window;
    // when none decodes, the rest of the drop is tried, and a drop of nothing else says why.
    juce::StringArray pictures, others;
    juce::String refusedName, refusal;

    for (const auto& path : files)
    {
        if (DroppedFiles::kindOf (path) != Kind::picture)
            others.add (path);
        else if (const auto checked = RegularFile::check (juce::File (path)); checked.wasOk())
            pictures.add (path);
        else if (refusal.isEmpty())
        {
            refusedName = juce::File (path).getFileName();
            refusal = checked.getErrorMessage();
        }
    }

    if (! pictures.isEmpty())
    {
        loadOverlayPicture (pictures, [safe = juce::Component::SafePointer<PianoRollEditor> (this), others, x, y]
        {
            auto* roll = safe.getComponent();

            if (roll == nullptr || ! roll->isInterestedInFileDrag (others))
                return false;

            roll->filesDropped (others, x, y);
            return true;
        });
        return;
    }

    if (refusal.isNotEmpty() && ! isInterestedInFileDrag (others))
    {
        showBanner ("Could not read " + refusedName, refusal);
        repaintRoll();
        return;
    }

    // An audio file is scanned into notes once the dialog has its tempo and channel.
    if (const auto* path = std::find_if (files.begin(), files.end(),
                                         [] (const juce::String& p) { return DroppedFiles::kindOf (p) == Kind::audio; });
        path != files.end() && audioScan != nullptr)
    {
        openScanAudioDialog (juce::File (*path));
        return;
    }

    const auto* path = std::find_if (files.begin(), files.end(), hasNotes);

    if (path == files.end())
        return;

    // The read the drag began is the drop's when it is this file's: the file is read once.
    const juce::File file (*path);

    if (read == nullptr || read->getFile() != file)
        read = startDroppedNotesRead (file);

    DroppedNotesRead::Placement placement;
    placement.beat = previewed ? previewBeat : dropBeatAt (x);
    placement.pitchUnderDrop = yToPitch (static_cast<float> (y));

    if (previewed)
        placement.shift = previewShift;

    auto* const address = read.get();
    droppedNotesPlacing.push_back (std::move (read));

    address->place (placement, [safe = juce::Component::SafePointer<PianoRollEditor> (this), address]
    {
        if (auto* roll = safe.getComponent())
            roll->finishNotesDrop (*address);
    });
}

void PianoRollEditor::finishNotesDrop (DroppedNotesRead& read)
{
    const auto fileName = read.getFile().getFileName();
    auto& prepared = read.getPrepared();

    // The read ends with this call; it goes once the call is over.
    std::unique_ptr<DroppedNotesRead> finished;

    for (auto it = droppedNotesPlacing.begin(); it != droppedNotesPlacing.end(); ++it)
    {
        if (it->get() == &read)
        {
            finished = std::move (*it);
            droppedNotesPlacing.erase (it);
            break;
        }
    }

    // A damaged file says why instead of doing nothing.
    if (prepared.read.failure.isNotEmpty())
    {
        showBanner ("Could not read " + fileName, prepared.read.failure);
        repaintRoll();
        return;
    }

    const auto added = prepared.notes.addedCount;

    if (added == 0)
        return;

    addPreparedDrop (std::move (prepared.notes), std::move (prepared.index));

    if (prepared.read.fromMidi && prepared.read.expressiveCount > 0)
        showBanner (juce::String ((int) added) + " notes imported, " + juce::String (prepared.read.expressiveCount)
                        + " with MPE expression",
                    "Pitch bend read at +/-" + juce::String (juce::roundToInt (prepared.read.bendRange)) + " st");

    repaintRoll();
}

void PianoRollEditor::addPreparedDrop (PreparedNotes&& prepared, std::unique_ptr<RollNoteIndex> index)
{
    const auto list = prepared.notes;
    const auto added = prepared.addedCount;
    const auto firstAdded = list.size() - added;

    // One undo step and one publication: the list built on the reading thread is swapped in, unless
    // the sketch changed meanwhile (a recorded take, a linked instance), when the notes go in after
    // what is there now, in one batch.
    if (noteStore->commitPrepared (std::move (prepared), true))
    {
        adoptNoteCache (list, std::move (index));
    }
    else
    {
        noteStore->pushUndo();
        noteStore->beginBatch();

        for (auto i = firstAdded; i < list.size(); ++i)
            noteStore->addNoteWithData (list[i]);

        noteStore->endBatch();
        syncNoteCache();
    }

    // The dropped notes come selected; they are the last notes of the sketch, with the largest ids.
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    const auto& indexNow = getNoteIndex();
    std::vector<int> ids;
    ids.reserve (std::min (added, noteCache.size()));

    for (auto i = noteCache.size() - std::min (added, noteCache.size()); i < noteCache.size(); ++i)
        ids.push_back (indexNow.getId (i));

    if (! std::is_sorted (ids.begin(), ids.end()))
        std::sort (ids.begin(), ids.end());

    selection.focusNoteId = ids.empty() ? -1 : ids.front();
    selection.selectedNoteIds.assignRising (std::move (ids));
}
