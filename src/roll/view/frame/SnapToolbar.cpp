#include "roll/view/frame/SnapToolbar.h"

#include <algorithm>
#include <numeric>

namespace SnapToolbar
{
namespace
{
const juce::Colour kOffColour { 0xFF64748B };
const juce::Colour kAmber { 0xFFFBBF24 };
constexpr int kLongTuningName = 20;
constexpr int kShortenedTuningName = 18;
constexpr float kRightMargin = 10.0f;
} // namespace

std::vector<Item> items (const Inputs& in)
{
    std::vector<Item> out;

    out.push_back ({ in.pitchDivisions == 12 ? juce::String ("12-TET") : juce::String (in.pitchDivisions) + "-EDO",
                     in.accent, false, ItemKind::label });

    const bool timeSnap = in.timeSnapEnabled && ! in.modifiers.isAltDown();
    out.push_back ({ timeSnap ? "Time Snap" : "Time Snap OFF", timeSnap ? in.accent : kOffColour, ! timeSnap,
                     ItemKind::timeSnap });

    const bool pitchSnap = in.pitchSnapEnabled && ! in.modifiers.isCtrlDown();
    out.push_back ({ pitchSnap ? "Pitch Snap" : "Pitch Snap OFF", pitchSnap ? in.accent : kOffColour, ! pitchSnap,
                     ItemKind::pitchSnap });

    if (in.tuningSnapEnabled && in.hasActiveTuning)
        out.push_back ({ tuningText (in.tuningName), kAmber, false, ItemKind::label });

    if (in.scaleHighlight && in.scaleLock)
        out.push_back ({ "Scale Lock", kAmber, false, ItemKind::scaleLock });

    return out;
}

juce::String tuningText (const juce::String& tuningName)
{
    const auto name = tuningName.length() > kLongTuningName
                        ? tuningName.substring (0, kShortenedTuningName) + juce::String::charToString (0x2026)
                        : tuningName;

    return juce::String::charToString (0x266B) + " " + name;
}

std::vector<float> itemPositions (const std::vector<float>& textWidths, float rollWidth, float minStartX,
                                  float uiScale)
{
    std::vector<float> positions;

    if (textWidths.empty())
        return positions;

    const float separator = (2.0f * kGap + kDot) * uiScale;
    const float total = std::accumulate (textWidths.begin(), textWidths.end(), 0.0f)
                      + static_cast<float> (textWidths.size() - 1) * separator;

    // On a narrow roll the row keeps clear of the header's content and runs off the right edge.
    float x = std::max (rollWidth - total - kRightMargin * uiScale, minStartX);

    for (const float width : textWidths)
    {
        positions.push_back (x);
        x += width + separator;
    }

    return positions;
}
} // namespace SnapToolbar
