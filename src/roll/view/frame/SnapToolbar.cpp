/*
 * Builds the row of short texts for the snap state and works out where each one starts. The items
 * overload chooses texts, colours and click kinds from the inputs; once the caller has measured
 * those texts, itemPositions turns the widths into x positions by index, so both lists must stay
 * in the same order. The overloads that return a vector forward to the ones that fill a caller's
 * list. Texts that depend on the tuning are cached per thread.
 */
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

// The toolbar's words, made once: it shows them every frame.
const juce::String kTwelveTetText ("12-TET");
const juce::String kTimeSnapText ("Time Snap"), kTimeSnapOffText ("Time Snap OFF");
const juce::String kPitchSnapText ("Pitch Snap"), kPitchSnapOffText ("Pitch Snap OFF");
const juce::String kScaleLockText ("Scale Lock");

/** "12-TET", or "19-EDO" for other divisions: spelt again only when the divisions change. */
juce::String divisionsText (int pitchDivisions)
{
    if (pitchDivisions == 12)
        return kTwelveTetText;

    thread_local int spelt = 0;
    thread_local juce::String text;

    // The empty test forces the first spelling: 0 divisions would otherwise match the initial
    // value of spelt and return an empty text.
    if (text.isEmpty() || spelt != pitchDivisions)
    {
        text = juce::String (pitchDivisions) + "-EDO";
        spelt = pitchDivisions;
    }

    return text;
}

/** tuningText of the name, spelt again only when the name changes. */
juce::String keptTuningText (const juce::String& tuningName)
{
    thread_local juce::String name, text;

    if (text.isEmpty() || name != tuningName)
    {
        text = tuningText (tuningName);
        name = tuningName;
    }

    return text;
}
} // namespace

std::vector<Item> items (const Inputs& in)
{
    std::vector<Item> out;
    items (in, out);
    return out;
}

void items (const Inputs& in, std::vector<Item>& out)
{
    out.clear();
    out.push_back ({ divisionsText (in.pitchDivisions), in.accent, false, ItemKind::label });

    // A held Alt only changes what is shown: with time snap enabled it gives the dimmed "Time Snap
    // OFF", and the setting itself stays as it was.
    const bool timeSnap = in.timeSnapEnabled && ! in.modifiers.isAltDown();
    out.push_back ({ timeSnap ? kTimeSnapText : kTimeSnapOffText, timeSnap ? in.accent : kOffColour, ! timeSnap,
                     ItemKind::timeSnap });

    const bool pitchSnap = in.pitchSnapEnabled && ! in.modifiers.isCtrlDown();
    out.push_back ({ pitchSnap ? kPitchSnapText : kPitchSnapOffText, pitchSnap ? in.accent : kOffColour, ! pitchSnap,
                     ItemKind::pitchSnap });

    if (in.tuningSnapEnabled && in.hasActiveTuning)
        out.push_back ({ keptTuningText (in.tuningName), kAmber, false, ItemKind::label });

    if (in.scaleHighlight && in.scaleLock)
        out.push_back ({ kScaleLockText, kAmber, false, ItemKind::scaleLock });
}

juce::String tuningText (const juce::String& tuningName)
{
    // A name of 20 characters stays whole, while one of 21 becomes 18 plus the ellipsis, 19 in
    // all.
    const auto name = tuningName.length() > kLongTuningName
                        ? tuningName.substring (0, kShortenedTuningName) + juce::String::charToString (0x2026)
                        : tuningName;

    return juce::String::charToString (0x266B) + " " + name;
}

std::vector<float> itemPositions (const std::vector<float>& textWidths, float rollWidth, float minStartX,
                                  float uiScale)
{
    std::vector<float> positions;
    itemPositions (textWidths, rollWidth, minStartX, uiScale, positions);
    return positions;
}

void itemPositions (const std::vector<float>& textWidths, float rollWidth, float minStartX, float uiScale,
                    std::vector<float>& positions)
{
    positions.clear();

    // Without this return, size() - 1 below would wrap round to a huge unsigned number.
    if (textWidths.empty())
        return;

    const float separator = (2.0f * kGap + kDot) * uiScale;
    // Widths are added unscaled, so they must be measured at the UI scale. At scale 1, widths 50,
    // 60 and 40 with two 16 px separators total 182; on an 800 px roll they start at 608, 674 and
    // 750, ending at 790.
    const float total = std::accumulate (textWidths.begin(), textWidths.end(), 0.0f)
                      + static_cast<float> (textWidths.size() - 1) * separator;

    // On a narrow roll the row keeps clear of the header's content and runs off the right edge.
    float x = std::max (rollWidth - total - kRightMargin * uiScale, minStartX);

    for (const float width : textWidths)
    {
        positions.push_back (x);
        x += width + separator;
    }
}
} // namespace SnapToolbar
