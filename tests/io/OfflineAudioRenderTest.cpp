/*
 * Renders short beat ranges to WAV and FLAC with renderAudioToFile and checks what comes out: the
 * file read back, the MIDI handed to the callback, the reported counters and the files left in the
 * folder. A render pulls audio block by block from a callback, sends one extra flush call that is
 * not written, then runs an optional gain pass over the finished file. Most callbacks are a
 * SineCallback, which records its calls and their MIDI, so the tests can compare samples with
 * leftAt and find the block an event fell in. The timings rest on 120 bpm, where one beat is half
 * a second. The last two tests cover the naming of render files and the sweep of old ones that
 * naming sets off.
 */
#include "io/AudioFileTestSupport.h"
#include "io/MidiExportTestSupport.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderFiles.h"
#include "model/PlaybackExpansion.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

using namespace nvtest;

namespace
{
// The LL suffix makes the product 64-bit, and with it the sums built on it: 30 days is 2592000000
// ms, more than a 32-bit int holds.
constexpr juce::int64 kDayMs = 24LL * 60 * 60 * 1000;

// Counts over all channels, since notes may be spread over several. A note-on with velocity 0
// counts as well, because isNoteOff accepts it by default.
int noteOffsIn (const juce::MidiBuffer& midi)
{
    int count = 0;

    for (const auto event : midi)
        if (event.getMessage().isNoteOff())
            ++count;

    return count;
}

/** The value of controller 6 (data entry) sent on a channel, -1 when none. */
int dataEntryOn (const juce::MidiBuffer& midi, int channel)
{
    // Events come in time order, so the earliest match wins if the channel is sent the controller
    // more than once.
    for (const auto event : midi)
    {
        const auto message = event.getMessage();

        if (message.isControllerOfType (6) && message.getChannel() == channel)
            return message.getControllerValue();
    }

    // Controller values run from 0 to 127, so -1 cannot be mistaken for one that was sent.
    return -1;
}

// Looks at this folder only, not below it, and leaves folders out. The names are sorted because
// the order of a directory listing is not guaranteed, and the tests compare whole lists.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());

    names.sort (false);
    return names;
}
} // namespace

TEST (OfflineAudioRender, WritesEveryFormatAtEveryRateAsJuceReadsItBack)
{
    ScopedTmpDir tmp;

    struct Format
    {
        bool flac;
        int askedBits;
        int fileBits;
    };

    // FLAC holds at most 24 bits: asking for 32 writes 24.
    const Format formats[] = { { false, 16, 16 }, { false, 24, 24 }, { false, 32, 32 },
                               { true, 16, 16 },  { true, 24, 24 },  { true, 32, 24 } };

    for (const auto& format : formats)
    {
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE ((format.flac ? "FLAC " : "WAV ") + juce::String (format.askedBits) + " at " + juce::String (rate));
            const auto file = tmp.folder().getChildFile (format.flac ? "out.flac" : "out.wav");
            // Half a beat at 120 bpm is 0.25 s, which gives 11025, 12000 and 24000 frames at the
            // three rates.
            const auto options = renderOptionsFor (0.5, 0.0, rate, format.askedBits, format.flac);
            SineCallback sine { rate };

            ASSERT_TRUE (renderAudioToFile (file, sine.callback(), {}, options, nullptr));

            const auto back = readAudioBack (file);
            ASSERT_TRUE (back.read);
            EXPECT_EQ (back.sampleRate, rate);
            EXPECT_EQ (back.bitsPerSample, format.fileBits);
            // A depth of 32 in the file means float samples. FLAC asked for 32 bits ends up at 24
            // and is therefore integer.
            EXPECT_EQ (back.floatingPoint, format.fileBits == 32);
            EXPECT_EQ (back.channels, 2);
            EXPECT_EQ (back.frames, (juce::int64) (0.25 * rate));

            // The samples are the callback's, to within one step of the file's depth.
            const float tolerance = lsbOf (format.fileBits) + 1.0e-7f;

            // A step of 97 has no factor in common with the 512-frame block, so the checks fall at
            // changing places within the blocks: 124 checks for the 12000 frames at 48 kHz.
            for (int i = 0; i < back.audio.getNumSamples(); i += 97)
            {
                ASSERT_NEAR (back.audio.getSample (0, i), sine.leftAt (i), tolerance) << "frame " << i;
                // The right channel is half the left, so swapped or duplicated channels fail here.
                ASSERT_NEAR (back.audio.getSample (1, i), sine.leftAt (i) * 0.5f, tolerance) << "frame " << i;
            }

            // The two names are used again by later passes; a file left here could stand in for
            // one that the next render failed to write.
            file.deleteFile();
        }
    }
}

