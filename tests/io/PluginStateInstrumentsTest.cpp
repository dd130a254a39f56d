// The built-in synth and sampler in the plug-in state: what a document restores, what it refuses,
// and that a sketch saved and reopened writes the same bytes again.

#include "io/PluginStateInstruments.h"
#include "io/PluginStateCorpus.h"
#include "io/PluginStateProcessorFixture.h"
#include "support/MessageQueue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace
{
/** A short mono WAV file: a 441 Hz sine of the given length. */
juce::File writeWav (const juce::File& file, int numSamples)
{
    // An existing file is opened for appending, so a leftover from an earlier run would stay in
    // front of the new header.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    // The stream stays in its unique_ptr until the writer exists, because createWriterFor takes
    // ownership only when it succeeds.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    EXPECT_NE (writer, nullptr);
    stream.release(); // the writer owns it now

    juce::AudioBuffer<float> audio (1, numSamples);

    for (int i = 0; i < numSamples; ++i)
        audio.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 441.0f * (float) i / 44100.0f));

    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    // Leaving the function destroys the writer, which completes the header with the final length.
    // The returned File is just a path, so the caller can open the finished file at once.
    return file;
}

/** The instrument seed document, with a sample and its regions on top. */
void setEverythingOffDefault (NorvalentoAudioProcessor& p, const juce::File& sample)
{
    nvtest::fillInstrumentSeedDocument (p);

    auto& m = p.builtInSampler;
    // The sample goes in before its root, loop mode and regions, since the regions are positions
    // inside it. With the 1000 samples the caller writes, 100 to 900 and 20 to 950 both fit and
    // are not pulled in.
    EXPECT_TRUE (m.loadSampleFile (sample));
    m.setRootNote (57);
    m.setLoopMode (2);
    m.setLoopRegion (100, 900);
    m.setPlayRegion (20, 950);
}

/** Where each name first appears in the document's text, -1 when it does not. */
int positionOf (const juce::String& text, const juce::String& name)
{
    return text.indexOf (name);
}
} // namespace

class PluginStateInstrumentSettings : public nvtest::PluginStateProcessorFixture
{
protected:
    nvtest::ProcessWideStateAtDefaults processWide;
    // As a fixture member this outlives the processors, which are locals of the test bodies and
    // hold paths into the folder.
    nvtest::TempFolder temp;
};

TEST_F (PluginStateInstrumentSettings, EverySettingSavesAndLoadsToTheSameBytesInTheDocumentsOrder)
{
    const auto sample = writeWav (temp.file ("tone.wav"), 1000);
    auto original = makeProcessor();
    setEverythingOffDefault (*original, sample);
    const auto first = save (*original);

    auto reopened = makeProcessor();
    load (*reopened, first);
    const auto second = save (*reopened);
    // Equal bytes alone would also come out if a setting were missing from both documents, so the
    // getters and the name list below check the content as well.
    EXPECT_EQ (first, second);

    EXPECT_EQ (reopened->builtInSampler.getSampleFile(), sample.getFullPathName());
    EXPECT_EQ (reopened->builtInSampler.getRootNote(), 57);
    EXPECT_EQ (reopened->builtInSampler.getLoopStart(), 100);
    EXPECT_EQ (reopened->builtInSampler.getPlayEnd(), 950);
    // Both switches are the opposite of what a fresh processor has, so a load that skipped them
    // would show here.
    EXPECT_FALSE (reopened->useBuiltInSynth.load());
    EXPECT_TRUE (reopened->useSamplerMode.load());
    // An assertion that stops the test, because the next line indexes the third route.
    ASSERT_EQ (reopened->builtInSynth.getModRoutes().size(), 3u);
    EXPECT_FALSE (reopened->builtInSynth.getModRoutes()[2].enabled);

    // The attributes follow the document settings' "spaceBarDAW" and come before "uiTool"; the
    // routes' element lies between the theme and the saved designs.
    const auto text = nvtest::stateText (first);
    const char* order[] = { "spaceBarDAW=", "useBuiltInSynth=", "useSamplerMode=", "bisWave=", "bisOct=",
                            "bisLevel=", "bisFiltOn=", "bisTune=", "bisGlide=", "bisRelCrv=", "bisMacro0=",
                            "bisMacro3=", "bisSmpFile=", "bisSmpRoot=", "bisSmpLoopMode=", "bisSmpEnd=",
                            "bisSmpOct=", "bisSmpLevel=", "bisSmpInterp=", "bisSmpFiltMix=", "uiTool=",
                            "<Theme", "<BisModRoutes><R s=\"1\" t=\"0\" d=\"0.5\" b=\"0\" e=\"1\"/>" };

    // Compares neighbours: each name must be present and must first appear before the one that
    // follows it. The last name has no presence check of its own, but when it is missing its
    // position is -1, which is not above its predecessor's and fails the order check.
    for (size_t i = 1; i < std::size (order); ++i)
    {
        // Needed beside the order check: a missing name gives -1, which would otherwise count as
        // coming before everything.
        EXPECT_GE (positionOf (text, order[i - 1]), 0) << order[i - 1];
        EXPECT_LT (positionOf (text, order[i - 1]), positionOf (text, order[i])) << order[i];
    }
}

