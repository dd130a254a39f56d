#pragma once

#include "editor/Oscilloscope.h"
#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "model/NoteListView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class NorvalentoAudioProcessor;

/** The roll's open visualizer windows: at most six Oscilloscopes lying over the roll as its
    children, each placed a little lower and further right than the one before. The processor
    feeds output samples while at least one is open: the first window switches the feed on and
    the last one to close switches it off.

    The roll owns one, gives it the callbacks each window needs (note frequencies, onsets, the
    play position, the focused note) and forwards its visualizer key and menu entry to it. A
    window asks to close through its onClose, which posts the close to a later turn of the
    message loop, so a window is never deleted inside its own mouse handler. Message thread
    only. */
class VisualizerWindows
{
public:
    static constexpr int kMaxWindows = 6;

    /** What the roll tells every window; each may stay empty. */
    struct RollFeeds
    {
        std::function<float (int noteId)> getNoteFrequency;
        std::function<std::vector<GrooveOnset> (double fromBeat, double toBeat)> getOnsetsBetween;
        std::function<double()> getPlayheadBeat;
        std::function<Oscilloscope::FocusedNote()> getFocusedNote;
    };

    /** Runs a task on a later turn of the message loop. */
    using PostTask = std::function<void (std::function<void()>)>;

    /** roll: the parent of the windows; processor may be null (nothing then opens). */
    VisualizerWindows (juce::Component& roll, NorvalentoAudioProcessor* processor, RollFeeds feeds,
                       PostTask postTask = &postToMessageThread);
    ~VisualizerWindows();

    /** Opens one more window over the grid area (the roll's note grid, in its coordinates) and
        returns it; nothing when six are open or there is no processor. A focused note (id >= 0)
        becomes the window's locked note, with its base pitch when it is in the note copy. */
    Oscilloscope* openVisualizer (juce::Rectangle<float> gridArea, NoteListView noteCopy, int focusedNoteId);

    /** The close step a window's onClose posts: a window that is no longer in the list is left
        alone; the last one switches the feed off. */
    void closeVisualizer (Oscilloscope* window);

    /** Closes every window and switches the feed off. */
    void closeAllVisualizers();

    /** The visualizer key's second step: the newest window locks to the first (smallest)
        selected note, with its base pitch when it is in the note copy. */
    void lockNewestToSelection (NoteListView noteCopy, const NoteIdSet& selectedNoteIds);

    /** The roll's tick: every window that shows one note (pitch source MIDI) shows the focused
        note, with its base pitch when it is in the note copy; nothing for -1. */
    void followFocusedNote (NoteListView noteCopy, int focusedNoteId);

    const std::vector<std::unique_ptr<Oscilloscope>>& getWindows() const noexcept { return windows; }
    int size() const noexcept { return (int) windows.size(); }

    /** Called after every open and close so the roll repaints. */
    std::function<void()> onChange;

    //==============================================================================================
    // The feeds' rules over the roll's note copy.

    /** The note's frequency at the play head, micro-pitch and pitch curve included; 0 when it is
        not in the copy. */
    static float noteFrequencyAt (NoteListView noteCopy, int noteId, double playheadBeat);

    /** The starts of the notes that are not ghosted and start after fromBeat and at or before
        toBeat, in the copy's order, as {beat - floor(beat), velocity / 127}. */
    static std::vector<GrooveOnset> onsetsBetween (NoteListView noteCopy, double fromBeat, double toBeat);

    /** The focused note when it is in the copy, else the smallest selected id when that one is,
        else {-1, -1}. */
    static Oscilloscope::FocusedNote focusedNote (NoteListView noteCopy, int focusedNoteId,
                                                  const NoteIdSet& selectedNoteIds);

    static void postToMessageThread (std::function<void()> task);

private:
    static void lockToNote (Oscilloscope& window, NoteListView noteCopy, int noteId);
    void retire (Oscilloscope& window);
    void setFeedEnabled (bool enabled) noexcept;

    juce::Component& roll;
    NorvalentoAudioProcessor* processor;
    RollFeeds feeds;
    PostTask post;
    std::vector<std::unique_ptr<Oscilloscope>> windows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VisualizerWindows)
    JUCE_DECLARE_NON_COPYABLE (VisualizerWindows)
};