TEST (OfflineAudioRender, LengthIsTheBeatRangeAtTheTempoPlusTheTail)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("long.wav");
    SineCallback sine;
    std::atomic<float> progress { 0.0f };
    auto options = renderOptionsFor (32.0, 2.0, 48000.0, 16, false);
    // The render gets a pointer, so the atomic has to outlive the call.
    options.progress = &progress;

    ASSERT_TRUE (renderAudioToFile (file, sine.callback(), {}, options, nullptr));

    // 32 beats at 120 bpm is 16 s; with 2 s of tail, 18 s at 48 kHz.
    EXPECT_EQ (readAudioBack (file).frames, 864000);
    // Exactly 1, not nearly: a finished render must report completion even though its last block
    // is a short one.
    EXPECT_EQ (progress.load(), 1.0f);
    // 864000 / 512 is 1687.5: 1688 written blocks and the final flush.
    EXPECT_EQ (sine.calls, 1688 + 1);
}

TEST (OfflineAudioRender, AnEmptyRangeWritesAnEmptyFileAndStillFlushesOnce)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("empty.wav");
    SineCallback sine;
    // Starts at a value no render reports, as does the peak below, so the zeros expected at the
    // end must have been written by the render.
    int events = -1;
    float peak = -1.0f;
    auto options = renderOptionsFor (0.0, 0.0, 48000.0, 24, false);
    // Both ends sit at beat 8, so the length of zero comes from the difference and not from an end
    // beat of 0.
    options.startBeat = options.endBeat = 8.0;
    options.normalize = true;
    options.midiEventCountOut = &events;
    options.peakOut = &peak;

    ASSERT_TRUE (renderAudioToFile (file, sine.callback(), {}, options, nullptr));

    const auto back = readAudioBack (file);
    EXPECT_TRUE (back.read);
    EXPECT_EQ (back.frames, 0);
    // No block is written, which leaves the flush as the only call.
    EXPECT_EQ (sine.calls, 1);
    EXPECT_EQ (events, 0);
    EXPECT_EQ (peak, 0.0f);
    // Normalising was asked for, yet a peak of 0 offers nothing to scale, and no intermediate file
    // may remain.
    EXPECT_EQ (fileNamesIn (tmp.folder()), juce::StringArray { "empty.wav" });
}

