// The state reader on hostile input: the states that fuzzing found crashing or hanging the former
// reader, nesting far deeper than any document, and character references the parser decodes into
// characters that are no Unicode. Each either loads or is refused, returns, and leaves a state
// that saves and loads again.

#include "io/PluginStateProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using Codec = PluginStateCodec;

/** Reads a block on a thread whose stack holds only a few hundred frames: a reader that recursed
    once per nesting level would overflow it. */
class SmallStackReader : public juce::Thread
{
public:
    static constexpr size_t kStackBytes = 128 * 1024;

    explicit SmallStackReader (const juce::MemoryBlock& b) : juce::Thread ("state reader", kStackBytes), block (b) {}

    void run() override
    {
        refused = Codec::readDocument (block.getData(), (int) block.getSize()) == nullptr;
    }

    const juce::MemoryBlock& block;
    std::atomic<bool> refused { false };
};

juce::String nested (const juce::String& tag, int depth)
{
    return juce::String::repeatedString ("<" + tag + ">", depth) + juce::String::repeatedString ("</" + tag + ">", depth);
}
} // namespace

class PluginStateReader : public nvtest::PluginStateProcessorFixture
{
};

TEST_F (PluginStateReader, FuzzFindingsLoadOrAreRefusedAndLeaveAStateThatLoadsAgain)
{
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
        bool loads;
    } findings[] = {
        { "a broken UTF-8 sequence", juce::MemoryBlock ("VC2!\x14\0\0\0<Norvalento a=\"\xfb\xfb\"/>\0", 29), false },
        { "an instruction inside an element, followed by text",
          nvtest::wrapStateText ("<Norvalento><Notes><?x y?>text<Note nn=\"61\"/></Notes></Norvalento>"), true },
        { "an instruction after a stray slash inside a tag",
          nvtest::wrapStateText ("<Norvalento><Notes><X><CRG s=\"0\" e=\"0.5\"/<?xml version=\"1.0\"?> \"2\">"
                                 "</X></Notes></Norvalento>"), false },
        { "a self-referencing entity",
          nvtest::wrapStateText ("<!DOCTYPE Norvalento [<!ENTITY e \"&e;&e;\">]><Norvalento a=\"&e;\"/>"), false },
        { "text cut off inside a tag", nvtest::wrapStateText ("<Norvalento editorW=\"1\" uiTool"), false },
        { "nesting past the limit", nvtest::wrapStateText ("<Norvalento>" + nested ("Notes", 300) + "</Norvalento>"), false },
        { "nesting up to the limit, read as a framework tree",
          nvtest::wrapStateText ("<Norvalento>" + nested ("VoiceRoutes", 200) + "</Norvalento>"), true },
    };

    for (const auto& f : findings)
    {
        auto processor = makeProcessor();
        processor->noteStore.createNote (50, 0.0, 1.0);
        load (*processor, f.block);

        EXPECT_EQ (processor->stateRestored.load(), f.loads) << f.what;

        const auto saved = save (*processor);
        EXPECT_NE (Codec::readDocument (saved.getData(), (int) saved.getSize()), nullptr) << f.what;
    }
}

TEST_F (PluginStateReader, DeepNestingIsRefusedWithoutDeepRecursion)
{
    // Well formed, so the parser alone would take it; inside the theme it would reach the
    // framework's recursive XML tree.
    const auto block = nvtest::wrapStateText ("<Norvalento><Theme>" + nested ("a", 100000) + "</Theme></Norvalento>");

    SmallStackReader reader (block);
    ASSERT_TRUE (reader.startThread());
    ASSERT_TRUE (reader.waitForThreadToExit (-1));
    EXPECT_TRUE (reader.refused.load());

    auto processor = makeProcessor();
    load (*processor, block);
    EXPECT_FALSE (processor->stateRestored.load());
}

TEST_F (PluginStateReader, CharacterReferencesOutsideUnicodeReadSafely)
{
    // The parser decodes any number into bytes, beyond Unicode and into surrogates; the sections
    // read from them must neither crash nor leave a state that cannot load again.
    auto processor = makeProcessor();
    load (*processor, nvtest::stateFromXml ("<Norvalento instanceName=\"&#x110000;&#xD800;&#x7FFFFFFF;x\" "
                                            "editorW=\"&#x3000;12\" midiOutDev=\"&#0;y\" uiClean=\"&#xA0;1\">"
                                            "<CCLanes><CCLane name=\"&#x1F3B9;&#99999999;\" defVal=\"&#x2003;0.25\"/></CCLanes>"
                                            "<VoiceRoutes slots=\"&#x10FFFF;&#xDFFF;\" spacing=\"&#x110000;\"/></Norvalento>"));
    ASSERT_TRUE (processor->stateRestored.load());

    const auto saved = save (*processor);
    auto again = makeProcessor();
    load (*again, saved);
    EXPECT_TRUE (again->stateRestored.load());
    EXPECT_EQ (save (*again), saved);
}
