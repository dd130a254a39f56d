/*
 * Keeps one process-wide record of user preferences in step with a JSON file, and answers
 * questions derived from it such as the UI scale, the plug-in scan folders and the last browse
 * folder. The first call of get() builds the record and loads it; load() converts, limits and
 * migrates what it reads, because the file may hold wrong types or old values. It also notes in
 * fileState how the read went, and save() consults that before it replaces anything. Setters
 * change a field and mostly call save(), which rewrites the whole file, including the shortcuts
 * and gestures that KeyBindings holds. A new persisted field therefore needs matching lines in
 * both load() and save().
 */
#include "ui/foundation/Settings.h"

#include "io/SafeFileWrite.h"
#include "io/UntrustedJson.h"
#include "platform/KnownFolders.h"
#include "ui/foundation/KeyBindings.h"

#include <climits>
#include <memory>
#include <cmath>

namespace
{
constexpr int headerHeightAt100Percent = 26;
// load() migrates a file whose stored number is lower than this. A file without the number counts
// as 0.
constexpr int currentSchemaVersion = 1;
/** Far above any settings file this program writes: a larger one is not read. */
constexpr juce::int64 kMaxSettingsFileBytes = 4 * 1024 * 1024;
constexpr const char* unreadableFileKeptAs = "settings.json.bad";

// The framework's own var-to-int conversion of a huge or non-finite JSON number is undefined
// behaviour; saturate first so that the clamps below see a sensible value.
int readInt (const juce::var& value)
{
    // The var's stored type picks the branch, since doubles and 64-bit integers can lie outside
    // the range of int while the remaining types go through var's own conversion.
    if (value.isDouble())
    {
        const double d = value;

        // NaN fails both comparisons inside jlimit and would come out unchanged, so it has to be
        // caught before the cast.
        if (std::isnan (d))
            return 0;

        // Limits first, then drops the fraction: 1e12 gives 2147483647 and 12.9 gives 12.
        return static_cast<int> (juce::jlimit<double> (INT_MIN, INT_MAX, d));
    }

    // The JSON integer 5000000000 arrives as a 64-bit value and gives 2147483647 instead of
    // wrapping round.
    if (value.isInt64())
        return static_cast<int> (juce::jlimit<juce::int64> (INT_MIN, INT_MAX, static_cast<juce::int64> (value)));

    // Plain ints, bools and strings end here; text that does not start with a number gives 0,
    // which the caller's clamp then moves into its own range.
    return static_cast<int> (value);
}

// Replaces only NaN. An infinite value passes through, so a caller has to limit the result, as
// readClampedFloat() and the followOffset line in load() do.
double readDouble (const juce::var& value, double fallback)
{
    const double d = value;
    return std::isnan (d) ? fallback : d;
}

// The limits apply to the fallback as well. A stored 9.0 with limits 0.5 and 3.0 gives 3.0, and
// NaN gives the fallback.
float readClampedFloat (const juce::var& value, double fallback, double low, double high)
{
    return static_cast<float> (juce::jlimit (low, high, readDouble (value, fallback)));
}

// The permitted lengths are separate values, not a range, so load() cannot clamp a wrong one and
// falls back to the default instead.
bool isAllowedKeyAnalysisBars (int bars)
{
    return bars == 1 || bars == 4 || bars == 8 || bars == 16 || bars == 32;
}

// Replaces the whole map. A missing key or a value that is not an object leaves it empty, and a
// NaN entry becomes 0.0, which lies within the limits both callers pass.
void readThemeMap (const juce::var& value, std::map<juce::String, float>& map, double low, double high)
{
    map.clear();

    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            map[property.name.toString()] = readClampedFloat (property.value, 0.0, low, high);
}

// The inverse of readThemeMap(): one property per theme name, so an empty map gives an empty
// object.
juce::var themeMapToJson (const std::map<juce::String, float>& map)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());

    for (const auto& [name, value] : map)
        object->setProperty (name, static_cast<double> (value));

    // The var takes its own reference to the object, which therefore outlives the local Ptr.
    return juce::var (object.get());
}
} // namespace

//==============================================================================
juce::File getAppDataFolder()
{
    auto root = KnownFolders::userApplicationData();

    if (root == juce::File())
        root = KnownFolders::temporary();

    return root.getChildFile ("Norvalento");
}

