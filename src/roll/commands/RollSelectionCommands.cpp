/*
 * Turns curved notes into plain stepped notes, and loads a note's colours into the design panel.
 * convertToStandardMidi copies the affected notes out of the store, then removes each one and adds
 * the steps that stepsOfCurve samples from its curve, gathering the new ids as the selection.
 * openNoteDesign changes no note: it fills roll.noteDesignEdit, the picker and the panel state.
 * Both end with a repaint, the conversion after syncing the note cache with the store it changed.
 */
#include "roll/commands/RollSelectionCommands.h"

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/ThemeStore.h"

#include <cmath>
#include <vector>

namespace
{
/** Convert to Standard MIDI samples the curve this often (beats) and drops shorter runs. */
constexpr double kConvertStepBeats = 0.05;
constexpr double kShortestConvertedRun = 0.01;
/** Colour B of a note without its own colours: the accent darkened by this factor. */
constexpr double kGradientShade = 0.7692308;

/** The plain notes that step through the semitones a curved note's pitch passes. */
std::vector<Note> stepsOfCurve (const Note& source)
{
    struct Sample { double time; int pitch; };

    const double end = source.startBeat + source.lengthBeats;
    const auto pitchAt = [&source] (double beat)
    {
        // The offset is rounded to the nearest semitone, so note 60 bent by 0.6 gives 61; the
        // clamp keeps the sum within the MIDI note range.
        return juce::jlimit (0, 127, source.noteNumber + static_cast<int> (std::round (source.pitchOffsetAt (beat))));
    };

    std::vector<Sample> samples;

    for (double t = source.startBeat; t < end; t += kConvertStepBeats)
        samples.push_back ({ t, pitchAt (t) });

    // This sample sits exactly on the note's end and closes the last run there, whatever its
    // pitch. It also keeps samples from being empty for a note of zero length, so front() below is
    // valid.
    samples.push_back ({ end, pitchAt (end - 0.001) });

    std::vector<Note> steps;
    const auto addRun = [&] (int pitch, double start, double stop)
    {
        if (stop - start <= kShortestConvertedRun)
            return;

        Note step;
        step.noteNumber = pitch;
        step.startBeat = start;
        step.lengthBeats = stop - start;
        step.velocity = juce::jlimit (1, 127, source.velocity);
        step.hasCustomColours = source.hasCustomColours;
        step.colourA = source.colourA;
        step.colourB = source.colourB;
        steps.push_back (step);
    };

    int runPitch = samples.front().pitch;
    double runStart = samples.front().time;

    for (size_t i = 1; i < samples.size(); ++i)
    {
        const bool last = i + 1 == samples.size();

        // A run ends at the first sample with another pitch. A note from beat 0 to 1 that jumps
        // from 60 to 62 at 0.5 gives 60 for the first half and 62 for the second.
        if (samples[i].pitch != runPitch || last)
        {
            addRun (runPitch, runStart, samples[i].time);
            runPitch = samples[i].pitch;
            runStart = samples[i].time;
        }
    }

    return steps;
}
} // namespace

void RollSelectionCommands::convertToStandardMidi (PianoRollEditor& roll, const NoteIdSet& noteIds)
{
    auto& store = *roll.noteStore;
    auto& selection = roll.selection;
    store.pushUndo();
    std::vector<Note> sources;

    // The sources are copied out first because the loop below removes and adds notes in the same
    // store.
    for (const auto& note : store.copyNotes())
        if (noteIds.count (note.id) > 0 && ! note.pitchPoints.empty())
            sources.push_back (note);

    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;

    for (const auto& source : sources)
    {
        store.removeNote (source.id);

        for (const auto& step : stepsOfCurve (source))
        {
            const int id = store.addNoteWithData (step);
            selection.selectedNoteIds.insert (id);

            if (selection.focusNoteId < 0)
                selection.focusNoteId = id;
        }
    }

    roll.syncNoteCache();
    roll.repaintRoll();
}

void RollSelectionCommands::openNoteDesign (PianoRollEditor& roll, int noteId)
{
    auto& edit = roll.noteDesignEdit;
    edit.targetNoteId = noteId;

    if (const auto* note = roll.findCachedNote (noteId))
    {
        const auto accent = ThemeStore::get().getAccent();
        // The cast drops the fraction: an accent channel of 200 becomes 153.
        const auto shade = [] (juce::uint8 c) { return static_cast<juce::uint8> (c * kGradientShade); };
        const auto darker = juce::Colour (shade (accent.getRed()), shade (accent.getGreen()), shade (accent.getBlue()),
                                          accent.getAlpha());
        edit.colourA = note->hasCustomColours ? note->colourA : accent.getARGB();
        edit.colourB = note->hasCustomColours ? note->colourB : darker.getARGB();
        // On only for custom colours that differ; a note on the accent starts with it off,
        // although colourB is filled with the darker shade.
        edit.gradientMode = note->hasCustomColours && note->colourA != note->colourB;
    }

    const juce::Colour colourA (edit.colourA);
    roll.design.pickerHue = colourA.getHue();
    roll.design.pickerSaturation = colourA.getSaturation();
    roll.design.pickerBrightness = colourA.getBrightness();
    edit.editedColour = 0;
    roll.floatingPanels.noteDesign.designTab = 0;
    roll.floatingPanels.noteDesign.selectedStopIndex = -1;
    roll.panels.noteDesignPanelOpen = true;
    roll.repaintRoll();
}
