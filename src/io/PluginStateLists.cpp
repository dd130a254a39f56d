/*
 * Turns five independent lists into XML and back: parameter mappings, trigger cues, note designs,
 * expression gradients and per-pitch note settings. Apart from the mappings, an empty list writes
 * no element, and its reader builds a fresh container and returns it. Only loadParamMappings and
 * loadTriggerCues change the processor themselves. Writers leave some values out and rely on the
 * reader's defaults to restore them, so the two sides of a list must be changed together.
 */
#include "io/PluginStateLists.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"

#include <utility>

namespace
{
using Codec = PluginStateCodec;
using Processor = NorvalentoAudioProcessor;

constexpr const char* kSlotTag = "Slot";
constexpr const char* kCueTag = "Cue";
constexpr const char* kDesignTag = "Design";
constexpr const char* kGradientTag = "ExprGrad";
constexpr const char* kStopTag = "S";
constexpr const char* kNoteSettingTag = "CNS";

// Stands in for a missing first colour of a design and also for a missing colour of a note
// setting, so a change here reaches both lists.
constexpr juce::uint32 kDefaultColourA = 0xFF22C55E;
constexpr juce::uint32 kDefaultColourB = 0xFF16A34A;
constexpr juce::uint32 kDefaultGradientStopColour = 0xFFFFFFFF;
constexpr int kPlaybackTriggered = 1;
} // namespace

//==================================================================================================
void PluginStateLists::writeParamMappings (PluginStateWriter& writer, const Processor& processor)
{
    writer.startElement (kParamMappingsTag);

    for (int index = 0; index < MappableParameter::kNumParameters; ++index)
    {
        const auto* parameter = processor.getMappedParameter (index);

        if (parameter == nullptr || ! parameter->isMapped())
            continue;

        writer.startElement (kSlotTag);
        // Unmapped parameters are skipped, so a slot's place in the list says nothing about its
        // parameter. With only parameters 0 and 5 mapped there are two slots, and the second must
        // carry index 5.
        writer.setInt ("index", index);
        writer.setInt ("hostedParam", parameter->getHostedParamIndex());
        writer.setInt ("fxSlot", parameter->getFxSlot());
        writer.setText ("name", parameter->getMappedName());
        writer.setReal ("value", (double) parameter->get());
        writer.endElement();
    }

    writer.endElement();
}

void PluginStateLists::loadParamMappings (Processor& processor, pugi::xml_node element)
{
    for (const auto slot : Codec::childElements (element))
    {
        const int index = Codec::readInt (slot, "index", -1);
        const int hostedParam = Codec::readInt (slot, "hostedParam", -1);
        const auto name = Codec::readText (slot, "name");
        const float value = Codec::readFloat (slot, "value", 0.0f);
        const int fxSlot = Codec::readInt (slot, "fxSlot", -1);

        auto* parameter = processor.getMappedParameter (index);

        // A slot without "hostedParam" reads as -1 and is skipped here, before anything is
        // changed, so the parameter keeps the mapping it had.
        if (parameter == nullptr || hostedParam < 0)
            continue;

        parameter->setMapping (hostedParam, name, fxSlot);

        // The host sees the saved value; the mapped plug-in keeps its own state, restored with it.
        auto forward = std::exchange (parameter->valueCallback, nullptr);
        // The host takes normalised values, so the saved one is held to 0..1: 1.5 becomes 1.0. The
        // callback is detached during this call.
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
        // The callback must be put back on the same parameter. Left null, later changes of the
        // value would no longer be forwarded.
        parameter->valueCallback = std::move (forward);
    }
}

