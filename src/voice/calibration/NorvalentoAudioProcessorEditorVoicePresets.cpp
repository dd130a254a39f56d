// The editor window's voice start-up and voice presets: the first editor of a processor takes the
// user's "Default.mvp"; later ones keep the engine as it is and only rebuild the panel's route
// slots from it. A preset holds every setting of the live voice engine, three of the recorder,
// the panel's switches and layout and the twelve curve pads, but never who sings (the profile and
// the input gain stay).

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "io/PluginStateCodec.h"
#include "io/SafeFileWrite.h"
#include "platform/RegularFile.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoicePresetFolder.h"
#include "voice/panel/VoiceRouteSlots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>

namespace
{
// Root tag of a preset: saveVoicePreset writes it and loadVoicePreset refuses a document whose
// root is named otherwise, so changing it makes existing presets unreadable.
constexpr const char* kVoicePresetTag = "NVVoicePreset";
/** A voice preset is a few dozen values: a larger file is none and is not read. */
constexpr juce::int64 kMaxVoicePresetBytes = 4 * 1024 * 1024;
/** What a curve pad can hold. */
constexpr size_t kMaxPadPoints = 12;

//==================================================================================================
// Reading one attribute: a missing one keeps the current value.

bool readFlag (const juce::XmlElement& element, const char* key, bool current)
{
    if (! element.hasAttribute (key))
        return current;

    // Only the first character after leading blanks decides: "1", "true" and "Yes" read as on,
    // while "0", "on" and an empty value read as off. Only a missing attribute keeps the current
    // value.
    const auto text = element.getStringAttribute (key).trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}

int readInt (const juce::XmlElement& element, const char* key, int current)
{
    // A present attribute without a leading number reads as 0, not as the current value; the
    // fallback is for a missing attribute only.
    return element.hasAttribute (key) ? element.getStringAttribute (key).getIntValue() : current;
}

double readDouble (const juce::XmlElement& element, const char* key, double current)
{
    return element.hasAttribute (key) ? element.getStringAttribute (key).getDoubleValue() : current;
}

float readFloat (const juce::XmlElement& element, const char* key, float current)
{
    // Goes through double, the form writeKey saves, and narrows back; a float that was widened on
    // saving returns unchanged.
    return (float) readDouble (element, key, current);
}

/** A route target from a file: below 0 is channel pressure (-1), otherwise a controller 0..127. */
int clampTarget (int target) noexcept
{
    // -5 becomes -1, 64 stays and 200 becomes 127.
    return target < 0 ? -1 : std::min (target, 127);
}

//==================================================================================================
// The engine's keyed settings, each one atomic of its own type.

using EngineValue = std::variant<std::atomic<float>*, std::atomic<int>*, std::atomic<bool>*, std::atomic<double>*,
                                 std::atomic<std::uint16_t>*>;

// Ties an attribute name to the live atomic behind it. The pointer's type in the variant picks the
// conversion in writeKey and readKey, so a setting that changes its type needs no other edit here
// as long as EngineValue lists that type. The pointers refer into the engine, which has to outlive
// the table.
struct EngineKey
{
    const char* name;
    EngineValue value;
    // Marks a route target, whose value readKey passes through clampTarget; only the reader for
    // int atomics looks at it.
    bool isTarget = false;
};

/** Every plain engine key; the lists, the editor's and the recorder's keys are handled by name. */
std::vector<EngineKey> engineKeys (VoiceEngine& e)
{
    // The position in this table has no effect: settings are written and applied in the order of
    // kEngineWriteOrder and kEngineReadOrder. A new plain setting needs an entry here and its name
    // in both lists; a name missing from the write list is never saved, one missing from the read
    // list never loaded.
    return {
        { "sensitivity", &e.sensitivity },
        { "octaveShift", &e.octaveShift },
        { "semitoneShift", &e.semitoneShift },
        { "gateOn", &e.gateOn },
        { "gateOff", &e.gateOff },
        { "pressureEnabled", &e.pressureEnabled },
        { "autoTuneAmount", &e.autoTuneAmount },
        { "retuneMs", &e.retuneMs },
        { "flexAmount", &e.flexAmount },
        { "humanizeAmt", &e.humanizeAmt },
        { "tuneScaleMask", &e.tuneScaleMask },
        { "styleMaxSlew", &e.styleMaxSlew },
        { "styleSolidClarity", &e.styleSolidClarity },
        { "breathGuard", &e.breathGuard },
        { "velLookaheadMs", &e.velLookaheadMs },
        { "loudSmooth", &e.loudSmooth },
        { "mouthSmooth", &e.mouthSmooth },
        { "tuneGate", &e.tuneGate },
        { "slideFromBrightness", &e.slideFromBrightness },
        { "noiseRouteOn", &e.noiseRouteOn },
        { "noiseSmooth", &e.noiseSmooth },
        { "noiseInvert", &e.noiseInvert },
        { "noiseMode", &e.noiseMode },
        { "noteEntryMode", &e.noteEntryMode },
        { "attackHoldMs", &e.attackHoldMs },
        { "noiseCC", &e.noiseCC, true },
        { "pitchSmoothWin", &e.pitchSmoothWin },
        { "stacPreviewBend", &e.stacPreviewBend },
        { "retrigGuardMs", &e.retrigGuardMs },
        { "triggersActive", &e.triggersActive },
        { "offOnGateOffOnly", &e.offOnGateOffOnly },
        { "loudTarget", &e.loudTarget, true },
        { "mouthTarget", &e.mouthTarget, true },
        { "noiseStartsNotes", &e.noiseStartsNotes },
        { "jawRouteOn", &e.jawRouteOn },
        { "jawSmooth", &e.jawSmooth },
        { "jawTarget", &e.jawTarget, true },
        { "tongueRouteOn", &e.tongueRouteOn },
        { "tongueSmooth", &e.tongueSmooth },
        { "tongueTarget", &e.tongueTarget, true },
        { "splitInterval", &e.splitInterval },
        { "bendPolicy", &e.bendPolicy },
        { "renoteCents", &e.renoteCents },
        { "noteSnapKey", &e.noteSnapKey },
        { "renoteStepBeats", &e.renoteStepBeats },
        { "velSource", &e.velSource },
        { "renoteLegato", &e.renoteLegato },
        { "trigWait", &e.trigWait },
        { "releaseMs", &e.releaseMs },
        { "cc14bit", &e.cc14bit },
        { "pitchRouteOn", &e.pitchRouteOn },
        { "pitchSmooth", &e.pitchSmooth },
        { "pitchTarget", &e.pitchTarget, true },
        { "growlRouteOn", &e.growlRouteOn },
        { "growlSmooth", &e.growlSmooth },
        { "growlTarget", &e.growlTarget, true },
        { "vowelTune", &e.vowelTune },
        { "formantScale", &e.formantScale },
        { "loudPeakMix", &e.loudPeakMix },
        { "mapShowOut", &e.mapShowOut },
        { "mapShowMeas", &e.mapShowMeas },
        { "mapShowTmpl", &e.mapShowTmpl },
        { "resoRouteOn", &e.resoRouteOn },
        { "resoSmooth", &e.resoSmooth },
        { "resoTarget", &e.resoTarget, true },
        { "bendRouteOn", &e.bendRouteOn },
        { "bendSmooth", &e.bendSmooth },
        { "bendTarget", &e.bendTarget, true },
        { "clipRouteOn", &e.clipRouteOn },
        { "clipSmooth", &e.clipSmooth },
        { "clipTarget", &e.clipTarget, true },
        { "punchRouteOn", &e.punchRouteOn },
        { "punchSmooth", &e.punchSmooth },
        { "punchTarget", &e.punchTarget, true },
    };
}

/** The "Engine" attributes in the order they are written. */
constexpr const char* kEngineWriteOrder[] = {
    "sensitivity", "octaveShift", "semitoneShift", "gateOn", "gateOff", "pressureEnabled", "autoTuneAmount",
    "retuneMs", "flexAmount", "humanizeAmt", "tuneScaleMask", "styleMaxSlew", "styleSolidClarity", "breathGuard",
    "velLookaheadMs", "loudSmooth", "mouthSmooth", "tuneGate", "slideFromBrightness", "noiseRouteOn", "noiseSmooth",
    "noiseInvert", "noiseMode", "noteEntryMode", "attackHoldMs", "noiseCC", "pitchSmoothWin", "stacPreviewBend",
    "retrigGuardMs", "triggersActive", "routeReleaseMs", "routeInvert", "routeCcScope", "offOnGateOffOnly",
    "loudTarget", "mouthTarget", "noiseStartsNotes", "jawRouteOn", "jawSmooth", "jawTarget", "tongueRouteOn",
    "tongueSmooth", "tongueTarget", "splitInterval", "bendPolicy", "renoteCents", "noteSnapKey", "renoteStepBeats",
    "velSource", "renoteLegato", "trigWait", "releaseMs", "cc14bit", "pitchRouteOn", "pitchSmooth", "pitchTarget",
    "growlRouteOn", "growlSmooth", "growlTarget", "vowelTune", "formantScale", "loudPeakMix", "levelWindowMs",
    "exprSpacingMs", "routeSpacingMs", "mapShowOut", "mapShowMeas", "mapShowTmpl", "templateLock", "routeSlots",
    "resoRouteOn", "resoSmooth", "resoTarget", "bendRouteOn", "bendSmooth", "bendTarget", "clipRouteOn", "clipSmooth",
    "clipTarget", "punchRouteOn", "punchSmooth", "punchTarget",
};

/** The order a load applies them in; "routeLists" stands for the three per-route lists. */
constexpr const char* kEngineReadOrder[] = {
    "sensitivity", "octaveShift", "semitoneShift", "gateOn", "pitchSmoothWin", "stacPreviewBend", "retrigGuardMs",
    "triggersActive", "routeLists", "gateOff", "pressureEnabled", "autoTuneAmount", "retuneMs", "flexAmount",
    "humanizeAmt", "tuneScaleMask", "styleMaxSlew", "styleSolidClarity", "breathGuard", "velLookaheadMs",
    "loudSmooth", "mouthSmooth", "tuneGate", "noteEntryMode", "attackHoldMs", "slideFromBrightness", "noiseRouteOn",
    "noiseSmooth", "noiseInvert", "noiseMode", "noiseCC", "offOnGateOffOnly", "loudTarget", "mouthTarget",
    "noiseStartsNotes", "jawRouteOn", "jawSmooth", "jawTarget", "tongueRouteOn", "tongueSmooth", "tongueTarget",
    "splitInterval", "bendPolicy", "renoteCents", "noteSnapKey", "renoteStepBeats", "velSource", "renoteLegato",
    "trigWait", "releaseMs", "cc14bit", "pitchRouteOn", "pitchSmooth", "pitchTarget", "growlRouteOn", "growlSmooth",
    "growlTarget", "vowelTune", "ccScope", "formantScale", "loudPeakMix", "levelWindowMs", "exprSpacingMs",
    "routeSpacingMs", "mapShowOut", "mapShowMeas", "mapShowTmpl", "templateLock", "routeSlots", "resoRouteOn",
    "resoSmooth", "resoTarget", "bendRouteOn", "bendSmooth", "bendTarget", "clipRouteOn", "clipSmooth", "clipTarget",
    "punchRouteOn", "punchSmooth", "punchTarget",
};

// Looks a name up by a linear search and returns a pointer into keys, valid only while that vector
// lives and is not changed. Null means the name is not a plain setting, which sends the callers on
// to their branches for the special names.
const EngineKey* findKey (const std::vector<EngineKey>& keys, const juce::String& name)
{
    const auto found = std::find_if (keys.begin(), keys.end(), [name] (const EngineKey& k) { return name == k.name; });
    return found != keys.end() ? &*found : nullptr;
}

// Writes one setting by visiting its variant: the overload that fits the atomic's type loads the
// value and sets the attribute. Each type in EngineValue needs its overload in Writer, or the
// visit does not compile.
void writeKey (juce::XmlElement& engine, const EngineKey& key)
{
    struct Writer
    {
        juce::XmlElement& element;
        const char* name;

        // A float goes out widened, in the form that reads back to exactly the same double.
        void operator() (std::atomic<float>* v) const { element.setAttribute (name, (double) v->load()); }
        void operator() (std::atomic<int>* v) const { element.setAttribute (name, v->load()); }
        void operator() (std::atomic<bool>* v) const { element.setAttribute (name, v->load() ? 1 : 0); }
        void operator() (std::atomic<double>* v) const { element.setAttribute (name, v->load()); }
        void operator() (std::atomic<std::uint16_t>* v) const { element.setAttribute (name, (int) v->load()); }
    };

    std::visit (Writer { engine, key.name }, key.value);
}

// Reads one setting with its own present value as the fallback, so an attribute the file lacks
// stores the value the engine already has. Each setting is stored on its own: another thread sees
// the settings of one preset arrive one by one, not as a group.
void readKey (const juce::XmlElement& engine, const EngineKey& key)
{
    struct Reader
    {
        const juce::XmlElement& element;
        const EngineKey& key;

        void operator() (std::atomic<float>* v) const { v->store (readFloat (element, key.name, v->load())); }
        void operator() (std::atomic<int>* v) const
        {
            const int value = readInt (element, key.name, v->load());
            // Clamped even when the attribute is missing, since the check runs on whatever readInt
            // returned.
            v->store (key.isTarget ? clampTarget (value) : value);
        }
        void operator() (std::atomic<bool>* v) const { v->store (readFlag (element, key.name, v->load())); }
        void operator() (std::atomic<double>* v) const { v->store (readDouble (element, key.name, v->load())); }
        void operator() (std::atomic<std::uint16_t>* v) const
        {
            v->store ((std::uint16_t) readInt (element, key.name, (int) v->load()));
        }
    };

    std::visit (Reader { engine, key }, key.value);
}

/** Every entry followed by ",", so the list ends with one. */
template <typename Atomics, typename ToInt>
juce::String joinRouteList (const Atomics& values, ToInt toInt)
{
    // Takes the conversion from the caller because the lists hold different types: three routes at
    // 0, 120 and 80 give "0,120,80,".
    juce::String text;

    for (const auto& value : values)
        text << toInt (value.load()) << ",";

    return text;
}

/** Entry i of a per-route list, applied only when the list has it and it is not empty. */
template <typename Apply>
void readRouteList (const juce::XmlElement& engine, const char* key, Apply apply)
{
    if (! engine.hasAttribute (key))
        return;

    // The closing comma of a saved list yields one empty last token; the blank test below skips it
    // when the list is shorter than the routes.
    const auto tokens = juce::StringArray::fromTokens (engine.getStringAttribute (key), ",", "");

    // Walks only as far as both the list and the routes reach, so extra entries are ignored.
    // "5,,9" sets routes 0 and 2 and leaves route 1 and those after 2 as they were.
    for (int route = 0; route < std::min (tokens.size(), VoiceEngine::kNumRoutes); ++route)
        if (tokens[route].trim().isNotEmpty())
            apply ((size_t) route, tokens[route].trim().getIntValue());
}

/** A route's capture spacing from a file: none (0), or 2..60 ms. */
int clampRouteSpacing (int ms) noexcept
{
    // -3 gives 0, 1 is lifted to 2 and 90 is cut to 60; 0 has to stay outside the clamp, or it
    // would turn into 2.
    return ms <= 0 ? 0 : juce::jlimit (2, 60, ms);
}

//==================================================================================================
// The panel's block

void readInterface (const juce::XmlElement& ui, VoicePanelState& state)
{
    state.style = readInt (ui, "style", state.style);
    state.scale = readInt (ui, "scale", state.scale);
    state.curvePreset = readInt (ui, "curvePreset", state.curvePreset);
    state.flatNotes = readFlag (ui, "flatNotes", state.flatNotes);
    state.anchorQuiet = readFlag (ui, "anchorQuiet", state.anchorQuiet);
    state.recNotes = readFlag (ui, "recNotes", state.recNotes);
    // Not stored in the file: it is derived as the opposite of recNotes, so the two always differ
    // after this call, even when the file names neither.
    state.overdub = ! state.recNotes;
    state.voiceTrace = readFlag (ui, "voiceTrace", state.voiceTrace);
    state.recExpr = readFlag (ui, "recExpr", state.recExpr);
    state.recTrigs = readFlag (ui, "recTrigs", state.recTrigs);
    state.monNotes = readFlag (ui, "monNotes", state.monNotes);
    state.monExpr = readFlag (ui, "monExpr", state.monExpr);
    state.monTrigs = readFlag (ui, "monTrigs", state.monTrigs);
    state.gateSame = readFlag (ui, "gateSame", state.gateSame);
    state.scan = readFlag (ui, "scan", state.scan);
    state.scaleSel = readInt (ui, "scaleSel", state.scaleSel);
    state.previewPlayback = readFlag (ui, "previewPlayback", state.previewPlayback);
}

void writeInterface (juce::XmlElement& ui, const VoicePanelState& state, bool voiceInputEnabled)
{
    ui.setAttribute ("style", state.style);
    ui.setAttribute ("scale", state.scale);
    ui.setAttribute ("curvePreset", state.curvePreset);
    ui.setAttribute ("flatNotes", state.flatNotes ? 1 : 0);
    ui.setAttribute ("anchorQuiet", state.anchorQuiet ? 1 : 0);
    ui.setAttribute ("recNotes", state.recNotes ? 1 : 0);
    ui.setAttribute ("voiceTrace", state.voiceTrace ? 1 : 0);
    ui.setAttribute ("recExpr", state.recExpr ? 1 : 0);
    ui.setAttribute ("recTrigs", state.recTrigs ? 1 : 0);
    ui.setAttribute ("monNotes", state.monNotes ? 1 : 0);
    ui.setAttribute ("monExpr", state.monExpr ? 1 : 0);
    ui.setAttribute ("monTrigs", state.monTrigs ? 1 : 0);
    ui.setAttribute ("gateSame", state.gateSame ? 1 : 0);
    ui.setAttribute ("scan", state.scan ? 1 : 0);
    // The one value here that belongs to the editor and not to the panel state, so readInterface
    // leaves it out and loadVoicePreset applies it itself.
    ui.setAttribute ("previewMonitor", voiceInputEnabled ? 1 : 0);
    ui.setAttribute ("scaleSel", state.scaleSel);
    ui.setAttribute ("previewPlayback", state.previewPlayback ? 1 : 0);
}

// Takes null for a preset without a layout block, which is why the caller can pass the lookup's
// result on unchecked.
void readLayout (const juce::XmlElement* layout, VoicePanelState& state)
{
    if (layout != nullptr)
    {
        state.cardAudio = readFloat (*layout, "cardAudio", state.cardAudio);
        state.cardVowel = readFloat (*layout, "cardVowel", state.cardVowel);
        state.cardPitch = readFloat (*layout, "cardPitch", state.cardPitch);
        state.stripExtra = readInt (*layout, "stripExtra", state.stripExtra);
        state.stripPinned = readFlag (*layout, "stripPinned", state.stripPinned);
    }

    // Kept within what the panel can show, whether or not the file named them.
    state.cardAudio = juce::jlimit (0.35f, 6.0f, state.cardAudio);
    state.cardVowel = juce::jlimit (0.35f, 6.0f, state.cardVowel);
    state.cardPitch = juce::jlimit (0.35f, 6.0f, state.cardPitch);
    state.stripExtra = juce::jlimit (0, 400, state.stripExtra);
}

float unitOrZero (float value, float low, float high) noexcept
{
    // A NaN would pass through the clamp, as it compares false with both limits, and would then
    // break the ordering that the sort by x relies on. An infinity also becomes 0 and not the
    // nearer limit; 1.7 with an upper limit of 1 becomes 1.
    return std::isfinite (value) ? juce::jlimit (low, high, value) : 0.0f;
}

/** A pad with fewer than two points is no curve: the old one stays. A curve from a file is made
    one the pad can draw: points within the unit square, bends within -1..1, in x order, at most
    as many as a pad holds. */
void readCurvePadXml (const juce::XmlElement* pad, VoicePanelState::PadCurve& curve)
{
    if (pad == nullptr)
        return;

    // Collected apart from curve, so a pad that turns out too short leaves the old points
    // untouched.
    VoicePanelState::PadCurve points;

    // Each child element counts as a point whatever its tag, and a coordinate it lacks reads as 0.
    for (const auto* point : pad->getChildIterator())
        points.push_back ({ unitOrZero (readFloat (*point, "x", 0.0f), 0.0f, 1.0f),
                            unitOrZero (readFloat (*point, "y", 0.0f), 0.0f, 1.0f),
                            unitOrZero (readFloat (*point, "bend", 0.0f), -1.0f, 1.0f) });

    if (points.size() < 2)
        return;

    // Stable, so points at the same x keep the file's order and a vertical step keeps its
    // direction.
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    // Cut after sorting, so the points dropped are those with the largest x: of 15 points the 12
    // leftmost stay.
    if (points.size() > kMaxPadPoints)
        points.resize (kMaxPadPoints);

    curve = std::move (points);
}

void writeCurvePadXml (juce::XmlElement& root, const char* tag, const VoicePanelState::PadCurve& curve)
{
    auto* pad = root.createNewChildElement (tag);

    for (const auto& point : curve)
    {
        auto* pt = pad->createNewChildElement ("Pt");
        pt->setAttribute ("x", (double) point.x);
        pt->setAttribute ("y", (double) point.y);
        pt->setAttribute ("bend", (double) point.bend);
    }
}
} // namespace

