/*
 * Checks the helpers behind the trigger page and its log with hand-built inputs, comparing whole
 * strings so that a changed word or rounding shows up. The hit helper builds a snapshot with fixed
 * figures, which the format functions turn into the readout and the hint; snapshotOf is tied in
 * through a decision whose hint is known. readNewer runs against a stub that refuses reads and
 * against a real record. The log test works on disk inside a temporary home, and its steps build
 * on one another: no folder, then a fresh file, then a full one.
 */
#include "voice/calibration/TriggerDiagnostics.h"
#include "voice/calibration/TriggerDiagnosticsLog.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <limits>

// The trigger page's last-hit readout and hint, the GUARD measured from two hits, the reader that
// gives a rewritten record up after a few tries, and the logs' limit and stamp.

namespace triggerdiagnosticstest
{
using namespace triggerdiag;

// Callers vary the reason, score and bar; the other figures are fixed so that expected strings can
// be spelled out. They also show the rounding: -12.7 must print as -12, while 0.555 must print as
// 0.56. balanceReference is left at its default.
HitSnapshot hit (float reason, float score = 0.5f, float bar = 0.7f)
{
    HitSnapshot h;
    h.reason = reason;
    h.score = score;
    h.bar = bar;
    h.levelDb = -12.7f;
    h.gateDb = -30.2f;
    h.clarity = 0.314f;
    h.brightness = 0.555f;
    h.balance = 0.1f;
    h.padIndex = 0.0f;
    h.toneLow = 0.5f;
    h.toneHigh = 0.6f;
    return h;
}

/** A record that refuses every read (as while its writer holds it odd) and counts the tries. */
struct AlwaysBeingWritten
{
    // Has to differ from the lastSeen of 3 used in the test, because readNewer leaves without a
    // try when the two numbers are equal.
    std::uint32_t publications() const { return 7; }
    bool read (int&) const
    {
        ++tries;
        return false;
    }
    mutable int tries = 0;
};
} // namespace triggerdiagnosticstest

using namespace triggerdiagnosticstest;

TEST (TriggerDiagnostics, ReasonCodesAreTruncatedAndLimited)
{
    struct Case
    {
        float code;
        int expected;
        const char* name;
    };

    // Codes arrive as floats, so the fraction is cut off (1.99 gives 1) and the result is held
    // within 0 to 10. NaN has to be sorted out before the conversion, as turning it into an int is
    // undefined in C++.
    for (const auto c : { Case { 0.0f, 0, "no template" }, Case { 1.0f, 1, "FIRED" }, Case { 1.99f, 1, "FIRED" },
                          Case { 6.5f, 6, "wrong tone" }, Case { 10.0f, 10, "background" },
                          Case { 12.0f, 10, "background" }, Case { -3.0f, 0, "no template" },
                          Case { std::numeric_limits<float>::quiet_NaN(), 0, "no template" } })
    {
        EXPECT_EQ (reasonCode (c.code), c.expected) << c.code;
        EXPECT_STREQ (reasonName (reasonCode (c.code)), c.name) << c.code;
    }

    // Unlike a reason code, an index outside the pad count is not pulled to the nearest pad but
    // becomes -1. With two pads, 1.7 is cut to 1 and 2.0 is already too high.
    EXPECT_EQ (padIndexOf (1.7f, 2), 1);
    EXPECT_EQ (padIndexOf (2.0f, 2), -1);
    EXPECT_EQ (padIndexOf (-1.0f, 2), -1);
    EXPECT_EQ (padIndexOf (std::numeric_limits<float>::infinity(), 2), -1);
}

