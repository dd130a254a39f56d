/*
 * Checks how a VoiceProfile is written as XML, read back, refused when damaged and judged
 * complete. everyFieldMeasured supplies the profile for the written files, the cut texts and the
 * template check, while profileFromText hands literal XML to fromXml without touching the disk.
 * The cases draw one line: data that is absent or surplus still gives a profile, data that is
 * present but malformed gives none. The tests share no state, and those that need files make their
 * own temporary folder.
 */
#include "voice/calibration/VoiceProfile.h"

#include "support/TempFolder.h"
#include "voice/calibration/VoiceProfileMatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** A profile with every field away from its default; register 1 of the last vowel was never
    sung, so the file leaves its shape out. Shape values have five decimals, as the file keeps. */
VoiceProfile everyFieldMeasured()
{
    VoiceProfile p;
    p.name = "Tenor, morning";
    p.noiseFloorDb = -61.37f;
    p.quietPeakDb = -30.1f;
    p.loudPeakDb = -3.3f;
    p.haveLevels = true;
    p.gateOnDb = -41.25f;
    p.gateOffDb = -47.5f;
    p.loudFloorDb = -38.0f;
    p.inputGainDb = 6.02f;
    p.haveChain = true;
    p.pitchLoNote = 45.3f;
    p.pitchHiNote = 69.8f;

    // Values step with i so that two swapped vowels would show: f1 runs from 310.7 for vowel 0 to
    // 699.9 for vowel 4. reps alternates 4, 3, 4, 3, 4 and stays above 0, which hasVowelTemplates
    // needs.
    for (int i = 0; i < VoiceProfile::kNumVowels; ++i)
    {
        auto& t = p.vowels[(size_t) i];
        t.f1 = 310.7f + 97.3f * (float) i;
        t.f2 = 812.9f + 301.1f * (float) i;
        t.f1Spread = 21.5f + (float) i;
        t.f2Spread = 64.25f + (float) i;
        t.brightness = 0.3141f + 0.1f * (float) i;
        t.reso = 0.577f;
        t.f0 = 196.0f + 0.1f * (float) i;
        t.reps = 4 - (i % 2);

        for (int reg = 0; reg < VoiceProfile::kNumRegisters; ++reg)
        {
            auto& shape = t.shapes[(size_t) reg];
            shape.f0 = reg == 0 ? 146.83f : 293.66f;
            shape.reps = 2;

            // Band 0 of register 0 is 1234 / 100000 = 0.01234, band 1 is 0.02468, and band 0 of
            // register 1 is 0.11234. Dividing as double and rounding to float once gives the float
            // that reading the five-decimal text should give, so the exact comparison after a
            // round trip can hold.
            for (int band = 0; band < VoiceProfile::kShapeBands; ++band)
                shape.v[(size_t) band] = (float) ((1234 * (band + 1) + 10000 * reg) / 100000.0);
        }
    }

    // Back to a default shape, which is what a reader leaves in place when the file has no entry
    // for this register.
    p.vowels[4].shapes[1] = {};
    return p;
}

// Text that does not parse and an element that fromXml refuses both end as nullopt. A case meant
// to test fromXml must therefore be well-formed XML, or it passes without reaching it.
std::optional<VoiceProfile> profileFromText (const juce::String& text)
{
    const auto element = juce::parseXML (text);
    return element != nullptr ? VoiceProfile::fromXml (*element) : std::nullopt;
}

juce::StringArray attributeNamesOf (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names;
}
} // namespace

TEST (VoiceProfile, AFileWrittenAndReadBackHoldsTheSameProfile)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("VoiceProfile.xml");
    const auto written = everyFieldMeasured();
    // Asserted, because a failed write would leave load with nothing to read and hide the real
    // cause.
    ASSERT_TRUE (written.toXml()->writeTo (file));

    const auto read = VoiceProfile::load (file);
    ASSERT_TRUE (read.has_value());
    nvtest::expectSameProfile (*read, written);
}

