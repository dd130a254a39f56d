/*
 * Checks how state values become attribute text, how leniently they are read back, and which
 * binary blocks are accepted as a state. Value tests set attributes on a small in-memory element
 * and read them through the codec, so no parser stands between the text and the result. Block
 * tests work on the whole container: four magic bytes, a little-endian length, the XML text and a
 * closing zero byte. Written blocks are compared byte for byte and also handed to JUCE's reader,
 * while hand-made blocks go to readDocument, which yields null for a refusal. The tests share no
 * state, and the random ones use fixed seeds, so a failure repeats.
 */
#include "io/PluginStateCodec.h"
#include "io/PluginStateTestSupport.h"
#include "io/PluginStateWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Codec = PluginStateCodec;

namespace
{
/** An element to read attributes from, built directly (no parsing in between). */
struct Element
{
    // Must stay declared before the node: members are initialised in this order, and the node is
    // only a handle into memory the document owns.
    pugi::xml_document document;
    pugi::xml_node node = document.append_child ("E");

    Element& set (const char* name, const char* text)
    {
        // A missing attribute comes back as an empty handle, which tests false, so it is appended.
        // An existing one is overwritten, which lets a loop reuse one name without piling up
        // duplicates.
        auto attribute = node.attribute (name);
        (attribute ? attribute : node.append_attribute (name)).set_value (text);
        return *this;
    }
};
} // namespace

TEST (PluginStateCodec, RealsTakeTheDocumentsShortestForm)
{
    // The pairs sit on both sides of each switch of notation: 999999.5 stays fixed while 1.0e6
    // takes an exponent, and 0.0001 stays fixed while 1.0e-5 does not. Whole values keep a ".0" in
    // either notation.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 4.0, "4.0" },           { -1.0, "-1.0" },          { 0.0, "0.0" },
        { 1.0e-6, "1.0e-6" },     { 2.0e6, "2.0e6" },        { 1.0e6, "1.0e6" },
        { 1.0e-5, "1.0e-5" },     { 0.0001, "0.0001" },      { 0.1, "0.1" },
        { 999999.5, "999999.5" }, { 123.456, "123.456" },    { -0.25, "-0.25" },
        { 1.5e-7, "1.5e-7" },     { 123456789.0, "1.23456789e8" }, { 5.12, "5.12" },
        { 0.35f, "0.3499999940395355" }, // a single-precision field widened to double
        { 1.0 / 3.0, "0.3333333333333333" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Codec::formatReal (c.value), c.text) << c.value;
}

// Whole numbers of small binary fractions take a quicker way to their text: it must be the text
// the general way gives, the shortest fixed form.
TEST (PluginStateCodec, BinaryFractionsTakeTheSameShortestForm)
{
    // Without a precision argument, to_chars gives the fewest digits that read back to the same
    // double. It writes no point for whole numbers, so -999999 arrives as "-999999" and gets its
    // ".0" here.
    const auto shortestFixed = [] (double value) {
        char text[64];
        const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed).ptr;
        const std::string fixed (text, end);
        return fixed.find ('.') == std::string::npos ? fixed + ".0" : fixed;
    };

    std::vector<double> values { 0.25, -0.5, 1.0, 0.00390625, 999999.99609375, -999999.0, 75000.75, 3.0 / 128.0 };
    juce::Random random (7);

    for (int i = 0; i < 20000; ++i)
    {
        const int denominator = 1 << random.nextInt (10); // up to 512ths, past the quick way's 256ths
        // The remainder keeps the sign of the random number, so values lie strictly between
        // -2000000 and 2000000. With denominator 4 the numerator reaches 7999999, giving
        // 1999999.75. Dividing by a power of two is exact here, so no rounding blurs the
        // comparison.
        values.push_back ((random.nextInt64() % (juce::int64) (2.0e6 * denominator)) / (double) denominator);
    }

    for (const double value : values)
    {
        // Magnitudes from a million up are written with an exponent, so the fixed form would not
        // match them. At the small end no such limit is needed: the smallest random magnitude
        // above zero is 1/512, still in the fixed range.
        if (value != 0.0 && std::abs (value) < 1.0e6)
        {
            ASSERT_EQ (Codec::formatReal (value).toStdString(), shortestFixed (value)) << value;
        }
    }
}

