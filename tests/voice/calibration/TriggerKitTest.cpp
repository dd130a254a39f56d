/*
 * Checks how kits of pads are written to XML and read back, from three sides: outside tools look
 * at files the writer made, round trips compare values in memory, and damaged texts must be turned
 * away. The first test runs xmllint and a small Python script through the shell helpers, so it is
 * skipped where either is absent. Take audio gets the closest look, since it is resampled to 22050
 * Hz and packed as 16-bit text on writing, then resampled to the requested rate on reading.
 */
#include "voice/calibration/TriggerKit.h"

#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
// The shell's own lookup sets the exit status, 0 when the program is found, so the program is not
// started just to find out. The name goes into the command unquoted and must be a plain word.
bool have (const char* program)
{
    return std::system ((juce::String ("command -v ") + program + " > /dev/null 2>&1").toRawUTF8()) == 0;
}

/** What a command printed, trimmed; nothing when it failed. */
std::optional<juce::String> run (const juce::String& command)
{
    // Output goes through a temporary file because std::system hands back only a status. The
    // redirection is appended to the text, so the command should be a single one; of a pipe or
    // list, just the last part would be caught.
    const auto out = juce::File::createTempFile (".out");
    const int status = std::system ((command + " > \"" + out.getFullPathName() + "\" 2>/dev/null").toRawUTF8());
    const auto text = out.loadFileAsString().trim();
    out.deleteFile();
    // A command that succeeds without printing gives an empty string, which is not the same as
    // nullopt. A comparison with an expected string therefore also fails when the command itself
    // failed.
    return status == 0 ? std::optional (text) : std::nullopt;
}

// The expression ends up inside double quotes in the shell command, so strings within it need
// single quotes, as in starts-with(name(), 'bank'), and it must not hold a dollar sign or
// backquotes.
std::optional<juce::String> xpath (const juce::File& file, const juce::String& expression)
{
    return run ("xmllint --xpath \"" + expression + "\" \"" + file.getFullPathName() + "\"");
}

/** A reader of the framework's memory-block base-64 written apart from it: the kit's aud0 as
    16-bit samples, printed as "<count> <rms error against a 1 kHz sine of peak 0.5 at 22050 Hz>". */
constexpr const char* kPythonReader = R"PY(
import math, struct, sys, xml.etree.ElementTree as ET
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
text = ET.parse(sys.argv[1]).getroot().find("Trig").get("aud0")
count, chars = text.split(".", 1)
count = int(count)
bits = 0
for i, c in enumerate(chars):
    bits |= alphabet.index(c) << (6 * i)
data = (bits & ((1 << (8 * count)) - 1)).to_bytes(count, "little")
samples = [v / 32767.0 for v in struct.unpack("<%dh" % (count // 2), data)]
err = math.sqrt(sum((s - 0.5 * math.sin(2 * math.pi * 1000 * i / 22050)) ** 2 for i, s in enumerate(samples)) / len(samples))
print(len(samples), "%.6f" % err)
)PY";

// Names count from 0, so nine pads end at "Pad 8" and the eighth is "Pad 7"; that tells a test
// which pads were kept.
std::vector<TriggerPad> padsNamed (int count)
{
    std::vector<TriggerPad> pads ((size_t) count);
    for (int i = 0; i < count; ++i)
        pads[(size_t) i].name = "Pad " + juce::String (i);
    return pads;
}

// Hands the file back so that the call can stand as an argument, for example inside readKitFile.
juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.replaceWithText (text);
    return file;
}
} // namespace

