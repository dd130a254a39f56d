// The mixer page's painting: the frame, the generator and instrument rows, the effect rows and the
// master section with its meter.

#include "hosting/FxMixerPanel.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/DecibelFloor.h"

namespace
{
using juce::Colour;
using juce::Rectangle;

// Radians clockwise from twelve o'clock, as JUCE arcs measure them: about -135 degrees, with a
// sweep of 270. The arc therefore ends at -kArcStart, which the knob tracks rely on, and a
// position of 0.5 points straight up.
constexpr float kArcStart = -2.356f;
constexpr float kArcSweep = 4.712f;
// Fractions of the meter bar's width, on the same scale as meterPosition returns. On a bar 220
// pixels wide, amber starts at about 160 and red at about 200.
constexpr float kMeterAmberStart = 0.72727275f;
constexpr float kMeterRedStart = 0.90909094f;

// Cuts the fractions off position and size separately, so the right edge can move left by more
// than a pixel: x 10.9 with width 20.9 ends at 30 instead of 31.8.
Rectangle<int> whole (Rectangle<float> r)
{
    return { (int) r.getX(), (int) r.getY(), (int) r.getWidth(), (int) r.getHeight() };
}

// The last argument lets JUCE shorten text that does not fit and end it with an ellipsis.
void text (juce::Graphics& g, const juce::String& t, Rectangle<float> area, juce::Justification j)
{
    g.drawText (t, whole (area), j, true);
}

void strokeArc (juce::Graphics& g, float cx, float cy, float r, float from, float to, float width)
{
    // A knob at its minimum has equal start and end angles. Returning here leaves its value arc
    // empty instead of stroking a path without length.
    if (to <= from)
        return;
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The distance is the reach along each axis from the centre, so 4 gives a cross 8 wide and 8 high
// before the line width.
void cross (juce::Graphics& g, juce::Point<float> c, float d, float width)
{
    g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, width);
    g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, width);
}

/** A vertical gradient in a rounded rectangle, drawn as bands of the colours it actually takes:
    the panel's gradients change by a few steps per channel over their height, and a solid band
    fills many times faster than a gradient does at double scale. */
void fillVerticalGradient (juce::Graphics& g, Rectangle<float> area, float corner, Colour top, Colour bottom,
                           float gradientTop, float gradientBottom)
{
    // The bands below are plain rectangles; clipping to this outline gives them their rounded
    // corners. The saved state puts the old clip back when the function returns.
    juce::Path outline;
    outline.addRoundedRectangle (area, corner);
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline);

    const juce::ColourGradient gradient (top, 0.0f, gradientTop, bottom, 0.0f, gradientBottom, false);
    // At least one, so a gradient without height does not divide by zero.
    const float span = std::max (1.0f, gradientBottom - gradientTop);
    // Rounded outwards so that partly covered pixel rows at both edges are filled; the clip trims
    // the excess.
    const int y0 = (int) std::floor (area.getY()), y1 = (int) std::ceil (area.getBottom());
    // Samples the middle of a pixel row and clamps to the ends of the gradient. For a gradient
    // from 0 to 100, row 49 is sampled at 0.495.
    auto colourAt = [&] (int y) { return gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, ((double) y + 0.5 - gradientTop) / span)); };

    int bandStart = y0;
    auto bandColour = colourAt (y0);
    // Runs one step past the last row so that the final band is drawn too. With row colours a, a,
    // b, b, b from 0, step 2 fills rows 0 and 1 with a, and step 5 fills rows 2 to 4 with b. The
    // colour taken at that last step is a placeholder.
    for (int y = y0 + 1; y <= y1; ++y)
    {
        const auto c = y < y1 ? colourAt (y) : Colour();
        if (y < y1 && c == bandColour)
            continue;
        g.setColour (bandColour);
        g.fillRect (area.getX(), (float) bandStart, area.getWidth(), (float) (y - bandStart));
        bandStart = y;
        bandColour = c;
    }
}