TEST_F (PluginStateInstrumentSettings, AFreshProcessorWritesEmptyRoutesAndNoSampleFile)
{
    auto processor = makeProcessor();
    const auto text = nvtest::stateText (save (*processor));

    // The routes element is written even with no routes in it, whereas the sample path is left out
    // altogether instead of being written empty.
    EXPECT_TRUE (text.contains ("<BisModRoutes/>"));
    EXPECT_FALSE (text.contains ("bisSmpFile"));
    // One long literal checks the defaults, the order of the attributes and that nothing stands
    // between them.
    EXPECT_TRUE (text.contains ("bisSmpRoot=\"60\" bisSmpLoopMode=\"0\" bisSmpLoopStart=\"0\" bisSmpLoopEnd=\"0\""
                                " bisSmpStart=\"0\" bisSmpEnd=\"0\""));
    EXPECT_TRUE (text.contains ("useBuiltInSynth=\"1\" useSamplerMode=\"0\" bisWave=\"0\""));
}

TEST_F (PluginStateInstrumentSettings, ADocumentWithoutTheMarkersLeavesBothInstrumentsAsTheyWere)
{
    auto processor = makeProcessor();
    auto& synth = processor->builtInSynth;
    // These values differ both from a fresh instrument's and from those in the document below, so
    // a reset and an unwanted read would each be noticed.
    synth.setWave (2);
    synth.setOctave (1);
    synth.addModRoute (SynthModRoute::macro1, SynthModRoute::driveTarget, 0.4, false);
    synth.setMacro (0, 0.6);
    processor->builtInSampler.setLevelDb (-6.0f);
    processor->builtInSampler.setOctave (2);
    // Set against its default of on, so that the load can be seen to switch it back.
    processor->useBuiltInSynth = false;

    // Other "bis" attributes and a routes element without "bisWave" and "bisSmpLevel": an older
    // document, or one from a partial save.
    load (*processor, nvtest::stateFromXml ("<Norvalento bisOct=\"-3\" bisMacro0=\"0.1\" bisSmpOct=\"-1\">"
                                            "<BisModRoutes/></Norvalento>"));

    // "bisWave" decides whether the synth is read at all. Without it the octave stays 1 instead of
    // becoming -3, macro 0 stays 0.6 instead of 0.1, and the empty routes element does not clear
    // the one route.
    EXPECT_EQ (synth.getWave(), 2);
    EXPECT_EQ (synth.getOctave(), 1);
    EXPECT_EQ (synth.getModRoutes().size(), 1u);
    EXPECT_EQ (synth.getMacro (0), 0.6);
    // The sampler has a marker of its own, "bisSmpLevel", so its octave stays 2 although the
    // document says -1.
    EXPECT_EQ (processor->builtInSampler.getLevelDb(), -6.0f);
    EXPECT_EQ (processor->builtInSampler.getOctave(), 2);
    // The switches are read from every document, with their defaults.
    EXPECT_TRUE (processor->useBuiltInSynth.load());
    EXPECT_FALSE (processor->useSamplerMode.load());
}

