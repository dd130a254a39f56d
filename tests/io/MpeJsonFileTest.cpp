// Written files are checked with JUCE's JSON parser, which keeps the keys in the order of the
// text; reading is checked on hand-written texts.

#include "io/MpeJsonFile.h"

#include "io/PluginStateTestSupport.h"
#include "model/NoteStore.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Keys = std::vector<juce::String>;

// Gives the names in the order the parser met them in the text. Anything but an object gives an
// empty list, so a value of the wrong type shows up as a failed comparison rather than a crash.
Keys keysOf (const juce::var& object)
{
    Keys keys;

    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            keys.push_back (property.name.toString());

    return keys;
}

// Compared as whole lists, so a key that is missing, extra or out of order fails the test.
const Keys kRootKeys { "format", "version", "loopEndBeat", "loopEndManual", "loopCount", "notes" };
// The longest form of a note. The last three keys and "ghosted" are flags that a note without them
// leaves out, as do empty expression curves; "pitchPoints" stays even when it is empty.
const Keys kFullNoteKeys { "noteNumber", "startBeat", "lengthBeats", "velocity", "releaseVelocity", "ghosted", "pitchPoints",
                           "pressurePoints", "slidePoints", "panPoints", "prEd", "slEd", "paEd" };
// Pitch points use long key names and carry their handles in full; expression points use the short
// names below and drop the handles when they are all zero.
const Keys kPitchPointKeys { "time", "pitchOffset", "handleInX", "handleInY", "handleOutX", "handleOutY", "handlesBroken" };
const Keys kHandledExpressionPointKeys { "t", "v", "hix", "hiy", "hox", "hoy", "broken" };
const Keys kPlainExpressionPointKeys { "t", "v" };

// Compares doubles exactly, not nearly: a value written as text has to come back as the same
// number. The size check guards the indexing below, and when it fails it leaves only this helper,
// so the calling test carries on with its other checks.
void expectSamePoints (const CurvePointList& actual, const CurvePointList& expected, const char* curve)
{
    SCOPED_TRACE (curve);
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].time, expected[i].time);
        EXPECT_EQ (actual[i].value, expected[i].value);
        EXPECT_EQ (actual[i].handleInX, expected[i].handleInX);
        EXPECT_EQ (actual[i].handleInY, expected[i].handleInY);
        EXPECT_EQ (actual[i].handleOutX, expected[i].handleOutX);
        EXPECT_EQ (actual[i].handleOutY, expected[i].handleOutY);
        EXPECT_EQ (actual[i].handlesBroken, expected[i].handlesBroken);
        // Checked against false instead of the expected point, because the format has no key for
        // this flag.
        EXPECT_FALSE (actual[i].isOrigin);
    }
}

class MpeJsonFile : public ::testing::Test
{
protected:
    // The name matters as much as the text, since its extension picks the reader. Returning the
    // file lets a call sit directly inside readMpeJson().
    juce::File writeText (const juce::String& name, const juce::String& text)
    {
        const auto file = temp.file (name);
        file.replaceWithText (text);
        return file;
    }

    /** The store's notes written to the chosen file; the text parsed with JUCE's own parser. */
    juce::var writeAndParse (const std::vector<Note>& notes, const juce::String& name = "sketch.mpe",
                             const MpeJsonLoop& loop = {})
    {
        // Replaces the notes of an earlier call, so the file holds just the ones passed in.
        store.replaceAllNotes (notes);
        const auto result = writeMpeJson (temp.file (name), store, loop);
        EXPECT_TRUE (result.written);
        EXPECT_FALSE (result.failed());

        // Read from the file the writer reports, as its name can differ from the chosen one when
        // the extension is changed.
        writtenText = result.file.loadFileAsString();
        juce::var root;
        EXPECT_TRUE (juce::JSON::parse (writtenText, root).wasOk()) << writtenText;
        return root;
    }

