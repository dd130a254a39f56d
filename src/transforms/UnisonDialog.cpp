/*
 * Turns one source note into a unison stack from a voice count, a detune and an envelope curve,
 * and offers the result live. A change of voices, detune, unit or envelope ends in generate(),
 * which builds the stack anew and hands it to onPreview; Apply itself only calls onApply, which
 * carries no notes. Typed values are passed on to the knobs, which hold the state, so typing and
 * dragging share one path. The detune knob counts in the unit on show, and the code that computes
 * with it reads it through getDetuneSemitones(). resized() lays out the child components and the
 * plain rectangles that paint() draws and mouseDown() tests.
 */
#include "transforms/UnisonDialog.h"

#include "transforms/SegmentStripPainter.h"
#include "transforms/UnisonStack.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>
#include <limits>

namespace
{
// The voice limits serve both the knob's range and the check in voicesTyped().
constexpr int kMinVoices = 2;
constexpr int kMaxVoices = 9;
constexpr int kInitialVoices = 3;
// In semitones, to match the range the constructor gives the detune knob.
constexpr double kInitialDetune = 2.0;
constexpr double kMaxSemitones = 12.0;
// Must stay kMaxSemitones * kCentsPerSemitone (12 * 100): with unequal spans, switching the unit
// would clamp a detune near the top and change its pitch.
constexpr double kMaxCents = 1200.0;
constexpr double kCentsPerSemitone = 100.0;
/** A press this far below the top moves the dialog (times the UI scale). */
constexpr float kHeaderHeight = 44.0f;

const juce::Colour kAmber { 0xFFF59E0B };
const juce::Colour kSlate { 0xFF64748B };
const juce::Colour kEditorFill { 0xFF1E293B };

int unisonPx (float s, float units) noexcept
{
    // Truncates rather than rounds: 73 units at scale 1.5 are 109.5 and become 109.
    return (int) (units * s);
}

/** What is left of a typed detune once trailing units and blanks are gone ("3.5 st" -> "3.5"). */
juce::String trimTrailingUnit (juce::String text)
{
    text = text.trim();

    // Drops one character per turn until the text ends in a digit or a dot. Only the end is
    // cleaned, and text with neither comes out empty, which detuneTyped() relies on to refuse it.
    while (text.isNotEmpty())
    {
        const auto last = text.getLastCharacter();

        if (juce::CharacterFunctions::isDigit (last) || last == '.')
            break;

        text = text.dropLastCharacters (1).trimEnd();
    }

    return text;
}

// Takes the offset in semitones in both modes: 0.25 gives "+0.25st" or "+25c". A negative number
// brings its own minus, so only the plus is added here, and zero gets one too.
juce::String signedOffsetText (double offset, bool cents)
{
    // Rounded, since the product can fall just short of a whole number: 0.29 * 100 is slightly
    // under 29, and a plain cast would show 28.
    const auto number = cents ? juce::String ((int) std::lround (offset * kCentsPerSemitone)) + "c"
                              : juce::String (offset, 2) + "st";
    return offset >= 0.0 ? "+" + number : number;
}
} // namespace

//==================================================================================================
UnisonDialog::SemitoneDetentSlider::SemitoneDetentSlider()
{
    // Asks for the keys held at this moment, not those of the last event. Being a stored function,
    // the check can be replaced.
    isAltHeld = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); };
}

// Pulls a dragged value onto the nearest multiple of detentSpacing when it lies within snapWindow.
// With spacing 1.0 and window 0.1, 2.93 becomes 3.0 while 2.85 stays. Values that don't come from
// a drag pass unchanged, as do all values while Alt is held; a spacing of 0 turns the detents off
// and must leave before the division below.
double UnisonDialog::SemitoneDetentSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (dragMode == notDragging || detentSpacing <= 0.0 || (isAltHeld && isAltHeld()))
        return attemptedValue;

    const double detent = std::round (attemptedValue / detentSpacing) * detentSpacing;

    // The 1e-9 lets the window's edge count despite floating-point error: 3.0 - 2.9 comes out a
    // hair above 0.1. The limit matters when the nearest detent lies outside the slider's range.
    if (std::abs (attemptedValue - detent) <= snapWindow + 1e-9)
        return juce::jlimit (getMinimum(), getMaximum(), detent);

    return attemptedValue;
}

