#include "editor/MakerWebsite.h"
#include "editor/NewsStore.h"
#include "editor/ServiceAddress.h"
#include "io/UntrustedJson.h"
#include "platform/PlatformName.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (IsTrustedLinkUrl, AcceptsOnlyHttpsOnTheMakersDomains)
{
    struct Case { const char* address; bool trusted; };
    const Case cases[] = {
        { "https://norvalento.example", true },
        { "https://norvalento.example/news?id=3#top", true },
        { "https://shop.norvalento-audio.example/x", true },
        { "HTTPS://WWW.NORVALENTO.EXAMPLE/Page", true },
        { "https://user:secret@norvalento.example:8443/x", true },
        { "https://evil.example@norvalento.example/", true },
        { "http://norvalento.example/", false },
        { "ftp://norvalento.example/", false },
        { "norvalento.example", false },
        { "https://", false },
        { "https://norvalento.example.evil.example/", false },
        { "https://evilnorvalento.example/", false },
        { "https://norvalento.example@evil.example/", false },
        // Tricks that hide the real host from a test that ends it only at "/":
        { "https://evil.example#.norvalento.example", false },
        { "https://evil.example?.norvalento.example", false },
        { "https://evil.example\\.norvalento.example", false },
        { "https://evil.example\\@norvalento.example", false },
        // ... and from the same address once its backslash is encoded:
        { "https://norvalento.example\\@evil.example/", false },
        { "https://norvalento.example\\news", false },
        { "https://norvalento.example/news\\item", true },
        { "https://norvalento.example%2F.evil.example/", false },
        { "https://norvalento.example /", false },
        { "https://[::1].norvalento.example/", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isTrustedLinkUrl (c.address), c.trusted) << c.address;
}

TEST (ServiceAddress, BuiltInBaseIsAnHttpsPlaceholderAndEndpointsJoinCleanly)
{
    const auto base = ServiceAddress::builtInBase();
    EXPECT_TRUE (base.startsWith ("https://"));
    EXPECT_TRUE (base.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false).endsWith (".example"));

    EXPECT_EQ (ServiceAddress::join ("http://127.0.0.1:5000", "news"), "http://127.0.0.1:5000/news");
    EXPECT_EQ (ServiceAddress::join ("http://127.0.0.1:5000//", "ping"), "http://127.0.0.1:5000/ping");
}

TEST (ServiceAddress, TheOverrideIsReadOnceAndTheBinaryHoldsNoPlainAddress)
{
    // The test runner points the whole process at a closed loopback port before anything runs.
    const auto first = ServiceAddress::base();
    EXPECT_EQ (first, "http://127.0.0.1:1");

    const auto saved = juce::SystemStats::getEnvironmentVariable (ServiceAddress::overrideVariable, {});
    ::setenv (ServiceAddress::overrideVariable, "http://127.0.0.1:2", 1);
    EXPECT_EQ (ServiceAddress::base(), first);
    ::setenv (ServiceAddress::overrideVariable, saved.toRawUTF8(), 1);

    juce::MemoryBlock binary;
    ASSERT_TRUE (juce::File ("/proc/self/exe").loadFileAsData (binary));
    const auto host = ServiceAddress::builtInBase().fromFirstOccurrenceOf ("://", false, false);
    const auto* data = static_cast<const char*> (binary.getData());
    const std::string needle (host.toRawUTF8());
    EXPECT_EQ (std::search (data, data + binary.getSize(), needle.begin(), needle.end()), data + binary.getSize());
}

TEST (UntrustedJson, RefusesNestingOver64AndReadsOnlyScalarsAsText)
{
    const auto nested = [] (int depth) {
        return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
    };

    EXPECT_FALSE (UntrustedJson::isNestedTooDeep (nested (64)));
    EXPECT_TRUE (UntrustedJson::isNestedTooDeep (nested (65)));
    EXPECT_TRUE (UntrustedJson::parse (nested (64)).isArray());
    EXPECT_TRUE (UntrustedJson::parse (nested (65)).isVoid());
    EXPECT_TRUE (UntrustedJson::parse (juce::String::repeatedString ("{\"a\":", 100000)).isVoid());

    // Brackets inside strings, escaped quotes included, are text.
    const auto quoted = "{\"a\": \"" + juce::String::repeatedString ("[", 500) + "\\\"{{{\"}";
    EXPECT_FALSE (UntrustedJson::isNestedTooDeep (quoted));
    EXPECT_TRUE (UntrustedJson::parse (quoted).isObject());

    const auto object = UntrustedJson::parse ("{\"s\": \"x\", \"n\": 12, \"d\": 1.5, \"b\": true, \"o\": {}, \"a\": [1], \"z\": null}");
    EXPECT_EQ (UntrustedJson::readText (object, "s"), "x");
    EXPECT_EQ (UntrustedJson::readText (object, "n"), "12");
    EXPECT_EQ (UntrustedJson::readText (object, "d"), "1.5");
    EXPECT_EQ (UntrustedJson::readText (object, "b"), "1");
    for (const auto* key : { "o", "a", "z", "missing" })
        EXPECT_TRUE (UntrustedJson::readText (object, key).isEmpty()) << key;
}

TEST (PlatformName, NamesThisSystem)
{
    EXPECT_EQ (getPlatformName(), "Linux");
}