//==================================================================================================
void PluginStateLists::writeTriggerCues (PluginStateWriter& writer, const std::vector<TriggerCue>& cues)
{
    if (cues.empty())
        return;

    writer.startElement (kTriggerCuesTag);

    for (const auto& cue : cues)
    {
        writer.startElement (kCueTag);
        writer.setInt ("note", cue.note);
        writer.setReal ("beat", cue.beat);
        writer.setReal ("endBeat", cue.endBeat);
        writer.setFlag ("allOctaves", cue.allOctaves);
        writer.setFlag ("anyKey", cue.anyKey);
        writer.setFlag ("enabled", cue.enabled);
        writer.setInt ("colorIndex", cue.colorIndex);

        // The optional values are left out when the reader's default means the same. Zero counts
        // differently for the two loop values: a loopDur of 0 is left out and reads back as -1,
        // while a loopBack of 0 is a real value and is written.
        if (cue.loopDur > 0.0)
            writer.setReal ("loopDur", cue.loopDur);

        if (cue.loopBack >= 0.0)
            writer.setReal ("loopBack", cue.loopBack);

        if (cue.sync > 0)
            writer.setInt ("sync", cue.sync);

        // A cue saved without a name does not come back nameless: the reader gives it a numbered
        // one.
        if (cue.name.isNotEmpty())
            writer.setText ("name", cue.name);

        writer.endElement();
    }

    writer.endElement();
}

std::vector<TriggerCue> PluginStateLists::triggerCuesFromXml (pugi::xml_node element)
{
    std::vector<TriggerCue> cues;

    for (const auto e : Codec::childElements (element))
    {
        if (! Codec::hasTag (e, kCueTag))
            continue;

        // Counts the cues accepted so far, so elements with other tags do not use up the limit.
        // Once 16 are read, the rest of the element is ignored.
        if ((int) cues.size() >= kMaxTriggerCues)
            break;

        // The number of cues before this one, which drives the default colour and name. The third
        // cue has count 2, so colour 2 and "Trigger 3"; the tenth has count 9, so its colour wraps
        // to 9 % 8 = 1.
        const int count = (int) cues.size();

        TriggerCue cue;
        cue.note = Codec::readInt (e, "note", 60);
        cue.beat = Codec::readReal (e, "beat", 0.0);
        cue.endBeat = Codec::readReal (e, "endBeat", -1.0);
        cue.allOctaves = Codec::readFlag (e, "allOctaves", false);
        cue.anyKey = Codec::readFlag (e, "anyKey", false);
        cue.enabled = Codec::readFlag (e, "enabled", true);
        // The colour picks one of eight: keep it to the palette.
        cue.colorIndex = Codec::readClampedInt (e, "colorIndex", count % kNumCueColours, 0, kNumCueColours - 1);
        cue.loopDur = Codec::readReal (e, "loopDur", -1.0);
        cue.loopBack = Codec::readReal (e, "loopBack", -1.0);
        cue.sync = Codec::readClampedInt (e, "sync", 0, 0, kMaxCueSync);
        cue.name = Codec::readText (e, "name");

        // A negative end means that none was saved, and a loop length can supply it: beat 4 with
        // loopDur 2 ends at 6. A saved end of 0 or more wins over the loop length, and with
        // neither the end stays negative.
        if (cue.endBeat < 0.0 && cue.loopDur > 0.0)
            cue.endBeat = cue.beat + cue.loopDur;

        if (cue.name.isEmpty())
            cue.name = "Trigger " + juce::String (count + 1);

        cues.push_back (std::move (cue));
    }

    return cues;
}

void PluginStateLists::loadTriggerCues (Processor& processor, pugi::xml_node element)
{
    // The order counts: play state that belongs to the old cues is reset before the list is
    // swapped, and the commit follows the swap so that it publishes the new cues.
    processor.resetTriggerPlayState();
    processor.triggerCues = triggerCuesFromXml (element);
    processor.commitTriggerChanges();
    // Goes up on every load, even one that leaves the list empty, so code that compares counts can
    // tell that the list was replaced.
    processor.triggerCueLoads.fetch_add (1);

    // Only switches the mode on; otherwise playbackMode stays as it was. The test uses
    // triggerEnabled as it stands now, so a loaded value for it has to be set before this call.
    if (processor.triggerEnabled && ! processor.triggerCues.empty())
        processor.playbackMode = kPlaybackTriggered;
}

//==================================================================================================
void PluginStateLists::writeSavedDesigns (PluginStateWriter& writer, const std::vector<Processor::SavedDesign>& designs)
{
    if (designs.empty())
        return;

    writer.startElement (kSavedDesignsTag);

    for (const auto& design : designs)
    {
        writer.startElement (kDesignTag);
        writer.setText ("name", design.name);
        writer.setColour ("colA", design.colourA);
        writer.setColour ("colB", design.colourB);
        // The gradient field is a number but is saved as a flag, so any non-zero value comes back
        // as 1.
        writer.setFlag ("grad", design.gradient != 0);
        writer.endElement();
    }

    writer.endElement();
}

