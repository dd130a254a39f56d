/*
 * Drives Settings through its JSON file: a test writes text or sets fields, calls load,
 * initialiseOnFirstUse, save or a setter, then checks the fields and the file read back from disk.
 * The fixture gives a test its own temporary user folder, so separate Settings objects in one test
 * share one file, as successive starts of the program would. Shortcut and gesture bindings live
 * outside Settings in the process-wide KeyBindings, which load fills and save reads, so tests
 * reset it wherever leftovers could pass for loaded values.
 */
#include "ui/foundation/Settings.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/KeyBindings.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// GoogleTest builds a new fixture for each test, so files do not carry over between tests. Loops
// inside one test do share the folder and have to delete files themselves.
class SettingsTest : public ::testing::Test
{
protected:
    // The bindings outlive the fixture, so they are reset on both sides: before, against changes
    // made by whatever ran earlier in the process, and after, so that later tests do not inherit
    // these.
    void SetUp() override    { KeyBindings::get().resetToDefaults(); }
    void TearDown() override { KeyBindings::get().resetToDefaults(); }

    juce::File settingsFile() const { return home.configFolder().getChildFile ("Norvalento/settings.json"); }

    // A failed ASSERT leaves only this helper, not the calling test. The arguments ask for UTF-8
    // without a byte-order mark and with line endings untouched, so tests can compare the file
    // with the same text afterwards.
    void writeSettings (const juce::String& text) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
    }

    // A missing or broken file parses to a void value, on which getProperty returns its fallback.
    // Checks therefore pass a fallback that differs from the value they expect.
    juce::var readSettings() const { return juce::JSON::parse (settingsFile().loadFileAsString()); }

    // Calls load alone, without the first-use step that may write a session id, so the file still
    // holds the given text. Returning a pointer means Settings need not be copyable or movable.
    std::unique_ptr<Settings> loadFrom (const juce::String& text) const
    {
        writeSettings (text);
        auto s = std::make_unique<Settings>();
        s->load();
        return s;
    }

    // Constructed before SetUp and destroyed after TearDown, so the temporary folder is in place
    // for the whole test body.
    nvtest::TempUserFolder home;
};

// Accepts exactly 32 lowercase hex digits; an empty id, uppercase letters or a dashed form fail.
bool isSessionId (const juce::String& id)
{
    return id.length() == 32 && id.containsOnly ("0123456789abcdef");
}

// Checks a sample of the values a Settings object has before any key is read. trackpadScrollSpeed
// is left to the callers because it has two defaults: 4 at creation, and 3 when a parsed file
// lacks the key.
void expectCreationValues (const Settings& s)
{
    EXPECT_EQ (s.uiScale.load(), 100);
    EXPECT_EQ (s.uiScalePlugin.load(), -1);
    EXPECT_FLOAT_EQ (s.gridOpacity, 0.65f);
    EXPECT_EQ (s.keyAnalysisBars, 4);
    EXPECT_TRUE (s.showWhatsNewOnStartup);
    EXPECT_TRUE (s.realisticPianoKeys);
    EXPECT_EQ (s.pitchBendRange, 48);
    EXPECT_TRUE (s.seenNewsIds.isEmpty());
}
} // namespace

//==============================================================================
TEST_F (SettingsTest, MissingFileGivesDefaultsMarksFreshInstallAndWritesTheNewSessionId)
{
    Settings s;
    // With no file present, this step both generates the session id and saves it, so a second
    // start would find the same id.
    s.initialiseOnFirstUse();

    expectCreationValues (s);
    EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 4.0f);
    EXPECT_TRUE (s.isFreshInstall());
    EXPECT_TRUE (isSessionId (s.sessionId)) << s.sessionId;
    EXPECT_EQ (readSettings().getProperty ("sessionId", {}).toString(), s.sessionId);
}

TEST_F (SettingsTest, AFolderNamedLikeTheFileCountsAsMissing)
{
    // Puts a directory at the very path of the settings file. Loading must test for a regular
    // file, not mere existence, to report a fresh install here.
    ASSERT_TRUE (settingsFile().createDirectory());
    Settings s;
    s.load();
    EXPECT_TRUE (s.isFreshInstall());
    expectCreationValues (s);
}

TEST_F (SettingsTest, UnreadableFilesGiveDefaultsAndAreKeptUntilASetterSavesThenKeptAside)
{
    // A text that does not parse keeps the creation values; one that parses to something
    // other than an object is read key by key, every key taking its load default.
    struct Case { const char* text; float trackpadScrollSpeed; };
    // The scroll speed tells the two kinds apart: the first three texts do not parse and leave 4,
    // while the array parses, has no keys, and so yields the load default 3.
    const Case unreadable[] = {
        { "", 4.0f },
        { "{\"uiScale\": 150, \"timeSnapping\": fal", 4.0f },   // truncated mid-write
        { "not json at all", 4.0f },
        { "[1, 2, 3]", 3.0f },
    };

    for (const auto& [text, trackpadScrollSpeed] : unreadable)
    {
        SCOPED_TRACE (text);
        writeSettings (text);

        Settings s;
        s.initialiseOnFirstUse();

        expectCreationValues (s);
        EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, trackpadScrollSpeed);
        // A file that exists but cannot be read still means the program ran before, so it does not
        // count as a fresh install.
        EXPECT_FALSE (s.isFreshInstall());
        EXPECT_TRUE (isSessionId (s.sessionId));
        // The new session id exists only in memory at this point. Unlike the missing-file case,
        // first use does not save, because that would replace text the user might still want to
        // recover.
        EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (text));

        // The first committing setter triggers the save, which moves the unreadable text aside and
        // then writes a complete new file, including the id generated above.
        s.setRecordCountIn (false);

        const auto saved = readSettings();
        ASSERT_TRUE (saved.isObject());
        // The fallback is true, the opposite of what is expected, so a missing key fails the check
        // as well.
        EXPECT_FALSE (static_cast<bool> (saved.getProperty ("recordCountIn", true)));
        EXPECT_EQ (saved.getProperty ("sessionId", {}).toString(), s.sessionId);

        // The unreadable text is kept beside, replacing the one an earlier case left there.
        EXPECT_EQ (settingsFile().getSiblingFile ("settings.json.bad").loadFileAsString(), juce::String (text));
    }
}

