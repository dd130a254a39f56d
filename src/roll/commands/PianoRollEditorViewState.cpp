#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// The view, tool and scale values the editor window mirrors into the document, the live voice
// trail a take draws, the selection's span in time and the groove the store mirrors.

void PianoRollEditor::setView (float scrollX, float scrollY, float zoomX, float zoomY)
{
    view.scrollX = scrollX;
    view.scrollY = scrollY;
    view.zoomX = zoomX;
    view.zoomY = zoomY;
    syncNoteCache();
}

void PianoRollEditor::setScaleHighlight (int highlight, int root, int mode)
{
    scale.scaleHighlight = highlight != 0;
    scale.scaleRoot = root;
    scale.scaleMode = mode;
    repaintRoll();
}

//==================================================================================================
namespace
{
// The strip beside the keys where the markers sit, and the trail's column around a new point.
constexpr int kVoiceMarkerStripExtra = 24;
constexpr int kVoiceTrailColumnWidth = 48;
} // namespace

void PianoRollEditor::setVoicePitchIndicator (float notePitch, float voicePitch)
{
    auto& marker = voice.voicePitchMarker;

    // The recorder reports many frames a second; most change nothing.
    if (marker[0] == notePitch && marker[1] == voicePitch)
        return;

    marker[0] = notePitch;
    marker[1] = voicePitch;
    repaintRoll ({ 0, view.gridTop, view.keyboardWidth + kVoiceMarkerStripExtra, getHeight() - view.gridTop });
}

void PianoRollEditor::clearVoiceTrail (int routingKind)
{
    voice.voiceTrail.clear();
    voice.voiceTrail.reserve (RollVoiceTrailState::kMaxTrailPoints);
    voice.voiceTrailRoutingKind = routingKind;
}

void PianoRollEditor::appendVoiceTrailPoint (double beat, float notePitch, float voicePitch, float routedValue,
                                             int routingKind, float pressure, float slide, float pan)
{
    auto& trail = voice.voiceTrail;

    // Values routed to another target would be drawn against the wrong scale.
    if (routingKind != voice.voiceTrailRoutingKind)
    {
        for (auto& point : trail)
            point.routedValue = -1.0f;

        voice.voiceTrailRoutingKind = routingKind;
    }

    // A full trail keeps its points: the memory a take may draw stays bounded.
    if (static_cast<int> (trail.size()) >= RollVoiceTrailState::kMaxTrailPoints)
        return;

    trail.push_back ({ static_cast<float> (beat), notePitch, voicePitch, routedValue, pressure, slide, pan });

    const float x = static_cast<float> (view.keyboardWidth) + getPixelsPerBeat() * static_cast<float> (beat - view.scrollX);
    repaintRoll ({ juce::roundToInt (x) - kVoiceTrailColumnWidth / 2, view.gridTop, kVoiceTrailColumnWidth,
                   getHeight() - view.gridTop });
}

//==================================================================================================
bool PianoRollEditor::getSelectionTimeRange (double& start, double& end) const
{
    bool found = false;
    double earliest = 0.0, latest = 0.0;

    // The store, not the roll's copy: the export asks between the roll's ticks.
    for (const int id : selection.selectedNoteIds)
    {
        double noteStart = 0.0, noteEnd = 0.0;

        {
            const std::lock_guard<std::mutex> lock (noteStore->mutex);
            const auto* note = noteStore->notes.findById (id);

            if (note == nullptr)
                continue;

            noteStart = note->startBeat;
            noteEnd = note->startBeat + note->lengthBeats;
        }

        earliest = found ? std::min (earliest, noteStart) : noteStart;
        latest = found ? std::max (latest, noteEnd) : noteEnd;
        found = true;
    }

    if (! found)
        return false;

    start = earliest;
    end = latest;
    return true;
}

//==================================================================================================
void PianoRollEditor::applyGrooveSettings (const GrooveSettings& settings)
{
    auto& groove = tools.grooveSettings;
    groove = settings;

    // The store keeps the groove with its undo entries, so an undo brings back the groove the notes
    // were moved by.
    const std::lock_guard<std::mutex> lock (noteStore->mutex);
    noteStore->grooveSwing = groove.swing;
    noteStore->grooveTighten = groove.tighten;
    noteStore->grooveStepsPerBeat = groove.stepsPerBeat;
    noteStore->grooveActive = groove.isActive();
}
