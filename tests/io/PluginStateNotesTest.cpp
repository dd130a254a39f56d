/*
 * Checks how notes travel between a NoteStore and the "Notes" element of a saved state. The
 * helpers turn a store or a single note into text and feed text back through the loader, so a test
 * can compare two saves, or compare hand-written markup with the fields it yields. Loading goes
 * through a real store, so a loaded note also shows what the store adds, such as fresh ids and
 * default expression curves.
 */
#include "io/PluginStateNotes.h"
#include "io/PluginStateTestSupport.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

namespace
{
/** The "Notes" element of a store, as the document's text. */
juce::String notesText (const NoteStore& store)
{
    return nvtest::writtenText ([&] (PluginStateWriter& w) { PluginStateNotes::write (w, store.shareNotes()); });
}

// Writes a note directly, without a store. A note that never went through a store therefore shows
// up without the default expression curves.
juce::String noteText (const Note& note)
{
    return nvtest::writtenText ([&] (PluginStateWriter& w) { PluginStateNotes::writeNote (w, note); });
}

/** Loads a "Notes" element given as text, as a state load does. */
void loadNotesText (NoteStore& store, const juce::String& text)
{
    // The element is a handle into the document, so the document has to stay alive until loadInto
    // returns.
    const auto document = nvtest::parseElements (text);
    // ASSERT leaves only this helper, not the test that called it: after text that does not parse,
    // the caller goes on with the store as it was.
    ASSERT_TRUE (document->document_element());
    PluginStateNotes::loadInto (store, document->document_element());
}

// Wraps the note's text in a "Notes" element and loads it into a fresh store, so the result is
// what a real load leaves behind, defaults and repairs included.
Note loadOneNote (const juce::String& noteText)
{
    NoteStore store;
    loadNotesText (store, "<Notes>" + noteText + "</Notes>");
    const auto notes = store.copyNotes();
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The next line then
    // covers the empty case, where front() would be undefined.
    EXPECT_EQ (notes.size(), 1u);
    return notes.empty() ? Note() : notes.front();
}
} // namespace

TEST (PluginStateNotes, FullyFeaturedNoteSavesLoadsAndSavesIdentically)
{
    NoteStore first;
    first.addNoteWithData (nvtest::makeFullyFeaturedNote());
    first.createNote (48, 0.0, 0.5);

    const auto saved = notesText (first);

    NoteStore second;
    loadNotesText (second, saved);
    // Comparing text with text covers whatever the writer puts out without listing it. A value the
    // writer dropped would be missing from both texts and still pass, so the loaded fields are
    // looked at as well.
    EXPECT_EQ (notesText (second), saved);

    const auto notes = second.copyNotes();
    ASSERT_EQ (notes.size(), 2u);

    // Spot checks that the text carried values, not just shapes.
    const auto& n = notes[0];
    const auto expected = nvtest::makeFullyFeaturedNote();
    EXPECT_EQ (n.noteNumber, 62);
    EXPECT_EQ (n.microPitch, -0.25);
    EXPECT_EQ (n.colourB, 0x80445566u);
    EXPECT_EQ (n.opacity, 0.6f);
    EXPECT_EQ (n.exprGradient, -1);
    // Fatal, since the next line indexes the stops.
    ASSERT_EQ (n.gradientStops.size(), 3u);
    // Compared exactly: 0.37 has no exact binary form, so equality needs enough digits in the text
    // to bring back the same float. The -1.0e-6 below would turn into 0 if numbers were cut to a
    // few decimals.
    EXPECT_EQ (n.gradientStops[1].position, 0.37f);
    EXPECT_EQ (n.pitchPoints[1].handleOutY, -1.0e-6);
    EXPECT_TRUE (n.pitchPoints[1].handlesBroken);
    EXPECT_TRUE (n.pitchPoints[2].isOrigin);
    ASSERT_EQ (n.pitchLfos.size(), 1u);
    EXPECT_EQ (n.pitchLfos[0].generatedPoints.size(), 3u);
    EXPECT_FALSE (n.pitchLfos[0].tied);
    ASSERT_EQ (n.exprLfos.size(), 1u);
    EXPECT_EQ (n.exprLfos[0].type, ExprLfo::kSlide);
    EXPECT_TRUE (n.hasChop);
    EXPECT_EQ (n.chop.rhythmRanges.size(), 2u);
    EXPECT_EQ (n.chop.velocityPoints[1].handleOutX, expected.chop.velocityPoints[1].handleOutX);
    EXPECT_EQ (n.chop.slicePositions, expected.chop.slicePositions);
}