TEST (TriggerDiagnostics, TheReadoutShowsTheFiguresAndThePad)
{
    // The printed floor lies 20 dB under gateDb: -30.2 gives -50.2, shown as -50. The name at the
    // end comes from the second argument, not from padIndex, which is 0 in both calls.
    EXPECT_EQ (formatReadout (hit (1.0f, 0.823f, 0.7f), "Kick"),
               "FIRED   score 0.82 / bar 0.70   -12 dB (floor -50)   clar 0.31   br 0.56 bal 0.10   Kick");
    EXPECT_EQ (formatReadout (hit (12.0f), "?"),
               "background   score 0.50 / bar 0.70   -12 dB (floor -50)   clar 0.31   br 0.56 bal 0.10   ?");

    // The decision record's fields land where the readout reads them.
    VoiceEngine::TriggerDecision d;
    d.bestSimilarity = 0.8f;
    d.matchThreshold = 0.7f;
    d.slotLevelDb = -30.0f;
    d.burstLevelDb = -10.0f;
    d.maxConfidence = 0.2f;
    d.code = VoiceEngine::tiltOutside;
    d.meanBrightness = 0.4f;
    d.tilt = -0.3f;
    d.slot = 2;
    d.brightLo = 0.3f;
    d.brightHi = 0.6f;
    d.tiltLo = -0.2f;
    d.tiltHi = 0.4f;
    // The reference balance is the middle of the tilt range, (-0.2 + 0.4) / 2 = 0.1, computed and
    // so compared with a tolerance. The tilt of -0.3 lies under it, which makes the hint for code
    // 8 start with "Thinner".
    const auto s = snapshotOf (d);
    EXPECT_EQ (s.score, 0.8f);
    EXPECT_EQ (s.bar, 0.7f);
    EXPECT_EQ (s.levelDb, -10.0f);
    EXPECT_EQ (s.gateDb, -30.0f);
    EXPECT_EQ (s.reason, 8.0f);
    EXPECT_EQ (s.padIndex, 2.0f);
    EXPECT_EQ (s.toneLow, 0.3f);
    EXPECT_EQ (s.toneHigh, 0.6f);
    EXPECT_NEAR (s.balanceReference, 0.1f, 1.0e-6);
    EXPECT_TRUE (formatHint (s, "Kick").startsWith ("Thinner"));
}

TEST (TriggerDiagnostics, EachReasonHasItsHint)
{
    struct Case
    {
        HitSnapshot h;
        const char* hint;
    };

    // The tone range comes from hit, 0.5 to 0.6: 0.42 falls below it and 0.70 above, which picks
    // the darker or the brighter text for the same reason 6.
    auto toned = [] (float brightness)
    {
        auto h = hit (6.0f);
        h.brightness = brightness;
        return h;
    };
    auto balanced = [] (float balance)
    {
        auto h = hit (8.0f);
        h.balance = balance;
        return h;
    };

    for (const auto& c : {
             // Reason 2 splits on how near the score came: against a bar of 0.70, 0.61 counts as
             // close and 0.55 does not. Reason 12 gets the text of code 10, as in the readout.
             Case { hit (0.0f), "" },
             Case { hit (1.0f), "" },
             Case { hit (2.0f, 0.61f, 0.7f), "Close to Kick but under its bar. If that WAS it, click a chip to reteach one take." },
             Case { hit (2.0f, 0.55f, 0.7f), "Not close to anything taught." },
             Case { hit (3.0f), "Two pads both matched. Set TYPE on both, or re-teach them with more contrast." },
             Case { hit (4.0f), "Too quiet for Kick: hit harder, or CLEAR and teach softer takes." },
             Case { hit (5.0f), "Read as SINGING (too pitched). Shorter, breathier hit - or TYPE Kick loosens the veto." },
             Case { toned (0.42f), "Came DARKER than Kick's takes (tone 0.42 vs 0.50-0.60). Brighten it - or add dark takes." },
             Case { toned (0.70f), "Came BRIGHTER than Kick's takes (tone 0.70 vs 0.50-0.60). Darken it - or add bright takes." },
             Case { hit (7.0f), "Inside Kick's GUARD window. Real roll? Right-click GUARD and set it from your two fastest hits." },
             Case { balanced (-0.5f), "Thinner (less low-end body) than Kick's takes. If it was real, add it as a take." },
             Case { balanced (0.5f), "Boomier (more low-end body) than Kick's takes. If it was real, add it as a take." },
             Case { hit (9.0f), "Over before the decision - a click, not frication. If it WAS your hat, hold the tss a touch longer." },
             Case { hit (12.0f), "Matched your Reject pad - silent on purpose." },
         })
        EXPECT_EQ (formatHint (c.h, "Kick"), juce::String (c.hint)) << c.h.reason;

    EXPECT_EQ (formatHint (hit (4.0f), "pad"), "Too quiet for pad: hit harder, or CLEAR and teach softer takes.");
    EXPECT_EQ (diagLogLine ("FIRED", ""), "FIRED");
    EXPECT_EQ (diagLogLine ("shape too far", "Not close."), "shape too far   | Not close.");
}

