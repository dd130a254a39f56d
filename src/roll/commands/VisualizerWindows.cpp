/*
 * Opens, locks and closes the visualizer windows over the roll and switches the processor's sample
 * feed with them. Opening configures a window fully before it joins the list; closing stops and
 * detaches it before it is deleted. A window's own close request travels through the post function
 * and comes back to closeVisualizer. The static functions at the end answer the windows' questions
 * from a note list passed in, and keep no state.
 */
#include "roll/commands/VisualizerWindows.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <cmath>

namespace
{
// The result points into the viewed notes, so it must not be kept longer than they live. Null
// means the id is not there.
const Note* findNote (NoteListView notes, int noteId)
{
    const auto found = std::find_if (notes.begin(), notes.end(), [noteId] (const Note& n) { return n.id == noteId; });
    return found != notes.end() ? &*found : nullptr;
}
} // namespace

VisualizerWindows::VisualizerWindows (juce::Component& parent, NorvalentoAudioProcessor* p, RollFeeds rollFeeds,
                                      PostTask postTask)
    : roll (parent), processor (p), feeds (std::move (rollFeeds)), post (std::move (postTask))
{
}

// The windows are detached from the roll here, so the roll component must still exist. onChange is
// not called.
VisualizerWindows::~VisualizerWindows()
{
    // Nothing will read the rings once the roll is gone.
    if (! windows.empty())
        setFeedEnabled (false);

    for (auto& window : windows)
        retire (*window);
}

void VisualizerWindows::postToMessageThread (std::function<void()> task)
{
    juce::MessageManager::callAsync (std::move (task));
}

Oscilloscope* VisualizerWindows::openVisualizer (juce::Rectangle<float> gridArea, NoteListView noteCopy,
                                                 int focusedNoteId)
{
    if ((int) windows.size() >= kMaxWindows || processor == nullptr)
        return nullptr;

    auto window = std::make_unique<Oscilloscope> (processor);
    window->setSampleRate (processor->getSampleRate());
    window->setTempo (processor->tempoBpm.load());
    // The count before this window is added is its slot, 0 to 5, which sets how far it is offset.
    window->setBounds (OscilloscopeMaths::openingBounds (gridArea, (int) windows.size(), Settings::get().getUiScale()));

    window->getNoteFrequency = feeds.getNoteFrequency;
    window->getOnsetsBetween = feeds.getOnsetsBetween;
    window->getPlayheadBeat = feeds.getPlayheadBeat;
    window->getFocusedNote = feeds.getFocusedNote;

    // The posted task may run after this object is gone; the weak reference is then null and the
    // task does nothing.
    juce::WeakReference<VisualizerWindows> owner (this);
    window->onClose = [this, owner, closing = window.get()]
    {
        post ([owner, closing]
        {
            if (auto* list = owner.get())
                list->closeVisualizer (closing);
        });
    };

    if (focusedNoteId >= 0)
        lockToNote (*window, noteCopy, focusedNoteId);

    // addChildComponent leaves the visibility as it is, so it has to be set separately.
    window->setVisible (true);
    roll.addChildComponent (*window);
    window->setActive (true);
    setFeedEnabled (true);
    window->startTimer (Oscilloscope::kTickIntervalMs);
    // Raises the window without taking the keyboard focus from the roll.
    window->toFront (false);

    windows.push_back (std::move (window));

    if (onChange)
        onChange();

    return windows.back().get();
}

void VisualizerWindows::closeVisualizer (Oscilloscope* window)
{
    // The pointer is only compared, not dereferenced, so a second close request for a window
    // already deleted finds nothing and does no harm.
    const auto found = std::find_if (windows.begin(), windows.end(),
                                     [window] (const std::unique_ptr<Oscilloscope>& w) { return w.get() == window; });

    if (found != windows.end())
    {
        retire (**found);
        windows.erase (found);

        if (windows.empty())
            setFeedEnabled (false);
    }

    // Called even when no window was found.
    if (onChange)
        onChange();
}

