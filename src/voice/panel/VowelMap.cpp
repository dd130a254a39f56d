/*
 * Draws the vowel plane from values the engine publishes and lets clicks switch its layers. A
 * timer asks for repaints; each paint reads the engine afresh, adds the current position to a ring
 * buffer and draws the layers from back to front. Paint also lays out the toggle boxes that
 * mouseDown tests, so a click before the first paint hits nothing. A click changes a flag in the
 * engine, and the next paint picks it up from there.
 */
#include "voice/panel/VowelMap.h"

#include "ui/foundation/VoiceStyle.h"
#include "voice/VoiceEngine.h"

namespace
{
const juce::Colour kMapGridColour { 0x22334155 };
const juce::Colour kMapCaptionOff { 0x73555568 };
const juce::Colour kMapJawColour { 0xfff97316 };
const juce::Colour kMapTongueColour { 0xffa78bfa };
const juce::Colour kMapReferenceDot { 0x8894a3b8 };
const juce::Colour kMapReferenceLabel { 0x9ce2e8f0 };
const juce::Colour kMapMeasuredColour { 0xff06b6d4 };
const juce::Colour kMapPullColour { 0x8038bdf8 };
const juce::Colour kMapTemplateColour { 0xfff59e0b };
const juce::Colour kMapOutColour { 0xff22c55e };

constexpr float kMapMargin = 6.0f;
constexpr float kMapCaptionStrip = 13.0f;
constexpr float kMapPullThreshold = 0.01f;
constexpr float kMapTuneThreshold = 0.001f;

/** The engine keeps its reference vowels in this order. */
constexpr std::array<const char*, 5> kMapReferenceLabels { "oo", "ee", "eh", "ah", "oh" };
/** A calibrated profile orders its vowel templates differently from the reference vowels. */
constexpr std::array<const char*, 5> kMapTemplateLabels { "OO", "OH", "AH", "EH", "EE" };

float mapClamp01 (float v) noexcept
{
    // The finite test comes first because a NaN would pass through jlimit unchanged. Infinity also
    // becomes 0, not 1.
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

void fillMapDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

std::atomic<bool>& layerFlag (VoiceEngine& engine, int box) noexcept
{
    // This box order (OUT, MEAS, TMPL) must match the boxColours and layerOn arrays in paint, or a
    // click would switch another layer than the one shown.
    return box == 0 ? engine.mapShowOut : box == 1 ? engine.mapShowMeas : engine.mapShowTmpl;
}
} // namespace

VowelMap::VowelMap (VoiceEngine& e)
    : engine (e)
{
    // Paint draws the whole buffer from the start, so slots not yet written show as dots at the
    // centre of the plane until 24 paints have replaced them.
    trail.fill ({ 0.5f, 0.5f });
    // Every paint adds a trail entry, so repaints on hover would use up the trail faster. At one
    // paint per 50 ms, 24 entries span about 1.2 s.
    setRepaintsOnMouseActivity (false);
    startTimer (kTimerMs);
}

VowelMap::~VowelMap()
{
    stopTimer();
}

juce::Point<float> VowelMap::plotSize (int width, int height) noexcept
{
    const float wp = juce::jmax ((float) width - 2.0f * kMapMargin, 0.0f);
    // A map of 200 x 140 has a plot of 188 x 115: 12 off each side for the margins, and 13 more
    // off the height for the strip.
    const float hp = juce::jmax (juce::jmax ((float) height - 2.0f * kMapMargin, 0.0f) - kMapCaptionStrip, 0.0f);
    return { wp, hp };
}

juce::Point<float> VowelMap::positionFor (int width, int height, float jaw, float tongue) noexcept
{
    const auto plot = plotSize (width, height);
    // Screen y grows downwards, so tongue is subtracted from the plot's bottom edge. On a 200 x
    // 140 map, jaw 0.25 and tongue 1 land at (53, 6), and tongue 0 at y = 121.
    return { kMapMargin + plot.x * jaw, kMapMargin + plot.y - plot.y * tongue };
}

int VowelMap::referenceLabelTop (float dotY) noexcept
{
    // A dot at y = 30 has its label at 16; one at 20 would put it at 6, too near the top, so it
    // goes below at 24.
    return dotY - 14.0f < 8.0f ? (int) (dotY + 4.0f) : (int) (dotY - 14.0f);
}

juce::Point<float> VowelMap::getTrailEntry (int index) const noexcept
{
    // The index is a storage slot, not an age: the newest entry is in slot (trailCount - 1) %
    // kTrailLength. Indices out of range are clamped.
    return trail[(size_t) juce::jlimit (0, kTrailLength - 1, index)];
}

void VowelMap::timerCallback()
{
    if (isVisible())
        repaint();
}

void VowelMap::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    for (int box = 0; box < 3; ++box)
    {
        const auto& r = toggleBounds[(size_t) box];

        // The right and bottom edges are excluded, so neighbouring boxes do not both claim a
        // shared edge and an empty box is never hit.
        if (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom())
        {
            auto& flag = layerFlag (engine, box);
            // One exchange: the analysis thread and a preset save read the flag meanwhile.
            flag.exchange (! flag.load());
            repaint();
            return;
        }
    }
}

