/*
 * Draws a rotary slider from its component size and current value, and fills in the tooltips of a
 * whole set of such sliders. A paint runs in one direction: the size gives a layout, the value
 * gives a proportion and then an angle, and the arc and pointer are drawn from that angle.
 * Hovering only triggers a repaint; the paint itself asks whether the knob is active and picks
 * colours and text from the answer. Paths, font and value text live in members that paint refills,
 * so they belong to painting alone. The help half is independent of the drawing: a fixed table is
 * matched by position to a list of slider pointers.
 */
#include "voice/panel/VoiceKnob.h"

#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Together with the height of 50 this leaves 14 pixels for the caption. Stroke widths and insets
// in paint are written for this side and multiplied by the layout's unit.
constexpr int kNominalKnob = 36;        // the knob's side in a 50-pixel-high control
constexpr int kNominalHeight = 50;
constexpr int kMinKnob = 12;
constexpr float kNoArcBelow = 0.001f;
constexpr float kCaptionSize = 9.0f;
constexpr float kMinCaptionSize = 7.0f;
constexpr float kCaptionSqueeze = 0.65f;
constexpr int kPathFloats = 512;

const juce::Colour kIdleTop { 0xff0f0f14 };
const juce::Colour kIdleBottom { 0xff0a0a10 };
const juce::Colour kActiveTop { 0xff141420 };
const juce::Colour kActiveBottom { 0xff0f0f18 };
const juce::Colour kRimActive { 0xff3a3a48 };
const juce::Colour kRimIdle { 0xff252530 };
const juce::Colour kTrack { 0xff1c1c26 };
const juce::Colour kPointerIdle { 0xffcbd5e1 };
const juce::Colour kCaption { 0xff555568 };

// Multiplies the alpha the colour already has instead of replacing it, so a fade of 1 returns the
// colour unchanged.
juce::Colour faded (juce::Colour c, float fade)
{
    return c.withMultipliedAlpha (fade);
}
} // namespace

VoiceKnob::VoiceKnob (const juce::String& captionText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), caption (captionText)
{
    // The last argument makes a drag stop at either end instead of wrapping round. The slider gets
    // the same two angles that angleFor uses, so its own geometry and the drawn pointer agree.
    setRotaryParameters (startAngle, endAngle, true);
    setMouseDragSensitivity (fullDragPixels);

    // Reserves storage before the first paint. Clearing a path keeps its storage, so refilling
    // these three does not allocate again while the shapes fit.
    for (auto* path : { &body, &track, &valueArc })
        path->preallocateSpace (kPathFloats);
}

// Sizes the knob from the height, limits it to the width, and gives the caption whatever height
// remains. For 60 x 50: knob 36, caption 14, top left (12, 0), unit 1, centre (30, 18), arc radius
// 15.5. For 20 x 50 the width wins: knob 20, caption 30.
VoiceKnob::Layout VoiceKnob::layoutFor (int width, int height) noexcept
{
    Layout l;
    const auto fromHeight = (int) std::lround ((double) height * kNominalKnob / kNominalHeight);

    // The minimum is applied last, so it beats both width and height. At 60 x 10 the height asks
    // for 7 but the knob stays 12; the caption gets 0 and knobY becomes -1, so the square is
    // centred and overhangs the component.
    l.knobSize = juce::jmax (kMinKnob, juce::jmin (fromHeight, width));
    l.captionHeight = juce::jmin (juce::jmax (height - l.knobSize, 0), height);
    l.knobX = (width - l.knobSize) / 2;
    l.knobY = (height - l.captionHeight - l.knobSize) / 2;
    l.unit = (float) l.knobSize / (float) kNominalKnob;
    l.centre = { (float) l.knobX + (float) l.knobSize / 2.0f, (float) l.knobY + (float) l.knobSize / 2.0f };
    // The inset keeps the arc's stroke inside the square: at unit 1 a 2.5 wide stroke on radius
    // 15.5 reaches 16.75 of the 18 available.
    l.arcRadius = (float) l.knobSize / 2.0f - 2.5f * l.unit;
    return l;
}

