/*
 * Checks how attributes of a state document's root become processor settings and what a save
 * writes back. Fixture tests load a short document into a processor and read the fields, so an
 * attribute that is left out shows its default and one that is out of range shows its limit. The
 * plain tests hand parsed text straight to the route reader, which knows a counted form and two
 * older ones. Several rules differ between loading and saving, so some tests look at both
 * directions.
 */
#include "io/PluginStateProcessorFixture.h"
#include "io/PluginStateSettings.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

namespace
{

// Runs the route reader without a processor. The reader works on whatever element it is given,
// which is why the tests can use a short root such as N. The routes are returned by value and do
// not depend on the parsed document.
std::vector<TriggerModRoute> routesOf (const juce::String& rootText)
{
    const auto document = nvtest::parseElements (rootText);
    EXPECT_TRUE (document->document_element());
    return PluginStateSettings::readTriggerModRoutes (document->document_element());
}

// Builds one source attribute per route, each with a leading space so that it can follow another
// attribute: for 2 it gives triggerModRoute0Src as 1 and triggerModRoute1Src as 2. The count
// attribute is left to the caller, so the two can disagree.
juce::String routeGroups (int count)
{
    juce::String text;

    for (int i = 0; i < count; ++i)
        text << " triggerModRoute" << i << "Src=\"" << (i + 1) << "\"";

    return text;
}
} // namespace

class PluginStateDocumentSettings : public nvtest::PluginStateProcessorFixture
{
};

TEST_F (PluginStateDocumentSettings, MissingSettingsTakeTheirDocumentDefaults)
{
    auto processor = makeProcessor();
    // Moved away from the defaults before the load: a missing attribute resets its setting and
    // does not leave the earlier value in place.
    processor->pitchPointSize = 3.0f;
    processor->uiGridVis = false;
    processor->autoColor = false;
    load (*processor, nvtest::stateFromXml ("<Norvalento/>"));

    const auto& p = *processor;
    EXPECT_EQ (p.editorW, 1000);
    EXPECT_EQ (p.editorH, 650);
    EXPECT_EQ (p.getTimeSignature(), (TimeSignature { 4, 4 }));
    EXPECT_EQ (p.loopStartBar.load(), 1.0);
    EXPECT_EQ (p.loopEndBeat, -1.0);
    EXPECT_TRUE (p.loopMarkerGhosted);
    EXPECT_EQ (p.grooveAmount, 1.0f);
    EXPECT_EQ (p.grooveDiv, 4);
    EXPECT_EQ (p.mpePitchBendRange, 48);
    EXPECT_EQ (p.mpeManagerBendRange, 2);
    EXPECT_EQ (p.monoBendRange, 12);
    EXPECT_EQ (p.triggerNote, -1);
    EXPECT_TRUE (p.triggerLoopWhileHeld);
    EXPECT_EQ (p.gridTuningEdo, 12);
    EXPECT_EQ (p.viewScrollY, 55.0f);
    EXPECT_EQ (p.viewZoomY, 5.12f);
    EXPECT_EQ (p.joinRMin, 0.01);
    EXPECT_EQ (p.noteWidthFactor, 0.35f);
    EXPECT_EQ (p.pitchPointSize, 10.0f); // the document's default, not a new processor's
    EXPECT_EQ (p.playheadColor, 0xFFFBBF24u);
    EXPECT_EQ (p.playheadThickness, 2.0f);
    EXPECT_EQ (p.uiGridFixed, -1);
    EXPECT_TRUE (p.uiGridVis);
    EXPECT_EQ (p.uiGridOp, 0.5f);
    EXPECT_EQ (p.metroVol.load(), 1.0f);
    EXPECT_EQ (p.uiExprH, 150);
    EXPECT_EQ (p.uiEDO, 12);
    EXPECT_EQ (p.uiRampD, 7.0);
    EXPECT_EQ (p.uiStrumAmt, 0.125);
    EXPECT_TRUE (p.uiStrumKeep);
    EXPECT_EQ (p.uiKbOctave, 3);
    EXPECT_TRUE (p.autoColor);
    EXPECT_EQ (p.tuneSnapHz, 440.0);
    EXPECT_TRUE (p.triggerModRoutes.empty());
}