namespace
{
// Holds the folders a test has put in place of the system's. Null means no replacement, while an
// empty array is a replacement that yields no folders at all. It is returned by reference so that
// the setter below can assign to it.
std::unique_ptr<juce::Array<juce::File>>& replacedDefaultScanPaths()
{
    static std::unique_ptr<juce::Array<juce::File>> folders;
    return folders;
}
} // namespace

juce::Array<juce::File> Settings::getDefaultScanPaths()
{
    if (const auto& replaced = replacedDefaultScanPaths())
        return *replaced;

    // JUCE expands the leading "~" to the user's home folder when it builds the File.
    return { juce::File ("~/.vst3"), juce::File ("/usr/lib/vst3"), juce::File ("/usr/local/lib/vst3") };
}

void Settings::replaceDefaultScanPathsForTests (const juce::Array<juce::File>* folders)
{
    // Copies the array, so the caller's own may go away after the call.
    replacedDefaultScanPaths() = folders != nullptr ? std::make_unique<juce::Array<juce::File>> (*folders) : nullptr;
}

juce::Array<juce::File> Settings::getScanPaths()
{
    // This is a copy, so appending to it changes neither the defaults nor a test's replacement. A
    // folder present in both lists appears twice.
    auto folders = getDefaultScanPaths();
    folders.addArray (get().customScanPaths);
    return folders;
}

juce::File getSettingsFile()
{
    const auto folder = getAppDataFolder();
    folder.createDirectory();  // a failure shows up later as a missing file or a failed write
    return folder.getChildFile ("settings.json");
}

int headerHeight()
{
    // At 125 percent this is 26 * 1.25 = 32.5, returned as 32. Because it goes through get(), the
    // very first call may read the settings file.
    return static_cast<int> (static_cast<float> (headerHeightAt100Percent) * Settings::get().getUiScale());
}

//==============================================================================
Settings& Settings::get()
{
    // Construction and loading are two separate statics. The language runs each initialiser once
    // and makes other threads wait for it, so no caller gets the record before loading has
    // finished.
    static Settings instance;
    // The lambda uses the instance directly. Nothing reached from initialiseOnFirstUse() may call
    // get(), because entering this static again while it is still being initialised is undefined
    // behaviour.
    static const bool initialised = [] { instance.initialiseOnFirstUse(); return true; }();
    juce::ignoreUnused (initialised);
    return instance;
}

Settings::Settings() = default;

void Settings::initialiseOnFirstUse()
{
    // Must come first: it supplies the stored sessionId and sets the fileState tested below.
    load();

    if (sessionId.isEmpty())
    {
        // After an unreadable file this id exists only in memory until the next save().
        sessionId = juce::Uuid().toString();

        // An existing file that could not be read may be a half-written or hand-edited copy of
        // the user's preferences: keep it until the user changes something.
        if (fileState != FileState::unreadable)
            save();
    }
}