// Linear in the value: -39 in a range of -72 to -6 gives 33 / 66 = 0.5. The result is not clamped,
// so the value has to lie within the range for the pointer to stay on the track.
float VoiceKnob::proportionOf (double value, double rangeStart, double rangeEnd) noexcept
{
    // Written as a negated comparison so that a NaN bound also returns 0, along with equal or
    // reversed bounds. It also keeps the division below from dividing by zero.
    if (! (rangeEnd > rangeStart))
        return 0.0f;

    return (float) ((value - rangeStart) / (rangeEnd - rangeStart));
}

// A proportion of 0.5 gives 1.25 pi + 0.75 pi = 2 pi, which is straight up. The angle runs past 2
// pi for the upper half and is not wrapped, so the arc can be drawn from the start angle to it in
// one sweep.
float VoiceKnob::angleFor (float proportion) noexcept
{
    return startAngle + (endAngle - startAngle) * proportion;
}

bool VoiceKnob::drawsValueArc (float angle) noexcept
{
    return std::abs (angle - startAngle) > kNoArcBelow;
}

// Colours, text and the choice of caption or value all hang on this one test, so a disabled knob
// looks idle even under the pointer.
bool VoiceKnob::isActive() const
{
    return isEnabled() && isPointerOver();
}

juce::String VoiceKnob::getShownText() const
{
    if (! isActive())
        return caption;

    const auto value = getValue();
    // getTextFromValue is not const in juce::Slider, hence the cast; it supplies the suffix or any
    // custom formatting. If it yields nothing, the fallback is the bare number with one decimal.
    auto text = const_cast<VoiceKnob*> (this)->getTextFromValue (value);
    return text.isNotEmpty() ? text : juce::String (value, 1);
}

// Rebuilds the font only when the size differs from the last one. The member starts at -1, which
// no requested size can equal because paint asks for at least 7, so the first call builds it. The
// returned reference is to the member and changes with the next size.
const juce::Font& VoiceKnob::captionFont (float size)
{
    if (size != fontSize)
    {
        font = VoiceStyle::juraSemiBold (size);
        fontSize = size;
    }

    return font;
}

// Call this only while the knob is active, as paint does: it stores what getShownText returns, and
// that is the caption when the knob is idle.
const juce::String& VoiceKnob::valueText()
{
    const auto value = getValue();
    const auto suffix = getTextValueSuffix();

    // The flag forces the first build, since a value of 0 with no suffix would otherwise match the
    // members' initial state and show an empty text.
    if (! valueTextValid || value != cachedValue || suffix != cachedSuffix)
    {
        cachedValueText = getShownText();
        cachedValue = value;
        cachedSuffix = suffix;
        valueTextValid = true;
    }

    return cachedValueText;
}

void VoiceKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    // Entering changes what isActive returns without changing the value, so the repaint has to be
    // requested here for the highlight and the value text to appear.
    repaint();
}

void VoiceKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    // Brings back the idle colours and the caption once the pointer has left.
    repaint();
}