//==================================================================================================
void NorvalentoAudioProcessorEditor::startVoice (bool firstEditorOfProcessor)
{
    if (firstEditorOfProcessor)
    {
        // Without a Default.mvp the engine simply keeps its values. Loading quietly shows no
        // banner, not even for an unreadable file, and leaves the voice input switched as it is.
        if (const auto preset = getVoicePresetFolder().getChildFile ("Default.mvp"); preset.existsAsFile())
            loadVoicePreset (preset, true);
    }
    else
    {
        rebuildVoiceRouteSlots();
    }

    // Comes last for either kind of editor: a preset brings no profile, so the singer's has to be
    // loaded separately.
    loadStartupVoiceProfile();
}

void NorvalentoAudioProcessorEditor::rebuildVoiceRouteSlots()
{
    // The list is built anew from the on flags, in ascending route order: with routes 1 and 4 on
    // it becomes 1, 4. The flags carry no order, so a different one in the old list is lost.
    voicePanel.routeSlots.clear();

    for (int route = 0; route < VoiceEngine::kNumRoutes; ++route)
        if (voiceEngine->routes[(size_t) route].on.load())
            voicePanel.routeSlots.push_back (route);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::saveVoicePreset (const juce::File& file)
{
    auto& engine = processor.voiceEngine;
    auto& recorder = processor.recorder;
    const auto& state = voicePanel;

    juce::XmlElement root (kVoicePresetTag);
    root.setAttribute ("version", 1);

    auto* layout = root.createNewChildElement ("Layout");
    layout->setAttribute ("cardAudio", (double) state.cardAudio);
    layout->setAttribute ("cardVowel", (double) state.cardVowel);
    layout->setAttribute ("cardPitch", (double) state.cardPitch);
    layout->setAttribute ("stripExtra", state.stripExtra);
    layout->setAttribute ("stripPinned", state.stripPinned ? 1 : 0);

    auto* engineXml = root.createNewChildElement ("Engine");
    const auto keys = engineKeys (engine);

    for (const auto* name : kEngineWriteOrder)
    {
        const juce::String key (name);

        // Plain settings are tried first, the rest go by name. A name that fits neither writes
        // nothing and raises no error, so a misspelling in kEngineWriteOrder shows only as an
        // attribute missing from the file.
        if (const auto* plain = findKey (keys, key))
            writeKey (*engineXml, *plain);
        else if (key == "routeReleaseMs")
            engineXml->setAttribute (name, joinRouteList (engine.routeReleaseMs, [] (int v) { return v; }));
        else if (key == "routeInvert")
            engineXml->setAttribute (name, joinRouteList (engine.routeInvert, [] (bool v) { return v ? 1 : 0; }));
        else if (key == "routeCcScope")
            engineXml->setAttribute (name, joinRouteList (engine.routeCcScope, [] (int v) { return v; }));
        else if (key == "levelWindowMs")
            engineXml->setAttribute (name, (double) recorder.analysisSettings.levelWindowMs);
        else if (key == "exprSpacingMs")
            engineXml->setAttribute (name, state.exprSpacingMs);
        else if (key == "routeSpacingMs")
            engineXml->setAttribute (name, VoiceRouteSlots::joinSpacings (state.routeSpacingMs));
        else if (key == "templateLock")
            engineXml->setAttribute (name, (double) recorder.analysisSettings.templateBlend);
        else if (key == "routeSlots")
            engineXml->setAttribute (name, joinVoiceRouteSlots());
    }

    auto* recorderXml = root.createNewChildElement ("Recorder");
    recorderXml->setAttribute ("hpfHz", (double) recorder.highPassHz.load());
    recorderXml->setAttribute ("lpfHz", (double) recorder.lowPassHz.load());
    recorderXml->setAttribute ("curveEnabled", recorder.gainCurveEnabled.load() ? 1 : 0);
    // Saved as it stands, though loading this block switches auto gain off whatever is written
    // here.
    recorderXml->setAttribute ("autoGain", recorder.autoGainEnabled.load() ? 1 : 0);

    writeInterface (*root.createNewChildElement ("UI"), state, voiceInputEnabled);

    for (size_t pad = 0; pad < VoicePanelState::kPadNames.size(); ++pad)
        writeCurvePadXml (root, VoicePanelState::kPadNames[pad], state.curvePadPoints[pad]);

    // The framework's default text: a UTF-8 declaration, lines wrapped at 60, CR LF line ends.
    const auto text = root.toString();
    // Points into text, which therefore has to live until the file is written.
    const auto utf8 = text.toUTF8();

    // sizeInBytes counts the closing zero, which does not belong in the file, hence the minus one.
    if (::saveFileSafely (file, utf8.getAddress(), utf8.sizeInBytes() - 1))
        roll.showBanner ("Preset saved: " + file.getFileNameWithoutExtension(), "Everything in the voice panel, one file.");
    else
        roll.showBanner ("Could not save preset", file.getFileName());
}

// Checks the document before changing anything: a failed read, a failed parse or a wrong root tag
// returns false with engine, recorder and panel untouched. After that nothing is refused any more:
// a missing block is skipped, apart from the layout's limits, which run regardless, and values are
// clamped where a limit is given. quiet suppresses the banners and the switching of the voice
// input.
bool NorvalentoAudioProcessorEditor::loadVoicePreset (const juce::File& file, bool quiet)
{
    const auto refuse = [&]
    {
        if (! quiet)
            roll.showBanner ("Could not read preset", file.getFileName());

        return false;
    };

    juce::MemoryBlock bytes;

    // A preset is a file anyone can hand over: it goes through the state reader's own checks and
    // parser, never through one that a crafted file could hang.
    if (RegularFile::load (file, bytes, kMaxVoicePresetBytes).failed())
        return refuse();

    const auto parsed = PluginStateCodec::parseText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // A null from the parser is passed along as a null document, so one test below covers both
    // failures and a wrong root tag.
    const auto document = parsed != nullptr ? PluginStateCodec::toXmlElement (parsed->document_element()) : nullptr;

    if (document == nullptr || document->getTagName() != kVoicePresetTag)
        return refuse();

    auto& engine = processor.voiceEngine;
    auto& recorder = processor.recorder;

    if (const auto* engineXml = document->getChildByName ("Engine"))
    {
        const auto keys = engineKeys (engine);

        // Walks this fixed list and not the file's attributes, so unknown attributes are ignored
        // and their order in the file has no effect. routeLists has to come before ccScope, which
        // fills only routes whose scope is still 0: an old scope of 2 becomes 3 there.
        for (const auto* name : kEngineReadOrder)
        {
            const juce::String key (name);

            if (const auto* plain = findKey (keys, key))
            {
                readKey (*engineXml, *plain);

                // Absent or not, the trigger wait stays one the detector knows.
                if (key == "trigWait")
                    engine.trigWait.store (juce::jlimit (1, 3, engine.trigWait.load()));
            }
            else if (key == "routeLists")
            {
                // An absent list leaves its routes alone, as does a blank entry; for routeInvert
                // each number other than 0 counts as on.
                readRouteList (*engineXml, "routeReleaseMs", [&] (size_t r, int v) { engine.routeReleaseMs[r].store (v); });
                readRouteList (*engineXml, "routeInvert", [&] (size_t r, int v) { engine.routeInvert[r].store (v != 0); });
                readRouteList (*engineXml, "routeCcScope", [&] (size_t r, int v) { engine.routeCcScope[r].store (v); });
            }
            else if (key == "ccScope")
            {
                // An older single scope for every route that the lists left at 0.
                if (const int scope = readInt (*engineXml, name, 0); scope > 0)
                    for (auto& routeScope : engine.routeCcScope)
                        if (routeScope.load() == 0)
                            routeScope.store (scope + 1);
            }
            else if (key == "levelWindowMs")
            {
                // The limit also covers the fallback, so even without the attribute the setter
                // runs, with the present window held to 3..21 ms; a 50 in the file gives 21.
                recorder.setLevelWindowMs (
                    juce::jlimit (3.0f, 21.0f, readFloat (*engineXml, name, recorder.analysisSettings.levelWindowMs)));
            }
            else if (key == "exprSpacingMs")
            {
                // Here 0 is lifted to 2 like any other low value, unlike in the per-route spacing
                // below.
                voicePanel.exprSpacingMs = juce::jlimit (2, 60, readInt (*engineXml, name, voicePanel.exprSpacingMs));
            }
            else if (key == "routeSpacingMs")
            {
                if (engineXml->hasAttribute (name))
                {
                    const auto tokens = juce::StringArray::fromTokens (engineXml->getStringAttribute (name), ",", "");

                    // Blank entries are not skipped as in readRouteList: they read as 0 and clear
                    // that route's spacing. Routes past the end of the list keep theirs.
                    for (int route = 0; route < std::min (tokens.size(), VoiceEngine::kNumRoutes); ++route)
                        voicePanel.routeSpacingMs[(size_t) route] = clampRouteSpacing (tokens[route].trim().getIntValue());
                }
            }
            else if (key == "templateLock")
            {
                // How firmly a recognised vowel holds the jaw and tongue readings: the recorder
                // keeps it for the trackers it prepares, and the running analysis takes it now.
                const float lock = readFloat (*engineXml, name, recorder.analysisSettings.templateBlend);
                recorder.analysisSettings.templateBlend = lock;
                recorder.tracker.templateBlend.store (lock);
            }
            else if (key == "routeSlots")
            {
                parseVoiceRouteSlots (engineXml->getStringAttribute (name));
            }
        }
    }

    if (const auto* recorderXml = document->getChildByName ("Recorder"))
    {
        // Without a recorder block the filters and the curve switch stay, and auto gain stays as
        // it was too, since the line that turns it off sits inside.
        recorder.highPassHz.store (readFloat (*recorderXml, "hpfHz", recorder.highPassHz.load()));
        recorder.lowPassHz.store (readFloat (*recorderXml, "lpfHz", recorder.lowPassHz.load()));
        recorder.gainCurveEnabled.store (readFlag (*recorderXml, "curveEnabled", recorder.gainCurveEnabled.load()));
        // A preset never carries who sings: its gain is the user's, set by hand.
        recorder.autoGainEnabled.store (false);
    }

    if (const auto* ui = document->getChildByName ("UI"))
    {
        readInterface (*ui, voicePanel);

        // A quiet load, as at start-up, leaves the voice input as it is; otherwise the saved
        // switch is applied, or the present one again when the file lacks it.
        if (! quiet)
            setVoiceInputEnabled (readFlag (*ui, "previewMonitor", voiceInputEnabled));
    }

    // Pads are direct children of the root under their own names; a pad the file lacks arrives as
    // null and keeps its curve.
    for (size_t pad = 0; pad < VoicePanelState::kPadNames.size(); ++pad)
        readCurvePadXml (document->getChildByName (VoicePanelState::kPadNames[pad]), voicePanel.curvePadPoints[pad]);

    readLayout (document->getChildByName ("Layout"), voicePanel);
    // Comes after every block has been applied, so that it works from the final values; called
    // earlier it would miss the curves and the layout.
    rebuildVoiceSettings();

    if (! quiet)
        roll.showBanner ("Preset loaded: " + file.getFileNameWithoutExtension(), "All tabs applied.");

    return true;
}

void NorvalentoAudioProcessorEditor::loadVoicePresetLater (const juce::File& file)
{
    // The file is captured by value because the caller's reference may be gone when this runs, and
    // the editor is the one handed in, not a captured this, so the callback itself holds no
    // pointer that could outlive the window.
    scheduleGuarded (0, [file] (NorvalentoAudioProcessorEditor& editor) { editor.loadVoicePreset (file, false); });
}

void NorvalentoAudioProcessorEditor::showSaveVoicePresetDialog()
{
    launchFileChooser (voicePresetChooser, makeSaveVoicePresetChooser (getVoicePresetFolder().getChildFile ("MyVoice.mvp")),
                       [] (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
    {
        // An empty File is what a cancelled dialog returns.
        if (chosen == juce::File())
            return;

        // An extension other than mvp is replaced and not added to: MyVoice becomes MyVoice.mvp
        // and take.txt becomes take.mvp. MyVoice.MVP stays, since the test ignores case.
        const auto target = chosen.hasFileExtension ("mvp") ? chosen : chosen.withFileExtension ("mvp");

        // The chooser asked about the chosen name only; a name the extension made is asked here.
        editor.writeUnlessReplaceRefused (chosen, target,
                                          [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (&editor), target]
        {
            // The answer may come after the window has closed; the safe pointer is then null and
            // nothing is saved.
            if (auto* e = safe.getComponent())
            {
                e->saveVoicePreset (target);
                e->rebuildVoiceSettings();
            }
        });
    });
}
