// Where a note's pitch LFO sits on screen, as the roll's members, and what of it lies under a
// point: the curve overlays draw with these and the mouse code tests its presses against the same
// numbers (RollLfoGeometry), so every handle answers where it is painted.

#include "roll/view/PianoRollEditor.h"

#include <cmath>

namespace
{
/** Zoomed out further, the overlays are not drawn and nothing of an LFO answers. */
constexpr float kSmallestPixelsPerBeat = 8.0f;
/** The envelope line and the label line answer this far above and below. */
constexpr float kLineReach = 7.0f;
/** ... and this far past either end of the span. */
constexpr float kLineEndReach = 4.0f;
/** The speed badge answers this far sideways, and this far beyond its ends. */
constexpr float kBadgeSideReach = 7.0f;
constexpr float kBadgeEndReach = 5.0f;
/** The stored badge rectangle answers this far around. */
constexpr float kBadgeRectGrowth = 3.0f;
/** The body between the envelope line and its mirror answers this far outside. */
constexpr float kBodyReach = 6.0f;
} // namespace

RollLfoGeometry::Inputs PianoRollEditor::makeLfoGeometryInputs() const
{
    RollLfoGeometry::Inputs in;
    in.geometry = getGeometry();
    in.noteWidthFactor = view.noteWidthFactor;
    in.lfoTopCache = &notePaint.bodyScratch.lfoTopCache;
    in.lfoSpeedEditorBounds = lfoEdit.lfoSpeedEditorBounds;
    return in;
}

std::optional<RollLfoGeometry::Peak> PianoRollEditor::getLfoPeakPosition (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::peakPosition (makeLfoGeometryInputs(), note, lfoIndex);
}

std::optional<RollLfoGeometry::ScreenRange> PianoRollEditor::getLfoScreenRange (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::screenRange (makeLfoGeometryInputs(), note, lfoIndex);
}

bool PianoRollEditor::isLfoHandleVisible (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::isHandleVisible (note, lfoIndex, { lfoEdit.lfoEditNoteId, lfoEdit.lfoEditIndex },
                                             { lfoEdit.lfoDragNoteId, lfoEdit.lfoDragIndex },
                                             selection.selectedSegments);
}

float PianoRollEditor::getLfoEnvelopeY (const Note& note, int lfoIndex, float x) const
{
    return RollLfoGeometry::envelopeY (makeLfoGeometryInputs(), note, lfoIndex, x);
}

std::optional<RollLfoGeometry::BadgePosition> PianoRollEditor::getLfoBadgePosition (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::badgePosition (makeLfoGeometryInputs(), note, lfoIndex);
}

std::optional<juce::Point<float>> PianoRollEditor::getLfoPointPosition (const Note& note, int lfoIndex,
                                                                        int pointIndex) const
{
    return RollLfoGeometry::pointPosition (makeLfoGeometryInputs(), note, lfoIndex, pointIndex);
}

//==================================================================================================
PianoRollEditor::NoteIndexHit PianoRollEditor::findLfoEnvelopeLineAt (float x, float y) const noexcept
{
    const auto in = makeLfoGeometryInputs();

    if (in.geometry.getPixelsPerBeat() < kSmallestPixelsPerBeat)
        return {};

    for (const auto& note : noteCache)
    {
        if (note.ghosted)
            continue;

        for (int j = 0; j < static_cast<int> (note.pitchLfos.size()); ++j)
        {
            if (! isLfoHandleVisible (note, j))
                continue;

            const auto range = RollLfoGeometry::screenRange (in, note, j);

            if (range && x >= range->x0 - kLineEndReach && x <= range->x1 + kLineEndReach
                && std::abs (y - RollLfoGeometry::envelopeY (in, note, j, x)) <= kLineReach)
                return { note.id, j };
        }
    }

    return {};
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findLfoBadgeAt (float x, float y) const noexcept
{
    const auto in = makeLfoGeometryInputs();

    if (in.geometry.getPixelsPerBeat() < kSmallestPixelsPerBeat)
        return {};

    const auto badgeHits = [&] (const Note& note, int lfoIndex)
    {
        const auto badge = RollLfoGeometry::badgePosition (in, note, lfoIndex);
        return badge && std::abs (x - badge->x) <= kBadgeSideReach && y >= badge->yTop - kBadgeEndReach
            && y <= badge->yBottom + kBadgeEndReach;
    };

    const NoteIndexHit active { lfoEdit.lfoEditNoteId, lfoEdit.lfoEditIndex };

    if (active.isHit())
    {
        const auto& rect = curveOverlays.lfoSpeedEditorButton;
        const bool onRect = ! rect.isEmpty() && rect.expanded (kBadgeRectGrowth).contains (x, y);

        if (const auto* note = findCachedNote (active.noteId); note != nullptr && (onRect || badgeHits (*note, active.index)))
            return active;
    }

    // The badges of the other LFOs on the notes in focus, which the overlays draw too.
    for (const auto& note : noteCache)
    {
        if (note.ghosted || ! isNoteSelected (note.id))
            continue;

        for (int j = 0; j < static_cast<int> (note.pitchLfos.size()); ++j)
            if ((note.id != active.noteId || j != active.index) && badgeHits (note, j))
                return { note.id, j };
    }

    return {};
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findLfoBodyAt (float x, float y) const noexcept
{
    const auto in = makeLfoGeometryInputs();

    if (in.geometry.getPixelsPerBeat() < kSmallestPixelsPerBeat)
        return {};

    const double beat = xToBeat (x);

    for (const auto& note : noteCache)
    {
        if (note.ghosted || note.pitchLfos.empty())
            continue;

        // The note's sounding pitch under x, its other LFOs included: the middle of the wave.
        const auto frame = RollLfoGeometry::NoteFrame::of (in.geometry, note);
        const float curveY = frame.yAt (note.pitchOffsetAt (beat));

        for (int j = 0; j < static_cast<int> (note.pitchLfos.size()); ++j)
        {
            const auto range = RollLfoGeometry::screenRange (in, note, j);

            if (! range || x < range->x0 || x > range->x1)
                continue;

            const float line = RollLfoGeometry::envelopeY (in, note, j, x);
            const float mirror = 2.0f * curveY - line;

            if (y >= std::min (line, mirror) - kBodyReach && y <= std::max (line, mirror) + kBodyReach)
                return { note.id, j };
        }
    }

    return {};
}