// The base slider can answer a double-click by jumping to its return value, so the event is passed
// on only when the knob may change.
void VoiceKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // isEnabled() is false also inside a disabled parent.
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void VoiceKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto l = layoutFor (w, h);
    const float k = l.unit;
    const auto c = l.centre;
    const float r = l.arcRadius;

    const bool enabled = isEnabled();
    const bool active = isActive();
    // Applied to the rim, value arc and pointer. The body gradient, track and caption are drawn at
    // full strength in either state.
    const float fade = enabled ? 1.0f : disabledFade;

    const auto range = getRange();
    const float a = angleFor (proportionOf (getValue(), range.getStart(), range.getEnd()));

    // Body and rim.
    const juce::Rectangle<float> square ((float) l.knobX, (float) l.knobY, (float) l.knobSize, (float) l.knobSize);
    // Takes 4 units off each side to make room for the arc: at unit 1 the body's radius is 14 and
    // the track's inner edge lies at 14.25.
    const float bodySide = juce::jmax ((float) l.knobSize - 8.0f * k, 0.0f);
    const auto bodyCircle = square.withSizeKeepingCentre (bodySide, bodySide);

    body.clear();
    body.addEllipse (bodyCircle);
    // The gradient runs vertically from the square's top to its bottom, not the smaller body
    // circle's, so the circle shows only the middle part of the blend.
    g.setGradientFill (keptLinearGradient (active ? kActiveTop : kIdleTop, { 0.0f, square.getY() },
                                           active ? kActiveBottom : kIdleBottom, { 0.0f, square.getBottom() }));
    g.fillPath (body);
    g.setColour (faded (active ? kRimActive : kRimIdle, fade));
    // Strokes grow with the knob but never get thinner than their nominal width, so small knobs
    // keep visible lines.
    g.strokePath (body, juce::PathStrokeType (juce::jmax (0.8f * k, 0.8f)));

    // Track and value arc.
    const juce::PathStrokeType arcStroke (juce::jmax (2.5f * k, 2.5f));

    // Cleared before each refill; otherwise every paint would add another arc to the same path.
    track.clear();
    track.addCentredArc (c.x, c.y, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour (kTrack);
    g.strokePath (track, arcStroke);

    // At the start angle the arc would have no length. Skipping it leaves the member's old shape
    // in place, which does no harm because it is cleared before its next use.
    if (drawsValueArc (a))
    {
        valueArc.clear();
        valueArc.addCentredArc (c.x, c.y, r, r, 0.0f, startAngle, a, true);
        g.setColour (faded (ThemeStore::get().getAccent(), fade));
        g.strokePath (valueArc, arcStroke);
    }

    // Pointer.
    const juce::Point<float> direction (std::sin (a), -std::cos (a));
    // At unit 1 the line runs from 8.5 to 13.5 from the centre, which keeps it inside the body's
    // radius of 14.
    const auto from = c + direction * (r - 7.0f * k);
    const auto to = c + direction * (r - 2.0f * k);
    g.setColour (faded (active ? juce::Colours::white : kPointerIdle, fade));
    g.drawLine ({ from, to }, juce::jmax (1.6f * k, 1.6f));

    // Caption, or the value while active. The kit multiplies the size by the UI scale again, so
    // it is taken out here: the text follows the knob's height.
    const float size = juce::jmax (kCaptionSize * ((float) h / (float) kNominalHeight) / VoiceStyle::uiScale(),
                                   kMinCaptionSize);
    g.setColour (active ? ThemeStore::get().getAccent() : kCaption);
    shownLine.drawFitted (g, active ? valueText() : caption, captionFont (size),
                          juce::Rectangle<int> (0, h - l.captionHeight, w, l.captionHeight), juce::Justification::centred,
                          1, kCaptionSqueeze);
}

//==============================================================================
juce::String knobHelpText (const juce::String& description, const juce::String& lowest, const juce::String& highest,
                           const juce::String& tip)
{
    // Each part goes on its own line, and the lowest and highest lines appear even when their
    // texts are empty; only the tip is optional.
    auto text = description + "\nLowest: " + lowest + "\nHighest: " + highest;

    if (tip.isNotEmpty())
        text << "\nTIP: " << tip;

    return text;
}

void setKnobHelp (juce::Slider& knob, const juce::String& description, const juce::String& lowest,
                  const juce::String& highest, const juce::String& tip)
{
    knob.setTooltip (knobHelpText (description, lowest, highest, tip));
}