TEST_F (PluginStateDocumentSettings, TimeSignaturesLoadWholeOrAsFourFour)
{
    // One bad half discards the whole signature: 7/3 loads as 4/4, not as 7/4. The numerators 33
    // and 0 are out of range and x is no number, while 3/32 is taken as it stands.
    const struct
    {
        const char* num;
        const char* den;
        TimeSignature expected;
    } cases[] = {
        { "7", "3", { 4, 4 } },  { "7", "8", { 7, 8 } },  { "33", "4", { 4, 4 } },
        { "0", "8", { 4, 4 } },  { "3", "32", { 3, 32 } }, { "x", "4", { 4, 4 } },
    };

    for (const auto& c : cases)
    {
        auto processor = loadedFrom (juce::String ("<Norvalento timeSigNum=\"") + c.num + "\" timeSigDen=\"" + c.den + "\"/>");
        EXPECT_EQ (processor->getTimeSignature(), c.expected) << c.num << "/" << c.den;

        // The save holds the pair in use, so a refused signature is written as 4/4 and its
        // original text is gone.
        const auto document = savedDocument (*processor);
        EXPECT_EQ (document->getIntAttribute ("timeSigNum"), c.expected.numerator);
        EXPECT_EQ (document->getIntAttribute ("timeSigDen"), c.expected.denominator);
    }
}

TEST_F (PluginStateDocumentSettings, ValuesThatIndexOrDivideAreKeptInRange)
{
    // Member pointers let one loop check different fields. A value outside the range goes to the
    // nearest limit and not to the default: uiEDO 500 gives 128, although a missing uiEDO gives
    // 12. For the divisions the lower limit is 1, so 0 and negative numbers cannot reach a
    // divisor.
    const struct
    {
        const char* attribute;
        const char* text;
        int NorvalentoAudioProcessor::* field;
        int expected;
    } cases[] = {
        { "uiEDO", "0", &NorvalentoAudioProcessor::uiEDO, 1 },
        { "uiEDO", "500", &NorvalentoAudioProcessor::uiEDO, 128 },
        { "uiTab", "5", &NorvalentoAudioProcessor::uiTab, 1 },
        { "uiTab", "-1", &NorvalentoAudioProcessor::uiTab, 0 },
        { "gridTuningEdo", "0", &NorvalentoAudioProcessor::gridTuningEdo, 1 },
        { "gridTuningEdo", "-12", &NorvalentoAudioProcessor::gridTuningEdo, 1 },
        { "gridTuningEdo", "1000", &NorvalentoAudioProcessor::gridTuningEdo, 128 },
        { "grooveDiv", "0", &NorvalentoAudioProcessor::grooveDiv, 1 },
        { "grooveDiv", "-3", &NorvalentoAudioProcessor::grooveDiv, 1 },
        { "grooveDiv", "100000", &NorvalentoAudioProcessor::grooveDiv, 128 },
        { "grooveDiv", "6", &NorvalentoAudioProcessor::grooveDiv, 6 },
        { "uiTool", "9", &NorvalentoAudioProcessor::uiTool, 7 },
        { "uiTool", "-1", &NorvalentoAudioProcessor::uiTool, 0 },
        { "uiTool", "5", &NorvalentoAudioProcessor::uiTool, 5 },
        { "scaleRoot", "40", &NorvalentoAudioProcessor::scaleRoot, 11 },
        { "scaleMode", "-3", &NorvalentoAudioProcessor::scaleMode, 0 },
        { "scaleMode", "12", &NorvalentoAudioProcessor::scaleMode, 11 },
    };

    for (const auto& c : cases)
    {
        auto processor = loadedFrom (juce::String ("<Norvalento ") + c.attribute + "=\"" + c.text + "\"/>");
        EXPECT_EQ ((*processor).*(c.field), c.expected) << c.attribute << " " << c.text;
    }

    // The bend ranges are read by the audio thread, so they are atomics.
    const struct
    {
        // A pointer to an atomic member has a different type from a pointer to a plain int, hence
        // the second table. The manager range is held to 1..96, while the other two settings take
        // the number as written.
        const char* attribute;
        const char* text;
        std::atomic<int> NorvalentoAudioProcessor::* field;
        int expected;
    } audioCases[] = {
        { "mpeManagerBendRange", "0", &NorvalentoAudioProcessor::mpeManagerBendRange, 1 },
        { "mpeManagerBendRange", "200", &NorvalentoAudioProcessor::mpeManagerBendRange, 96 },
        { "mpePitchBendRange", "200", &NorvalentoAudioProcessor::mpePitchBendRange, 200 },
        { "monoBendRange", "-5", &NorvalentoAudioProcessor::monoBendRange, -5 },
    };

    for (const auto& c : audioCases)
    {
        auto processor = loadedFrom (juce::String ("<Norvalento ") + c.attribute + "=\"" + c.text + "\"/>");
        EXPECT_EQ (((*processor).*(c.field)).load(), c.expected) << c.attribute << " " << c.text;
    }

    // The process-wide preference keeps itself to 0..3.
    auto processor = loadedFrom ("<Norvalento assignWidthSrc=\"9\"/>");
    // The setting is shared by the whole process, not held by the processor, so it is read from
    // Settings.
    EXPECT_EQ (Settings::get().getAssignWidthSrc(), 3);
    // A document without the attribute sets the preference back to 0. This also keeps the 3 from
    // carrying over into tests that run later in the same process.
    loadedFrom ("<Norvalento/>");
    EXPECT_EQ (Settings::get().getAssignWidthSrc(), 0);
}