TEST_F (PluginStateInstrumentSettings, ValuesAreKeptInTheInstrumentsRangesAndTablesOnLoad)
{
    // Both markers are present, so both instruments are read. Numbers on a scale go to the nearest
    // end of their range, while choices from a table fall back to a default.
    const auto p = loadedFrom ("<Norvalento bisWave=\"9\" bisOct=\"5\" bisSemi=\"-30\" bisUnison=\"0\" bisTune=\"300\""
                               " bisLevel=\"-60\" bisSus=\"1.5\" bisFiltType=\"7\" bisFiltCut=\"5\" bisRelCrv=\"0.1\""
                               " bisPressCrv=\"9\" bisMacro1=\"2\" bisMacro2=\"nan\" bisDetune=\"12abc\""
                               " bisSmpLevel=\"-80\" bisSmpOct=\"-9\" bisSmpInterp=\"4\" bisSmpFiltType=\"-1\""
                               " bisSmpFiltCut=\"99999\" bisSmpSus=\"-1\"/>");

    const auto& s = p->builtInSynth;
    EXPECT_EQ (s.getWave(), 9); // kept as written: any other wave plays the sine
    // Octave 5 comes down to 3, -30 semitones come up to -24, and a unison of 0 becomes one voice.
    EXPECT_EQ (s.getOctave(), 3);
    EXPECT_EQ (s.getSemitones(), -24);
    EXPECT_EQ (s.getUnison(), 1);
    // 300 lies below the tuning range and is raised to its lower end.
    EXPECT_EQ (s.getTune(), 400.0);
    // -60 dB would be a gain of 0.001 by the usual formula; it counts as silence here, so the gain
    // is exactly 0.
    EXPECT_EQ (s.getTargetGain(), 0.0f);
    EXPECT_EQ (s.getSustain(), 1.0);
    EXPECT_EQ (s.getFilterType(), 1);     // outside the five types: the default (mended)
    EXPECT_FALSE (s.getFilterOn());        // a missing switch reads as off
    EXPECT_EQ (s.getFilterCutoff(), 20.0);
    EXPECT_EQ (s.getReleaseCurve(), 0.5);
    EXPECT_EQ (s.getPressureCurve(), 3.5);
    EXPECT_EQ (s.getMacro (1), 1.0);
    // NaN compares false with both ends of a range, so a plain clamp would let it through. It has
    // to end up as a real number.
    EXPECT_EQ (s.getMacro (2), 0.0);
    EXPECT_EQ (s.getDetune(), 12.0);       // a cut-off number reads up to where it stops

    const auto& m = p->builtInSampler;
    EXPECT_EQ (m.getTargetGain(), 0.0f);
    EXPECT_EQ (m.getOctave(), -3);
    EXPECT_EQ (m.getInterpolation(), 1);   // mended
    EXPECT_EQ (m.getFilterType(), 1);      // mended
    EXPECT_EQ (m.getFilterCutoff(), 20000.0);
    EXPECT_EQ (m.getSustain(), 0.0);
    // The sampler's missing filter switch reads as on, the opposite of the synth's above.
    EXPECT_TRUE (m.getFilterOn());
}

