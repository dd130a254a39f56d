// The editor window's voice start-up and voice presets: the first editor of a processor takes the
// user's "Default.mvp"; later ones keep the engine as it is and only rebuild the panel's route
// slots from it.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "io/PluginStateCodec.h"
#include "platform/RegularFile.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoicePresetFolder.h"

#include <algorithm>

namespace
{
/** A preset flag: true when its first non-blank character is 1, t, T, y or Y. */
bool readFlag (const juce::XmlElement& element, const char* key, bool current)
{
    if (! element.hasAttribute (key))
        return current;

    const auto text = element.getStringAttribute (key).trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}

int readInt (const juce::XmlElement& element, const char* key, int current)
{
    return element.hasAttribute (key) ? element.getStringAttribute (key).getIntValue() : current;
}

float readFloat (const juce::XmlElement& element, const char* key, float current)
{
    return element.hasAttribute (key) ? element.getStringAttribute (key).getFloatValue() : current;
}

void readInterface (const juce::XmlElement& ui, VoicePanelState& state)
{
    state.style = readInt (ui, "style", state.style);
    state.scale = readInt (ui, "scale", state.scale);
    state.curvePreset = readInt (ui, "curvePreset", state.curvePreset);
    state.flatNotes = readFlag (ui, "flatNotes", state.flatNotes);
    state.anchorQuiet = readFlag (ui, "anchorQuiet", state.anchorQuiet);
    state.recNotes = readFlag (ui, "recNotes", state.recNotes);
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
    state.previewMonitor = readFlag (ui, "previewMonitor", state.previewMonitor);
}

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

/** A pad with fewer than two points is no curve: the old one stays. */
void readPad (const juce::XmlElement* pad, VoicePanelState::PadCurve& curve)
{
    if (pad == nullptr)
        return;

    VoicePanelState::PadCurve points;

    for (const auto* point : pad->getChildIterator())
        points.push_back ({ readFloat (*point, "x", 0.0f), readFloat (*point, "y", 0.0f), readFloat (*point, "bend", 0.0f) });

    if (points.size() >= 2)
        curve = std::move (points);
}
} // namespace

void NorvalentoAudioProcessorEditor::startVoice (bool firstEditorOfProcessor)
{
    if (firstEditorOfProcessor)
    {
        if (const auto preset = getVoicePresetFolder().getChildFile ("Default.mvp"); preset.existsAsFile())
            loadVoicePreset (preset, true);
    }
    else
    {
        rebuildVoiceRouteSlots();
    }

    loadStartupVoiceProfile();
}

void NorvalentoAudioProcessorEditor::rebuildVoiceRouteSlots()
{
    voicePanel.routeSlots.clear();

    for (int route = 0; route < VoiceEngine::kNumRoutes; ++route)
        if (voiceEngine->routes[(size_t) route].on.load())
            voicePanel.routeSlots.push_back (route);
}

namespace
{
/** A voice preset is a few dozen values: a larger file is none and is not read. */
constexpr juce::int64 kMaxVoicePresetBytes = 4 * 1024 * 1024;
} // namespace

bool NorvalentoAudioProcessorEditor::loadVoicePreset (const juce::File& file, bool apply)
{
    juce::MemoryBlock bytes;

    // A preset is a file anyone can hand over: it goes through the state reader's own checks and
    // parser, never through one that a crafted file could hang.
    if (RegularFile::load (file, bytes, kMaxVoicePresetBytes).failed())
        return false;

    const auto parsed = PluginStateCodec::parseText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto document = parsed != nullptr ? PluginStateCodec::toXmlElement (parsed->document_element()) : nullptr;

    if (document == nullptr || document->getTagName() != "NVVoicePreset")
        return false;

    if (! apply)
        return true;

    if (const auto* ui = document->getChildByName ("UI"))
        readInterface (*ui, voicePanel);

    for (size_t pad = 0; pad < VoicePanelState::kPadNames.size(); ++pad)
        readPad (document->getChildByName (VoicePanelState::kPadNames[pad]), voicePanel.pads[pad]);

    readLayout (document->getChildByName ("Layout"), voicePanel);
    return true;
}

void NorvalentoAudioProcessorEditor::loadStartupVoiceProfile()
{
    // The editor starts from the profile the processor keeps.
    voiceProfile = processor.voiceProfile;
}
