/*
 * Runs a table of cases on one shared editor: what applying a profile sets in the engine and the
 * analysis, and how profile files are saved, listed, found and read by a new editor. Applying goes
 * from the editor's voiceProfile to engine values, to the recorder's analysisSettings and on to
 * the running tracker, and the cases look at these places. The processor outlives an editor that
 * is closed, which lets a case see what the next editor sets. State carries over from case to
 * case, so the order of the table counts.
 */
#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoiceProfileApply.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/calibration/VoicePresetFolder.h"

#include <cmath>
#include <functional>

// Profiles as the editor applies, saves and restores them, and the library's files: one table of
// cases, each on the same editor, each setting up what it checks.

namespace voiceprofilelibrarytest
{
using nvtest::EditorTestRig;

/** Five measured vowels, each brighter and with a higher F2 than the one before, and a shape on
    both registers. */
VoiceProfile fiveVowels()
{
    VoiceProfile p;
    p.name = "Five";
    // The lowest F1 is the last entry, 280, and the highest the third, 760, while F2 climbs from
    // 850 to 2300. The expected spans in the cases are worked out from these ends.
    const float f1[] = { 320, 480, 760, 540, 280 };
    const float f2[] = { 850, 900, 1150, 1800, 2300 };

    for (int i = 0; i < VoiceProfile::kNumVowels; ++i)
    {
        auto& v = p.vowels[(size_t) i];
        v.f1 = f1[i];
        v.f2 = f2[i];
        // A count above 0 makes the vowel a measured one; the four-vowel case sets one back to 0
        // to take it out.
        v.reps = 4;
        v.brightness = 0.2f + 0.1f * (float) i;

        for (int reg = 0; reg < VoiceProfile::kNumRegisters; ++reg)
        {
            v.shapes[(size_t) reg].reps = 2;
            // 150 Hz in register 0 and 300 Hz in register 1, and the first shape value is the
            // vowel's number. These marks tell which vowel and register an entry of the template
            // bank came from.
            v.shapes[(size_t) reg].f0 = 150.0f * (float) (reg + 1);
            v.shapes[(size_t) reg].v.fill (0.25f);
            v.shapes[(size_t) reg].v[0] = (float) i;
        }
    }

    return p;
}

struct Rig
{
    Rig() { rig.open(); }

    // Follows rig.editor, so it may not be called between rig.close() and the next rig.open().
    NorvalentoAudioProcessorEditor& editor() { return *rig.editor; }
    VoiceEngine& engine() { return rig.processor.voiceEngine; }
    InputRecorder& recorder() { return rig.processor.recorder; }

    void apply (const VoiceProfile& profile)
    {
        editor().voiceProfile = profile;
        editor().applyVoiceProfile();
    }

    void expectMapping (float f2Low, float f2High, float brightLow, float brightHigh)
    {
        // F2 may be off by half a hertz and brightness by a millionth, as both come out of a
        // calculation. The tracker's copies must equal the settings exactly, being the same values
        // passed on.
        const auto& s = recorder().analysisSettings;
        EXPECT_NEAR (s.brightF2Low, f2Low, 0.5f);
        EXPECT_NEAR (s.brightF2High, f2High, 0.5f);
        EXPECT_NEAR (s.brightLow, brightLow, 1.0e-6f);
        EXPECT_NEAR (s.brightHigh, brightHigh, 1.0e-6f);
        // The running analyser has them too.
        EXPECT_EQ (recorder().tracker.brightF2Low.load(), s.brightF2Low);
        EXPECT_EQ (recorder().tracker.brightHigh.load(), s.brightHigh);
    }

    int activeBankCount()
    {
        // acquire and release go in pairs, and the count is copied before the release, after which
        // set is no longer read. -1 stands for no active set.
        auto& sets = recorder().tracker.getTemplateSets();
        const auto* set = sets.acquire();
        const int count = set != nullptr ? set->count : -1;
        sets.release();
        return count;
    }

    juce::File library (const juce::String& fileName) { return getVoiceProfileFolder().getChildFile (fileName); }