TEST (OfflineAudioRender, CountsTheEnginesEventsAndTakesThePeakOfWrittenSamplesOnly)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("peak.wav");
    int events = 0;
    float peak = 0.0f;
    int engineEvents = 0;
    int calls = 0;
    // 1000 frames: two blocks, the second 488 frames long. The callback writes 0.25 where the
    // file gets it and 0.9 in the samples past the end of the last block, which are not written.
    auto options = renderOptionsFor (1000.0 / 24000.0, 0.0, 48000.0, 24, false);
    options.midiEventCountOut = &events;
    options.peakOut = &peak;

    // At 24000 frames a beat the notes cover frames 0 to 240 and 480 to 720, so the second one
    // crosses the block boundary at 512.
    const std::vector<Note> notes { plainNote (1, 60, 0.0, 0.01), plainNote (2, 64, 0.02, 0.01) };

    const auto callback = [&] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        EXPECT_EQ (audio.getNumChannels(), 2);
        // Holds for all three calls: the callback gets a full block even when only 488 frames of
        // it are written, and for the flush too.
        EXPECT_EQ (audio.getNumSamples(), 512);

        // Counted before the callback adds its own event. The third call is the flush, whose
        // events are not part of the reported number.
        if (++calls <= 2)
            engineEvents += midi.getNumEvents();

        // What the instrument adds to the buffer is not the engine's and is not counted.
        midi.addEvent (juce::MidiMessage::controllerEvent (16, 1, 1), 0);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, calls == 2 && i >= 488 ? 0.9f : 0.25f);
    };

    ASSERT_TRUE (renderAudioToFile (file, callback, expandNotesForExport (notes), options, nullptr));

    EXPECT_EQ (calls, 3);
    // Two notes make two note-ons and two note-offs; more than 4 shows that the engine's other
    // messages are in the count as well.
    EXPECT_GT (engineEvents, 4);
    EXPECT_EQ (events, engineEvents);
    // 0.25 has an exact float value, so equality is fair. A peak taken over the whole last block
    // would be 0.9.
    EXPECT_EQ (peak, 0.25f);
    EXPECT_EQ (readAudioBack (file).frames, 1000);
}

TEST (OfflineAudioRender, TheTailReleasesWhatSoundsAndTheFlushSilencesTheRest)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("tail.wav");
    SineCallback sine;

    // One note over the end of the range: the first block past the end releases it.
    auto options = renderOptionsFor (1.0, 0.5, 48000.0, 16, false);
    ASSERT_TRUE (renderAudioToFile (file, sine.callback(), expandNotesForExport ({ plainNote (1, 60, 0.5, 4.0) }), options, nullptr));

    // 1 beat = 0.5 s = 24000 frames: blocks 0..46 play, block 47 (starting at frame 24064) is the
    // first one past the end.
    int firstNoteOffBlock = -1;

    // The index into midiSeen is the number of the callback call. The loop stops at the first
    // block with a note-off and leaves -1 if there is none.
    for (int block = 0; block < (int) sine.midiSeen.size() && firstNoteOffBlock < 0; ++block)
        if (noteOffsIn (sine.midiSeen[(size_t) block]) > 0)
            firstNoteOffBlock = block;

    // The range and tail make 48000 frames, 94 blocks, so the flush is entry 94. Finding the
    // note-off at 47 shows that the tail released the note and not the flush.
    EXPECT_EQ (firstNoteOffBlock, 47);
}

TEST (OfflineAudioRender, BendRangesAreCutToWholeSemitonesWithinTheEnginesLimits)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("bend.wav");

    struct Case
    {
        int outputMode;
        double mpeRange, monoRange;
        int channel, expected;
    };

    // Mode 0 takes the MPE range, looked for on channel 2, and mode 1 the mono range on channel 1.
    // Fractions are dropped, so 47.9 gives 47; the result is then held between 1 and 96, so 0.5
    // gives 1 and 200 gives 96. In each row the range of the other mode would give a different
    // number, so using the wrong one fails.
    const Case cases[] = { { 0, 0.5, 12.0, 2, 1 }, { 0, 47.9, 12.0, 2, 47 }, { 0, 200.0, 12.0, 2, 96 },
                           { 1, 48.0, 200.0, 1, 96 }, { 1, 48.0, 2.7, 1, 2 } };

    for (const auto& c : cases)
    {
        SineCallback sine;
        auto options = renderOptionsFor (0.1, 0.0, 48000.0, 16, false);
        options.outputMode = c.outputMode;
        options.mpeBendRange = c.mpeRange;
        options.monoBendRange = c.monoRange;

        ASSERT_TRUE (renderAudioToFile (file, sine.callback(), expandNotesForExport ({ plainNote (1, 60, 0.0, 1.0) }), options, nullptr));
        // front() on an empty vector is undefined, so this has to stop the test first. The range
        // must already be in the first block, before any bend that depends on it.
        ASSERT_FALSE (sine.midiSeen.empty());
        EXPECT_EQ (dataEntryOn (sine.midiSeen.front(), c.channel), c.expected)
            << "mode " << c.outputMode << ", ranges " << c.mpeRange << " / " << c.monoRange;
    }
}

