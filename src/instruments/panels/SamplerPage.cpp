/*
 * Paints the built-in sampler's page inside its owner and turns the instrument's values into text,
 * knob angles and curves. Drawing happens in a fixed design space: paint fits it to the component,
 * stores the mapping and draws the sections under it. The sections record where controls and
 * waveform handles landed, in design units, so lookups answer from the last paint and mouse
 * positions must pass through toDesign first. The section painters use the sampler unchecked,
 * relying on paint to stop early without one. The background image and the waveform's minima and
 * maxima are kept between paints and rebuilt when their inputs change.
 */
#include "instruments/panels/SamplerPage.h"

#include "instruments/BuiltInSampler.h"
#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/SynthPageText.h"
#include "platform/SpaceKeyForwarder.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace SamplerPageFrame
{
const juce::Colour kGreen { 0xFF22C55E };
const juce::Colour kSky { 0xFF38BDF8 };
const juce::Colour kViolet { 0xFFA78BFA };
const juce::Colour kAmber { 0xFFF59E0B };
const juce::Colour kYellow { 0xFFFBBF24 };
const juce::Colour kRed { 0xFFEF4444 };
const juce::Colour kBoxFill { 0xFF0A0F1A };
const juce::Colour kBoxLine { 0xFF27324A };
const juce::Colour kCaption { 0xFF8496AD };

/** An outline gear on the 24-unit icon grid: a ring of eight teeth round a centre hole of radius 3. */
const char* const kSamplerGearIcon =
    "M12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6 M10.6 2.5h2.8l.4 2.4 1.7.7 2-1.4 2 2-1.4 2 .7 1.7 2.4.4v2.8l-2.4.4"
    "-.7 1.7 1.4 2-2 2-2-1.4-1.7.7-.4 2.4h-2.8l-.4-2.4-1.7-.7-2 1.4-2-2 1.4-2-.7-1.7-2.4-.4v-2.8l2.4-.4"
    " .7-1.7-1.4-2 2-2 2 1.4 1.7-.7z";

// Font sizes here are design units: the text is drawn under the canvas transform, which scales it
// together with the shapes.
juce::Font jura (float size)     { return VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraMedium (size)); }
juce::Font juraBold (float size) { return VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::juraSemiBold (size)); }
juce::Font saira (float size)    { return VoiceStyle::fontWithUiScaleRemoved (VoiceStyle::sairaSemiBold (size)); }

void putText (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Justification j)
{
    // The last argument lets JUCE shorten text that is too wide with an ellipsis, so a long sample
    // name stays inside its box.
    g.drawText (s, box, j, true);
}

void strokeSamplerArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    // Angles are radians clockwise from twelve o'clock, the convention drawKnob follows when it
    // places its pointer with sin and -cos.
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness));
}

/** Whole design units toward zero, as the boxes of the small letters are placed. */
float wholeUnits (float v) { return (float) (int) v; }
} // namespace SamplerPageFrame

using namespace SamplerPageFrame;

SamplerPage::SamplerPage (juce::Component& ownerComponent)
    : owner (ownerComponent)
{
    // Room for more than the four selectors and eleven knobs that a full paint records, so the
    // lists need not grow while painting.
    selectorHits.reserve (8);
    knobHits.reserve (16);

    // The key press itself is ignored; the result tells the caller whether the forwarder took the
    // space key.
    forwardSpace = [this] (const juce::KeyPress&)
    {
        return SpaceKeyForwarder::forThisPlatform().forwardSpaceToTopLevel (owner);
    };

    showMenu = [] (const juce::PopupMenu& menu, juce::PopupMenu::Options options, std::function<void (int)> answer)
    {
        // The menu arrives as a const reference and showMenuAsync is not const, hence the copy.
        // The answer comes later, with 0 when the menu is dismissed without a choice.
        juce::PopupMenu copy (menu);
        copy.showMenuAsync (options, std::move (answer));
    };

    launchChooser = [] (DescribedFileChooser& fileChooser, std::function<void (const juce::File&)> answer)
    {
        // The answer is copied into the callback because the dialog finishes after this call has
        // returned. A cancelled dialog yields an empty File.
        fileChooser.launch ([answer] (const juce::FileChooser& finished) { answer (finished.getResult()); });
    };
}

SamplerPage::~SamplerPage()
{
    // The chooser goes first, then weak references to the page are nulled, both before any member
    // is destroyed, so a late callback holding such a reference finds null instead of a
    // half-destroyed page.
    chooser.reset();
    masterReference.clear();
}

void SamplerPage::repaint()
{
    owner.repaint();
}

const SamplerSample* SamplerPage::sample() const noexcept
{
    // Null stands for both "no sampler" and "sampler without a sample", so callers need a single
    // test.
    return sampler != nullptr && sampler->hasSample() ? sampler->getCurrentSample() : nullptr;
}

juce::Rectangle<float> SamplerPage::getHandleArea (int handle) const noexcept
{
    // Handles count from 1: play start, play end, loop start, loop end, crossfade. Handle 3
    // therefore reads entry 2. Numbers outside 1 to 5, and handles the last paint did not draw,
    // give an empty rectangle.
    return handle >= 1 && handle <= 5 ? handleAreas[(size_t) (handle - 1)] : juce::Rectangle<float>();
}

juce::Point<float> SamplerPage::controlCentre (int id) const noexcept
{
    // Searches what the last paint recorded, so the answer is in design units. The attack knob,
    // painted at 135.5, 404 with a 52 by 64 hit box, answers 135.5, 436. A control that was not
    // painted gives -1, -1.
    for (const auto& hit : knobHits)
        if (hit.id == id)
            return hit.area.getCentre();

    for (const auto& hit : selectorHits)
        if (hit.id == id)
            return hit.area.getCentre();

    return { -1.0f, -1.0f };
}

//==================================================================================================
SamplerPage::Canvas SamplerPage::fitCanvas (float width, float height) noexcept
{
    return Canvas::fit (kWidth, kHeight, width, height);
}

