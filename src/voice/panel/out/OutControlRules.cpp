/*
 * Maps the OUT tab's item ids to texts and policies, and stored settings back to item ids; the
 * functions keep no state, and out-of-range settings still land on an item.
 */
#include "voice/panel/out/OutControlRules.h"

#include "voice/panel/callbacks/PanelCallbackRules.h"

namespace outcontrolrules
{
juce::String timingItemText (int id)
{
    if (id == panelcallbacks::kFreeTimingId)
        return "Free - switch anytime";

    if (id <= panelcallbacks::kFreeTimingId || id > panelcallbacks::kTimingItems)
        return {};

    const int a = id - panelcallbacks::kFreeTimingId - 1;
    // Items run in threes per division: id 9 gives a = 7, so 1 << 2 makes "1/4" and 7 % 3 picks "
    // dotted".
    const juce::String division = "1/" + juce::String (1 << (a / 3));
    const char* const kinds[] = { "", " dotted", " triplet" };
    return division + kinds[a % 3];
}

int printDetailId (int spacingMs) noexcept
{
    const auto& spacings = panelcallbacks::kPrintSpacingsMs;

    // From the sparsest: the first spacing the stored one reaches is the item.
    for (int i = 0; i < (int) spacings.size(); ++i)
        if (spacingMs >= spacings[(size_t) i])
            return i + 1;

    // A spacing tighter than the whole list shows the last item.
    return (int) spacings.size();
}

int notesItemId (int bendPolicy) noexcept
{
    return bendPolicy == kPlainPolicy ? kPlainItem : kMpeItem;
}

int bendPolicyAtOpen (bool flatNotes, int bendPolicy) noexcept
{
    return (bendPolicy == kPlainPolicy || flatNotes) ? kPlainPolicy : kBendsPolicy;
}

int velocityItemId (int velocitySource) noexcept
{
    // A stored 7 is held to 2 and shows item 3.
    return juce::jlimit (0, 2, velocitySource) + 1;
}

PitchModeChoice pitchModeChoice (int notesId, int timingId) noexcept
{
    PitchModeChoice choice;
    choice.plain = notesId == kPlainItem;
    choice.bendPolicy = choice.plain ? kPlainPolicy : kBendsPolicy;
    // Also true for timing id 0, when nothing is selected.
    choice.setPlainDefaults = choice.plain && timingId <= panelcallbacks::kFreeTimingId;
    return choice;
}
} // namespace outcontrolrules
