#include "roll/view/notes/PitchPointSprites.h"

#include <cmath>

using namespace RollNotePainting;

namespace
{
constexpr int kPhases = 4;           // positions per pixel
constexpr int kPad = 3;              // the shadow and the rims reach this far beyond the dot
constexpr float kSizeSteps = 8.0f;   // diameters told apart to an eighth of a pixel

std::uint64_t keyOf (const PlacedPitchPoint& p, int phaseX, int phaseY) noexcept
{
    const auto& look = p.look;
    const auto size = (std::uint64_t) std::lround (look.diameter * kSizeSteps) & 0x3FF;
    const auto opacity = (std::uint64_t) std::lround (juce::jlimit (0.0f, 1.0f, look.opacity) * 255.0f);
    const auto flags = (std::uint64_t) ((look.highlighted ? 1 : 0) | (p.origin ? 2 : 0) | (p.hovered ? 4 : 0));

    return (std::uint64_t) look.colour.getARGB()
         ^ (opacity << 32) ^ (size << 40) ^ (flags << 50) ^ ((std::uint64_t) phaseX << 53) ^ ((std::uint64_t) phaseY << 56);
}
} // namespace

void paintPitchPointShape (juce::Graphics& g, const PlacedPitchPoint& point)
{
    const auto& look = point.look;
    const float px = point.x, py = point.y, r = look.radius, d = look.diameter, op = look.opacity;
    const auto K = look.colour;
    const auto dark = darkOf (K);
    const juce::Rectangle<float> dot (px - r, py - r, d, d);

    if (look.highlighted)
    {
        if (point.origin)
        {
            g.setColour (atAlpha (dark, op));
            g.drawEllipse (dot, 1.8f);
            g.setColour (atAlpha (K, op * 0.15));
            g.fillEllipse (dot);
            return;
        }

        g.setColour (atAlpha (juce::Colours::black, op * 0.35));
        g.fillEllipse (dot.translated (1.0f, 1.5f));
        g.setColour (atAlpha (K, op));
        g.fillEllipse (dot);
        g.setColour (atAlpha (dark, op));
        g.drawEllipse (dot, 1.2f);

        // A large dot gets a glint at its upper left: white, then covered by K but for a crescent.
        if (d >= 8.0f)
        {
            const float gr = 0.55f * r;
            g.setColour (atAlpha (juce::Colours::white, op * 0.45));
            g.fillEllipse (juce::Rectangle<float> (2.0f * gr, 2.0f * gr).withCentre ({ px - 0.22f * r, py - 0.22f * r }));
            g.setColour (atAlpha (K, op));
            g.fillEllipse (juce::Rectangle<float> (2.0f * gr, 2.0f * gr).withCentre ({ px + 0.055f * r, py + 0.055f * r }));
        }

        g.setColour (atAlpha (dark, op * 0.7));
        g.drawEllipse (dot, 1.0f);
        return;
    }

    const double P = (point.origin ? 0.45 : 0.75) * (point.hovered ? 1.0 : op);
    g.setColour (atAlpha (juce::Colours::black, P * 0.35));
    g.drawEllipse (dot.translated (0.8f, 0.8f), 1.6f);
    g.setColour (atAlpha (K, P * 0.55));
    g.drawEllipse (dot, 1.6f);
}

void PitchPointSprites::draw (juce::Graphics& g, const PlacedPitchPoint& point)
{
    // The point's position to a quarter pixel: a whole-pixel corner and the phase within it.
    const int qx = (int) std::lround (point.x * kPhases), qy = (int) std::lround (point.y * kPhases);
    const int ix = (int) std::floor ((double) qx / kPhases), iy = (int) std::floor ((double) qy / kPhases);
    const int phaseX = qx - ix * kPhases, phaseY = qy - iy * kPhases;

    // The picture holds the dot with its centre kPad + ceil (radius) plus the phase from its
    // corner, so the corner lands on a whole pixel.
    const int reach = kPad + (int) std::ceil (point.look.radius);
    const auto key = keyOf (point, phaseX, phaseY);
    auto found = sprites.find (key);

    if (found == sprites.end())
    {
        if (sprites.size() >= kMaxSprites)
            sprites.clear();

        juce::Image sprite (juce::Image::ARGB, 2 * reach + 2, 2 * reach + 2, true);

        {
            juce::Graphics sg (sprite);
            auto local = point;
            local.x = (float) reach + (float) phaseX / kPhases;
            local.y = (float) reach + (float) phaseY / kPhases;
            paintPitchPointShape (sg, local);
        }

        found = sprites.emplace (key, std::move (sprite)).first;
    }

    g.setOpacity (1.0f);
    g.drawImageAt (found->second, ix - reach, iy - reach);
}