juce::Point<float> SamplerPage::toDesign (juce::Point<float> position) const noexcept
{
    // Uses the canvas that paint stored, the same mapping under which the hit areas were recorded.
    return canvas.toDesign (position);
}

juce::Point<float> SamplerPage::toComponent (juce::Point<float> design) const noexcept
{
    return canvas.toComponent (design);
}

//==================================================================================================
juce::String SamplerPage::levelText (double decibels)
{
    // Keeps one decimal even for whole values: -6 becomes "-6.0dB".
    return juce::String (decibels, 1) + "dB";
}

juce::String SamplerPage::cutoffText (double hz)
{
    // From 1000 up the value is shown in thousands with one decimal, so 1500 gives "1.5k". Below
    // that the fraction is cut off, not rounded: 999.9 gives "999Hz".
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + "k";

    return juce::String ((int) hz) + "Hz";
}

juce::String SamplerPage::filterTypeName (int type)
{
    // The order has to match the cases in filterResponseDb, since the same type number selects
    // both the name and the curve. A number out of range gives an empty string.
    static const char* const names[] = { "LP12", "LP24", "HP12", "BP12", "Notch" };
    return type >= 0 && type < 5 ? juce::String (names[type]) : juce::String();
}

juce::String SamplerPage::loopModeName (int mode)
{
    // A mode other than 1 or 2 reads as "1-Shot"; paintSampleRow passes 0 when there is no sample.
    return mode == 1 ? "Loop" : mode == 2 ? "Ping-Pong" : "1-Shot";
}

float SamplerPage::filterResponseDb (int type, double cutoff, double resonance, double frequency) noexcept
{
    // Gain of a two-pole filter at one frequency, worked out from the ratio of frequency to
    // cutoff. The cutoff must be above zero because it is the divisor.
    const double t = frequency / cutoff;
    // Resonance is held to 0..1 and mapped exponentially, so q runs from 1 to about 63 and halfQ
    // from 0.5 to about 31.5.
    const double q = std::pow (10.0, 1.8 * juce::jlimit (0.0, 1.0, resonance));
    const double halfQ = q / 2.0;
    const double d = 1.0 - t * t;
    // The denominator shared by the five shapes. At the cutoff t is 1 and d is 0, so b is 1 /
    // halfQ: with no resonance the 12 dB low-pass has a magnitude of 0.5 there, about -6 dB.
    const double b = std::max (0.0001, std::sqrt (t * t / (halfQ * halfQ) + d * d));
    double magnitude = 0.0;

    switch (type)
    {
        case 0:  magnitude = 1.0 / b; break;
        // Squaring stands for two equal stages in a row, so both the slope and the resonant peak
        // double in decibels: the -6 dB at the cutoff becomes -12 dB.
        case 1:  magnitude = 1.0 / (b * b); break;
        case 2:  magnitude = t * t / b; break;
        case 3:  magnitude = (t / halfQ) / b; break;
        case 4:  magnitude = std::abs (d) / b; break;
        default: magnitude = 0.0; break;
    }

    // The floor of 0.001 keeps the logarithm finite when the magnitude is zero, as at the notch's
    // centre or for an unknown type. The result is then limited to -24..18 dB, which keeps the
    // drawn curve inside its box.
    return (float) juce::jlimit (-24.0, 18.0, 20.0 * std::log10 (std::max (magnitude, 0.001)));
}

std::array<float, 5> SamplerPage::envelopeWidths (double a, double h, double d, double r) noexcept
{
    // The sustain has no time of its own: it is drawn as if it lasted this long.
    constexpr double kSustainStretch = 0.2;
    constexpr float kW = kEnvelopeWidth;
    // Each stage gets its share of the total time. With no attack or hold, a decay of 0.3 s and a
    // release of 0.5 s, the total is 1.0 and decay, sustain and release take 0.3, 0.2 and 0.5 of
    // the width.
    double total = a + h + d + r + kSustainStretch;

    if (total < 0.001)
        total = 1.0;

    // Stages in use get at least 4 units so that a very short one stays visible next to a long
    // one. Attack and hold collapse to nothing at zero, while decay, sustain and release keep
    // their minimum even then.
    std::array<float, 5> widths { a <= 0.0001 ? 0.0f : std::max (4.0f, (float) (a / total) * kW),
                                  std::max ((float) (h / total) * kW, h > 0.0001 ? 4.0f : 0.0f),
                                  std::max (4.0f, (float) (d / total) * kW),
                                  std::max (4.0f, (float) (kSustainStretch / total) * kW),
                                  std::max (4.0f, (float) (r / total) * kW) };
    float sum = 0.0f;

    for (const float w : widths)
        sum += w;

    // The minimum widths can push the sum past kW, so the stages are scaled back to fill the
    // display exactly; a stage at its minimum may end up slightly under 4. The sum cannot be zero
    // because three stages have a minimum.
    for (auto& w : widths)
        w *= kW / sum;

    return widths;
}