TEST (TriggerKit, KitFilesAsXmllintAndAPythonReaderSeeThem)
{
    if (! have ("xmllint") || ! have ("python3"))
        GTEST_SKIP() << "xmllint or python3 is not installed: the kit files are not checked from outside";

    nvtest::TempFolder temp;

    // A root without pads loads as one "Kick" on 36.
    const auto empty = writeText (temp.file ("Empty.nvkit"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<NVKit/>\r\n");
    // Shows from outside that the file parses and has no child elements, so the pad found below is
    // the reader's own doing.
    EXPECT_EQ (xpath (empty, "count(/NVKit/*)"), juce::String ("0"));
    const auto kick = triggerkit::readKitFile (empty, 48000.0);
    ASSERT_TRUE (kick.ok()) << kick.error;
    ASSERT_EQ (kick.pads.size(), 1u);
    EXPECT_EQ (kick.pads[0].name, "Kick");
    EXPECT_EQ (kick.pads[0].midiNote, 36);

    // Nine pads on disk, eight read.
    const auto nine = temp.file ("Nine.nvkit");
    // The limit of eight lies in the reader: the writer puts out all nine, and the reader keeps
    // the first eight.
    ASSERT_TRUE (triggerkit::writeKitFile (nine, padsNamed (9), 48000.0).wasOk());
    EXPECT_EQ (xpath (nine, "count(/NVKit/Trig)"), juce::String ("9"));
    const auto eight = triggerkit::readKitFile (nine, 48000.0);
    ASSERT_EQ (eight.pads.size(), 8u);
    EXPECT_EQ (eight.pads[7].name, "Pad 7");

    // A pad without takes: empty level lists, no bank or aud attributes, 16 tmpl values.
    const auto bare = temp.file ("Bare.nvkit");
    ASSERT_TRUE (triggerkit::writeKitFile (bare, padsNamed (1), 48000.0).wasOk());
    // With --noout xmllint prints nothing for a well-formed file, so the empty string means
    // success; a parse error would give nullopt.
    EXPECT_EQ (run ("xmllint --noout \"" + bare.getFullPathName() + "\""), juce::String());
    for (const char* list : { "takeDb", "takeDbE", "takeBr" })
    {
        // string-length gives 0 for a missing attribute too, so the count is needed as well:
        // together the checks mean present but empty.
        EXPECT_EQ (xpath (bare, juce::String ("count(/NVKit/Trig/@") + list + ")"), juce::String ("1")) << list;
        EXPECT_EQ (xpath (bare, juce::String ("string-length(/NVKit/Trig/@") + list + ")"), juce::String ("0")) << list;
    }
    EXPECT_EQ (xpath (bare, "count(/NVKit/Trig/@*[starts-with(name(), 'bank') or starts-with(name(), 'aud')])"),
               juce::String ("0"));
    // Counts commas, as the length less the length with the commas removed. The lists end in a
    // comma, so 16 values give 16, not 15.
    EXPECT_EQ (xpath (bare, "string-length(/NVKit/Trig/@tmpl) - string-length(translate(/NVKit/Trig/@tmpl, ',', ''))"),
               juce::String ("16"));
    EXPECT_EQ (xpath (bare, "string(/NVKit/Trig/@guardMs)"), juce::String ("30.0"));

    // A 1 kHz tone of 0.1 s at 48 kHz as take 0: 2205 samples at 22050 Hz, within 1e-3 RMS.
    auto pads = padsNamed (1);
    // 4800 samples at 48 kHz become 4800 * 22050 / 48000 = 2205, stored as 4410 bytes; that byte
    // count is what stands before the dot in aud0.
    pads[0].takeCount = 1;
    pads[0].takeAudio[0] = nvtest::sineSignal (1000.0, 48000.0, 4800, 0.5f);
    pads[0].takeAudioValid[0] = true;
    const auto tone = temp.file ("Tone.nvkit");
    ASSERT_TRUE (triggerkit::writeKitFile (tone, pads, 48000.0).wasOk());
    const auto script = writeText (temp.file ("read_aud.py"), kPythonReader);
    // Reading the tone back with the kit's own decoder would pass even if encoder and decoder
    // shared one mistake, such as a swapped bit order.
    const auto decoded = run ("python3 \"" + script.getFullPathName() + "\" \"" + tone.getFullPathName() + "\"");
    ASSERT_TRUE (decoded.has_value());
    const auto fields = juce::StringArray::fromTokens (*decoded, " ", "");
    ASSERT_EQ (fields.size(), 2) << *decoded;
    EXPECT_EQ (fields[0], "2205");
    EXPECT_LT (fields[1].getDoubleValue(), 1.0e-3);
}

TEST (TriggerKit, TakeAudioFollowsTheRateItIsLoadedAt)
{
    // The text holds audio at 22050 Hz whatever the source rate, so decoding needs only the target
    // rate: 4800 samples are stored as 2205 and come back as 4410 at 44100 Hz.
    const auto tone = nvtest::sineSignal (1000.0, 48000.0, 4800, 0.5f);
    const auto text = triggerkit::encodeTakeAudio (tone, 48000.0);

    juce::AudioBuffer<float> back;
    ASSERT_TRUE (triggerkit::decodeTakeAudio (text, back, 44100.0));
    EXPECT_EQ (back.getNumChannels(), 1);
    EXPECT_EQ (back.getNumSamples(), 4410); // about 0.92 of 4800
    // A step of 97 lands on shifting phases of the 44.1-sample period, so a wrong pitch or an
    // offset would show.
    for (int i = 0; i < back.getNumSamples(); i += 97)
        EXPECT_NEAR (back.getSample (0, i), 0.5f * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 44100.0), 8e-3) << i; // two linear steps

    // Below 8 kHz the rate counts as 8 kHz, both ways.
    EXPECT_EQ (triggerkit::encodeTakeAudio (tone, 6000.0), triggerkit::encodeTakeAudio (tone, 8000.0));
    ASSERT_TRUE (triggerkit::decodeTakeAudio (text, back, 6000.0));
    // 2205 * 8000 / 22050 = 800; a true 6000 Hz would give 600.
    EXPECT_EQ (back.getNumSamples(), 800);

    // Values past full scale are held at ±32767.
    juce::AudioBuffer<float> loud (1, 4);
    loud.setSample (0, 0, 1.5f);
    loud.setSample (0, 1, -3.0f);
    // Both directions run at 22050 Hz, so no interpolation touches the peaks. The exact 1.0 and
    // -1.0 show that both signs share the scale of 32767.
    ASSERT_TRUE (triggerkit::decodeTakeAudio (triggerkit::encodeTakeAudio (loud, 22050.0), back, 22050.0));
    EXPECT_EQ (back.getSample (0, 0), 1.0f);
    EXPECT_EQ (back.getSample (0, 1), -1.0f);
}

TEST (TriggerKit, TakeTextsWithoutAudioEmptyTheTake)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    // Four bytes need six characters, so "4.!!!!!!" has the right length and fails on its
    // characters alone. The 64-byte block needs 86 characters after the dot and keeps 83, too few
    // for its count. A single byte is half a 16-bit sample.
    const Case cases[] = {
        { "empty text", {} },
        { "a single byte", juce::MemoryBlock ("\x01", 1).toBase64Encoding() },
        { "no dot", "4ABCDEF" },
        { "a count the framework would allocate blindly", "4000000000.AAAA" },
        { "a negative count", "-4.AAAA" },
        { "characters outside the alphabet", "4.!!!!!!" },
        { "cut short", juce::MemoryBlock (64, true).toBase64Encoding().dropLastCharacters (3) },
    };

    for (const auto& c : cases)
    {
        // Starts with 100 samples, so the zero sizes below prove that a refused text clears old
        // audio instead of leaving it in place.
        juce::AudioBuffer<float> take (1, 100);
        EXPECT_FALSE (triggerkit::decodeTakeAudio (c.text, take, 48000.0)) << c.name;
        EXPECT_EQ (take.getNumChannels(), 0) << c.name;
        EXPECT_EQ (take.getNumSamples(), 0) << c.name;
    }

    EXPECT_EQ (triggerkit::encodeTakeAudio (juce::AudioBuffer<float>(), 48000.0), juce::String());
    EXPECT_EQ (triggerkit::encodeTakeAudio (juce::AudioBuffer<float> (1, 1), 48000.0), juce::String())
        << "one sample at 48 kHz is less than one at 22050 Hz";
}