Colour brightened (Colour c)
{
    // Divides the distance to 255 by 1.3, so a channel gets lighter without overflowing: 100
    // becomes 136, 0 becomes 59 and 255 stays. Alpha is kept.
    auto up = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) / 1.3f)); };
    return Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}
} // namespace

// Paints from back to front, after refreshing the layout whose rectangles the mouse handlers also
// test. Hover and drag state are read here to pick colours and labels.
void FxMixerPanel::paint (juce::Graphics& g)
{
    updateLayout();
    const auto A = ThemeStore::get().getAccent();
    const float W = (float) getWidth(), H = (float) getHeight(), s = scale;
    const float R = W - 2.0f * pad;
    auto& chain = processor->fxChain;
    auto& gen = processor->midiGenerator;

    // 1. Frame.
    const auto bounds = getLocalBounds().toFloat();
    // The inset is half the line width, which keeps the full stroke inside the component instead
    // of having its outer half cut off.
    g.setColour (Colour (0x58000000));
    g.drawRoundedRectangle (bounds.reduced (1.2f * s), 8.6f * s, 2.4f * s);
    fillVerticalGradient (g, bounds.reduced (2 * s), 8 * s, Colour (0xff161d2b), Colour (0xff0a0e18), 0.0f, H);
    g.setColour (Colour (0xff334155));
    g.drawRoundedRectangle (bounds.reduced (2.5f * s), 8 * s, 1.0f);
    g.setColour (Colour (0x14ffffff));
    // The separators keep a height of one unit at any scale, while their position and length
    // follow it.
    g.fillRect (10 * s, 2 * s, W - 20 * s, 1.0f);
    g.setColour (Colour (0x50000000));
    g.fillRect (3 * s, 30 * s - 1, W - 6 * s, 1.0f);

    // 2. Title and 3. close button.
    g.setColour (Colour (0xffe2e8f0));
    g.setFont (VoiceStyle::juraSemiBold (13));
    text (g, "Mixer", { 14 * s, 1, 100 * s, 30 * s - 2 }, juce::Justification::centredLeft);
    if (hoverTarget == hoverClose)
    {
        g.setColour (Colour (0xffd92626).withAlpha (0.85f));
        g.fillRoundedRectangle (closeRect, 4 * s);
    }
    g.setColour (hoverTarget == hoverClose ? juce::Colours::white : Colour (0xff94a3b8));
    cross (g, closeRect.getCentre(), 4 * s, 1.4f);

    // 4. Generator row.
    const bool genLoaded = gen.name.isNotEmpty();
    const bool genBypassed = gen.bypass.load();
    const bool triggerMode = processor->playbackMode.load() == 1;
    const auto gr = generatorRowRect;
    g.setColour (Colour (0x40000000));
    g.fillRoundedRectangle (gr, 5 * s);
    // The accent outline means the generator can take effect: it is loaded, not bypassed and not
    // in trigger mode, which is playback mode 1.
    g.setColour (genLoaded && ! genBypassed && ! triggerMode ? A.withAlpha (0.55f) : Colour (0xff2a3648));
    g.drawRoundedRectangle (gr.reduced (0.5f), 5 * s, 1.0f);
    g.setColour (A);
    g.setFont (VoiceStyle::juraSemiBold (9));
    text (g, "MIDI GEN", { gr.getX() + 8 * s, gr.getY(), 52 * s, gr.getHeight() }, juce::Justification::centredLeft);
    if (genLoaded)
    {
        const auto last = gen.lastProcessMs.load();
        // Zero counts as no activity. The unsigned 32-bit difference survives a wrap of the
        // millisecond counter: from 0xfffffff0 to 0x10 it still gives 32.
        const bool active = last != 0 && (juce::uint32) (now() - last) < kActivityMs;
        g.setColour (active ? A : Colour (0xff39404d));
        g.fillEllipse (gr.getX() + 66 * s - 3 * s, gr.getCentreY() - 3 * s, 6 * s, 6 * s);

        const auto bx = generatorBypassRect.getX();
        g.setFont (VoiceStyle::juraSemiBold (11));
        g.setColour (genBypassed ? Colour (0xff64748b) : Colour (0xffe2e8f0));
        // The width ends the name 6 scaled pixels before the bypass button: it starts at 76, and
        // 82 is taken off the distance to the button.
        text (g, gen.name, { gr.getX() + 76 * s, gr.getY(), bx - gr.getX() - 82 * s, gr.getHeight() },
              juce::Justification::centredLeft);
        if (triggerMode)
        {
            g.setColour (Colour (0xfff59e0b));
            g.setFont (VoiceStyle::juraMedium (8.5f));
            text (g, "trigger mode: bypassed", { bx - 118 * s, gr.getY(), 112 * s, gr.getHeight() },
                  juce::Justification::centredRight);
        }
        g.setColour (genBypassed ? Colour (0xfff59e0b).withAlpha (0.3f) : Colour (0xff1a2235));
        g.fillRoundedRectangle (generatorBypassRect, 4 * s);
        g.setColour (genBypassed ? Colour (0xfff59e0b) : Colour (0xff334155));
        g.drawRoundedRectangle (generatorBypassRect, 4 * s, 0.8f);
        g.setColour (Colour (0xffe2e8f0));
        g.setFont (VoiceStyle::juraSemiBold (8.5f));
        text (g, "BYP", generatorBypassRect, juce::Justification::centred);
        g.setColour (Colour (0xff94a3b8));
        cross (g, generatorRemoveRect.getCentre(), 3.5f * s, 1.2f);
    }
    else
    {
        g.setColour (Colour (0xff94a3b8));
        g.setFont (VoiceStyle::juraMedium (10.5f));
        text (g, "Add MIDI generator (chords/arps)...", { gr.getX() + 66 * s, gr.getY(), gr.getWidth() - 76 * s, gr.getHeight() },
              juce::Justification::centredLeft);
    }

    // 5. Instrument row.
    const auto ir = instrumentRowRect;
    g.setColour (Colour (0x40000000));
    g.fillRoundedRectangle (ir, 5 * s);
    g.setColour (Colour (0xff2a3648));
    g.drawRoundedRectangle (ir.reduced (0.5f), 5 * s, 1.0f);
    g.setColour (A);
    g.setFont (VoiceStyle::juraSemiBold (9));
    text (g, "GEN", { ir.getX() + 8 * s, ir.getY(), 30 * s, ir.getHeight() }, juce::Justification::centredLeft);
    {
        const bool hovered = hoverTarget == hoverInstrument;
        const bool hosted = processor->synthHost.isPluginLoaded();
        // The plugin's name is asked for only when one is hosted. An empty label means there is no
        // instrument to show and brings up the prompt below.
        auto name = FxMixerGeometry::instrumentLabel (hosted, hosted ? processor->synthHost.getPluginName() : juce::String(),
                                                      processor->useSamplerMode.load(), processor->useBuiltInSynth.load());
        if (name.isNotEmpty())
            g.setColour (hovered ? juce::Colours::white : Colour (0xffe2e8f0));
        else
        {
            name = "Add a synth...";
            g.setColour (hovered ? Colour (0xffcbd5e1) : Colour (0xff94a3b8));
        }
        g.setFont (VoiceStyle::juraSemiBold (11));
        auto nameArea = instrumentNameRect.withX (instrumentNameRect.getX() + 34 * s);
        // The text moves in by 34 and gives up 38, leaving 4 scaled pixels free on the right. The
        // lower limit stops a narrow area from getting a negative width.
        nameArea.setWidth (std::max (0.0f, instrumentNameRect.getWidth() - 38 * s));
        text (g, name, nameArea, juce::Justification::centredLeft);
    }

    // 6. Instrument gain knob.
    {
        const auto k = instrumentKnobRect;
        const float cx = k.getCentreX(), cy = k.getCentreY(), r = k.getWidth() * 0.5f;
        // Gain becomes decibels, then a position along the range, then an angle. The floor is the
        // one mouseDown uses for its start value, so the drawn knob and the drag begin at the same
        // level.
        const float d = gainToDecibelsFloor (chain.generatorGain.load(), FxMixerGeometry::kKnobFloorDb);
        const float n = FxMixerGeometry::rangePosition (d);
        const float a = n * kArcSweep + kArcStart;
        g.setColour (Colour (0xff223044));
        strokeArc (g, cx, cy, r, kArcStart, -kArcStart, 2.2f * s);
        g.setColour (A.withAlpha (0.95f));
        strokeArc (g, cx, cy, r, kArcStart, a, 2.2f * s);
        g.setColour (juce::Colours::white);
        // With the angle measured from twelve o'clock and y growing downwards, sine gives x and
        // minus cosine gives y, so an angle of 0 points up. The line stops 3 scaled pixels short
        // of the arc's radius.
        g.drawLine (cx, cy, cx + std::sin (a) * (r - 3 * s), cy - std::cos (a) * (r - 3 * s), 1.5f * s);
        g.setFont (VoiceStyle::juraMedium (7.5f));
        g.setColour (dragMode == dragInstrumentGain ? juce::Colours::white : Colour (0xff8a99ad));
        text (g, juce::String (d, 1) + " dB", { k.getX() - 46 * s, ir.getY(), 42 * s, ir.getHeight() },
              juce::Justification::centredRight);
    }

    // 7. Status line and 8. the chain's label.
    if (statusMessage.isNotEmpty() && (juce::uint32) (now() - statusTime) < kStatusShowMs)
    {
        // The message goes by age alone: once its display time is over, a later repaint leaves it
        // out, though the text is still stored.
        g.setColour (Colour (0xfff59e0b));
        g.setFont (VoiceStyle::juraMedium (8.5f));
        text (g, statusMessage, { pad, 103 * s, R, 12 * s }, juce::Justification::centredRight);
    }
    g.setColour (A);
    g.setFont (VoiceStyle::juraSemiBold (10));
    text (g, "FX CHAIN", { pad, 103 * s, 100 * s, 12 * s }, juce::Justification::centredLeft);

    // 9. Rows and 10. master.
    const int rows = getSlotRowCount();
    for (int i = 0; i < rows; ++i)
        paintSlotRow (g, i, A);

    g.setColour (Colour (0x22ffffff));
    g.fillRect (pad, masterTop, R, 1.0f);
    paintMasterSection (g, A);
}