TEST_F (SettingsTest, AChoiceOfTheFirstSessionSurvivesTwoRestarts)
{
    // Defaults written from a missing or unreadable file carry the current schema, so the next
    // start does not migrate the choice away.
    for (const bool unreadable : { false, true })
    {
        SCOPED_TRACE (unreadable ? "unreadable file" : "no file");
        // Both passes share one folder, so the settings and the kept-aside copy of the earlier
        // pass have to go first.
        settingsFile().deleteFile();
        settingsFile().getSiblingFile ("settings.json.bad").deleteFile();

        if (unreadable)
            writeSettings ("{not json");

        {
            // The inner scope ends the first session before the next one starts, so the choice can
            // reach later objects only through the file.
            Settings first;
            first.initialiseOnFirstUse();
            first.setUseSoftwareRenderer (true);
        }

        // Version 1 must already be in the file here: a file without it is treated as older, and
        // loading it would turn the renderer choice off again.
        EXPECT_EQ (static_cast<int> (readSettings().getProperty ("settingsSchemaVersion", 0)), 1);

        if (unreadable)
        {
            EXPECT_EQ (settingsFile().getSiblingFile ("settings.json.bad").loadFileAsString(), "{not json");
        }

        // The first restart reads what the first session wrote; the second reads what the first
        // restart wrote. That catches a version number or choice that is lost when a loaded file
        // is saved again.
        for (int restart = 0; restart < 2; ++restart)
        {
            Settings next;
            next.initialiseOnFirstUse();
            EXPECT_TRUE (next.isUseSoftwareRenderer()) << restart;
            next.setRecordCountIn (restart == 0);   // every start writes the file again
        }
    }
}

TEST_F (SettingsTest, AnUnreadableFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    // A folder of that name, holding a file, cannot be replaced.
    const auto bad = settingsFile().getSiblingFile ("settings.json.bad");
    // Occupies the backup name with a non-empty directory, so that moving the unreadable file
    // there fails.
    ASSERT_TRUE (bad.createDirectory());
    ASSERT_TRUE (bad.getChildFile ("keep").replaceWithText ("x"));
    writeSettings ("{not json");

    Settings s;
    s.initialiseOnFirstUse();
    // This setter would normally save. As the old text cannot be kept aside, the save has to be
    // given up, leaving the only copy on disk as it was.
    s.setRecordCountIn (false);
    EXPECT_EQ (settingsFile().loadFileAsString(), "{not json");
}

