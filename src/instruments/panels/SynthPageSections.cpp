/*
 * Draws the oscillator, unison, envelope, filter and modulation sections of the synth page from
 * values read off source at paint time. The section painters run in two passes chosen by
 * paintingStill: the still pass draws boxes, frames and headings, the live pass draws curves,
 * voices and handles inside parts that enterPart opens, and knobs are requested in both. Along the
 * way they store geometry such as filterSelector, pads and releaseHandle in members, which the
 * hover tests partly read back. A section sets knobAccent before its paintKnob calls and returns
 * the height it takes up.
 */
#include "instruments/panels/SynthPage.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/panels/SynthPageText.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace SynthPageSections
{
// The knob rows start at y + 158, which is this height plus a gap of 12. That 158 is written out
// in the section painters, so a change here has to be carried there as well.
constexpr float kDisplayHeight = 146.0f;
// The 30 units given up here make room for the type selector: the display ends at y + 116 and the
// selector runs from y + 128 to y + 148, clear of the knob row at y + 158.
constexpr float kFilterDisplayHeight = kDisplayHeight - 30.0f;
constexpr float kSectionHeight = 230.0f;
constexpr float kModulationHeight = 116.0f;
/** The wave preview reads a middle band-limited level: smooth enough to read at this size. */
constexpr int kPreviewLevel = 3;
// exp (-6.907755) is 0.001, so a decay drawn with this shape has covered 99.9 % of the way to the
// sustain level at the end of its segment.
constexpr double kDecayShape = 6.907755;
// Sustain has no length of its own, so the envelope graph gives it this nominal time when it
// shares out the width.
constexpr double kSustainSegmentSeconds = 0.2;
// The playhead's halo has a radius of 6 and its centre can lie on the graph area's edge, 3 units
// inside the box. It therefore reaches 3 units past the box, which this margin covers.
constexpr float kHaloReach = 4.0f;
// Room below the box for the stage letters, which start 1 unit under the graph area and are 10
// units high.
constexpr float kLetterHeight = 12.0f;

// The text drawn directly by these sections takes its font through here, so a change in how UI
// scale is handled reaches all of those labels.
juce::Font sectionFont (juce::Font scaled)
{
    return VoiceStyle::fontWithUiScaleRemoved (scaled);
}

/** The display box, drawn only into the still layer. */
juce::Rectangle<float> paintDisplayBox (juce::Graphics& g, float x, float w, float y, float height, bool still)
{
    // The box is returned in both passes, so what the live pass draws lines up with the frame
    // already in the still layer.
    const juce::Rectangle<float> box { x + 14.0f, y, w - 28.0f, height };

    if (! still)
        return box;

    g.setColour (juce::Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0xFF27324A));
    // A one-unit stroke is centred on its path, so the half-unit inset keeps the whole outline
    // inside the box.
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
    return box;
}

/** The frequencies of a response's points, one per unit of the area's width, shared by the
    response and every voice's curve of one paint. */
constexpr int kMaxResponsePoints = 1024;
using ResponseFrequencies = std::array<double, kMaxResponsePoints>;

// Spaces the points evenly in pitch from 20 Hz towards 20 kHz and returns how many entries are
// valid. With a width of 200, point 100 is 20 * 1000^0.5, about 632 Hz.
int fillResponseFrequencies (ResponseFrequencies& frequencies, float width)
{
    // The cap keeps the writes inside the array, and a width below 1 gives no points, so the
    // division by width is not reached. Past 1024 units the curve stops early, but its points keep
    // their right place on the axis.
    const int points = juce::jlimit (0, kMaxResponsePoints, (int) width);

    for (int i = 0; i < points; ++i)
        frequencies[(size_t) i] = 20.0 * std::pow (1000.0, i / (double) width);

    return points;
}

/** The filter's magnitude in dB at a frequency, drawn clamped to -24..+18; k is the resonance's
    damping term, 10^(1.8 q) / 2. */
double responseDb (double frequency, double cutoff, double k, int type, double mix)
{
    // With r as frequency over cutoff, gain is the magnitude of a two-pole filter's denominator.
    // At the cutoff e is 0 and gain is 1 / k, so a 12 dB low-pass reads k there: resonance 0 gives
    // k = 0.5, or -6 dB, while resonance 1 gives about 31.5, or 30 dB, which the clamp draws as
    // 18.
    const double r = frequency / cutoff;
    const double e = 1.0 - r * r;
    // The floor keeps the divisions in the switch finite.
    const double gain = std::max (std::sqrt (r * r / (k * k) + e * e), 0.0001);
    double magnitude = 0.0;

    // The types share one denominator and differ in the numerator: 1 for low-pass, squared for two
    // stages in series, r * r for high-pass, r / k for a band-pass that peaks at 1, and e for a
    // notch that is 0 at the cutoff. The order must match SynthPageText::filterTypeName.
    switch (type)
    {
        case 0:  magnitude = 1.0 / gain; break;
        case 1:  magnitude = 1.0 / (gain * gain); break;
        case 2:  magnitude = r * r / gain; break;
        case 3:  magnitude = (r / k) / gain; break;
        case 4:  magnitude = std::abs (e) / gain; break;
        // An unknown type keeps magnitude 0, so just the dry share of the mix remains.
        default: break;
    }

    // Dry and filtered parts are added as plain magnitudes, without phase. A notch at its cutoff
    // with mix 0.5 gives 0.5, about -6 dB.
    const double mixed = mix * magnitude + 1.0 - mix;
    // The floor of 0.001 keeps the logarithm finite when a full notch reaches zero.
    return juce::jlimit (-24.0, 18.0, 20.0 * std::log10 (std::max (mixed, 0.001)));
}

