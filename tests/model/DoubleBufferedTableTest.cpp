#include "model/DoubleBufferedTable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

// A table published by one thread and read by another: a half the reader holds is never written,
// a second publication meanwhile is refused rather than rewriting it, and the reader always sees
// a table written whole.

namespace
{
/** Every entry carries the same stamp: a half written while read would show two stamps. */
struct StampedTable
{
    std::array<int, 64> entries {};

    void stamp (int value) { entries.fill (value); }
    bool isWhole() const
    {
        for (const int e : entries)
            if (e != entries[0])
                return false;
        return true;
    }
};
} // namespace

TEST (DoubleBufferedTable, NothingIsActiveUntilPublishedAndAfterWithdrawal)
{
    DoubleBufferedTable<StampedTable> tables;
    EXPECT_EQ (tables.getActiveIndex(), DoubleBufferedTable<StampedTable>::kNone);
    EXPECT_EQ (tables.acquire(), nullptr);
    tables.release();

    EXPECT_TRUE (tables.tryPublishWith ([] (StampedTable& t) { t.stamp (1); }));
    const auto* held = tables.acquire();
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (held->entries[0], 1);
    tables.release();

    tables.withdraw();
    EXPECT_EQ (tables.acquire(), nullptr);
    tables.release();
}

TEST (DoubleBufferedTable, TheHalfTheReaderHoldsIsNeverRewritten)
{
    DoubleBufferedTable<StampedTable> tables;
    StampedTable one, two, three;
    one.stamp (1);
    two.stamp (2);
    three.stamp (3);
    ASSERT_TRUE (tables.tryPublish (one));

    // The reader holds table 1 through a frame; the first publication fills the other half...
    const auto* held = tables.acquire();
    ASSERT_TRUE (tables.tryPublish (two));
    EXPECT_EQ (held->entries[0], 1);

    // ...and the second finds the only inactive half held: refused, the held table untouched.
    EXPECT_FALSE (tables.tryPublish (three));
    EXPECT_EQ (held->entries[0], 1);
    EXPECT_TRUE (held->isWhole());
    tables.release();

    // Once released, the retry goes through and the reader's next frame sees it.
    EXPECT_TRUE (tables.tryPublish (three));
    EXPECT_EQ (tables.acquire()->entries[0], 3);
    tables.release();
}

TEST (DoubleBufferedTable, ReaderSeesOnlyWholeTablesWhileAWriterPublishes)
{
    DoubleBufferedTable<StampedTable> tables;
    ASSERT_TRUE (tables.tryPublishWith ([] (StampedTable& t) { t.stamp (0); }));

    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int stamp = 1; stamp <= 20000; ++stamp)
            tables.tryPublishWith ([stamp] (StampedTable& t) {
                // Written entry by entry, so that a read meanwhile would see a torn table.
                for (auto& e : t.entries)
                    e = stamp;
            });
        done = true;
    });

    int torn = 0, lastSeen = 0, backwards = 0;
    while (! done)
    {
        const auto* table = tables.acquire();
        torn += table->isWhole() ? 0 : 1;
        backwards += table->entries[0] < lastSeen ? 1 : 0;
        lastSeen = table->entries[0];
        tables.release();
    }
    writer.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
}