//==================================================================================================
UnisonDialog::UnisonDialog()
{
    const auto accent = ThemeStore::get().getAccent();

    const auto setUpKnob = [this] (juce::Slider& knob)
    {
        knob.setSliderStyle (juce::Slider::LinearHorizontal);
        // No text box of the slider's own: the editable labels voicesValue and detuneValue show
        // the numbers and take typed ones.
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&sliderLook);
        addAndMakeVisible (knob);
    };

    setUpKnob (voicesKnob);
    voicesKnob.setRange (kMinVoices, kMaxVoices, 1.0);
    voicesKnob.onValueChange = [this]
    {
        // Set without notification, or the label would call voicesTyped(), which sets this knob
        // again.
        voicesValue.setText (juce::String (getVoices()), juce::dontSendNotification);
        generate();
    };

    setUpKnob (detuneKnob);
    detuneKnob.setRange (0.0, kMaxSemitones, 0.01);
    detuneKnob.onValueChange = [this]
    {
        updateDetuneLabel();
        generate();
    };

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour,
                                    juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (justification);
        // Removes the label's default inner margin, so the text starts right at the bounds
        // resized() gives it.
        label.setBorderSize ({});
        addAndMakeVisible (label);
    };

    setUpLabel (voicesCaption, "Voices", VoiceStyle::juraMedium (12.0f), juce::Colours::white, juce::Justification::centredLeft);
    setUpLabel (detuneCaption, "Detune", VoiceStyle::juraMedium (12.0f), juce::Colours::white, juce::Justification::centredLeft);
    setUpLabel (voicesValue, juce::String (kInitialVoices), VoiceStyle::juraMedium (11.0f), accent, juce::Justification::centredRight);
    setUpLabel (detuneValue, "2.00 st", VoiceStyle::juraMedium (11.0f), kAmber, juce::Justification::centredRight);
    setUpLabel (envelopeCaption, "Depth Env", VoiceStyle::juraMedium (11.0f), kAmber, juce::Justification::centredLeft);

    // Runs after setUpLabel because it reads back the text colour set there, to keep the same
    // colour while editing.
    for (auto* label : { &voicesValue, &detuneValue })
    {
        const auto colour = label->findColour (juce::Label::textColourId);
        // One click opens the editor, and clicking elsewhere keeps the typed text instead of
        // discarding it.
        label->setEditable (true, false, false);
        label->setColour (juce::Label::backgroundWhenEditingColourId, kEditorFill);
        label->setColour (juce::Label::textWhenEditingColourId, colour);
        label->setColour (juce::Label::outlineWhenEditingColourId, colour);
    }

    voicesValue.onTextChange = [this] { voicesTyped(); };
    detuneValue.onTextChange = [this] { detuneTyped(); };

    envelope.minValue = 0.0;
    envelope.maxValue = 1.0;
    envelope.accentColour = kAmber;
    // Starts as a flat line at the top of the 0..1 range. onChange is installed only afterwards,
    // so setting these points cannot reach generate() yet.
    envelope.setPoints ({ CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) });
    envelope.onChange = [this] { generate(); };
    addAndMakeVisible (envelope);

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (0xFF22C55E));
    applyButton.setMode (1);
    applyButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onApply); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onCancel); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);

    // Announced on the message loop, so the first preview reaches callbacks installed after this.
    voicesKnob.setValue (kInitialVoices, juce::sendNotificationAsync);
    // The value itself is set at once; only the callback waits. A slider announces nothing when
    // its value stays the same, but after setRange this knob stands at 0, so 2.0 counts as a
    // change.
    detuneKnob.setValue (kInitialDetune, juce::sendNotificationAsync);
}

// Detaches the knobs first, because a LookAndFeel must not be destroyed while a component still
// uses it; this way the order of the members does not matter.
UnisonDialog::~UnisonDialog()
{
    voicesKnob.setLookAndFeel (nullptr);
    detuneKnob.setLookAndFeel (nullptr);
}

