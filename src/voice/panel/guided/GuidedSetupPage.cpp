// The guided setup's page on CAL: the walk's header, the device line, the three step cards and
// the expanded step's take rows with their level or pitch bars and readouts. The rectangles are
// the layout's (frame/VoicePanelLayout.h); the vowel grid is the measurements' painter.

#include "voice/panel/VoiceSettingsComponent.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/calibration/GuidedMeasure.h"
#include "voice/calibration/GuidedSetup.h"
#include "voice/panel/guided/GuidedMeasureState.h"
#include "voice/panel/guided/GuidedPageKeep.h"

namespace guidedsetuppage
{
namespace gs = guidedsetup;
using Rect = juce::Rectangle<int>;

// Opaque ARGB values; the painters below take weaker shades of them with withAlpha, so a change
// here also moves the translucent bars and frames.
const juce::Colour kDone { 0xff22c55e }, kRecording { 0xffef4444 }, kDim { 0xff64748b }, kInstruction { 0xffc2ccd8 };

/** Note n on the pitch bar, which spans notes 33..81. */
float pitchX (juce::Rectangle<float> bar, float note) noexcept
{
    // Linear over 48 notes: note 57 gives (57 - 33) / 48 = 0.5, the middle of the bar. Notes
    // outside the span land on its nearer edge instead of leaving the bar.
    return bar.getX() + bar.getWidth() * juce::jlimit (0.0f, 1.0f, (note - 33.0f) / 48.0f);
}

// Draws one of three looks: a glowing green dot at 1 or more, a dark disc with a yellow sector in
// between, and the bare disc at 0. The sector path belongs to the caller, and its old contents are
// lost when a sector is drawn.
void paintStatusDot (juce::Graphics& g, juce::Point<float> centre, float size, float progress, juce::Path& sector)
{
    const auto dot = juce::Rectangle<float> (size, size).withCentre (centre);

    if (progress >= 1.0f)
    {
        g.setColour (juce::Colour (0x4022c55e));
        // The halo goes down before the dot and reaches 2.5 units past it on each side, outside
        // the given size, so the caller must leave that room.
        g.fillEllipse (dot.expanded (2.5f));
        g.setColour (kDone);
        g.fillEllipse (dot);
        return;
    }

    g.setColour (juce::Colour (0xff14141c));
    g.fillEllipse (dot);

    if (progress > 0.0f)
    {
        sector.clear();
        // JUCE measures these angles clockwise from twelve o'clock, so a progress of 0.25 fills
        // the top right quarter. The last 0 is the inner radius, which makes it a full wedge and
        // not a ring.
        sector.addPieSegment (dot, 0.0f, juce::MathConstants<float>::twoPi * progress, 0.0f);
        g.setColour (juce::Colour (0xffeab308));
        g.fillPath (sector);
    }

    // The outline comes last so that it lies over the sector's edge.
    g.setColour (juce::Colour (0xff2a2a36));
    g.drawEllipse (dot, 1.0f);
}

void paintLevelBar (juce::Graphics& g, juce::Rectangle<float> bar, const float* levels, int count, bool recording)
{
    if (levels == nullptr || count <= 0 || bar.isEmpty())
        return;

    // The spacing of the columns, not a tone. It comes from the full trace length and not from
    // count, so a take fills the bar from the left and columns already drawn keep their places.
    const float pitch = bar.getWidth() / (float) guidedmeasure::kTraceLength;
    // Leaves a gap of one unit where there is room: a spacing of 3 gives columns 2 wide, while 1.5
    // still gives 1, so a narrow bar never loses its columns.
    const float width = juce::jmax (1.0f, pitch - 1.0f);
    const float middle = bar.getCentreY();
    g.setColour (recording ? kRecording : kDone.withAlpha (0.55f));

    for (int i = 0; i < count && i < guidedmeasure::kTraceLength; ++i)
    {
        // The finite test must come before the clamp, because a NaN fails both of jlimit's
        // comparisons and would pass through into the rectangle.
        const float level = std::isfinite (levels[i]) ? juce::jlimit (0.0f, 1.0f, levels[i]) : 0.0f;
        const float half = juce::jmax (1.0f, 0.42f * bar.getHeight() * level);
        g.fillRect (bar.getX() + (float) i * pitch, middle - half, width, 2.0f * half);
    }
}

// The take number picks the side, lowest or highest, and with it the slot of the picked note. The
// live extreme is a single value shared by both sides, so it is shown only on the row that
// records.
void paintPitchBar (juce::Graphics& g, juce::Rectangle<float> bar, int take, bool recording,
                    const guidedmeasure::PitchTakes& pitch)
{
    if (bar.isEmpty())
        return;

    g.setColour (juce::Colour (0xff07090d));
    g.fillRoundedRectangle (bar, 3.0f);
    g.setColour (recording ? kRecording.withAlpha (0.55f) : juce::Colour (0xff1e242e));
    g.drawRoundedRectangle (bar, 3.0f, 1.0f);

    // The cast selects the 0 to 255 overload of withAlpha; the float one expects 0 to 1.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));

    // Guide lines twelve notes apart: 36 falls at 3/48 of the width, 48 at 15/48.
    for (const float note : { 36.0f, 48.0f, 60.0f, 72.0f })
        g.fillRect (pitchX (bar, note), bar.getY() + 1.0f, 1.0f, bar.getHeight() - 2.0f);

    const bool highest = guidedmeasure::pitchSide (take) == 1;

    // An extreme of 0 means that no note is held yet, so nothing is filled.
    if (recording && pitch.livePitchExtreme > 0.0f)
    {
        const float x = pitchX (bar, pitch.livePitchExtreme);
        // The fill covers the side already reached. For the highest note it runs from the left
        // edge up to x, so 57 fills the left half; for the lowest it runs from x to the right
        // edge, so 45 fills the right three quarters.
        const auto span = highest ? bar.withRight (x) : bar.withLeft (x);
        g.setColour (kDone.withAlpha (0.22f));
        g.fillRect (span);
        g.setColour (juce::Colours::white);
        g.fillRect (x - 1.0f, bar.getY(), 2.0f, bar.getHeight());
    }

    // Here -1 stands for no pick. The mark does not depend on recording, and it is drawn last so
    // that it stays visible over the live fill.
    if (const int picked = pitch.pickedNote[(size_t) guidedmeasure::pitchSide (take)]; picked >= 0)
    {
        g.setColour (kDone);
        g.fillRect (pitchX (bar, (float) picked) - 1.0f, bar.getY(), 2.0f, bar.getHeight());
    }
}
} // namespace guidedsetuppage

