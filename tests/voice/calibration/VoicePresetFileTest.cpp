/*
 * Exercises the saving and loading of voice presets through real files in the preset folder. A
 * test opens a rig, sets values on the panel, engine and recorder or writes a file by hand, then
 * saves or loads and looks at the file, those values and the banner. One preset spans the editor's
 * panel, the processor's engine and its recorder, so the checks reach into these three. Work the
 * editor puts off runs when the rig's runScheduled is called. The checks that need xmllint come
 * last in their test, so the earlier ones count without it.
 */
#include "editor/EditorTestRig.h"

#include "voice/calibration/VoicePresetFolder.h"

#include <functional>

// Voice presets as the editor writes and reads them: the file's shape (checked with xmllint as
// well as read back), the reading rules, refused files and the save dialog.

namespace
{
using nvtest::EditorTestRig;

// The folder is asked for on each call because a rig has a home of its own: call this after the
// rig is made, and not with a File kept from an earlier rig.
juce::File presetFile (const char* name)
{
    return getVoicePresetFolder().getChildFile (name);
}

// Puts body inside the root element with version 1, so a case writes just the children. False
// means the file could not be written.
bool writePreset (const juce::File& file, const juce::String& body)
{
    return file.replaceWithText ("<NVVoicePreset version=\"1\">" + body + "</NVVoicePreset>");
}

/** xmllint's answer to an XPath expression on file; nothing when xmllint is not there. */
std::optional<juce::String> xpath (const juce::File& file, const juce::String& expression)
{
    juce::ChildProcess lint;

    // The arguments go over as a list, so a path with spaces or an expression with brackets stays
    // one argument.
    if (! lint.start (juce::StringArray { "xmllint", "--xpath", expression, file.getFullPathName() }))
        return std::nullopt;

    // Output is read to its end before the exit code is asked for; waiting first could hang on a
    // process whose pipe is full. An exit code other than 0 also gives nothing, so an expression
    // that fails looks the same as a missing xmllint.
    auto out = lint.readAllProcessOutput();
    return lint.waitForProcessToFinish (10000) && lint.getExitCode() == 0 ? std::optional (out.trim()) : std::nullopt;
}

/** Every attribute of every element, in document order, as "path@key". */
std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& element, const juce::String& path = {})
{
    // An element without attributes adds no entry of its own; it shows in the numbering of the
    // siblings after it.
    std::vector<std::pair<juce::String, juce::String>> all;
    const auto here = path + "/" + element.getTagName();

    for (int i = 0; i < element.getNumAttributes(); ++i)
        all.emplace_back (here + "@" + element.getAttributeName (i), element.getAttributeValue (i));

    // The number is the child's place among its siblings but stands after the parent's tag. With
    // PadDyn as the fifth child of the root, the x of its third point is
    // "/NVVoicePreset[4]/PadDyn[2]/Pt@x".
    int index = 0;

    for (const auto* child : element.getChildIterator())
        for (auto& attribute : attributesOf (*child, here + "[" + juce::String (index++) + "]"))
            all.push_back (std::move (attribute));

    return all;
}
} // namespace

