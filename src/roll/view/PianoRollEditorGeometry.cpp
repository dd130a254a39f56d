/*
 * Turns the view state (scroll, zoom, strip and panel sizes) into a RollGeometry value and answers
 * conversions between beats, pitches and pixels from it. updateHeaderLayout and
 * updateKeyboardWidth write the grid's top and left offsets into the same state, so they must run
 * before conversions that depend on them. The song end and timeline length come from the note
 * index, which follows noteCache and not the store, so the cache has to be synced first. Grid
 * density, scale snapping and row names are worked out here from the view and scale settings.
 */
#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollScale.h"
#include "roll/view/RollNoteIndex.h"
#include "roll/view/RollTimeline.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

#include <array>
#include <cmath>
#include <cstdint>

// The result is a copy: a change to view after this call does not reach a geometry already taken,
// so code that scrolls or zooms must fetch a new one before converting again.
RollGeometry PianoRollEditor::getGeometry() const noexcept
{
    RollGeometry g;
    g.width = static_cast<float> (getWidth());
    g.height = static_cast<float> (getHeight());
    g.keyboardWidth = static_cast<float> (view.keyboardWidth);
    g.gridTop = static_cast<float> (view.gridTop);
    g.zoomX = view.zoomX;
    g.zoomY = view.zoomY;
    g.scrollX = view.scrollX;
    g.scrollY = view.scrollY;
    g.visibleBeats = view.visibleBeats;
    g.laneStripHeight = view.laneStripHeight;
    g.expressionPanelHeight = view.expressionPanelHeight;
    g.expressionPanelAnim = view.expressionPanelAnim;
    g.viewBeforeBarOne = Settings::get().viewBeforeBarOne;
    g.scrollPhaseX = view.scrollPhaseX;
    g.scrollPhaseY = view.scrollPhaseY;

    // Painters and hit tests alike see the scroll in whole pixels.
    return g.withWholePixelScroll();
}

// Has to run again when the UI scale or the navigator's shown or floating state changes. Otherwise
// gridTop keeps its old value and the pitch rows no longer line up with the header drawn above
// them.
void PianoRollEditor::updateHeaderLayout()
{
    const auto layout = RollHeaderLayout::compute (Settings::get().getUiScale(), view.showNavigator,
                                                   view.navigatorFloating);
    view.rulerHeight = layout.rulerHeight;
    view.barStripHeight = layout.barStripHeight;
    view.navigatorStripHeight = layout.navigatorStripHeight;
    view.gridTop = layout.gridTop;
}

// Each of these forwarders builds a fresh geometry. A loop over many notes does better to hold one
// getGeometry() result, which also keeps its values consistent with one another.
float PianoRollEditor::getVisibleRowCount() const noexcept                { return getGeometry().getVisibleRowCount(); }
float PianoRollEditor::getRowHeight() const noexcept                      { return getGeometry().getRowHeight(); }
float PianoRollEditor::getPixelsPerBeat() const noexcept                  { return getGeometry().getPixelsPerBeat(); }
float PianoRollEditor::beatToX (double beat) const noexcept               { return getGeometry().beatToX (beat); }
double PianoRollEditor::xToBeat (float x) const noexcept                  { return getGeometry().xToBeat (x); }
float PianoRollEditor::pitchToY (int row) const noexcept                  { return getGeometry().pitchToY (row); }
float PianoRollEditor::pitchToYFractional (double pitch) const noexcept   { return getGeometry().pitchToYFractional (pitch); }
float PianoRollEditor::pitchDeltaToPixels (double semitones) const noexcept { return getGeometry().pitchDeltaToPixels (semitones); }
int PianoRollEditor::yToPitch (float y) const noexcept                    { return getGeometry().yToPitch (y); }
juce::Rectangle<float> PianoRollEditor::getGridArea() const noexcept      { return getGeometry().getGridArea(); }
float PianoRollEditor::clampScrollPitch (float v) const noexcept          { return getGeometry().clampScrollPitch (v); }
float PianoRollEditor::getPreRollBeats() const noexcept                   { return getGeometry().getPreRollBeats(); }

float PianoRollEditor::clampScrollBeat (float v, float maxScroll) const noexcept
{
    return getGeometry().clampScrollBeat (v, maxScroll);
}

// Follows the eased panel height, so the result moves while the expression panel animates. At UI
// scale 1.0, a roll 800 px high without lane strip or panel gives 800 - 32 - 28 = 740.
float PianoRollEditor::getGridBottom() const noexcept
{
    // The two bars below the grid that floating controls keep clear of.
    const float s = Settings::get().getUiScale();
    return static_cast<float> (getHeight() - view.laneStripHeight - getGeometry().getEasedPanelHeight())
         - 32.0f * s - 28.0f * s;
}

float PianoRollEditor::getTimelineBeats() const noexcept
{
    return static_cast<float> (std::max (view.visibleBeats, 128));
}