TEST (PluginStateCodec, EveryRealReadsBackExactly)
{
    juce::Random random (42);
    Element e;
    // One char beyond the longest text, for the terminating zero that the lambda writes at the
    // returned length.
    char text[Codec::kMaxRealChars + 1];

    const auto roundTrip = [&] (double value) {
        text[Codec::formatReal (value, text)] = 0;
        e.set ("v", text);
        // The fallback of 99.0 makes an attribute that was not accepted stand out from one that
        // was read as zero.
        return Codec::readReal (e.node, "v", 99.0);
    };

    for (int i = 0; i < 20000; ++i)
    {
        // Random bit patterns cover every exponent, subnormals included; non-finite ones are skipped.
        const auto bits = (juce::uint64) random.nextInt64();
        double value;
        std::memcpy (&value, &bits, sizeof (value));

        // NaN is unequal even to itself, and the reader answers non-finite text with the fallback,
        // so neither kind could pass the comparison.
        if (! std::isfinite (value))
            continue;

        ASSERT_EQ (roundTrip (value), value) << text;
    }

    // Small values in fixed form carry up to four zeros before their seventeen digits.
    for (const double small : { 0.000013332696097438838, 0.00012345678901234567, -0.099999999999999992 })
        EXPECT_EQ (roundTrip (small), small) << text;

    // Leniency stays: blanks, a plus sign, trailing text.
    e.set ("v", " +2.5e1xyz");
    EXPECT_EQ (Codec::readReal (e.node, "v", 99.0), 25.0);
    e.set ("v", "1e-400");
    // Underflow is a valid reading and gives zero, unlike overflow: "1e999" in the next test
    // yields the fallback.
    EXPECT_EQ (Codec::readReal (e.node, "v", 99.0), 0.0);

    // The ends of the range. For a double, min() is the smallest positive normal value, so the
    // most negative one is written as -max().
    for (const double edge : { std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max() })
        EXPECT_EQ (roundTrip (edge), edge);
}

TEST (PluginStateCodec, ValuesReadLeniently)
{
    Element element;
    element.set ("int", "  -48xyz").set ("word", "none").set ("colour", "-1").set ("nan", "nan").set ("inf", "-inf");
    element.set ("huge", "1e999").set ("floatHuge", "1e300").set ("list", "|In A||In B|").set ("plus", "+5");
    element.set ("wraps", "4294967297").set ("text", "x \xc3\xa9");
    // A copied handle still refers to the same element, so the flags set through the struct
    // further down are visible through it.
    const auto e = element.node;

    // The framework's lenient integer parse: blanks, a minus, digits, the rest ignored; no plus.
    EXPECT_EQ (Codec::readInt (e, "int", 7), -48);
    // The fallback stands for a missing attribute, not for bad text: a word without digits reads
    // as 0, not 7.
    EXPECT_EQ (Codec::readInt (e, "word", 7), 0);
    EXPECT_EQ (Codec::readInt (e, "plus", 7), 0);
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    EXPECT_EQ (Codec::readInt (e, "wraps", 7), 1);
    EXPECT_EQ (Codec::readInt (e, "missing", 7), 7);
    // The text reads as -48, which is below the range 1 to 128 and is raised to 1.
    EXPECT_EQ (Codec::readClampedInt (e, "int", 0, 1, 128), 1);
    // Colours are stored as signed integers, and -1 has all 32 bits set.
    EXPECT_EQ (Codec::readColour (e, "colour", 0), 0xFFFFFFFFu);
    EXPECT_EQ (Codec::readReal (e, "word", 5.0), 0.0);
    EXPECT_EQ (Codec::readText (e, "text"), juce::String (juce::CharPointer_UTF8 ("x \xc3\xa9")));
    EXPECT_EQ (Codec::readText (e, "missing", "d"), "d");

    // Nothing that is not a finite number gets into a curve, a time or a length.
    EXPECT_EQ (Codec::readReal (e, "nan", 5.0), 5.0);
    EXPECT_EQ (Codec::readReal (e, "inf", 5.0), 5.0);
    EXPECT_EQ (Codec::readReal (e, "huge", 5.0), 5.0);
    // 1e300 is finite as a double but beyond the largest float, about 3.4e38, so the check has to
    // hold for the narrower type too.
    EXPECT_EQ (Codec::readFloat (e, "floatHuge", 2.0f), 2.0f);

    // Empty entries between, before and after the bars are dropped.
    EXPECT_EQ (Codec::readNameList (e, "list"), juce::StringArray ({ "In A", "In B" }));
    EXPECT_TRUE (Codec::readNameList (e, "missing").isEmpty());

    const struct
    {
        const char* text;
        bool value;
    } flags[] = { { "1", true }, { " t", true }, { "True", true }, { "y", true }, { "Yes", true },
                  { "0", false }, { "2", false }, { "false", false }, { "", false }, { "on", false } };

    for (const auto& f : flags)
    {
        element.set ("flag", f.text);
        // The fallback is the opposite of the expected value, so a read that merely returned it
        // would fail.
        EXPECT_EQ (Codec::readFlag (e, "flag", ! f.value), f.value) << f.text;
    }

    EXPECT_TRUE (Codec::readFlag (e, "missing", true));
}