TEST_F (SettingsTest, AReadableFileWithASessionIdIsNotRewrittenByLoading)
{
    // The scale is out of range on purpose: it is limited to 200 in memory while the file keeps
    // 250, which shows that correcting a value on load does not cause a write either.
    const juce::String text ("{\"sessionId\": \"0123456789abcdef0123456789abcdef\", \"uiScale\": 250}");
    writeSettings (text);

    Settings s;
    s.initialiseOnFirstUse();

    EXPECT_EQ (s.sessionId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (s.uiScale.load(), 200);
    EXPECT_EQ (settingsFile().loadFileAsString(), text);
}

TEST_F (SettingsTest, ValuesAreClampedOrReplacedOnLoad)
{
    // The getter returns double so that int, float and atomic fields fit in one table.
    struct Case
    {
        // Printed as the trace for a failing row, so the text also identifies the case.
        const char* json;
        std::function<double (const Settings&)> field;
        // Compared as double, so a float field needs a float literal when the number has no exact
        // binary form: 0.05f widened to double is not equal to 0.05.
        double expected;
    };

    // Loading treats bad values in three ways. Some are limited to a range: uiScale 250 becomes
    // 200, and 1e300 must be limited before it is narrowed to int. Some are replaced:
    // keyAnalysisBars 64 becomes 4 rather than the nearest permitted count. Others pass unchanged:
    // rightClickMode 5 and pianoKeyUserWidth 5 stay, although their setters would limit them. A
    // negative uiScalePlugin is kept as it stands, while 80 is raised to 100.
    const Case cases[] = {
        { R"({"uiScale": 250})",               [] (const Settings& s) { return s.uiScale.load(); }, 200 },
        { R"({"uiScale": 50})",                [] (const Settings& s) { return s.uiScale.load(); }, 100 },
        { R"({"uiScale": 1e300})",             [] (const Settings& s) { return s.uiScale.load(); }, 200 },
        { R"({"uiScale": -99999999999})",      [] (const Settings& s) { return s.uiScale.load(); }, 100 },
        { R"({"uiScale": "150"})",             [] (const Settings& s) { return s.uiScale.load(); }, 150 },
        { R"({"uiScalePlugin": -1})",          [] (const Settings& s) { return s.uiScalePlugin.load(); }, -1 },
        { R"({"uiScalePlugin": -7})",          [] (const Settings& s) { return s.uiScalePlugin.load(); }, -7 },
        { R"({"uiScalePlugin": 80})",          [] (const Settings& s) { return s.uiScalePlugin.load(); }, 100 },
        { R"({"keyAnalysisBars": 3})",         [] (const Settings& s) { return s.keyAnalysisBars; }, 4 },
        { R"({"keyAnalysisBars": 0})",         [] (const Settings& s) { return s.keyAnalysisBars; }, 4 },
        { R"({"keyAnalysisBars": -1})",        [] (const Settings& s) { return s.keyAnalysisBars; }, 4 },
        { R"({"keyAnalysisBars": 64})",        [] (const Settings& s) { return s.keyAnalysisBars; }, 4 },
        { R"({"keyAnalysisBars": 16})",        [] (const Settings& s) { return s.keyAnalysisBars; }, 16 },
        { R"({"rightClickMode": 5})",          [] (const Settings& s) { return s.rightClickMode; }, 5 },
        { R"({"pianoKeyUserWidth": 5})",       [] (const Settings& s) { return s.pianoKeyUserWidth; }, 5 },
        { R"({"scaleWashBrightness": 9})",     [] (const Settings& s) { return s.scaleWashBrightness; }, 3.0 },
        { R"({"pitchBendRange": 0})",          [] (const Settings& s) { return s.pitchBendRange; }, 1 },
        { R"({"recordOffsetMs": -400})",       [] (const Settings& s) { return s.recordOffsetMs.load(); }, -150 },
        { R"({"followOffset": 7.5})",          [] (const Settings& s) { return s.followOffset; }, 4.0 },
        { R"({"trackpadScrollSpeed": 0.2})",   [] (const Settings& s) { return s.trackpadScrollSpeed; }, 1.0 },
        { R"({})",                             [] (const Settings& s) { return s.trackpadScrollSpeed; }, 3.0 },
        { R"({"brushSimplify": 0})",           [] (const Settings& s) { return s.brushSimplify; }, 0.05f },
        { R"({"gridOpacity": 1.4})",           [] (const Settings& s) { return s.gridOpacity; }, 1.0 },
        { R"({"cameraShakeAmount": -1})",      [] (const Settings& s) { return s.cameraShakeAmount; }, 0.0 },
        { R"({"pluginHostingMode": 9})",       [] (const Settings& s) { return s.pluginHostingMode; }, 2 },
        { R"({"keyboardLayout": -3})",         [] (const Settings& s) { return s.keyboardLayout; }, 0 },
        { R"({"themeGridOpacity": {"Midnight": 3}})",
          [] (const Settings& s) { return s.themeGridOpacity.at ("Midnight"); }, 1.0 },
        { R"({"themeGridTone": {"Midnight": -3}})",
          [] (const Settings& s) { return s.themeGridTone.at ("Midnight"); }, -1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        // A new object for each row, so a value loaded by one row cannot show up in the next.
        const auto s = loadFrom (c.json);
        EXPECT_DOUBLE_EQ (c.field (*s), c.expected);
        EXPECT_FALSE (s->isFreshInstall());
    }
}

TEST_F (SettingsTest, ListsDropRepeatsAndFoldersThatNoLongerExist)
{
    const auto kept = home.home().getChildFile ("Plugins");
    ASSERT_TRUE (kept.createDirectory());
    // Only named, not created, so loading has to drop it from the list.
    const auto gone = home.home().getChildFile ("Gone");

    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    // The object goes through the JSON writer, which escapes characters such as the backslashes of
    // Windows paths; pasting the paths into a literal would not.
    root->setProperty ("customScanPaths", juce::Array<juce::var> { kept.getFullPathName(), gone.getFullPathName(), "relative/path" });
    root->setProperty ("seenNewsIds", juce::Array<juce::var> { "a", "b", "a" });
    const auto s = loadFrom (juce::JSON::toString (juce::var (root.get())));

    // Of three entries one is left: the missing folder and the relative path are both dropped. The
    // size is asserted first because the next line indexes the list.
    ASSERT_EQ (s->customScanPaths.size(), 1);
    EXPECT_EQ (s->customScanPaths[0], kept);
    // The first occurrence keeps its place: a, b, a becomes a, b.
    EXPECT_EQ (s->seenNewsIds, juce::StringArray ({ "a", "b" }));
}

TEST_F (SettingsTest, OldRecordSimplifyValuesAreReplacedByTheDefaults)
{
    // A fragment without braces, so that the marker can be appended to it. The last value, 5, is
    // out of range, which separates replacing it from limiting it.
    const char* values = R"("recordSimplifyMode": 2, "recordSimplifyStrength": 0.2, "recordSimplifyStrengthExpr": 5)";

    // A missing marker and an explicit false must act alike. The second fragment brings its own
    // leading comma to keep the joined text valid JSON.
    for (const auto* marker : { "", R"(, "recordDefaultsV2": false)" })
    {
        // The juce::String has to come first, since two plain character pointers cannot be added.
        const auto s = loadFrom (juce::String ("{") + values + marker + "}");
        EXPECT_EQ (s->recordSimplifyMode, 0);
        EXPECT_FLOAT_EQ (s->recordSimplifyStrength, 1.0f);
        EXPECT_FLOAT_EQ (s->recordSimplifyStrengthExpr, 0.75f);
    }

    // With the marker true, the stored values count: mode 2 and strength 0.2 are kept, and 5 is
    // limited to 1 instead of becoming the default 0.75.
    const auto current = loadFrom (juce::String ("{") + values + R"(, "recordDefaultsV2": true})");
    EXPECT_EQ (current->recordSimplifyMode, 2);
    EXPECT_FLOAT_EQ (current->recordSimplifyStrength, 0.2f);
    EXPECT_FLOAT_EQ (current->recordSimplifyStrengthExpr, 1.0f);
}

TEST_F (SettingsTest, FilesFromBeforeTheSchemaVersionTurnTheCompatibilityRendererOff)
{
    // A missing version and version 0 are the same case: both are older than 1, so the stored true
    // is discarded.
    for (const auto* json : { R"({"useSoftwareRenderer": true})",
                              R"({"useSoftwareRenderer": true, "settingsSchemaVersion": 0})" })
    {
        SCOPED_TRACE (json);
        const auto s = loadFrom (json);
        EXPECT_FALSE (s->useSoftwareRenderer);
        EXPECT_EQ (s->settingsSchemaVersion, 1);

        // Loading changed the fields in memory; saving must write the cleared flag together with
        // version 1. If the version were left out, the next load would discard a later choice
        // again.
        s->save();
        EXPECT_FALSE (static_cast<bool> (readSettings().getProperty ("useSoftwareRenderer", true)));
        EXPECT_EQ (static_cast<int> (readSettings().getProperty ("settingsSchemaVersion", 0)), 1);
    }

    // At the current version the same true is the user's own choice and stays.
    const auto current = loadFrom (R"({"useSoftwareRenderer": true, "settingsSchemaVersion": 1})");
    EXPECT_TRUE (current->useSoftwareRenderer);
}

//==============================================================================
TEST_F (SettingsTest, SaveThenLoadRoundTripsEveryPersistedFieldInTheFileOrder)
{
    // The folders must really exist, because loading drops scan paths that do not.
    const auto scanA = home.home().getChildFile ("VST3 A");
    const auto scanB = home.home().getChildFile ("VST3 B");
    ASSERT_TRUE (scanA.createDirectory() && scanB.createDirectory());

    // Values that differ from the creation values, such as pitchBendRange 24 against 48, are what
    // expose a field that save or load leaves out. A new persisted field needs such a value here,
    // its key in the expected order, and a comparison below.
    Settings a;
    a.customScanPaths = { scanA, scanB };
    a.defaultMidiDirectory = "/music/midi";
    a.sessionId = "0123456789abcdef0123456789abcdef";
    a.showQuickStartOnOpen = false;
    a.rightClickMode = 1;
    a.uiScale = 150;
    a.uiScalePlugin = 125;
    a.showSynthQuickStart = false;
    a.showModeOnboarding = false;
    a.realisticPianoKeys = false;
    a.pointTimeRail = true;
    a.scanOverlayOnTop = true;
    a.scanPanelSections = 3;
    a.jiRootSource = 2;
    a.viewBeforeBarOne = true;
    a.barGroupShading = false;
    a.timeSnapping = false;
    a.pitchSnapping = false;
    a.scaleWashBrightness = 2.3f;
    a.pitchBendRange = 24;
    a.recordOffsetMs = -40;
    a.followOffset = 1.5;
    a.trackpadScrollSpeed = 2.2f;
    a.autoExpandTimeline = true;
    a.hideGhostsDuringPlayback = true;
    a.mpeHighSampleRecording = true;
    // These three values survive loading only because save also writes recordDefaultsV2; without
    // that marker they would come back as 0, 1 and 0.75.
    a.recordSimplifyMode = 2;
    a.recordSimplifyStrength = 0.4f;
    a.recordSimplifyStrengthExpr = 0.3f;
    a.recordCaptureLFOs = false;
    a.midiInputsChosen = true;
    a.preserveFineTuning = true;
    a.voicePolishPass = false;
    a.mixerPanelOpen = false;
    a.synthOpensDetached = false;
    a.mixerPanelX = 40;
    a.mixerPanelY = 60;
    a.keyAnalysisBars = 16;
    a.cameraFollowSmoothing = 0.8f;
    a.cameraRightClickFollow = false;
    a.cameraShakeAmount = 0.25f;
    a.recordCountIn = false;
    a.brushSimplify = 0.6f;
    a.brushSnapStart = false;
    a.gridOpacity = 0.65f;
    a.pianoKeyUserWidth = 90;
    a.synthSpaceLock = true;
    a.themeGridOpacity = { { "Midnight", 0.3f }, { "Aurora", 0.9f } };
    a.themeGridTone = { { "Midnight", -0.5f } };
    a.pluginHostingMode = 2;
    a.quickBarCollapsed = true;
    a.keyboardLayout = 1;
    // Kept on loading only together with the schema version set on the next line; an older version
    // would turn it off.
    a.useSoftwareRenderer = true;
    a.settingsSchemaVersion = 1;
    a.detachedSynthOnTop = false;
    a.usageTelemetryEnabled = true;
    a.lastBrowseDirectory = "/music/sketches";
    a.seenNewsIds = { "n1", "n2" };
    a.lastSeenWhatsNewVersion = "1.2.3";
    a.showWhatsNewOnStartup = false;

    // Runtime-only fields never reach the file.
    a.runningAsPlugin = true;
    a.keepTakeOriginal = true;
    a.assignWidthSrc = 2;

    // The bindings are not fields of a. They are set in the process-wide object, from which save
    // has to collect them.
    KeyBindings::get().setKey (KeyBindings::toolPencil, 'q');
    KeyBindings::get().setGestureModifier (KeyBindings::addPitchPoints, ModifierGesture::shift);

    a.save();

    const auto text = settingsFile().loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.startsWithChar ('{'));   // no byte-order mark

    const auto saved = readSettings();
    // A plain pointer into the object that saved holds, so it is valid only as long as saved is.
    auto* root = saved.getDynamicObject();
    ASSERT_NE (root, nullptr);

    // The properties keep the order in which the parser met them, so this list is the order in the
    // file. recordDefaultsV2 is a marker written by save with no field set above, and the last two
    // keys appear only because bindings were changed.
    const juce::StringArray expectedOrder {
        "customScanPaths", "seenNewsIds", "lastSeenWhatsNewVersion", "showWhatsNewOnStartup",
        "defaultMidiDirectory", "sessionId", "showQuickStartOnOpen", "rightClickMode", "uiScale",
        "uiScalePlugin", "showSynthQuickStart", "showModeOnboarding", "realisticPianoKeys",
        "barGroupShading", "pointTimeRail", "scanOverlayOnTop", "scanPanelSections", "jiRootSource",
        "viewBeforeBarOne", "timeSnapping", "pitchSnapping", "scaleWashBrightness", "pitchBendRange",
        "recordOffsetMs", "followOffset", "trackpadScrollSpeed", "autoExpandTimeline",
        "hideGhostsDuringPlayback", "mpeHighSampleRecording", "recordSimplifyMode",
        "recordSimplifyStrength", "recordSimplifyStrengthExpr", "recordCaptureLFOs", "midiInputsChosen",
        "preserveFineTuning", "voicePolishPass", "recordDefaultsV2", "mixerPanelOpen",
        "synthOpensDetached", "mixerPanelX", "mixerPanelY", "keyAnalysisBars", "cameraFollowSmoothing",
        "cameraRightClickFollow", "cameraShakeAmount", "brushSimplify", "recordCountIn",
        "brushSnapStart", "pianoKeyUserWidth", "synthSpaceLock", "gridOpacity", "themeGridOpacity",
        "themeGridTone", "pluginHostingMode", "quickBarCollapsed", "keyboardLayout",
        "useSoftwareRenderer", "settingsSchemaVersion", "detachedSynthOnTop", "usageTelemetryEnabled",
        "lastBrowseDirectory", "shortcuts", "modifiers"
    };

    juce::StringArray writtenOrder;
    for (const auto& property : root->getProperties())
        writtenOrder.add (property.name.toString());

    EXPECT_EQ (writtenOrder, expectedOrder);

    // Theme names come out sorted.
    auto* opacities = root->getProperty ("themeGridOpacity").getDynamicObject();
    ASSERT_NE (opacities, nullptr);
    // Midnight was listed first when the map was filled, so Aurora at index 0 comes from sorting,
    // not from insertion order.
    EXPECT_EQ (opacities->getProperties().getName (0).toString(), "Aurora");

    // Without this reset the changed bindings would still be in memory, and the checks at the end
    // would pass even if load ignored them.
    KeyBindings::get().resetToDefaults();

    Settings b;
    b.load();

    EXPECT_EQ (b.customScanPaths, a.customScanPaths);
    EXPECT_EQ (b.defaultMidiDirectory, a.defaultMidiDirectory);
    EXPECT_EQ (b.sessionId, a.sessionId);
    EXPECT_EQ (b.showQuickStartOnOpen, a.showQuickStartOnOpen);
    EXPECT_EQ (b.rightClickMode, a.rightClickMode);
    EXPECT_EQ (b.uiScale.load(), a.uiScale.load());
    EXPECT_EQ (b.uiScalePlugin.load(), a.uiScalePlugin.load());
    EXPECT_EQ (b.showSynthQuickStart, a.showSynthQuickStart);
    EXPECT_EQ (b.showModeOnboarding, a.showModeOnboarding);
    EXPECT_EQ (b.realisticPianoKeys, a.realisticPianoKeys);
    EXPECT_EQ (b.pointTimeRail, a.pointTimeRail);
    EXPECT_EQ (b.scanOverlayOnTop, a.scanOverlayOnTop);
    EXPECT_EQ (b.scanPanelSections, a.scanPanelSections);
    EXPECT_EQ (b.jiRootSource, a.jiRootSource);
    EXPECT_EQ (b.viewBeforeBarOne, a.viewBeforeBarOne);
    EXPECT_EQ (b.barGroupShading, a.barGroupShading);
    EXPECT_EQ (b.timeSnapping, a.timeSnapping);
    EXPECT_EQ (b.pitchSnapping, a.pitchSnapping);
    // The float is compared exactly, not approximately: the number in the file must have enough
    // digits for 2.3f to come back as the same float.
    EXPECT_EQ (b.scaleWashBrightness, a.scaleWashBrightness);
    EXPECT_EQ (b.pitchBendRange, a.pitchBendRange);
    EXPECT_EQ (b.recordOffsetMs.load(), a.recordOffsetMs.load());
    EXPECT_EQ (b.followOffset, a.followOffset);
    EXPECT_EQ (b.trackpadScrollSpeed, a.trackpadScrollSpeed);
    EXPECT_EQ (b.autoExpandTimeline, a.autoExpandTimeline);
    EXPECT_EQ (b.hideGhostsDuringPlayback, a.hideGhostsDuringPlayback);
    EXPECT_EQ (b.mpeHighSampleRecording, a.mpeHighSampleRecording);
    EXPECT_EQ (b.recordSimplifyMode, a.recordSimplifyMode);
    EXPECT_EQ (b.recordSimplifyStrength, a.recordSimplifyStrength);
    EXPECT_EQ (b.recordSimplifyStrengthExpr, a.recordSimplifyStrengthExpr);
    EXPECT_EQ (b.recordCaptureLFOs, a.recordCaptureLFOs);
    EXPECT_EQ (b.midiInputsChosen, a.midiInputsChosen);
    EXPECT_EQ (b.preserveFineTuning, a.preserveFineTuning);
    EXPECT_EQ (b.voicePolishPass, a.voicePolishPass);
    EXPECT_EQ (b.mixerPanelOpen, a.mixerPanelOpen);
    EXPECT_EQ (b.synthOpensDetached, a.synthOpensDetached);
    EXPECT_EQ (b.mixerPanelX, a.mixerPanelX);
    EXPECT_EQ (b.mixerPanelY, a.mixerPanelY);
    EXPECT_EQ (b.keyAnalysisBars, a.keyAnalysisBars);
    EXPECT_EQ (b.cameraFollowSmoothing, a.cameraFollowSmoothing);
    EXPECT_EQ (b.cameraRightClickFollow, a.cameraRightClickFollow);
    EXPECT_EQ (b.cameraShakeAmount, a.cameraShakeAmount);
    EXPECT_EQ (b.recordCountIn, a.recordCountIn);
    EXPECT_EQ (b.brushSimplify, a.brushSimplify);
    EXPECT_EQ (b.brushSnapStart, a.brushSnapStart);
    EXPECT_EQ (b.gridOpacity, a.gridOpacity);
    EXPECT_EQ (b.pianoKeyUserWidth, a.pianoKeyUserWidth);
    EXPECT_EQ (b.synthSpaceLock, a.synthSpaceLock);
    // Map equality covers both the theme names and their exact values, so a lost or additional
    // theme fails too.
    EXPECT_EQ (b.themeGridOpacity, a.themeGridOpacity);
    EXPECT_EQ (b.themeGridTone, a.themeGridTone);
    EXPECT_EQ (b.pluginHostingMode, a.pluginHostingMode);
    EXPECT_EQ (b.quickBarCollapsed, a.quickBarCollapsed);
    EXPECT_EQ (b.keyboardLayout, a.keyboardLayout);
    EXPECT_EQ (b.useSoftwareRenderer, a.useSoftwareRenderer);
    EXPECT_EQ (b.settingsSchemaVersion, a.settingsSchemaVersion);
    EXPECT_EQ (b.detachedSynthOnTop, a.detachedSynthOnTop);
    EXPECT_EQ (b.usageTelemetryEnabled, a.usageTelemetryEnabled);
    EXPECT_EQ (b.lastBrowseDirectory, a.lastBrowseDirectory);
    EXPECT_EQ (b.seenNewsIds, a.seenNewsIds);
    EXPECT_EQ (b.lastSeenWhatsNewVersion, a.lastSeenWhatsNewVersion);
    EXPECT_EQ (b.showWhatsNewOnStartup, a.showWhatsNewOnStartup);

    // Set to true, true and 2 in the saved object, these must still have their creation values in
    // the loaded one.
    EXPECT_FALSE (b.runningAsPlugin.load());
    EXPECT_FALSE (b.keepTakeOriginal);
    EXPECT_EQ (b.assignWidthSrc, 0);

    // After the reset above, only load can have put these back.
    EXPECT_EQ (KeyBindings::get().getBinding (KeyBindings::toolPencil).key, 'q');
    EXPECT_EQ (KeyBindings::get().getGesture (KeyBindings::addPitchPoints).modifier, ModifierGesture::shift);
}

TEST_F (SettingsTest, EmptyOptionalValuesAreLeftOutAndEmptyThemeMapsAreWritten)
{
    // Saved without the first-use step, so no session id has been generated and the key must be
    // absent instead of holding an empty string.
    Settings s;
    s.save();

    const auto saved = readSettings();
    for (const auto* key : { "defaultMidiDirectory", "sessionId", "lastBrowseDirectory", "shortcuts", "modifiers" })
        EXPECT_FALSE (saved.hasProperty (key)) << key;

    // Printing the value tells an empty object from a missing key, which would not come out as {}.
    EXPECT_EQ (juce::JSON::toString (saved.getProperty ("themeGridOpacity", {}), true), "{}");
    EXPECT_EQ (juce::JSON::toString (saved.getProperty ("themeGridTone", {}), true), "{}");
}

TEST_F (SettingsTest, CommittingSettersSaveAndDragSettersDoNot)
{
    // Pairs one setter call with whether it is expected to write the file.
    struct Case
    {
        const char* name;
        std::function<void (Settings&)> change;
        bool saves;
    };

    // Setters for values dragged continuously leave the file alone, so their caller has to save
    // when the drag ends. The strength setter takes that decision as its second argument.
    // setKeepTakeOriginal and setAssignWidthSrc save as well, although their own values are not
    // among the keys of the file.
    const Case cases[] = {
        { "setUiScalePercent",            [] (Settings& s) { s.setUiScalePercent (125); }, true },
        { "setRightClickMode",            [] (Settings& s) { s.setRightClickMode (1); }, true },
        { "setRecordOffsetMs",            [] (Settings& s) { s.setRecordOffsetMs (20); }, true },
        { "setRecordSimplifyMode",        [] (Settings& s) { s.setRecordSimplifyMode (1); }, true },
        { "setMidiInputsChosen",          [] (Settings& s) { s.setMidiInputsChosen(); }, true },
        { "setKeepTakeOriginal",          [] (Settings& s) { s.setKeepTakeOriginal (true); }, true },
        { "setAssignWidthSrc",            [] (Settings& s) { s.setAssignWidthSrc (2); }, true },
        { "setPianoKeyUserWidth",         [] (Settings& s) { s.setPianoKeyUserWidth (50); }, true },
        { "setRecordSimplifyStrength on", [] (Settings& s) { s.setRecordSimplifyStrength (0.5f, true); }, true },
        { "setRecordSimplifyStrength",    [] (Settings& s) { s.setRecordSimplifyStrength (0.5f, false); }, false },
        { "setRecordSimplifyStrengthExpr",[] (Settings& s) { s.setRecordSimplifyStrengthExpr (0.5f, false); }, false },
        { "setTrackpadScrollSpeed",       [] (Settings& s) { s.setTrackpadScrollSpeed (2.0f); }, false },
        { "setCameraFollowSmoothing",     [] (Settings& s) { s.setCameraFollowSmoothing (0.2f); }, false },
        { "setCameraShakeAmount",         [] (Settings& s) { s.setCameraShakeAmount (0.2f); }, false },
        { "setBrushSimplify",             [] (Settings& s) { s.setBrushSimplify (0.2f); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file's existence afterwards is the evidence of a save, so one left by the previous
        // row must be removed first.
        settingsFile().deleteFile();

        // Constructing Settings neither loads nor writes, so a file found below can come only from
        // the setter.
        Settings s;
        c.change (s);
        EXPECT_EQ (settingsFile().existsAsFile(), c.saves);
    }
}

TEST_F (SettingsTest, SettersClampTheirValues)
{
    Settings s;

    // Stricter than loading, which lets the same 5 through.
    s.setRightClickMode (5);
    EXPECT_EQ (s.rightClickMode, 1);

    // Zero lies apart from the range 28 to 240: a small positive width such as 5 is raised to 28,
    // while a negative one becomes 0.
    s.setPianoKeyUserWidth (5);
    EXPECT_EQ (s.pianoKeyUserWidth, 28);
    s.setPianoKeyUserWidth (-3);
    EXPECT_EQ (s.pianoKeyUserWidth, 0);
    s.setPianoKeyUserWidth (300);
    EXPECT_EQ (s.pianoKeyUserWidth, 240);

    // The upper end of a range symmetric about zero; loading limits -400 to -150.
    s.setRecordOffsetMs (999);
    EXPECT_EQ (s.getRecordOffsetMs(), 150);

    s.setAssignWidthSrc (7);
    EXPECT_EQ (s.getAssignWidthSrc(), 3);

    // The lower bound is the one used on loading, so zero cannot be reached either way.
    s.setBrushSimplify (0.0f);
    EXPECT_FLOAT_EQ (s.brushSimplify, 0.05f);

    // One call changes the current opacity and the entry of the named theme, and saves. The limit
    // has to apply before both, otherwise the file would hold 1.4.
    s.setGridOpacity ("Midnight", 1.4f);
    EXPECT_FLOAT_EQ (s.gridOpacity, 1.0f);
    EXPECT_FLOAT_EQ (s.themeGridOpacity.at ("Midnight"), 1.0f);
    EXPECT_DOUBLE_EQ (static_cast<double> (readSettings()["themeGridOpacity"]["Midnight"]), 1.0);
}

TEST_F (SettingsTest, TheEffectiveUiScaleFollowsTheHostRule)
{
    Settings s;
    // As a plugin, a uiScalePlugin of -1 means that there is no separate choice, so the general
    // uiScale of 150 applies.
    s.uiScale = 150;
    s.uiScalePlugin = -1;
    s.runningAsPlugin = true;

    EXPECT_EQ (s.getUiScalePercent(), 150);
    EXPECT_FLOAT_EQ (s.getUiScale(), 1.5f);

    // While running as a plugin the setter changes the plugin's own scale and leaves the general
    // one at 150, which the standalone program uses.
    s.setUiScalePercent (125);
    EXPECT_EQ (s.uiScalePlugin.load(), 125);
    EXPECT_EQ (s.uiScale.load(), 150);
    EXPECT_EQ (s.getUiScalePercent(), 125);

    // Outside a host the plugin value of 125 is ignored, and the setter below changes uiScale,
    // with 500 limited to 200.
    s.runningAsPlugin = false;
    EXPECT_EQ (s.getUiScalePercent(), 150);
    s.setUiScalePercent (500);
    EXPECT_EQ (s.uiScale.load(), 200);

    // Fields written directly bypass the setters' clamp; the getter still keeps 1.0..2.0.
    s.uiScale = 20;
    EXPECT_FLOAT_EQ (s.getUiScale(), 1.0f);

    // Reading the scale must not allocate memory. The counter is created only now, after the saves
    // above, whose text handling does allocate.
    nvtest::AllocationCounter allocations;
    juce::ignoreUnused (s.getUiScale());
    EXPECT_EQ (allocations.count(), 0u);
}

TEST_F (SettingsTest, HeaderHeightScalesWithTheProcessWideRecord)
{
    // headerHeight takes no argument and reads the process-wide Settings, so a local object would
    // have no effect on it.
    auto& s = Settings::get();
    // This object outlives the test, so its three values are remembered and put back at the end.
    // The loop uses EXPECT, which carries on after a failure; an ASSERT would return before they
    // are restored.
    const int oldScale = s.uiScale, oldPlugin = s.uiScalePlugin;
    const bool oldRunning = s.runningAsPlugin;

    s.runningAsPlugin = true;
    // With no plugin scale of its own, the uiScale set in the loop decides, even though
    // runningAsPlugin is true.
    s.uiScalePlugin = -1;

    // The base height is 26. At 125 % it gives 32.5 and comes out as 32; at 150 % and 200 % the
    // results, 39 and 52, are whole.
    for (const auto& [percent, height] : { std::pair { 100, 26 }, { 125, 32 }, { 150, 39 }, { 200, 52 } })
    {
        // Written to the field directly, which changes the scale without saving a file.
        s.uiScale = percent;
        EXPECT_EQ (headerHeight(), height) << percent;
    }

    s.uiScale = oldScale;
    s.uiScalePlugin = oldPlugin;
    s.runningAsPlugin = oldRunning;
}

TEST_F (SettingsTest, LastBrowseDirectoryRemembersTheChosenFilesFolderAndFallsBackToDocuments)
{
    // Only a path so far; the folder is created further down, so that the lookup can first be seen
    // with no fallback available.
    const auto documents = home.home().getChildFile ("Documents");
    const auto sketches = home.home().getChildFile ("Sketches");
    ASSERT_TRUE (sketches.createDirectory());

    Settings s;
    EXPECT_EQ (s.getLastBrowseDirectory(), juce::File());   // no Documents folder either

    // The file itself does not exist. Its parent folder is what gets remembered and saved.
    s.setLastBrowseDirectory (sketches.getChildFile ("song.nv"));
    EXPECT_EQ (s.getLastBrowseDirectory(), sketches);
    EXPECT_EQ (readSettings().getProperty ("lastBrowseDirectory", {}).toString(), sketches.getFullPathName());

    // An empty File has no folder to remember, so the earlier choice stays.
    s.setLastBrowseDirectory (juce::File());   // a cancelled dialog
    EXPECT_EQ (s.getLastBrowseDirectory(), sketches);

    // Documents now exists and the remembered folder is gone, so the lookup must check the folder
    // each time it is asked instead of returning the stored path blindly.
    ASSERT_TRUE (documents.createDirectory());
    ASSERT_TRUE (sketches.deleteRecursively());
    EXPECT_EQ (s.getLastBrowseDirectory(), documents);
}

TEST_F (SettingsTest, ShortcutsAndModifiersTravelThroughTheSettingsFile)
{
    const auto s = loadFrom (R"({"shortcuts": {"toolSelect": {"key": "X"}, "toolCut": {}},
                                 "modifiers": {"highlightSelect": "alt"}})");
    auto& keys = KeyBindings::get();

    // The uppercase X is stored in lowercase. The entry names no alternate key, so the default h
    // stays.
    EXPECT_EQ (keys.getBinding (KeyBindings::toolSelect).key, 'x');
    EXPECT_EQ (keys.getBinding (KeyBindings::toolSelect).altKey, 'h');
    // An entry without a key clears the shortcut; leaving out the whole entry would keep the
    // default.
    EXPECT_FALSE (keys.hasKey (KeyBindings::toolCut));
    // A conflicting gesture is loaded as it stands and reported, not rejected.
    EXPECT_TRUE (keys.hasAnyGestureConflict());

    s->save();
    const auto saved = readSettings();
    // Only tools that differ from their defaults are written. For toolSelect the unchanged
    // alternate goes along, and the cleared toolCut is written as an empty key so that it stays
    // cleared when loaded.
    EXPECT_EQ (juce::JSON::toString (saved["shortcuts"], true),
               R"({"toolSelect": {"key": "x", "alt": "h"}, "toolCut": {"key": ""}})");
    EXPECT_EQ (saved["modifiers"]["highlightSelect"].toString(), "alt");

    // Back at the defaults nothing differs, so the next save must drop both groups from the file
    // instead of leaving the old ones there.
    keys.resetToDefaults();
    s->save();
    EXPECT_FALSE (readSettings().hasProperty ("shortcuts"));
    EXPECT_FALSE (readSettings().hasProperty ("modifiers"));

    // Values of the wrong kind are skipped as a whole.
    loadFrom (R"({"shortcuts": "v", "modifiers": ["alt"]})");
    // The Settings object returned above is discarded; what counts is that loading left the shared
    // bindings at their defaults.
    EXPECT_TRUE (keys.isAtDefault (KeyBindings::toolPencil));
    EXPECT_FALSE (keys.hasAnyGestureConflict());
}

TEST_F (SettingsTest, AClearedAlternateKeyStaysClearedAfterARestart)
{
    auto& keys = KeyBindings::get();
    // A press of h without modifiers, used below to ask which tool would respond.
    const auto h = juce::KeyPress ('h', juce::ModifierKeys(), 'h');

    // Giving Brush the key "h" takes Select's alternate away; clearing Pencil's alternate "m".
    Settings s;
    s.initialiseOnFirstUse();
    // A key belongs to one tool at a time, so this assignment also changes toolSelect, which the
    // saved text must show.
    keys.setKey (KeyBindings::toolBrush, 'h');
    keys.clearAltKey (KeyBindings::toolPencil);
    s.save();

    // The empty alt is written out because a missing one means the default on loading: without it
    // h would return to toolSelect and collide with toolBrush.
    EXPECT_EQ (juce::JSON::toString (readSettings()["shortcuts"], true),
               R"({"toolPencil": {"key": "v", "alt": ""}, "toolSelect": {"key": "e", "alt": ""}, "toolBrush": {"key": "h"}})");

    keys.resetToDefaults();   // a new start: defaults, then the file
    Settings restarted;
    restarted.load();

    EXPECT_FALSE (keys.hasAltKey (KeyBindings::toolSelect));
    EXPECT_FALSE (keys.hasAltKey (KeyBindings::toolPencil));
    // Both directions are checked, since h restored as an alternate of toolSelect would make one
    // key press match two tools.
    EXPECT_TRUE (keys.matches (KeyBindings::toolBrush, h));
    EXPECT_FALSE (keys.matches (KeyBindings::toolSelect, h)) << "one key fires one tool";
}