TEST (PluginStateNotes, AttributeLessNoteTakesTheDefaults)
{
    NoteStore store;
    loadNotesText (store, "<Notes><Note/><Other nn=\"61\"/></Notes>");

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u); // any tag reads as a note

    const auto& n = notes[0];
    EXPECT_EQ (n.noteNumber, 60);
    EXPECT_EQ (n.startBeat, 0.0);
    EXPECT_EQ (n.lengthBeats, 1.0);
    EXPECT_EQ (n.velocity, 100);
    EXPECT_EQ (n.releaseVelocity, 64);
    EXPECT_FALSE (n.hasCustomColours);
    EXPECT_EQ (n.colourA, 0xFF22C55Eu);
    EXPECT_EQ (n.lineWidth, -1.0f);
    EXPECT_EQ (n.opacity, 1.0f);
    EXPECT_EQ (n.exprCcLane, -1);
    EXPECT_TRUE (n.pitchPoints.empty());
    EXPECT_FALSE (n.hasChop);
    EXPECT_EQ (notes[1].noteNumber, 61);

    // The store gives it the default expression curves, and the next save writes them.
    ASSERT_EQ (n.pressurePoints.size(), 2u);
    EXPECT_EQ (n.pressurePoints[1].value, 1.0);
    ASSERT_EQ (n.slidePoints.size(), 2u);
    EXPECT_EQ (n.slidePoints[0].value, 0.5);
    ASSERT_EQ (n.panPoints.size(), 2u);
    EXPECT_TRUE (notesText (store).contains ("<PressP t=\"0.0\" v=\"1.0\"/><PressP t=\"1.0\" v=\"1.0\"/>"));
}

TEST (PluginStateNotes, WriteRulesLeaveDefaultsImplicit)
{
    Note n;
    // Near enough to 1 for the writer to leave the opacity out, so the note comes back with
    // exactly 1.0 and not 0.9995.
    n.opacity = 0.9995f;
    CurvePoint brokenWithoutHandles (0.5, 1.0);
    // The flag says something about handles, and this point has none, so it is not written and is
    // gone after the load.
    brokenWithoutHandles.handlesBroken = true;
    n.pitchPoints = { brokenWithoutHandles };

    const auto text = noteText (n);
    // Number, start, length and the two velocities are written even at their default values; the
    // other fields appear only when they carry something.
    EXPECT_EQ (text, "<Note nn=\"60\" start=\"0.0\" len=\"1.0\" vel=\"100\" relVel=\"64\"><PP t=\"0.5\" p=\"1.0\"/></Note>");

    const auto loaded = loadOneNote (text);
    EXPECT_EQ (loaded.opacity, 1.0f);
    EXPECT_FALSE (loaded.pitchPoints[0].handlesBroken);
}

