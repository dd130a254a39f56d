/*
 * Writes stamp files into a temporary folder, both as raw text and through writePatternStampFile,
 * and checks what readPatternStampFile makes of them. Tables of cases cover missing keys, values
 * out of range, odd shapes and optional keys; each case writes its file, reads it and compares.
 * The reader reports no error: a file it cannot use comes back as a stamp without notes that still
 * names its file. The round trip is also checked through juce::JSON and Python, so that a mistake
 * shared by the project's writer and reader would show.
 */
#include "roll/panels/stamps/PatternStampFile.h"

#include "roll/panels/stamps/PythonJsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// A stamp file reads back as it was written, keys in their order, and a file from outside (typed
// by hand, cut short or hostile) never gives a stamp that could not have been written.

namespace nvtest
{
namespace
{
// Gives each test a folder of its own. Within a test a file name may be used again, since a later
// write replaces the earlier text.
class PatternStampFile : public ::testing::Test
{
public:
    // A failed write is reported but does not stop the test; the file is returned either way.
    juce::File write (const juce::String& fileName, const juce::String& text)
    {
        auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** The property names of a JSON object, in the order the file holds them. */
    static juce::StringArray keysOf (const juce::var& object)
    {
        // Anything that is not an object gives an empty list.
        juce::StringArray keys;
        if (auto* dynamic = object.getDynamicObject())
            for (const auto& property : dynamic->getProperties())
                keys.add (property.name.toString());
        return keys;
    }

    static CurvePoint point (double t, double v, double handle = 0.0, bool broken = false, bool origin = false)
    {
        // One number sets all four handle values, in at (-h, h) and out at (h, -h). The signs
        // differ within each pair, so swapping in with out, or x with y, changes the result.
        CurvePoint p (t, v);
        p.handleInX = -handle;
        p.handleInY = handle;
        p.handleOutX = handle;
        p.handleOutY = -handle;
        p.handlesBroken = broken;
        p.isOrigin = origin;
        return p;
    }

    // Must stay declared before the folder, whose initialiser uses it: members are initialised in
    // the order they are declared. Only its path is used, and a directory is created there.
    juce::TemporaryFile temporary;
    juce::File folder = [this] {
        const auto f = temporary.getFile();
        f.createDirectory();
        return f;
    }();
};
} // namespace

TEST_F (PatternStampFile, FilesFromOutsideReadWithTheirDefaults)
{
    const struct
    {
        const char* fileName;
        const char* text;
        // An ASSERT that fails inside one of these functions leaves only that function, so the
        // cases after it still run.
        std::function<void (const PatternStamp&)> check;
    } cases[] = {
        { "only_offsets.nvkstamp", R"({"name":"A","notes":[{"beatOffset":1,"pitchOffset":2}]})",
          [] (const PatternStamp& s) {
              ASSERT_EQ (s.notes.size(), 1u);
              const auto& n = s.notes[0];
              EXPECT_DOUBLE_EQ (n.lengthBeats, 1.0);
              EXPECT_EQ (n.velocity, 100);
              EXPECT_DOUBLE_EQ (n.microPitch, 0.0);
              EXPECT_TRUE (n.pitchPoints.empty() && n.pressure.empty() && n.slide.empty() && n.pan.empty());
          } },
        { "bass_run.nvkstamp", R"({"notes":[{}]})",
          [] (const PatternStamp& s) {
              EXPECT_EQ (s.name, "bass_run") << "no name: the file's";
              EXPECT_TRUE (s.createdDate.isEmpty());
          } },
        { "bounds.nvkstamp", R"({"name":"B","totalBeats":99,"pitchSpan":50,"notes":[{"beatOffset":1,"lengthBeats":2}]})",
          [] (const PatternStamp& s) {
              // The note starts at 1 and lasts 2, so the stamp is 3 long whatever the file claims.
              // A single note spans no pitch, hence 0 and not 50.
              EXPECT_DOUBLE_EQ (s.totalBeats, 3.0) << "bounds come from the notes, not the file";
              EXPECT_EQ (s.pitchSpan, 0);
              EXPECT_EQ (s.noteCount, 1u);
          } },
        { "tag_text.nvkstamp", R"({"tags":"bass","notes":[{}]})",
          [] (const PatternStamp& s) { EXPECT_TRUE (s.tags.isEmpty()) << "a text is no list of tags"; } },
        { "tags_as_given.nvkstamp", R"({"tags":[" Pad","",3],"notes":[{}]})",
          [] (const PatternStamp& s) { EXPECT_EQ (s.tags, juce::StringArray ({ " Pad", "", "3" })); } },
        { "points.nvkstamp",
          R"({"notes":[{"pitchPoints":[{}, {"t":0.5,"p":2,"hix":1,"brk":true,"org":1}, {"t":1,"org":2}],"pressure":[{"t":0.5}]}]})",
          [] (const PatternStamp& s) {
              const auto& pitch = s.notes.at (0).pitchPoints;
              ASSERT_EQ (pitch.size(), 3u);
              // An empty point is kept as a point at time 0 with value 0; it is not dropped.
              EXPECT_DOUBLE_EQ (pitch[0].time, 0.0);
              EXPECT_DOUBLE_EQ (pitch[0].value, 0.0);
              EXPECT_DOUBLE_EQ (pitch[1].handleInX, 1.0);
              EXPECT_TRUE (pitch[1].handlesBroken);
              EXPECT_TRUE (pitch[1].isOrigin);
              EXPECT_FALSE (pitch[2].isOrigin) << "only 1 marks the end point";
              // The default depends on the list: a pitch point without a value gets 0, an
              // expression point 0.5.
              EXPECT_DOUBLE_EQ (s.notes[0].pressure.at (0).value, 0.5) << "an expression value's default";
          } },
        { "no_notes.nvkstamp", R"({"name":"Empty","notes":[]})",
          [] (const PatternStamp& s) { EXPECT_TRUE (s.notes.empty()); } },
        { "cut_short.nvkstamp", R"({"name":"Half","notes":[{"beatOffset":)",
          [] (const PatternStamp& s) {
              EXPECT_TRUE (s.notes.empty());
              // The name stands before the cut and is still not taken, and the file's own name
              // does not step in as it does for an object without a name.
              EXPECT_TRUE (s.name.isEmpty()) << "nothing is read from a file that is not JSON";
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = write (c.fileName, c.text);
        // Passing true here and false in the other tests shows that isFactory comes from the
        // caller and not from the file.
        const auto stamp = readPatternStampFile (file, true);
        EXPECT_EQ (stamp.file, file);
        EXPECT_TRUE (stamp.isFactory);
        c.check (stamp);
    }

    const auto missing = readPatternStampFile (folder.getChildFile ("gone.nvkstamp"), false);
    EXPECT_TRUE (missing.notes.empty());
    // Even a file that does not exist is named in the stamp.
    EXPECT_EQ (missing.file, folder.getChildFile ("gone.nvkstamp"));
}

TEST_F (PatternStampFile, HostileValuesAreBroughtIntoRange)
{
    // Finite numbers are held to the field's range, while a number too large for a double gives
    // the field's default. A length of -2 becomes 1/64 and 1e300 becomes 65536, but -1e400 becomes
    // 1.
    const struct
    {
        const char* note;
        double beatOffset, lengthBeats, microPitch;
        // Other types are converted first: the text "2.5" gives 2.5, "x" ends at the shortest
        // length, 12.9 loses its fraction, and true as a velocity is 1.
        int pitchOffset, velocity;
    } cases[] = {
        { R"({"beatOffset":-4,"lengthBeats":-2,"pitchOffset":-9,"velocity":0})", 0.0, 1.0 / 64.0, 0.0, 0, 1 },
        { R"({"beatOffset":1e12,"lengthBeats":1e300,"pitchOffset":1e12,"velocity":1e300})", 65536.0, 65536.0, 0.0, 127, 127 },
        { R"({"beatOffset":1e400,"lengthBeats":-1e400,"microPitch":1e400,"pitchOffset":300,"velocity":-1e400})", 0.0, 1.0, 0.0, 127, 100 },
        { R"({"beatOffset":"2.5","lengthBeats":"x","pitchOffset":12.9,"velocity":true})", 2.5, 1.0 / 64.0, 0.0, 12, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        const auto file = write ("hostile.nvkstamp", juce::String (R"({"notes":[)") + c.note + "]}");
        const auto stamp = readPatternStampFile (file, false);
        ASSERT_EQ (stamp.notes.size(), 1u);
        const auto& n = stamp.notes[0];
        EXPECT_DOUBLE_EQ (n.beatOffset, c.beatOffset);
        EXPECT_DOUBLE_EQ (n.lengthBeats, c.lengthBeats);
        EXPECT_DOUBLE_EQ (n.microPitch, c.microPitch);
        EXPECT_EQ (n.pitchOffset, c.pitchOffset);
        EXPECT_EQ (n.velocity, c.velocity);
        // Both the start and the length can reach 65536, so the largest end is 131072 and the sum
        // cannot overflow.
        EXPECT_TRUE (std::isfinite (stamp.totalBeats));
    }

    // Point times and expression values lie in 0..1; a broken number takes its default.
    const auto file = write ("points.nvkstamp", R"({"notes":[{"pitchPoints":[{"t":-1,"p":1e400},{"t":7,"p":-3}],)"
                                                R"("slide":[{"t":2,"v":9,"hix":1e400},{"t":0.5,"v":-1}]}]})");
    const auto read = readPatternStampFile (file, false);
    ASSERT_EQ (read.notes.size(), 1u);
    const auto& n = read.notes[0];
    ASSERT_EQ (n.pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (n.pitchPoints[0].time, 0.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[0].value, 0.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].time, 1.0);
    // Only the time is held to 0..1 on a pitch point; its value may be negative.
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].value, -3.0);
    ASSERT_EQ (n.slide.size(), 2u);
    EXPECT_DOUBLE_EQ (n.slide[0].time, 1.0);
    EXPECT_DOUBLE_EQ (n.slide[0].value, 1.0);
    EXPECT_DOUBLE_EQ (n.slide[0].handleInX, 0.0);
    // A finite -1 goes to the nearest bound, 0, and not to the default of 0.5.
    EXPECT_DOUBLE_EQ (n.slide[1].value, 0.0);

    // A file larger than any stamp is not read at all.
    juce::String big (R"({"notes":[{}],"pad":")");
    // The text is valid JSON with one note and only its padding takes it over the limit, so the
    // missing note can only be due to the size.
    big += juce::String::repeatedString ("x", (int) kMaxStampFileBytes) + "\"}";
    EXPECT_TRUE (readPatternStampFile (write ("huge.nvkstamp", big), false).notes.empty());
}

TEST_F (PatternStampFile, OddlyShapedFilesReadSafely)
{
    // A reader that called itself for each bracket would need 200000 nested calls for this text.
    const juce::String deep = juce::String::repeatedString ("[", 200000);
    const juce::String deepInNote = R"({"name":"Deep","notes":[{"pan":)" + juce::String::repeatedString ("[", 40) + "]}";

    const struct
    {
        const char* what;
        juce::String text;
        // The names differ between the ways of failing: "42" and the deep texts leave the name
        // empty, while an empty text and an array fall back to the file's name, "odd".
        const char* name;
        size_t notes;
    } cases[] = {
        { "nested far deeper than any stamp", deep, "", 0 },
        { "nested too deep inside a note", deepInNote, "", 0 },
        { "a number, not an object", "42", "", 0 },
        { "empty", "", "odd", 0 },
        { "an array, not an object", R"([{"name":"X"}])", "odd", 0 },
        { "a key given twice counts with its last value", R"({"name":"A","name":"B","notes":[{}]})", "B", 1 },
        { "text after the object", R"({"name":"T","notes":[{},{}]} trailing)", "T", 2 },
        { "notes that are no objects take every default", R"({"name":"N","notes":[1,"x",null,[]]})", "N", 4 },
        { "huge numbers among others", R"({"name":"H","tags":[1e999],"notes":[{"velocity":-1e999,"pitchPoints":[{"t":"1e999","p":1e999}]}]})", "H", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stamp = readPatternStampFile (write ("odd.nvkstamp", c.text), false);
        EXPECT_EQ (stamp.name, c.name);
        ASSERT_EQ (stamp.notes.size(), c.notes);

        for (const auto& note : stamp.notes)
        {
            // No note in this table carries a usable value, so all of them must hold the defaults.
            // A velocity of -1e999 gives 100 and not the lowest velocity, 1.
            EXPECT_EQ (note.velocity, 100);
            EXPECT_EQ (note.pitchOffset, 0);
            EXPECT_DOUBLE_EQ (note.lengthBeats, 1.0);

            // Only the last case has points. Its time is the text "1e999", so a number hidden in a
            // text has to be checked as well.
            for (const auto& p : note.pitchPoints)
                EXPECT_TRUE (std::isfinite (p.time) && std::isfinite (p.value));
        }
    }
}

TEST_F (PatternStampFile, OptionalKeysAreWrittenOnlyWhenTheyCarrySomething)
{
    // Handles are written once they exceed 0.0001, and "brk" only along with them: a broken point
    // whose handles are too small loses the flag. "org" does not depend on the handles.
    const struct
    {
        const char* what;
        CurvePoint pitchPoint;
        // A value that is not a number is not equal to 0, so its key is written like that of any
        // other micro-pitch.
        double microPitch;
        const char* noteKeys;
        const char* pointKeys;
    } cases[] = {
        { "plain", point (0.0, 1.0), 0.0, "beatOffset,pitchOffset,lengthBeats,velocity,pitchPoints", "t,p" },
        { "micro-pitch", point (0.0, 1.0), 0.25, "beatOffset,pitchOffset,microPitch,lengthBeats,velocity,pitchPoints", "t,p" },
        { "not-a-number micro-pitch", point (0.0, 1.0), std::numeric_limits<double>::quiet_NaN(),
          "beatOffset,pitchOffset,microPitch,lengthBeats,velocity,pitchPoints", "t,p" },
        { "handles of 0.0001 count as none", point (0.0, 1.0, 0.0001, true), 0.0,
          "beatOffset,pitchOffset,lengthBeats,velocity,pitchPoints", "t,p" },
        { "handles", point (0.0, 1.0, 0.00011), 0.0, "beatOffset,pitchOffset,lengthBeats,velocity,pitchPoints", "t,p,hix,hiy,hox,hoy" },
        { "broken handles", point (0.0, 1.0, 0.2, true), 0.0, "beatOffset,pitchOffset,lengthBeats,velocity,pitchPoints",
          "t,p,hix,hiy,hox,hoy,brk" },
        { "end point", point (1.0, 1.0, 0.0, true, true), 0.0, "beatOffset,pitchOffset,lengthBeats,velocity,pitchPoints", "t,p,org" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PatternStamp stamp;
        StampNote note;
        note.microPitch = c.microPitch;
        note.pitchPoints = { c.pitchPoint };
        stamp.notes = { note };
        // The stamp carries its own destination; the writer takes no path.
        stamp.file = folder.getChildFile ("keys.nvkstamp");
        ASSERT_TRUE (writePatternStampFile (stamp));

        // Parsed with JUCE and not with the stamp reader, which would fill in defaults and hide
        // which keys the file holds.
        const auto root = juce::JSON::parse (stamp.file.loadFileAsString());
        const auto& written = root["notes"][0];
        EXPECT_EQ (keysOf (written).joinIntoString (","), c.noteKeys);
        EXPECT_EQ (keysOf (written["pitchPoints"][0]).joinIntoString (","), c.pointKeys);

        // What was left out reads back as none.
        const auto reread = readPatternStampFile (stamp.file, false);
        const auto& back = reread.notes.at (0).pitchPoints.at (0);
        // The case with handles of 0.0001 went in as broken and comes back unbroken, because "brk"
        // was not in the file.
        EXPECT_EQ (back.handlesBroken, keysOf (written["pitchPoints"][0]).contains ("brk"));
    }

    // An empty stamp still writes its lists.
    PatternStamp empty;
    empty.file = folder.getChildFile ("empty.nvkstamp");
    ASSERT_TRUE (writePatternStampFile (empty));
    const auto root = juce::JSON::parse (empty.file.loadFileAsString());
    // Unlike the optional keys of notes and points, all seven are there even when the name and the
    // date are empty.
    EXPECT_EQ (keysOf (root).joinIntoString (","), "name,version,totalBeats,pitchSpan,createdDate,tags,notes");
    EXPECT_TRUE (root["tags"].isArray() && root["tags"].getArray()->isEmpty());
    EXPECT_TRUE (root["notes"].isArray() && root["notes"].getArray()->isEmpty());
    EXPECT_DOUBLE_EQ ((double) root["totalBeats"], 0.0);

    // A stamp without a file, or one that cannot be written, says so.
    empty.file = juce::File();
    EXPECT_FALSE (writePatternStampFile (empty));
    // The parent of this path is made a plain file on the next line, so no file can be created
    // below it.
    empty.file = folder.getChildFile ("a_file").getChildFile ("below_it.nvkstamp");
    ASSERT_TRUE (folder.getChildFile ("a_file").replaceWithText ("x"));
    EXPECT_FALSE (writePatternStampFile (empty));
}

TEST_F (PatternStampFile, AStampReadsBackAsItWasWritten)
{
    PatternStamp stamp;
    // The quotes need escaping in JSON and the two bytes are one accented letter in UTF-8, so the
    // name tests both escaping and encoding.
    stamp.name = juce::String (juce::CharPointer_UTF8 ("Riff \"\xc3\xa9\""));
    stamp.tags = { "bass", "Lead" };
    stamp.createdDate = "2026-12-14T08:00:00.125+01:00";

    StampNote a;
    // These values are exact in binary. The 0.1 and 0.2 among the points below are not, and so
    // need enough digits in the file to come back equal.
    a.beatOffset = 0.5;
    a.pitchOffset = 7;
    a.microPitch = -0.125;
    a.lengthBeats = 0.375;
    a.velocity = 90;
    a.pitchPoints = { point (0.0, 0.0, 0.25, true), point (1.0, 2.5, 0.0, false, true) };
    // Both flags are set on the first pressure point on purpose, so that their loss on reading can
    // be seen.
    a.pressure = { point (0.0, 1.0, 0.1, true, true), point (1.0, 0.2) };
    a.slide = { point (0.5, 0.75) };
    StampNote b;
    b.pan = { point (0.25, 0.0) };
    stamp.notes = { a, b };
    // The reader works the bounds out from the notes, so the stamp's own must be up to date before
    // the two are compared.
    stamp.updateBounds();
    stamp.file = folder.getChildFile ("riff.nvkstamp");
    ASSERT_TRUE (writePatternStampFile (stamp));

    const auto text = stamp.file.loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";

    const auto back = readPatternStampFile (stamp.file, false);
    EXPECT_EQ (back.name, stamp.name);
    EXPECT_EQ (back.tags, stamp.tags);
    EXPECT_EQ (back.createdDate, stamp.createdDate);
    EXPECT_DOUBLE_EQ (back.totalBeats, stamp.totalBeats);
    EXPECT_EQ (back.pitchSpan, 7);
    ASSERT_EQ (back.notes.size(), 2u);

    const auto samePoints = [] (const CurvePointList& x, const CurvePointList& y, bool flagsKept) {
        // Stops this lambda when the sizes differ, before the loop could index past the end of the
        // shorter list.
        ASSERT_EQ (x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (x[i].time, y[i].time);
            EXPECT_DOUBLE_EQ (x[i].value, y[i].value);
            EXPECT_DOUBLE_EQ (x[i].handleInX, y[i].handleInX);
            EXPECT_DOUBLE_EQ (x[i].handleInY, y[i].handleInY);
            EXPECT_DOUBLE_EQ (x[i].handleOutX, y[i].handleOutX);
            EXPECT_DOUBLE_EQ (x[i].handleOutY, y[i].handleOutY);
            // With flagsKept false the flag must read false whatever the original held.
            EXPECT_EQ (x[i].handlesBroken, flagsKept && y[i].handlesBroken);
            EXPECT_EQ (x[i].isOrigin, flagsKept && y[i].isOrigin);
        }
    };

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& x = back.notes[i];
        const auto& y = stamp.notes[i];
        EXPECT_DOUBLE_EQ (x.beatOffset, y.beatOffset);
        EXPECT_EQ (x.pitchOffset, y.pitchOffset);
        EXPECT_DOUBLE_EQ (x.microPitch, y.microPitch);
        EXPECT_DOUBLE_EQ (x.lengthBeats, y.lengthBeats);
        EXPECT_EQ (x.velocity, y.velocity);
        samePoints (x.pitchPoints, y.pitchPoints, true);
        // Expression points keep no flags.
        samePoints (x.pressure, y.pressure, false);
        samePoints (x.slide, y.slide, false);
        samePoints (x.pan, y.pan, false);
    }

    // Another reader sees the same keys in the same order.
    const auto keys = readWithPython (R"(
d = json.load(open(sys.argv[1], encoding="utf-8"))
n = d["notes"][0]
print(",".join(d.keys()))
print(",".join(n.keys()))
print(",".join(n["pitchPoints"][0].keys()))
print(",".join(n["pressure"][0].keys()))
print(json.dumps(d["name"]), n["lengthBeats"])
)",
                                      stamp.file);
    // Everything above has been checked by now, so a machine without Python skips only the
    // comparison with the second reader.
    if (! keys.has_value())
        GTEST_SKIP() << "no python3";

    // The first note has no pan, so its key is missing. The pressure point uses "v" where a pitch
    // point uses "p" and has no "brk", although it was broken. Python prints the accented letter
    // as an escape.
    EXPECT_EQ (*keys, "name,version,totalBeats,pitchSpan,createdDate,tags,notes\n"
                      "beatOffset,pitchOffset,microPitch,lengthBeats,velocity,pitchPoints,pressure,slide\n"
                      "t,p,hix,hiy,hox,hoy,brk\n"
                      "t,v,hix,hiy,hox,hoy\n"
                      "\"Riff \\\"\\u00e9\\\"\" 0.375");
}

TEST_F (PatternStampFile, MillionsOfEmptyNotesOrPointsAreReadUpToTheCaps)
{
    // A few megabytes of "{}" would otherwise become hundreds of megabytes of notes and points.
    const auto notes = R"({"notes":[)" + juce::String::repeatedString ("{},", 300000) + "{}]}";
    // The file holds 300001 notes, and the surplus is dropped without the rest being refused.
    EXPECT_EQ (readPatternStampFile (write ("notes.nvkstamp", notes), false).notes.size(), kMaxStampNotes);

    const auto points = R"({"notes":[{"pressure":[)" + juce::String::repeatedString ("{},", 150000) + "{}],"
                      + R"("slide":[)" + juce::String::repeatedString ("{},", 150000) + "{}]}]}";
    const auto stamp = readPatternStampFile (write ("points.nvkstamp", points), false);
    ASSERT_EQ (stamp.notes.size(), 1u);
    // The two lists hold 150001 points each, and it is their sum that meets the cap: the limit is
    // counted across the lists and not for each one.
    EXPECT_EQ (stamp.notes[0].pressure.size() + stamp.notes[0].slide.size(), kMaxStampPoints);
}
} // namespace nvtest