TEST (OfflineAudioRender, CancelFromTheCallbackFlushesNoteOffsDeletesTheFileAndWritesNoResults)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("cancel.flac");
    std::atomic<bool> cancel { false };
    // The -7 values mark the results as untouched; a cancelled render must not write to them.
    int events = -7;
    float peak = -7.0f;
    int calls = 0;
    juce::MidiBuffer lastMidi;
    // 8 beats and 1 s of tail are 5 s, or 469 blocks, so a render that ignored the flag would make
    // far more than six calls.
    auto options = renderOptionsFor (8.0, 1.0, 48000.0, 24, true);
    options.midiEventCountOut = &events;
    options.peakOut = &peak;
    options.normalize = true;

    const auto callback = [&] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        ++calls;
        // A copy, because the buffer belongs to the render. After the last call it holds what the
        // flush sent.
        lastMidi = midi;
        audio.applyGain (0.0f);
        // A peak of 0.5 to report, so an unchanged -7 cannot be put down to silence.
        audio.setSample (0, 0, 0.5f);

        // Set by the callback: the render sees it right after this call.
        if (calls == 5)
            cancel = true;
    };

    EXPECT_FALSE (renderAudioToFile (file, callback, expandNotesForExport ({ plainNote (1, 60, 0.0, 8.0), plainNote (2, 67, 0.0, 8.0) }),
                                     options, &cancel));

    EXPECT_EQ (calls, 6);                 // five blocks and the note-offs
    // Both notes last the whole range and are still sounding when the cancel arrives, so each
    // needs its own note-off.
    EXPECT_EQ (noteOffsIn (lastMidi), 2);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (events, -7);
    EXPECT_EQ (peak, -7.0f);
    // With normalising on, an intermediate file would show up here too.
    EXPECT_TRUE (fileNamesIn (tmp.folder()).isEmpty());
}

TEST (OfflineAudioRender, CancelDuringTheTailStillSendsTheNoteOffs)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("cancel-tail.wav");
    std::atomic<bool> cancel { false };
    int calls = 0;
    juce::MidiBuffer lastMidi;
    auto options = renderOptionsFor (1.0, 2.0, 48000.0, 16, false);

    // The note sounds past the end; cancelled before the first tail block can release it.
    const auto callback = [&] (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
    {
        lastMidi = midi;

        // Calls 1 to 47 are blocks 0 to 46, the last of which starts at frame 23552, before the
        // end at 24000. The flag goes up in the last block that plays, so call 48 is the flush and
        // not the first tail block.
        if (++calls == 47)
            cancel = true;
    };

    EXPECT_FALSE (renderAudioToFile (file, callback, expandNotesForExport ({ plainNote (1, 60, 0.0, 8.0) }), options, &cancel));
    EXPECT_EQ (calls, 48);
    EXPECT_EQ (noteOffsIn (lastMidi), 1);
    EXPECT_FALSE (file.exists());
}

