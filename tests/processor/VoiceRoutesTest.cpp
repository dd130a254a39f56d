/*
 * Runs voice routes through `VoiceRoutes::toXml` and `VoiceRoutes::fromXml` and compares the
 * engine that comes out with a table of expected values. A full round trip goes from one engine to
 * an element, through document text in `throughText`, and into a second engine, so nothing can
 * pass merely by staying in memory. Other tests feed handwritten XML to the reader to pin down
 * partial, malformed and duplicate entries. Routes are matched to table rows by index, so the row
 * order must equal the engine's route order. The last test covers the choice of voice bus, which
 * involves no XML.
 */
#include "processor/VoiceRoutes.h"
#include "voice/VoiceBusClient.h"

#include <gtest/gtest.h>

namespace
{
// One expected route; `name` is both the `n` attribute in the XML and the label on a failed check,
// and `amount` is compared with the route's `smoothing`.
struct RouteValues
{
    const char* name;
    bool on;
    int target;
    float amount;
};

// A new engine's routes, in their fixed order.
const RouteValues kDefaults[] = {
    { "loud", true, -1, 0.35f },   { "mouth", true, 74, 0.1f },  { "jaw", false, 76, 0.1f },
    { "tongue", false, 75, 0.1f }, { "noise", false, 2, 0.25f }, { "pitch", false, 11, 0.15f },
    { "growl", false, 16, 0.15f }, { "reso", false, 3, 0.3f },   { "bend", false, 1, 0.25f },
    { "clip", false, 2, 0.35f },   { "punch", false, 16, 0.2f },
};

// Taking the table by reference to an array of `kNumRoutes` makes a table of any other length a
// compile error instead of a read past its end.
void expectRoutes (const VoiceEngine& engine, const RouteValues (&expected)[VoiceEngine::kNumRoutes])
{
    for (int i = 0; i < VoiceEngine::kNumRoutes; ++i)
    {
        const auto& route = engine.routes[(size_t) i];
        EXPECT_EQ (route.on.load(), expected[i].on) << expected[i].name;
        EXPECT_EQ (route.target.load(), expected[i].target) << expected[i].name;
        EXPECT_FLOAT_EQ (route.smoothing.load(), expected[i].amount) << expected[i].name;
    }
}

/** Writes the element, turns it into document text and back, as a saved state does. */
std::unique_ptr<juce::XmlElement> throughText (const juce::XmlElement& element)
{
    juce::XmlElement root ("Norvalento");
    // The root takes ownership of its child, so it gets a copy and the caller's element stays
    // intact.
    root.addChildElement (new juce::XmlElement (element));
    const auto text = root.toString();
    auto parsed = juce::parseXML (text);
    // Copied again because the parsed document, which owns the child, is destroyed on return.
    return parsed != nullptr ? std::make_unique<juce::XmlElement> (*parsed->getChildByName ("VoiceRoutes")) : nullptr;
}
} // namespace

TEST (VoiceRoutes, DefaultRoutesRoundTripInOrderWithEmptyTexts)
{
    VoiceEngine engine;
    const auto element = VoiceRoutes::toXml (engine, {}, {});

    ASSERT_EQ (element->getTagName(), "VoiceRoutes");
    // Must stop the test on failure, since the loop dereferences each child by index.
    ASSERT_EQ (element->getNumChildElements(), 11);

    for (int i = 0; i < 11; ++i)
    {
        const auto* r = element->getChildElement (i);
        EXPECT_EQ (r->getTagName(), "R");
        EXPECT_EQ (r->getStringAttribute ("n"), kDefaults[i].name);
        EXPECT_EQ (r->getStringAttribute ("on"), kDefaults[i].on ? "1" : "0");
        EXPECT_EQ (r->getStringAttribute ("t"), juce::String (kDefaults[i].target));
        EXPECT_EQ (r->getStringAttribute ("s"), juce::String (kDefaults[i].amount));
    }

    // A missing attribute also reads as an empty string, so presence is checked separately; on
    // loading, an absent text leaves the old value while an empty one replaces it.
    EXPECT_TRUE (element->hasAttribute ("slots"));
    EXPECT_EQ (element->getStringAttribute ("slots"), "");
    EXPECT_EQ (element->getStringAttribute ("spacing"), "");

    // Read back into an engine whose every route was changed.
    VoiceEngine other;

    // None of these values equals a default, so a route the reader skipped would show up in the
    // comparison.
    for (auto& route : other.routes)
    {
        route.on = ! route.on.load();
        route.target = 99;
        route.smoothing = 0.9f;
    }

    juce::String slots = "x", spacing = "y";
    bool loaded = false;
    VoiceRoutes::fromXml (*throughText (*element), other, slots, spacing, loaded);

    expectRoutes (other, kDefaults);
    EXPECT_EQ (slots, "");
    EXPECT_EQ (spacing, "");
    EXPECT_TRUE (loaded);
}