//==================================================================================================
void SamplerPage::paint (juce::Graphics& g, int width, int height)
{
    // Emptied before anything else because drawWaveform fills in only the handles it draws.
    // Without this, a marker scrolled out of view or a loop switched off would leave its handle at
    // the old place.
    handleAreas.fill ({});

    if (width < kMinimumPaintWidth)
        return;

    // Must be set before any drawing: both transforms below and the conversions between design and
    // component positions read it.
    canvas = fitCanvas ((float) width, (float) height);

    // The background gradient, and with a sampler the two cards' gradient bodies, are kept at the
    // component's size: filling them anew on every timer repaint was most of a frame at UI scale 2.
    const bool withCards = sampler != nullptr;

    // The canvas is fitted from the same width and height, so testing the size also covers a
    // changed scale or offset.
    if (background.getWidth() != width || background.getHeight() != height || backgroundHasCards != withCards)
    {
        // The image is not cleared on creation because fillAll covers all of it. The gradient is
        // laid out in pixels, so it has to be filled before the transform for the cards is added.
        background = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics fill (background);
        fill.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0C1120), 0.0f, 0.0f,
                                                    juce::Colour (0xFF090D18), 0.0f, (float) height, false));
        fill.fillAll();
        // drawSectionCard reads this flag to know that the card bodies are already in the image.
        backgroundHasCards = withCards;

        if (withCards)
        {
            // The same transform as for the live drawing below, so the kept bodies lie exactly
            // under the outlines drawn on top of them.
            fill.addTransform (juce::AffineTransform::scale (canvas.scale).translated (canvas.offsetX, canvas.offsetY));

            for (const float x : { kEnvelopeCardX, kFilterCardX })
                fillCardBody (fill, x, kCardY, kCardWidth, kCardHeight);
        }
    }

    // The image is already in component pixels and is therefore drawn before the design transform
    // is applied.
    g.drawImageAt (background, 0, 0);

    // The section painters dereference the sampler without a test, so nothing past this point may
    // run without one.
    if (sampler == nullptr)
        return;

    // Restores the caller's transform when paint returns.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (canvas.scale).translated (canvas.offsetX, canvas.offsetY));

    // Emptied here and refilled by the sections below; otherwise each repaint would add a second
    // set of entries.
    selectorHits.clear();
    knobHits.clear();

    paintHeader (g);
    paintSampleRow (g);
    paintEnvelope (g);
    paintFilter (g);
}

