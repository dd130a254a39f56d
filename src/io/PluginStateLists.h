#pragma once

#include "live/TriggerCue.h"
#include "model/CustomNoteSetting.h"
#include "model/SavedExprGradient.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

class PluginStateWriter;

#include <map>
#include <memory>
#include <vector>

/** The list elements of the plug-in state besides the notes and the CC lanes: the host-parameter
    mappings, the trigger cues, the saved note designs and expression gradients and the per-pitch
    note settings.

    Writers write nothing when the element is left out of the document. Readers say in their
    comment whether a load replaces, empties or keeps the list. */
class PluginStateLists
{
public:
    static constexpr const char* kParamMappingsTag = "ParamMappings";
    static constexpr const char* kTriggerCuesTag = "TriggerCues";
    static constexpr const char* kSavedDesignsTag = "SavedDesigns";
    static constexpr const char* kSavedExprGradsTag = "SavedExprGrads";
    static constexpr const char* kCustomNoteSettingsTag = "CustomNoteSettings";

    static constexpr int kMaxTriggerCues = 16;
    static constexpr int kNumCueColours = 8;
    static constexpr int kMaxCueSync = 7;

    //==============================================================================================
    /** Always written: one "Slot" per mapped parameter, in index order. */
    static void writeParamMappings (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** Remaps the parameters the element lists and shows the host their values without sending
        them on to the mapped plug-in; parameters not listed keep their mappings. */
    static void loadParamMappings (NorvalentoAudioProcessor& processor, pugi::xml_node element);

    //==============================================================================================
    static void writeTriggerCues (PluginStateWriter& writer, const std::vector<TriggerCue>& cues);

    /** The cues of a "TriggerCues" element (a null node reads as none): at most 16, each with its
        defaults, colour, end and name filled in. */
    static std::vector<TriggerCue> triggerCuesFromXml (pugi::xml_node element);

    /** Resets the trigger play state, replaces the cue list (emptied when the element is missing),
        publishes cues and routes to the audio thread, and switches playback to triggers when
        they are enabled and a cue exists. */
    static void loadTriggerCues (NorvalentoAudioProcessor& processor, pugi::xml_node element);

    //==============================================================================================
    static void writeSavedDesigns (PluginStateWriter& writer, const std::vector<NorvalentoAudioProcessor::SavedDesign>& designs);
    static std::vector<NorvalentoAudioProcessor::SavedDesign> savedDesignsFromXml (pugi::xml_node element);

    static void writeSavedExprGrads (PluginStateWriter& writer, const std::vector<SavedExprGradient>& gradients);
    static std::vector<SavedExprGradient> savedExprGradsFromXml (pugi::xml_node element);

    static void writeCustomNoteSettings (PluginStateWriter& writer, const std::map<int, CustomNoteSetting>& settings);

    /** The settings of the element (a null node reads as none); a later entry for a pitch replaces
        an earlier one, pitches outside 0..127 are skipped. */
    static std::map<int, CustomNoteSetting> customNoteSettingsFromXml (pugi::xml_node element);
};
