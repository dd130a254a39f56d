#pragma once

#include <juce_graphics/juce_graphics.h>

struct Note;

/** Where one note lies on screen and the roll's settings that shape its body: the inputs the
    body builders share. The note painter fills it from the roll's view for every note it draws. */
struct NoteBodyGeometry
{
    /** The note's left edge and width in pixels (its start beat and its length at the zoom). */
    float x = 0.0f;
    float w = 0.0f;
    /** The note's row: top edge, height and vertical centre in pixels. */
    float rowTop = 0.0f;
    float rowH = 0.0f;
    float centreY = 0.0f;
    /** The note grid's area; a long curve is only sampled where it can be seen. */
    juce::Rectangle<float> gridArea;
    /** Equal divisions of the octave; anything but 12 (and at least 2) draws notes as steps. */
    int pitchDivisions = 12;
    /** Line width of notes without their own, as a fraction of the row height. */
    float noteWidthFactor = 0.35f;

    /** Places a note: x from its start beat (noteX, the roll's beatToX), w its length at
        pixelsPerBeat, and its row from its exact pitch (note number plus micro-pitch), rows of
        rowH running down from pitch 127 at gridTop, scrolled by scrollY rows. The grid area and
        the roll's settings are left for the caller to fill. */
    static NoteBodyGeometry place (const Note& note, float noteX, double pixelsPerBeat, float rowH,
                                   float gridTop, double scrollY) noexcept;

    /** The line width the note is drawn with: its own when set (>= 0), else the roll's. */
    float lineWidthFor (const Note& note) const noexcept;
    /** The height of one pitch step when the roll divides the octave in other than 12 steps;
        rowH otherwise. */
    float stepHeight() const noexcept;
    bool hasEqualDivisionSteps() const noexcept { return pitchDivisions >= 2 && pitchDivisions != 12; }
};

/** The expression curve that sets a note's thickness ("assignWidthSrc"): 1 pressure, 2 slide,
    3 pan, 0 none. */
struct WidthSource
{
    static constexpr int kNone = 0;
    static constexpr int kPressure = 1;
    static constexpr int kSlide = 2;
    static constexpr int kPan = 3;

    int kind = kNone;
    /** Whether the note really carries that curve: an edited curve of at least two points, or an
        expression LFO over it with generated points. Otherwise its width stays fixed. */
    bool active = false;

    static WidthSource forNote (const Note& note, int kind) noexcept;

    /** The source curve's value at a beat, not clamped; 0 without a source. */
    double valueAt (const Note& note, double beat) const noexcept;
};

/** The three bodies a note can have. */
enum class NoteBodyKind
{
    curve,          // a tube or ribbon along the pitch curve
    flatRibbon,     // no pitch curve, thickness following the width source
    roundedRect     // no pitch curve, fixed height
};

/** The body a note gets: a curve when it has pitch points; a flat ribbon when its width source is
    active and it is wider than 8 px (a narrower ribbon would be a smudge); else a rectangle. */
NoteBodyKind chooseNoteBodyKind (const Note& note, float w, const WidthSource& source) noexcept;