TEST (PluginStateNotes, ReadRulesOfNotesAndPoints)
{
    // Colouring 9 is no mode, but the gradient and lane are still taken.
    const auto colouring = loadOneNote ("<Note exprCol=\"9\" exprGrad=\"3\" exprCCLane=\"2\"/>");
    EXPECT_EQ (colouring.exprColourMode, 0);
    EXPECT_EQ (colouring.exprGradient, 3);
    EXPECT_EQ (colouring.exprCcLane, 2);

    // The gradient index picks from eight presets or the note's own stops, nothing else.
    EXPECT_EQ (loadOneNote ("<Note exprCol=\"1\" exprGrad=\"50\"/>").exprGradient, 7);
    // The index is clamped to -1..7: 50 above became 7, the last preset, and -5 becomes -1, the
    // note's own stops.
    EXPECT_EQ (loadOneNote ("<Note exprCol=\"1\" exprGrad=\"-5\"/>").exprGradient, -1);

    // Pitch points stored out of order load sorted.
    const auto sorted = loadOneNote ("<Note><PP t=\"0.9\" p=\"3\"/><PP t=\"0.1\" p=\"1\"/><PP t=\"0.5\" p=\"2\"/></Note>");
    ASSERT_EQ (sorted.pitchPoints.size(), 3u);
    // The values tell the points apart: 1 belongs to time 0.1 and 3 to time 0.9, so whole points
    // were moved and not just their times.
    EXPECT_EQ (sorted.pitchPoints[0].value, 1.0);
    EXPECT_EQ (sorted.pitchPoints[2].value, 3.0);

    // Missing values: chop velocity and gap read 1.0, generated expression points 0.5.
    const auto missing = loadOneNote ("<Note><Chop mode=\"0\"><CSP t=\"0.5\"/><CVP t=\"0.5\"/><CGP t=\"0.5\"/></Chop>"
                                      "<ExprLFO><EAP t=\"0.5\"/><ESP t=\"0.5\" v=\"0.9\"/></ExprLFO></Note>");
    EXPECT_EQ (missing.chop.shapePoints[0].value, 0.0);
    EXPECT_EQ (missing.chop.velocityPoints[0].value, 1.0);
    EXPECT_EQ (missing.chop.gapPoints[0].value, 1.0);
    EXPECT_EQ (missing.exprLfos[0].generatedPoints[0].value, 0.5);
    EXPECT_EQ (missing.exprLfos[0].shapePoints[0].value, 0.0); // the shared reader takes only "p"

    // Defaults of a bare LFO, expression LFO and chop block.
    const auto bare = loadOneNote ("<Note><LFO/><ExprLFO/><Chop/></Note>");
    EXPECT_EQ (bare.pitchLfos[0].endT, 1.0);
    EXPECT_EQ (bare.pitchLfos[0].cycles, 2.0);
    EXPECT_EQ (bare.pitchLfos[0].depth, 2.0);
    EXPECT_TRUE (bare.pitchLfos[0].tied);
    EXPECT_EQ (bare.pitchLfos[0].startAnchor, -1);
    EXPECT_EQ (bare.exprLfos[0].startValue, 0.5);
    EXPECT_EQ (bare.chop.sliceCount, 4);
    EXPECT_EQ (bare.chop.gap, 0.1);
    EXPECT_TRUE (bare.chop.followCurve);
    EXPECT_EQ (bare.chop.rangeEnd, 1.0);

    // Colours come with their presence flags only.
    const auto colours = loadOneNote ("<Note colB=\"-1\" ptCol=\"-16777216\"/>");
    EXPECT_FALSE (colours.hasCustomColours);
    EXPECT_EQ (colours.colourB, 0xFF16A34Au);
    // The point colour has no flag of its own, its attribute is enough, while colB alone leaves
    // the custom colours off and colourB at its default.
    EXPECT_TRUE (colours.hasPointColour);
    // Colours are stored as signed 32-bit numbers: -16777216 has the same bits as 0xFF000000.
    EXPECT_EQ (colours.pointColour, 0xFF000000u);

    // Of two attributes with one name, the first counts.
    const auto twice = loadOneNote ("<Note><PP t=\"0.25\" p=\"1\" t=\"0.75\" p=\"2\" hix=\"0.5\" hix=\"9\"/></Note>");
    EXPECT_EQ (twice.pitchPoints[0].time, 0.25);
    EXPECT_EQ (twice.pitchPoints[0].value, 1.0);
    EXPECT_EQ (twice.pitchPoints[0].handleInX, 0.5);

    // A non-finite time never reaches the sort (it reads as 0).
    const auto nan = loadOneNote ("<Note><PP t=\"nan\" p=\"1\"/><PP t=\"0.5\" p=\"2\"/></Note>");
    // NaN compares false with everything, which breaks the ordering a sort relies on. Read as 0,
    // the point sorts before the one at 0.5.
    EXPECT_EQ (nan.pitchPoints[0].time, 0.0);
}