TEST (TriggerKit, EveryFieldSurvivesAWriteAndRead)
{
    // Values compared exactly, such as -12.25, 0.125 and 42.5, have exact binary forms and fit the
    // decimals written for them. 0.61 and 0.31 have none, hence the looser comparison for those.
    TriggerPad pad;
    pad.name = "Snare & \"rim\"";
    pad.midiNote = 40;
    pad.velocityFromHit = false;
    pad.samplePath = "/samples/snare.wav";
    pad.tmplN = 2;
    pad.simLo = 0.61f;
    pad.guardMs = 42.5f;
    pad.type = TriggerPad::snare;
    pad.cutSelf = true;
    pad.takeCount = 2;
    pad.takeDb = { -12.25f, -9.5f };
    pad.takeDbE = { -15.0f, -11.75f };
    pad.takeBr = { 0.125f, 0.5f };
    for (int k = 0; k < 32; ++k)
        pad.bank[1][(size_t) k] = 0.01f * (float) k;
    pad.tmpl[15] = 0.75f;
    // Made, written and read at 22050 Hz, so the 300 samples come back one for one and only the
    // 16-bit rounding is left to tolerate.
    pad.takeAudio[1] = nvtest::sineSignal (440.0, 22050.0, 300, 0.25f);
    pad.takeAudioValid[1] = true;
    pad.takeAudioValid[0] = true; // flagged but empty: written empty, read back without audio

    // The round trip stays in memory: writeKitXml fills the element and readPad takes it from
    // there, so neither a file nor the escaping of the quotes in the name plays a part.
    juce::XmlElement root (triggerkit::kRootTag);
    triggerkit::writeKitXml (root, { pad }, 22050.0);
    const auto* e = root.getChildByName (triggerkit::kPadTag);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("takeDb"), "-12.25,-9.50,");
    EXPECT_EQ (e->getStringAttribute ("takeBr"), "0.125,0.500,");
    // Banks go by takeCount: two takes give bank0 and bank1, and no more.
    EXPECT_TRUE (e->hasAttribute ("bank1"));
    EXPECT_FALSE (e->hasAttribute ("bank2"));
    EXPECT_TRUE (e->hasAttribute ("aud0"));
    EXPECT_EQ (e->getStringAttribute ("aud0"), juce::String());
    const juce::StringArray order { "name", "note", "vel", "sample", "tmplN", "simLo", "guardMs", "type", "cutSelf", "takeCount",
                                    "takeDb", "takeDbE", "takeBr", "bank0", "bank1", "tmpl", "aud0", "aud1" };
    // Comparing the sizes first catches an added attribute as well as a missing one; the loop then
    // holds the writer to a fixed order. A new pad field needs its place in the list above.
    ASSERT_EQ (e->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (e->getAttributeName (i), order[i]);

    TriggerPad back;
    ASSERT_TRUE (triggerkit::readPad (*e, back, 22050.0));
    EXPECT_EQ (back.name, pad.name);
    EXPECT_EQ (back.midiNote, 40);
    EXPECT_FALSE (back.velocityFromHit);
    EXPECT_EQ (back.samplePath, pad.samplePath);
    EXPECT_EQ (back.tmplN, 2);
    EXPECT_FLOAT_EQ (back.simLo, 0.61f);
    EXPECT_EQ (back.guardMs, 42.5f);
    EXPECT_EQ (back.type, TriggerPad::snare);
    EXPECT_TRUE (back.cutSelf);
    EXPECT_EQ (back.takeCount, 2);
    EXPECT_EQ (back.takeDbE[1], -11.75f);
    EXPECT_FLOAT_EQ (back.bank[1][31], 0.31f);
    EXPECT_EQ (back.tmpl[15], 0.75f);
    // The flag follows what could be decoded, not whether aud0 exists, which is why take 0 comes
    // back without it.
    EXPECT_FALSE (back.takeAudioValid[0]);
    EXPECT_EQ (back.takeAudio[0].getNumSamples(), 0);
    ASSERT_TRUE (back.takeAudioValid[1]);
    ASSERT_EQ (back.takeAudio[1].getNumSamples(), 300);
    EXPECT_NEAR (back.takeAudio[1].getSample (0, 17), pad.takeAudio[1].getSample (0, 17), 1.0f / 32767.0f);
}