    // GoogleTest builds a new fixture for each test, so neither files nor notes carry over from
    // one test to the next.
    nvtest::TempFolder temp;
    NoteStore store;
    // Kept beside the parsed value because parsing loses the layout, such as line breaks.
    juce::String writtenText;
};

//==================================================================================================
TEST_F (MpeJsonFile, FullyFeaturedNoteRoundTripsEveryFieldTheFormatCarriesInTheFormatsKeyOrder)
{
    const auto full = nvtest::makeFullyFeaturedNote();

    Note plain;  // pressure only: the other expression keys and the flags are left out
    plain.noteNumber = 40;
    plain.startBeat = 0.125;
    plain.pressurePoints = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75) };

    // The loop's three values are the end beat, the manual flag and the count, each read back from
    // the root below.
    const auto root = writeAndParse ({ full, plain }, "sketch.mpe", { 12.5, true, 3.0 });

    EXPECT_FALSE (writtenText.containsChar ('\n'));
    EXPECT_EQ (keysOf (root), kRootKeys);
    EXPECT_EQ (root["format"].toString(), "Norvalento-MPE");
    // The type is checked before the value, as the cast to int would also accept 2.0 or the string
    // "2".
    EXPECT_TRUE (root["version"].isInt());
    EXPECT_EQ ((int) root["version"], 2);
    EXPECT_EQ ((double) root["loopEndBeat"], 12.5);
    EXPECT_TRUE (root["loopEndManual"].isBool() && (bool) root["loopEndManual"]);
    EXPECT_EQ ((double) root["loopCount"], 3.0);

    const auto* notes = root["notes"].getArray();
    ASSERT_NE (notes, nullptr);
    ASSERT_EQ (notes->size(), 2);

    const auto& fullJson = notes->getReference (0);
    EXPECT_EQ (keysOf (fullJson), kFullNoteKeys);
    EXPECT_TRUE (fullJson["noteNumber"].isInt());
    EXPECT_EQ (keysOf (fullJson["pitchPoints"][1]), kPitchPointKeys);
    // Two points of one curve can differ in form: the first has no handles and gets two keys, the
    // second has some and gets seven.
    EXPECT_EQ (keysOf (fullJson["pressurePoints"][0]), kPlainExpressionPointKeys);
    EXPECT_EQ (keysOf (fullJson["pressurePoints"][1]), kHandledExpressionPointKeys);
    EXPECT_EQ (keysOf (notes->getReference (1)),
               (Keys { "noteNumber", "startBeat", "lengthBeats", "velocity", "releaseVelocity", "pitchPoints", "pressurePoints" }));
    // An empty pitch curve is written as an empty array, unlike an empty expression curve, whose
    // key is left out.
    EXPECT_EQ (notes->getReference (1)["pitchPoints"].getArray()->size(), 0);

    const auto read = readMpeJson (temp.file ("sketch.mpe"));
    ASSERT_EQ (read.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& expected = i == 0 ? full : plain;
        const auto& actual = read[i];
        SCOPED_TRACE (i);

        EXPECT_EQ (actual.noteNumber, expected.noteNumber);
        EXPECT_EQ (actual.startBeat, expected.startBeat);
        EXPECT_EQ (actual.lengthBeats, expected.lengthBeats);
        EXPECT_EQ (actual.velocity, expected.velocity);
        EXPECT_EQ (actual.releaseVelocity, expected.releaseVelocity);
        EXPECT_EQ (actual.ghosted, expected.ghosted);
        expectSamePoints (actual.pitchPoints, expected.pitchPoints, "pitch");
        expectSamePoints (actual.pressurePoints, expected.pressurePoints, "pressure");
        expectSamePoints (actual.slidePoints, expected.slidePoints, "slide");
        expectSamePoints (actual.panPoints, expected.panPoints, "pan");
        EXPECT_EQ (actual.pressureEdited, expected.pressureEdited);
        EXPECT_EQ (actual.slideEdited, expected.slideEdited);
        EXPECT_EQ (actual.panEdited, expected.panEdited);

        // Not part of the format: a read note carries the defaults.
        const Note defaults;
        EXPECT_EQ (actual.microPitch, defaults.microPitch);
        EXPECT_EQ (actual.linkGroup, defaults.linkGroup);
        EXPECT_EQ (actual.hasCustomColours, defaults.hasCustomColours);
        EXPECT_EQ (actual.colourA, defaults.colourA);
        EXPECT_EQ (actual.opacity, defaults.opacity);
        EXPECT_TRUE (actual.pitchLfos.empty());
        EXPECT_TRUE (actual.exprLfos.empty());
        EXPECT_FALSE (actual.hasChop);
        EXPECT_EQ (actual.curveOriginBeat, defaults.curveOriginBeat);
    }
}