// Builds an open curve with one point per horizontal unit. It is open so that the caller can
// stroke it as it is and close a copy for the fill; with zero points the path is empty.
juce::Path responsePath (juce::Rectangle<float> area, const ResponseFrequencies& frequencies, int points, double cutoff,
                         double resonance, int type, double mix)
{
    juce::Path path;
    // A path stores a marker and two coordinates for a line point, hence three values per point.
    path.preallocateSpace (3 * points + 3);
    const double k = std::pow (10.0, 1.8 * juce::jlimit (0.0, 1.0, resonance)) / 2.0;
    // responseDb divides by the cutoff, so it must not be zero.
    const double safeCutoff = std::max (cutoff, 1.0);

    for (int i = 0; i < points; ++i)
    {
        const double db = responseDb (frequencies[(size_t) i], safeCutoff, k, type, mix);
        // 0 dB lies on the centre line and 24 dB spans 45 % of the height. The clamped range of
        // -24 to +18 dB therefore stays inside the area, from 95 % down to about 16 % from the
        // top.
        const juce::Point<float> p { area.getX() + (float) i,
                                     area.getCentreY() - area.getHeight() * 0.45f * (float) db / 24.0f };

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    return path;
}
} // namespace SynthPageSections

using namespace SynthPageSections;

//==================================================================================================
float SynthPage::paintOscillator (juce::Graphics& g, float x, float w, float y)
{
    // The live pass draws one cycle of the wave with a marker at the start phase; the knobs follow
    // in both passes. The accent has to be set before the first paintKnob call of the section.
    knobAccent = juce::Colour (0xFF22C55E);
    const auto box = paintDisplayBox (g, x, w, y, kDisplayHeight, paintingStill);
    const float h = box.getHeight();
    const int wave = source->getWave();
    // Taken by reference, so the table is read in place and not copied for a paint.
    const auto& level = source->getWaveTable (wave).levels[(size_t) kPreviewLevel];
    // Leaves 3 units free at either side of the box, matching the + 3 offset of the points below.
    const int points = (int) box.getWidth() - 6;
    const double phase = source->getPhase();
    const juce::String degrees = juce::String ((int) (phase * 360.0)) + juce::String::fromUTF8 ("\xc2\xb0");

    std::optional<juce::Graphics::ScopedSaveState> displayPart;

    // The paintingStill test comes first so that enterPart is not called in the still pass. When
    // enterPart returns false the whole display is skipped, but the knobs are still painted.
    if (! paintingStill && enterPart (g, box, displayPart))
    {
        juce::Path shape;

        for (int i = 0; i < points; ++i)
        {
            // One table cycle is stretched over the points, and the fractional part blends two
            // neighbouring samples so that the curve has no steps.
            const double position = (i / (double) points) * WavetableBank::kTableSize;
            const int index = (int) position;
            const float fraction = (float) (position - index);
            // The mask wraps an index past the last sample back to the first, which joins the
            // cycle's ends. It works as a wrap because the table size is a power of two; another
            // size would need a modulo.
            const float a = level[(size_t) (index & (WavetableBank::kTableSize - 1))];
            const float b = level[(size_t) ((index + 1) & (WavetableBank::kTableSize - 1))];
            // A sample of 1 rises 36 % of the box height above the centre, about 53 units of 146,
            // which leaves room for the marker and the degree label.
            const juce::Point<float> p { box.getX() + 3.0f + (float) i, box.getCentreY() - 0.36f * h * (a + (b - a) * fraction) };

            if (i == 0)
                shape.startNewSubPath (p);
            else
                shape.lineTo (p);
        }

        g.setColour (juce::Colour (0xFF44DD66));
        g.strokePath (shape, juce::PathStrokeType (2.0f));
        // The same path is stroked again, wider and faint, to give the line a glow.
        g.setColour (juce::Colour (0xFF22C55E).withAlpha (0.12f));
        g.strokePath (shape, juce::PathStrokeType (5.0f));

        g.setColour (juce::Colour (0x20FFFFFF));
        // The cast drops the fraction so that the one-unit line starts on a whole unit.
        g.fillRect (box.getX() + 3.0f, (float) (int) box.getCentreY(), box.getWidth() - 6.0f, 1.0f);

        // Phase 0 to 1 spans the same inner width as the wave, so the marker stands on the part of
        // the cycle where the phase points.
        const float px = (float) (int) (box.getX() + 3.0f + (box.getWidth() - 6.0f) * (float) phase);
        g.setColour (juce::Colour (0xB2FBBF24));
        g.fillRect (px, box.getY() + 3.0f, 1.0f, box.getHeight() - 6.0f);
        juce::Path marker;
        marker.addTriangle (px - 3.0f, box.getY() + 2.0f, px + 3.0f, box.getY() + 2.0f, px, box.getY() + 7.0f);
        g.setColour (juce::Colour (0xFFFBBF24));
        g.fillPath (marker);

        const auto smallFont = sectionFont (VoiceStyle::juraMedium (7.0f));
        g.setFont (smallFont);
        g.setColour (juce::Colour (0x99FBBF24));
        // The 4 spare units keep the text from being shortened with an ellipsis, which the last
        // argument of drawText allows.
        const float labelWidth = std::max (smallFont.getStringWidthFloat (degrees) + 4.0f, 28.0f);
        g.drawText (degrees, juce::Rectangle<float> { px - labelWidth / 2.0f, box.getBottom() - 12.0f, labelWidth, 10.0f },
                    juce::Justification::centred, true);
        // Ends the part and restores the saved graphics state, so that the knobs are not drawn
        // under the state set up for the display.
        displayPart.reset();
    }

    // Six knobs have five gaps between them, and x0 centres that row in the section. At w = 300
    // the spacing is 280 / 6, about 46.7, and the first knob lies about 33 units in; the cap of 66
    // stops wide sections from spreading the row.
    const float spacing = std::min ((w - 20.0f) / 6.0f, 66.0f);
    const float x0 = x + (w - 5.0f * spacing) / 2.0f;
    const float row = y + 158.0f;
    const float levelDb = source->getLevelDb();

    // The last argument places the value on the knob as 0 to 1, so each divisor must follow its
    // parameter's range: octaves -3 to 3 put 0 at 0.5, and levels -60 to +6 dB put 0 dB at 60 /
    // 66, about 0.91.
    paintKnob (g, x0, row, "WAVE", SynthPageText::waveName (wave), wave / 4.0);
    paintKnob (g, x0 + spacing, row, "OCT", SynthPageText::signedNumber (source->getOctave()), (source->getOctave() + 3) / 6.0);
    paintKnob (g, x0 + 2.0f * spacing, row, "SEMI", SynthPageText::signedNumber (source->getSemitones()),
               (source->getSemitones() + 24) / 48.0);
    paintKnob (g, x0 + 3.0f * spacing, row, "LEVEL", SynthPageText::levelText (levelDb), (levelDb + 60.0) / 66.0);
    paintKnob (g, x0 + 4.0f * spacing, row, "PHASE", degrees, phase);
    paintKnob (g, x0 + 5.0f * spacing, row, "RAND", SynthPageText::percentText (source->getPhaseRandom()), source->getPhaseRandom());
    return kSectionHeight;
}