void SamplerPage::paintHeader (juce::Graphics& g)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto& theme = ThemeStore::get();
    const auto* current = sample();

    // LOAD.
    const auto load = getLoadButton();
    // The cast picks the overload that takes alpha as 0..255: 0x33 is 51 of 255, or 20 %. A plain
    // number between 0 and 1, as used further down, is a fraction instead.
    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (load, 4.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (load, 4.0f, 1.0f);
    g.setFont (juraBold (10.0f));
    g.setColour (accent);
    putText (g, "LOAD", load, juce::Justification::centred);

    // Sample name, and what went wrong with the last file asked for.
    const juce::Rectangle<float> nameRow { 83.0f, 5.0f, 645.0f, 32.0f };
    g.setFont (jura (12.0f));

    if (current != nullptr)
    {
        g.setColour (theme.getTextColour());
        putText (g, sampler->getSampleName(), nameRow, juce::Justification::centredLeft);
    }
    else
    {
        g.setColour (theme.getSecondaryTextColour());
        putText (g, "No sample loaded", nameRow, juce::Justification::centredLeft);
    }

    // Tested apart from the sample, so an error can stand beside the name of a sample that is
    // still loaded. It is right-aligned and starts 200 units into the row, leaving the left part
    // to the name.
    if (loadError.isNotEmpty())
    {
        g.setFont (jura (11.0f));
        g.setColour (kRed);
        putText (g, loadError, nameRow.withTrimmedLeft (200.0f), juce::Justification::centredRight);
    }

    // Page pills: SYNTH | SAMPLER, this page lit.
    const auto synthPill = getSynthPill();
    const auto samplerPill = getSamplerPill();
    juce::Path left, right;
    // The flags stand for top left, top right, bottom left and bottom right: each pill is rounded
    // only on its outer side, so the pair reads as one switch.
    left.addRoundedRectangle (synthPill.getX(), synthPill.getY(), synthPill.getWidth(), synthPill.getHeight(), 6.0f, 6.0f,
                              true, false, true, false);
    right.addRoundedRectangle (samplerPill.getX(), samplerPill.getY(), samplerPill.getWidth(), samplerPill.getHeight(), 6.0f,
                               6.0f, false, true, false, true);
    g.setColour (juce::Colour (0x10FFFFFF));
    g.fillPath (left);
    g.setColour (juce::Colour (0x24FFFFFF));
    g.strokePath (left, juce::PathStrokeType (1.0f));
    g.setColour (kGreen.withAlpha (0.18f));
    g.fillPath (right);
    g.setColour (kGreen.withAlpha (0.85f));
    g.strokePath (right, juce::PathStrokeType (1.0f));
    g.setFont (saira (11.0f));
    g.setColour (juce::Colour (0xFF8FA0B5));
    putText (g, "SYNTH", synthPill, juce::Justification::centred);
    g.setColour (juce::Colours::white);
    putText (g, "SAMPLER", samplerPill, juce::Justification::centred);

    // Gear.
    const auto gear = getGearButton();
    // hoverPos is compared with design rectangles, so it has to be kept in design units; drawKnob
    // relies on the same.
    const bool gearHover = gear.contains (hoverPos);
    g.setColour (juce::Colour (gearHover ? 0x2EFFFFFF : 0x10FFFFFF));
    g.fillRoundedRectangle (gear, 6.0f);
    g.setColour (juce::Colour (0x24FFFFFF));
    // The outline and icon have fixed coordinates, both centred on 933, 21, and must be moved
    // together with getGearButton.
    g.drawRoundedRectangle ({ 922.5f, 10.5f, 21.0f, 21.0f }, 6.0f, 1.0f);
    VoiceStyle::drawIcon (g, kSamplerGearIcon, { 926.5f, 14.5f, 13.0f, 13.0f },
                          gearHover ? juce::Colours::white : juce::Colour (0xFF8FA0B5), 1.8f);

    // Waveform box.
    const auto wave = getWaveArea();
    g.setColour (kBoxFill);
    g.fillRoundedRectangle (wave, 6.0f);

    // During a file drag the prompt replaces the waveform. drawWaveform does not run then, so the
    // marker handles stay empty.
    if (fileDragOver)
    {
        g.setColour (accent.withAlpha (0.15f));
        g.fillRoundedRectangle (wave, 6.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (wave, 6.0f, 2.0f);
        g.setFont (juraBold (14.0f));
        putText (g, "Drop sample here", wave, juce::Justification::centred);
    }
    else
    {
        g.setColour (kBoxLine);
        g.drawRoundedRectangle (wave, 6.0f, 1.0f);

        // overviewFor reads channel 0 and clamps positions to the last frame, so it needs at least
        // one of each. A sample without audio shows the prompt instead.
        if (current != nullptr && current->getLength() >= 1 && current->getNumChannels() >= 1)
        {
            drawWaveform (g, wave, *current);
        }
        else
        {
            g.setFont (jura (13.0f));
            g.setColour (theme.getSecondaryTextColour());
            putText (g, "Drag & drop a sample here, or click LOAD", wave, juce::Justification::centred);
        }
    }

    if (current != nullptr)
    {
        g.setFont (saira (8.0f));
        g.setColour (juce::Colour (0xFF5B6C84));
        putText (g, "Hold Shift to snap to zero crossing  |  Scroll to zoom", { 10.0f, 145.0f, 940.0f, 10.0f },
              juce::Justification::centred);
    }
}

void SamplerPage::paintSampleRow (juce::Graphics& g)
{
    const auto* current = sample();

    // SAMPLE heading with its rule.
    g.setColour (kGreen);
    g.fillRoundedRectangle ({ 10.0f, 158.0f, 3.0f, 10.0f }, 1.5f);
    const auto headingFont = saira (10.5f);
    g.setFont (headingFont);
    g.setColour (juce::Colour (0xFFA8B8CE));
    putText (g, "SAMPLE", { 20.0f, 156.0f, 120.0f, 14.0f }, juce::Justification::centredLeft);
    g.setColour (juce::Colour (0x14FFFFFF));
    // The rule begins 6 units after the measured heading, which itself starts at 20, so it follows
    // the width of the font in use.
    g.drawLine (26.0f + headingFont.getStringWidthFloat ("SAMPLE"), 163.0f, 950.0f, 163.0f, 1.0f);

    // ROOT box.
    const auto root = getRootBox();
    // Drawn by hand, not through drawSelector, so it has no entry in selectorHits and
    // controlCentre does not find it; its place comes from getRootBox.
    g.setColour (kBoxFill);
    g.fillRoundedRectangle (root, 6.0f);
    g.setColour (juce::Colour (0xFF2C3750));
    g.drawRoundedRectangle (root, 6.0f, 1.0f);
    g.setFont (saira (8.5f));
    g.setColour (kCaption);
    putText (g, "ROOT", { 281.0f, 176.0f, 68.0f, 12.0f }, juce::Justification::centred);
    g.setFont (juraBold (14.0f));
    g.setColour (kGreen);
    putText (g, BuiltInSamplerPanel::noteName (sampler->getRootNote()), { 281.0f, 188.0f, 68.0f, 26.0f },
          juce::Justification::centred);
    juce::Path triangle;
    triangle.addTriangle (336.0f, 198.0f, 342.0f, 198.0f, 339.0f, 202.0f);
    g.setColour (ThemeStore::get().getDimTextColour());
    g.fillPath (triangle);

    // Without a sample the selector shows "1-Shot" whatever mode the sampler holds.
    drawSelector (g, 351.0f, 172.0f, 72.0f, 44.0f, "LOOP", loopModeName (current != nullptr ? sampler->getLoopMode() : 0),
                  kGreen, loopControl);

    const int octave = sampler->getOctave();
    const int semitones = sampler->getSemitones();
    const double level = sampler->getLevelDb();
    // Knob values are mapped to 0..1: octaves from -3..3, semitones from -24..24 and the level
    // from -60..12 dB. Octave 0 thus points to the middle, and 0 dB sits at 60 / 72, about 0.83.
    paintKnobWithHit (g, 454.0f, 172.0f, octaveControl, "OCT", SynthPageText::signedNumber (octave), (octave + 3) / 6.0, kGreen);
    paintKnobWithHit (g, 516.0f, 172.0f, semiControl, "SEMI", SynthPageText::signedNumber (semitones), (semitones + 24) / 48.0,
                      kGreen);
    paintKnobWithHit (g, 578.0f, 172.0f, levelControl, "LEVEL", levelText (level), (level + 60.0) / 72.0, kGreen);

    drawSelector (g, 609.0f, 172.0f, 72.0f, 44.0f, "INTERP", sampler->getInterpolation() == 0 ? "Linear" : "Hermite", kAmber,
                  interpControl);
}

void SamplerPage::paintKnobWithHit (juce::Graphics& g, float centreX, float topY, int id, const juce::String& label,
                                    const juce::String& valueText, double normValue, juce::Colour colour)
{
    drawKnob (g, centreX, topY, label, valueText, normValue, colour);
    // The hit box is wider than the dial and reaches past the caption. In the envelope row the
    // knobs are 54 units apart, so boxes 52 wide leave a gap of 2 and do not overlap.
    knobHits.push_back ({ { centreX - 26.0f, topY, 52.0f, 64.0f }, id });
}

void SamplerPage::paintEnvelope (juce::Graphics& g)
{
    drawSectionCard (g, kEnvelopeCardX, kCardY, kCardWidth, kCardHeight, kYellow, "ENVELOPE");

    g.setColour (kBoxFill);
    g.fillRoundedRectangle ({ 99.525f, 260.0f, 287.95f, 126.0f }, 6.0f);
    g.setColour (kBoxLine);
    g.drawRoundedRectangle ({ 100.025f, 260.5f, 286.95f, 125.0f }, 6.0f, 1.0f);

    const double a = sampler->getAttack(), h = sampler->getHold(), d = sampler->getDecay();
    const double r = sampler->getRelease(), s = sampler->getSustain();
    constexpr float kX0 = 102.525f, kTop = 265.0f, kBottom = 383.0f;
    const auto widths = envelopeWidths (a, h, d, r);

    // A sustain of 0 lies on the baseline at 383 and 0.5 lies at 325. A sustain of 1 gives 267,
    // two units under the peak at 265, so the decay keeps a slight slope.
    const float ys = kBottom - (float) s * 116.0f;
    // Six corners bound the five stages; the loop below adds up the widths from the left edge.
    float x[6] = { kX0 };

    for (int i = 0; i < 5; ++i)
        x[i + 1] = x[i] + widths[(size_t) i];

    juce::Path line;
    line.startNewSubPath (x[0], kBottom);
    line.lineTo (x[1], kTop);
    line.lineTo (x[2], kTop);
    line.lineTo (x[3], ys);
    line.lineTo (x[4], ys);
    line.lineTo (x[5], kBottom);

    // The fill is a copy closed along the baseline. The line itself stays open, so its stroke does
    // not run along the bottom.
    juce::Path fill (line);
    fill.lineTo (x[0], kBottom);
    fill.closeSubPath();
    g.setColour (kAmber.withAlpha (0.1f));
    g.fillPath (fill);
    g.setColour (kYellow.withAlpha (0.8f));
    g.strokePath (line, juce::PathStrokeType (1.8f));

    g.setFont (jura (7.0f));
    g.setColour (juce::Colour (0xFF475569));
    const char* const letters[] = { "A", "H", "D", "S", "R" };

    for (int i = 0; i < 5; ++i)
    {
        // A hold of zero has no width, so its letter is dropped rather than squeezed in between A
        // and D.
        if (i == 1 && widths[1] <= kLetterMinWidth)
            continue;

        // Both edges are cut to whole units in the same way, so one letter's box ends where the
        // next stage begins.
        const float from = i == 0 ? 102.0f : wholeUnits (x[i]);
        const float to = wholeUnits (x[i + 1]);
        putText (g, letters[i], { from, 384.0f, to - from, 10.0f }, juce::Justification::centred);
    }

    // Attack and hold are shown on a scale of 5 s, decay and release on one of 10 s, all linear:
    // an attack of 0.5 s turns the knob by a tenth of its sweep.
    paintKnobWithHit (g, 135.5f, 404.0f, attackControl, "ATK", BuiltInSamplerPanel::formatSeconds (a), a / 5.0, kSky);
    paintKnobWithHit (g, 189.5f, 404.0f, holdControl, "HOLD", BuiltInSamplerPanel::formatSeconds (h), h / 5.0, kSky);
    paintKnobWithHit (g, 243.5f, 404.0f, decayControl, "DEC", BuiltInSamplerPanel::formatSeconds (d), d / 10.0, kSky);
    paintKnobWithHit (g, 297.5f, 404.0f, sustainControl, "SUS", SynthPageText::percentText (s), s, kSky);
    paintKnobWithHit (g, 351.5f, 404.0f, releaseControl, "REL", BuiltInSamplerPanel::formatSeconds (r), r / 10.0, kSky);
}

void SamplerPage::paintFilter (juce::Graphics& g)
{
    drawSectionCard (g, kFilterCardX, kCardY, kCardWidth, kCardHeight, kSky, "FILTER");

    const bool on = sampler->getFilterOn();
    // The box sits behind the measured title. The text and the font size must match what
    // drawSectionCard uses for this card, or the box drifts from the word.
    const float x = 515.0f + saira (11.5f).getStringWidthFloat ("FILTER");
    const juce::Rectangle<float> box { x, 239.5f, 13.0f, 13.0f };
    g.setColour (juce::Colour (on ? 0xFF22C55E : 0xFF2D3A4F));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (0xFF475569));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (x + 2.5f, 246.0f);
        tick.lineTo (x + 5.2f, 249.5f);
        tick.lineTo (x + 10.5f, 242.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.5f));
    }

    // The box enlarged by 4 units on each side, 13 + 8 = 21. It is stored while painting because
    // its position depends on the width of the title.
    filterPowerArea = { x - 4.0f, 235.5f, 21.0f, 21.0f };

    g.setColour (kBoxFill);
    g.fillRoundedRectangle ({ 572.525f, 260.0f, 287.95f, 126.0f }, 6.0f);
    g.setColour (kBoxLine);
    g.drawRoundedRectangle ({ 573.025f, 260.5f, 286.95f, 125.0f }, 6.0f, 1.0f);
    // The display lies 3 units inside the frame's left edge. The curve is drawn with the filter
    // off as well, only fainter.
    drawFilterCurve (g, 575.525f, 263.0f, 283.2f, 120.0f);

    drawSelector (g, 652.5f, 398.0f, 60.0f, 40.0f, "POWER", on ? "ON" : "OFF",
                  on ? kViolet : ThemeStore::get().getDimTextColour(), powerControl);
    drawSelector (g, 720.5f, 398.0f, 60.0f, 40.0f, "TYPE", filterTypeName (sampler->getFilterType()), kViolet, typeControl);

    const double resonance = sampler->getFilterResonance();
    const double cutoff = sampler->getFilterCutoff();
    const double mix = sampler->getFilterMix();
    paintKnobWithHit (g, 656.5f, 452.0f, resonanceControl, "RESO", SynthPageText::percentText (resonance), resonance, kViolet);
    // The cutoff knob is logarithmic over 20 Hz to 20 kHz, a factor of 1000: 2 kHz gives log 100 /
    // log 1000, about 0.67. This is the same scale as the curve's horizontal axis, so knob and
    // marker move alike.
    paintKnobWithHit (g, 716.5f, 452.0f, cutoffControl, "CUTOFF", cutoffText (cutoff),
                      std::log2 (cutoff / 20.0) / std::log2 (1000.0), kViolet);
    paintKnobWithHit (g, 776.5f, 452.0f, mixControl, "MIX", SynthPageText::percentText (mix), mix, kViolet);
}