TEST (OfflineAudioRender, FailuresLeaveNoFileBehind)
{
    ScopedTmpDir tmp;
    const auto options = renderOptionsFor (2.0, 0.0, 48000.0, 24, false);
    // The exception has to be caught inside the render, which turns it into a false result.
    const auto throwing = [] (juce::AudioBuffer<float>&, juce::MidiBuffer&) { throw std::runtime_error ("synth gone"); };

    {
        SCOPED_TRACE ("the callback throws");
        const auto file = tmp.folder().getChildFile ("throws.wav");
        EXPECT_FALSE (renderAudioToFile (file, throwing, {}, options, nullptr));
        EXPECT_FALSE (file.exists());
    }

    {
        SCOPED_TRACE ("the output cannot be opened");
        // A folder already has the output's name, so no stream can be opened on it.
        const auto folder = tmp.folder().getChildFile ("a-folder.wav");
        ASSERT_TRUE (folder.createDirectory());
        SineCallback sine;
        EXPECT_FALSE (renderAudioToFile (folder, sine.callback(), {}, options, nullptr));
        // The parent folder does not exist, and the render is expected to fail rather than create
        // it.
        EXPECT_FALSE (renderAudioToFile (tmp.folder().getChildFile ("missing/x.wav"), sine.callback(), {}, options, nullptr));
        folder.deleteRecursively();
    }

    {
        SCOPED_TRACE ("the format refuses the depth");
        const auto file = tmp.folder().getChildFile ("odd.wav");
        SineCallback sine;
        EXPECT_FALSE (renderAudioToFile (file, sine.callback(), {}, renderOptionsFor (2.0, 0.0, 48000.0, 20, false), nullptr));
        EXPECT_FALSE (file.exists());
    }

    {
        SCOPED_TRACE ("settings that cannot be rendered");
        const auto file = tmp.folder().getChildFile ("bad.wav");
        // Puts a file in place first: a refused render also removes what stood under the name, so
        // a false result never comes with an old file that looks like the new one.
        file.replaceWithText ("an earlier file of that name");
        SineCallback sine;
        auto noTempo = options;
        // Without a tempo the beat range has no length in seconds.
        noTempo.bpm = 0.0;
        EXPECT_FALSE (renderAudioToFile (file, sine.callback(), {}, noTempo, nullptr));
        EXPECT_FALSE (file.exists());
    }

    // The disk fills up early, in the middle, or only for the last bytes that the writer's close
    // flushes; with room for exactly the file the render succeeds.
    const auto reference = tmp.folder().getChildFile ("reference.wav");
    SineCallback referenceSine;
    // The same options give the same size each time, so this render supplies the exact number of
    // bytes that the limits below are measured against.
    ASSERT_TRUE (renderAudioToFile (reference, referenceSine.callback(), {}, options, nullptr));
    const auto fileSize = reference.getSize();
    reference.deleteFile();

    // One second of 24-bit stereo is 288000 bytes of samples plus the header. A block takes 3072
    // bytes, so a limit of 1000 is reached within the first one, while the limits 100 and 1 bytes
    // short leave only the end missing.
    for (const juce::int64 limit : { (juce::int64) 1000, fileSize / 2, fileSize - 100, fileSize - 1, fileSize })
    {
        SCOPED_TRACE ("the disk holds " + juce::String (limit) + " of " + juce::String (fileSize) + " bytes");
        const auto file = tmp.folder().getChildFile ("full.wav");
        SineCallback sine;
        bool result = true;

        {
            // The inner scope lifts the limit before the checks, so it covers nothing but the
            // render.
            ScopedFileSizeLimit sizeLimit ((rlim_t) limit);
            result = renderAudioToFile (file, sine.callback(), {}, options, nullptr);
        }

        // Being a single byte short must count as a failure, and the partial file must go.
        EXPECT_EQ (result, limit == fileSize);
        EXPECT_EQ (file.exists(), limit == fileSize);
        file.deleteFile();
    }

    EXPECT_TRUE (fileNamesIn (tmp.folder()).isEmpty());
}