TEST (PluginStateCodec, ValuesWriteInTheirKinds)
{
    const auto text = nvtest::writtenText ([] (PluginStateWriter& w) {
        w.startElement ("E");
        w.setInt ("i", -1);
        w.setFlag ("on", true);
        w.setFlag ("off", false);
        // 0xFFFBBF24 is 278748 short of 2^32, so as a signed 32-bit number it is -278748.
        w.setColour ("c", 0xFFFBBF24); // opaque colours come out negative
        w.setNameList ("l", { "A", "B C" });
        w.setReal ("r", 4.0);
    });

    EXPECT_EQ (text, "<E i=\"-1\" on=\"1\" off=\"0\" c=\"-278748\" l=\"A|B C\" r=\"4.0\"/>");
}

TEST (PluginStateCodec, WrapWritesTheContainer)
{
    juce::MemoryBlock block;

    {
        PluginStateWriter writer (block);
        writer.startElement (Codec::kRootTag);
        writer.setText ("a", "x<y");
        writer.startElement ("Child");
        writer.setInt ("b", 1);
        // Both elements are still open at this point; the expected text below shows them closed.
        // The scope then ends the writer before the block is examined.
        writer.finish();
    }

    juce::XmlElement root (Codec::kRootTag);
    root.setAttribute ("a", "x<y");
    root.createNewChildElement ("Child")->setAttribute ("b", "1");

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // Guards the fixed offsets below, which would otherwise read outside a block that is too
    // short.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The nine bytes left out are the magic (4), the length field itself (4) and the final zero
    // (1).
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (nvtest::stateText (block),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Norvalento a=\"x&lt;y\"><Child b=\"1\"/></Norvalento>");

    // The framework's own reader of the container takes it as well.
    const auto parsed = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (parsed, nullptr);
    // The false argument makes the order of attributes count as well.
    EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
}

TEST (PluginStateCodec, UnacceptableBlocksAreRefused)
{
    const auto deep = juce::String::repeatedString ("<a>", 200000);

    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock ("VC2!\x01\0\0\0", 8) },
        { "length 0", nvtest::wrapStateText ("<Norvalento/>", 0) },
        { "wrong magic", juce::MemoryBlock ("VC3!\x0d\0\0\0<Norvalento/>\0", 22) },
        { "not XML", nvtest::wrapStateText ("this is not xml") },
        { "broken UTF-8", juce::MemoryBlock ("VC2!\x14\0\0\0<Norvalento a=\"\xfb\xfb\"/>\0", 29) },
        { "unclosed", nvtest::wrapStateText ("<Norvalento><Notes>") },
        { "cut inside the root's tag", nvtest::wrapStateText ("<Norvalento editorW=\"1\" uiTool") },
        { "wrong root", nvtest::stateFromXml ("<Other/>") },
        { "root in another case", nvtest::stateFromXml ("<norvalento/>") },
        { "nested far too deep", nvtest::wrapStateText ("<Norvalento>" + deep) },
        { "an instruction among the elements", nvtest::wrapStateText ("<Norvalento><?" "?>></Norvalento>") },
        // Found by fuzzing: the framework's reader spins for ever on an instruction after a stray
        // slash inside a tag.
        { "an instruction inside a tag",
          nvtest::wrapStateText ("<Norvalento><Notes><X><CRG s=\"0\" e=\"0.5\"/<?xml version=\"1.0\"?> \"2\">"
                                 "</X></Notes></Norvalento>") },
        { "a stray slash inside a tag", nvtest::wrapStateText ("<Norvalento a=\"1\" / b=\"2\"/>") },
        { "\"<\" inside an attribute value", nvtest::wrapStateText ("<Norvalento a=\"<\"/>") },
        { "\"<\" inside a single-quoted value after a \">\"", nvtest::wrapStateText ("<Norvalento a='x>y<z'/>") },
        { "a self-referencing entity",
          nvtest::wrapStateText ("<!DOCTYPE Norvalento [<!ENTITY e \"&e;&e;\">]><Norvalento a=\"&e;\"/>") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Codec::readDocument (c.block.getData(), (int) c.block.getSize()), nullptr) << c.what;

    // The declared length is unsigned: 0xFFFFFFFF is not a length a document can have.
    auto huge = nvtest::wrapStateText ("<Norvalento/>");
    const juce::uint32 all = 0xFFFFFFFF;
    // Overwrites bytes 4 to 7, the length field after the magic. All four bytes are FF, so byte
    // order does not matter.
    huge.copyFrom (&all, 4, 4);
    EXPECT_EQ (Codec::readDocument (huge.getData(), (int) huge.getSize()), nullptr);
}