void Settings::load()
{
    const auto file = getSettingsFile();

    // Defaults follow the current rules: a file written from them must not be migrated again at
    // the next start (that would undo a choice made in the first session).
    if (! file.existsAsFile())
    {
        // The other fields keep the values they already have. Were the version left at 0, a
        // software renderer chosen in the first session would be saved beside that 0 and switched
        // off again at the next start.
        freshInstall = true;
        fileState = FileState::missing;
        settingsSchemaVersion = currentSchemaVersion;
        return;
    }

    juce::var json;

    // An empty file parses to nothing at all: as unreadable as a damaged one.
    if (UntrustedJson::readFile (file, kMaxSettingsFileBytes, json).failed() || json.isVoid())
    {
        // Returns before any preference field or key binding is touched; save() later sees this
        // state and moves the file aside before writing.
        fileState = FileState::unreadable;
        settingsSchemaVersion = currentSchemaVersion;
        return;
    }

    // A parsed array or other non-object yields the defaults for every key below; it is
    // not the user's preferences, so it is treated like an unreadable file.
    fileState = json.getDynamicObject() != nullptr ? FileState::read : FileState::unreadable;

    // The fallback serves only for an absent key or a non-object file. A present value of the
    // wrong type is still converted: "uiScale": "abc" reads as 0 and is then clamped to 100.
    auto value = [&json] (const char* key, const juce::var& fallback) { return json.getProperty (key, fallback); };

    // Cleared first so that loading again does not append to the old list. Entries must be
    // absolute paths to existing folders, and the absolute test comes first because juce::File
    // expects a full path.
    customScanPaths.clear();
    if (auto* paths = value ("customScanPaths", {}).getArray())
        for (const auto& path : *paths)
            if (const auto text = path.toString(); juce::File::isAbsolutePath (text) && juce::File (text).isDirectory())
                customScanPaths.add (juce::File (text));

    // A missing or empty entry leaves the current value alone, which matches save() leaving out an
    // empty string.
    if (const auto dir = value ("defaultMidiDirectory", "").toString(); dir.isNotEmpty())
        defaultMidiDirectory = dir;

    sessionId = value ("sessionId", "").toString();
    showQuickStartOnOpen = value ("showQuickStartOnOpen", true);
    rightClickMode = readInt (value ("rightClickMode", 0));
    // Any percentage in the range is accepted, not just those the settings cards offer: 130 stays
    // 130, while 90 becomes 100 and 250 becomes 200.
    uiScale = juce::jlimit (minUiScalePercent, maxUiScalePercent, readInt (value ("uiScale", 100)));

    // A negative value means that the plug-in has no scale of its own and follows uiScale. It must
    // bypass the clamp, which would turn -1 into a real choice of 100.
    const int pluginScale = readInt (value ("uiScalePlugin", -1));
    uiScalePlugin = pluginScale < 0 ? pluginScale : juce::jlimit (minUiScalePercent, maxUiScalePercent, pluginScale);

    showSynthQuickStart = value ("showSynthQuickStart", true);
    showModeOnboarding = value ("showModeOnboarding", true);
    realisticPianoKeys = value ("realisticPianoKeys", true);
    barGroupShading = value ("barGroupShading", true);
    pointTimeRail = value ("pointTimeRail", false);
    scanOverlayOnTop = value ("scanOverlayOnTop", false);
    scanPanelSections = readInt (value ("scanPanelSections", 1));
    jiRootSource = readInt (value ("jiRootSource", 0));
    viewBeforeBarOne = value ("viewBeforeBarOne", false);
    timeSnapping = value ("timeSnapping", true);
    pitchSnapping = value ("pitchSnapping", true);
    scaleWashBrightness = readClampedFloat (value ("scaleWashBrightness", 1.0), 1.0, 0.5, 3.0);
    pitchBendRange = juce::jlimit (1, 96, readInt (value ("pitchBendRange", 48)));
    recordOffsetMs = juce::jlimit (minRecordOffsetMs, maxRecordOffsetMs, readInt (value ("recordOffsetMs", 0)));
    followOffset = juce::jlimit (0.0, 4.0, readDouble (value ("followOffset", 0.0), 0.0));
    trackpadScrollSpeed = readClampedFloat (value ("trackpadScrollSpeed", 3.0), 3.0, 1.0, 5.0);
    autoExpandTimeline = value ("autoExpandTimeline", false);
    hideGhostsDuringPlayback = value ("hideGhostsDuringPlayback", false);
    mpeHighSampleRecording = value ("mpeHighSampleRecording", false);
    recordSimplifyMode = juce::jlimit (0, 2, readInt (value ("recordSimplifyMode", 0)));
    recordSimplifyStrength = readClampedFloat (value ("recordSimplifyStrength", 1.0), 1.0, 0.0, 1.0);
    recordSimplifyStrengthExpr = readClampedFloat (value ("recordSimplifyStrengthExpr", 0.75), 0.75, 0.0, 1.0);

    // Files written before the record-simplify defaults changed carry values the user never
    // chose; they are replaced by the current defaults once.
    if (! static_cast<bool> (value ("recordDefaultsV2", false)))
    {
        recordSimplifyMode = 0;
        recordSimplifyStrength = 1.0f;
        recordSimplifyStrengthExpr = 0.75f;
    }

    recordCaptureLFOs = value ("recordCaptureLFOs", true);
    midiInputsChosen = value ("midiInputsChosen", false);
    preserveFineTuning = value ("preserveFineTuning", false);
    voicePolishPass = value ("voicePolishPass", true);
    mixerPanelOpen = value ("mixerPanelOpen", true);
    synthOpensDetached = value ("synthOpensDetached", true);
    mixerPanelX = readInt (value ("mixerPanelX", -1));
    mixerPanelY = readInt (value ("mixerPanelY", -1));
    // Not written by save(), so each load starts from off, whatever the file contains.
    keepTakeOriginal = false;

    keyAnalysisBars = readInt (value ("keyAnalysisBars", defaultKeyAnalysisBars));
    // A stored 16 is kept; a stored 5 becomes 4.
    if (! isAllowedKeyAnalysisBars (keyAnalysisBars))
        keyAnalysisBars = defaultKeyAnalysisBars;

    cameraFollowSmoothing = readClampedFloat (value ("cameraFollowSmoothing", 0.5), 0.5, 0.0, 1.0);
    cameraRightClickFollow = value ("cameraRightClickFollow", true);
    cameraShakeAmount = readClampedFloat (value ("cameraShakeAmount", 0.0), 0.0, 0.0, 1.0);
    brushSimplify = readClampedFloat (value ("brushSimplify", 0.3), 0.3, 0.05, 1.0);
    recordCountIn = value ("recordCountIn", true);
    brushSnapStart = value ("brushSnapStart", true);
    pianoKeyUserWidth = readInt (value ("pianoKeyUserWidth", 0));
    synthSpaceLock = value ("synthSpaceLock", false);
    gridOpacity = readClampedFloat (value ("gridOpacity", 0.65), 0.65, 0.0, 1.0);
    readThemeMap (value ("themeGridOpacity", {}), themeGridOpacity, 0.0, 1.0);
    // Tone is signed, unlike opacity, so its lower limit is -1.
    readThemeMap (value ("themeGridTone", {}), themeGridTone, -1.0, 1.0);
    pluginHostingMode = juce::jlimit (0, 2, readInt (value ("pluginHostingMode", 0)));
    quickBarCollapsed = value ("quickBarCollapsed", false);
    assignWidthSrc = 0;

    if (const auto dir = value ("lastBrowseDirectory", "").toString(); dir.isNotEmpty())
        lastBrowseDirectory = dir;

    keyboardLayout = juce::jlimit (0, 2, readInt (value ("keyboardLayout", 0)));
    useSoftwareRenderer = value ("useSoftwareRenderer", false);
    // The fallback of 0 marks a file without a version as older than the current schema, which
    // triggers the step below. A higher number than the current one is kept and written back
    // unchanged.
    settingsSchemaVersion = readInt (value ("settingsSchemaVersion", 0));

    // The compatibility renderer was once switched on for everyone; files from before the
    // schema existed drop that choice.
    if (settingsSchemaVersion < currentSchemaVersion)
    {
        useSoftwareRenderer = false;
        settingsSchemaVersion = currentSchemaVersion;
    }

    detachedSynthOnTop = value ("detachedSynthOnTop", true);
    // Stays off unless the file turns it on.
    usageTelemetryEnabled = static_cast<bool> (value ("usageTelemetryEnabled", false));

    // Rebuilt from the file in its order; repeated ids are kept once.
    seenNewsIds.clear();
    if (auto* ids = value ("seenNewsIds", {}).getArray())
        for (const auto& id : *ids)
            seenNewsIds.addIfNotAlreadyThere (id.toString());

    lastSeenWhatsNewVersion = value ("lastSeenWhatsNewVersion", "").toString();
    showWhatsNewOnStartup = value ("showWhatsNewOnStartup", true);

    // Both skip anything that is not a JSON object.
    KeyBindings::get().loadFromJson (value ("shortcuts", {}));
    KeyBindings::get().loadGesturesFromJson (value ("modifiers", {}));
}

