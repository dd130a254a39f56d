/*
 * Turns a note and the roll's zoom and scroll into pixel positions, and decides which kind of body
 * the note gets. A WidthSource made by forNote tells whether a width curve is really there, and
 * chooseNoteBodyKind weighs that against the pitch points and the pixel width.
 */
#include "roll/view/notes/NoteBodyGeometry.h"

#include "model/Note.h"

namespace
{
constexpr float kMinRibbonWidth = 8.0f;
constexpr int kSemitonesPerOctave = 12;

bool hasGeneratedExprLfo (const Note& note, int lfoType) noexcept
{
    for (const auto& lfo : note.exprLfos)
        if (lfo.type == lfoType && ! lfo.generatedPoints.empty())
            return true;

    return false;
}
} // namespace

NoteBodyGeometry NoteBodyGeometry::place (const Note& note, float noteX, double pixelsPerBeat, float rowH,
                                          float gridTop, double scrollY) noexcept
{
    constexpr double kTopPitch = 127.0;

    NoteBodyGeometry g;
    g.x = noteX;
    g.w = (float) (pixelsPerBeat * note.lengthBeats);
    g.rowH = rowH;
    // Pitch 60.5 with rows of 10, a scroll of 50 rows and the grid at 20 gives (127 - 60.5 - 50) *
    // 10 + 20 = 185.
    g.rowTop = (float) ((kTopPitch - note.getExactPitch() - scrollY) * rowH + gridTop);
    g.centreY = g.rowTop + rowH / 2.0f;
    return g;
}

float NoteBodyGeometry::lineWidthFor (const Note& note) const noexcept
{
    return note.lineWidth >= 0.0f ? note.lineWidth : noteWidthFactor;
}

float NoteBodyGeometry::stepHeight() const noexcept
{
    // An octave keeps the height of 12 rows: with rows of 20, 24 divisions give steps of 10.
    return hasEqualDivisionSteps() ? rowH * (float) kSemitonesPerOctave / (float) pitchDivisions : rowH;
}

WidthSource WidthSource::forNote (const Note& note, int kind) noexcept
{
    WidthSource source;
    source.kind = kind;

    const auto edited = [&note] (bool flag, const CurvePointList& points) { return flag && points.size() >= 2; };

    // No source, or an unknown kind, returns inactive before the LFO lookup, where kind - 1 would
    // match no valid type.
    switch (kind)
    {
        case kPressure: source.active = edited (note.pressureEdited, note.pressurePoints); break;
        case kSlide:    source.active = edited (note.slideEdited, note.slidePoints); break;
        case kPan:      source.active = edited (note.panEdited, note.panPoints); break;
        default:        return source;
    }

    // expression LFO types count from 0 in the order pressure, slide, pan
    source.active = source.active || hasGeneratedExprLfo (note, kind - 1);
    return source;
}

double WidthSource::valueAt (const Note& note, double beat) const noexcept
{
    switch (kind)
    {
        case kPressure: return note.pressureAt (beat);
        case kSlide:    return note.slideAt (beat);
        case kPan:      return note.panAt (beat);
        default:        return 0.0;
    }
}

NoteBodyKind chooseNoteBodyKind (const Note& note, float w, const WidthSource& source) noexcept
{
    // Pitch points win over an active width source, and a single one is enough.
    if (! note.pitchPoints.empty())
        return NoteBodyKind::curve;

    if (source.active && w > kMinRibbonWidth)
        return NoteBodyKind::flatRibbon;

    return NoteBodyKind::roundedRect;
}