TEST (VoiceRoutes, EditedRoutesAndPanelTextsSurviveTheDocument)
{
    VoiceEngine engine;
    engine.routes[4].on = true;
    engine.routes[4].target = -2;
    engine.routes[4].smoothing = 0.123456f;
    // One third has no exact six-place text: 0.333333 is off by about 3.3e-7, too far for
    // `EXPECT_FLOAT_EQ` but within the 1e-6 allowed below.
    engine.routes[10].smoothing = 1.0f / 3.0f;

    const auto saved = throughText (*VoiceRoutes::toXml (engine, "0,1,2|4", "0.25;0.5"));
    ASSERT_NE (saved, nullptr);

    VoiceEngine restored;
    juce::String slots, spacing;
    bool loaded = false;
    VoiceRoutes::fromXml (*saved, restored, slots, spacing, loaded);

    EXPECT_TRUE (restored.routes[4].on.load());
    EXPECT_EQ (restored.routes[4].target.load(), -2);
    EXPECT_FLOAT_EQ (restored.routes[4].smoothing.load(), 0.123456f);
    EXPECT_NEAR (restored.routes[10].smoothing.load(), 1.0f / 3.0f, 1e-6f) << "the framework's float text keeps 6 places";
    EXPECT_EQ (slots, "0,1,2|4");
    EXPECT_EQ (spacing, "0.25;0.5");
}

TEST (VoiceRoutes, ALoneRouteChangesOnlyWhatItCarries)
{
    VoiceEngine engine;
    juce::String slots = "kept", spacing = "kept too";
    bool loaded = false;

    auto element = juce::parseXML (R"(<VoiceRoutes><R n="mouth" t="1"/></VoiceRoutes>)");
    VoiceRoutes::fromXml (*element, engine, slots, spacing, loaded);

    RouteValues expected[11];
    std::copy (std::begin (kDefaults), std::end (kDefaults), expected);
    expected[1].target = 1;
    expectRoutes (engine, expected);
    EXPECT_EQ (slots, "kept") << "absent texts keep their values";
    EXPECT_EQ (spacing, "kept too");
    EXPECT_TRUE (loaded);
}

TEST (VoiceRoutes, AttributesParseAsCNumbersAndTheFirstOfTwoNamesakesWins)
{
    struct Case { const char* xml; bool on; int target; float amount; };
    // An attribute that is present but not numeric reads as 0, so `t="none"` gives target 0,
    // whereas leaving `t` out keeps jaw's default of 76.
    const Case cases[] = {
        { R"(<R n="jaw" on="yes"/>)", false, 76, 0.1f },
        { R"(<R n="jaw" on="2"/>)", true, 76, 0.1f },
        { R"(<R n="jaw" on="1" t="12abc" s="0.5x"/>)", true, 12, 0.5f },
        { R"(<R n="jaw" t="none"/>)", false, 0, 0.1f },
        { R"(<R n="jaw" on="1" t="7"/><R n="jaw" on="0" t="8"/>)", true, 7, 0.1f },
        { R"(<R on="1"/><R n="JAW" on="1"/>)", false, 76, 0.1f }, // unnamed and differently cased: no match
    };

    for (const auto& c : cases)
    {
        VoiceEngine engine;
        juce::String slots, spacing;
        bool loaded = false;
        // The wrapper supplies the single root XML requires, as some cases hold two sibling
        // elements.
        auto element = juce::parseXML (juce::String ("<VoiceRoutes>") + c.xml + "</VoiceRoutes>");
        ASSERT_NE (element, nullptr) << c.xml;
        VoiceRoutes::fromXml (*element, engine, slots, spacing, loaded);

        EXPECT_EQ (engine.routes[2].on.load(), c.on) << c.xml;
        EXPECT_EQ (engine.routes[2].target.load(), c.target) << c.xml;
        EXPECT_FLOAT_EQ (engine.routes[2].smoothing.load(), c.amount) << c.xml;
        EXPECT_EQ (engine.routes[0].target.load(), -1) << "other routes untouched: " << c.xml;
    }
}

TEST (VoiceRoutes, VoiceBusIndexClampsToBusesAToH)
{
    struct Case { int requested, current; bool open; int opened; const char* letter; };
    const Case cases[] = {
        { 9, 0, true, 7, "H" },
        { -3, 5, true, 0, "A" },
        { 3, 3, false, 3, "D" }, // the chosen bus is not open yet
        { 2, 3, true, 2, "C" },
    };

    for (const auto& c : cases)
    {
        const auto bus = VoiceRoutes::voiceBusToOpen (c.requested, c.current, c.open);
        ASSERT_TRUE (bus.has_value()) << c.requested;
        EXPECT_EQ (*bus, c.opened);
        EXPECT_EQ (makeVoiceBusLetter (*bus), c.letter);
    }

    // Choosing the bus that is already open leaves the audio running.
    EXPECT_FALSE (VoiceRoutes::voiceBusToOpen (4, 4, true).has_value());
    // The request is clamped before it is compared: 12 becomes 7, which is already open, so there
    // is nothing to do.
    EXPECT_FALSE (VoiceRoutes::voiceBusToOpen (12, 7, true).has_value());
}