TEST_F (PluginStateInstrumentSettings, RoutesMergeRepeatedPairsStopAtSixteenAndSkipForeignCodes)
{
    {
        const auto p = loadedFrom ("<Norvalento bisWave=\"0\"><BisModRoutes>"
                                   "<R s=\"5\" t=\"0\" d=\"0.2\" b=\"0\" e=\"1\"/>"
                                   "<Q s=\"5\" t=\"0\" d=\"-0.6\" b=\"1\" e=\"0\"/>"
                                   "</BisModRoutes></Norvalento>");
        // Both elements name source 5 and target 0, so they share one route and the later one's
        // depth and flags win. Its tag is "Q", which shows that the children's tag names are not
        // checked.
        const auto routes = p->builtInSynth.getModRoutes();
        ASSERT_EQ (routes.size(), 1u);
        EXPECT_EQ (routes[0].depth, -0.6);
        EXPECT_TRUE (routes[0].bipolar);
        EXPECT_FALSE (routes[0].enabled);
    }

    {
        juce::String text ("<Norvalento bisWave=\"0\"><BisModRoutes>");

        // Gives twenty different pairs, so nothing merges and the limit alone cuts the list. For i
        // = 15 the source is 15 / 8 = 1 and the target 15 % 8 = 7, the last route kept; the four
        // with source 2 are dropped.
        for (int i = 0; i < 20; ++i)
            text << "<R s=\"" << (i / 8) << "\" t=\"" << (i % 8) << "\" d=\"0.5\"/>";

        const auto p = loadedFrom (text + "</BisModRoutes></Norvalento>");
        const auto routes = p->builtInSynth.getModRoutes();
        ASSERT_EQ (routes.size(), 16u);
        EXPECT_EQ (routes[15].source, 1);
        EXPECT_EQ (routes[15].target, 7);
        EXPECT_TRUE (routes[15].enabled); // "e" missing: on
    }

    {
        // Sources and targets the synth does not have are skipped (mended); the rest still load.
        const auto p = loadedFrom ("<Norvalento bisWave=\"0\"><BisModRoutes>"
                                   "<R s=\"8\" t=\"0\" d=\"0.5\"/><R s=\"-1\" t=\"0\" d=\"0.5\"/>"
                                   "<R s=\"0\" t=\"8\" d=\"0.5\"/><R s=\"0\" t=\"-2\" d=\"0.5\"/>"
                                   "<R s=\"7\" t=\"7\" d=\"0.5\"/></BisModRoutes></Norvalento>");
        const auto routes = p->builtInSynth.getModRoutes();
        // Codes run from 0 to 7 on both sides. The refused routes include the first values past
        // each end, and the one that loads sits on the upper limit.
        ASSERT_EQ (routes.size(), 1u);
        EXPECT_EQ (routes[0].source, 7);
        EXPECT_EQ (routes[0].target, 7);
    }
}

TEST_F (PluginStateInstrumentSettings, TheSampleFileLoadsWithItsRootAndRegions)
{
    // 2000 samples long, so the loop start of 300 fits and the loop end of 5000 does not.
    const auto sample = writeWav (temp.file ("pad.wav"), 2000);
    const auto p = loadedFrom ("<Norvalento bisSmpLevel=\"-2\" bisSmpFile=\"" + sample.getFullPathName()
                               + "\" bisSmpRoot=\"64\" bisSmpLoopMode=\"1\" bisSmpLoopStart=\"300\" bisSmpLoopEnd=\"5000\""
                               " bisSmpStart=\"50\" bisSmpEnd=\"40\"/>");

    const auto& m = p->builtInSampler;
    EXPECT_EQ (m.getSampleFile(), sample.getFullPathName());
    EXPECT_EQ (m.getSampleName(), "pad");
    EXPECT_EQ (m.getRootNote(), 64);
    EXPECT_EQ (m.getLoopMode(), 1);
    EXPECT_EQ (m.getLoopStart(), 300);
    EXPECT_EQ (m.getLoopEnd(), 2000);    // within the sample
    EXPECT_EQ (m.getPlayStart(), 0);     // start not below end: the region is left whole
    EXPECT_EQ (m.getPlayEnd(), 2000);

    // A loop mode outside the three is refused (mended).
    const auto q = loadedFrom ("<Norvalento bisSmpLevel=\"0\" bisSmpFile=\"" + sample.getFullPathName()
                               + "\" bisSmpLoopMode=\"7\" bisSmpRoot=\"300\"/>");
    EXPECT_EQ (q->builtInSampler.getLoopMode(), 0);
    // A root of 300 goes to the nearest note, 127, unlike the loop mode of 7, which becomes 0 and
    // not the nearest mode, 2.
    EXPECT_EQ (q->builtInSampler.getRootNote(), 127);
}