// An empty slot gets a dashed invitation and returns early; a loaded one gets its background,
// status dot, label, mix knob, gain fader and remove cross.
void FxMixerPanel::paintSlotRow (juce::Graphics& g, int i, juce::Colour A)
{
    const float s = scale;
    const auto row = slotRowRects[(size_t) i];
    const float x = row.getX(), y = row.getY(), w = row.getWidth(), h = row.getHeight();
    const bool hovered = hoverTarget == hoverSlotRow && hoverRow == i;
    // During a drag JUCE sends mouseDrag in place of mouseMove, so the hover row can lag behind.
    // This test uses dragSlot, which follows the effect through swaps, and the highlight moves
    // with it.
    const bool dragged = dragMode == dragSlotRow && dragSlot == i;
    auto& slot = processor->fxChain.slots[(size_t) i];

    if (slot.plugin == nullptr)
    {
        juce::Path outline;
        outline.addRoundedRectangle (row.reduced (0.5f), 5 * s);
        juce::Path dashed;
        // Drawn and skipped lengths, both scaled. The dashed stroke comes back as an outline of
        // the dashes, which is why it is filled and not stroked.
        const float dashes[] = { 4 * s, 3 * s };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        // The cast picks the overload taking 0 to 255, here about 55 %. A plain integer would be
        // ambiguous between that one and the one taking a float from 0 to 1.
        g.setColour (hovered ? A.withAlpha ((juce::uint8) 0x8c) : Colour (0x20ffffff));
        g.fillPath (dashed);
        g.setFont (VoiceStyle::juraMedium (11));
        g.setColour (hovered ? brightened (A) : Colour (0xff64748b));
        text (g, "+ Add effect", row, juce::Justification::centred);
        return;
    }

    const bool bypassed = slot.bypass.load();
    // Read once per paint, so that label, knob and fader agree even if another thread changes the
    // values meanwhile.
    const float mix = slot.mix.load(), gain = slot.gain.load();
    const bool lit = hovered || dragged;

    fillVerticalGradient (g, row, 5 * s, Colour (lit ? 0xe81a2233 : 0xe0111726), Colour (0xf00a0e18), y, y + h);
    g.setColour (bypassed ? Colour (0xff475569) : A.withAlpha (lit ? 0.9f : 0.5f));
    g.drawRoundedRectangle (row.reduced (0.5f), 5 * s, 1.0f);

    g.setColour (bypassed ? Colour (0xff475569) : Colour (0xff22c55e));
    // Spans 7 to 15 scaled pixels from the row's left edge, inside the 18 that mouseDown treats as
    // the bypass switch.
    g.fillEllipse (x + 7 * s, y + h / 2 - 4 * s, 8 * s, 8 * s);

    const auto knob = slotKnobRects[(size_t) i];
    g.setFont (VoiceStyle::juraSemiBold (11));
    juce::String label = slot.name;
    g.setColour (bypassed ? Colour (0xff7c8a9c) : juce::Colours::white);
    // While a value is being dragged it takes the place of the effect's name, so a mix of 0.456
    // reads 46%. The name is back once mouseUp has cleared the mode.
    if (dragSlot == i && dragMode == dragSlotMix)
    {
        label = juce::String (juce::roundToInt (mix * 100.0f)) + "%";
        g.setColour (A);
    }
    else if (dragSlot == i && dragMode == dragSlotGain)
    {
        label = juce::String (FxMixerGeometry::faderDb (gain), 1) + " dB";
        g.setColour (A);
    }
    text (g, label, { x + 20 * s, y, knob.getX() - x - 26 * s, h }, juce::Justification::centredLeft);

    // Mix knob.
    {
        const float cx = knob.getCentreX(), cy = knob.getCentreY(), r = knob.getWidth() * 0.5f;
        // The mix is already a fraction and needs no range conversion: 0.5 gives an angle of 0,
        // straight up, and 0.25 gives about -1.18.
        const float a = mix * kArcSweep + kArcStart;
        g.setColour (Colour (0xff223044));
        strokeArc (g, cx, cy, r, kArcStart, -kArcStart, 2.4f * s);
        g.setColour ((bypassed ? Colour (0xff64748b) : A).withAlpha ((juce::uint8) 0xf2));
        strokeArc (g, cx, cy, r, kArcStart, a, 2.4f * s);
        const auto pointer = bypassed ? Colour (0xff7c8a9c) : juce::Colours::white;
        g.setColour (pointer);
        g.drawLine (cx, cy, cx + std::sin (a) * (r - 3 * s), cy - std::cos (a) * (r - 3 * s), 1.6f * s);
        g.fillEllipse (cx - 1.6f * s, cy - 1.6f * s, 3.2f * s, 3.2f * s);
        g.setColour (Colour (0xff64748b));
        g.setFont (VoiceStyle::juraMedium (6.8f));
        text (g, "MIX", { knob.getX() - 4 * s, knob.getBottom() + s, knob.getWidth() + 8 * s, 8 * s },
              juce::Justification::centred);
    }

    // Gain fader: −24..+6 dB with unity at 80 %.
    {
        const auto f = slotFaderRects[(size_t) i];
        g.setColour (Colour (0xff060a12));
        g.fillRoundedRectangle (f, 2 * s);
        const float db = FxMixerGeometry::faderDb (gain);
        const float n = FxMixerGeometry::rangePosition (db);
        // Unity and value share the same track, inset by one unit on each side. The bar spans the
        // two, so a cut extends to the left of unity and a boost to the right.
        const float u = f.getX() + 1 + (f.getWidth() - 2) * FxMixerGeometry::kUnityPosition;
        const float v = f.getX() + 1 + (f.getWidth() - 2) * n;
        const float left = std::min (u, v);
        // Keeps a sliver visible when the value sits at unity. On a fader 102 wide with unity at
        // 0.8 and the value at 0.5, the bar runs from 51 to 81 and is 30 wide.
        const float width = std::max (1.5f, std::max (u, v) - left);
        // Amber marks a boost and is tested first, so a bypassed slot shows it as well. The limit
        // is where the one-decimal label would start to read 0.1 instead of 0.0.
        const auto c = db >= 0.05f ? Colour (0xfff59e0b) : bypassed ? Colour (0xff475569) : Colour (0xff22c55e);
        g.setColour (c.withAlpha ((juce::uint8) 0xd9));
        g.fillRoundedRectangle (left, f.getY() + 1, width, f.getHeight() - 2, s);
        g.setColour (Colour (0x80ffffff));
        // Drawn after the bar, because the bar begins or ends at this very position and would
        // cover the mark.
        g.fillRect (u, f.getY(), 1.0f, f.getHeight());
        g.setColour (Colour (0xff64748b));
        g.setFont (VoiceStyle::juraMedium (6.8f));
        text (g, "GAIN", { f.getX(), f.getBottom() + s, f.getWidth(), 8 * s }, juce::Justification::centred);
    }

    const auto remove = slotRemoveRects[(size_t) i];
    // The hover state knows rows but not the cross inside them, so the pointer is looked up at the
    // moment of painting.
    const bool overRemove = remove.contains (getMouseXYRelative().toFloat());
    g.setColour (overRemove ? Colour (0xffef4444) : Colour (0xff64748b));
    cross (g, remove.getCentre(), 3.5f * s, 1.3f);
    juce::ignoreUnused (w);
}