// Shows the unison voices as bars, placed by detune and sized by blend, with a row of dots above
// for their stereo spread. The centre line belongs to the still pass, as it does not depend on any
// setting.
float SynthPage::paintUnison (juce::Graphics& g, float x, float w, float y)
{
    knobAccent = juce::Colour (0xFF22D3EE);
    const auto box = paintDisplayBox (g, x, w, y, kDisplayHeight, paintingStill);
    const int n = source->getUnison();
    const double cents = source->getDetune();
    const double blend = source->getBlend();
    const double width = source->getWidth();

    if (paintingStill)
    {
        g.setColour (juce::Colour (0x18FFFFFF));
        g.fillRect (box.getCentreX(), box.getY() + 2.0f, 1.0f, box.getHeight() - 4.0f);
    }

    std::optional<juce::Graphics::ScopedSaveState> displayPart;
    // Kept in a flag because the voice loop and the cent labels both depend on it, and enterPart
    // should run once.
    const bool displayDrawn = ! paintingStill && enterPart (g, box, displayPart);
    // Blend trades the level of the middle voices against the outer ones. At blend 0 the gains are
    // about 0.998 and 0.044, at blend 1 about 0.444 and 0.591.
    const double centreGain = 0.99785 - 0.55366 * blend;
    const double sideGain = 1.2841 * blend - 0.73764 * blend * blend + 0.044372;
    // Dividing by the larger gain lets the louder group fill the full bar height; the 0.05 floor
    // keeps the division away from zero.
    const double norm = std::max ({ centreGain, sideGain, 0.05 });
    const juce::Colour cyan (0xFF22D3EE);

    for (int i = 0; i < n && displayDrawn; ++i)
    {
        const double p = unisonSpreadPosition (i, n);
        // An odd count has one middle voice and an even count has two: with n = 5 it is voice 2,
        // with n = 4 voices 1 and 2.
        const bool centreVoice = n == 1 || (n % 2 == 1 ? i == (n - 1) / 2 : (i == n / 2 - 1 || i == n / 2));
        // A voice at spread position 1 with 100 cents of detune lands 45 % of the box width right
        // of the centre, so the outer bars stay clear of the frame.
        const float barX = box.getCentreX() + (float) (cents / 100.0 * p * 0.45) * box.getWidth();
        // The full height is 128 units. At blend 0 a side voice gets 128 * 0.0445, about 5.7, and
        // the minimum of 4 keeps a nearly silent voice visible.
        const float barHeight = std::max ((kDisplayHeight - 18.0f) * (float) ((centreVoice ? centreGain : sideGain) / norm), 4.0f);
        const float bottom = box.getBottom() - 7.0f;
        g.setColour (cyan.withAlpha (centreVoice ? 1.0f : 0.7f));
        g.fillRoundedRectangle ({ barX - 1.5f, bottom - barHeight, 3.0f, barHeight }, 1.5f);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ barX, bottom - barHeight - 0.5f }));

        g.setColour (juce::Colour (0x5922D3EE));
        // Width scales the spread around the middle of the box: position 1 at width 0.5 lies 75 %
        // of the way across. A single voice is forced to the middle.
        const float dotX = box.getX() + 10.0f + (box.getWidth() - 20.0f) * (float) (0.5 + 0.5 * width * (n == 1 ? 0.0 : p));
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ dotX, box.getY() + 7.0f }));
    }

    if (displayDrawn)
    {
        // The labels come after the bars so that they stay readable where the two overlap.
        g.setFont (sectionFont (VoiceStyle::sairaSemiBold (8.0f)));
        g.setColour (juce::Colour (0xFF5B6C84));
        const float labelY = (float) (int) (box.getBottom() - 12.0f);
        g.drawText ("-" + juce::String ((int) cents) + "ct", juce::Rectangle<float> { (float) (int) box.getX() + 2.0f, labelY, 40.0f, 10.0f },
                    juce::Justification::centredLeft, true);
        g.drawText ("+" + juce::String ((int) cents) + "ct", juce::Rectangle<float> { box.getRight() - 42.0f, labelY, 40.0f, 10.0f },
                    juce::Justification::centredRight, true);
    }

    // Has to happen before the knobs, which must not inherit the display's graphics state.
    displayPart.reset();

    const float spacing = std::min ((w - 20.0f) / 4.0f, 70.0f);
    const float x0 = x + (w - 3.0f * spacing) / 2.0f;
    const float row = y + 158.0f;
    // One voice is the knob's start and seven its end.
    paintKnob (g, x0, row, "VOICES", juce::String (n), (n - 1) / 6.0);
    paintKnob (g, x0 + spacing, row, "DETUNE", juce::String ((int) cents) + " ct", cents / 100.0);
    paintKnob (g, x0 + 2.0f * spacing, row, "BLEND", SynthPageText::percentText (blend), blend);
    paintKnob (g, x0 + 3.0f * spacing, row, "WIDTH", SynthPageText::percentText (width), width);
    return kSectionHeight;
}