TEST (TriggerKit, ValuesFromAKitAreKeptInTheirRanges)
{
    struct Case
    {
        const char* attributes;
        int note, type, takeCount;
        float guardMs;
    };

    // Numbers out of range go to the nearer end: note 0 to 127, takeCount 0 to 12, guardMs 30 to
    // 250. An unknown type falls back to 0 instead, so 9 does not turn into the highest type.
    // "60x" is read up to the x, and "nan" ends at 30.
    const Case cases[] = {
        { "", 36, 0, 0, 30.0f },
        { "note='300' guardMs='1e12' type='9' takeCount='40'", 127, 0, 12, 250.0f },
        { "note='-4' guardMs='-5' type='-1' takeCount='-2'", 0, 0, 0, 30.0f },
        { "note='60x' guardMs='nan' type='5'", 60, 5, 0, 30.0f },
        { "guardMs='95.5' type='3' takeCount='3'", 36, 3, 3, 95.5f },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (juce::String ("<Trig ") + c.attributes + "/>");
        ASSERT_NE (xml, nullptr) << c.attributes;
        TriggerPad pad;
        ASSERT_TRUE (triggerkit::readPad (*xml, pad, 48000.0)) << c.attributes;
        EXPECT_EQ (pad.midiNote, c.note) << c.attributes;
        EXPECT_EQ (pad.type, c.type) << c.attributes;
        EXPECT_EQ (pad.takeCount, c.takeCount) << c.attributes;
        EXPECT_EQ (pad.guardMs, c.guardMs) << c.attributes;
    }

    // Short, long and broken lists: what is there is read, the rest stays 0.
    TriggerPad pad;
    // Only the first takeDb entry is a number, so the second take keeps 0. tmpl offers 18 values
    // for 16 places: the 16th lands in tmpl[15] and the last two are dropped.
    const auto xml = juce::parseXML ("<Trig takeCount='2' takeDb='-3.5,,x,' tmpl='1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,'/>");
    ASSERT_TRUE (triggerkit::readPad (*xml, pad, 48000.0));
    EXPECT_EQ (pad.takeDb[0], -3.5f);
    EXPECT_EQ (pad.takeDb[1], 0.0f);
    EXPECT_EQ (pad.tmpl[15], 16.0f);
}

