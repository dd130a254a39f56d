#include "model/SharedRecordList.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

// The list of shared records keeps its pointers in chunks that copies share: a copy costs a
// pointer per chunk, an edit copies the chunk it changes, and two versions tell which records
// differ by their chunks. Checked against a plain vector for every change the store makes.
namespace
{
struct Record
{
    int id = 0;
    int value = 0;
};

using List = SharedRecordList<Record>;

List listOf (int count)
{
    List list;

    for (int i = 0; i < count; ++i)
        list.push_back (Record { i + 1, i * 10 });

    return list;
}

std::vector<int> valuesOf (const List& list)
{
    std::vector<int> values;

    for (const auto& r : list)
        values.push_back (r.value);

    return values;
}

std::set<size_t> reported (const List& now, const List& before)
{
    std::set<size_t> indices;
    now.forEachDifferentRecord (before, [&indices] (size_t i) { indices.insert (i); });
    return indices;
}
} // namespace

TEST (SharedRecordList, ChangesAcrossChunksKeepEveryCopyAsItWas)
{
    constexpr int kRecords = 3 * (int) List::kChunkSize + 5;

    const struct
    {
        const char* name;
        std::function<void (List&)> change;
        std::function<void (std::vector<int>&)> expected;
        std::set<size_t> differing;
    } cases[] = {
        { "an edit in the first chunk", [] (List& l) { l.edit (3).value = -1; }, [] (auto& v) { v[3] = -1; }, { 3 } },
        { "edits in two chunks", [] (List& l) { l.edit (40).value = -2; l.edit (70).value = -3; },
          [] (auto& v) { v[40] = -2; v[70] = -3; }, { 40, 70 } },
        { "a record put in place of another", [] (List& l) { l.set (33, std::make_shared<Record> (Record { 34, 7 })); },
          [] (auto& v) { v[33] = 7; }, { 33 } },
        { "appended past a chunk's end", [] (List& l) { for (int i = 0; i < 40; ++i) l.push_back (Record { 1000 + i, 1 }); },
          [] (auto& v) { v.insert (v.end(), 40, 1); }, {} },
        { "the middle one removed", [] (List& l) { l.erase (50); },
          [] (auto& v) { v.erase (v.begin() + 50); },
          [] {
              std::set<size_t> moved;
              for (size_t i = 50; i < kRecords - 1; ++i)
                  moved.insert (i);
              return moved;
          }() },
        { "every odd one removed", [] (List& l) { l.removeIf ([] (const Record& r) { return r.id % 2 == 0; }); },
          [] (auto& v) {
              std::vector<int> kept;
              for (size_t i = 0; i < v.size(); i += 2)
                  kept.push_back (v[i]);
              v = kept;
          },
          [] {
              std::set<size_t> moved;
              for (size_t i = 1; i < (kRecords + 1) / 2; ++i)
                  moved.insert (i);
              return moved;
          }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto list = listOf (kRecords);
        const List snapshot = list;
        auto expected = valuesOf (list);

        c.change (list);
        c.expected (expected);

        EXPECT_EQ (valuesOf (list), expected);
        EXPECT_EQ (valuesOf (snapshot), valuesOf (listOf (kRecords))) << "a copy keeps what it had";
        EXPECT_EQ (reported (list, snapshot), c.differing);
        EXPECT_EQ (list.indexOfId (list.back().id), (int) list.size() - 1);
    }
}

TEST (SharedRecordList, ACopySharesChunksNotPointersPerRecord)
{
    auto list = listOf (100);
    const List first = list;
    const List second = list;

    // Each record is held once, by its chunk, however many lists share the chunk.
    EXPECT_EQ (list.handle (10).use_count(), 1);

    // An edit copies its chunk: the other chunk's records are still held by one chunk.
    list.edit (10).value = 5;
    EXPECT_EQ (first.handle (10).use_count(), 1);
    EXPECT_EQ (first.handle (90).use_count(), 1);
    EXPECT_EQ (first.handle (11).use_count(), 2) << "the edited chunk's copy holds its other records too";
    EXPECT_EQ (second[10].value, 100);
    EXPECT_EQ (list[10].value, 5);

    // A list edited twice before anyone copies it changes its own chunk in place.
    list.edit (12).value = 6;
    EXPECT_EQ (first.handle (11).use_count(), 2);
}
