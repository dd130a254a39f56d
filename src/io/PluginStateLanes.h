#pragma once

#include "io/PluginStateNotes.h"
#include "io/PluginStateWriter.h"
#include "model/CcLane.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <vector>

class NoteStore;

/** The "CCLanes" element of the plug-in state: the store's controller automation lanes with
    their points and LFOs. Engine code, like the notes. */
class PluginStateLanes
{
public:
    static constexpr const char* kElementTag = "CCLanes";
    static constexpr const char* kLaneTag = "CCLane";
    static constexpr const char* kLfoTag = "CCLFO";

    static constexpr juce::uint32 kDefaultColour = 0xFF22C55E;

    static const PluginStateNotes::PointFormat kLanePoint;
    static const PluginStateNotes::PointFormat kLfoShapePoint, kLfoDepthPoint, kLfoSpeedPoint, kLfoGeneratedPoint;

    /** Writes "CCLanes" with one "CCLane" per lane in order; nothing when there is no lane. */
    template <typename Lanes>
    static void write (PluginStateWriter& writer, const Lanes& lanes)
    {
        if (lanes.empty())
            return;

        writer.startElement (kElementTag);

        for (const auto& lane : lanes)
            writeLane (writer, lane);

        writer.endElement();
    }

    static void writeLane (PluginStateWriter& writer, const CcLane& lane);

    /** The lanes of a "CCLanes" element, built from its "CCLane" children (others skipped). */
    static std::vector<CcLane> lanesFromXml (pugi::xml_node lanesElement);

    /** Replaces the store's lanes with the element's through the store's replace operation. */
    static void loadInto (NoteStore& store, pugi::xml_node lanesElement);
};
