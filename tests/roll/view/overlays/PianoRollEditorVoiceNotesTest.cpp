#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/RollTestRig.h"

#include <gtest/gtest.h>

#include <atomic>

// The roll's voice print: the frames go to the print with the roll's settings and tempo, each
// segment's own note is cleaned as a voice take when the polish pass is on, and the roll shows
// the result; a call that finds nothing leaves the store, its undo and the roll alone.

namespace
{
/** One frame every 128 samples at 48 kHz, 120 bpm. */
constexpr double kVoiceFrameBeats = 128.0 / 48000.0 * 2.0;

struct SungPhrase
{
    int frames;
    float pitch, level;
};

std::vector<VoiceFrameIn> sungFramesOf (std::initializer_list<SungPhrase> phrases)
{
    std::vector<VoiceFrameIn> frames;
    for (const auto& p : phrases)
        for (int i = 0; i < p.frames; ++i)
        {
            VoiceFrameIn f;
            f.time = (double) frames.size() * kVoiceFrameBeats;
            f.pitch = p.pitch;
            f.confidence = p.pitch > 0.0f ? 0.9f : 0.0f;
            f.level = f.peakLevel = p.level;
            frames.push_back (f);
        }
    return frames;
}

/** Two sung notes a breath apart, the second moving a step up from 60 (a split in split mode). */
std::vector<VoiceFrameIn> twoSungPhrases()
{
    return sungFramesOf ({ { 60, 60.0f, 0.3f }, { 60, 0.0f, 0.0f }, { 90, 60.0f, 0.3f }, { 30, 62.0f, 0.3f }, { 60, 0.0f, 0.0f } });
}

int printSung (PianoRollEditor& roll, const std::vector<VoiceFrameIn>& frames)
{
    return roll.framesToNotes (frames, 0.126f, 0.05f, 0.0f, 10.0f, false, 0, 15.0f, 0x0FFF, 0, {}, {}, {}, -34.0f, -8.0f);
}

/** Puts the polish switch back at the end of a test. */
struct ScopedPolishPass
{
    explicit ScopedPolishPass (bool on) { Settings::get().voicePolishPass = on; }
    ~ScopedPolishPass() { Settings::get().voicePolishPass = before; }
    bool before = Settings::get().voicePolishPass;
};
} // namespace

TEST (PianoRollEditorVoiceNotes, EachSegmentsNoteIsCleanedAsAVoiceTakeWhenThePolishPassIsOn)
{
    for (const bool polish : { true, false })
    {
        SCOPED_TRACE (polish);
        nvtest::FakeRollSubsystems fakes;
        nvtest::StandaloneRollRig base;
        auto& roll = base.rig.roll;
        roll.subsystems = &fakes;
        nvtest::ScopedTakeSettings restore;
        ScopedPolishPass pass (polish);
        roll.voiceCapture.renote.split = true;

        EXPECT_EQ (printSung (roll, twoSungPhrases()), 2);

        // Three notes, the third split off the second: only the two segment notes are cleaned.
        EXPECT_EQ (base.ownStore.getNoteCount(), 3);
        EXPECT_EQ (fakes.simplifies.size(), polish ? 2u : 0u);
        EXPECT_EQ (roll.noteCache.size(), 3u) << "the roll shows the new notes";
        EXPECT_GT (base.rig.wholeRepaints(), 0);

        // One undo entry takes the whole print back.
        base.ownStore.undo();
        EXPECT_EQ (base.ownStore.getNoteCount(), 0);
        EXPECT_FALSE (base.ownStore.canUndo());
    }
}

TEST (PianoRollEditorVoiceNotes, TheGapThatClosesANoteFollowsTheRollsTempo)
{
    // 30 unvoiced frames: 80 ms at 120 bpm keep the note open (a gap closes after 120 ms), 160 ms
    // at 60 bpm close it.
    const auto frames = sungFramesOf ({ { 60, 60.0f, 0.3f }, { 30, 0.0f, 0.0f }, { 60, 60.0f, 0.3f }, { 10, 0.0f, 0.0f } });
    struct Case
    {
        double tempo;
        int notes;
    };
    for (const auto c : { Case { 120.0, 1 }, Case { 60.0, 2 } })
    {
        SCOPED_TRACE (c.tempo);
        nvtest::FakeRollSubsystems fakes;
        nvtest::StandaloneRollRig base;
        auto& roll = base.rig.roll;
        roll.subsystems = &fakes;
        std::atomic<double> tempo { c.tempo };
        roll.timeMarks.tempoSource = &tempo;

        EXPECT_EQ (printSung (roll, frames), c.notes);
        roll.timeMarks.tempoSource = nullptr;
    }
}

TEST (PianoRollEditorVoiceNotes, FramesWithoutASegmentChangeNothing)
{
    const std::vector<std::vector<VoiceFrameIn>> inputs {
        {},
        sungFramesOf ({ { 3, 60.0f, 0.3f } }),
        sungFramesOf ({ { 200, 60.0f, 0.01f } }),
        sungFramesOf ({ { 200, 0.0f, 0.3f } }),
    };

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE (i);
        nvtest::FakeRollSubsystems fakes;
        nvtest::StandaloneRollRig base;
        auto& roll = base.rig.roll;
        roll.subsystems = &fakes;
        ScopedPolishPass pass (true);
        base.rig.repaints.clear();

        EXPECT_EQ (printSung (roll, inputs[i]), 0);
        EXPECT_EQ (base.ownStore.getNoteCount(), 0);
        EXPECT_FALSE (base.ownStore.canUndo());
        EXPECT_TRUE (fakes.simplifies.empty());
        EXPECT_TRUE (base.rig.repaints.empty());
    }
}