// Stores the display box, has the live pass draw the graph into it and places the five knobs. The
// graph is left to paintEnvelopeGraph, which reads the same parameters again from source.
float SynthPage::paintEnvelope (juce::Graphics& g, float x, float w, float y)
{
    knobAccent = juce::Colour (0xFFFBBF24);
    const auto box = paintDisplayBox (g, x, w, y, kDisplayHeight, paintingStill);
    envelopeDisplay = box;

    if (! paintingStill)
        paintEnvelopeGraph (g, box);

    const double attack = source->getAttack(), hold = source->getHold(), decay = source->getDecay();
    const double sustain = juce::jlimit (0.0, 1.0, source->getSustain()), release = source->getRelease();
    const float spacing = std::min ((w - 20.0f) / 5.0f, 62.0f);
    const float x0 = x + (w - 4.0f * spacing) / 2.0f;
    const float row = y + 158.0f;
    // The square root gives short times more of the knob's travel: 32 s is the end, 8 s sits at
    // 0.5 and 0.5 s at 0.125. Negative times count as 0, as the root needs.
    const auto timePosition = [] (double seconds) { return std::sqrt (std::max (seconds, 0.0) / 32.0); };
    paintKnob (g, x0, row, "ATK", SynthPageText::timeText (attack), timePosition (attack));
    paintKnob (g, x0 + spacing, row, "HOLD", SynthPageText::timeText (hold), timePosition (hold));
    paintKnob (g, x0 + 2.0f * spacing, row, "DEC", SynthPageText::timeText (decay), timePosition (decay));
    paintKnob (g, x0 + 3.0f * spacing, row, "SUS", SynthPageText::percentText (sustain), sustain);
    paintKnob (g, x0 + 4.0f * spacing, row, "REL", SynthPageText::timeText (release), timePosition (release));
    return kSectionHeight;
}