TEST_F (MpeJsonFile, ExpressionPointWritesHandleKeysOnlyWhenAHandleIsNotZero)
{
    // The broken flag alone brings no handle keys, so it is lost in the file and reads back as
    // false below.
    CurvePoint brokenWithoutHandles (0.5, 0.3);
    brokenWithoutHandles.handlesBroken = true;

    CurvePoint nanHandle (0.75, 0.4);  // a NaN counts as a handle, and JSON writes it as null
    nanHandle.handleInX = std::numeric_limits<double>::quiet_NaN();

    Note note;
    note.slidePoints = { brokenWithoutHandles, nanHandle };

    const auto root = writeAndParse ({ note });
    const auto& slide = root["notes"][0]["slidePoints"];

    EXPECT_EQ (keysOf (slide[0]), kPlainExpressionPointKeys);
    // One handle value that is not zero brings in all four handle keys. "broken" stays out because
    // it is written only when set.
    EXPECT_EQ (keysOf (slide[1]), (Keys { "t", "v", "hix", "hiy", "hox", "hoy" }));
    // A missing key would read as void too; the key list checked just above shows that this one is
    // present and null.
    EXPECT_TRUE (slide[1]["hix"].isVoid());

    const auto read = readMpeJson (temp.file ("sketch.mpe"));
    ASSERT_EQ (read.size(), 1u);
    ASSERT_EQ (read[0].slidePoints.size(), 2u);
    EXPECT_FALSE (read[0].slidePoints[0].handlesBroken);
    // The null reads as 0, so a NaN does not survive the round trip.
    EXPECT_EQ (read[0].slidePoints[1].handleInX, 0.0);
}