TEST_F (PluginStateDocumentSettings, SwitchesWithTheirOwnLoadRules)
{
    // Neither switch survives a save and a load, but for opposite reasons: timeSigFollowHost is
    // read from a document yet saved as 0, while midiInIgnoreHost is saved as it is yet comes out
    // of a load switched off.
    auto processor = loadedFrom ("<Norvalento timeSigFollowHost=\"1\" midiInIgnoreHost=\"1\"/>");
    EXPECT_TRUE (processor->timeSigFollowHost);
    EXPECT_FALSE (processor->midiInIgnoreHost.load());
    EXPECT_EQ (savedDocument (*processor)->getStringAttribute ("timeSigFollowHost"), "0");

    processor->midiInIgnoreHost = true;
    EXPECT_EQ (savedDocument (*processor)->getStringAttribute ("midiInIgnoreHost"), "1");
    load (*processor, save (*processor));
    EXPECT_FALSE (processor->midiInIgnoreHost.load());
}

TEST_F (PluginStateDocumentSettings, HardwarePortsNamedInTheDocumentOpen)
{
    auto processor = makeProcessor();
    // Opened before the load and not named in the document, to show that a load only adds inputs
    // and closes none.
    processor->setMidiInputEnabled ("In C", true);

    load (*processor, nvtest::stateFromXml ("<Norvalento midiInDev=\"In A||In B|Missing\" midiOutDev=\"Out 1\" midiOutRate=\"50\"/>"));

    EXPECT_TRUE (ports.isInputOpen ("In A"));
    EXPECT_TRUE (ports.isInputOpen ("In B"));
    EXPECT_TRUE (ports.isInputOpen ("In C")); // open but not named: left as it was
    // One opening by the test and two by the load. The empty name between the bars and the unknown
    // port add nothing, and "In C" is not opened again.
    EXPECT_EQ (ports.inputOpenCount, 3);
    EXPECT_EQ (processor->getMidiOutputName(), "Out 1");
    EXPECT_EQ (processor->midiOutRate.load(), 50);

    const auto document = savedDocument (*processor);
    EXPECT_EQ (document->getStringAttribute ("midiOutDev"), "Out 1");
    // Uses contains because "In C" is open as well and may be part of the list.
    EXPECT_TRUE (document->getStringAttribute ("midiInDev").contains ("In A|In B"));
}