//==================================================================================================
void SamplerPage::fillCardBody (juce::Graphics& g, float x, float y, float w, float h)
{
    // Shared by the kept background and by live drawing; in both cases the design transform must
    // already be in place.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0D1322), x, y, juce::Colour (0xFF0A0E18), x, y + h, false));
    g.fillRoundedRectangle ({ x, y, w, h }, 8.0f);
}

void SamplerPage::drawSectionCard (juce::Graphics& g, float x, float y, float w, float h, juce::Colour accent,
                                   const juce::String& title)
{
    // The page's own two cards come with their bodies in the kept background.
    const bool bodyKept = backgroundHasCards && (x == kEnvelopeCardX || x == kFilterCardX) && y == kCardY
                          && w == kCardWidth && h == kCardHeight;

    // Exact comparison of floats works here because paint and the two section painters pass the
    // same constants. A card at another place or size fills its own body.
    if (! bodyKept)
        fillCardBody (g, x, y, w, h);

    g.setColour (juce::Colour (0xFF242F47));
    // The half-unit inset keeps the one-unit outline wholly inside the card's rectangle.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f }, 8.0f, 1.0f);
    g.setColour (accent);
    g.fillRoundedRectangle ({ x + 12.0f, y + 7.0f, 3.0f, 10.0f }, 1.5f);
    g.setFont (saira (11.5f));
    g.setColour (juce::Colour (0xFFA8B8CE));
    putText (g, title, { wholeUnits (x + 22.0f), wholeUnits (y + 2.0f), wholeUnits (w - 30.0f), 20.0f }, juce::Justification::centredLeft);
}