//==================================================================================================
TEST_F (MpeJsonFile, ReadsMissingKeysAsTheirDefaultsAndClampsNothing)
{
    // Eight array elements, of which four are objects. The foreign format name and version do not
    // stop the reading.
    const auto notes = readMpeJson (writeText (
        "hand.mpe",
        R"({"format": "Other", "version": 9, "notes": [)"
        R"({},)"
        R"({"noteNumber": 200.7, "startBeat": -3, "lengthBeats": 0, "velocity": 0, "releaseVelocity": 300, "ghosted": true},)"
        R"(1, "text", null, [],)"
        R"({"noteNumber": 61, "pitchPoints": [{"time": 0.5}, 7], "pressurePoints": [{"t": 0.5}, {"t": 1, "v": 0.2, "hix": 0.1, "broken": true}, 3],)"
        R"( "slidePoints": {"t": 1}, "prEd": true, "paEd": false},)"
        R"({"startBeat": " 2.5", "lengthBeats": "1e99999999999", "velocity": "-7.9", "ghosted": "yes"})"
        R"(]})"));

    // The number, the string, the null and the nested array are skipped without ending the list,
    // so the notes after them are still read.
    ASSERT_EQ (notes.size(), 4u);

    EXPECT_EQ (notes[0].noteNumber, 0);
    EXPECT_EQ (notes[0].startBeat, 0.0);
    EXPECT_EQ (notes[0].lengthBeats, 0.0);
    // A missing velocity reads as 100 and a missing release velocity as 64, while the other
    // missing numbers read as 0.
    EXPECT_EQ (notes[0].velocity, 100);
    EXPECT_EQ (notes[0].releaseVelocity, 64);
    EXPECT_FALSE (notes[0].ghosted);
    EXPECT_TRUE (notes[0].pitchPoints.empty() && notes[0].pressurePoints.empty());
    EXPECT_FALSE (notes[0].pressureEdited || notes[0].slideEdited || notes[0].panEdited);

    // The fraction is cut off, 200.7 to 200, and the result may lie above 127.
    EXPECT_EQ (notes[1].noteNumber, 200);
    EXPECT_EQ (notes[1].startBeat, -3.0);
    EXPECT_EQ (notes[1].lengthBeats, 0.0);
    // A velocity of 0 that is present stays 0; only a missing key gives 100.
    EXPECT_EQ (notes[1].velocity, 0);
    EXPECT_EQ (notes[1].releaseVelocity, 300);
    EXPECT_TRUE (notes[1].ghosted);

    const auto& third = notes[2];
    EXPECT_EQ (third.noteNumber, 61);
    // The 7 in the array is not an object, so one point remains of two elements.
    ASSERT_EQ (third.pitchPoints.size(), 1u);
    EXPECT_EQ (third.pitchPoints[0].time, 0.5);
    EXPECT_EQ (third.pitchPoints[0].value, 0.0);
    ASSERT_EQ (third.pressurePoints.size(), 2u);
    EXPECT_EQ (third.pressurePoints[0].value, 0.0);
    EXPECT_FALSE (third.pressurePoints[0].handlesBroken);
    EXPECT_EQ (third.pressurePoints[1].handleInX, 0.1);
    // This point names only "hix" of its four handles; the others read as 0.
    EXPECT_EQ (third.pressurePoints[1].handleOutY, 0.0);
    EXPECT_TRUE (third.pressurePoints[1].handlesBroken);
    // Here "slidePoints" is an object where an array belongs, which reads as an empty curve and
    // leaves the rest of the note intact.
    EXPECT_TRUE (third.slidePoints.empty());
    EXPECT_TRUE (third.pressureEdited);
    EXPECT_FALSE (third.slideEdited || third.panEdited);

    // Strings read as the numbers they spell; a number past the double range reads 0.
    EXPECT_EQ (notes[3].startBeat, 2.5);
    EXPECT_EQ (notes[3].lengthBeats, 0.0);
    // Cut towards zero: "-7.9" gives -7, not -8.
    EXPECT_EQ (notes[3].velocity, -7);
    EXPECT_TRUE (notes[3].ghosted);
}

TEST_F (MpeJsonFile, ExtensionDecidesBetweenJsonAndMidi)
{
    // The same text goes under each name, so only the extension can change the result.
    const juce::String oneNote = R"({"notes": [{"noteNumber": 64}]})";

    const std::pair<const char*, size_t> cases[] {
        { "take.mpe", 1 },
        { "take.MPE", 1 },
        { "take.json", 0 },     // read as MIDI, which it is not
        { "take.mpe.mid", 0 },  // only the last extension counts
    };

    for (const auto& [name, count] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (readMpeJson (writeText (name, oneNote)).size(), count);
    }
}