// The knob's number depends on the mode: 350 in cents mode is returned as 3.5.
double UnisonDialog::getDetuneSemitones() const
{
    const double value = detuneKnob.getValue();
    return centsMode ? value / kCentsPerSemitone : value;
}

void UnisonDialog::generate()
{
    auto stack = buildUnisonStack (sourceNote, getVoices(), getDetuneSemitones(), envelope.getPoints());

    // An empty stack would leave no note at all: Apply waits until the detune is raised.
    const bool canApply = ! stack.empty();
    applyButton.setEnabled (canApply);
    applyButton.setAlpha (canApply ? 1.0f : 0.4f);

    // The stack is moved away here, so its emptiness has to be read before. An empty stack is
    // handed over too.
    if (onPreview)
        onPreview (std::move (stack));

    // The spread strip is painted from the knobs' current values, so it has to be redrawn with
    // each new stack.
    repaint();
}

// Switches the detune knob between semitones and cents while keeping the pitch: 3.5 st becomes 350
// c and back. The steps match as well, 0.01 st being 1 c, so nothing is lost to the
// coarser-looking cents range.
void UnisonDialog::setCentsMode (bool cents)
{
    const bool changes = cents != centsMode;
    // Read before setRange, which clamps the knob to its new range: 350 c would already have been
    // cut to 12 by the time it is divided by 100.
    double value = detuneKnob.getValue();
    centsMode = cents;

    if (centsMode)
    {
        detuneKnob.setRange (0.0, kMaxCents, 1.0);
        // The same detents as in semitones: every 100 c with a window of 10 c, against every 1 st
        // with 0.1 st.
        detuneKnob.detentSpacing = 100.0;
        detuneKnob.snapWindow = 10.0;

        // Converts only on a real switch; choosing the unit already active must not scale the
        // value again.
        if (changes)
            value *= kCentsPerSemitone;
    }
    else
    {
        detuneKnob.setRange (0.0, kMaxSemitones, 0.01);
        detuneKnob.detentSpacing = 1.0;
        detuneKnob.snapWindow = 0.1;

        if (changes)
            value /= kCentsPerSemitone;
    }

    // Silent, with the label and the stack updated by hand below. Relying on the knob's callback
    // would miss a detune of 0, whose number is the same in both units and so announces no change.
    detuneKnob.setValue (juce::jlimit (detuneKnob.getMinimum(), detuneKnob.getMaximum(), value), juce::dontSendNotification);
    updateDetuneLabel();
    repaint();
    generate();
}

void UnisonDialog::updateDetuneLabel()
{
    const double value = detuneKnob.getValue();
    // The cast drops nothing, as the knob moves in whole steps in cents mode. Without
    // dontSendNotification the label would call detuneTyped(), which calls this method again.
    detuneValue.setText (centsMode ? juce::String ((int) value) + " c" : juce::String (value, 2) + " st",
                         juce::dontSendNotification);
}

void UnisonDialog::voicesTyped()
{
    // Reads the leading digits, so "5 voices" gives 5. Text without a leading number gives 0,
    // which the range check turns away.
    const int typed = voicesValue.getText().trimStart().getIntValue();

    if (typed >= kMinVoices && typed <= kMaxVoices)
        voicesKnob.setValue (typed, juce::sendNotificationSync);
}

void UnisonDialog::detuneTyped()
{
    const auto text = trimTrailingUnit (detuneValue.getText());

    // Without a digit the text would read as 0 and wipe out the detune, so the knob keeps its
    // value.
    if (text.containsAnyOf ("0123456789"))
    {
        const double limit = centsMode ? kMaxCents : kMaxSemitones;
        // The number counts in the current unit and is clamped, not refused: 15 in semitone mode
        // becomes 12.
        detuneKnob.setValue (juce::jlimit (0.0, limit, text.getDoubleValue()), juce::sendNotificationSync);
    }

    // Needed even when the knob did not move: it replaces refused text with the current value and
    // brings a retyped "2" back to "2.00 st".
    updateDetuneLabel();
}