void SamplerPage::drawSelector (juce::Graphics& g, float x, float y, float w, float h, const juce::String& label,
                                const juce::String& valueText, juce::Colour colour, int id)
{
    g.setColour (kBoxFill);
    // The visible box is 2 units smaller on each side than the area recorded below, so the click
    // target is slightly larger than what is seen.
    g.fillRoundedRectangle ({ x + 2.0f, y + 2.0f, w - 4.0f, h - 4.0f }, 6.0f);
    g.setColour (juce::Colour (0xFF2C3750));
    g.drawRoundedRectangle ({ x + 2.0f, y + 2.0f, w - 4.0f, h - 4.0f }, 6.0f, 1.0f);
    g.setFont (saira (8.5f));
    g.setColour (kCaption);
    putText (g, label, { x + 4.0f, y + 6.0f, std::max (0.0f, w - 8.0f), 12.0f }, juce::Justification::centred);
    g.setFont (juraBold (12.5f));
    g.setColour (colour);
    // The value takes the space under the label: in a selector 44 high it runs from 18 to 40. The
    // limits at zero keep very small selectors from getting negative sizes.
    putText (g, valueText, { x + 4.0f, y + 18.0f, std::max (0.0f, w - 8.0f), std::max (0.0f, h - 22.0f) },
          juce::Justification::centred);
    // Recorded on each paint with the texts just shown, so the entry matches what is on screen.
    selectorHits.push_back ({ { x, y, w, h }, label, valueText, colour, id });
}

void SamplerPage::drawKnob (juce::Graphics& g, float centreX, float topY, const juce::String& label,
                            const juce::String& valueText, double normValue, juce::Colour colour)
{
    using namespace SynthPageGeometry;
    const juce::Point<float> c { centreX, topY + 22.0f };
    // The dial lights up within 22 units of its centre: beyond the drawn radius of 16, but in a
    // smaller area than the hit box recorded for the knob.
    const bool hovered = hoverPos.getDistanceFrom (c) < 22.0f;

    g.setGradientFill (juce::ColourGradient (juce::Colour (hovered ? 0xFF232C3E : 0xFF1B2232), c.x, c.y - 20.0f,
                                             juce::Colour (hovered ? 0xFF141B2A : 0xFF111726), c.x, c.y + 20.0f, false));
    g.fillEllipse (c.x - 16.0f, c.y - 16.0f, 32.0f, 32.0f);
    g.setColour (juce::Colour (hovered ? 0xFF46546E : 0xFF2C3750));
    g.drawEllipse (c.x - 16.0f, c.y - 16.0f, 32.0f, 32.0f, 1.0f);

    g.setColour (juce::Colour (0xFF10151F));
    strokeSamplerArc (g, c, 18.5f, kArcStart, kArcEnd, 2.4f);

    float angle = kArcStart;

    // A value below zero, or one that is not a number, leaves the pointer at the start and draws
    // no coloured arc. Values above 1 stop at the end of the sweep.
    if (normValue >= 0.0)
    {
        angle = kArcStart + (float) std::min (normValue, 1.0) * kArcSweep;

        // At the bottom of the range the arc would have no length, so only the dark track is
        // drawn.
        if (angle - kArcStart > 0.001f)
        {
            g.setColour (colour.withAlpha ((juce::uint8) (hovered ? 255 : 217)));
            strokeSamplerArc (g, c, 18.5f, kArcStart, angle, 2.4f);
        }
    }

    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xFFDFE7F2));
    // The pointer is a short tick from radius 11.5 to 16.5, just across the dial's edge. The
    // cosine is subtracted because y grows downwards.
    g.drawLine (c.x + std::sin (angle) * 11.5f, c.y - std::cos (angle) * 11.5f, c.x + std::sin (angle) * 16.5f,
                c.y - std::cos (angle) * 16.5f, 1.6f);

    const juce::Rectangle<int> caption = juce::Rectangle<float> (c.x - 32.0f, c.y + 22.0f, 64.0f, 13.0f).toNearestInt();

    // Hovering swaps the label for the current value in the same box. Either text is squeezed to
    // 70 % of its width at most to fit on one line.
    if (hovered)
    {
        g.setFont (juraBold (9.5f));
        g.setColour (colour);
        g.drawFittedText (valueText, caption, juce::Justification::centred, 1, 0.7f);
    }
    else
    {
        g.setFont (saira (8.5f));
        g.setColour (kCaption);
        g.drawFittedText (label, caption, juce::Justification::centred, 1, 0.7f);
    }
}