void Settings::save()
{
    const auto target = getSettingsFile();

    // A file that could not be read may be a hand-edited or half-written copy of the user's
    // preferences: before the first write it is kept as "settings.json.bad" (replacing an older
    // one). If it cannot be kept, nothing is written over it.
    if (fileState == FileState::unreadable)
    {
        // A file that has vanished since load() needs no keeping. If the move fails, fileState
        // stays unreadable and the next save() tries again.
        if (target.existsAsFile() && ! target.moveFileTo (target.getSiblingFile (unreadableFileKeptAs)))
            return;

        // Makes the move happen once. Otherwise the second save() would rename the file just
        // written over the kept copy.
        fileState = FileState::keptAside;
    }

    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    auto set = [&root] (const char* key, const juce::var& v) { root->setProperty (key, v); };

    juce::Array<juce::var> paths;
    for (const auto& folder : customScanPaths)
        paths.add (folder.getFullPathName());

    juce::Array<juce::var> newsIds;
    for (const auto& id : seenNewsIds)
        newsIds.add (id);

    set ("customScanPaths", paths);
    set ("seenNewsIds", newsIds);
    set ("lastSeenWhatsNewVersion", lastSeenWhatsNewVersion);
    set ("showWhatsNewOnStartup", showWhatsNewOnStartup);
    if (defaultMidiDirectory.isNotEmpty())
        set ("defaultMidiDirectory", defaultMidiDirectory);
    // Empty strings are left out; load() treats an absent key and an empty string alike.
    if (sessionId.isNotEmpty())
        set ("sessionId", sessionId);
    set ("showQuickStartOnOpen", showQuickStartOnOpen);
    set ("rightClickMode", rightClickMode);
    // The explicit load() is needed because an atomic does not convert to a var in one step. The
    // same goes for the other atomics below.
    set ("uiScale", uiScale.load());
    set ("uiScalePlugin", uiScalePlugin.load());
    set ("showSynthQuickStart", showSynthQuickStart);
    set ("showModeOnboarding", showModeOnboarding);
    set ("realisticPianoKeys", realisticPianoKeys);
    set ("barGroupShading", barGroupShading);
    set ("pointTimeRail", pointTimeRail);
    set ("scanOverlayOnTop", scanOverlayOnTop);
    set ("scanPanelSections", scanPanelSections);
    set ("jiRootSource", jiRootSource);
    set ("viewBeforeBarOne", viewBeforeBarOne);
    set ("timeSnapping", timeSnapping);
    set ("pitchSnapping", pitchSnapping);
    // Floats are written as doubles, and readClampedFloat() narrows them again. The text keeps up
    // to 15 decimals, enough for 0.65f to come back as the same float.
    set ("scaleWashBrightness", static_cast<double> (scaleWashBrightness));
    set ("pitchBendRange", pitchBendRange);
    set ("recordOffsetMs", recordOffsetMs.load());
    set ("followOffset", followOffset);
    set ("trackpadScrollSpeed", static_cast<double> (trackpadScrollSpeed));
    set ("autoExpandTimeline", autoExpandTimeline);
    set ("hideGhostsDuringPlayback", hideGhostsDuringPlayback);
    set ("mpeHighSampleRecording", mpeHighSampleRecording);
    set ("recordSimplifyMode", recordSimplifyMode);
    set ("recordSimplifyStrength", static_cast<double> (recordSimplifyStrength));
    set ("recordSimplifyStrengthExpr", static_cast<double> (recordSimplifyStrengthExpr));
    set ("recordCaptureLFOs", recordCaptureLFOs);
    set ("midiInputsChosen", midiInputsChosen);
    set ("preserveFineTuning", preserveFineTuning);
    set ("voicePolishPass", voicePolishPass);
    // Written unconditionally: without this mark, load() would reset the three record-simplify
    // values at every start.
    set ("recordDefaultsV2", true);
    set ("mixerPanelOpen", mixerPanelOpen);
    set ("synthOpensDetached", synthOpensDetached);
    set ("mixerPanelX", mixerPanelX);
    set ("mixerPanelY", mixerPanelY);
    set ("keyAnalysisBars", keyAnalysisBars);
    set ("cameraFollowSmoothing", static_cast<double> (cameraFollowSmoothing));
    set ("cameraRightClickFollow", cameraRightClickFollow);
    set ("cameraShakeAmount", static_cast<double> (cameraShakeAmount));
    set ("brushSimplify", static_cast<double> (brushSimplify));
    set ("recordCountIn", recordCountIn);
    set ("brushSnapStart", brushSnapStart);
    set ("pianoKeyUserWidth", pianoKeyUserWidth);
    set ("synthSpaceLock", synthSpaceLock);
    set ("gridOpacity", static_cast<double> (gridOpacity));
    set ("themeGridOpacity", themeMapToJson (themeGridOpacity));
    set ("themeGridTone", themeMapToJson (themeGridTone));
    set ("pluginHostingMode", pluginHostingMode);
    set ("quickBarCollapsed", quickBarCollapsed);
    set ("keyboardLayout", keyboardLayout);
    set ("useSoftwareRenderer", useSoftwareRenderer);
    set ("settingsSchemaVersion", settingsSchemaVersion);
    set ("detachedSynthOnTop", detachedSynthOnTop);
    set ("usageTelemetryEnabled", usageTelemetryEnabled.load());
    if (lastBrowseDirectory.isNotEmpty())
        set ("lastBrowseDirectory", lastBrowseDirectory);

    auto& keys = KeyBindings::get();

    // With nothing to store the key is left out, and the next load() passes KeyBindings an empty
    // value, which it skips. The gestures below work the same way.
    if (auto shortcuts = keys.toJson(); shortcuts->getProperties().size() > 0)
        set ("shortcuts", shortcuts.get());

    if (auto modifiers = keys.gesturesToJson(); modifiers->getProperties().size() > 0)
        set ("modifiers", modifiers.get());

    // Written beside the target and moved over it: a failed write leaves the previous file as it was.
    const auto text = juce::JSON::toString (juce::var (root.get()), true, 15);
    // The length is in bytes without the terminating null, so the file holds just the JSON text.
    saveFileSafely (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

//==============================================================================
int Settings::getUiScalePercent() const noexcept
{
    // Read once into a local, so the value tested is the value returned even if another thread
    // changes the field meanwhile. Relaxed order is enough because no other data is published
    // through these atomics.
    const int pluginPercent = uiScalePlugin.load (std::memory_order_relaxed);
    const int percent = runningAsPlugin.load (std::memory_order_relaxed) && pluginPercent >= 0
                          ? pluginPercent
                          : uiScale.load (std::memory_order_relaxed);
    // Clamped again because the fields are public and can be written without going through the
    // setter. As a plug-in with uiScalePlugin at -1 and uiScale at 150 the result is 150; with
    // uiScalePlugin at 125 it is 125.
    return juce::jlimit (minUiScalePercent, maxUiScalePercent, percent);
}

float Settings::getUiScale() const noexcept
{
    return static_cast<float> (getUiScalePercent()) / 100.0f;
}

void Settings::setUiScalePercent (int percent)
{
    const int clamped = juce::jlimit (minUiScalePercent, maxUiScalePercent, percent);

    // Each way of running keeps its own scale. Once set here, the plug-in's value is at least 100
    // and no longer follows uiScale.
    if (runningAsPlugin)
        uiScalePlugin = clamped;
    else
        uiScale = clamped;

    save();
}

void Settings::setShowQuickStartOnOpen (bool shouldShow)   { showQuickStartOnOpen = shouldShow; save(); }
void Settings::setRightClickMode (int mode)                 { rightClickMode = juce::jlimit (0, 1, mode); save(); }
void Settings::setPointTimeRail (bool enabled)              { pointTimeRail = enabled; save(); }
void Settings::setRealisticPianoKeys (bool enabled)         { realisticPianoKeys = enabled; save(); }
void Settings::setBarGroupShading (bool enabled)            { barGroupShading = enabled; save(); }
void Settings::setViewBeforeBarOne (bool enabled)           { viewBeforeBarOne = enabled; save(); }
void Settings::setScanOverlayOnTop (bool onTop)             { scanOverlayOnTop = onTop; save(); }
void Settings::setScanPanelSections (int sections)          { scanPanelSections = sections; save(); }
void Settings::setJiRootSource (int source)                 { jiRootSource = source; save(); }

void Settings::setRecordOffsetMs (int offsetMs)
{
    recordOffsetMs = juce::jlimit (minRecordOffsetMs, maxRecordOffsetMs, offsetMs);
    save();
}

void Settings::setTrackpadScrollSpeed (float speed)         { trackpadScrollSpeed = juce::jlimit (1.0f, 5.0f, speed); }
void Settings::setAutoExpandTimeline (bool enabled)         { autoExpandTimeline = enabled; save(); }
void Settings::setHideGhostsDuringPlayback (bool hide)      { hideGhostsDuringPlayback = hide; save(); }
void Settings::setMpeHighSampleRecording (bool enabled)     { mpeHighSampleRecording = enabled; save(); }
void Settings::setRecordSimplifyMode (int mode)             { recordSimplifyMode = juce::jlimit (0, 2, mode); save(); }

void Settings::setRecordSimplifyStrength (float strength, bool saveNow)
{
    // With saveNow false only memory changes, but the value still reaches the file with the next
    // save(), whichever setter calls it.
    recordSimplifyStrength = juce::jlimit (0.0f, 1.0f, strength);

    if (saveNow)
        save();
}

void Settings::setRecordSimplifyStrengthExpr (float strength, bool saveNow)
{
    recordSimplifyStrengthExpr = juce::jlimit (0.0f, 1.0f, strength);

    if (saveNow)
        save();
}

void Settings::setRecordCaptureLfos (bool capture)          { recordCaptureLFOs = capture; save(); }
void Settings::setMidiInputsChosen()                        { midiInputsChosen = true; save(); }
void Settings::setPreserveFineTuning (bool preserve)        { preserveFineTuning = preserve; save(); }
void Settings::setVoicePolishPass (bool polish)             { voicePolishPass = polish; save(); }
void Settings::setKeepTakeOriginal (bool keep)              { keepTakeOriginal = keep; save(); }
void Settings::setCameraFollowSmoothing (float smoothing)   { cameraFollowSmoothing = juce::jlimit (0.0f, 1.0f, smoothing); }
void Settings::setCameraRightClickFollow (bool follow)      { cameraRightClickFollow = follow; save(); }
void Settings::setCameraShakeAmount (float amount)          { cameraShakeAmount = juce::jlimit (0.0f, 1.0f, amount); }
void Settings::setRecordCountIn (bool countIn)              { recordCountIn = countIn; save(); }
void Settings::setBrushSimplify (float amount)              { brushSimplify = juce::jlimit (0.05f, 1.0f, amount); }
void Settings::setBrushSnapStart (bool snap)                { brushSnapStart = snap; save(); }

void Settings::setPianoKeyUserWidth (int widthPx)
{
    // Zero stands for automatic and must not be clamped up to the minimum: -5 gives 0, 10 gives 28
    // and 500 gives 240.
    pianoKeyUserWidth = widthPx <= 0 ? 0 : juce::jlimit (minPianoKeyWidthPx, maxPianoKeyWidthPx, widthPx);
    save();
}

void Settings::setGridOpacity (const juce::String& themeName, float opacity)
{
    gridOpacity = juce::jlimit (0.0f, 1.0f, opacity);
    // Stores the clamped value and creates the entry when the theme has none. gridOpacity itself
    // holds the latest choice, whichever theme it was made for.
    themeGridOpacity[themeName] = gridOpacity;
    save();
}

void Settings::setQuickBarCollapsed (bool collapsed)        { quickBarCollapsed = collapsed; save(); }
// The save is posted only for the record get() returns, because the posted call saves that record
// and not this one. Without a MessageManager there is no queue to post to, so the save runs
// directly.
void Settings::setAssignWidthSrc (int source)
{
    assignWidthSrc = juce::jlimit (0, 3, source);

    // A plug-in state loaded on the host's thread sets the value at once; the file is written on
    // the message thread, as every other write of it is.
    if (this == &get() && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::MessageManager::existsAndIsCurrentThread())
        juce::MessageManager::callAsync ([] { get().save(); });
    else
        save();
}
void Settings::setUseSoftwareRenderer (bool useSoftware)    { useSoftwareRenderer = useSoftware; save(); }
void Settings::setUsageTelemetryEnabled (bool enabled)      { usageTelemetryEnabled = enabled; save(); }

juce::File Settings::getLastBrowseDirectory() const
{
    // The folder may have been removed since it was stored, so it is tested on each call. The
    // stored text stays as it is even when the Documents folder is returned instead.
    if (juce::File::isAbsolutePath (lastBrowseDirectory))
        if (const juce::File stored (lastBrowseDirectory); stored.isDirectory())
            return stored;

    if (const auto documents = KnownFolders::userDocuments(); documents.isDirectory())
        return documents;

    return {};
}

void Settings::setLastBrowseDirectory (const juce::File& fileOrFolder)
{
    // An empty result (a cancelled dialog) must not replace the folder the user last used.
    if (fileOrFolder == juce::File())
        return;

    // A path that is not an existing folder counts as a file, even one not yet written:
    // "/music/take.mid" stores "/music".
    lastBrowseDirectory = (fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory())
                              .getFullPathName();
    save();
}
