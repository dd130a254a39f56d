// The play heads (paint pass step 29): the roll's own while it plays, the host's as a faint dashed
// line, the beat where playback started, and one coloured head per polyphonic trigger voice. And the
// runner that rides the focus note's curve while playing (step 33).

#include "roll/view/PianoRollEditor.h"

#include "NorvalentoResources.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/notes/RollDashes.h"
#include "roll/view/frame/RollPlayheads.h"
#include "roll/view/overlays/RollRunner.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
// These alphas are on the 0 to 255 scale, so 76 is about 30 percent and 71 about 28. The uint8
// type matters: it selects the withAlpha overload that takes bytes, where a float is read as 0 to
// 1.
constexpr juce::uint8 kHostLineAlpha = 76;
constexpr juce::uint8 kPlayStartLineAlpha = 71;
// Sets the runner's stride when no tempo source is attached; the play heads do not use it.
constexpr double kDefaultTempoBpm = 120.0;

/** A play head: a soft glow, the line and a head triangle on the grid's top edge. */
void drawHead (juce::Graphics& g, float x, juce::Rectangle<float> grid, float gridTop, float thickness,
               juce::Colour colour, float glowAlpha, float lineAlpha, float headAlpha, float headHalfWidth,
               float headDepth)
{
    // The glow goes down first so that the line stays crisp on top of it. Both are centred on x:
    // with a thickness of 2 the glow covers x - 3 to x + 3 and the line x - 1 to x + 1.
    g.setColour (colour.withAlpha (glowAlpha));
    g.fillRect (juce::Rectangle<float> (x - 1.5f * thickness, grid.getY(), 3.0f * thickness, grid.getHeight()));
    g.setColour (colour.withAlpha (lineAlpha));
    g.fillRect (juce::Rectangle<float> (x - thickness * 0.5f, grid.getY(), thickness, grid.getHeight()));

    juce::Path head;
    // The base lies on gridTop and the tip points down into the grid, at the same x as the line.
    head.addTriangle (x - headHalfWidth, gridTop, x + headHalfWidth, gridTop, x, gridTop + headDepth);
    g.setColour (colour.withAlpha (headAlpha));
    g.fillPath (head);
}
} // namespace

void PianoRollEditor::paintPlayhead (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto grid = geometry.getGridArea();
    const auto length = static_cast<double> (getTimelineLengthBeats());
    const float t = view.playheadThickness;
    const float o = view.playheadOpacity;
    const juce::Colour colour (view.playheadColor);
    const auto gridTop = static_cast<float> (view.gridTop);

    // Draws nothing for a beat outside the timeline or scrolled off the grid sideways, so callers
    // can pass a beat unchecked. Its alpha is fixed: the playhead opacity setting does not reach
    // the dashed lines.
    const auto dashedMarker = [&] (double beat, juce::uint8 alpha, float on, float off)
    {
        if (beat < 0.0 || beat > length)
            return;

        const float x = geometry.beatToX (beat);

        if (x < grid.getX() || x > grid.getRight())
            return;

        g.setColour (colour.withAlpha (alpha));
        RollDashes::vertical (g, x, grid.getY(), grid.getBottom(), on, off, RollPlayheads::dashedLineThickness (t));
    };

    // The host's position is only the sketch's inside a host: the standalone app has none.
    const bool hostShown = processor != nullptr && processor->wrapperType != juce::AudioProcessor::wrapperType_Standalone
                        && processor->transport.hostPlaying.load();
    // Dereferences the processor without a check, so call it only once hostShown is true, which
    // includes the null test.
    const auto hostBeat = [&]
    {
        return RollPlayheads::hostSketchBeat (processor->transport.lastHostPpq.load(), getBeatsPerBar(),
                                              timeline.loopStartBar);
    };

    // While the roll is stopped the host's line is the only one drawn.
    if (! timeline.isPlaying)
    {
        if (hostShown)
            dashedMarker (hostBeat(), kHostLineAlpha, 5.0f, 4.0f);

        return;
    }

    const double beat = timeline.playheadBeat;
    // True only with a processor present, which is why the branch for voices below uses the
    // pointer unchecked.
    const bool polyTriggers = processor != nullptr && processor->triggerPolyMode.load() == 1;

    // With polyphonic triggers the beat may run past the timeline's end, because each voice works
    // out its own position from it.
    if (beat < 0.0 || (! polyTriggers && beat > length))
        return;

    if (timeline.playbackMode == 1 && hostShown)
        dashedMarker (hostBeat(), kHostLineAlpha, 5.0f, 4.0f);

    if (processor != nullptr)
    {
        // A negative value means there is no start to mark. The tolerance hides the mark while the
        // head still stands on it.
        const double playStart = processor->transport.lastPlayStartBeat.load();

        if (playStart >= 0.0 && std::abs (playStart - beat) > 0.000001)
            dashedMarker (playStart, kPlayStartLineAlpha, 3.0f, 5.0f);
    }

    if (polyTriggers)
    {
        const bool loopWhileHeld = processor->triggerLoopWhileHeld.load();
        bool anyDrawn = false;

        for (const auto& status : processor->triggerPlayback.triggerVoiceStatus)
        {
            // The acquire load keeps the reads of the voice's other fields from moving ahead of
            // this test.
            if (! status.active.load (std::memory_order_acquire))
                continue;

            RollPlayheads::Voice triggerVoice;
            triggerVoice.startBeat = status.startBeat.load();
            triggerVoice.cueStartBeat = status.cueBeat.load();
            triggerVoice.loopLength = status.sectionLength.load();
            triggerVoice.loopBackOffset = status.loopBackOffset.load();

            const auto position = RollPlayheads::voicePosition (triggerVoice, beat, loopWhileHeld, length);

            // A voice without a position is skipped and does not count as drawn, so it cannot
            // suppress the main head.
            if (! position.has_value())
                continue;

            // Voice heads are smaller and fainter than the main one: at thickness 2 the triangle's
            // half width is 3.3 and its depth 4.6, against 4 and 6.
            drawHead (g, geometry.beatToX (*position), grid, gridTop, t,
                      RollTriggerLane::cueColour (status.colorIndex.load()), 0.12f * o, 0.7f * o, 0.85f * o,
                      0.4f * t + 2.5f, 0.3f * t + 4.0f);
            anyDrawn = true;
        }

        // Voices replace the main play head; a trigger-started playback with no voice left shows none.
        if (anyDrawn || (timeline.playbackMode == 1 && processor->transport.startedByTrigger.load() == 1))
            return;
    }

    // Reached without polyphonic triggers, or with them when no voice was drawn and the playback
    // was not started by a trigger.
    drawHead (g, geometry.beatToX (beat), grid, gridTop, t, colour, 0.15f * o, 0.9f * o, o, t * 0.5f + 3.0f,
              t * 0.5f + 5.0f);
}