void FxMixerPanel::paintMasterSection (juce::Graphics& g, juce::Colour A)
{
    const float s = scale;
    g.setColour (A);
    g.setFont (VoiceStyle::juraSemiBold (9));
    text (g, "MASTER", { pad, masterTop + 12 * s, 60 * s, 22 * s }, juce::Justification::centredLeft);

    const auto f = masterFaderRect;
    g.setColour (Colour (hoverTarget == hoverMaster ? 0xe81a2233 : 0xe0111726));
    g.fillRoundedRectangle (f, 4 * s);
    g.setColour (Colour (0xff475569));
    g.drawRoundedRectangle (f.reduced (0.5f), 4 * s, 0.8f);

    // The ticks, the fill and the handle are all placed on this inset width. Changing it for one
    // of them alone would put the handle out of line with the scale.
    const float ix = f.getX() + 2, iy = f.getY() + 2, iw = f.getWidth() - 4, ih = f.getHeight() - 4;
    const float gain = processor->fxChain.masterGain.load();
    const float db = FxMixerGeometry::faderDb (gain);
    const float n = FxMixerGeometry::rangePosition (db);

    g.setColour (Colour (0x28ffffff));
    // Zero decibels is missing from this list because the unity line below marks it, brighter than
    // the ticks.
    for (const float tick : { -24.0f, -18.0f, -12.0f, -6.0f, 6.0f })
        g.fillRect (ix + iw * FxMixerGeometry::rangePosition (tick), iy, 1.0f, ih);
    g.setColour (Colour (0x60ffffff));
    g.fillRect (ix + iw * FxMixerGeometry::kUnityPosition, f.getY() + 1, 1.0f, f.getHeight() - 2);

    g.setColour (A.withAlpha ((juce::uint8) 0x47));
    // At least one unit wide, so the fill does not vanish at the bottom of the range.
    g.fillRoundedRectangle (ix, iy, std::max (1.0f, iw * n), ih, 3 * s);
    g.setColour (A);
    // Two units wide and moved back by one, which centres the handle on the value.
    g.fillRect (ix + iw * n - 1, f.getY() + 1, 2.0f, f.getHeight() - 2);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (10));
    text (g, FxMixerGeometry::masterReadout (gain), f, juce::Justification::centred);

    // Meter.
    const auto m = meterRect;
    g.setColour (Colour (0xff060a12));
    g.fillRoundedRectangle (m, 3 * s);
    // The five units are 1.5 above, 2 between the bars and 1.5 below. A meter 21 high gets bars of
    // 8, at 1.5 to 9.5 and 11.5 to 19.5.
    const float hb = (m.getHeight() - 5) / 2;
    paintMeterBar (g, m.getY() + 1.5f, hb, meterLevelLeft, meterPeakLeft);
    paintMeterBar (g, m.getY() + 1.5f + hb + 2, hb, meterLevelRight, meterPeakRight);

    // The same start and width as in paintMeterBar, with 12 scaled pixels kept free on the right
    // for the clip lamp. Change both together, or the ticks no longer match the bars.
    const float bx = m.getX() + 1, bw = m.getWidth() - 12 * s - 2;
    g.setColour (Colour (0x30ffffff));
    for (const float tick : { -24.0f, -12.0f, -6.0f, 0.0f })
        g.fillRect (bx + bw * FxMixerGeometry::meterPosition (tick), m.getY() + 1, 1.0f, m.getHeight() - 2);

    // The lamp follows a latch and not the current level; a press on the meter clears it together
    // with the peak marks.
    g.setColour (clipLatched ? Colour (0xffef4444) : Colour (0xff1a2230));
    g.fillRoundedRectangle (m.getRight() - 12 * s + 1, m.getY() + 1.5f, 12 * s - 2, m.getHeight() - 3, 2 * s);
    g.setColour (Colour (0xff334155));
    g.drawRoundedRectangle (m.reduced (0.5f), 3 * s, 0.8f);

    g.setColour (Colour (0xff8a9bb2));
    g.setFont (VoiceStyle::juraSemiBold (8));
    const std::pair<float, const char*> labels[] = { { -24.0f, "-24" }, { -12.0f, "-12" }, { -6.0f, "-6" }, { 0.0f, "0" } };
    for (const auto& [tick, label] : labels)
    {
        const float tx = bx + bw * FxMixerGeometry::meterPosition (tick);
        // The box is 20 scaled pixels wide and starts 10 before the tick, so the centred text sits
        // right under its line.
        text (g, label, { tx - 10 * s, m.getBottom() + 4 * s, 20 * s, 10 * s }, juce::Justification::centred);
    }
}