// Lays out the five stages, publishes the release hit areas, then draws the outline, the release
// handle, a playhead for the sounding voice and the stage letters. The same five widths serve all
// of these, so they stay aligned.
void SynthPage::paintEnvelopeGraph (juce::Graphics& g, juce::Rectangle<float> box)
{
    const auto area = box.reduced (3.0f);
    const float gx = area.getX(), gy = area.getY(), gw = area.getWidth(), gh = area.getHeight();
    const double attack = source->getAttack(), hold = source->getHold(), decay = source->getDecay();
    const double sustain = juce::jlimit (0.0, 1.0, source->getSustain()), release = source->getRelease();
    const double curve = source->getReleaseCurve();

    double total = attack + hold + decay + release + kSustainSegmentSeconds;

    if (total < 0.001)
        total = 1.0;

    // Stages share the width by their time, with a minimum of 4 units so that short ones stay
    // visible. An attack of 0.0001 s or less gets no width and rises vertically, and a hold that
    // short keeps its tiny true share.
    std::array<float, 5> widths {
        attack <= 0.0001 ? 0.0f : std::max ((float) (attack / total) * gw, 4.0f),
        hold > 0.0001 ? std::max ((float) (hold / total) * gw, 4.0f) : (float) (hold / total) * gw,
        std::max ((float) (decay / total) * gw, 4.0f),
        std::max ((float) (kSustainSegmentSeconds / total) * gw, 4.0f),
        std::max ((float) (release / total) * gw, 4.0f)
    };

    const float sum = widths[0] + widths[1] + widths[2] + widths[3] + widths[4];

    // The minimums can push the sum past the area, so the widths are scaled back to fit exactly.
    // With 240 units, attack 0.01, hold 0, decay 0.19 and release 0.6 s, the attack's 2.4 grows to
    // 4, the sum becomes 241.6 and all are multiplied by about 0.993.
    for (auto& width : widths)
        width *= gw / sum;

    const float holdStart = gx + widths[0], decayStart = holdStart + widths[1];
    const float sustainStart = decayStart + widths[2], releaseStart = sustainStart + widths[3];
    // Level 0 lies on the bottom edge and level 1 lies 4 units below the top.
    const auto levelY = [&] (double level) { return gy + gh - (gh - 4.0f) * (float) level; };

    // Both release members are set before enterPart can return early, so they follow the current
    // values even when the graph itself is not redrawn.
    releaseSegment = { releaseStart, gy + 2.0f, widths[4], gh - 2.0f };
    // The handle sits on the release curve at half time, where the level is 0.5^curve * sustain:
    // curve 2 and sustain 0.8 give 0.2. At a sustain of 0.02 or less there is no curve to grab, so
    // the point moves off the page, out of the pointer's reach.
    releaseHandle = sustain > 0.02 ? juce::Point<float> { releaseStart + widths[4] / 2.0f, levelY (std::pow (0.5, curve) * sustain) }
                                   : juce::Point<float> { -100.0f, -100.0f };

    // Everything below stays inside the box but for the playhead's halo on its edge and the
    // letters under it.
    std::optional<juce::Graphics::ScopedSaveState> part;

    if (! enterPart (g, box.expanded (kHaloReach).withTrimmedBottom (-kLetterHeight), part))
        return;

    juce::Path outline;
    outline.startNewSubPath (gx, gy + gh);
    outline.lineTo (holdStart, gy + 2.0f);
    outline.lineTo (decayStart, gy + 2.0f);

    // Sixteen straight steps approximate the exponential fall. With sustain 0.5, step 8 is at 0.5
    // + 0.5 * exp (-3.454), about 0.516, so most of the drop happens early in the segment.
    for (int j = 1; j <= 16; ++j)
        outline.lineTo (decayStart + (float) j / 16.0f * widths[2],
                        levelY (sustain + (1.0 - sustain) * std::exp (-kDecayShape * j / 16.0)));

    outline.lineTo (releaseStart, levelY (sustain));

    // The release falls as a power of the remaining time, reaching 0 at the right edge for a
    // positive curve. Step 8 is the point where releaseHandle lies, so the two formulas must
    // change together.
    for (int j = 1; j <= 16; ++j)
        outline.lineTo (releaseStart + (float) j / 16.0f * widths[4], levelY (sustain * std::pow (1.0 - j / 16.0, curve)));

    // The fill works on a copy, because the bottom edge that closes it should not be stroked with
    // the outline.
    juce::Path filled (outline);
    filled.lineTo (gx + gw, gy + gh);
    filled.closeSubPath();
    g.setColour (juce::Colour (0x1AF59E0B));
    g.fillPath (filled);
    g.setColour (juce::Colour (0xCCFBBF24));
    g.strokePath (outline, juce::PathStrokeType (1.8f));

    if (sustain > 0.02)
    {
        // A drag keeps the handle highlighted even when the pointer has left its radius.
        const bool hot = releaseDrag || hover.pointer.getDistanceFrom (releaseHandle) <= kReleaseHandleRadius;
        const float radius = hot ? 5.0f : 4.0f;
        const auto handle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (releaseHandle);
        g.setColour (juce::Colour (0xFF0D1322));
        g.fillEllipse (handle);
        g.setColour (juce::Colour (0xFFFBBF24).withAlpha (hot ? 1.0f : 0.8f));
        g.drawEllipse (handle, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (hot ? 1.0f : 0.75f));
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (releaseHandle));
    }

    if (source->getTopActiveVoiceState() != 0)
    {
        BuiltInSynth::VoiceDisplay top;
        double releaseProgress = 0.0;
        bool foundRelease = false;

        // The active voice with the highest index drives the playhead, and the spare voice is
        // asked when no regular voice is active.
        for (int i = BuiltInSynth::kNumVoices - 1; i >= 0 && ! top.active; --i)
            top = source->getVoiceDisplay (i);

        if (! top.active)
            top = source->getVoiceDisplay (BuiltInSynth::kSpareVoice);

        // Release progress is searched for separately and may come from another voice than top.
        // Voices in fast release are passed over, and without a match the progress stays 0.
        for (int i = BuiltInSynth::kNumVoices - 1; i >= 0 && ! foundRelease; --i)
        {
            const auto voice = source->getVoiceDisplay (i);

            if (voice.active && voice.ampStage == AmpEnvelope::release && ! voice.fastRelease)
            {
                releaseProgress = voice.releaseProgress;
                foundRelease = true;
            }
        }

        const double level = top.ampLevel;
        float px = gx;

        switch (top.ampStage)
        {
            // The attack is drawn as a straight rise, so the level itself is the fraction of the
            // segment covered.
            case AmpEnvelope::attack:  px = gx + (float) level * widths[0]; break;
            // The hold gives no progress to read here, so the dot rests in the middle of its
            // segment; sustain is treated alike.
            case AmpEnvelope::hold:    px = holdStart + widths[1] / 2.0f; break;
            case AmpEnvelope::decay:
                // Solves the decay curve for time, ln ((1 - sustain) / (level - sustain)) /
                // kDecayShape. Sustain 0.5 and level 0.516 give about 0.5, half of the segment.
                // The floors keep the logarithm finite once the level has reached sustain, or when
                // sustain is 1.
                px = decayStart + (float) juce::jlimit (0.0, 1.0, std::log (std::max (1.0 - sustain, 0.0001)
                                                                             / std::max (level - sustain, 0.0001)) / kDecayShape)
                                      * widths[2];
                break;
            case AmpEnvelope::sustain: px = sustainStart + widths[3] / 2.0f; break;
            case AmpEnvelope::release: px = releaseStart + (float) juce::jlimit (0.0, 1.0, releaseProgress) * widths[4]; break;
            default: break;
        }

        // Keeps the dot's centre within the graph area, on which the margin of kHaloReach relies.
        px = juce::jlimit (gx, gx + gw, px);
        const juce::Point<float> dot { px, levelY (level) };
        g.setColour (juce::Colour (0xFFFBBF24));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (dot));
        g.setColour (juce::Colour (0x4CF59E0B));
        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (dot));
    }

    const auto letterFont = sectionFont (VoiceStyle::sairaSemiBold (7.5f));
    g.setFont (letterFont);
    g.setColour (juce::Colour (0xFF5B6C84));
    const float starts[] = { gx, holdStart, decayStart, sustainStart, releaseStart };
    const char* const letters[] = { "A", "H", "D", "S", "R" };

    for (int s = 0; s < 5; ++s)
    {
        // The hold segment can be almost without width, and its letter would then run into its
        // neighbours.
        if (s == 1 && widths[1] < letterFont.getStringWidthFloat ("H") + 2.0f)
            continue;

        g.drawText (letters[s], juce::Rectangle<float> { starts[s], gy + gh + 1.0f, widths[(size_t) s], 10.0f },
                    juce::Justification::centred, false);
    }
}