void SamplerPage::drawFilterCurve (juce::Graphics& g, float x, float y, float w, float h)
{
    const double cutoff = sampler->getFilterCutoff();
    const double resonance = sampler->getFilterResonance();
    const int type = sampler->getFilterType();
    const bool on = sampler->getFilterOn();
    const float cy = y + h / 2.0f;
    // One point per whole unit: 283 for the 283.2-unit display.
    const int points = (int) w;

    juce::Path curve;

    for (int i = 0; i < points; ++i)
    {
        // Equal steps across the display are equal frequency ratios: the left edge is 20 Hz, a
        // third of the way is 200 Hz and two thirds is 2 kHz.
        const double f = 20.0 * std::pow (1000.0, (double) i / (double) w);
        const float db = filterResponseDb (type, cutoff, resonance, f);
        // 0 dB lies on the centre line and 24 dB spans 45 % of the height. In the display 120
        // high, -24 dB is 54 units below the centre and 18 dB is 40.5 above it.
        const juce::Point<float> p { x + (float) i, cy - db / 24.0f * 0.45f * h };

        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    const juce::Colour violet = kViolet;
    juce::Path fill (curve);
    // The curve's last point falls just short of the right edge, so the fill goes to the true
    // corners to cover the full width.
    fill.lineTo (x + w, y + h);
    fill.lineTo (x, y + h);
    fill.closeSubPath();
    g.setColour (violet.withAlpha (on ? 0.1f : 0.04f));
    g.fillPath (fill);
    g.setColour (violet.withAlpha (on ? 0.7f : 0.25f));
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    g.setColour (juce::Colour (0x15FFFFFF));
    g.fillRect (juce::Rectangle<float> (x, wholeUnits (cy), w, 1.0f));
    g.setColour (juce::Colour (0x4CA78BFA));
    // Uses the logarithmic axis of the curve: 2 kHz lands two thirds across, at 188.8 of 283.2
    // units.
    g.fillRect (juce::Rectangle<float> (wholeUnits (x + (float) (std::log (cutoff / 20.0) / std::log (1000.0)) * w), y, 1.0f, h));
}

//==================================================================================================
const SamplerPage::Overview& SamplerPage::overviewFor (const SamplerSample& s, int start, int end, int columns)
{
    const float* data = s.getAudio().getReadPointer (0);

    // The kept result holds as long as the sample, its data pointer, its length, the view and the
    // column count are the same. The key compares addresses and sizes, not the audio values
    // themselves.
    if (overview.sample == &s && overview.data == data && overview.length == s.getLength() && overview.viewStart == start
        && overview.viewEnd == end && overview.columns == columns)
        return overview;

    // Counts actual scans; a call answered from the kept result does not reach this line.
    ++overviewScans;
    const int n = s.getLength();
    const int visible = end - start;
    // With 94000 visible samples and 940 columns each column reads 100. When zoomed in so far that
    // there are fewer samples than columns, it still reads one, and neighbouring columns repeat
    // it.
    const int perColumn = std::max (1, visible / columns);
    overview.minima.assign ((size_t) columns, 0.0f);
    overview.maxima.assign ((size_t) columns, 0.0f);
    const float width = (float) columns;

    for (int i = 0; i < columns; ++i)
    {
        // Each start is worked out from the column number rather than by adding steps, so rounding
        // does not build up: column 470 of 940 over 94000 samples begins 47000 after the view's
        // start. The clamp keeps reads within the audio.
        const int first = juce::jlimit (0, n - 1, (int) ((float) i / width * (float) visible) + start);
        const int last = std::min (first + perColumn, n);
        // Starting both at zero keeps the upper outline from dipping under the centre line and the
        // lower one from rising above it, even when a column's samples all have one sign.
        float lo = 0.0f, hi = 0.0f;

        for (int k = first; k < last; ++k)
        {
            lo = std::min (lo, data[k]);
            hi = std::max (hi, data[k]);
        }

        overview.minima[(size_t) i] = lo;
        overview.maxima[(size_t) i] = hi;
    }

    // The key is stored together with the new values; the next call with the same arguments
    // returns them without a scan.
    overview.sample = &s;
    overview.data = data;
    overview.length = n;
    overview.viewStart = start;
    overview.viewEnd = end;
    overview.columns = columns;
    return overview;
}

void SamplerPage::drawWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SamplerSample& s)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float cy = y + h / 2.0f;
    const int n = s.getLength();
    // A view end below 1 stands for the end of the sample.
    const int end = viewEnd >= 1 ? viewEnd : n;
    const int visible = end - viewStart;

    // An empty or reversed view draws nothing, which also keeps the division in the position
    // mapping below from meeting zero.
    if (visible < 1)
        return;

    const auto accent = ThemeStore::get().getAccent();
    // Maps a sample position to a horizontal one. With a view from 1000 to 3000, position 1500
    // lands a quarter of the way across. Positions outside the view land outside the area, so the
    // code below clips or tests them.
    const auto at = [&] (double p) { return x + (float) ((p - viewStart) / visible) * w; };

    // 1. Overview of the first channel.
    const int columns = (int) w;
    const auto& columnsMinMax = overviewFor (s, viewStart, end, columns);
    juce::Path top, bottom;
    top.startNewSubPath (x, cy);
    bottom.startNewSubPath (x, cy);

    for (int i = 0; i < columns; ++i)
    {
        // Full scale reaches 45 % of the height from the centre, leaving a margin of 5 % above and
        // below. Minima are negative or zero, so the same formula puts them underneath.
        top.lineTo (x + (float) i, cy - h * columnsMinMax.maxima[(size_t) i] * 0.45f);
        bottom.lineTo (x + (float) i, cy - h * columnsMinMax.minima[(size_t) i] * 0.45f);
    }

    top.lineTo (x + w, cy);
    top.closeSubPath();
    bottom.lineTo (x + w, cy);
    bottom.closeSubPath();

    g.setColour (accent.withAlpha ((juce::uint8) 0x40));
    g.fillPath (top);
    g.fillPath (bottom);
    g.setColour (accent.withAlpha ((juce::uint8) 0xB2));
    g.strokePath (top, juce::PathStrokeType (1.0f));
    g.strokePath (bottom, juce::PathStrokeType (1.0f));
    g.setColour (accent.withAlpha ((juce::uint8) 0x26));
    g.drawLine (x, cy, x + w, cy, 0.5f);

    // 2. Outside the played region is darkened.
    const auto play = s.getPlayRegion();
    const float ps = at (play.start);
    // As with the view, a play end below 1 stands for the end of the sample.
    const float pe = at (play.end >= 1 ? play.end : n);
    g.setColour (juce::Colour (0xAA000000));

    // The marker may lie outside the view. If the play start is left of it the width turns
    // negative and nothing is darkened; if it is right of it, the shade stops at the area's edge.
    if (const auto before = juce::Rectangle<float>::leftTopRightBottom (x, y, std::min (ps, x + w), y + h); before.getWidth() > 0.0f)
        g.fillRect (before);

    if (const auto after = juce::Rectangle<float>::leftTopRightBottom (std::max (pe, x), y, x + w, y + h); after.getWidth() > 0.0f)
        g.fillRect (after);

    // 3. Play start and end markers.
    const auto inside = [&] (float p) { return p >= x && p <= x + w; };

    // A marker outside the view is neither drawn nor given a handle area, so its entry stays empty
    // as paint left it.
    if (inside (ps))
    {
        g.setColour (kGreen);
        g.drawLine (ps, y, ps, y + h, 2.0f);
        juce::Path flag;
        flag.addTriangle (ps, y, ps + 6.0f, y, ps, y + 8.0f);
        g.fillPath (flag);
        // The handle strip is 10 units wide around a line only 2 wide, which makes it easier to
        // grab. The other line markers use the same width.
        handleAreas[0] = { ps - 5.0f, y, 10.0f, h };
    }

    if (inside (pe))
    {
        g.setColour (kRed);
        g.drawLine (pe, y, pe, y + h, 2.0f);
        juce::Path flag;
        flag.addTriangle (pe, y, pe - 6.0f, y, pe, y + 8.0f);
        g.fillPath (flag);
        handleAreas[1] = { pe - 5.0f, y, 10.0f, h };
    }

    // 4..6. Loop shading, markers, crossfade zone and handle.
    if (s.getLoopMode() != 0)
    {
        const auto loop = s.getLoopRegion();
        const float ls = at (loop.start), le = at (loop.end);
        // Clipped to the view on both sides; a loop scrolled fully out gives no positive width and
        // is skipped.
        const auto shade = juce::Rectangle<float>::leftTopRightBottom (std::max (ls, x), y, std::min (le, x + w), y + h);

        if (shade.getWidth() > 0.0f)
        {
            g.setColour (kSky.withAlpha (0.08f));
            g.fillRect (shade);
        }

        g.setFont (juraBold (7.0f));

        if (inside (ls))
        {
            g.setColour (kSky);
            g.drawLine (ls, y, ls, y + h, 1.5f);
            putText (g, "L", { wholeUnits (ls + 1.0f), wholeUnits (y + h - 10.0f), 8.0f, 10.0f }, juce::Justification::centredLeft);
            handleAreas[2] = { ls - 5.0f, y, 10.0f, h };
        }

        if (inside (le))
        {
            g.setColour (kSky);
            g.drawLine (le, y, le, y + h, 1.5f);
            putText (g, "L", { wholeUnits (le - 9.0f), wholeUnits (y + h - 10.0f), 8.0f, 10.0f }, juce::Justification::centredRight);
            handleAreas[3] = { le - 5.0f, y, 10.0f, h };
        }

        const int xf = s.getCrossfadeLength();

        if (xf >= 1)
        {
            // The zone covers the last samples before the loop end: an end at 10000 with a
            // crossfade of 500 starts at 9500. It is cut off at the edges of the view.
            const float left = std::max (x, at (loop.end - xf));
            const float right = std::min (le, x + w);

            if (right > left)
            {
                g.setGradientFill (juce::ColourGradient (kSky.withAlpha (0.0f), left, y, kSky.withAlpha (0.2f), right, y, false));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, y, right, y + h));
                g.setColour (kSky.withAlpha (0.15f));

                // Slanted hatching, one line for every 6 units. The upper ends lean right by up to
                // 0.3 of the height but stop at the zone's edge.
                for (float a = left; a < right; a += 6.0f)
                    g.drawLine (a, y + h, std::min (a + 0.3f * h, right), y, 0.5f);

                g.setColour (juce::Colour (0xCC38BDF8));
                putText (g, juce::String (xf) + " xf", { wholeUnits (left), wholeUnits (y + 1.0f), wholeUnits (right - left), 10.0f },
                      juce::Justification::centred);
            }
        }

        // The square is drawn even when the crossfade is zero and no zone is shown. It sits at the
        // loop end and lies wholly inside that marker's strip, so a hit test has to try handle 5
        // before handle 4 to reach it.
        if (inside (le))
        {
            const juce::Rectangle<float> square { le - 4.0f, y + h - 10.0f, 8.0f, 8.0f };
            g.setColour (kAmber);
            g.fillRoundedRectangle (square, 2.0f);
            g.setColour (kYellow);
            g.drawRoundedRectangle (square, 2.0f, 1.0f);
            handleAreas[4] = square;
        }
    }

    // 7. Root badge.
    const auto badgeText = "Root: " + BuiltInSamplerPanel::noteName (s.getRootNote());
    const auto badgeFont = juraBold (9.0f);
    // Wide enough for the text plus 5 units on either side, and never under 50. The badge is
    // painted last, so it stays readable over the waveform, the shading and the markers.
    const juce::Rectangle<float> badge { x + 4.0f, y + h - 18.0f, std::max (50.0f, badgeFont.getStringWidthFloat (badgeText) + 10.0f),
                                         14.0f };
    g.setColour (juce::Colour (0xCC000000));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setFont (badgeFont);
    g.setColour (accent);
    putText (g, badgeText, badge, juce::Justification::centred);
}
