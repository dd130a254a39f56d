#include "voice/panel/trig/TrigPageRules.h"

#include <gtest/gtest.h>

// The TRIG page's rules as numbers and words: which tile is what, the note box, the identity
// wait, the take strip's cells and how each take is judged against its pad and the others.

namespace TrigPageRulesTest
{
namespace rules = trigpagerules;
using Tile = rules::Tile;

TEST (TrigPageRules, TilesLeaveNoAddOrRejectCellOnceTheyDoNotFit)
{
    const struct
    {
        int index, pads;
        bool anyReject;
        Tile expected;
    } cases[] {
        { 0, 1, false, Tile::pad },     { 1, 1, false, Tile::add },      { 2, 1, false, Tile::reject },
        { 3, 1, false, Tile::none },    { 2, 1, true, Tile::none },      { 6, 6, false, Tile::add },
        { 7, 6, false, Tile::reject },  { 7, 7, false, Tile::add },      { 8, 7, false, Tile::none },
        { 7, 8, false, Tile::pad },     { 8, 8, false, Tile::none },     { -1, 3, false, Tile::none },
        { 5, 4, true, Tile::none },     { 4, 4, true, Tile::add },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rules::tileKind (c.index, c.pads, c.anyReject), c.expected)
            << "tile " << c.index << " with " << c.pads << " pads, reject " << c.anyReject;

    // With eight pads no tile adds; with a Reject pad no tile ever offers another.
    for (int i = 0; i < rules::kMaxPads; ++i)
    {
        EXPECT_EQ (rules::tileKind (i, 8, false), Tile::pad);

        for (int pads = 1; pads <= rules::kMaxPads; ++pads)
            EXPECT_NE (rules::tileKind (i, pads, true), Tile::reject);
    }
}

TEST (TrigPageRules, NoteBoxIdentityWaitAndTexts)
{
    EXPECT_EQ (rules::noteItemText (36), "C3   36");
    EXPECT_EQ (rules::noteItemText (61), "C#5   61");
    EXPECT_EQ (rules::noteItemId (24), 25);
    EXPECT_EQ (rules::noteFromItemId (rules::noteItemId (84)), 84);
    EXPECT_EQ (rules::padNoteName (60), "C5");

    for (const auto& [id, stored] : { std::pair { -4, 1 }, { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 9, 3 } })
        EXPECT_EQ (rules::trigWaitFromId (id), stored) << id;

    EXPECT_EQ (rules::autoItemText (0), "Auto");
    EXPECT_EQ (rules::autoItemText (2), "Auto (Snare)");
    EXPECT_EQ (rules::teachingTitle ("Kick", 0), "TEACHING Kick  -  take 1/12");
    EXPECT_EQ (rules::teachingTitle ("Kick", 12), "TEACHING Kick  -  take 12/12");
    EXPECT_TRUE (rules::teachingHint (true).startsWith ("Make NOISES"));
    EXPECT_EQ (rules::sampleButtonText (false, "/nowhere/a.wav"), "SMP - drop or click to load");
    EXPECT_EQ (rules::sampleButtonText (true, "/nowhere/a.wav"), "SMP - drop or click to load");
    EXPECT_EQ (rules::sampleButtonText (true, "relative.wav"), "SMP - drop or click to load");
}

TEST (TrigPageRules, TakeStripCellsFillTheWidthAfterTheCount)
{
    const auto strip = rules::takeStrip ({ 10.0f, 20.0f, 292.0f, 30.0f }, 1.0f);
    EXPECT_FLOAT_EQ (strip.label.getWidth(), 52.0f);
    // (292 - 52) / 12 = 20 per cell, 2 in from each side, 8 high about the middle.
    EXPECT_EQ (strip.cells[0], juce::Rectangle<float> (64.0f, 31.0f, 16.0f, 8.0f));
    EXPECT_EQ (strip.cells[11], juce::Rectangle<float> (284.0f, 31.0f, 16.0f, 8.0f));

    // A strip narrower than the count gives it all and leaves the cells no width.
    const auto narrow = rules::takeStrip ({ 0.0f, 0.0f, 30.0f, 10.0f }, 1.0f);
    EXPECT_FLOAT_EQ (narrow.label.getWidth(), 30.0f);
    EXPECT_FLOAT_EQ (narrow.cells[5].getWidth(), 0.0f);

    EXPECT_EQ (rules::cellBounds ({ 10.4f, 5.6f, 3.2f, 8.0f }), juce::Rectangle<int> (10, 5, 4, 9));
}

rules::Features along (int band, float other = 0.0f)
{
    rules::Features f;
    f.fill (other);
    f[(size_t) band] = 1.0f;
    return f;
}

TEST (TrigPageRules, TakesAreJudgedAgainstTheirPadAndTheOthers)
{
    // One take, or takes that agree within 0.02: every cell at full quality.
    const std::array<rules::Features, 3> same { along (0), along (0), along (0) };
    const auto single = rules::takeMarks ({ same.data(), 1 }, nullptr, 0);
    EXPECT_FLOAT_EQ (single.quality[0], 1.0f);
    const auto alike = rules::takeMarks ({ same.data(), 3 }, nullptr, 0);

    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (alike.quality[(size_t) i], 1.0f);

    // Two close takes and one odd one: the odd one is the worst, the close ones the best.
    const std::array<rules::Features, 3> mixed { along (0, 0.1f), along (0, 0.12f), along (5, 0.1f) };
    const auto marks = rules::takeMarks ({ mixed.data(), 3 }, nullptr, 0);
    EXPECT_FLOAT_EQ (marks.quality[0], 1.0f);
    EXPECT_FLOAT_EQ (marks.quality[1], 1.0f);
    EXPECT_FLOAT_EQ (marks.quality[2], 0.0f);

    // The odd take sits on another pad's sound: it is confused with that pad, the others are not.
    const std::array<rules::Features, 1> otherPad { along (5, 0.1f) };
    const rules::PadTakes others[] { { otherPad.data(), 1 } };
    const auto crossed = rules::takeMarks ({ mixed.data(), 3 }, others, 1);
    EXPECT_FALSE (crossed.confused[0]);
    EXPECT_FALSE (crossed.confused[1]);
    EXPECT_TRUE (crossed.confused[2]);

    EXPECT_NEAR (rules::cosine (along (1), along (2)), 0.0, 1e-12);
    EXPECT_NEAR (rules::cosine (rules::Features {}, along (2)), 0.0, 1e-12);
}

TEST (TrigPageRules, SampleBarsStayInTheirBandOnTheCard)
{
    const juce::Rectangle<float> card { 0.0f, 0.0f, 110.0f, 52.0f };
    // (110 - 14) / 48 = 2 per bar; the band ends 6 above the bottom, 10 high, centre at 41.
    EXPECT_EQ (rules::sampleBar (card, 1.0f, 0, 1.0f), juce::Rectangle<float> (7.0f, 36.0f, 1.5f, 10.0f));
    EXPECT_EQ (rules::sampleBar (card, 1.0f, 47, 0.0f), juce::Rectangle<float> (101.0f, 40.5f, 1.5f, 1.0f));
}
} // namespace TrigPageRulesTest