TEST (VoiceProfile, TheElementNamesItsFieldsInTheirOrder)
{
    const auto element = everyFieldMeasured().toXml();

    EXPECT_EQ (element->getTagName(), "VoiceProfile");
    // Joining the names lets one comparison catch a missing, extra, renamed or moved attribute.
    EXPECT_EQ (attributeNamesOf (*element).joinIntoString (" "),
               "name noiseFloorDb quietPeakDb loudPeakDb haveLevels gateOnDb gateOffDb loudFloorDb "
               "inputGainDb haveChain pitchLoNote pitchHiNote");
    EXPECT_EQ (element->getStringAttribute ("haveLevels"), "1");
    // Asserted before children 0 and 4 are dereferenced below, since getChildElement returns null
    // for an index out of range.
    ASSERT_EQ (element->getNumChildElements(), VoiceProfile::kNumVowels);

    const auto* oo = element->getChildElement (0);
    EXPECT_EQ (attributeNamesOf (*oo).joinIntoString (" "), "name f1 f2 f1Spread f2Spread brightness reso f0 reps");
    EXPECT_EQ (oo->getStringAttribute ("name"), "OO");
    EXPECT_EQ (element->getChildElement (4)->getStringAttribute ("name"), "EE");

    const auto* shape = oo->getChildElement (0);
    EXPECT_EQ (attributeNamesOf (*shape).joinIntoString (" "), "reg f0 reps v");
    // The third value is 3 * 1234 / 100000 = 0.03702. The space after it shows that the number
    // ends at five decimals.
    EXPECT_TRUE (shape->getStringAttribute ("v").startsWith ("0.01234 0.02468 0.03702 "));
    EXPECT_EQ (element->getChildElement (4)->getNumChildElements(), 1) << "a register never sung is left out";
}