// Draws the base response with its fill, then a thinner curve for voices whose cutoff has moved
// away from the base setting, and last the 0 dB line and the cutoff marker on top.
void SynthPage::paintFilterResponse (juce::Graphics& g, juce::Rectangle<float> area, bool on, double drive)
{
    const double cutoff = source->getFilterCutoff(), resonance = source->getFilterResonance();
    const double mix = juce::jlimit (0.0, 1.0, source->getFilterMix());
    const int type = source->getFilterType();
    const juce::Colour blue (0xFF3B82F6);

    // Filled once per paint and reused for the voice curves, which saves a pow call per point and
    // voice.
    ResponseFrequencies frequencies;
    const int points = fillResponseFrequencies (frequencies, area.getWidth());
    const auto curve = responsePath (area, frequencies, points, cutoff, resonance, type, mix);
    juce::Path filled (curve);
    // The curve's last point lies at width - 1 when the width is a whole number within the point
    // limit, so the fill drops straight down from there.
    filled.lineTo (area.getX() + area.getWidth() - 1.0f, area.getBottom());
    filled.lineTo (area.getX(), area.getBottom());
    filled.closeSubPath();
    g.setColour (blue.withAlpha (on ? 0.10f : 0.04f));
    g.fillPath (filled);
    // Drive shifts the line from blue towards amber, by 45 % at full drive. A filter that is
    // switched off keeps its curve, but dimmed.
    g.setColour (blue.interpolatedWith (juce::Colour (0xFFF59E0B), (float) (drive * 0.45)).withAlpha (on ? 0.7f : 0.25f));
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    if (on)
    {
        // The loop runs one index past the kNumVoices - 1 limit used for the playhead, so one more
        // voice display is included.
        for (int i = 0; i < BuiltInSynth::kNumVoices + 1; ++i)
        {
            const auto voice = source->getVoiceDisplay (i);

            // A voice within about 2 % of the base cutoff is skipped, as its curve would lie on
            // the main one: at 1000 Hz that is roughly 980 to 1020 Hz. The test for a positive
            // cutoff comes before the logarithm that needs it.
            if (! voice.active || voice.cutoff <= 0.0 || std::abs (std::log (voice.cutoff / std::max (cutoff, 1.0))) < 0.02)
                continue;

            g.setColour (juce::Colour (0x737DD3FC));
            g.strokePath (responsePath (area, frequencies, points, voice.cutoff, resonance, type, mix), juce::PathStrokeType (1.1f));
        }
    }

    g.setColour (juce::Colour (0x15FFFFFF));
    g.fillRect (area.getX(), area.getCentreY(), area.getWidth(), 1.0f);
    g.setColour (juce::Colour (0x4C3B82F6));
    // Uses the same logarithmic axis as fillResponseFrequencies, so the marker meets the curve at
    // the cutoff: 632 Hz falls in the middle.
    g.fillRect ((float) (int) (area.getX() + area.getWidth() * (float) (std::log (cutoff / 20.0) / std::log (1000.0))),
                area.getY(), 1.0f, area.getHeight());
}

// Splits the type selector between the passes: its frame and arrows are still, while the type name
// between them is live because it changes. The response display is a separate live part.
float SynthPage::paintFilter (juce::Graphics& g, float x, float w, float y)
{
    knobAccent = juce::Colour (0xFF38BDF8);
    const auto box = paintDisplayBox (g, x, w, y, kFilterDisplayHeight, paintingStill);
    const auto area = box.reduced (3.0f);
    const double cutoff = source->getFilterCutoff(), resonance = source->getFilterResonance();
    const double drive = source->getFilterDrive(), mix = juce::jlimit (0.0, 1.0, source->getFilterMix());
    const int type = source->getFilterType();
    const bool on = source->getFilterOn();
    const float selectorWidth = std::min (w - 20.0f, 124.0f);
    // Set in both passes, as the still frame, the live name and the knob row are all placed from
    // it.
    filterSelector = { x + (w - selectorWidth) / 2.0f, box.getBottom() + 12.0f, selectorWidth, 20.0f };

    if (paintingStill)
    {
        g.setColour (juce::Colour (0xFF0A0F1A));
        g.fillRoundedRectangle (filterSelector, 6.0f);
        g.setColour (juce::Colour (0xFF2C3750));
        g.drawRoundedRectangle (filterSelector, 6.0f, 1.0f);
        g.setFont (VoiceStyle::withGlyphFallback (sectionFont (VoiceStyle::juraSemiBold (11.0f)), juce::String::fromUTF8 ("\xe2\x97\x80\xe2\x96\xb6")));
        g.setColour (juce::Colour (0xFF8FA0B5));
        g.drawText (juce::String::fromUTF8 ("\xe2\x97\x80"), filterSelector.withWidth (20.0f), juce::Justification::centred, false);
        g.drawText (juce::String::fromUTF8 ("\xe2\x96\xb6"), filterSelector.withTrimmedLeft (selectorWidth - 20.0f), juce::Justification::centred, false);
    }
    else
    {
        filterDisplay = box;

        // The part is declared inside the if, so the graphics state is restored before the
        // selector's part is entered.
        if (std::optional<juce::Graphics::ScopedSaveState> part; enterPart (g, box, part))
            paintFilterResponse (g, area, on, drive);

        if (std::optional<juce::Graphics::ScopedSaveState> part; enterPart (g, filterSelector, part))
        {
            g.setFont (sectionFont (VoiceStyle::sairaSemiBold (11.0f)));
            g.setColour (juce::Colour (0xFFE2E8F0));
            // The inset of 20 on either side keeps the name out of the two arrow fields, which are
            // 20 wide.
            g.drawText (SynthPageText::filterTypeName (type), filterSelector.reduced (20.0f, 0.0f), juce::Justification::centred, true);
        }
    }

    // With the current heights the selector ends at y + 148, so y + 158 wins and the row lines up
    // with the other sections. The first term takes over if the display grows.
    const float row = std::max (filterSelector.getBottom() + 8.0f, y + 158.0f);
    const float cx = x + w / 2.0f;
    // The knobs stand 62 units apart around the centre, with RES left of CUTOFF although it is
    // painted second. The cutoff position is logarithmic like the display: 2000 Hz gives ln 100 /
    // ln 1000, about 0.67.
    paintKnob (g, cx - 31.0f, row, "CUTOFF", SynthPageText::cutoffText (cutoff), std::log (cutoff / 20.0) / std::log (1000.0));
    paintKnob (g, cx - 93.0f, row, "RES", SynthPageText::percentText (resonance), resonance);
    paintKnob (g, cx + 31.0f, row, "DRIVE", SynthPageText::percentText (drive), drive);
    paintKnob (g, cx + 93.0f, row, "MIX", SynthPageText::percentText (mix), mix);
    return kSectionHeight;
}