// Paints from the layout's rectangles and the walk's state, and an empty rectangle means that part
// is not shown. During a take the tick usually invalidates only the recording row, yet this whole
// method still runs under that clip, so its texts go through the keep.
void VoiceSettingsComponent::paintGuidedSetupPage (juce::Graphics& g)
{
    namespace gs = guidedsetup;
    namespace page = guidedsetuppage;
    const auto accent = ThemeStore::get().getAccent();
    const auto& p = calPage;
    const auto& measure = guidedMeasure();
    const auto fscaled = [this] (float v) { return v * scale; };
    auto& keep = GuidedPageKeep::of (*this);

    // Read once per paint, so that the header's count and the cards' dots and colours agree.
    std::array<float, gs::kNumSteps> progress {};

    for (int s = 0; s < gs::kNumSteps; ++s)
        progress[(size_t) s] = guidedStepProgress (s);

    // 1. The walk's header.
    if (guidedMode && ! p.guidedTitleArea.isEmpty())
    {
        g.setColour (accent);
        const int complete = gs::completeSteps (progress);
        // The number of complete steps is all that the text depends on, so it serves as the key
        // and the lambda runs only when that number changes.
        keep.header.glyphs.drawLine (g, keep.header.text (complete, [complete] { return gs::headerText (complete); }),
                                     VoiceStyle::juraSemiBold (11.0f), p.guidedTitleArea.toFloat(),
                                     juce::Justification::centredLeft, true);
    }

    // 2. The device line.
    if (! p.deviceWarningArea.isEmpty())
    {
        const auto check = checkInputDevice();
        g.setColour (check.colour);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawFittedText (check.text, p.deviceWarningArea, juce::Justification::centredLeft, 1);
    }

    // 3. The step cards; the layout expands one only while the walk is on.
    const int expanded = guidedMode ? guidedStep : -1;

    for (int s = 0; s < gs::kNumSteps; ++s)
    {
        const auto card = p.stepCards[(size_t) s];

        if (card.isEmpty())
            continue;

        // With the walk off, expanded is -1 and matches no step, so each card is drawn closed.
        const bool open = s == expanded, complete = progress[(size_t) s] >= 1.0f, hovered = s == hoveredGuidedStep;

        if (open)
        {
            g.setColour (juce::Colour (0xff04060a));
            g.fillRoundedRectangle (card.toFloat(), 5.0f);
            g.setColour (juce::Colour (0x9922c55e));
            // Pulled in by half the 1.5 stroke, so that the line stays inside the card.
            g.drawRoundedRectangle (card.toFloat().reduced (0.75f), 5.0f, 1.5f);
        }
        else
        {
            VoiceStyle::drawCard (g, card.toFloat(), hovered, hovered, juce::Colours::transparentBlack);
        }

        // The header is cut up in turn: dot from the left, arrow from the right, then the name,
        // and the summary gets what remains. Each cut changes the rectangle, so reordering them
        // moves everything after.
        auto header = p.stepHeaders[(size_t) s].reduced (scaled (10), 0);
        const float dot = fscaled (10.0f);
        page::paintStatusDot (g, { (float) header.getX() + dot * 0.5f, (float) header.getCentreY() }, dot,
                              progress[(size_t) s], keep.shape);
        header.removeFromLeft (scaled (18));

        auto arrow = header.removeFromRight (scaled (12));
        g.setColour (open || hovered ? juce::Colour (0xff94a3b8) : juce::Colour (0xff4b5563));
        // Drawn, not lettered: the panel's fonts have no triangles.
        const auto mark = juce::Rectangle<float> (fscaled (6.0f), fscaled (6.0f)).withCentre (arrow.toFloat().getCentre());
        // The same path that just held the dot's sector, hence the clear. The triangle points down
        // on the open card and right on a closed one.
        auto& triangle = keep.shape;
        triangle.clear();

        if (open)
            triangle.addTriangle (mark.getTopLeft(), mark.getTopRight(), { mark.getCentreX(), mark.getBottom() });
        else
            triangle.addTriangle (mark.getTopLeft(), mark.getBottomLeft(), { mark.getRight(), mark.getCentreY() });

        g.fillPath (triangle);
        header.removeFromRight (scaled (6));

        const auto nameFont = VoiceStyle::juraSemiBold (12.5f);
        auto& name = keep.stepNames[(size_t) s];
        const auto& nameText = name.text (s, [s] { return juce::String (gs::getGuidedSetupStep (s).name); });
        // Rounded up and given a small margin, since cutting the fraction off would make the area
        // narrower than the measured name.
        const int nameWidth = (int) std::ceil (nameFont.getStringWidthFloat (nameText)) + scaled (4);
        g.setColour (complete ? page::kDone : juce::Colours::white.withAlpha ((juce::uint8) 235));
        name.glyphs.drawLine (g, nameText, nameFont, header.removeFromLeft (nameWidth).toFloat(),
                              juce::Justification::centredLeft, false);

        g.setColour (complete ? juce::Colour (0xcc22c55e) : page::kDim);
        // Only the glyphs of this line are used; describeGuidedStep supplies the text.
        keep.stepSummaries[(size_t) s].glyphs.drawFitted (g, describeGuidedStep (s), VoiceStyle::juraMedium (11.0f), header,
                                                          juce::Justification::centredRight, 1, 0.8f);
    }

    if (expanded < 0)
        return;

    // 4. The expanded step's take rows.
    const int s = expanded;
    // Bounded by the slots as well, because t indexes the kept rows.
    const int takes = juce::jmin (gs::takeCountOf (s), gs::kTakeSlots);
    // The inner jmax keeps the upper limit from falling below 0 when a step has no takes, which
    // jlimit does not allow.
    const int current = juce::jlimit (0, juce::jmax (0, takes - 1), guidedCurrentTake[(size_t) s]);

    for (int t = 0; t < takes; ++t)
    {
        // Takes are numbered through all steps here, while t counts within the step. The layout's
        // rows, strips and readouts use the first, the kept rows the second.
        const auto circle = (size_t) (voicelayout::firstTakeOfStep (s) + t);
        const auto row = p.takeRows[circle];

        if (row.isEmpty())
            continue;

        const bool recording = recordingStep == s && recordingTake == t;
        auto& lines = keep.rows[(size_t) t];
        // The kept rows are shared by all steps, so the key must name step and take together. With
        // t alone, a row would go on showing the previous step's text after the walk moves on.
        const int key = s * kGuidedTakeSlots + t;
        // On VOWELS the pass's own readout wins while it has text; once cleared, the stored result
        // shows again.
        const auto& result = s == gs::kVowels && measure.vowels.readout.isNotEmpty()
                                 ? measure.vowels.readout
                                 : guidedStatusTexts[(size_t) (s * kGuidedTakeSlots + t)];

        // A result text alone also counts as done: PITCH notes taken from a loaded profile set the
        // text without setting takeDone.
        if (t != current)
        {
            // A compact row: the caption, ticked when done, and its result.
            const bool done = takeDone[(size_t) s][(size_t) t] || result.isNotEmpty();
            const auto inner = row.reduced (scaled (8), 0).toFloat();

            if (done)
            {
                g.setColour (juce::Colour (0xcc22c55e));
                lines.result.glyphs.drawLine (g, result, VoiceStyle::juraMedium (10.0f), inner,
                                              juce::Justification::centredRight, true);
            }

            // Doubling leaves the lowest bit for the tick: key 4 gives 8 when open and 9 when
            // done, so finishing a take rebuilds the caption.
            const auto& caption = lines.caption.text (2 * key + (done ? 1 : 0), [done, s, t]
            {
                return (done ? juce::String::fromUTF8 ("\xe2\x9c\x93  ") : juce::String()) + gs::getGuidedTakeCaption (s, t);
            });
            g.setColour (done ? page::kDone : juce::Colours::white.withAlpha (0.55f));
            lines.caption.glyphs.drawLine (g, caption, VoiceStyle::juraSemiBold (10.5f), inner,
                                           juce::Justification::centredLeft, true);
            continue;
        }

        VoiceStyle::drawWell (g, row.toFloat(), juce::Colour (0xff07070c));
        g.setColour (page::kDone.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle (row.toFloat().reduced (0.5f), 2.0f, 0.8f);

        auto text = row.reduced (scaled (11), scaled (8));
        // Keeps the caption and instruction out of the row's bottom band. In a low row the cut is
        // limited to the height there is, which leaves the text area empty, not negative.
        text.removeFromBottom (juce::jmin (text.getHeight(), scaled (26)) + scaled (4));
        g.setColour (accent);
        // The compact form keeps its caption in this same line with keys from 0 up. Negative keys,
        // such as -5 for key 4, stay apart from those, so a row that opens or closes never shows
        // the other form's text.
        lines.caption.glyphs.drawLine (g, lines.caption.text (-1 - key, [s, t] { return juce::String (gs::getGuidedTakeCaption (s, t)); }),
                                       VoiceStyle::juraSemiBold (11.5f), text.removeFromTop (scaled (15)).toFloat(),
                                       juce::Justification::centredLeft, true);
        g.setColour (page::kInstruction);
        lines.instruction.glyphs.drawFitted (
            g, lines.instruction.text (key, [s, t] { return juce::String (gs::getGuidedTakeInstruction (s, t)); }),
            VoiceStyle::juraMedium (10.5f), text, juce::Justification::topLeft, 2, 0.85f);

        const auto bar = p.takeStrips[circle].toFloat().reduced (0.0f, fscaled (3.0f));

        // The pitch bar is drawn even before a take, for its guide lines and any pick; a level bar
        // needs a running take or stored samples.
        if (s == gs::kPitch)
            page::paintPitchBar (g, bar, t, recording, measure.pitch);
        else if (recording || takeSampleCount[(size_t) s][(size_t) t] > 0)
            page::paintLevelBar (g, bar, guidedTakeLevels (s, t), takeSampleCount[(size_t) s][(size_t) t], recording);

        const auto readout = p.takeReadouts[circle];

        if (recording)
        {
            // The readout's text changes with the seconds left and the sung note, or the level in
            // tenths of a dB: its key.
            const bool pitch = s == gs::kPitch;
            const int ticksLeft = measure.pitch.pitchTicksLeft;
            const float extreme = measure.pitch.livePitchExtreme, level = inputLevel;
            // Values that are not finite get a fixed key, as rounding them to an integer has no
            // defined result.
            const auto tenths = [] (float v) { return std::isfinite (v) ? (juce::int64) juce::roundToInt (v * 10.0f) : (juce::int64) -1; };
            // For PITCH the ticks sit above the low 32 bits and the note's tenths below: 150 ticks
            // at 57.3 give 150 * 2^32 + 573. A level of -23.4 dB gives -234.
            const juce::int64 readoutKey = pitch ? ((juce::int64) ticksLeft << 32) + tenths (extreme)
                                                 : tenths (guidedmeasure::levelToDb (std::isfinite (level) ? level : 0.0f));
            g.setColour (page::kRecording);
            // The lowest bit separates the two kinds, odd for pitch and even for level, because
            // steps share this line and equal numbers would otherwise keep the wrong text.
            lines.readout.glyphs.drawLine (g, lines.readout.text ((readoutKey << 1) | (pitch ? 1 : 0), [=]
            {
                return pitch ? gs::pitchCountdownText (ticksLeft, extreme) : gs::liveLevelText (level);
            }),
                                           VoiceStyle::juraSemiBold (11.0f), readout.toFloat(), juce::Justification::centredRight,
                                           true);
        }
        else if (result.isNotEmpty())
        {
            g.setColour (page::kDone);
            lines.result.glyphs.drawFitted (g, result, VoiceStyle::juraSemiBold (10.5f), readout,
                                            juce::Justification::centredRight, 2, 0.8f);
        }
    }

    // 5-6. The vowel grid and, once all five templates hold data, the vowel summary.
    if (s == gs::kVowels)
    {
        // The tick joins this area to the recording row when it repaints, so the grid follows a
        // running vowel pass.
        paintVowelGrid (g, p.vowelGridArea);

        if (! p.vowelStatusArea.isEmpty())
        {
            g.setColour (page::kDim);
            keep.vowelSummary.glyphs.drawFitted (g, vowelSummaryLine(), VoiceStyle::juraSemiBold (10.0f), p.vowelStatusArea,
                                                 juce::Justification::centredLeft, 1, 0.8f);
        }
    }
}