juce::String UnisonDialog::spreadCaption() const
{
    const double detune = getDetuneSemitones();
    const auto amount = centsMode ? juce::String ((int) std::lround (detune * kCentsPerSemitone)) + " C"
                                  : juce::String (detune, 2) + " ST";
    // The two bytes are the UTF-8 form of the plus-minus sign, wrapped because a plain char string
    // is taken as ASCII. Three voices at 2 st read "3 VOICES   ±2.00 ST".
    return juce::String (getVoices()) + " VOICES   " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + amount;
}

//==================================================================================================
void UnisonDialog::layUnitSwitch (float s)
{
    // Both halves get the width of the wider word plus padding and meet at the dialog's centre.
    // unitSwitchY must be set before, as resized() does.
    const auto font = VoiceStyle::juraSemiBold (10.0f);
    const int width = unisonPx (s, 24.0f) + (int) std::max (font.getStringWidthFloat ("Cents"), font.getStringWidthFloat ("Semitones"));
    const int left = getWidth() / 2 - width;
    semitonesArea = { left, unitSwitchY, width, unisonPx (s, 20.0f) };
    centsArea = { left + width, unitSwitchY, width, unisonPx (s, 20.0f) };
}

void UnisonDialog::resized()
{
    const float s = Settings::get().getUiScale();
    const int W = getWidth();

    // One row from left to right: the caption at 12, the knob from 84 and the value ending 12 from
    // the right edge. At scale 1 and a width of 300 the knob spans 84..227 and the value 230..288.
    const auto layRow = [&] (juce::Label& caption, juce::Slider& knob, juce::Label& value, float y)
    {
        const int top = unisonPx (s, y), height = unisonPx (s, 28.0f);
        caption.setBounds (unisonPx (s, 12.0f), top, unisonPx (s, 72.0f), height);
        knob.setBounds (unisonPx (s, 84.0f), top, W - unisonPx (s, 73.0f) - unisonPx (s, 84.0f), height);
        value.setBounds (W - unisonPx (s, 12.0f) - unisonPx (s, 58.0f), top, unisonPx (s, 58.0f), height);
    };

    layRow (voicesCaption, voicesKnob, voicesValue, 48.0f);
    layRow (detuneCaption, detuneKnob, detuneValue, 79.0f);

    unitSwitchY = unisonPx (s, 110.0f);
    layUnitSwitch (s);
    rulePositions[0] = unisonPx (s, 136.0f);
    envelopeCaption.setBounds (unisonPx (s, 12.0f), unisonPx (s, 144.0f), W - unisonPx (s, 24.0f), unisonPx (s, 14.0f));
    envelope.setBounds (unisonPx (s, 12.0f), unisonPx (s, 160.0f), W - unisonPx (s, 24.0f), unisonPx (s, 64.0f));
    rulePositions[1] = unisonPx (s, 227.0f);
    spreadArea = { unisonPx (s, 12.0f), unisonPx (s, 235.0f), W - unisonPx (s, 24.0f), unisonPx (s, 64.0f) };

    const int buttonWidth = unisonPx (s, 110.0f), buttonHeight = unisonPx (s, 34.0f), buttonY = unisonPx (s, 305.0f);
    // Placed before Apply, whose position is measured from this button's left edge.
    cancelButton.setBounds (W - unisonPx (s, 12.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);
    applyButton.setBounds (cancelButton.getX() - unisonPx (s, 6.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);

    const int height = unisonPx (s, 349.0f);

    // The content fixes the height, whatever was asked for. setSize calls resized() again, and the
    // comparison ends that on the second pass.
    if (getHeight() != height)
        setSize (W, height);
}

//==================================================================================================
void UnisonDialog::mouseMove (const juce::MouseEvent& event)
{
    const bool header = (float) event.y < kHeaderHeight * Settings::get().getUiScale();
    setMouseCursor (header ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void UnisonDialog::mouseDown (const juce::MouseEvent& event)
{
    // mouseDrag() calls follow() wherever the press was, so a drag still open is ended before a
    // press outside the header.
    headerDrag.end();

    if ((float) event.y < kHeaderHeight * Settings::get().getUiScale())
    {
        headerDrag.begin (*this, event);
        return;
    }

    if (semitonesArea.contains (event.getPosition()))
        setCentsMode (false);
    else if (centsArea.contains (event.getPosition()))
        setCentsMode (true);
}

void UnisonDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void UnisonDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

//==================================================================================================
void UnisonDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const float W = (float) getWidth();
    const auto panel = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0E1220), 0.0f, juce::Colour (0xFF060A12), panel.getBottom()));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);

    const auto titleFont = VoiceStyle::juraSemiBold (13.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Detuned Unison", juce::Rectangle<float> (12.0f * s, 8.0f * s, W - 24.0f * s, 20.0f * s), juce::Justification::centredLeft);

    // The shortcut hint starts just after the measured title and stops 50 units before the right
    // edge, clear of the grip dots.
    const float keyX = 12.0f * s + titleFont.getStringWidthFloat ("Detuned Unison") + 10.0f * s;
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (kSlate);
    g.drawText ("Apply: " + KeyBindings::get().getKeyLetter (KeyBindings::unison).toUpperCase(),
                juce::Rectangle<float> (keyX, 8.0f * s, W - keyX - 50.0f * s, 20.0f * s), juce::Justification::centredLeft);

    // The grip: two rows of three dots near the top right corner, as on the Arp dialog.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    // Columns run leftwards: at scale 1 the dots start at W - 16, W - 22 and W - 28, in rows at 12
    // and 18.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (W - 16.0f * s - (float) column * 6.0f * s, 12.0f * s + (float) row * 6.0f * s, 3.0f * s, 3.0f * s);

    g.setFont (VoiceStyle::juraMedium (10.0f));
    // The cast picks the withAlpha overload that counts 0..255; the other takes a float from 0 to
    // 1.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.drawText ("Click: add  |  Right: del  |  Shift: snap", juce::Rectangle<float> (12.0f * s, 30.0f * s, W - 24.0f * s, 14.0f * s),
                juce::Justification::centredLeft);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));
    for (const int y : rulePositions)
        if (y > 0)
            g.drawHorizontalLine (y, 12.0f * s, W - 12.0f * s);

    // Laid out again on each paint, so the areas mouseDown() tests are the ones drawn here.
    layUnitSwitch (s);
    SegmentStripStyle strip;
    strip.accent = accent;
    strip.fontSize = 10.0f;
    strip.semiBoldOnlyWhenChosen = false;
    paintSegmentStrip (g, { semitonesArea, centsArea }, { "Semitones", "Cents" }, centsMode ? 1 : 0, strip);

    paintSpread (g, s, accent);
}