//==================================================================================================
float SynthPage::paintModulation (juce::Graphics& g, float x, float w, float y0)
{
    // The layout uses fixed horizontal positions for the pads, dividers and glide knob, so the
    // width is not needed.
    juce::ignoreUnused (w);
    const auto headingFont = sectionFont (VoiceStyle::sairaSemiBold (8.0f));
    const float row = y0 + 34.0f;

    // The headings do not change and belong to the still layer; the first one starts 26 units left
    // of the first macro knob's position.
    if (paintingStill)
    {
        g.setFont (headingFont);
        g.setColour (juce::Colour (0xFF5B6C84));
        g.drawText ("MACROS", juce::Rectangle<float> { x + 44.0f - 26.0f, (float) (int) y0 + 2.0f, 160.0f, 10.0f },
                    juce::Justification::centredLeft, true);
        g.drawText ("PORTA", juce::Rectangle<float> { 830.0f, (float) (int) y0 + 2.0f, 160.0f, 10.0f }, juce::Justification::centredLeft, true);
    }

    knobAccent = juce::Colour (0xFFEC4899);

    for (int i = 0; i < 4; ++i)
    {
        const float kx = x + 44.0f + 62.0f * (float) i;
        const double value = source->getMacro (i);
        paintKnob (g, kx, row, "MACRO " + juce::String (i + 1), SynthPageText::percentText (value), value);
        // Stored in both passes, and before the hover test below that reads it.
        macroGrips[(size_t) i] = { kx + 26.0f, row + 52.0f, 12.0f, 12.0f };

        if (std::optional<juce::Graphics::ScopedSaveState> part; ! paintingStill && enterPart (g, macroGrips[(size_t) i].expanded (1.0f), part))
        {
            // The test reaches 3 units past the grip to make it easier to hit. Macros use their
            // index 0 to 3 as the source number, so a drag can be compared with i directly.
            const bool hot = macroGrips[(size_t) i].expanded (3.0f).contains (hover.pointer) || gripDrag.source == i;
            paintGrip (g, macroGrips[(size_t) i], hot, juce::Colour (0x59EC4899));
        }
    }

    // The dividers cross the fourth macro's grip: they stay in the live layer, over it.
    if (! paintingStill)
    {
        // Both passes run the surrounding code, so this needs its own check to stay out of the
        // still layer.
        g.setColour (juce::Colour (0x14FFFFFF));
        g.fillRect (273.0f, y0 + 4.0f, 1.0f, 106.0f);
        g.fillRect (764.0f, y0 + 4.0f, 1.0f, 106.0f);
    }

    // The steps of 116 are a pad's width of 100 and a gap of 16.
    const float padXs[] = { 304.0f, 420.0f, 536.0f, 652.0f };

    for (int pad = 0; pad < 4; ++pad)
    {
        pads[(size_t) pad] = { padXs[pad], y0 + 16.0f, 100.0f, 96.0f };
        paintPad (g, pad, pads[(size_t) pad], y0);
    }

    knobAccent = juce::Colour (0xFF8496AD);
    const double glide = source->getGlide();
    // The square root gives short glides more travel: 0.5 s sits at half and 2 s at the end.
    paintKnob (g, kWidth - 2.0f * 8.0f + 8.0f - 96.0f, row, "GLIDE", SynthPageText::glideText (glide), std::sqrt (glide / 2.0));
    return kModulationHeight;
}