TEST_F (MpeJsonFile, TextWithoutANotesArrayOfObjectsGivesAnEmptyList)
{
    // The texts fail in different ways: wrong root or "notes" type, no objects among the elements,
    // broken syntax, then nesting and numbers too long to parse. The cut-short text holds one
    // complete note, yet gives none.
    const juce::String texts[] {
        R"([{"noteNumber": 60}])",
        R"({"notes": {"0": {"noteNumber": 60}}})",
        R"({"notes": [1, 2, "three"]})",
        R"({"notes": [{"noteNumber": 60})",  // cut short
        "not JSON at all",
        "",
        // Beyond what the parser survives: refused before parsing.
        "{\"notes\": " + juce::String::repeatedString ("[", 100000),
        R"({"notes": [{"noteNumber": 123456789012345678901234567890}]})",
        R"({"notes": [{"noteNumber": 1e-00012345678901}]})",
    };

    for (const auto& text : texts)
    {
        // Shortened because one of the texts is over 100,000 characters long.
        SCOPED_TRACE (text.substring (0, 60).toStdString());
        EXPECT_TRUE (readMpeJson (writeText ("bad.mpe", text)).empty());
    }

    // One missing file for each extension, so both the JSON and the MIDI path are covered.
    EXPECT_TRUE (readMpeJson (temp.file ("missing.mpe")).empty());
    EXPECT_TRUE (readMpeJson (temp.file ("missing.mid")).empty());
}

//==================================================================================================
TEST_F (MpeJsonFile, ChosenNameGetsTheMpeExtension)
{
    // Only the last extension is replaced, so "x.mpe.txt" becomes "x.mpe.mpe"; one that already
    // matches in any letter case is kept as typed.
    const std::pair<const char*, const char*> cases[] {
        { "x.midi", "x.mpe" },
        { "x", "x.mpe" },
        { "x.MPE", "x.MPE" },
        { "x.mpe.txt", "x.mpe.mpe" },
    };

    store.createNote (60, 0.0, 1.0);

    for (const auto& [chosen, written] : cases)
    {
        SCOPED_TRACE (chosen);
        const auto result = writeMpeJson (temp.file (chosen), store, {});

        EXPECT_TRUE (result.written);
        EXPECT_EQ (result.file, temp.file (written));
        // "x.midi" and "x" both end up as x.mpe in the same folder, so a count of 1 also shows
        // that the second write replaced the first.
        EXPECT_EQ (readMpeJson (temp.file (written)).size(), 1u);
        // When the name was changed, nothing may appear under the name that was chosen.
        EXPECT_TRUE (result.file == temp.file (chosen) || ! temp.file (chosen).exists());
    }
}

TEST_F (MpeJsonFile, EmptyChosenPathWritesNothingAndWarnsOfNothing)
{
    const auto result = writeMpeJson (juce::File(), store, {});

    // Neither written nor failed is a third outcome, so a caller must not take "not written" for
    // an error.
    EXPECT_FALSE (result.written);
    EXPECT_FALSE (result.failed());
    EXPECT_EQ (result.file, juce::File());
}

/** Limits the size of any file this process writes, as a full disk would, for its lifetime. */
TEST_F (MpeJsonFile, FailedWriteWarnsAndLeavesThePreviousFileIntact)
{
    const auto target = writeText ("sketch.mpe", "previous sketch");

    // Far less than a stream buffer, so a write that is only checked on flush would pass.
    store.addNoteWithData (nvtest::makeFullyFeaturedNote());

    // Declared outside the block so that it outlives the limit, which has to be lifted before the
    // checks and the second write.
    MpeJsonWriteResult result;

    {
        const nvtest::ScopedFileSizeLimit diskAlmostFull (64);
        result = writeMpeJson (target, store, {});
    }

    EXPECT_FALSE (result.written);
    ASSERT_TRUE (result.failed());
    EXPECT_EQ (result.warningTitle, "Export MPE Sketch");
    EXPECT_EQ (result.warningText,
               "Norvalento could not write the selected file. Check the folder permissions and free space.");
    EXPECT_EQ (target.loadFileAsString(), "previous sketch");
    // The one file left is the target itself.
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "a temporary file was left";

    // With room again the same write goes through.
    EXPECT_TRUE (writeMpeJson (target, store, {}).written);
    EXPECT_EQ (readMpeJson (target).size(), 1u);
}
} // namespace