// Built on the first call and kept for the program's life, so the returned reference and the text
// pointers in its rows stay valid.
const std::array<KnobHelpEntry, 19>& knobHelpTable() noexcept
{
    // Row order is binding, because installKnobHelp matches rows to sliders by index and does not
    // read the name column. A row left out still compiles: the later rows move up one and the last
    // becomes null pointers. Keep the texts plain ASCII, which juce::String expects of a const
    // char*.
    static const std::array<KnobHelpEntry, 19> table { {
        { "GAIN",
          "Boosts the incoming mic signal before anything else sees it.",
          "no boost, the raw input",
          "very loud, easy to clip",
          "Aim for the green band on the meter while singing your loudest." },
        { "AVERAGING",
          "How long a slice of audio each level reading covers - a TIME, not a threshold. Everything level-driven "
          "waits on it, the note gate included.",
          "reacts instantly, and to every twitch",
          "smooth, but slow to respond",
          "Leave it at the top for singing. Come down only for percussive work: a plosive is 5-15 ms, so at 21 ms it "
          "arrives smeared into a plateau, and shortening this is the only thing that recovers its shape." },
        { "DYNAMICS",
          "How the LOUD source reads level - this route only.",
          "average - steady, ignores spikes",
          "peaks - snappy, catches accents",
          "This is the level itself; SMOOTH beside it is a separate lag applied AFTER it." },
        { "QUIET",
          "The quietest singing that counts as 'soft'. Everything level-driven starts here: the LOUD route, note "
          "VELOCITY, channel PRESSURE and NOISE. It does NOT decide whether a note plays - that is the Note Gate, "
          "in the row above.",
          "-72 dB, so even breath registers",
          "-6 dB, so only your loudest counts",
          "Sing your softest and watch the meter: that level should sit just inside this range, not below it." },
        { "FULL",
          "The loudest you intend to sing - at this you read 127. Tops the same things Quiet floors: the LOUD route, "
          "VELOCITY and PRESSURE. NOISE is the exception - it keys off Quiet alone. Never starts or stops a note.",
          "-30 dB, so a moderate voice already reaches full",
          "0 dB, needing your loudest to hit the top",
          "If routes peg at 127 too easily, raise this before touching Gain." },
        { "LOW CUT",
          "Removes everything below this frequency.",
          "off, nothing cut",
          "cuts into the voice itself",
          "80-120 Hz kills rumble and handling noise without thinning you out." },
        { "HIGH CUT",
          "Removes everything above this frequency.",
          "cuts into the voice itself",
          "off, nothing cut",
          nullptr },
        { "NOTE ON",
          "How loud you must be before a note STARTS. A threshold - whether there is a note at all. (Loudness Range "
          "on INPUT is a different job: how loud maps to expression once a note exists.)",
          "starts on almost anything, including breath",
          "only starts on strong singing",
          "Green marker on the meter. Raise this first if stray notes appear between phrases." },
        { "NOTE OFF",
          "How quiet you must get before the note STOPS. The other half of the same threshold, so notes do not "
          "chatter at the edge.",
          "notes hang on through quiet passages",
          "notes cut off quickly",
          "Amber marker on the meter. Keep it below Gate On, or notes stutter as you sustain." },
        { "CLARITY",
          "How much pitch confidence a frame needs before it can START a note. Guards SUNG onsets; voiceless starts "
          "have their own detector.",
          "eager - breathy and soft onsets get through",
          "strict - only clean tone starts a note",
          "A threshold, so higher is STRICTER - the same direction as NOTE ON. Holding a note on needs 55% of this." },
        { "BREATH",
          "How hard breath and air are ignored on a SUNG onset - it raises the clarity a note must reach. Nothing to "
          "do with the voiceless-start checkbox, which never consults it.",
          "breath can start notes",
          "only clearly-pitched sound starts notes",
          "Raise for a breathy voice or a close mic. In Instant it also sets how long pitch must hold steady; in "
          "Smooth and Melody that part comes from Note Entry instead." },
        { "VEL WIN",
          "How long the start of a note is watched to set its velocity.",
          "velocity from the very first instant",
          "velocity from a fuller look",
          "Longer gives steadier velocities but delays the note slightly." },
        { "SPLIT",
          "How far you must jump for a new note instead of a bend.",
          "small moves split into separate notes",
          "even big leaps stay one bending note",
          "Lower for stepwise melodies, higher for slides and scoops." },
        { "RELEASE",
          "How long a note is held after you stop.",
          "cuts off the moment you stop",
          "rings on after you stop",
          "Longer smooths over gaps between words." },
        { "SMOOTH",
          "Removes single-frame dropouts and octave blips without moving the pitch. Not the same as Auto-Tune, which "
          "pulls toward a scale.",
          "off - every wobble and glitch kept",
          "heaviest - adds about 16 ms of delay",
          "5 removes ~99% of the junk for 5 ms and leaves vibrato untouched." },
        { "AUTO-TUNE",
          "How far notes are pulled toward the nearest scale note.",
          "no correction, exactly as sung",
          "fully snapped to the scale",
          "Around halfway keeps the performance but tidies the pitch." },
        { "RETUNE",
          "How quickly a note slides to its corrected pitch.",
          "instant, the hard-tuned effect",
          "slow and gradual, natural",
          "Fast sounds deliberate; slow sounds like good singing." },
        { "FLEX",
          "How much expressive pitch movement survives correction.",
          "vibrato and scoops flattened out",
          "vibrato and scoops kept intact",
          nullptr },
        { "HUMANIZE",
          "Adds small natural pitch drift back after correction.",
          "perfectly still",
          "loose and human",
          "A little goes a long way - past halfway starts sounding unsure." },
    } };

    return table;
}

