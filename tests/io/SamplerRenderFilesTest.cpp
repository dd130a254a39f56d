#include "io/AudioFileTestSupport.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderCallbacks.h"
#include "instruments/BuiltInSampler.h"
#include "model/PlaybackExpansion.h"
#include "support/ComponentSnapshot.h"
#include "support/SampleFileFixtures.h"

#include <gtest/gtest.h>

// Files for third-party pitch trackers: tests/io/check_sampler_with_aubio.sh runs these tests into
// a folder of its own (NV_SAMPLER_FILES) and checks the results with Debian's soxi and aubiopitch.
//  - sampler_notes.wav: the sampler's offline render of notes 57, 69 and 81 (one beat each at
//    120 bpm) from a 440 Hz file, which aubiopitch must hear as 220, 440 and 880 Hz.
//  - roots.txt: the root note the sampler detects for each WAV file the script left in the folder
//    (spoken vowels), to compare with aubiopitch's median note.

TEST (SamplerRenderFiles, RendersThreeNotesFromOneSample)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_SAMPLER_FILES", {});
    const auto folder = named.isNotEmpty() ? juce::File (named) : nvtest::testOutputFolder().getChildFile ("sampler-files");
    ASSERT_TRUE (folder.createDirectory());

    const auto source = nvtest::writeWavFile (folder.getChildFile ("source_a440.wav"),
                                              nvtest::sineSignal (440.0, 44100.0, 88200), 44100.0);
    BuiltInSampler sampler;
    ASSERT_TRUE (sampler.loadSampleFile (source));
    ASSERT_EQ (sampler.getRootNote(), 69);
    sampler.setFilterOn (false);

    std::vector<Note> notes (3);

    for (int i = 0; i < 3; ++i)
    {
        notes[(size_t) i].id = i + 1; // the engine tells notes apart by id, as the store numbers them
        notes[(size_t) i].noteNumber = 57 + 12 * i;
        notes[(size_t) i].startBeat = i;
        notes[(size_t) i].lengthBeats = 1.0;
    }

    const auto options = nvtest::renderOptionsFor (3.0, 0.25, 48000.0, 24, false);
    sampler.prepare (options.sampleRate);
    const auto file = folder.getChildFile ("sampler_notes.wav");
    ASSERT_TRUE (renderAudioToFile (file, makeSamplerRenderCallback (sampler, options, nullptr),
                                    expandNotesForExport (notes), options, nullptr));
    source.deleteFile();

    const auto back = nvtest::readAudioBack (file);
    ASSERT_TRUE (back.read);
    EXPECT_GT (back.peak(), 0.1f);
}

TEST (SamplerRenderFiles, ListsTheRootDetectedForEachFileOfTheFolder)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_SAMPLER_FILES", {});

    if (named.isEmpty())
        GTEST_SKIP() << "run by check_sampler_with_aubio.sh";

    juce::String roots;

    for (const auto& file : juce::File (named).findChildFiles (juce::File::findFiles, false, "vowel_*.wav"))
    {
        BuiltInSampler sampler;
        ASSERT_TRUE (sampler.loadSampleFile (file)) << file.getFullPathName();
        roots << file.getFileName() << " " << sampler.getRootNote() << "\n";
    }

    EXPECT_TRUE (juce::File (named).getChildFile ("roots.txt").replaceWithText (roots));
}