TEST (PluginStateNotes, OriginOfAnAutomaticEndPointIsRepaired)
{
    // The repair marks the last point as origin when it sits at time 1 with value 0 and no
    // handles, the point before it is not at 0 and no point is marked yet. Here 2 is followed by 0
    // at time 1, so the last point gets the mark, and the next save writes it.
    const auto repaired = loadOneNote ("<Note><PP t=\"0\" p=\"0\"/><PP t=\"0.5\" p=\"2\"/><PP t=\"1\" p=\"0\"/></Note>");
    EXPECT_TRUE (repaired.pitchPoints[2].isOrigin);
    EXPECT_TRUE (noteText (repaired).contains ("<PP t=\"1.0\" p=\"0.0\" org=\"1\"/>"));

    // Each row breaks one of the repair's conditions and keeps the others that can still hold.
    const struct
    {
        const char* what;
        const char* points;
    } untouched[] = {
        { "a point is marked already", "<PP t=\"0\" p=\"1\" org=\"1\"/><PP t=\"0.5\" p=\"2\"/><PP t=\"1\" p=\"0\"/>" },
        { "the point before is at 0", "<PP t=\"0.5\" p=\"0\"/><PP t=\"1\" p=\"0\"/>" },
        { "the last point has handles", "<PP t=\"0.5\" p=\"2\"/><PP t=\"1\" p=\"0\" hix=\"0.1\" hiy=\"0\" hox=\"0\" hoy=\"0\"/>" },
        { "the last point is not at 1", "<PP t=\"0.5\" p=\"2\"/><PP t=\"0.99\" p=\"0\"/>" },
        { "a single point", "<PP t=\"1\" p=\"0\"/>" },
    };

    for (const auto& c : untouched)
    {
        const auto note = loadOneNote (juce::String ("<Note>") + c.points + "</Note>");
        // Looks at the last point because that is the one a repair would mark; in the first row
        // the mark sits on the first point and stays there.
        EXPECT_FALSE (note.pitchPoints.back().isOrigin) << c.what;
    }

    // Only the low byte of "org" counts.
    EXPECT_TRUE (loadOneNote ("<Note><PP t=\"0\" p=\"0\" org=\"257\"/></Note>").pitchPoints[0].isOrigin);
    // 257 is 0x101 with a low byte of 1, while 256 is 0x100 with a low byte of 0, so it reads as
    // not marked.
    EXPECT_FALSE (loadOneNote ("<Note><PP t=\"0\" p=\"0\" org=\"256\"/></Note>").pitchPoints[0].isOrigin);
}

TEST (PluginStateNotes, LoadReplacesTheNotesWithFreshIds)
{
    NoteStore store;
    store.createNote (40, 0.0, 1.0);
    store.createNote (41, 1.0, 1.0);
    store.createNote (42, 2.0, 1.0);

    loadNotesText (store, "<Notes><Note nn=\"70\"/><Note nn=\"71\"/></Notes>");

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].noteNumber, 70);
    // Three notes were created before, so an id above 3 shows that counting goes on across a load.
    // An id kept from before the load then cannot point at a loaded note.
    EXPECT_GT (notes[0].id, 3);
    EXPECT_GT (notes[1].id, notes[0].id);

    // An element that is present but empty clears the store, unlike a document without the
    // element, which leaves the notes alone.
    loadNotesText (store, "<Notes/>");
    EXPECT_EQ (store.getNoteCount(), 0);
}

TEST (PluginStateNotes, LoadedLinkGroupsRaiseTheLinkGroupCounter)
{
    NoteStore store;
    loadNotesText (store, "<Notes><Note sgrp=\"5\"/><Note/></Notes>");

    const auto notes = store.copyNotes();
    // The highest loaded group is 5, so the next new one is 6. Had the counter stayed behind, a
    // new group could reuse 5 and tie this note to the loaded one.
    EXPECT_EQ (store.ensureLinkGroup (notes[1].id), 6);
}
