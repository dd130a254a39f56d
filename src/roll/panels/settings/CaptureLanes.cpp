/*
 * Builds the rows of the capture list, the controllers still on offer and the rectangles for both,
 * without drawing or keeping state. rows and suggestions both work from the lanes, while layout
 * takes nothing but the two counts. Its rectangles come out in list order, so entry i lies at
 * rectangle i only if the counts are those of the lists being shown.
 */
#include "roll/panels/settings/CaptureLanes.h"

#include <algorithm>
#include <cmath>

namespace CaptureLanes
{
namespace
{
/** Lanes below this drive a plug-in's parameter, which a MIDI take cannot record. */
constexpr int kParameterLanes = -999;

const std::array<Suggestion, 6> kSuggestions { { { "Mod Wheel", 1 }, { "Pitch Bend", CcLane::kPitchBend },
                                                 { "Aftertouch", CcLane::kChannelPressure }, { "Expression", 11 },
                                                 { "Breath", 2 }, { "Sustain", 64 } } };
} // namespace

std::vector<Row> rows (const Arms& arms, bool mpeOutput, const std::vector<CcLane>& lanes, const std::map<int, bool>& armedLanes)
{
    std::vector<Row> list;
    // With the notes disarmed the overdub caption wins, whatever the output mode.
    const juce::String notesCaption = ! arms.notes ? "overdub - no notes" : mpeOutput ? "MPE" : "Pitch wheel";
    list.push_back ({ "Notes", notesCaption, arms.notes, false, true, false, notes, 0 });

    // The four dimensions are listed only while the notes are armed and go out as MPE; d indexes
    // the names and the arms alike.
    if (arms.notes && mpeOutput)
    {
        const std::array<const char*, 4> names { "Pitch bend", "Pressure", "Slide (CC74)", "Pan (CC10)" };

        for (int d = 0; d < 4; ++d)
            list.push_back ({ names[(size_t) d], {}, arms.dimensions[(size_t) d], true, true, false, expression, d });
    }

    list.push_back ({ "CC LANES", {}, false, false, false, true, lane, kLanesHeader });
    // Remembered after the header is added, so an unchanged size further down means that no lane
    // followed.
    const auto before = list.size();

    for (const auto& l : lanes)
    {
        // The bound itself is excluded: -1000 is a parameter lane, -999 is not.
        if (l.ccNumber < kParameterLanes)
        {
            list.push_back ({ l.name.isEmpty() ? juce::String ("Parameter") : l.name, "not recordable - map it to a CC", false,
                              false, false, false, unrecordable, l.id });
            continue;
        }

        // A lane missing from the map counts as disarmed.
        const auto armed = armedLanes.find (l.id);
        list.push_back ({ l.name.isEmpty() ? "CC " + juce::String (l.ccNumber) : l.name, {},
                          armed != armedLanes.end() && armed->second, false, true, false, lane, l.id });
    }

    if (list.size() == before)
        list.push_back ({ "No CC lanes yet", {}, false, false, false, false, lane, kNoLanes });

    return list;
}

std::vector<Suggestion> suggestions (const std::vector<CcLane>& lanes)
{
    std::vector<Suggestion> left;

    // A controller drops out once a lane has its number: with lanes for 1 and 64, Pitch Bend,
    // Aftertouch, Expression and Breath remain.
    for (const auto& s : kSuggestions)
        if (std::none_of (lanes.begin(), lanes.end(), [&s] (const CcLane& l) { return l.ccNumber == s.controller; }))
            left.push_back (s);

    return left;
}

juce::String laneName (int controller)
{
    return controller == CcLane::kPitchBend        ? juce::String ("Pitch Bend")
         : controller == CcLane::kChannelPressure ? juce::String ("Aftertouch")
                                                   : ccNumberName (controller);
}

Layout layout (juce::Rectangle<float> chip, float rollWidth, float keyboardWidth, size_t rowCount, size_t suggestionCount, float s)
{
    Layout l;
    l.scale = s;
    const float width = 250.0f * s;
    // Buttons stand two to a line, so 5 suggestions need 3 lines.
    const float pairs = std::ceil (static_cast<float> (suggestionCount) / 2.0f);
    // This must match the steps of y below. At scale 1, 8 rows and 5 suggestions give 160 + 34 +
    // 75 + 27 = 296, and the footer ends at 283.
    const float height = static_cast<float> (rowCount) * 20.0f * s + 34.0f * s
                         + (suggestionCount > 0 ? pairs * 20.0f * s + 15.0f * s : 0.0f) + 27.0f * s;
    const float leftmost = keyboardWidth + 4.0f;
    // The panel lines up with the chip's right edge, then moves left to stay 4 px inside the roll;
    // the key column wins if both cannot hold. A chip ending at 900 in a roll of 800 gives x = 546
    // at scale 1.
    const float x = std::max (std::min (chip.getRight() - width, std::max (rollWidth - width - 4.0f, leftmost)), leftmost);
    l.panel = { x, chip.getBottom() + 6.0f, width, height };

    const auto& p = l.panel;
    l.title = { p.getX() + 12.0f * s, p.getY() + 7.0f * s, width - 24.0f * s, 22.0f * s };
    l.close = juce::Rectangle<float> (14.0f * s, 14.0f * s).withPosition (p.getRight() - 12.0f * s - 14.0f * s,
                                                                           l.title.getCentreY() - 7.0f * s);

    const float bandX = p.getX() + 12.0f * s, bandWidth = width - 24.0f * s;
    float y = p.getY() + 29.0f * s;

    for (size_t i = 0; i < rowCount; ++i, y += 20.0f * s)
        l.rows.push_back ({ bandX, y, bandWidth, 20.0f * s });

    if (suggestionCount > 0)
    {
        l.addCaption = { bandX, y, bandWidth, 15.0f * s };
        y += 15.0f * s;
        const float buttonWidth = (bandWidth - 6.0f * s) / 2.0f;

        for (size_t i = 0; i < suggestionCount; ++i)
        {
            // Even entries go left and odd ones right: entry 3 is the right button of the second
            // line.
            const float bx = bandX + static_cast<float> (i % 2) * (buttonWidth + 6.0f * s);
            const float by = y + static_cast<float> (i / 2) * 20.0f * s;
            l.buttons.push_back ({ bx, by, buttonWidth, 20.0f * s - 3.0f });
        }

        y += pairs * 20.0f * s;
    }

    l.footer = { bandX, y + 4.0f * s, bandWidth, 15.0f * s };
    return l;
}
} // namespace CaptureLanes
