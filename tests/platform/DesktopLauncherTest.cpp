/*
 * Checks how DesktopLauncher encodes web addresses and when it starts the desktop's opener, with
 * FakeDesktopOpener recording the calls. An address must have a web scheme and pass the caller's
 * check both as given and as encoded; only then does the encoded form reach the opener.
 */
#include "platform/DesktopLauncher.h"

#include "editor/TrustedLink.h"
#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>

using nvtest::FakeDesktopOpener;

TEST (DesktopLauncher, EncodesWhatIsNeitherUnreservedNorReservedAndShellSyntax)
{
    // A percent sign followed by two hex digits is kept as an escape, so %24 stays; %zz and the
    // cut-off %4 are not escapes, so their sign becomes %25.
    const struct { const char* address; const char* encoded; } cases[] = {
        { "https://a.example/p?q=1&r=a+b#top", "https://a.example/p?q=1&r=a+b#top" },
        { "https://a.example/$(x)'y'", "https://a.example/%24(x)%27y%27" },
        { "https://a.example/`x`\"\\ |<>{}^", "https://a.example/%60x%60%22%5C%20%7C%3C%3E%7B%7D%5E" },
        { "https://a.example/%24%2f%zz%4", "https://a.example/%24%2f%25zz%254" },
        { "https://a.example/caf\xc3\xa9\n", "https://a.example/caf%C3%A9%0A" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DesktopLauncher::encodeWebAddress (juce::String::fromUTF8 (c.address)), c.encoded);
}

TEST (DesktopLauncher, OnlyWebAddressesThatPassTheCheckAsGivenAndAsEncodedStartTheOpener)
{
    FakeDesktopOpener opener;
    const auto anything = [] (const juce::String&) { return true; };

    // Whatever the check says, only http and https leave the program.
    for (const auto* address : { "javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.example", "/etc/passwd", "" })
        EXPECT_FALSE (DesktopLauncher::openWebAddress (address, anything)) << address;

    EXPECT_FALSE (DesktopLauncher::openWebAddress ("https://norvalento.example/", nullptr));

    // The address that leaves is checked too: encoding must not turn it into one the check refuses.
    const auto onlyUnencoded = [] (const juce::String& address) { return ! address.containsChar ('%'); };
    // The check passes the address as given, but the space becomes %20, and that encoded form is
    // refused.
    EXPECT_FALSE (DesktopLauncher::openWebAddress ("https://norvalento.example/a b", onlyUnencoded));

    EXPECT_TRUE (opener.takeCalls().empty());

    EXPECT_TRUE (DesktopLauncher::openWebAddress ("https://norvalento.example/a b", isTrustedLinkUrl));
    const auto calls = opener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray ("https://norvalento.example/a%20b"));
}

TEST (DesktopLauncher, AnOpenerThatCannotStartIsReportedAndAMissingFolderStartsNothing)
{
    FakeDesktopOpener opener;
    EXPECT_FALSE (DesktopLauncher::showInFileBrowser (opener.workFolder().getChildFile ("gone")));
    EXPECT_FALSE (DesktopLauncher::showInFileBrowser (juce::File()));
    EXPECT_TRUE (opener.takeCalls().empty());

    // PATH belongs to the whole process, so it is put back at the end. EXPECT, unlike ASSERT,
    // carries on after a failure and so lets that line run.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", opener.workFolder().getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (DesktopLauncher::openWebAddress ("https://norvalento.example/", isTrustedLinkUrl));
    EXPECT_FALSE (DesktopLauncher::showInFileBrowser (opener.workFolder()));
    ::setenv ("PATH", path.toRawUTF8(), 1);
}
