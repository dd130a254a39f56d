// Files dragged over and dropped on the roll. A MIDI or MPE file's notes are read once, on entry,
// and previewed where they would land: at the snapped beat under the mouse, moved by whole octaves
// towards the row under it. On the drop a picture wins over everything else and becomes the
// overlay; then an audio file opens the Scan Audio dialog; then the notes are added where the
// preview showed them, as one undo step. Every file is untrusted: its values are limited as an
// import limits them, and only regular files are read.

#include "roll/view/PianoRollEditor.h"

#include "io/DroppedFiles.h"
#include "model/NoteStore.h"
#include "model/NoteTimeBounds.h"
#include "platform/RegularFile.h"

#include <algorithm>

namespace
{
using DroppedFiles::Kind;

bool hasNotes (const juce::String& path)
{
    return DroppedFiles::kindOf (path) == Kind::notes;
}

int lowestNoteNumber (const std::vector<Note>& notes)
{
    int lowest = 127;

    for (const auto& note : notes)
        lowest = std::min (lowest, note.noteNumber);

    return lowest;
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
    // Whole octaves only, so the file's notes keep their keys.
    const int pitch = juce::jlimit (0, 127, yToPitch (static_cast<float> (y)));
    return (pitch / 12 - anchorPitch / 12) * 12;
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    auto& drop = fileDrop;
    drop.dragHoverActive = true;
    drop.dropPreviewValid = false;
    drop.dropPreviewNotes.clear();

    if (const auto* path = std::find_if (files.begin(), files.end(), hasNotes); path != files.end())
        drop.dropPreviewNotes = DroppedFiles::readPreviewNotes (juce::File (*path));

    if (! drop.dropPreviewNotes.empty())
    {
        drop.dropPreviewValid = true;
        drop.dropPreviewAnchorPitch = lowestNoteNumber (drop.dropPreviewNotes);
    }

    fileDragMove (files, x, y);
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

    auto dropped = DroppedFiles::readDroppedNotes (juce::File (*path));

    // A damaged file says why instead of doing nothing.
    if (dropped.failure.isNotEmpty())
    {
        showBanner ("Could not read " + juce::File (*path).getFileName(), dropped.failure);
        repaintRoll();
        return;
    }

    if (dropped.notes.empty())
        return;

    const double beat = previewed ? previewBeat : dropBeatAt (x);
    const int shift = previewed ? previewShift : dropOctaveShiftAt (y, lowestNoteNumber (dropped.notes));
    const int added = addDroppedNotes (std::move (dropped.notes), beat, shift);

    if (dropped.fromMidi && dropped.expressiveCount > 0)
        showBanner (juce::String (added) + " notes imported, " + juce::String (dropped.expressiveCount)
                        + " with MPE expression",
                    "Pitch bend read at +/-" + juce::String (juce::roundToInt (dropped.bendRange)) + " st");

    repaintRoll();
}

int PianoRollEditor::addDroppedNotes (std::vector<Note> notes, double targetBeat, int pitchShift)
{
    if (notes.empty())
        return 0;

    const double earliest = std::min_element (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                                              { return a.startBeat < b.startBeat; })->startBeat;

    noteStore->pushUndo();
    selection.selectedNoteIds.clear();
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();
    selection.focusNoteId = -1;

    for (auto& note : notes)
    {
        note.startBeat = note.startBeat - earliest + targetBeat;
        NoteTimeBounds::bound (note);  // moved to the drop, it still ends inside the range
        note.noteNumber = RollFileDropState::landingPitch (note, pitchShift);
        const int id = noteStore->addNoteWithData (std::move (note));
        selection.selectedNoteIds.insert (id);

        if (selection.focusNoteId < 0)
            selection.focusNoteId = id;
    }

    syncNoteCache();
    return static_cast<int> (notes.size());
}
