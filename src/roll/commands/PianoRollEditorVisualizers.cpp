/*
 * Keeps the roll's visualizer windows behind one VisualizerWindows object that is built on the
 * first open and reads the roll through callbacks, so it gets the notes, playhead and selection as
 * they stand when it asks; before that first open, closing and refocusing do nothing and the count
 * is 0.
 */
#include "roll/commands/VisualizerWindows.h"
#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::openVisualizer()
{
    if (visualizers == nullptr)
    {
        // The lambdas capture this, so they may run only while the roll exists.
        VisualizerWindows::RollFeeds feeds;
        feeds.getNoteFrequency = [this] (int noteId)
        { return VisualizerWindows::noteFrequencyAt (noteCache, noteId, timeline.playheadBeat); };
        feeds.getOnsetsBetween = [this] (double fromBeat, double toBeat)
        { return VisualizerWindows::onsetsBetween (noteCache, fromBeat, toBeat); };
        feeds.getPlayheadBeat = [this] { return timeline.playheadBeat; };
        feeds.getFocusedNote = [this]
        { return VisualizerWindows::focusedNote (noteCache, selection.focusNoteId, selection.selectedNoteIds); };

        visualizers = std::make_unique<VisualizerWindows> (*this, processor, std::move (feeds));
        visualizers->onChange = [this] { repaintRoll(); };
    }

    visualizers->openVisualizer (getGridArea(), noteCache, selection.focusNoteId);
}

void PianoRollEditor::closeAllVisualizers()
{
    if (visualizers != nullptr)
        visualizers->closeAllVisualizers();
}

int PianoRollEditor::getVisualizerCount() const noexcept
{
    return visualizers != nullptr ? visualizers->size() : 0;
}

void PianoRollEditor::stepVisualizerFocus()
{
    if (visualizers != nullptr)
        visualizers->followFocusedNote (noteCache, selection.focusNoteId);
}