TEST (VoiceProfile, WhatTheElementDoesNotSayKeepsANewProfilesValue)
{
    struct Case
    {
        const char* name;
        const char* xml;
        std::function<void (const VoiceProfile&)> check;
    };

    const Case cases[] = {
        { "an empty element is a new profile",
          "<VoiceProfile/>",
          [] (const VoiceProfile& p) {
              EXPECT_EQ (p.name, "");
              EXPECT_EQ (p.noiseFloorDb, -100.0f);
              // 999 stands for no stored gain, and hasInputGain tells it from a real one: false
              // here, true for the -3 in a later case.
              EXPECT_EQ (p.inputGainDb, 999.0f);
              EXPECT_FALSE (p.hasInputGain());
              EXPECT_EQ (p.loudPeakDb, 0.0f);
              EXPECT_FALSE (p.haveLevels);
              EXPECT_EQ (p.vowels[2].reps, 0);
          } },
        { "no inputGainDb stores no gain, no noiseFloorDb reads -100",
          R"(<VoiceProfile name="A" gateOnDb="-40.5" haveChain="1"/>)",
          [] (const VoiceProfile& p) {
              EXPECT_EQ (p.inputGainDb, 999.0f);
              EXPECT_EQ (p.noiseFloorDb, -100.0f);
              EXPECT_EQ (p.gateOnDb, -40.5f);
              EXPECT_TRUE (p.haveChain);
          } },
        { "a flag is on for any whole number but 0",
          R"(<VoiceProfile haveLevels="2" haveChain="0" inputGainDb="-3"/>)",
          [] (const VoiceProfile& p) {
              EXPECT_TRUE (p.haveLevels);
              EXPECT_FALSE (p.haveChain);
              EXPECT_TRUE (p.hasInputGain());
          } },
        { "three vowels fill the first three templates, in order and whatever their names",
          R"(<VoiceProfile><Vowel name="EE" f1="300" reps="1"/><Note f1="1"/><Vowel f1="500"/><Vowel f2="2200"/></VoiceProfile>)",
          [] (const VoiceProfile& p) {
              // The first vowel lands in template 0 although it is named EE. The Note element
              // takes no slot, so the f1 of 500 after it goes to template 1, not 2.
              EXPECT_EQ (p.vowels[0].f1, 300.0f);
              EXPECT_EQ (p.vowels[0].reps, 1);
              EXPECT_EQ (p.vowels[1].f1, 500.0f);
              EXPECT_EQ (p.vowels[1].reps, 0);
              EXPECT_EQ (p.vowels[2].f2, 2200.0f);
              EXPECT_EQ (p.vowels[3].f1, 0.0f);
              EXPECT_EQ (p.vowels[4].f2, 0.0f);
          } },
        { "a sixth vowel is not read",
          R"(<VoiceProfile><Vowel/><Vowel/><Vowel/><Vowel/><Vowel/><Vowel f1="9"/></VoiceProfile>)",
          [] (const VoiceProfile& p) { EXPECT_EQ (p.vowels[4].f1, 0.0f); } },
        { "a register above 1 is register 1, a negative one register 0; a short v leaves the rest",
          R"(<VoiceProfile><Vowel><Shape reg="5" f0="220" reps="3" v="0.5 0.25"/><Shape reg="-2" f0="110"/></Vowel></VoiceProfile>)",
          [] (const VoiceProfile& p) {
              // The register 1 shape comes first in the XML, so the reg attribute picks the slot,
              // not the order of the elements.
              const auto& shapes = p.vowels[0].shapes;
              EXPECT_EQ (shapes[1].f0, 220.0f);
              EXPECT_EQ (shapes[1].reps, 3);
              EXPECT_EQ (shapes[1].v[0], 0.5f);
              EXPECT_EQ (shapes[1].v[1], 0.25f);
              EXPECT_EQ (shapes[1].v[2], 0.0f);
              EXPECT_EQ (shapes[0].f0, 110.0f);
              EXPECT_EQ (shapes[0].reps, 0);
          } },
        { "only the first 16 shape values are taken",
          R"(<VoiceProfile><Vowel><Shape v="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"/></Vowel></VoiceProfile>)",
          [] (const VoiceProfile& p) { EXPECT_EQ (p.vowels[0].shapes[0].v[15], 16.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto profile = profileFromText (c.xml);
        // A refused element ends the whole test here, because check needs a profile to look at;
        // the trace names the case.
        ASSERT_TRUE (profile.has_value());
        c.check (*profile);
    }
}

TEST (VoiceProfile, DamagedInputGivesNoProfile)
{
    // One bad value anywhere refuses the whole profile, even one deep in a shape such as "oops"
    // among good numbers. Tag names must match in case, a number may not carry a unit, nan,
    // infinity and the overflowing 1e999 are no levels, and a count must be whole, so reps of 2.5
    // fails.
    const char* const elements[] = {
        R"(<VoicePreset noiseFloorDb="-60"/>)",
        R"(<voiceprofile noiseFloorDb="-60"/>)",
        R"(<VoiceProfile noiseFloorDb="quiet"/>)",
        R"(<VoiceProfile noiseFloorDb="-60dB"/>)",
        R"(<VoiceProfile inputGainDb=""/>)",
        R"(<VoiceProfile gateOnDb="nan"/>)",
        R"(<VoiceProfile gateOffDb="-inf"/>)",
        R"(<VoiceProfile pitchHiNote="1e999"/>)",
        R"(<VoiceProfile haveLevels="yes"/>)",
        R"(<VoiceProfile><Vowel f1="300" reps="2.5"/></VoiceProfile>)",
        R"(<VoiceProfile><Vowel f2="x"/></VoiceProfile>)",
        R"(<VoiceProfile><Vowel><Shape reg="1" v="0.1 0.2 oops 0.4"/></Vowel></VoiceProfile>)",
        R"(<VoiceProfile><Vowel><Shape reg="one"/></Vowel></VoiceProfile>)",
    };

    for (const auto* xml : elements)
        EXPECT_FALSE (profileFromText (xml).has_value()) << xml;
}

TEST (VoiceProfile, AFileThatIsNotAWholeProfileGivesNoProfile)
{
    nvtest::TempFolder temp;
    const auto whole = everyFieldMeasured().toXml()->toString();

    // The second text lacks only its last three characters, so nearly all the data is there but
    // the closing tag is broken. The last one holds a good VoiceProfile below a different root,
    // which load does not search for.
    const std::pair<const char*, juce::String> files[] = {
        { "truncated.xml", whole.substring (0, whole.length() / 2) },
        { "cut-before-its-end.xml", whole.dropLastCharacters (3) },
        { "not-xml.xml", "noiseFloorDb=-60" },
        { "empty.xml", "" },
        { "another-root.xml", "<NVVoicePreset><VoiceProfile noiseFloorDb=\"-60\"/></NVVoicePreset>" },
    };

    for (const auto& [name, text] : files)
    {
        const auto file = temp.file (name);
        // If the write failed unnoticed, load would find no file and the expectation below would
        // pass for the wrong reason.
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FALSE (VoiceProfile::load (file).has_value()) << name;
    }

    EXPECT_FALSE (VoiceProfile::load (temp.file ("missing.xml")).has_value());
    EXPECT_FALSE (VoiceProfile::load (temp.folder()).has_value());
}

TEST (VoiceProfile, VowelTemplatesNeedEveryVowelMeasured)
{
    struct Case
    {
        const char* name;
        std::function<void (VoiceProfile&)> change;
        bool expected;
    };

    // The unchanged profile has no shape for register 1 of vowel 4 and still counts as complete,
    // so the check does not ask for both registers.
    const Case cases[] = {
        { "all five measured", [] (VoiceProfile&) {}, true },
        { "a vowel without takes", [] (VoiceProfile& p) { p.vowels[3].reps = 0; }, false },
        { "a vowel without its first formant", [] (VoiceProfile& p) { p.vowels[0].f1 = 0.0f; }, false },
        { "a vowel without its second formant", [] (VoiceProfile& p) { p.vowels[4].f2 = 0.0f; }, false },
    };

    for (const auto& c : cases)
    {
        // A fresh profile for each case keeps the changes apart. Otherwise the reps zeroed in the
        // second case would make the later ones false whatever they change.
        auto profile = everyFieldMeasured();
        c.change (profile);
        EXPECT_EQ (profile.hasVowelTemplates(), c.expected) << c.name;
    }

    EXPECT_FALSE (VoiceProfile().hasVowelTemplates());
}
