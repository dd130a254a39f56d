// The shared pitch-wheel preview: in pitch-wheel output, a band one row high around the pitch a
// note really plays wherever another note's curve drives the shared wheel away from its own.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/notes/RollNotePainting.h"
#include "roll/view/notes/ScopedInkClip.h"
#include "roll/view/notes/SharedBendPreview.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
constexpr juce::uint8 kBandAlpha = 31;
constexpr juce::uint8 kCentreAlpha = 89;
constexpr juce::uint8 kEdgeAlpha = 51;
const float kDashes[] = { 4.0f, 3.0f };

void fillDashed (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    juce::Path dashed;
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, path, kDashes, 2);
    g.setColour (colour);
    fillPathInk (g, dashed);
}

/** One note's band, with the wheel's drivers of the frame. */
void paintBand (PianoRollEditor& roll, juce::Graphics& g, const RollGeometry& geometry, const Note& note,
                const SharedBendDrivers& drivers)
{
    using namespace RollNotePainting;

    if (note.ghosted)
        return;

    const float x = geometry.beatToX (note.startBeat);
    const float w = geometry.getPixelsPerBeat() * (float) note.lengthBeats;

    // Sampled where it is drawn: the note layer draws beyond the grid's sides, ahead of a scroll.
    const auto drawn = g.getClipBounds().toFloat();

    if (x + w < drawn.getX() || x > drawn.getRight())
        return;

    // Only the notes overlapping this one can drive the wheel while it sounds; alone, it always
    // plays its own curve.
    auto& candidates = roll.notePaint.bendCandidates;
    drivers.collectOverlapping (note.startBeat, note.startBeat + note.lengthBeats, candidates);

    if (candidates.size() < 2)
        return;

    const int steps = sharedBendSteps (w);
    const auto window = visibleSteps (x, w, steps, drawn.getX(), drawn.getRight());
    roll.notePaint.samples.sharedBend += window.count();

    auto& samples = roll.notePaint.bendSamples;
    samples.clear();
    bool differs = false;

    for (int j = window.first; j <= window.last; ++j)
    {
        const double beat = note.startBeat + note.lengthBeats * j / steps;
        const double played = sharedBendPitchAt (candidates, beat);
        differs = differs || std::abs (played - note.pitchOffsetAt (beat)) > kSharedBendTolerance;
        samples.emplace_back (geometry.beatToX (beat), (float) played);
    }

    if (! differs || samples.size() < 2)
        return;

    const float rowH = geometry.getRowHeight();
    const float centreY = geometry.pitchToYFractional (note.getExactPitch()) + rowH / 2.0f;
    const auto yOf = [&] (const juce::Point<float>& s) { return centreY - s.y * rowH; };
    const auto colour = (note.hasCustomColours ? juce::Colour (note.colourA) : ThemeStore::get().getAccent()).withAlpha (1.0f);

    juce::Path band, centre, upper, lower;

    for (size_t j = 0; j < samples.size(); ++j)
    {
        const auto& s = samples[j];
        const juce::Point<float> top (s.x, yOf (s) - rowH / 2.0f), mid (s.x, yOf (s)), bottom (s.x, yOf (s) + rowH / 2.0f);

        if (j == 0)
        {
            band.startNewSubPath (top);
            centre.startNewSubPath (mid);
            upper.startNewSubPath (top);
            lower.startNewSubPath (bottom);
        }
        else
        {
            band.lineTo (top);
            centre.lineTo (mid);
            upper.lineTo (top);
            lower.lineTo (bottom);
        }
    }

    for (size_t j = samples.size(); j-- > 0;)
        band.lineTo (samples[j].x, yOf (samples[j]) + rowH / 2.0f);

    band.closeSubPath();

    g.setColour (colour.withAlpha (kBandAlpha));
    fillPathInk (g, band);
    fillDashed (g, centre, colour.withAlpha (kCentreAlpha));
    fillDashed (g, upper, colour.withAlpha (kEdgeAlpha));
    fillDashed (g, lower, colour.withAlpha (kEdgeAlpha));
}
} // namespace

void PianoRollEditor::paintSharedBendPreviews (juce::Graphics& g, NoteListView notes)
{
    auto& drivers = notePaint.bendDrivers;
    drivers.rebuild (notes);

    if (! drivers.anyCurved())
        return;

    const auto geometry = getGeometry();

    for (const auto& note : notes)
        paintBand (*this, g, geometry, note, drivers);
}

void PianoRollEditor::paintSharedBendPreview (juce::Graphics& g, const Note& note, NoteListView notes)
{
    SharedBendDrivers drivers;
    drivers.rebuild (notes);
    paintBand (*this, g, getGeometry(), note, drivers);
}