//==================================================================================================
void PianoRollEditor::loadRunnerFrames()
{
    // Frames are cut once and then kept. An empty result is not remembered, so the next call tries
    // again.
    if (timeMarks.runnerFrames.empty())
        timeMarks.runnerFrames = RollRunner::cutFrames (NorvalentoResources::runner_sheet_png,
                                                        (size_t) NorvalentoResources::runner_sheet_pngSize);
}

void PianoRollEditor::tintRunnerFrames (juce::uint32 colour)
{
    // Tinting is repeated only when the colour changes. The test for empty frames covers a first
    // call whose colour happens to equal the stored one.
    if (colour == timeMarks.runnerTintColour && ! timeMarks.runnerTintedFrames.empty())
        return;

    timeMarks.runnerTintColour = colour;
    timeMarks.runnerTintedFrames.clear();
    timeMarks.runnerTintedFrames = RollRunner::tintFrames (timeMarks.runnerFrames, juce::Colour (colour));
}

void PianoRollEditor::paintPlayheadRunner (juce::Graphics& g)
{
    if (! view.runnerEnabled || ! timeline.isPlaying || selection.focusNoteId < 0)
        return;

    // The focus id can outlive its note in the cache; in that case no runner is drawn.
    const auto found = std::find_if (noteCache.begin(), noteCache.end(),
                                     [id = selection.focusNoteId] (const Note& n) { return n.id == id; });

    if (found == noteCache.end())
        return;

    const auto geometry = getGeometry();
    const auto placement = RollRunner::place (*found, timeline.playheadBeat, geometry);

    if (! placement.has_value())
        return;

    // Loaded only after a placement is found, so the sheet is not cut until a runner really has to
    // be drawn. Tinting needs these frames and must follow.
    loadRunnerFrames();

    if (timeMarks.runnerFrames.empty())
        return;

    tintRunnerFrames (found->hasCustomColours ? found->colourA : ThemeStore::get().getAccent().getARGB());

    const double bpm = timeMarks.tempoSource != nullptr ? timeMarks.tempoSource->load() : kDefaultTempoBpm;
    const auto k = static_cast<size_t> (RollRunner::frameIndex (RollRunner::strideRate (bpm), timeline.playheadBeat));
    // Falls back to the untinted frames when the tinted set does not reach k. A negative index
    // would have become a huge size_t, which the bounds test below also rejects.
    const auto& frames = timeMarks.runnerTintedFrames.size() > k ? timeMarks.runnerTintedFrames : timeMarks.runnerFrames;

    if (k < frames.size())
        RollRunner::paint (g, frames[k], *placement, geometry.getGridArea());
}
