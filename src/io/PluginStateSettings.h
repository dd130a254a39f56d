#pragma once

#include "live/TriggerModRoute.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <vector>

class NorvalentoAudioProcessor;
class PluginStateWriter;

/** The document settings of the plug-in state: the root attributes that mirror the processor's
    document fields, in the groups the document writes them in, and the trigger mod routes with
    their curve elements.

    Fields the audio thread reads are stored atomically where the processor keeps them as atomics.
    Values that index a table or divide are kept within their range on load. */
class PluginStateSettings
{
public:
    static constexpr int kMaxTriggerModRoutes = 16;
    static constexpr int kMaxEdo = 128;
    static constexpr int kMaxGrooveDiv = 128;
    static constexpr int kMaxUiTool = 7;        // 0 Pencil .. 7 Camera
    static constexpr int kMaxUiTab = 1;
    static constexpr int kMaxScaleRoot = 11;    // pitch classes
    static constexpr int kMaxScaleMode = 11;    // rows of the scale table
    static constexpr int kMinManagerBendRange = 1;
    static constexpr int kMaxManagerBendRange = 96;
    static constexpr juce::uint32 kDefaultPlayheadColour = 0xFFFBBF24;

    /** "editorW" .. "triggerModRouteCount" and the route groups, as attributes of the root. */
    static void writeTransportAndTriggers (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** The curve element of each trigger mod route whose curve has more than one point. */
    static void writeTriggerModRouteCurves (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** "editorW" .. "triggerPolyMode", then the trigger mod routes. */
    static void readTransportAndTriggers (pugi::xml_node root, NorvalentoAudioProcessor& processor);

    /** "gridTuningOn" .. "spaceBarDAW". */
    static void writeGridAndDisplay (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** "gridTuningOn" .. "spaceBarDAW" and "tuneSnapOn" .. "tuneSnapHz". "assignWidthSrc" goes
        to the process-wide settings on the message thread. */
    static void readGridAndDisplay (pugi::xml_node root, NorvalentoAudioProcessor& processor);

    /** "uiTool" .. "uiKbOctave", with the metronome and the hardware MIDI ports among them. */
    static void writeToolsAndPorts (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    /** "uiTool" .. "uiKbOctave"; opens the hardware MIDI output and enables the inputs the
        document names. */
    static void readToolsAndPorts (pugi::xml_node root, NorvalentoAudioProcessor& processor);

    /** "autoColor" and "exprPitchGlobal". */
    static void writeColourFlags (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);
    static void readColourFlags (pugi::xml_node root, NorvalentoAudioProcessor& processor);

    /** "tuneSnapOn", "tuneSnapIdx", "tuneSnapHz": the last attributes of the document. */
    static void writeTuneSnap (PluginStateWriter& writer, const NorvalentoAudioProcessor& processor);

    //==============================================================================================
    /** The route list of a document, from the first form it holds: the counted groups, the four
        fixed slots of older documents, or their three switches; empty when it holds none. */
    static std::vector<TriggerModRoute> readTriggerModRoutes (pugi::xml_node root);
};