TEST_F (PluginStateInstrumentSettings, AFileThatDoesNotLoadKeepsThePreviousSampleAndItsPath)
{
    const auto kept = writeWav (temp.file ("kept.wav"), 1000);
    const auto deleted = writeWav (temp.file ("deleted.wav"), 1000);
    deleted.deleteFile();
    const auto notAudio = temp.file ("notes.txt");
    notAudio.replaceWithText ("not audio");
    const auto fifo = temp.file ("pipe.wav");
    // Opening a pipe for reading waits until something opens it for writing, so a load that tried
    // would hang the test. Without the pipe its path would merely repeat the missing file case,
    // hence the assertion.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    auto processor = makeProcessor();
    auto& m = processor->builtInSampler;
    ASSERT_TRUE (m.loadSampleFile (kept));
    // Root 50 and loop mode 2 differ from the 70 and 1 in the documents below, so applying those
    // by mistake would show.
    m.setRootNote (50);
    m.setLoopMode (2);

    // A pipe or a device would block the message thread on opening: skipped like a missing file
    // (mended).
    for (const auto& path : { deleted.getFullPathName(), temp.folder().getFullPathName(), notAudio.getFullPathName(),
                              fifo.getFullPathName(), juce::String ("/dev/zero"), juce::String ("relative.wav") })
    {
        // All the paths are loaded into the same processor, so each failure has to leave the kept
        // sample intact for the next round as well.
        load (*processor, nvtest::stateFromXml ("<Norvalento bisSmpLevel=\"-3\" bisSmpFile=\"" + path
                                                + "\" bisSmpRoot=\"70\" bisSmpLoopMode=\"1\"/>"));
        EXPECT_EQ (m.getSampleFile(), kept.getFullPathName()) << path;
        EXPECT_EQ (m.getMissingSampleFile(), path) << "the user learns which file did not load";
        EXPECT_EQ (m.getLevelDb(), -3.0f) << "the rest of the document loads";
        // The root and loop mode in the document belong to the sample that did not load. Applied
        // to the kept one they would play it at the wrong pitch, so they are passed over together
        // with the path.
        EXPECT_EQ (m.getRootNote(), 50) << path;
        EXPECT_EQ (m.getLoopMode(), 2) << path;
    }

    // Saving writes the path of the sample in use, not that of the last one that failed.
    EXPECT_TRUE (nvtest::stateText (save (*processor)).contains ("bisSmpFile=\"" + kept.getFullPathName() + "\""));
}

TEST_F (PluginStateInstrumentSettings, ALoadOffTheMessageThreadLoadsTheSampleThereAndNothingOnceTheProcessorIsGone)
{
    const auto sample = writeWav (temp.file ("late.wav"), 1000);
    const auto block = nvtest::stateFromXml ("<Norvalento bisSmpLevel=\"0\" bisSmpFile=\"" + sample.getFullPathName()
                                             + "\" bisSmpRoot=\"48\"/>");

    auto processor = makeProcessor();
    std::thread host ([&] { load (*processor, block); });
    // Joining first means the load has returned before the checks run, and that the two threads
    // never touch the processor at once.
    host.join();

    // The load has only queued the file work so far. This thread plays the message thread, so
    // nothing queued runs until the next line dispatches it.
    EXPECT_FALSE (processor->builtInSampler.hasSample());
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (processor->builtInSampler.hasSample());
    EXPECT_EQ (processor->builtInSampler.getRootNote(), 48);

    auto doomed = makeProcessor();
    std::thread otherHost ([&] { load (*doomed, block); });
    otherHost.join();
    // Destroyed after the load has queued its task and before the queue runs. There is no
    // expectation afterwards: the test passes when the task runs without touching the dead
    // processor.
    doomed.reset();
    nvtest::dispatchPendingMessages(); // the posted task finds its processor gone and does nothing
}