TEST (VoicePresetFile, SavedFileHasTheRootSixteenChildrenAndTheFrameworksTextForm)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    // Five points for pad 0, which is written as PadDyn; the count of Pt elements further down has
    // to match. Pad 1, PadLoud, gets none and must still have its element.
    editor.voicePanel.curvePadPoints[0] = { { 0, 0, 0 }, { 0.25f, 0.1f, 0 }, { 0.5f, 0.4f, 0.3f }, { 0.75f, 0.8f, 0 }, { 1, 1, 0 } };

    EXPECT_TRUE (getVoicePresetFolder().isDirectory());
    const auto file = presetFile ("Shape.mvp");
    editor.saveVoicePreset (file);
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Preset saved: Shape"));
    EXPECT_EQ (editor.roll.notices.bannerLine2, juce::String ("Everything in the voice panel, one file."));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With the CRLF pairs taken out, a line feed that is left would be a bare one, so this rules
    // out mixed line endings.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    juce::StringArray children;
    for (const auto* child : root->getChildIterator())
        children.add (child->getTagName());
    // Order counts as well as presence: four groups of settings, then twelve pads from index 0
    // (PadDyn) to index 11 (PadPunch), 4 + 12 = 16.
    EXPECT_EQ (children.joinIntoString (" "), juce::String ("Layout Engine Recorder UI PadDyn PadLoud PadMouth PadNoise PadTongue "
                                                           "PadJaw PadPitch PadGrowl PadReso PadBend PadClip PadPunch"));
    // Narrowed to float before comparing, since 0.126f widened to double is not the double 0.126.
    EXPECT_EQ ((float) root->getChildByName ("Engine")->getDoubleAttribute ("gateOn"), 0.126f);

    const auto lint = xpath (file, "count(/NVVoicePreset/*)");
    if (! lint.has_value())
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ (*lint, juce::String ("16"));
    // The answers are compared as optionals from here on: a later query that gives nothing fails
    // the test instead of skipping it.
    EXPECT_EQ (xpath (file, "name(/*)"), juce::String ("NVVoicePreset"));
    EXPECT_EQ (xpath (file, "count(/NVVoicePreset/PadDyn/Pt)"), juce::String ("5"));
    // Both lists hold eleven values, but the release list ends in a comma and the spacing list
    // does not. The exact text is compared, so a change in how either is joined shows here.
    EXPECT_EQ (xpath (file, "string(/NVVoicePreset/Engine/@routeReleaseMs)"), juce::String ("0,0,0,0,0,0,0,0,0,0,0,"));
    EXPECT_EQ (xpath (file, "string(/NVVoicePreset/Engine/@routeSpacingMs)"), juce::String ("0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ (xpath (file, "count(/NVVoicePreset/PadLoud/*)"), juce::String ("0"));
}

TEST (VoicePresetFile, SaveThenLoadGivesTheSameValues)
{
    juce::MemoryBlock first;

    {
        // Each rig has a home of its own: the first file's bytes go over to the second.
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& engine = rig.processor.voiceEngine;
        // Sensitivity is 0.61 here and 0.45 in a fresh editor. Had loading skipped it, the second
        // save would write 0.45 and the comparison at the end would fail. The route arrays are
        // changed at single places (4, 2, 9 and 3), so a value landing one place off is seen too.
        engine.sensitivity = 0.61f;
        engine.gateOn = 0.0314f;
        engine.tuneScaleMask = 0x0AB5;
        engine.renoteStepBeats = 1.0 / 3.0;
        engine.routeInvert[4] = true;
        engine.routeReleaseMs[2] = 250;
        engine.routeCcScope[9] = 2;
        engine.jawRouteOn = true;
        engine.punchTarget = 20;
        rig.processor.recorder.highPassHz = 81.5f;
        rig.processor.recorder.setLevelWindowMs (9.5f);
        rig.processor.recorder.analysisSettings.templateBlend = 0.35f;
        editor.voicePanel.exprSpacingMs = 8;
        editor.voicePanel.routeSpacingMs[3] = 30;
        editor.voicePanel.routeSlots = { 2, 0, 7 };
        editor.voicePanel.cardVowel = 2.5f;
        editor.voicePanel.scaleSel = 5;
        editor.voicePanel.curvePadPoints[6] = { { 0, 0.2f, 0.1f }, { 1, 0.9f, 0 } };
        const auto file = presetFile ("Trip.mvp");
        editor.saveVoicePreset (file);
        ASSERT_TRUE (file.loadFileAsData (first));
    }

    EditorTestRig rig;
    auto& editor = rig.open();
    const auto file = presetFile ("Trip.mvp");
    ASSERT_TRUE (file.replaceWithData (first.getData(), first.getSize()));
    ASSERT_TRUE (editor.loadVoicePreset (file, false));
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Preset loaded: Trip"));
    EXPECT_EQ (editor.roll.notices.bannerLine2, juce::String ("All tabs applied."));
    // The slots reach the processor as text, in the panel's order and not sorted.
    EXPECT_EQ (rig.processor.voiceRouteSlots, juce::String ("2,0,7"));
    // The vowel-template lock reaches the recorder and the analysis it runs.
    EXPECT_EQ (rig.processor.recorder.analysisSettings.templateBlend, 0.35f);
    EXPECT_EQ (rig.processor.recorder.tracker.templateBlend.load(), 0.35f);
    // Saving over the loaded file completes the round trip: the first save is still held in
    // memory, the second is now in the file.
    editor.saveVoicePreset (file);

    const auto a = attributesOf (*juce::parseXML (first.toString()));
    const auto b = attributesOf (*juce::parseXML (file));
    // Asserted and not just expected, because the loop reads b at the indexes of a.
    ASSERT_EQ (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
    {
        // Text made of digits, sign, point and exponent is compared as a number. A list such as
        // "2,0,7" has commas and is compared as text.
        EXPECT_EQ (a[i].first, b[i].first);
        // Doubles go out in long form: equal as the floats they were.
        if (a[i].second.containsOnly ("-0123456789.e"))
            EXPECT_EQ ((float) a[i].second.getDoubleValue(), (float) b[i].second.getDoubleValue()) << a[i].first;
        else
            EXPECT_EQ (a[i].second, b[i].second) << a[i].first;
    }
}

TEST (VoicePresetFile, ReadingRules)
{
    using Check = std::function<void (NorvalentoAudioProcessorEditor&, NorvalentoAudioProcessor&)>;

    // One rule of reading: before sets the starting state, body is loaded as the inside of a
    // preset, and check looks at the editor and processor afterwards.
    struct Case
    {
        const char* what;
        std::function<void (NorvalentoAudioProcessorEditor&, NorvalentoAudioProcessor&)> before;
        const char* body;
        Check check;
    };

    const auto nothing = [] (auto&, auto&) {};

    // Three kinds of input are told apart in the table: a value out of range moves to the nearest
    // limit, an empty or missing list entry leaves what was there, and a target that is no number
    // reads as 0. The legacy ccScope and the missing routeSlots are exceptions to the second.
    const Case cases[] = {
        { "trigWait 0 reads as 1", nothing, "<Engine trigWait=\"0\"/>",
          [] (auto&, auto& p) { EXPECT_EQ (p.voiceEngine.trigWait.load(), 1); } },
        { "trigWait 9 reads as 3", nothing, "<Engine trigWait=\"9\"/>",
          [] (auto&, auto& p) { EXPECT_EQ (p.voiceEngine.trigWait.load(), 3); } },
        { "trigWait, exprSpacingMs and levelWindowMs are kept in range when absent",
          [] (auto& e, auto& p) { p.voiceEngine.trigWait = 7; e.voicePanel.exprSpacingMs = 100; p.recorder.analysisSettings.levelWindowMs = 1.0f; },
          "<Engine/>",
          [] (auto& e, auto& p)
          {
              // The empty Engine element brings no values, yet those already there are limited: 7
              // to 3, 100 to 60 and 1.0 up to 3.0. The limits hold for the result of a load and
              // not just for text from the file.
              EXPECT_EQ (p.voiceEngine.trigWait.load(), 3);
              EXPECT_EQ (e.voicePanel.exprSpacingMs, 60);
              EXPECT_FLOAT_EQ (p.recorder.analysisSettings.levelWindowMs, 3.0f);
          } },
        { "routeSpacingMs 1,0,75 gives 2, 0, 60 and keeps the rest",
          [] (auto& e, auto&) { e.voicePanel.routeSpacingMs.fill (9); }, "<Engine routeSpacingMs=\"1,0,75\"/>",
          [] (auto& e, auto&)
          {
              // 0 is allowed beside the range 2..60, so 1 goes up to 2 and not down to 0. Entries
              // past the third are missing from the list and stay at 9.
              EXPECT_EQ (e.voicePanel.routeSpacingMs[0], 2);
              EXPECT_EQ (e.voicePanel.routeSpacingMs[1], 0);
              EXPECT_EQ (e.voicePanel.routeSpacingMs[2], 60);
              EXPECT_EQ (e.voicePanel.routeSpacingMs[3], 9);
              EXPECT_EQ (e.voicePanel.routeSpacingMs[10], 9);
          } },
        { "routeInvert 1,,0 inverts, keeps and clears; true reads as false",
          [] (auto&, auto& p) { for (auto& r : p.voiceEngine.routeInvert) r = true; },
          "<Engine routeInvert=\"1,,0,true\"/>",
          [] (auto&, auto& p)
          {
              // In this list "1" sets, "true" clears and the empty second entry leaves the true
              // set before. Flags with an attribute of their own are read more freely: "yes" and
              // "Y" switch on in the scan and stripPinned cases.
              EXPECT_TRUE (p.voiceEngine.routeInvert[0].load());
              EXPECT_TRUE (p.voiceEngine.routeInvert[1].load());
              EXPECT_FALSE (p.voiceEngine.routeInvert[2].load());
              EXPECT_FALSE (p.voiceEngine.routeInvert[3].load());
              EXPECT_TRUE (p.voiceEngine.routeInvert[4].load());
          } },
        { "a legacy ccScope 3 sets every unset route scope to 4", nothing, "<Engine ccScope=\"3\" routeCcScope=\",2\"/>",
          [] (auto&, auto& p)
          {
              // Entry 0 is empty and entry 10 lies past the end of the list; both count as unset
              // and take 4. Entry 1 has its own 2, which the legacy value does not override.
              EXPECT_EQ (p.voiceEngine.routeCcScope[0].load(), 4);
              EXPECT_EQ (p.voiceEngine.routeCcScope[1].load(), 2);
              EXPECT_EQ (p.voiceEngine.routeCcScope[10].load(), 4);
          } },
        { "targets outside the MIDI range are clamped", nothing, "<Engine loudTarget=\"-7\" noiseCC=\"300\" clipTarget=\"abc\"/>",
          [] (auto&, auto& p)
          {
              // The lower limit is -1 and not 0, so -7 ends at -1 while "abc", which holds no
              // number, ends at 0.
              EXPECT_EQ (p.voiceEngine.loudTarget.load(), -1);
              EXPECT_EQ (p.voiceEngine.noiseCC.load(), 127);
              EXPECT_EQ (p.voiceEngine.clipTarget.load(), 0);
          } },
        { "no routeSlots empties the slots", [] (auto& e, auto&) { e.voicePanel.routeSlots = { 1, 2 }; }, "<Engine/>",
          [] (auto& e, auto& p)
          {
              // A list missing from an Engine element means no slots, unlike the route lists
              // above, which keep their values. The processor's text copy has to be emptied along
              // with the panel.
              EXPECT_TRUE (e.voicePanel.routeSlots.empty());
              EXPECT_TRUE (p.voiceRouteSlots.isEmpty());
          } },
        { "only a UI element leaves the engine and the slots", [] (auto& e, auto&) { e.voicePanel.routeSlots = { 1 }; },
          "<UI scan=\"yes\" style=\"4\"/>",
          [] (auto& e, auto& p)
          {
              // The rule for missing routeSlots needs an Engine element. There is none here, so
              // the slot stays and the sensitivity is still the fresh 0.45.
              EXPECT_TRUE (e.voicePanel.scan);
              EXPECT_EQ (e.voicePanel.style, 4);
              EXPECT_EQ (e.voicePanel.routeSlots, std::vector<int> { 1 });
              EXPECT_FLOAT_EQ (p.voiceEngine.sensitivity.load(), 0.45f);
          } },
        { "a Recorder element switches Auto-Gain off", [] (auto&, auto& p) { p.recorder.autoGainEnabled = true; },
          "<Recorder autoGain=\"1\" hpfHz=\"120.5\"/>",
          [] (auto&, auto& p)
          {
              // Auto-Gain goes off although the file says autoGain 1: the element's presence
              // decides. The next case is the reverse, with no Recorder element and Auto-Gain left
              // on.
              EXPECT_FALSE (p.recorder.autoGainEnabled.load());
              EXPECT_FLOAT_EQ (p.recorder.highPassHz.load(), 120.5f);
          } },
        { "without a Recorder element Auto-Gain stays", [] (auto&, auto& p) { p.recorder.autoGainEnabled = true; }, "<UI/>",
          [] (auto&, auto& p) { EXPECT_TRUE (p.recorder.autoGainEnabled.load()); } },
        { "a pad of one point keeps its curve; another is made drawable",
          [] (auto& e, auto&) { e.voicePanel.curvePadPoints[1] = { { 0, 0, 0 }, { 1, 1, 0 } }; },
          "<PadLoud><Pt x=\"0.5\" y=\"0.5\"/></PadLoud>"
          "<PadMouth><Pt x=\"2\" y=\"-1\" bend=\"5\"/><Pt x=\"0.5\" y=\"nan\"/><Other x=\"0.1\" y=\"0.3\"/></PadMouth>",
          [] (auto& e, auto&)
          {
              // One point makes no curve, so the two set before the load remain.
              EXPECT_EQ (e.voicePanel.curvePadPoints[1].size(), 2u);
              const auto& mouth = e.voicePanel.curvePadPoints[2];
              // A child counts as a point whatever its tag, so Other is the third. The points come
              // out ordered by x: 0.1, 0.5, then 2 limited to 1. The nan becomes 0, the y of -1 is
              // limited to 0 and the bend of 5 to 1.
              ASSERT_EQ (mouth.size(), 3u);
              EXPECT_FLOAT_EQ (mouth[0].x, 0.1f);
              EXPECT_FLOAT_EQ (mouth[1].y, 0.0f);
              EXPECT_FLOAT_EQ (mouth[2].x, 1.0f);
              EXPECT_FLOAT_EQ (mouth[2].y, 0.0f);
              EXPECT_FLOAT_EQ (mouth[2].bend, 1.0f);
          } },
        { "a pad keeps at most twelve points", nothing,
          "<PadPunch><Pt x=\"0.9\"/><Pt x=\"0.8\"/><Pt x=\"0.7\"/><Pt x=\"0.6\"/><Pt x=\"0.5\"/><Pt x=\"0.4\"/><Pt x=\"0.3\"/>"
          "<Pt x=\"0.2\"/><Pt x=\"0.1\"/><Pt x=\"0.05\"/><Pt x=\"0.04\"/><Pt x=\"0.03\"/><Pt x=\"0.02\"/><Pt x=\"0.01\"/></PadPunch>",
          [] (auto& e, auto&)
          {
              // Fourteen points run from x 0.9 down to 0.01. The front is 0.01, the last one in
              // the file, so the cut is not simply the first twelve read, which stop at 0.03.
              const auto& punch = e.voicePanel.curvePadPoints[11];
              ASSERT_EQ (punch.size(), 12u);
              EXPECT_FLOAT_EQ (punch.front().x, 0.01f);
          } },
        { "Layout is clamped", nothing, "<Layout cardPitch=\"9\" stripExtra=\"-5\" stripPinned=\"Y\"/>",
          [] (auto& e, auto&)
          {
              EXPECT_FLOAT_EQ (e.voicePanel.cardPitch, 6.0f);
              EXPECT_EQ (e.voicePanel.stripExtra, 0);
              EXPECT_TRUE (e.voicePanel.stripPinned);
          } },
        { "previewMonitor switches live voice input", nothing, "<UI previewMonitor=\"1\"/>",
          [] (auto& e, auto&) { EXPECT_TRUE (e.voiceInputEnabled); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A rig for each case keeps one rule's values from becoming another's starting state,
        // which matters where a case expects something to stay as it was.
        EditorTestRig rig;
        auto& editor = rig.open();
        c.before (editor, rig.processor);
        const auto file = presetFile ("Rule.mvp");
        ASSERT_TRUE (writePreset (file, c.body));
        ASSERT_TRUE (editor.loadVoicePreset (file, false));
        // A failed ASSERT inside check leaves that lambda and the loop goes on; one of the two
        // above ends the whole test.
        c.check (editor, rig.processor);
    }
}

TEST (VoicePresetFile, QuietLoadShowsNothingAndLeavesVoiceInput)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    const auto file = presetFile ("Quiet.mvp");
    ASSERT_TRUE (writePreset (file, "<UI previewMonitor=\"1\" scan=\"1\"/>"));

    // Quiet covers more than the banner: scan is applied, while previewMonitor from the same
    // element is passed over.
    ASSERT_TRUE (editor.loadVoicePreset (file, true));
    EXPECT_TRUE (editor.voicePanel.scan);
    EXPECT_FALSE (editor.voiceInputEnabled);
    EXPECT_TRUE (editor.roll.notices.bannerLine1.isEmpty());
}

TEST (VoicePresetFile, RefusedFilesChangeNothing)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    const auto folder = getVoicePresetFolder();

    // Well formed apart from the root's name; if that were not looked at, the sensitivity would
    // become 0.2.
    const auto wrongRoot = folder.getChildFile ("Wrong.mvp");
    wrongRoot.replaceWithText ("<NVKit><Engine sensitivity=\"0.2\"/></NVKit>");
    // Cut inside the UI tag, after a complete Engine element: the part that could be read must not
    // be applied either.
    const auto truncated = folder.getChildFile ("Cut.mvp");
    truncated.replaceWithText ("<NVVoicePreset version=\"1\"><Engine sensitivity=\"0.2\"/><UI scan=\"1\"");
    const auto binary = folder.getChildFile ("Noise.mvp");
    // 131 is odd, so the bytes pass through all 256 values before they repeat: 7, 138, 13 and so
    // on. The content is the same on each run.
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) ((i * 131u + 7u) & 0xff);
    binary.replaceWithData (noise.getData(), noise.getSize());
    const auto huge = folder.getChildFile ("Huge.mvp");
    {
        // Well formed, with 50 MiB of spaces inside the root, so size is what sets it apart from a
        // file that loads. The block closes the stream, which gets the bytes to disk before the
        // loads below.
        juce::FileOutputStream out (huge);
        out.writeText ("<NVVoicePreset version=\"1\"><Engine sensitivity=\"0.2\"/>", false, false, nullptr);
        out.writeRepeatedByte (' ', 50 * 1024 * 1024);
        out.writeText ("</NVVoicePreset>", false, false, nullptr);
    }

    for (const auto& file : { wrongRoot, truncated, binary, huge, folder.getChildFile ("Missing.mvp"), folder })
    {
        SCOPED_TRACE (file.getFileName());
        // The loud load of the previous round left its banner; without this the quiet check would
        // fail from the second file on.
        editor.roll.notices.bannerLine1.clear();
        EXPECT_FALSE (editor.loadVoicePreset (file, true));
        EXPECT_TRUE (editor.roll.notices.bannerLine1.isEmpty());

        EXPECT_FALSE (editor.loadVoicePreset (file, false));
        EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Could not read preset"));
        EXPECT_EQ (editor.roll.notices.bannerLine2, file.getFileName());
        EXPECT_FLOAT_EQ (rig.processor.voiceEngine.sensitivity.load(), 0.45f);
        EXPECT_FALSE (editor.voicePanel.scan);
    }

    // Removed by hand so that its 50 MiB do not stay on the disk.
    huge.deleteFile();
}

TEST (VoicePresetFile, SaveDialogGivesTheExtensionAndAsksBeforeReplacing)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    const auto folder = getVoicePresetFolder();

    // The rig records the launch with its description, and complete stands in for the user's
    // choice.
    editor.showSaveVoicePresetDialog();
    ASSERT_EQ (rig.chooserLaunches.size(), 1u);
    const auto& launch = rig.chooserLaunches.back();
    EXPECT_EQ (launch.description.title, juce::String ("Save voice preset"));
    EXPECT_EQ (launch.description.patterns, juce::String ("*.mvp"));
    EXPECT_EQ (launch.description.start, folder.getChildFile ("MyVoice.mvp"));

    // A foreign extension is replaced and not added to.
    launch.complete (folder.getChildFile ("x.txt"));
    EXPECT_TRUE (folder.getChildFile ("x.mvp").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("x.txt").exists());

    // "y" becomes "y.mvp", which exists and nobody agreed to replace: asked first.
    folder.getChildFile ("y.mvp").replaceWithText ("mine");
    editor.showSaveVoicePresetDialog();
    rig.chooserLaunches.back().complete (folder.getChildFile ("y"));
    // While the question is open the old text has to be intact. The new file is expected once the
    // answer is yes and the scheduled work has run.
    ASSERT_NE (editor.confirmDialog, nullptr);
    EXPECT_EQ (folder.getChildFile ("y.mvp").loadFileAsString(), juce::String ("mine"));
    editor.confirmDialog->onResult (true);
    rig.runScheduled();
    EXPECT_TRUE (folder.getChildFile ("y.mvp").loadFileAsString().contains ("NVVoicePreset"));

    // Cancelled: nothing.
    editor.showSaveVoicePresetDialog();
    // An empty File is how a cancelled chooser answers.
    rig.chooserLaunches.back().complete ({});

    // A write that fails says so with the file's name.
    editor.saveVoicePreset (folder);
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Could not save preset"));
    EXPECT_EQ (editor.roll.notices.bannerLine2, folder.getFileName());
}

TEST (VoicePresetFile, DeferredLoadRunsOnlyWhileTheEditorExists)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    const auto file = presetFile ("Later.mvp");
    ASSERT_TRUE (writePreset (file, "<UI scan=\"1\"/>"));

    // Returns before the load happens: scan stays false until the scheduled work runs.
    editor.loadVoicePresetLater (file);
    EXPECT_FALSE (editor.voicePanel.scan);
    rig.runScheduled (0);
    EXPECT_TRUE (editor.voicePanel.scan);

    // The load is queued and the editor closed before its turn. The last line has no expectation
    // of its own: the test passes if running the queue does not reach into an editor that is gone.
    rig.open().loadVoicePresetLater (file);
    rig.close();
    rig.runScheduled (0);
}