// Empty unless the navigator is docked. Not const, because asking for the timeline length can
// raise the cached length.
juce::Rectangle<int> PianoRollEditor::getNavigatorMarkerRect (double beat)
{
    if (! view.showNavigator || view.navigatorFloating)
        return {};

    return getGeometry().getNavigatorMarkerRect (beat, getTimelineLengthBeats(), view.barStripHeight,
                                                 view.navigatorStripHeight);
}

//==================================================================================================
double PianoRollEditor::getBeatsPerBar() const noexcept
{
    return barLengthInQuarters (timeline.timeSigNumerator, timeline.timeSigDenominator);
}

double PianoRollEditor::getBeatsPerUnit() const noexcept
{
    return beatLengthInQuarters (timeline.timeSigDenominator);
}

double PianoRollEditor::getLoopStartBeat() const noexcept
{
    // Bars count from 1, so bar 1 starts at beat 0; with four beats to the bar, bar 3 starts at 4
    // * (3 - 1) = 8.
    return getBeatsPerBar() * (timeline.loopStartBar - 1.0);
}

namespace
{
RollTimeline::EndInputs makeEndInputs (const PianoRollEditor& roll)
{
    RollTimeline::EndInputs in;
    in.beatsPerBar = roll.getBeatsPerBar();
    in.hasManualLoopEnd = roll.timeline.hasManualLoopEnd;
    in.manualLoopEndBeat = roll.timeline.manualLoopEndBeat;
    in.loopMarkerGhosted = roll.timeline.loopMarkerGhosted;
    in.playRangeEndBeat = roll.timeline.playRangeEndBeat;

    // Without a processor only a performance recording can count as recording. The flag is atomic
    // because it is shared with other threads.
    const bool recordArmed = roll.processor != nullptr && roll.processor->midiTakeRecorder.recordMidiNotes.load();
    in.playingWhileRecording = roll.timeline.isPlaying && (recordArmed || roll.perform.performRecording);
    return in;
}
} // namespace

double PianoRollEditor::getSongEndBeat() const
{
    return RollTimeline::songEndBeat (! noteCache.empty(), getNoteIndex().getLatestEnd(), makeEndInputs (*this));
}

double PianoRollEditor::getSketchEndBeat() const
{
    return RollTimeline::sketchEndBeat (! noteCache.empty(), getNoteIndex().getLatestEnd(), makeEndInputs (*this));
}

// With auto-expand on, the length follows the measurement both ways and the cache stays untouched.
// With it off, the cache only grows here: measurements of 64, 96 and 80 beats return 64, 96 and
// 96.
int PianoRollEditor::getTimelineLengthBeats()
{
    const int length = measureTimelineLengthBeats();

    if (Settings::get().isAutoExpandTimeline())
        return length;

    view.timelineLengthCache = std::max (view.timelineLengthCache, length);
    return view.timelineLengthCache;
}

// A saved length of zero or less means none was stored, so the length is measured, which needs the
// note cache synced beforehand. Assigning the cache directly lets it shrink too, so a longer
// sketch loaded earlier leaves no trace.
void PianoRollEditor::restoreTimelineLength (int savedLengthBeats)
{
    syncNoteCache();

    const int length = savedLengthBeats > 0 ? savedLengthBeats : measureTimelineLengthBeats();
    view.visibleBeats = length;
    view.timelineLengthCache = length;
}

int PianoRollEditor::measureTimelineLengthBeats() const
{
    RollTimeline::LengthInputs in;
    in.beatsPerBar = getBeatsPerBar();
    in.contentEndBeat = getNoteIndex().getLatestEnd();
    in.zoomX = view.zoomX;
    in.scrollX = view.scrollX;

    if (audioScan != nullptr && audioScan->hasData())
        in.contentEndBeat = std::max (in.contentEndBeat, audioScan->getEndBeat());

    // Keep the play position in reach, except for trigger playback, whose position is not the
    // sketch's.
    if (timeline.playbackMode != 1 && processor != nullptr)
    {
        // The play head is already relative to the sketch, whereas the host position counts from
        // the host's own zero, so the loop start is taken off: host beat 20 with a loop start at 8
        // gives 12. When stopped without a valid host position, the input keeps its default.
        if (timeline.isPlaying)
            in.playPositionBeat = timeline.playheadBeat;
        else if (processor->transport.hostPpqValid.load())
            in.playPositionBeat = processor->transport.lastHostPpq.load() - getLoopStartBeat();
    }

    return RollTimeline::timelineLengthBeats (in);
}

// A negative choice means automatic, by zoom. Zero is a possible result, so a caller that divides
// by it must check first.
int PianoRollEditor::getGridDivisionsPerBeat() const noexcept
{
    const int choice = view.gridDivisionChoice;

    if (choice >= 0)
    {
        if (choice <= 1)
            return choice;

        // From choice 2 on, each step doubles the density: choices 2, 3 and 4 give 2, 4 and 8
        // divisions, or 3, 6 and 12 with triplets.
        return (view.tripletGrid ? 3 : 2) << (choice - 2);
    }

    const float p = getPixelsPerBeat();

    if (view.tripletGrid)
        return p > 720.0f ? 24 : p > 320.0f ? 12 : p > 140.0f ? 6 : p > 60.0f ? 3 : p >= 14.0f ? 1 : 0;

    // The thresholds keep neighbouring lines at least 14 px apart: at 100 px per beat the answer
    // is 4, which is 25 px per division, while at 96 px it is still 2.
    return p > 1100.0f ? 32 : p > 500.0f ? 16 : p > 220.0f ? 8 : p > 96.0f ? 4 : p > 40.0f ? 2 : p >= 14.0f ? 1 : 0;
}

