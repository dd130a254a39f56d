/*
 * Puts NoteIdSet and a std::set through the same edits and requires both to hold the same ids
 * afterwards. Scripted steps go through apply, which changes both containers, and then through
 * expectSame, which compares them; a longer run feeds apply with seeded random steps. The
 * remaining tests compare lookups, erase by predicate and by position, and count the allocations
 * made by a bulk fill.
 */
#include "model/NoteIdSet.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace
{
// The random test casts the numbers 0 to 5 to this type, so the order matters: clear stays out of
// that run only because it comes last.
enum class Op
{
    insert,         // each id alone
    insertAtBegin,  // each id with begin() as its hint
    insertAtEnd,    // each id with end() as its hint, as std::inserter does
    insertRange,    // all ids in one call
    erase,          // each id alone
    assignRising,   // the ids, rising, replace the contents
    clear
};

struct Step
{
    Op op;
    std::vector<int> ids;
};

/** Applies the step to the set and to a std::set, checking that every answer agrees. */
void apply (const Step& step, NoteIdSet& set, std::set<int>& model)
{
    switch (step.op)
    {
        case Op::insert:
            for (const int id : step.ids)
            {
                const auto [at, added] = set.insert (id);
                EXPECT_EQ (added, model.insert (id).second) << id;
                EXPECT_EQ (*at, id);
            }
            break;

        case Op::insertAtBegin:
        case Op::insertAtEnd:
            for (const int id : step.ids)
            {
                // A hint may be wrong and the id must still land in its sorted place. begin() or
                // end() is fetched again for each id, so no iterator is held across an insertion.
                // This form returns an iterator alone, so there is no added flag to compare.
                const auto at = set.insert (step.op == Op::insertAtBegin ? set.begin() : set.end(), id);
                model.insert (id);
                EXPECT_EQ (*at, id);
            }
            break;

        case Op::insertRange:
            set.insert (step.ids.begin(), step.ids.end());
            model.insert (step.ids.begin(), step.ids.end());
            break;

        case Op::erase:
            for (const int id : step.ids)
                EXPECT_EQ (set.erase (id), model.erase (id)) << id;
            break;

        case Op::assignRising:
            set.assignRising (step.ids);
            model = std::set<int> (step.ids.begin(), step.ids.end());
            break;

        case Op::clear:
            set.clear();
            model.clear();
            break;
    }
}

void expectSame (const NoteIdSet& set, const std::set<int>& model)
{
    EXPECT_EQ (set, model);
    EXPECT_EQ (set.size(), model.size());
    EXPECT_EQ (set.empty(), model.empty());
    // The form of std::equal with four iterators also fails on unequal lengths, so a reverse walk
    // that stops early is caught too.
    EXPECT_TRUE (std::equal (set.rbegin(), set.rend(), model.rbegin(), model.rend()));
}
} // namespace

