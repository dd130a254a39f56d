/*
 * Calls AudioRenderJob::run directly and checks its effect on the processor's lock, the output
 * file and the answer it posts. makeJob fills a job from the rig; run renders on the calling
 * thread and leaves its answer in the rig's queue, so banners and message boxes are looked at only
 * after runPosted. The first test runs the job on a second thread, so that the test thread can act
 * as the host's audio callback meanwhile.
 */
#include "editor/audioexport/AudioExportTestRig.h"
#include "editor/audioexport/AudioRenderJob.h"
#include "io/RenderFiles.h"
#include "model/PlaybackExpansion.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace nvtest;

namespace
{
AudioRenderJob makeJob (AudioExportRig& rig, double beats)
{
    AudioRenderJob job;
    job.editor = rig.flow.get();
    job.processor = &rig.processor;
    job.outputFile = makeRenderFileName ("wav");
    job.notes = expandNotesForExport (rig.processor.noteStore.copyNotes());
    job.options.sampleRate = 48000.0;
    job.options.blockSize = 512;
    job.options.bpm = 120.0;
    job.options.endBeat = beats;
    job.options.bitsPerSample = 16;
    job.liveSampleRate = 44100.0;
    job.liveBlockSize = 256;
    job.durationSeconds = beats / 2.0;
    job.description = "16-bit 48kHz WAV";
    job.postToMessageThread = [&rig] (std::function<void()> call) { rig.owner.postToMessageThread (std::move (call)); };
    return job;
}
} // namespace

TEST (AudioRenderJob, HoldsTheProcessorsOwnLockWhileTheAudioBlockStaysSilentWithoutWaiting)
{
    AudioExportRig rig;
    // 2000 s of audio keep the render busy during the checks below; the cancel request ends it,
    // not the end of the range.
    rig.addNote (60, 0.0, 4000.0);
    auto job = makeJob (rig, 4000.0);
    job.savedOutputEnabled = false;   // the user had the output off
    rig.flow->renderInProgress = true;
    rig.processor.renderInProgress = true;
    rig.processor.outputEnabled = false;

    std::thread renderThread ([&job] { AudioRenderJob::run (job); });

    // Once a block is written the job is inside its lock.
    while (rig.flow->renderProgress.load() == 0.0f)
        std::this_thread::yield();

    EXPECT_FALSE (rig.processor.processorLock.tryEnter());

    // The host's callback lock stays free: the host takes it around every block.
    ASSERT_TRUE (rig.processor.getCallbackLock().tryEnter());
    rig.processor.getCallbackLock().exit();

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    // The flag silences the block before it even tries the lock; without it the try fails.
    for (const bool flagged : { true, false })
    {
        rig.processor.renderInProgress = flagged;
        audio.applyGain (0.0f);
        // A full-scale sample and a note-on go in, so silence and an empty MIDI buffer afterwards
        // prove that the block cleared them.
        audio.setSample (0, 10, 1.0f);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        // Both counters are created after the buffers are filled, which keeps that set-up out of
        // the counts.
        AllocationCounter allocations;
        LockWaitCounter waits;
        rig.processor.processBlock (audio, midi);

        EXPECT_EQ (waits.count(), 0u) << flagged;
        EXPECT_EQ (allocations.count(), 0u) << flagged;
        EXPECT_EQ (audio.getMagnitude (0, 0, 256), 0.0f) << flagged;
        EXPECT_TRUE (midi.isEmpty()) << flagged;
    }

    // The last pass left the flag false. It has to be true again, or the check that the job's end
    // clears it would prove nothing.
    rig.processor.renderInProgress = true;
    // Must come before join, which would otherwise wait for all 2000 s to be rendered.
    rig.flow->renderCancelRequested = true;
    renderThread.join();

    // The lock is free again once the job is done, and its result was posted.
    ASSERT_TRUE (rig.processor.processorLock.tryEnter());
    rig.processor.processorLock.exit();
    EXPECT_EQ (rig.owner.postedCount(), 1u);
    rig.owner.runPosted();
    EXPECT_EQ (rig.owner.banners.size(), 1u);
    EXPECT_FALSE (rig.processor.renderInProgress.load());
    EXPECT_FALSE (rig.processor.outputEnabled.load());   // given back as it was
}

TEST (AudioRenderJob, AHostedSynthUnloadedBeforeTheRenderRendersNothing)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    auto job = makeJob (rig, 4.0);
    job.useHostedSynth = true;
    rig.flow->renderInProgress = true;

    AudioRenderJob::run (job);
    rig.owner.runPosted();

    EXPECT_FALSE (job.outputFile.exists());
    ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.owner.messageBoxes[0].text, "Failed to render audio. Make sure a synth is loaded and try again.");
}

TEST (AudioRenderJob, AResultThatFindsTheExportGoneDeletesTheFile)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    auto job = makeJob (rig, 2.0);

    AudioRenderJob::run (job);
    ASSERT_TRUE (job.outputFile.existsAsFile());
    EXPECT_EQ (rig.flow->renderProgress.load(), 1.0f);
    EXPECT_GT (rig.flow->renderMidiEventCount, 0);

    // The export goes away between the end of the render and the delivery of its answer, so the
    // posted call itself has to remove the file.
    rig.flow.reset();
    rig.owner.runPosted();
    EXPECT_FALSE (job.outputFile.exists());
    EXPECT_TRUE (rig.owner.resultWindows.empty());

    // A job whose export is gone before it starts renders nothing.
    auto late = makeJob (rig, 2.0);
    AudioRenderJob::run (late);
    EXPECT_FALSE (late.outputFile.exists());
    EXPECT_EQ (rig.owner.postedCount(), 0u);
}