//==================================================================================================
bool PianoRollEditor::isPitchInScale (int pitch) const noexcept
{
    return RollScale::isPitchInScale (pitch, scale.scaleRoot, scale.scaleMode);
}

// Snaps only when the scale is both highlighted and locked; otherwise the pitch comes back
// unchanged. isPitchInScale looks at neither switch.
int PianoRollEditor::snapPitchToScale (int pitch) const noexcept
{
    if (! (scale.scaleHighlight && scale.scaleLock))
        return pitch;

    return RollScale::snapPitchToScale (pitch, scale.scaleRoot, scale.scaleMode);
}

int PianoRollEditor::getScaleMask() const noexcept
{
    return RollScale::getScaleMask (scale.scaleMode);
}

double PianoRollEditor::snapPitchToDivision (double pitch) const noexcept
{
    return RollScale::snapPitchToDivision (pitch, scale.pitchDivisions);
}

juce::String PianoRollEditor::getMidiNoteName (int note)
{
    return RollScale::getMidiNoteName (note);
}

juce::String PianoRollEditor::getPitchLabel (int midiNote) const
{
    const auto spell = [this] (int note) {
        const auto found = scale.keyLabels.find (note);
        const auto custom = found != scale.keyLabels.end() ? found->second.name : juce::String();
        return RollScale::getPitchLabel (note, custom, scale.nameRowsByDegree, scale.scaleRoot, getScaleMask());
    };

    // Painters ask for the label of every row and every note drawn, each frame: the labels of the
    // 128 rows are spelt once for each naming of the rows and handed out as shared copies. The key
    // takes in all the names follow: naming by degree, the root, the scale and the custom names.
    struct RowNames
    {
        std::array<juce::String, 128> names;
        std::uint64_t key = 0;
        bool spelt = false;
    };

    // One table per thread, shared by all editors painting on it. Two rolls with different naming
    // stay correct, but each switch between them spells all 128 names again.
    thread_local RowNames rows;

    // Notes outside 0 to 127 have no slot in the table and are spelt on each call.
    if (! juce::isPositiveAndBelow (midiNote, (int) rows.names.size()))
        return spell (midiNote);

    // Xor then multiply makes the key depend on order as well as values. Whatever else spell comes
    // to read must be added here too, or old names would be handed out after it changes.
    auto key = (std::uint64_t) 0xCBF29CE484222325ull;
    const auto add = [&key] (std::uint64_t v) { key = (key ^ v) * 0x100000001B3ull; };
    add (scale.nameRowsByDegree ? 1u : 0u);
    add ((std::uint64_t) (std::int64_t) scale.scaleRoot);
    add ((std::uint64_t) (std::int64_t) getScaleMask());

    for (const auto& [note, label] : scale.keyLabels)
    {
        add ((std::uint64_t) (std::int64_t) note);
        add ((std::uint64_t) label.name.hashCode64());
    }

    // The spelt flag keeps the empty table from being taken for a match, whatever the key.
    if (! rows.spelt || rows.key != key)
    {
        for (int note = 0; note < (int) rows.names.size(); ++note)
            rows.names[(size_t) note] = spell (note);

        rows.key = key;
        rows.spelt = true;
    }

    return rows.names[(size_t) midiNote];
}

void PianoRollEditor::updateKeyboardWidth()
{
    const int userWidth = Settings::get().pianoKeyUserWidth;

    // A width set by the user wins outright, even when labels are wider than it.
    if (userWidth > 0)
    {
        view.keyboardWidth = userWidth;
        return;
    }

    int width = 46;
    const auto labelFont = VoiceStyle::juraSemiBold (10.0f);

    for (const auto& [key, label] : scale.keyLabels)
        if (label.name.isNotEmpty())
            width = std::max (width, static_cast<int> (labelFont.getStringWidthFloat (label.name)) + 10);

    if (scale.tuningSnapEnabled && scale.hasActiveTuning && scale.showTuningRatioLabels)
    {
        // The font shrinks with the rows, to 9 px for rows 10 px high and at most 12 px, so this
        // width depends on the vertical zoom. One sample text is measured in place of the actual
        // labels.
        const auto ratioFont = VoiceStyle::juraSemiBold (std::min (getRowHeight() - 1.0f, 12.0f));
        width = std::max (width, static_cast<int> (ratioFont.getStringWidthFloat ("G#5  11/8")) + 12);
    }

    view.keyboardWidth = width;
}
