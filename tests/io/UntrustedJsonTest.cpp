/*
 * Checks that JSON text and files are refused with a stated reason, and that a refusal leaves the
 * caller's value void. The first test hands over texts directly and tries the nesting limit from
 * both sides: 64 levels are read, 65 are not. The second goes through a real file in a temporary
 * folder, where size and kind of file count as well.
 */
#include "io/UntrustedJson.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (UntrustedJson, ATextIsRefusedWithItsReasonBeforeTheParserRecursesIntoIt)
{
    const struct
    {
        juce::String text;
        juce::String reason;  // empty: read
    } cases[] {
        { R"({"a": [1, 2, {"b": "[[[[ in a string ]]]]"}]})", {} },
        { juce::String::repeatedString ("[", 64) + juce::String::repeatedString ("]", 64), {} },
        { juce::String::repeatedString ("[", 65) + juce::String::repeatedString ("]", 65), "It is nested more than 64 levels deep." },
        // Two hundred thousand brackets: the framework's parser would overflow the stack on them.
        { juce::String::repeatedString ("{\"a\":", 200000), "It is nested more than 64 levels deep." },
        { R"({"a": )", "It is not valid JSON: *" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 40));
        juce::var value;
        const auto parsed = UntrustedJson::parseText (c.text, value);

        if (c.reason.isEmpty())
        {
            EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
            continue;
        }

        EXPECT_TRUE (value.isVoid());

        // A star marks a reason of which only the beginning is compared; the wording after it is
        // left open.
        if (c.reason.endsWithChar ('*'))
            EXPECT_TRUE (parsed.getErrorMessage().startsWith (c.reason.dropLastCharacters (1))) << parsed.getErrorMessage();
        else
            EXPECT_EQ (parsed.getErrorMessage(), c.reason);
    }
}

TEST (UntrustedJson, AFileIsReadThroughTheRegularFileGateAndItsCap)
{
    nvtest::TempFolder temp;
    const auto file = temp.file ("a.json");
    file.replaceWithText (R"({"name": "Mine"})");

    juce::var value;
    EXPECT_TRUE (UntrustedJson::readFile (file, 100, value).wasOk());
    EXPECT_EQ (value["name"].toString(), "Mine");

    // The file is 16 bytes long, so a cap of 10 refuses it, and the value read just before must be
    // cleared rather than kept.
    EXPECT_EQ (UntrustedJson::readFile (file, 10, value).getErrorMessage(), "It is larger than 10 bytes.");
    EXPECT_TRUE (value.isVoid());
    EXPECT_EQ (UntrustedJson::readFile (temp.folder(), 100, value).getErrorMessage(), "It is a folder, not a file.");
}
