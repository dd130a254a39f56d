/*
 * Runs the functions of tunerules on tables of inputs and expected results, with no processor or
 * editor involved. Binding choices are checked in both directions, from item id to stored values
 * and back to the id. Note names and formant sizes are checked at their edges, where rounding or
 * clamping decides the result.
 */
#include "voice/panel/tune/TuneControlRules.h"

#include <gtest/gtest.h>

// The TUNE tab's rules without a panel: the Tune Bind items, the range knobs' note names and the
// formant field's entry.

TEST (TuneControlRules, EachTuneBindItemStoresItsRowAndAStoredBindingShowsItsItem)
{
    using namespace tunerules;

    struct Row
    {
        int id, source;
        std::optional<bool> hold;
        bool forgetKey;
        std::optional<int> keyMode;
    };

    // An empty optional means the item leaves that stored setting as it was. Items 2 and 3 share a
    // source and differ in keyMode, while 4 and 5 differ in hold.
    const Row rows[] = {
        { 1, kAlwaysOn, std::nullopt, true, std::nullopt },  { 2, kMidiKey, std::nullopt, false, kKeyHold },
        { 3, kMidiKey, std::nullopt, false, kKeyToggle },    { 4, kMiddleMouse, true, false, std::nullopt },
        { 5, kMiddleMouse, false, false, std::nullopt },     { 6, kCtrl, true, false, std::nullopt },
        { 7, kAlt, true, false, std::nullopt },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        const auto choice = bindChoice (r.id);
        EXPECT_EQ (choice.source, r.source);
        EXPECT_EQ (choice.hold, r.hold);
        EXPECT_EQ (choice.forgetKey, r.forgetKey);
        EXPECT_EQ (choice.keyMode, r.keyMode);
        EXPECT_EQ (learnEnabled (choice.source), r.id == 2 || r.id == 3);

        // What the item stored shows that item again, whatever was stored before it.
        for (bool holdBefore : { false, true })
            for (int modeBefore : { kKeyHold, kKeyToggle })
                EXPECT_EQ (bindItemFor (choice.source, choice.hold.value_or (holdBefore), choice.keyMode.value_or (modeBefore)), r.id);
    }

    // Ids outside the list are the nearest item; a source no item has shows "Always on".
    EXPECT_EQ (bindChoice (0).source, kAlwaysOn);
    EXPECT_EQ (bindChoice (9).source, kAlt);
    EXPECT_EQ (bindItemFor (7, true, kKeyHold), 1);
}

TEST (TuneControlRules, RangeNotesReadMiddleCAsC5)
{
    using namespace tunerules;

    // The octave is the note number divided by 12 with nothing subtracted: 60 / 12 gives C5. A
    // fractional value is rounded first, so 95.6 becomes 96 and reads C8 instead of B7.
    EXPECT_EQ (rangeNoteName (60.0), "C5");
    EXPECT_EQ (rangeNoteName (36.0), "C3");
    EXPECT_EQ (rangeNoteName (61.0), "C#5");
    EXPECT_EQ (rangeNoteName (95.6), "C8");
    EXPECT_EQ (rangeNoteName (24.0), "C2");
}

TEST (TuneControlRules, TheFormantFieldClampsFirst)
{
    using namespace tunerules;

    struct Typed
    {
        const char* text;
        float stored;
        const char* shown;
    };

    // Text that holds no usable number ends at the lower limit, 0.25, just as zero and negative
    // sizes do.
    const Typed cases[] = { { "10", 4.0f, "4.00" },  { "0.1", 0.25f, "0.25" }, { "0", 0.25f, "0.25" },
                            { "abc", 0.25f, "0.25" }, { "1.5", 1.5f, "1.50" }, { " 2 ", 2.0f, "2.00" },
                            { "-3", 0.25f, "0.25" },  { "nan", 0.25f, "0.25" }, { "", 0.25f, "0.25" } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.text);
        const float size = formantScaleFromText (t.text);
        EXPECT_FLOAT_EQ (size, t.stored);
        EXPECT_EQ (formantScaleText (size), t.shown);
    }
}