TEST (TriggerDiagnostics, TheGuardIsEightyPercentOfTheFastestIntervalWithinLimits)
{
    struct Case
    {
        float measured;
        bool consumed, measuredOk;
        float guard;
        const char* title;
        const char* text;
    };

    // 100 * 0.8 = 80 stands; 20 * 0.8 = 16 is raised to 30; 400 * 0.8 = 320 is cut to 250. For
    // 137.4 the guard keeps 109.92 while the text shows whole milliseconds. -2 is consumed and
    // reported but yields no guard; -1 and 0 are not consumed and give no text.
    for (const auto c : { Case { 100.0f, true, true, 80.0f, "GUARD set from your hands", "100 ms between hits -> 80 ms guard." },
                          Case { 20.0f, true, true, 30.0f, "GUARD set from your hands", "20 ms between hits -> 30 ms guard." },
                          Case { 400.0f, true, true, 250.0f, "GUARD set from your hands", "400 ms between hits -> 250 ms guard." },
                          Case { 137.4f, true, true, 109.92f, "GUARD set from your hands", "137 ms between hits -> 110 ms guard." },
                          Case { -2.0f, true, false, 0.0f, "GUARD unchanged", "Didn't hear two hits - right-click the knob to retry." },
                          Case { -1.0f, false, false, 0.0f, "", "" }, Case { 0.0f, false, false, 0.0f, "", "" } })
    {
        const auto r = guardFromMeasurement (c.measured);
        EXPECT_EQ (r.consumed, c.consumed) << c.measured;
        EXPECT_EQ (r.measured, c.measuredOk) << c.measured;
        EXPECT_NEAR (r.guardMs, c.guard, 1.0e-3) << c.measured;
        EXPECT_EQ (r.title, juce::String (c.title)) << c.measured;
        EXPECT_EQ (r.text, juce::String (c.text)) << c.measured;
    }
}

TEST (TriggerDiagnostics, ARecordBeingRewrittenIsLeftAfterThreeTriesAndReadLater)
{
    AlwaysBeingWritten busy;
    std::uint32_t lastSeen = 3;
    int out = 42;
    // Giving up must leave both lastSeen and out alone: as 3 still differs from 7, a later call
    // tries again instead of taking the record as seen.
    EXPECT_FALSE (readNewer (busy, lastSeen, out));
    EXPECT_EQ (busy.tries, 3);
    EXPECT_EQ (lastSeen, 3u);
    EXPECT_EQ (out, 42);

    // Nothing new: not even one try.
    PublishedRecord<int> record;
    std::uint32_t seen = 0;
    EXPECT_FALSE (readNewer (record, seen, out));

    record.publish (5);
    // Success moves seen up to the record's count, so the repeated call finds nothing newer until
    // another publish.
    EXPECT_TRUE (readNewer (record, seen, out));
    EXPECT_EQ (out, 5);
    EXPECT_EQ (seen, 1u);
    EXPECT_FALSE (readNewer (record, seen, out));
}

TEST (TriggerDiagnostics, TheLogGrowsUnderItsLimitOnlyAndNeverMakesItsFolder)
{
    // Has to exist before the log path is asked for, since that path is expected inside its config
    // folder.
    nvtest::TempUserFolder home;
    const auto file = triggerlog::diagLogFile();
    EXPECT_TRUE (file.isAChildOf (home.configFolder().getChildFile ("Norvalento")));

    // Only the time of day reaches the stamp, each part padded to two digits.
    const juce::Time when (2026, 11, 17, 9, 5, 7);
    EXPECT_EQ (triggerlog::stampedLine ("FIRED", when), "09:05:07  FIRED\r\n");

    // No folder: nothing is written, and no folder is made.
    EXPECT_FALSE (triggerlog::append (file, "FIRED", when));
    EXPECT_FALSE (file.getParentDirectory().exists());

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (triggerlog::append (file, "FIRED", when));
    EXPECT_TRUE (triggerlog::append (file, "too quiet", when));
    EXPECT_EQ (file.loadFileAsString(), "09:05:07  FIRED\r\n09:05:07  too quiet\r\n");

    // Just under the limit takes one more line; at the limit nothing more.
    juce::MemoryBlock nearlyFull ((size_t) (triggerlog::kLogLimitBytes - 1), true);
    // The limit is held against the size before the write, not after: one byte short of it, the
    // file still takes the whole 17-byte line and ends 16 bytes past the limit.
    ASSERT_TRUE (file.replaceWithData (nearlyFull.getData(), nearlyFull.getSize()));
    EXPECT_TRUE (triggerlog::append (file, "FIRED", when));
    const auto size = file.getSize();
    EXPECT_GE (size, triggerlog::kLogLimitBytes);
    EXPECT_FALSE (triggerlog::append (file, "FIRED", when));
    EXPECT_EQ (file.getSize(), size);
}