// A const pointer at namespace scope would normally be private to this source file; the extern
// declaration in the header gives it, and the two below, external linkage.
const char* const autoGainTooltip =
    "Sets the gain for you, so your loudest moment lands just under clipping.\n"
    "On: level is handled automatically.\n"
    "Off: the Gain knob is the only thing setting level.\n"
    "TIP: leave it on unless you are matching the level of an earlier take.";

const char* const octaveTransposeTooltip =
    "Shifts every note by whole octaves.\n"
    "Use when your range sits below the synth patch you are playing.";

const char* const semitoneTransposeTooltip =
    "Shifts every note by semitones, on top of the octave setting.\n"
    "TIP: the two add together - check the total before blaming the tracker.";

void installKnobHelp (const KnobHelpTargets& targets)
{
    // Changes the label without telling its listeners, so the new wording is not taken for an
    // edit.
    if (targets.tuneBindLabel != nullptr)
        targets.tuneBindLabel->setText ("Bind", juce::dontSendNotification);

    if (targets.autoGainToggle != nullptr)
    {
        targets.autoGainToggle->setButtonText ("Auto-Gain");   // repaints only when the text changed
        targets.autoGainToggle->setTooltip (autoGainTooltip);
    }

    // In the help table's order.
    const std::array<juce::Slider*, 19> knobs { targets.gain, targets.averaging, targets.dynamics, targets.quiet,
                                                targets.full, targets.lowCut, targets.highCut, targets.noteOn,
                                                targets.noteOff, targets.clarity, targets.breath, targets.velWin,
                                                targets.split, targets.release, targets.pitchSmooth,
                                                targets.autoTune, targets.retune, targets.flex, targets.humanize };
    const auto& table = knobHelpTable();

    // A null slider skips its own row without shifting the others. HIGH CUT and FLEX have a null
    // tip, which becomes an empty string here, and knobHelpText then leaves out the tip line.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i] != nullptr)
            setKnobHelp (*knobs[i], table[i].description, table[i].lowest, table[i].highest,
                         table[i].tip != nullptr ? juce::String (table[i].tip) : juce::String());

    if (targets.octaveTranspose != nullptr)
        targets.octaveTranspose->setTooltip (octaveTransposeTooltip);

    if (targets.semitoneTranspose != nullptr)
        targets.semitoneTranspose->setTooltip (semitoneTransposeTooltip);
}