    EditorTestRig rig;
};

struct Case
{
    const char* what;
    std::function<void (Rig&)> run;
};

TEST (VoiceProfileLibrary, ProfilesOneTable)
{
    // Files and engine values left by one case are there for the next. The list case counts on
    // this: it expects the MyVoice saved by the case before it.
    Rig shared;

    const Case cases[] = {
        { "Four measured vowels: default span, map points kept, bank emptied",
          [] (Rig& r)
          {
              r.apply (fiveVowels());
              // Ten entries are five vowels times two registers. The 0.333 stored next is a marker
              // that survives if the second apply leaves the map points alone.
              ASSERT_EQ (r.activeBankCount(), 10);
              r.engine().vowelTemplateX[2].store (0.333f);

              auto four = fiveVowels();
              four.vowels[3].reps = 0;
              r.apply (four);

              const auto& s = r.recorder().analysisSettings;
              // One vowel short of five, the measured values are set aside and fixed spans take
              // over: 250..900 for F1 and 700..2500 for F2.
              EXPECT_EQ (s.jawF1Low, 250.0f);
              EXPECT_EQ (s.jawF1High, 900.0f);
              EXPECT_EQ (s.tongueF2Low, 700.0f);
              EXPECT_EQ (s.tongueF2High, 2500.0f);
              EXPECT_EQ (r.recorder().tracker.jawF1High.load(), 900.0f);
              EXPECT_EQ (r.engine().vowelTemplateX[2].load(), 0.333f);
              EXPECT_EQ (s.templates.count, 0);
              EXPECT_EQ (r.recorder().tracker.getActiveTemplateSet(), -1);
              r.expectMapping (700, 2500, 0, 1);
          } },
        { "Five measured vowels: span widened by 1.12, each vowel at its engine slot, the new bank read by the analyser",
          [] (Rig& r)
          {
              auto other = fiveVowels();
              // The profile applied first differs in the last entry of the bank, -1 in place of 4.
              // Finding 4 further down shows that the second apply replaced the bank.
              other.vowels[4].shapes[1].v[0] = -1.0f;
              r.apply (other);
              r.apply (fiveVowels());

              const auto& s = r.recorder().analysisSettings;
              // For F1, 280 / 1.12 = 250 and 760 * 1.12 = 851.2; for F2, 850 / 1.12 = 758.9 and
              // 2300 * 1.12 = 2576. The widening keeps the outermost vowels off the edges of the
              // map.
              EXPECT_NEAR (s.jawF1Low, 280.0f / 1.12f, 0.01f);
              EXPECT_NEAR (s.jawF1High, 760.0f * 1.12f, 0.01f);
              EXPECT_NEAR (s.tongueF2Low, 850.0f / 1.12f, 0.01f);
              EXPECT_NEAR (s.tongueF2High, 2300.0f * 1.12f, 0.01f);

              // OH (profile 1) is the engine's slot 4, EE (profile 4) slot 1.
              const double oh = std::log (480.0 / s.jawF1Low) / std::log ((double) s.jawF1High / s.jawF1Low);
              // Places on the map are logarithmic: ln(480 / 250) / ln(851.2 / 250) = 0.652 /
              // 1.225, about 0.532. The same sum for EE on the F2 axis gives about 0.907.
              EXPECT_NEAR (r.engine().vowelTemplateX[4].load(), oh, 1.0e-5);
              const double ee = std::log (2300.0 / s.tongueF2Low) / std::log ((double) s.tongueF2High / s.tongueF2Low);
              EXPECT_NEAR (r.engine().vowelTemplateY[1].load(), ee, 1.0e-5);

              // The analyser reads the new bank, whole.
              auto& sets = r.recorder().tracker.getTemplateSets();
              const auto* active = sets.acquire();
              ASSERT_NE (active, nullptr);
              EXPECT_EQ (active->count, 10);
              // Entries run by vowel and then by register, so entry 9 is vowel 4 in register 1: 4
              // * 2 + 1.
              EXPECT_EQ (active->shapes[9][0], 4.0f);
              sets.release();
              ASSERT_EQ (s.templates.count, 10);
              // Entry 2 is vowel 1 in register 0 and entry 3 the same vowel in register 1, hence
              // its 300 Hz. The jaw value of entry 2 is the place already worked out for the map.
              EXPECT_EQ (s.templates.vowelIndex[2], 1);
              EXPECT_EQ (s.templates.refPitchHz[3], 300.0f);
              EXPECT_EQ (s.templates.shapes[9][0], 4.0f);
              EXPECT_NEAR (s.templates.jaw[2], oh, 1.0e-5);
          } },
        { "A fit inside a voice is kept: its ends and the measured brightness",
          [] (Rig& r)
          {
              auto p = fiveVowels();
              // F2 is made an exact exponential of brightness, so a straight line through ln F2
              // fits without error. Brightness 0.2 gives the exponent 6.9, about 992 Hz, and 0.6
              // gives 7.7, about 2208 Hz; these ends have to come back as they are.
              for (int i = 0; i < 5; ++i)
                  p.vowels[(size_t) i].f2 = (float) std::exp (6.5 + 2.0 * p.vowels[(size_t) i].brightness);
              r.apply (p);
              r.expectMapping ((float) std::exp (6.9), (float) std::exp (7.7), 0.2f, 0.6f);
          } },
        { "Equal brightness with F2 800..2300: that span, no widening",
          [] (Rig& r)
          {
              auto p = fiveVowels();
              const float f2[] = { 800, 1000, 1500, 2000, 2300 };
              for (int i = 0; i < 5; ++i)
              {
                  // One brightness for five vowels leaves no slope to fit. The span is then the
                  // lowest and highest F2, and brightness runs from 0 to 1.
                  p.vowels[(size_t) i].brightness = 0.5f;
                  p.vowels[(size_t) i].f2 = f2[i];
              }
              r.apply (p);
              r.expectMapping (800, 2300, 0, 1);
          } },
        { "A fit ending at 200 Hz or below falls back",
          [] (Rig& r)
          {
              auto p = fiveVowels();
              // 190 lies below the limit, and the whole mapping falls back, the high end and the
              // brightness range included.
              p.vowels[0].f2 = 190.0f;
              r.apply (p);
              r.expectMapping (700, 2500, 0, 1);
          } },
        { "A fit ending at 4500 Hz or above falls back",
          [] (Rig& r)
          {
              auto p = fiveVowels();
              // The same at the top: the low end is replaced too, although 850 was within the
              // limits.
              p.vowels[4].f2 = 4600.0f;
              r.apply (p);
              r.expectMapping (700, 2500, 0, 1);
          } },
        { "A range of 60..61 is not trusted: 36..84",
          [] (Rig& r)
          {
              VoiceProfile p;
              // One semitone is too narrow a range, so both ends are replaced and not just moved
              // apart.
              p.pitchLoNote = 60.0f;
              p.pitchHiNote = 61.0f;
              r.apply (p);
              EXPECT_EQ (r.engine().pitchRangeLo.load(), 36.0f);
              EXPECT_EQ (r.engine().pitchRangeHi.load(), 84.0f);
          } },
        { "gateOnDb -100 with a chain: gate 0; the rest of the chain applied",
          [] (Rig& r)
          {
              // Auto-Gain has to be off for the profile's 6 dB to reach the recorder; a later case
              // checks the opposite.
              r.recorder().autoGainEnabled.store (false);
              VoiceProfile p;
              p.haveChain = true;
              p.gateOnDb = -100.0f;
              p.gateOffDb = -20.0f;
              p.loudFloorDb = -41.0f;
              p.inputGainDb = 6.0f;
              r.apply (p);
              // Converted, -100 dB would be 0.00001, but exactly 0 is expected. -20 dB goes the
              // plain way: 10^(-20 / 20) = 0.1.
              EXPECT_EQ (r.engine().gateOn.load(), 0.0f);
              EXPECT_NEAR (r.engine().gateOff.load(), 0.1f, 1.0e-6f);
              EXPECT_EQ (r.engine().loudQuietDb.load(), -41.0f);
              EXPECT_EQ (r.engine().loudFullDb.load(), 0.0f);
              EXPECT_EQ (r.recorder().inputGainDb.load(), 6.0f);
          } },
        { "No chain: gates, loudness range and gain untouched whatever the profile holds",
          [] (Rig& r)
          {
              // These differ from the profile's gates and gain, so a value taken over without
              // haveChain would be seen.
              r.engine().gateOn.store (0.3f);
              r.engine().gateOff.store (0.2f);
              r.engine().loudQuietDb.store (-30.0f);
              r.recorder().inputGainDb.store (-3.0f);
              VoiceProfile p;
              p.gateOnDb = -20.0f;
              p.gateOffDb = -30.0f;
              p.inputGainDb = 9.0f;
              r.apply (p);
              EXPECT_EQ (r.engine().gateOn.load(), 0.3f);
              EXPECT_EQ (r.engine().gateOff.load(), 0.2f);
              EXPECT_EQ (r.engine().loudQuietDb.load(), -30.0f);
              EXPECT_EQ (r.recorder().inputGainDb.load(), -3.0f);
          } },
        { "Auto-Gain on: the hand-set gain stays",
          [] (Rig& r)
          {
              r.recorder().inputGainDb.store (-3.0f);
              r.recorder().autoGainEnabled.store (true);
              VoiceProfile p;
              p.haveChain = true;
              p.inputGainDb = 6.0f;
              r.apply (p);
              EXPECT_EQ (r.recorder().inputGainDb.load(), -3.0f);
              // Switched back for the cases that follow on the same recorder.
              r.recorder().autoGainEnabled.store (false);
          } },
        { "saveVoiceProfileAs (\" My:Voice \"): MyVoice.mvc, the older MyVoice.xml gone, and the current profile",
          [] (Rig& r)
          {
              ASSERT_TRUE (r.library ("MyVoice.xml").replaceWithText ("<VoiceProfile name=\"old\"/>"));
              r.editor().voiceProfile = fiveVowels();
              // The colon and the outer spaces go, which leaves MyVoice as the name of the library
              // file, of the editor's profile and in the current profile file.
              ASSERT_TRUE (r.editor().saveVoiceProfileAs (" My:Voice "));
              EXPECT_TRUE (r.library ("MyVoice.mvc").existsAsFile());
              EXPECT_FALSE (r.library ("MyVoice.xml").exists());
              EXPECT_EQ (r.editor().voiceProfile.name, juce::String ("MyVoice"));
              const auto current = VoiceProfile::load (getCurrentVoiceProfileFile());
              ASSERT_TRUE (current.has_value());
              EXPECT_EQ (current->name, juce::String ("MyVoice"));
              // A name of nothing but what the rule removes writes nothing.
              EXPECT_FALSE (r.editor().saveVoiceProfileAs (" :?/ "));
          } },
        { "A name with both extensions is listed once and resolves to .mvc; the list is in natural order",
          [] (Rig& r)
          {
              for (const auto* name : { "Both.xml", "Both.mvc", "take 10.mvc", "take 9.xml", "alto.mvc" })
                  ASSERT_TRUE (r.library (name).replaceWithText ("<VoiceProfile/>"));
              // A folder among the files must not turn up in the list.
              ASSERT_TRUE (r.library ("Kits").createDirectory());

              // Natural order puts take 9 before take 10, where plain text order would have them
              // the other way round, and ignores case, as alto comes before Both.
              EXPECT_EQ (listVoiceProfileNames().joinIntoString ("|"), juce::String ("alto|Both|MyVoice|take 9|take 10"));
              EXPECT_EQ (resolveVoiceProfileFile ("Both"), r.library ("Both.mvc"));
              EXPECT_EQ (resolveVoiceProfileFile ("take 9"), r.library ("take 9.xml"));
              // A name without a file resolves to the .mvc it would have, so a caller has to check
              // that it exists. The name below climbs out of the folder and gives an empty File
              // instead.
              EXPECT_EQ (resolveVoiceProfileFile ("gone"), r.library ("gone.mvc"));
              EXPECT_EQ (resolveVoiceProfileFile ("../Voice Presets/VoiceProfile"), juce::File());
              EXPECT_TRUE (deleteVoiceProfile ("take 9"));
              // Nothing is left to delete the second time, and the answer says so.
              EXPECT_FALSE (deleteVoiceProfile ("take 9"));
          } },
        { "Child: the range 55..86, the name, the table's vowels",
          [] (Rig& r)
          {
              const auto child = VoiceProfileLibrary::makeTypicalVoice (5);
              r.apply (child);
              EXPECT_EQ (child.name, juce::String ("Child"));
              EXPECT_EQ (r.engine().pitchRangeLo.load(), 55.0f);
              EXPECT_EQ (r.engine().pitchRangeHi.load(), 86.0f);
              EXPECT_EQ (child.vowels[0].f1, 430.0f);
              EXPECT_EQ (child.vowels[4].f2, 3200.0f);
              EXPECT_TRUE (child.hasVowelTemplates());
              EXPECT_EQ (VoiceProfileLibrary::makeTypicalVoice (0).name, juce::String ("Adult male"));
              // 9 lies past Child's own 5 and still gives Child, so a number too large ends at a
              // usable voice.
              EXPECT_EQ (VoiceProfileLibrary::makeTypicalVoice (9).name, juce::String ("Child"));
          } },
        { "VoiceProfile.xml naming a deleted library file applies its own copy",
          [] (Rig& r)
          {
              auto p = fiveVowels();
              p.name = "Gone";
              p.pitchLoNote = 50.0f;
              p.pitchHiNote = 70.0f;
              r.editor().voiceProfile = p;
              ASSERT_TRUE (r.editor().saveCurrentVoiceProfile());
              EXPECT_FALSE (resolveVoiceProfileFile ("Gone").exists());

              r.rig.close();
              // 36 is not the profile's 50, so finding 50 after the reopening shows that the new
              // editor applied the file.
              r.engine().pitchRangeLo.store (36.0f);
              r.rig.open();
              EXPECT_EQ (r.editor().voiceProfile.name, juce::String ("Gone"));
              EXPECT_EQ (r.engine().pitchRangeLo.load(), 50.0f);
          } },
        { "A change after loading X survives the next editor: VoiceProfile.xml wins over X.mvc",
          [] (Rig& r)
          {
              auto x = fiveVowels();
              x.name = "X";
              x.pitchLoNote = 40.0f;
              x.pitchHiNote = 70.0f;
              ASSERT_TRUE (VoiceProfileLibrary::writeProfile (x, r.library ("X.mvc")));
              // The library file holds 40. The later change to 45 is saved as the current profile,
              // and the next editor has to start from that one.
              ASSERT_TRUE (r.editor().loadVoiceProfileFile ("X"));
              EXPECT_EQ (r.engine().pitchRangeLo.load(), 40.0f);

              // A guided redo of the range, applied and saved as every change is.
              r.editor().voiceProfile.pitchLoNote = 45.0f;
              r.editor().applyVoiceProfile();
              ASSERT_TRUE (r.editor().saveCurrentVoiceProfile());

              r.rig.close();
              r.engine().pitchRangeLo.store (36.0f);
              r.rig.open();
              EXPECT_EQ (r.editor().voiceProfile.name, juce::String ("X"));
              EXPECT_EQ (r.editor().voiceProfile.pitchLoNote, 45.0f);
              EXPECT_EQ (r.engine().pitchRangeLo.load(), 45.0f);
          } },
        { "A missing or damaged VoiceProfile.xml leaves the fresh profile and the engine alone",
          [] (Rig& r)
          {
              for (const auto* text : { "", "<VoiceProfile name=\"half\" pitchLoNote=\"5", "<Other pitchLoNote=\"50\"/>" })
              {
                  SCOPED_TRACE (text);
                  ASSERT_TRUE (getCurrentVoiceProfileFile().replaceWithText (text));
                  r.rig.close();
                  // 37 is neither the 36 that an untrusted range falls back to nor the 50 in the
                  // third text. Finding it again means the new editor left the range alone.
                  r.engine().pitchRangeLo.store (37.0f);
                  r.rig.open();
                  EXPECT_EQ (r.editor().voiceProfile.name, juce::String());
                  EXPECT_EQ (r.engine().pitchRangeLo.load(), 37.0f);
              }
          } },
        { "loadVoiceProfileFile of a missing name, or of a profile without a name",
          [] (Rig& r)
          {
              // A marker: a load that fails must not touch the profile in the editor.
              r.editor().voiceProfile.name = "Kept";
              EXPECT_FALSE (r.editor().loadVoiceProfileFile ("Nobody"));
              EXPECT_EQ (r.editor().voiceProfile.name, juce::String ("Kept"));

              // There is no name attribute, so the name is taken from the file's. Loading also
              // writes the current profile file, which is why 48 is found there.
              ASSERT_TRUE (r.library ("Nameless.xml").replaceWithText ("<VoiceProfile pitchLoNote=\"48\" pitchHiNote=\"60\"/>"));
              ASSERT_TRUE (r.editor().loadVoiceProfileFile ("Nameless"));
              EXPECT_EQ (r.editor().voiceProfile.name, juce::String ("Nameless"));
              EXPECT_EQ (VoiceProfile::load (getCurrentVoiceProfileFile())->pitchLoNote, 48.0f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A failed ASSERT in a case ends its lambda and not the loop: the later cases still run,
        // on whatever state the failed one left.
        c.run (shared);
    }
}
} // namespace voiceprofilelibrarytest