// Level and peak arrive as linear gains and go through decibels to a position, like the ticks, so
// a bar ending at a tick has that tick's level.
void FxMixerPanel::paintMeterBar (juce::Graphics& g, float y, float height, float level, float peak)
{
    const float s = scale;
    const float bx = meterRect.getX() + 1, bw = meterRect.getWidth() - 12 * s - 2;
    const float e = FxMixerGeometry::meterPosition (FxMixerGeometry::faderDb (level));
    // The bar is cut at the colour limits. A level at 0.8 gives green up to 0.727 and amber from
    // there to 0.8; the red piece would run backwards from 0.909 to 0.8 and is skipped below.
    const struct { float from, to; juce::uint32 colour; } segments[] = {
        { 0.0f, std::min (e, kMeterAmberStart), 0xff22c55e },
        { kMeterAmberStart, std::min (e, kMeterRedStart), 0xfff59e0b },
        { kMeterRedStart, e, 0xffef4444 },
    };
    for (const auto& seg : segments)
    {
        // Written as a negated comparison so that a piece ending in NaN is skipped as well as an
        // empty or reversed one.
        if (! (seg.from < seg.to))
            continue;
        g.setColour (Colour (seg.colour).withAlpha ((juce::uint8) 0xeb));
        g.fillRect (bx + bw * seg.from, y, bw * (seg.to - seg.from), height);
    }
    if (peak > kPeakMarkMin)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xbf));
        // Half a unit back, so the one-unit mark is centred on the peak. Peaks at or below the
        // minimum get no mark, which keeps the left end of a silent meter clear.
        g.fillRect (bx + bw * FxMixerGeometry::meterPosition (FxMixerGeometry::faderDb (peak)) - 0.5f, y, 1.0f, height);
    }
}
