// The live voice trail (paint pass step 42): while a take records, the pitch the voice sang, the
// note it played, bands for pressure, slide and pan around the sung pitch, and the routed value
// in the expression panel's body.

#include "roll/view/PianoRollEditor.h"

namespace
{
constexpr float kEdgeSlackPx = 2.0f;
// Wider than the sideways slack.
constexpr float kOffGridSlackPx = 64.0f;
constexpr float kMinBodyHeightPx = 8.0f;

struct Band
{
    // A pointer to member lets one loop paint the bands, each from its own field of the point.
    float VoiceTrailPoint::*value;
    juce::uint32 colour;
    float scale;
};

// Ordered from widest to narrowest: later bands are painted over earlier ones, so the reverse
// order would cover the narrow ones.
constexpr Band kBands[] {
    { &VoiceTrailPoint::pressure, 0x4DF97316, 0.95f },
    { &VoiceTrailPoint::slide, 0x5538BDF8, 0.62f },
    { &VoiceTrailPoint::pan, 0x66A78BFA, 0.32f },
};
} // namespace

void PianoRollEditor::paintVoiceTrail (juce::Graphics& g)
{
    const auto& trail = voice.voiceTrail;

    if (trail.size() < 2)
        return;

    const auto geometry = getGeometry();
    const auto grid = getGridArea();
    const float rowH = geometry.getRowHeight();
    const auto xOf = [&] (float beat) { return geometry.beatToX (beat); };
    // Half a row is added to the geometry's y, for sung and played pitch alike, so the two lines
    // stay comparable.
    const auto yOf = [&] (float pitch) { return geometry.pitchToYFractional (pitch) + rowH * 0.5f; };

    // A segment is drawn only where the voice sounded at both ends and some of it is in view.
    const auto drawable = [&] (const VoiceTrailPoint& a, const VoiceTrailPoint& b)
    {
        // A voice pitch of 0 or less counts as silence and leaves a gap in the trail instead of a
        // line down to pitch 0.
        if (a.voicePitch <= 0.0f || b.voicePitch <= 0.0f)
            return false;

        const float x0 = xOf (a.beat), x1 = xOf (b.beat);

        // Taking the larger and the smaller x makes the test hold whichever end lies further left.
        if (std::max (x0, x1) < grid.getX() - kEdgeSlackPx || std::min (x0, x1) > grid.getRight() + kEdgeSlackPx)
            return false;

        const float y0 = yOf (a.voicePitch), y1 = yOf (b.voicePitch);
        // Both ends must lie beyond the same side: a leap from above the grid to below it crosses
        // the visible rows and is kept.
        const bool bothAbove = y0 < grid.getY() - kOffGridSlackPx && y1 < grid.getY() - kOffGridSlackPx;
        const bool bothBelow = y0 > grid.getBottom() + kOffGridSlackPx && y1 > grid.getBottom() + kOffGridSlackPx;
        return ! bothAbove && ! bothBelow;
    };

    {
        // The inner scope ends this clip before the expression panel is painted; otherwise the
        // panel's clip would be cut down to the grid's.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (grid.toNearestInt());

        for (size_t i = 1; i < trail.size(); ++i)
        {
            const auto& a = trail[i - 1];
            const auto& b = trail[i];

            if (! drawable (a, b))
                continue;

            // The played note has its own test, so the sung line is still drawn where no note
            // sounded.
            if (a.notePitch > 0.0f && b.notePitch > 0.0f)
            {
                g.setColour (juce::Colour (0x6694A3B8));
                g.drawLine (xOf (a.beat), yOf (a.notePitch), xOf (b.beat), yOf (b.notePitch), 1.0f);
            }

            g.setColour (juce::Colour (0xCC22C55E));
            g.drawLine (xOf (a.beat), yOf (a.voicePitch), xOf (b.beat), yOf (b.voicePitch), 1.6f);
        }

        for (const auto& band : kBands)
        {
            g.setColour (juce::Colour (band.colour));

            for (size_t i = 1; i < trail.size(); ++i)
            {
                const auto& a = trail[i - 1];
                const auto& b = trail[i];
                const float v0 = a.*band.value, v1 = b.*band.value;

                // A negative value means there is nothing to draw, while 0 is a real value that
                // shrinks the band to no height at that end.
                if (v0 < 0.0f || v1 < 0.0f || ! drawable (a, b))
                    continue;

                const float x0 = xOf (a.beat), x1 = xOf (b.beat);
                const float y0 = yOf (a.voicePitch), y1 = yOf (b.voicePitch);
                // Half heights, laid above and below the sung pitch: pressure 1 in a 20 px row
                // gives 1 * 20 * 0.95 * 0.5 = 9.5, a band 19 px high.
                const float h0 = v0 * rowH * band.scale * 0.5f, h1 = v1 * rowH * band.scale * 0.5f;
                juce::Path quad;
                quad.startNewSubPath (x0, y0 - h0);
                quad.lineTo (x1, y1 - h1);
                quad.lineTo (x1, y1 + h1);
                quad.lineTo (x0, y0 + h0);
                quad.closeSubPath();
                g.fillPath (quad);
            }
        }
    }

    const auto body = getExpressionPanelArea();

    // A negative routing kind means no routed value is shown, even with the panel open.
    if (! view.expressionPanelOpen || voice.voiceTrailRoutingKind < 0 || body.getHeight() < kMinBodyHeightPx)
        return;

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (body.toNearestInt());
    g.setColour (juce::Colour (0xAA38BDF8));
    // y grows downwards, so 0 sits on the bottom edge and 1 on the top; in a body 100 px high,
    // 0.25 lies 25 px above the bottom.
    const auto valueY = [&] (float v) { return body.getBottom() - juce::jlimit (0.0f, 1.0f, v) * body.getHeight(); };

    for (size_t i = 1; i < trail.size(); ++i)
    {
        const auto& a = trail[i - 1];
        const auto& b = trail[i];
        const float x0 = xOf (a.beat), x1 = xOf (b.beat);

        // Voice pitch is not tested here, so the routed line runs on through silence. Points from
        // before a routing change hold -1 and drop out.
        if (a.routedValue < 0.0f || b.routedValue < 0.0f || std::max (x0, x1) < body.getX()
            || std::min (x0, x1) > body.getRight())
            continue;

        g.drawLine (x0, valueY (a.routedValue), x1, valueY (b.routedValue), 1.4f);
    }
}