TEST (OfflineAudioRender, NormalizingBringsThePeakToMinusOneDecibelWithoutClipping)
{
    ScopedTmpDir tmp;

    struct Case
    {
        bool flac;
        int bits;
        float amplitude;
    };

    // 2.0 is past full scale: quantising before the gain would clip it.
    const Case cases[] = { { false, 16, 0.3f }, { false, 24, 2.0f }, { false, 32, 2.0f }, { true, 16, 2.0f }, { true, 24, 0.05f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.flac ? "FLAC " : "WAV ") + juce::String (c.bits) + ", amplitude " + juce::String (c.amplitude));
        const auto file = tmp.folder().getChildFile (c.flac ? "norm.flac" : "norm.wav");
        SineCallback sine { 48000.0, c.amplitude };
        float peak = 0.0f;
        auto options = renderOptionsFor (1.0, 0.0, 48000.0, c.bits, c.flac);
        options.normalize = true;
        options.peakOut = &peak;

        ASSERT_TRUE (renderAudioToFile (file, sine.callback(), {}, options, nullptr));

        // The reported peak is the render's own, before the gain.
        EXPECT_NEAR (peak, c.amplitude, c.amplitude * 1.0e-4f);

        const auto back = readAudioBack (file);
        ASSERT_TRUE (back.read);
        EXPECT_EQ (back.bitsPerSample, c.bits);
        const float lsb = lsbOf (c.bits);
        EXPECT_NEAR (back.peak(), 0.8912509f, lsb + 1.0e-6f);

        // The waveform is the render scaled, not clipped.
        const float gain = 0.8912509f / peak;

        for (int i = 0; i < back.audio.getNumSamples(); i += 53)
            ASSERT_NEAR (back.audio.getSample (0, i), sine.leftAt (i) * gain, lsb + 1.0e-6f) << "frame " << i;

        EXPECT_EQ (fileNamesIn (tmp.folder()), juce::StringArray { file.getFileName() });  // no "_norm", no float copy
        file.deleteFile();
    }
}

TEST (OfflineAudioRender, NormalizingLeavesSilenceAndAnAlreadyNormalRenderByteIdentical)
{
    ScopedTmpDir tmp;

    // Below 0.00001 nothing is normalised; within 0.1 % of the gain of 1 it is not worth doing.
    for (const float amplitude : { 0.000009f, 0.8912509f * 1.0009f, 0.8912509f * 0.9992f })
    {
        for (const bool flac : { false, true })
        {
            SCOPED_TRACE ("amplitude " + juce::String (amplitude, 8) + (flac ? ", FLAC" : ", WAV"));
            const juce::String extension = flac ? ".flac" : ".wav";
            const auto plain = tmp.folder().getChildFile ("plain" + extension);
            const auto normalised = tmp.folder().getChildFile ("normalised" + extension);
            auto options = renderOptionsFor (1.0, 0.0, 48000.0, 24, flac);

            // Each render has its own callback, so the second does not start from state that the
            // first left behind.
            SineCallback first { 48000.0, amplitude }, second { 48000.0, amplitude };
            ASSERT_TRUE (renderAudioToFile (plain, first.callback(), {}, options, nullptr));
            // The only setting that differs between the two renders, so a difference in the bytes
            // can come from nothing else.
            options.normalize = true;
            ASSERT_TRUE (renderAudioToFile (normalised, second.callback(), {}, options, nullptr));

            EXPECT_TRUE (sameBytes (plain, normalised));
            EXPECT_EQ (fileNamesIn (tmp.folder()).size(), 2);
            plain.deleteFile();
            normalised.deleteFile();
        }
    }
}

TEST (OfflineAudioRender, AFailedGainPassKeepsTheRenderedFile)
{
    ScopedTmpDir tmp;
    const auto file = tmp.folder().getChildFile ("keep.wav");
    // An amplitude of 0.25 needs a gain of about 3.57, so the gain pass cannot be skipped as
    // unnecessary.
    SineCallback sine { 48000.0, 0.25f };
    auto options = renderOptionsFor (1.0, 0.0, 48000.0, 16, false);
    options.normalize = true;

    // The normalised copy's name is taken by a folder: its stream cannot be opened.
    ASSERT_TRUE (tmp.folder().getChildFile ("keep_norm.wav").createDirectory());

    // The audio itself was rendered, so a gain pass that fails does not make the result false.
    ASSERT_TRUE (renderAudioToFile (file, sine.callback(), {}, options, nullptr));

    const auto back = readAudioBack (file);
    ASSERT_TRUE (back.read);
    EXPECT_NEAR (back.peak(), 0.25f, lsbOf (16));
    // The float copy that feeds the gain pass is removed even when that pass fails.
    EXPECT_FALSE (tmp.folder().getChildFile ("keep_float.wav").exists());
}