void VisualizerWindows::closeAllVisualizers()
{
    for (auto& window : windows)
        retire (*window);

    windows.clear();
    setFeedEnabled (false);

    if (onChange)
        onChange();
}

void VisualizerWindows::lockNewestToSelection (NoteListView noteCopy, const NoteIdSet& selectedNoteIds)
{
    if (windows.empty() || selectedNoteIds.empty())
        return;

    lockToNote (*windows.back(), noteCopy, *selectedNoteIds.begin());
}

void VisualizerWindows::followFocusedNote (NoteListView noteCopy, int focusedNoteId)
{
    if (focusedNoteId < 0)
        return;

    // Windows already locked to this note are skipped, so a tick without a change of focus sets
    // nothing.
    for (auto& window : windows)
        if (window->wave.pitchSource == Oscilloscope::PitchSource::midi && window->wave.lockedNoteId != focusedNoteId)
            lockToNote (*window, noteCopy, focusedNoteId);
}

void VisualizerWindows::lockToNote (Oscilloscope& window, NoteListView noteCopy, int noteId)
{
    // The id is set even when the note is not in the list; only the frequency needs the note
    // itself.
    window.setLockedNoteId (noteId);

    if (const auto* note = findNote (noteCopy, noteId))
        window.setLockedNoteFrequency (OscilloscopeMaths::midiNoteHz (note->noteNumber));
}

// Leaves the window in the list; the callers delete it afterwards.
void VisualizerWindows::retire (Oscilloscope& window)
{
    window.setActive (false);
    window.stopTimer();
    window.setVisible (false);
    roll.removeChildComponent (&window);
}

void VisualizerWindows::setFeedEnabled (bool enabled) noexcept
{
    if (processor != nullptr)
        processor->monitoring.visualizerActive.store (enabled);
}

//==================================================================================================

float VisualizerWindows::noteFrequencyAt (NoteListView noteCopy, int noteId, double playheadBeat)
{
    const auto* note = findNote (noteCopy, noteId);

    if (note == nullptr)
        return 0.0f;

    // Pitch is in semitones with 69 at 440 Hz, and each 12 doubles it: 81 gives 880 Hz. Fractions
    // from the micro-pitch and the curve carry through.
    const double pitch = note->getExactPitch() + note->pitchOffsetAt (playheadBeat);
    return (float) (440.0 * std::pow (2.0, (pitch - 69.0) / 12.0));
}

std::vector<GrooveOnset> VisualizerWindows::onsetsBetween (NoteListView noteCopy, double fromBeat,
                                                           double toBeat)
{
    std::vector<GrooveOnset> onsets;

    for (const auto& note : noteCopy)
    {
        const double beat = note.startBeat;

        // The start is excluded and the end included, so successive ranges such as 4 to 4.5 and
        // 4.5 to 5 report a note at 4.5 once.
        if (note.ghosted || beat <= fromBeat || beat > toBeat)
            continue;

        // A note at beat 5.25 with velocity 64 becomes 0.25 and about 0.504.
        onsets.push_back ({ beat - std::floor (beat), juce::jlimit (0.0, 1.0, note.velocity / 127.0) });
    }

    return onsets;
}

Oscilloscope::FocusedNote VisualizerWindows::focusedNote (NoteListView noteCopy, int focusedNoteId,
                                                          const NoteIdSet& selectedNoteIds)
{
    if (focusedNoteId >= 0)
        if (const auto* note = findNote (noteCopy, focusedNoteId))
            return { note->id, note->noteNumber };

    // Also reached when a focused id is set but its note is no longer in the list.
    if (! selectedNoteIds.empty())
        if (const auto* note = findNote (noteCopy, *selectedNoteIds.begin()))
            return { note->id, note->noteNumber };

    return {};
}