void VowelMap::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto plot = plotSize (w, h);
    const auto pos = [w, h] (float jaw, float tongue) { return positionFor (w, h, jaw, tongue); };

    VoiceStyle::drawWell (g, getLocalBounds().toFloat(), juce::Colours::transparentBlack);

    g.setColour (kMapGridColour);

    for (int i = 1; i <= 3; ++i)
    {
        // Grid lines sit at the quarters, cut to whole pixels to stay sharp: a plot 188 wide has
        // them at 53, 100 and 147.
        if (plot.y > 0.0f)
            g.fillRect ((float) (int) (plot.x * (float) i / 4.0f + kMapMargin), kMapMargin, 1.0f, plot.y);

        if (plot.x > 0.0f)
            g.fillRect (kMapMargin, (float) (int) (plot.y * (float) i / 4.0f + kMapMargin), plot.x, 1.0f);
    }

    g.setFont (VoiceStyle::juraSemiBold (8.0f));
    g.setColour (engine.jawRouteOn.load() ? kMapJawColour : kMapCaptionOff);
    g.drawText ("JAW >", juce::Rectangle<int> (8, (int) (plot.y + kMapMargin) - 10, 40, 10), juce::Justification::centredLeft, false);
    g.setColour (engine.tongueRouteOn.load() ? kMapTongueColour : kMapCaptionOff);
    g.drawText ("TNG ^", juce::Rectangle<int> ((int) (plot.x + kMapMargin) - 42, 6, 40, 10), juce::Justification::centredRight, false);

    // The reference vowels are drawn where they lie, even outside the plane.
    g.setFont (VoiceStyle::juraSemiBold (9.0f));

    for (size_t j = 0; j < kMapReferenceLabels.size(); ++j)
    {
        const auto p = pos (engine.vowelTemplateX[j].load(), engine.vowelTemplateY[j].load());

        // These positions are not clamped, and converting a non-finite float to int for the label
        // below would be undefined.
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;

        g.setColour (kMapReferenceDot);
        g.fillEllipse (p.x - 1.5f, p.y - 1.5f, 3.0f, 3.0f);
        g.setColour (kMapReferenceLabel);
        g.drawText (kMapReferenceLabels[j], juce::Rectangle<int> ((int) p.x - 10, referenceLabelTop (p.y), 20, 10),
                    juce::Justification::centred, false);
    }

    // The trail follows the repaints: one entry per paint, the newest under the measured dot.
    const float jaw = mapClamp01 (engine.jawIn.load());
    const float tongue = mapClamp01 (engine.tongueIn.load());
    // Stored even while MEAS is off, so switching the layer on shows the recent path at once. The
    // clamped values keep the trail finite and inside the plot.
    trail[(size_t) (trailCount % kTrailLength)] = { jaw, tongue };
    ++trailCount;

    // Each flag and the template index are loaded once, so the layers and their toggle boxes agree
    // within one paint.
    const bool showMeas = engine.mapShowMeas.load();
    const bool showOut = engine.mapShowOut.load();
    const bool showTmpl = engine.mapShowTmpl.load();
    const int templateIndex = engine.frameVowelIndex.load();

    if (showMeas)
    {
        for (int j = 1; j < kTrailLength; ++j)
        {
            // Entry j is j paints old. The second modulo handles the first paints, where the
            // difference is negative: with trailCount 1 and j 5 it is -5, which becomes slot 19.
            const auto& entry = trail[(size_t) (((trailCount - 1 - j) % kTrailLength + kTrailLength) % kTrailLength)];
            g.setColour (kMapMeasuredColour.withAlpha ((1.0f - (float) j / kTrailLength) * 0.45f));
            fillMapDot (g, pos (entry.x, entry.y), 3.0f);
        }

        const float measuredJaw = mapClamp01 (engine.measuredJaw.load());
        const float measuredTongue = mapClamp01 (engine.measuredTongue.load());

        // The pull is drawn only while tuning is on and has moved the point by more than 0.01 of
        // the plane on either axis; a shorter line would vanish under the dots.
        if (engine.vowelTune.load() > kMapTuneThreshold
            && (std::abs (measuredJaw - jaw) > kMapPullThreshold || std::abs (measuredTongue - tongue) > kMapPullThreshold))
        {
            const auto from = pos (measuredJaw, measuredTongue);
            g.setColour (kMapPullColour);
            g.drawLine ({ from, pos (jaw, tongue) }, 1.0f);
            fillMapDot (g, from, 5.0f);
        }
    }

    if (templateIndex >= 0 && showTmpl)
    {
        const auto c = pos (mapClamp01 (engine.frameVowelJaw.load()), mapClamp01 (engine.frameVowelTongue.load()));
        const float strength = mapClamp01 (engine.frameVowelMargin.load());
        // The margin sets the opacity between 0.35 and 0.9; a margin of 0.5 gives 0.625.
        const auto colour = kMapTemplateColour.withAlpha (0.35f + 0.55f * strength);
        g.setColour (colour);
        g.drawEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f, 1.4f);
        g.setFont (VoiceStyle::juraSemiBold (8.5f));
        // The condition above rules out negative indices, and jmin keeps larger ones inside the
        // five labels.
        g.drawText (kMapTemplateLabels[(size_t) juce::jmin (templateIndex, 4)], juce::Rectangle<int> ((int) c.x - 14, (int) c.y + 6, 28, 10),
                    juce::Justification::centred, false);
    }

    if (showMeas)
    {
        // The cast picks the overload that takes alpha as a byte; 0x73 is about 45 %, the level
        // from which the trail fades.
        g.setColour (kMapMeasuredColour.withAlpha ((juce::uint8) 0x73));
        fillMapDot (g, pos (jaw, tongue), 6.0f);
    }

    if (showOut)
    {
        const auto out = pos (mapClamp01 (engine.jawOut.load()), mapClamp01 (engine.tongueOut.load()));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        // Discs of 12, 9 and 6 stacked in this order leave a dark and a white rim, each 1.5 wide,
        // around the green dot.
        fillMapDot (g, out, 12.0f);
        g.setColour (juce::Colours::white);
        fillMapDot (g, out, 9.0f);
        g.setColour (kMapOutColour);
        fillMapDot (g, out, 6.0f);
    }

    const float stripHeight = (float) juce::jmin (h, kStripHeight);
    const float stripTop = (float) h - stripHeight;
    const float boxWidth = juce::jmax ((float) w - 6.0f, 0.0f) / 3.0f;
    const std::array<juce::Colour, 3> boxColours { kMapOutColour, kMapMeasuredColour, kMapTemplateColour };
    const std::array<bool, 3> layerOn { showOut, showMeas, showTmpl };
    g.setFont (VoiceStyle::juraSemiBold (8.0f));

    for (int i = 0; i < 3; ++i)
    {
        const float left = (float) i * boxWidth + 3.0f;
        // Set again on each paint, so the click areas follow a resize, and set for hidden layers
        // too, so that they can be switched back on.
        toggleBounds[(size_t) i] = juce::Rectangle<float> (left, stripTop, boxWidth, stripHeight).toNearestInt();
        // Without a matched template the TMPL box stays dim even if its flag is set; a click still
        // flips the flag.
        const bool on = layerOn[(size_t) i] && (i != 2 || templateIndex >= 0);

        g.setColour (boxColours[(size_t) i].withAlpha (on ? 1.0f : 0.25f));
        g.fillEllipse (left, stripTop + (stripHeight - 5.0f) * 0.5f, 5.0f, 5.0f);

        const juce::String label = i == 0 ? "OUT" : i == 1 ? "MEAS" : (templateIndex < 0 ? "no cal" : "TMPL");
        g.setColour (juce::Colours::white.withAlpha (on ? 0.8f : 0.28f));
        g.drawText (label, juce::Rectangle<float> ((float) i * boxWidth + 11.0f, stripTop, juce::jmax (boxWidth - 8.0f, 0.0f), stripHeight).toNearestInt(),
                    juce::Justification::centredLeft, false);
    }

    // The ring is drawn last and whatever the flags say, so the current position stays visible
    // with all three layers off.
    const auto ring = pos (jaw, tongue);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.drawEllipse (ring.x - 3.5f, ring.y - 3.5f, 7.0f, 7.0f, 1.0f);
}