TEST (PluginStateSettings, CountedRoutesLoadAtMostSixteen)
{
    // The count decides, not the attributes that are present: 20 is cut to 16, 2 leaves the third
    // group unread and -4 gives no routes.
    EXPECT_EQ (routesOf ("<N triggerModRouteCount=\"20\"" + routeGroups (20) + "/>").size(), 16u);
    EXPECT_EQ (routesOf ("<N triggerModRouteCount=\"2\"" + routeGroups (3) + "/>").size(), 2u);
    EXPECT_TRUE (routesOf ("<N triggerModRouteCount=\"-4\"" + routeGroups (3) + "/>").empty());

    // Missing fields take the route defaults; a missing curve is the straight two-point one.
    const auto routes = routesOf ("<N triggerModRouteCount=\"1\"/>");
    // Even a route without a single attribute of its own is created once the count includes it.
    ASSERT_EQ (routes.size(), 1u);
    const auto& r = routes[0];
    EXPECT_TRUE (r.enabled);
    EXPECT_EQ (r.source, 0);
    EXPECT_EQ (r.sourceController, 1);
    EXPECT_EQ (r.targetController, 1);
    EXPECT_FALSE (r.overrideMode);
    EXPECT_EQ (r.anchor, 0.5);
    EXPECT_EQ (r.outMin, -12.0);
    EXPECT_EQ (r.outMax, 12.0);
    EXPECT_EQ (r.boundCue, -1);
    ASSERT_EQ (r.curve.size(), 2u);
    EXPECT_EQ (r.curve[1].value, 1.0);

    // Only "Pt" children are curve points.
    const auto curved = routesOf ("<N triggerModRouteCount=\"1\"><triggerModRoute0Curve><Pt t=\"0.5\" p=\"0.2\" hb=\"1\"/>"
                                  "<X t=\"0.7\"/></triggerModRoute0Curve></N>");
    // One point is enough when it comes from a document, although a save does not write such a
    // curve.
    ASSERT_EQ (curved[0].curve.size(), 1u);
    // This reader takes the flag as given, even for a point without handles.
    EXPECT_TRUE (curved[0].curve[0].handlesBroken);
}

TEST (PluginStateSettings, OlderRouteFormsLoad)
{
    // Four fixed slots: a slot is a route only while enabled, its source the slot number plus one.
    const auto slots = routesOf ("<N triggerModRoute0En=\"0\" triggerModRoute1En=\"1\" triggerModRoute1Tgt=\"3\""
                                 " triggerModRoute1CC=\"40\" triggerModRoute2En=\"0\"/>");
    // Slots 0 and 2 are off and slot 3 is not mentioned, which counts as off. Slot 1 is left as
    // the only route, with source 1 + 1 = 2.
    ASSERT_EQ (slots.size(), 1u);
    EXPECT_EQ (slots[0].source, 2);
    EXPECT_EQ (slots[0].target, 3);
    EXPECT_EQ (slots[0].sourceController, 1); // not read in this form
    EXPECT_EQ (slots[0].curve.size(), 2u);

    // Three switches.
    const auto switches = routesOf ("<N triggerModPitch=\"0\" triggerModPressure=\"1\" triggerModPressureOvr=\"1\""
                                    " triggerModSlide=\"1\"/>");
    // The pitch switch is off, so pressure moves up to the first place and slide to the second.
    // The source, 2 or 3, still tells which switch a route came from, its position does not.
    ASSERT_EQ (switches.size(), 2u);
    EXPECT_EQ (switches[0].source, 2);
    EXPECT_EQ (switches[0].target, 2);
    EXPECT_TRUE (switches[0].overrideMode);
    EXPECT_EQ (switches[1].source, 3);
    EXPECT_FALSE (switches[1].overrideMode);
    EXPECT_TRUE (switches[1].enabled);
    EXPECT_TRUE (switches[0].curve.empty()) << "the oldest form passes its input straight through";

    // The counted form wins over the older ones.
    EXPECT_EQ (routesOf ("<N triggerModRouteCount=\"0\" triggerModRoute0En=\"1\" triggerModPitch=\"1\"/>").size(), 0u);
}

TEST_F (PluginStateDocumentSettings, SinglePointRouteCurveIsNotSaved)
{
    auto processor = makeProcessor();
    TriggerModRoute route;
    // A single point is too short to be written. The route itself is saved without a curve
    // element, and the load then fills in the straight two-point curve, so one point goes in and
    // two come out.
    route.curve = { CurvePoint (0.5, 0.5) };
    processor->triggerModRoutes = { route };

    const auto document = savedDocument (*processor);
    EXPECT_EQ (document->getChildByName ("triggerModRoute0Curve"), nullptr);

    auto restored = makeProcessor();
    load (*restored, save (*processor));
    // The route must survive even though its curve was left out.
    ASSERT_EQ (restored->triggerModRoutes.size(), 1u);
    EXPECT_EQ (restored->triggerModRoutes[0].curve.size(), 2u);
}