std::vector<Processor::SavedDesign> PluginStateLists::savedDesignsFromXml (pugi::xml_node element)
{
    std::vector<Processor::SavedDesign> designs;

    // The tag is not tested, so each child element becomes a design, with defaults for whatever it
    // lacks.
    for (const auto e : Codec::childElements (element))
    {
        Processor::SavedDesign design;
        design.name = Codec::readText (e, "name", "Design");
        design.colourA = Codec::readColour (e, "colA", kDefaultColourA);
        design.colourB = Codec::readColour (e, "colB", kDefaultColourB);
        design.gradient = Codec::readFlag (e, "grad", false) ? 1 : 0;
        designs.push_back (std::move (design));
    }

    return designs;
}

void PluginStateLists::writeSavedExprGrads (PluginStateWriter& writer, const std::vector<SavedExprGradient>& gradients)
{
    if (gradients.empty())
        return;

    writer.startElement (kSavedExprGradsTag);

    for (const auto& gradient : gradients)
    {
        writer.startElement (kGradientTag);
        writer.setText ("name", gradient.name);

        // Stops are nested in their gradient's element and written in list order, which the reader
        // keeps.
        for (const auto& stop : gradient.stops)
        {
            writer.startElement (kStopTag);
            writer.setReal ("p", (double) stop.position);
            writer.setColour ("c", stop.colour);
            writer.endElement();
        }

        writer.endElement();
    }

    writer.endElement();
}

std::vector<SavedExprGradient> PluginStateLists::savedExprGradsFromXml (pugi::xml_node element)
{
    std::vector<SavedExprGradient> gradients;

    for (const auto e : Codec::childElements (element))
    {
        SavedExprGradient gradient;
        gradient.name = Codec::readText (e, "name", "Gradient");

        // Positions are taken as saved, without sorting or limiting. A gradient without stops is
        // still kept, with an empty stop list.
        for (const auto s : Codec::childElements (e))
            gradient.stops.push_back ({ Codec::readFloat (s, "p", 0.0f), Codec::readColour (s, "c", kDefaultGradientStopColour) });

        gradients.push_back (std::move (gradient));
    }

    return gradients;
}

//==================================================================================================
void PluginStateLists::writeCustomNoteSettings (PluginStateWriter& writer, const std::map<int, CustomNoteSetting>& settings)
{
    if (settings.empty())
        return;

    writer.startElement (kCustomNoteSettingsTag);

    // The map runs in ascending pitch order, so equal settings give the same sequence of elements.
    for (const auto& [noteNumber, setting] : settings)
    {
        writer.startElement (kNoteSettingTag);
        writer.setInt ("nn", noteNumber);

        if (setting.name.isNotEmpty())
            writer.setText ("name", setting.name);

        // The colour is saved only together with its flag. With the flag off neither is written,
        // and on load the flag reads as false and the colour as the default.
        if (setting.autoColour)
        {
            writer.setFlag ("autoCol", true);
            writer.setColour ("col", setting.colour);
        }

        writer.endElement();
    }

    writer.endElement();
}

std::map<int, CustomNoteSetting> PluginStateLists::customNoteSettingsFromXml (pugi::xml_node element)
{
    std::map<int, CustomNoteSetting> settings;

    for (const auto e : Codec::childElements (element))
    {
        const int noteNumber = Codec::readInt (e, "nn", -1);

        // A missing "nn" reads as -1, so this one range test drops it along with pitches that are
        // out of range.
        if (noteNumber < 0 || noteNumber > 127)
            continue;

        CustomNoteSetting setting;
        setting.name = Codec::readText (e, "name");
        setting.autoColour = Codec::readFlag (e, "autoCol", false);
        // Older documents kept the colour under "colA".
        setting.colour = Codec::readColour (e, "col", Codec::readColour (e, "colA", kDefaultColourA));
        // Replaces the whole setting rather than merging: if an earlier entry for the pitch had a
        // name and this one has none, the name is gone.
        settings[noteNumber] = std::move (setting);
    }

    return settings;
}