TEST (PluginStateCodec, AcceptableBlocksAreRead)
{
    // A declared length beyond the block takes the text to the block's end.
    const auto longer = nvtest::wrapStateText ("<Norvalento a=\"1\"/>", 4000);
    // The result has to stay alive while its elements are read, since they are handles into the
    // document.
    const auto fromLonger = Codec::readDocument (longer.getData(), (int) longer.getSize());
    ASSERT_NE (fromLonger, nullptr);
    EXPECT_EQ (Codec::readText (fromLonger->document_element(), "a"), "1");

    // A second accepted root name. The name must match exactly: "norvalento" in lower case is
    // refused above.
    const auto legacy = nvtest::stateFromXml ("<Kalvirel/>");
    EXPECT_NE (Codec::readDocument (legacy.getData(), (int) legacy.getSize()), nullptr);

    // Quotes of the other kind and ">" inside a value are only characters of it.
    const auto quoted = nvtest::stateFromXml ("<Norvalento a='say \"x > y\"' b=\"it's\"><Notes/></Norvalento>");
    const auto fromQuoted = Codec::readDocument (quoted.getData(), (int) quoted.getSize());
    ASSERT_NE (fromQuoted, nullptr);
    EXPECT_EQ (Codec::readText (fromQuoted->document_element(), "a"), "say \"x > y\"");

    // Comments, CDATA and quoted ">" do not confuse the depth check.
    const auto commented = nvtest::stateFromXml ("<Norvalento a=\"x/>\"><!-- <a><a> --><B><![CDATA[<c>]]></B><C/></Norvalento>");
    const auto parsed = Codec::readDocument (commented.getData(), (int) commented.getSize());
    ASSERT_NE (parsed, nullptr);

    int children = 0;

    for (const auto child : Codec::childElements (parsed->document_element()))
        children += Codec::hasTag (child, "B") || Codec::hasTag (child, "C") ? 1 : 0;

    EXPECT_EQ (children, 2);
    EXPECT_EQ (Codec::readText (parsed->document_element(), "a"), "x/>");
}

TEST (PluginStateCodec, DepthCheckCountsNesting)
{
    const auto depthOk = [] (const juce::String& text) {
        // The length passed is in bytes, not characters, as the check walks the raw UTF-8.
        return Codec::isSafeToParse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    };

    juce::String nested, closed;

    for (int i = 0; i < Codec::kMaxElementDepth; ++i)
    {
        nested << "<a>";
        closed << "<a/>";
    }

    // The limit itself is still allowed, and one more level is refused. The tags are never closed,
    // which this check accepts; an unclosed document is turned down by readDocument.
    EXPECT_TRUE (depthOk (nested));
    EXPECT_FALSE (depthOk (nested + "<a>"));
    EXPECT_TRUE (depthOk (closed + closed)); // siblings, not nesting
    // An entity declaration is refused without any nesting.
    EXPECT_FALSE (depthOk ("<!ENTITY x \"y\">"));
}