TEST (RenderFiles, NamesAreFreshTimestampedFilesInTheExportFolderUnderTmpdir)
{
    // Has to exist before the export folder is asked for, as that folder is expected inside this
    // one.
    ScopedTmpDir tmp;
    const auto folder = getAudioExportTempFolder();

    EXPECT_EQ (folder, tmp.folder().getChildFile ("Norvalento_AudioExport"));
    EXPECT_TRUE (folder.isDirectory());

    const std::regex pattern (R"(^Norvalento_render_\d{8}_\d{6}_[0-9a-f]{8}\.(wav|flac)$)");
    // Months count from 0 in juce::Time, so this is 31 January, written as 20250131 in the name.
    const juce::Time when (2025, 0, 31, 17, 45, 2);
    const auto wav = makeRenderFileName ("wav", when);
    const auto flac = makeRenderFileName ("flac", when);

    EXPECT_TRUE (std::regex_match (wav.getFileName().toStdString(), pattern)) << wav.getFileName();
    EXPECT_TRUE (std::regex_match (flac.getFileName().toStdString(), pattern)) << flac.getFileName();
    EXPECT_TRUE (wav.getFileName().startsWith ("Norvalento_render_20250131_174502_"));
    EXPECT_EQ (wav.getParentDirectory(), folder);
    // Only a name is made; creating the file is left to the render.
    EXPECT_FALSE (wav.exists());
    // Both names were made for the same second, so the eight hex digits must be what tells them
    // apart.
    EXPECT_NE (wav.getFileNameWithoutExtension(), flac.getFileNameWithoutExtension());
}

TEST (RenderFiles, RendersOlderThanAWeekAreSweptWhenTheNextIsNamed)
{
    ScopedTmpDir tmp;
    const auto folder = getAudioExportTempFolder();
    const auto now = juce::Time::getCurrentTime();

    const auto aged = [&] (const juce::String& name, double days)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("audio");
        // Set after the text is written, since writing would make the file new again. Age goes by
        // this time and not by the stamp in the name, which here has nothing to do with the real
        // age.
        file.setLastModificationTime (juce::Time (now.toMilliseconds() - (juce::int64) (days * (double) kDayMs)));
        return file;
    };

    const auto eightDays = aged ("Norvalento_render_20250101_101010_0a0b0c0d.wav", 8.0);
    // The name of a normalised copy has an extra suffix and must be swept all the same.
    const auto eightDaysNorm = aged ("Norvalento_render_20250101_101010_0a0b0c0d_norm.flac", 8.0);
    const auto sixDays = aged ("Norvalento_render_20250103_101010_0a0b0c0e.wav", 6.0);
    // Well past a week, but without the render prefix, so the sweep must leave it.
    const auto notOurs = aged ("someone_else.wav", 30.0);
    // Has the prefix and gets an old time, but it is a folder, and the sweep takes files only.
    const auto subFolder = folder.getChildFile ("Norvalento_render_folder");
    subFolder.createDirectory();
    subFolder.setLastModificationTime (juce::Time (now.toMilliseconds() - 30 * kDayMs));

    // Called for the sweep it performs; the name it returns is not needed.
    makeRenderFileName ("wav", now);

    EXPECT_FALSE (eightDays.exists());
    EXPECT_FALSE (eightDaysNorm.exists());
    EXPECT_TRUE (sixDays.exists());
    EXPECT_TRUE (notOurs.exists());
    EXPECT_TRUE (subFolder.isDirectory());
}