// Draws one response pad. The still pass draws the frame, cross lines and name and returns; the
// live pass draws the curve, handles, voice dots, grip and target label. The curve, handles and
// dots all go through response and at, so they cannot drift apart.
void SynthPage::paintPad (juce::Graphics& g, int pad, juce::Rectangle<float> area, float y0)
{
    static const char* const names[] = { "PRESSURE", "SLIDE", "PAN", "VELOCITY" };
    static const juce::uint32 colours[] = { 0xFFF97316, 0xFF8B5CF6, 0xFF22D3EE, 0xFFEAB308 };
    const juce::Colour colour (colours[pad]);
    const auto nameFont = sectionFont (VoiceStyle::sairaSemiBold (9.0f));
    const float nameWidth = nameFont.getStringWidthFloat (names[pad]);

    // The grip follows the name, so its place depends on the measured text width. The pan pad has
    // no grip and its entry is left untouched.
    if (pad != panPad)
        padGrips[(size_t) pad] = { area.getX() + nameWidth + 7.0f, y0 + 1.0f, 12.0f, 12.0f };

    if (paintingStill)
    {
        g.setColour (juce::Colour (0xFF0A0F1A));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (juce::Colour (0x0DFFFFFF));
        g.fillRect (area.getX() + 3.0f, area.getCentreY(), area.getWidth() - 6.0f, 1.0f);
        g.fillRect (area.getCentreX(), area.getY() + 3.0f, 1.0f, area.getHeight() - 6.0f);
        g.setColour (juce::Colour (0xFF27324A));
        g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
        g.setFont (nameFont);
        g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
        g.drawText (names[pad], juce::Rectangle<float> { area.getX(), (float) (int) y0 + 2.0f, nameWidth + 2.0f, 12.0f },
                    juce::Justification::centredLeft, false);
        return;
    }

    // The header (name and grip) sits above the pad.
    std::optional<juce::Graphics::ScopedSaveState> part;

    // Raising the top to y0 takes the header into the part, since the grip lies above the pad; the
    // extra unit covers strokes along the edge.
    if (! enterPart (g, area.withTop (y0).expanded (1.0f), part))
        return;

    const auto inner = area.reduced (6.0f);
    // Maps input u and output f, both 0 to 1, into the inset pad, with f counted upwards from the
    // bottom.
    const auto at = [&] (double u, double f)
    {
        return juce::Point<float> { inner.getX() + (float) u * inner.getWidth(), inner.getY() + (1.0f - (float) f) * inner.getHeight() };
    };

    const double pressureDepth = source->getPressureToCutoff(), pressureCurve = source->getPressureCurve();
    const double slideDepth = source->getSlideToCutoff(), slideCurve = source->getSlideCurve();
    const double pan = source->getPan();
    const double velocityAmount = source->getVelocityAmount(), velocityCurve = source->getVelocityCurve();

    // Gives the output for an input of 0 to 1 for whichever pad is being drawn.
    const auto response = [&] (double u)
    {
        switch (pad)
        {
            case pressurePad: return pressureDepth * std::pow (u, pressureCurve);
            case slidePad:    return slideDepth * std::pow (u, slideCurve);
            // Input is spread to -1 to 1, shifted by the pan, limited, and brought back to 0 to 1.
            // With pan 0.5, input 0.75 becomes 0.5 + 0.5 = 1 and the curve is flat from there on.
            case panPad:      return (juce::jlimit (-1.0, 1.0, (u - 0.5) * 2.0 + pan) + 1.0) / 2.0;
            // The amount sets how far a soft note is turned down. At amount 0 the result is 1
            // throughout; at amount 0.5 with curve 1, velocity 0.2 gives 1 - 0.8 * 0.5 = 0.6.
            default:          return 1.0 - (1.0 - std::pow (u, velocityCurve)) * velocityAmount;
        }
    };

    juce::Path curve;

    for (int i = 0; i <= 24; ++i)
    {
        const double u = i / 24.0;

        if (i == 0)
            curve.startNewSubPath (at (u, response (u)));
        else
            curve.lineTo (at (u, response (u)));
    }

    g.setColour (colour.withAlpha ((juce::uint8) 0xEB));
    g.strokePath (curve, juce::PathStrokeType (2.2f));

    // Takes its height from response, so a handle stays on the curve whatever the settings are.
    const auto drawHandle = [&] (double u, float radius)
    {
        const auto p = at (u, response (u));
        const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (p);
        g.setColour (juce::Colour (0xFF0D1322));
        g.fillEllipse (circle);
        g.setColour (colour);
        g.drawEllipse (circle, 1.6f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (p));
    };

    if (pad == pressurePad || pad == slidePad)
    {
        // At input 1 the power is 1 whatever the curve, so the large handle shows the depth alone,
        // while the small one at 0.55 also moves with the curve.
        drawHandle (0.55, 4.0f);
        drawHandle (1.0, 5.5f);
    }
    else if (pad == panPad)
    {
        // At input 0.5 the spread value is 0, so this handle shows the pan setting itself.
        drawHandle (0.5, 5.5f);
    }
    else
    {
        // For a positive curve, input 0 gives 1 - amount, so the large handle shows the velocity
        // amount; the small one also follows the curve.
        drawHandle (0.0, 5.5f);
        drawHandle (0.55, 4.0f);
    }

    // Holds the inputs to mark with dots; count tells how many entries are in use.
    std::array<double, 16> values {};
    int count = 0;

    if (pad == pressurePad || pad == slidePad)
    {
        count = source->getModSourceValues (pad == pressurePad ? SynthModRoute::pressureSource : SynthModRoute::slideSource, values);
    }
    else
    {
        // The check on count keeps the writes inside the 16 entries if more voices are active.
        for (int i = 0; i < BuiltInSynth::kNumVoices + 1 && count < 16; ++i)
        {
            const auto voice = source->getVoiceDisplay (i);

            if (voice.active)
                values[(size_t) count++] = pad == panPad ? voice.expressionPan : voice.velocity;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        // Live values are marked on the curve, showing the input and its resulting output
        // together.
        const auto p = at (values[(size_t) i], response (values[(size_t) i]));
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (5.2f, 5.2f).withCentre (p), 1.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (p));
    }

    if (pad != panPad)
    {
        // gripDrag identifies its origin by route source, so the pad number is translated before
        // the comparison.
        const int gripSource = pad == pressurePad ? SynthModRoute::pressureSource
                             : pad == slidePad    ? SynthModRoute::slideSource
                                                  : SynthModRoute::velocitySource;
        const bool hot = padGrips[(size_t) pad].expanded (3.0f).contains (hover.pointer) || gripDrag.source == gripSource;
        paintGrip (g, padGrips[(size_t) pad], hot, juce::Colour (0x30FFFFFF));
    }

    juce::String targetText;

    if (pad == panPad)
    {
        targetText = "-> VOICE PAN";
    }
    else if (pad != velocityPad)
    {
        targetText = "-> CUTOFF";
    }
    else
    {
        // onlyTarget ends up as the target of the last enabled velocity route, so it has a meaning
        // just when one is enabled. The loop reads paintRoutes, which must be up to date before
        // the pads are painted.
        int enabled = 0, onlyTarget = 0;

        for (const auto& route : paintRoutes)
        {
            if (route.source == SynthModRoute::velocitySource && route.enabled)
            {
                ++enabled;
                onlyTarget = route.target;
            }
        }

        targetText = SynthPageText::velocityTargetText (enabled, onlyTarget, source->getVelocityToCutoff());
    }

    // Drawn last so that the label lies over the curve and dots in the lower right corner.
    g.setFont (sectionFont (VoiceStyle::sairaSemiBold (7.5f)));
    g.setColour (juce::Colour (0xFF546078));
    g.drawText (targetText, area.reduced (6.0f, 4.0f), juce::Justification::bottomRight, true);
}