TEST (TriggerKit, BrokenKitsAreRefusedWhole)
{
    nvtest::TempFolder temp;
    // Only the second pad gets audio, so damage to its aud0 shows that one bad pad discards the
    // intact first one too.
    auto pads = padsNamed (2);
    pads[1].takeCount = 1;
    pads[1].takeAudio[0] = nvtest::sineSignal (300.0, 48000.0, 2000);
    pads[1].takeAudioValid[0] = true;
    const auto good = triggerkit::kitText (pads, 48000.0);

    struct Case
    {
        const char* name;
        juce::String text;
    };

    // The first replacement changes the opening and the closing tag alike, so the text stays
    // well-formed and fails on its root name alone. The added 99 lands in front of the byte count,
    // which then claims far more bytes than the characters hold.
    const Case cases[] = {
        { "a wrong root", good.replace ("NVKit", "NVKat") },
        { "a truncated file", good.substring (0, good.length() / 2) },
        { "broken base-64", good.replace ("aud0=\"", "aud0=\"99") },
        { "not XML at all", "RIFF....WAVEfmt " },
    };

    for (const auto& c : cases)
    {
        const auto file = writeText (temp.file ("Bad.nvkit"), c.text);
        const auto read = triggerkit::readKitFile (file, 48000.0);
        EXPECT_FALSE (read.ok()) << c.name;
        EXPECT_TRUE (read.pads.empty()) << c.name;
    }

    // 50 MB: refused before it is read.
    const auto huge = temp.file ("Huge.nvkit");
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read. The closing tag is put back after 50 MiB of blanks, which keeps the XML
        // well-formed and leaves the size as the reason for refusal.
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out.writeText (good.upToLastOccurrenceOf ("</NVKit>", false, false), false, false, nullptr);
        juce::String padding = juce::String::repeatedString (" ", 1024 * 1024);
        for (int i = 0; i < 50; ++i)
            out.writeText (padding, false, false, nullptr);
        out.writeText ("</NVKit>", false, false, nullptr);
    }
    const auto read = triggerkit::readKitFile (huge, 48000.0);
    EXPECT_FALSE (read.ok());
    EXPECT_TRUE (read.pads.empty());

    // The unchanged text loads, so the refusals above come from what was done to it and not from
    // the kit itself.
    EXPECT_TRUE (triggerkit::readKitFile (writeText (temp.file ("Good.nvkit"), good), 48000.0).ok());
}

TEST (TriggerKit, NamesAndPlaces)
{
    nvtest::TempFolder temp;
    // An extension is replaced, added or kept, not stacked: x.txt does not become x.txt.nvkit.
    EXPECT_EQ (triggerkit::saveTargetFor (temp.file ("x.txt")), temp.file ("x.nvkit"));
    EXPECT_EQ (triggerkit::saveTargetFor (temp.file ("x")), temp.file ("x.nvkit"));
    EXPECT_EQ (triggerkit::saveTargetFor (temp.file ("x.nvkit")), temp.file ("x.nvkit"));

    // A path whose file is gone gets the same label as no path at all, so the next two names need
    // files on disk; their content is no kit, and the label does not mind. Only the last extension
    // is dropped, so "Live set.v2" keeps its dot.
    EXPECT_EQ (triggerkit::kitLabelText (juce::File()), "Unsaved kit");
    EXPECT_EQ (triggerkit::kitLabelText (temp.file ("Gone.nvkit")), "Unsaved kit");
    EXPECT_EQ (triggerkit::kitLabelText (writeText (temp.file ("Live set.v2.nvkit"), "x")), "Live set.v2");
    EXPECT_EQ (triggerkit::kitLabelText (writeText (temp.file ("Plain"), "x")), "Plain");

    // Just the end is compared, since the part before it depends on the user and the platform.
    EXPECT_TRUE (triggerkit::kitFolder().getFullPathName().endsWith ("Norvalento/Voice Profiles/Kits"));
}