TEST (NoteIdSet, AnswersAsAStdSetThroughEachScript)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };

    const Case cases[] = {
        { "ids given in any order come out rising", { { Op::insert, { 5, 1, 9, 3, 7, -2 } } } },
        { "a duplicate is not added twice", { { Op::insert, { 4, 4, 2, 4, 2 } } } },
        { "erasing a missing id changes nothing", { { Op::insert, { 1, 3 } }, { Op::erase, { 2, 0, 4, 3, 3 } } } },
        { "erasing from an empty set", { { Op::erase, { 1 } } } },
        { "a wrong hint still lands in place", { { Op::insertAtEnd, { 10, 20, 15, 5, 20 } }, { Op::insertAtBegin, { 30, 1, 12, 1 } } } },
        { "a range unsorted, with repeats, merges into what is held",
          { { Op::insert, { 2, 8, 14 } }, { Op::insertRange, { 9, 3, 14, 3, 1, 20, 8 } } } },
        { "a range wholly past the largest id appends", { { Op::insert, { 1, 2 } }, { Op::insertRange, { 3, 4, 5 } } } },
        { "an empty range changes nothing", { { Op::insert, { 7 } }, { Op::insertRange, {} } } },
        { "a bulk fill then single edits",
          { { Op::assignRising, { 10, 11, 12, 13, 14, 15 } }, { Op::erase, { 12, 10, 15 } }, { Op::insert, { 12, 16, 9 } } } },
        { "a bulk fill replaces what was held", { { Op::insert, { 1, 50 } }, { Op::assignRising, { 3, 4 } } } },
        { "cleared, then filled again", { { Op::insert, { 3, 1 } }, { Op::clear, {} }, { Op::insert, { 2 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both containers start empty for each script, so no case depends on the one before it.
        NoteIdSet set;
        std::set<int> model;

        for (const auto& step : c.steps)
        {
            apply (step, set, model);
            expectSame (set, model);
        }
    }
}

TEST (NoteIdSet, FollowsAStdSetThroughManyRandomEdits)
{
    // The fixed seed makes a failure repeatable. With only 200 possible ids, duplicates and hits
    // on held ids come up often.
    std::mt19937 random (17);
    std::uniform_int_distribution<int> ids (0, 199), ops (0, 5), lengths (0, 12);
    NoteIdSet set;
    std::set<int> model;

    for (int i = 0; i < 4000; ++i)
    {
        Step step { static_cast<Op> (ops (random)), {} };
        // Only a range insertion gets a varying length, 0 to 12, so empty ranges occur too. The
        // other operations get one id, which also meets the rising order assignRising needs, since
        // a single id is trivially in order.
        const int length = step.op == Op::insertRange ? lengths (random) : 1;

        for (int k = 0; k < length; ++k)
            step.ids.push_back (ids (random));

        apply (step, set, model);
        // Stops at the first difference, as later edits would only build on sets that have already
        // parted.
        ASSERT_EQ (set, model) << "after edit " << i;
    }
}

TEST (NoteIdSet, LooksUpAsAStdSet)
{
    const NoteIdSet set { 6, 2, 4 };
    const std::set<int> model { 2, 4, 6 };

    // The ids 0 to 7 fall below, on, between and above the held 2, 4 and 6.
    for (int id = 0; id <= 7; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (set.count (id), model.count (id));
        EXPECT_EQ (set.contains (id), model.count (id) == 1);
        EXPECT_EQ (set.find (id) == set.end(), model.find (id) == model.end());
        // Positions are compared as distances from begin(), since iterators of two containers
        // cannot be compared. For example, lower_bound (5) and upper_bound (4) both give position
        // 2, the place of 6.
        EXPECT_EQ (set.lower_bound (id) - set.begin(), std::distance (model.begin(), model.lower_bound (id)));
        EXPECT_EQ (set.upper_bound (id) - set.begin(), std::distance (model.begin(), model.upper_bound (id)));
    }

    EXPECT_EQ (NoteIdSet (model), set);
    // One comparison has an id too few and the other has the right size but a different last id,
    // with the std::set once on each side.
    EXPECT_NE (set, (std::set<int> { 2, 4 }));
    EXPECT_NE ((std::set<int> { 2, 4, 7 }), set);
}

TEST (NoteIdSet, ErasesByRuleAndByPosition)
{
    NoteIdSet set { 1, 2, 3, 4, 5, 6 };

    EXPECT_EQ (set.eraseIf ([] (int id) { return id % 2 == 0; }), 3u);
    EXPECT_EQ (set, (std::set<int> { 1, 3, 5 }));

    // Erasing by position returns the iterator after the erased id: 3 goes from { 1, 3, 5 } and 5
    // follows.
    const auto next = set.erase (set.find (3));
    EXPECT_EQ (*next, 5);
    set.erase (set.begin(), set.end());
    EXPECT_TRUE (set.empty());
}

// Selecting every note of a large sketch (a drop, Select All) must not take a block per note: that
// is what held the window on a drop of 100,000 notes.
TEST (NoteIdSet, ABulkFillTakesOneBlockAndSelectingAgainNone)
{
    // The ids are built before counting starts, so this vector's own block does not enter the
    // count.
    std::vector<int> rising (100000);
    std::iota (rising.begin(), rising.end(), 1);
    NoteIdSet set;

    {
        nvtest::AllocationCounter allocations;
        set.insert (rising.begin(), rising.end());
        EXPECT_LE (allocations.count(), 1u);
    }

    {
        nvtest::AllocationCounter allocations;
        // The set already holds 100,000 ids here, so the same fill has to fit into the storage it
        // has.
        set.assignRising (rising);
        EXPECT_EQ (allocations.count(), 0u);
    }

    EXPECT_EQ (set.size(), rising.size());
    EXPECT_EQ (set.asVector(), rising);
}