void UnisonDialog::paintSpread (juce::Graphics& g, float s, juce::Colour accent) const
{
    if (spreadArea.isEmpty())
        return;

    const auto box = spreadArea.toFloat();
    g.setColour (juce::Colour (0xFF0D1119));
    g.fillRoundedRectangle (box, 3.0f * s);
    g.setColour (juce::Colour (0xFF252535));
    g.drawRoundedRectangle (box, 3.0f * s, 0.8f);

    const double detune = getDetuneSemitones();
    const auto offsets = makeUnisonDetuneOffsets (getVoices(), detune);
    // The factor 1.08 keeps an offset as large as the detune a little inside the half width: 2.0
    // over 2.16 lands at about 93% of it. The floor of 0.1 avoids dividing by zero and lets
    // smaller detunes draw visibly closer together instead of filling the strip.
    const double range = std::max (0.1, detune) * 1.08;
    const float half = 0.42f * box.getWidth();
    const float centreX = box.getCentreX();
    const float baseline = box.getBottom() - 20.0f * s;
    const auto xOf = [&] (double offset) { return centreX + (float) (offset / range) * half; };

    if (detune > 0.000001)
    {
        // Reaches 10 units past the position of the full detune on either side of the centre.
        const float reach = half * (float) (detune / range) + 10.0f * s;
        const juce::Rectangle<float> band (centreX - reach, box.getY() + 6.0f * s, 2.0f * reach, baseline - box.getY() - 6.0f * s);
        juce::ColourGradient glow (accent.withAlpha ((juce::uint8) 0), band.getX(), 0.0f, accent.withAlpha ((juce::uint8) 0),
                                   band.getRight(), 0.0f, false);
        // About a tenth opaque at the centre, fading to nothing at both ends of the band.
        glow.addColour (0.5, accent.withAlpha ((juce::uint8) 26));
        g.setGradientFill (glow);
        g.fillRect (band);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x18));
    g.drawHorizontalLine ((int) baseline, box.getX() + 8.0f * s, box.getRight() - 8.0f * s);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x30));
    g.fillRect (juce::Rectangle<float> (centreX, baseline - 6.0f * s, 1.0f, 6.0f * s));

    g.setFont (VoiceStyle::sairaSemiBold (9.0f));
    g.setColour (kSlate);
    g.drawText (spreadCaption(), juce::Rectangle<float> (box.getX() + 10.0f * s, box.getY() + 5.0f * s, box.getWidth() - 20.0f * s, 12.0f * s),
                juce::Justification::centredLeft);

    // Keeps the bars below the caption, which ends 17 units under the box's top. At scale 1 the
    // box is 64 high and the baseline 44 down, leaving bars of up to 22.
    const float tallest = baseline - box.getY() - 22.0f * s;
    const float barWidth = 4.0f * s;
    std::vector<juce::Colour> colours;

    for (const double offset : offsets)
    {
        // How far out the voice lies: 0 at the centre, 1 at the full detune. It blends the colour
        // from accent to amber and lowers the bar by up to a quarter, from 22 to 16.5 at scale 1.
        // The condition avoids 0 / 0 when there is no detune.
        const float a = detune / range > 0.000001 ? (float) (std::abs (offset) / detune) : 0.0f;
        const auto colour = accent.interpolatedWith (kAmber, a);
        // Kept in the order of offsets, since the label loop looks the colour up by the same
        // index.
        colours.push_back (colour);
        const float x = xOf (offset);
        const float height = tallest * (1.0f - 0.25f * a);
        const juce::Rectangle<float> bar (x - barWidth / 2.0f, baseline - height, barWidth, height);

        g.setColour (colour.withAlpha ((juce::uint8) 46));
        g.fillRoundedRectangle (bar.expanded (2.0f * s, 0.0f).withTop (bar.getY() - 2.0f * s), 4.0f * s);
        g.setGradientFill (juce::ColourGradient::vertical (colour, bar.getY(), colour.darker (0.55f), bar.getBottom()));
        g.fillRoundedRectangle (bar, barWidth / 2.0f);
        g.setColour (colour.interpolatedWith (juce::Colours::white, 0.259f));
        g.fillEllipse (juce::Rectangle<float> (4.8f * s, 4.8f * s).withCentre ({ x, bar.getY() }));
    }

    const auto labelFont = VoiceStyle::juraSemiBold (9.0f);
    // Finds the smallest gap between neighbouring bars, taking the offsets to run from left to
    // right. With fewer than two offsets it stays at the maximum, which counts as room enough.
    float narrowest = std::numeric_limits<float>::max();
    for (size_t i = 1; i < offsets.size(); ++i)
        narrowest = std::min (narrowest, xOf (offsets[i]) - xOf (offsets[i - 1]));

    // Measured with a full-width sample, not the actual texts; the longest cents label, "+1200c",
    // has fewer characters.
    const bool roomForAll = narrowest >= labelFont.getStringWidthFloat ("+00.00st") + 4.0f * s;
    g.setFont (labelFont);

    for (size_t i = 0; i < offsets.size(); ++i)
    {
        const double offset = offsets[i];
        // A tolerance instead of a test for exactly 0, so a centre voice with a rounding error
        // still gets the white label.
        const bool centre = std::abs (offset) <= 0.000000001;

        // When the bars stand too close, only the centre voice and the two outermost keep their
        // labels, so the texts don't run into each other along the strip.
        if (! (roomForAll || centre || i == 0 || i + 1 == offsets.size()))
            continue;

        g.setColour (centre ? juce::Colours::white.withAlpha ((juce::uint8) 217) : colours[i].withAlpha ((juce::uint8) 217));
        g.drawText (signedOffsetText (offset, centsMode),
                    juce::Rectangle<float> (xOf (offset) - 30.0f * s, baseline + 5.0f * s, 60.0f * s, 12.0f * s),
                    juce::Justification::centred);
    }
}
