/*
 * Turns controller automation lanes into XML and back. On saving, writeLane puts out a lane's
 * attributes, then its points, then each LFO through writeLfo. On loading, lanesFromXml builds a
 * separate vector of lanes, with readLfo for the nested LFO elements, and loadInto hands the
 * finished vector to the store in one call. Both directions share the attribute names and point
 * formats below, so changing one changes saving and loading together, and documents saved before
 * no longer match.
 */
#include "io/PluginStateLanes.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"
#include "model/NoteStore.h"

namespace
{
using Codec = PluginStateCodec;
using Notes = PluginStateNotes;

constexpr const char* kId = "id";
constexpr const char* kCc = "cc";
constexpr const char* kChannel = "ch";
constexpr const char* kName = "name";
constexpr const char* kColour = "color";
constexpr const char* kDefaultValue = "defVal";
constexpr const char* kStartAnchor = "ai0";
constexpr const char* kEndAnchor = "ai1";
constexpr const char* kStartT = "t0";
constexpr const char* kEndT = "t1";
constexpr const char* kStartV = "v0";
constexpr const char* kEndV = "v1";
constexpr const char* kCycles = "cy";
constexpr const char* kDepth = "dp";
constexpr const char* kTied = "tied";
constexpr const char* kPerpendicular = "perp";

// A lane read without attributes: lane 1 on CC 11, channel 1, resting in the middle.
constexpr int kDefaultLaneId = 1;
constexpr int kDefaultController = 11;
constexpr int kDefaultChannel = 1;
constexpr double kDefaultLaneValue = 0.5;

// A lane LFO read without attributes: anchored on the first two points, an empty span.
constexpr int kDefaultLfoStartAnchor = 0;
constexpr int kDefaultLfoEndAnchor = 1;
constexpr double kDefaultLfoCentre = 0.5;
constexpr double kDefaultLfoCycles = 2.0;
constexpr double kDefaultLfoDepth = 1.0;

// Expects the lane's element to be open in the writer, since the LFO becomes its child. The four
// point lists go into the same element one after the other, and only their tags tell them apart on
// load.
void writeLfo (PluginStateWriter& writer, const CurveLfo& lfo)
{
    writer.startElement (PluginStateLanes::kLfoTag);
    writer.setInt (kStartAnchor, lfo.startAnchor);
    writer.setInt (kEndAnchor, lfo.endAnchor);
    writer.setReal (kStartT, lfo.startT);
    writer.setReal (kEndT, lfo.endT);
    writer.setReal (kStartV, lfo.startValue);
    writer.setReal (kEndV, lfo.endValue);
    writer.setReal (kCycles, lfo.cycles);
    writer.setReal (kDepth, lfo.depth);
    writer.setFlag (kTied, lfo.tied);

    // A missing flag reads back as false, so leaving it out loses nothing. The tied flag above
    // reads back as true when missing, so its false state has to be in the document.
    if (lfo.perpendicular)
        writer.setFlag (kPerpendicular, true);

    Notes::writePoints (writer, lfo.shapePoints, PluginStateLanes::kLfoShapePoint);
    Notes::writePoints (writer, lfo.depthPoints, PluginStateLanes::kLfoDepthPoint);
    Notes::writePoints (writer, lfo.speedPoints, PluginStateLanes::kLfoSpeedPoint);
    Notes::writePoints (writer, lfo.generatedPoints, PluginStateLanes::kLfoGeneratedPoint);
    writer.endElement();
}

CurveLfo readLfo (pugi::xml_node element)
{
    CurveLfo lfo;
    // Runs before the reads, so that the values of the document, or the defaults given here, have
    // the last word.
    lfo.initForCcLane();
    lfo.startAnchor = Codec::readInt (element, kStartAnchor, kDefaultLfoStartAnchor);
    lfo.endAnchor = Codec::readInt (element, kEndAnchor, kDefaultLfoEndAnchor);
    lfo.startT = Codec::readReal (element, kStartT, 0.0);
    lfo.endT = Codec::readReal (element, kEndT, 0.0);
    lfo.startValue = Codec::readReal (element, kStartV, kDefaultLfoCentre);
    lfo.endValue = Codec::readReal (element, kEndV, kDefaultLfoCentre);
    lfo.cycles = Codec::readReal (element, kCycles, kDefaultLfoCycles);
    lfo.depth = Codec::readReal (element, kDepth, kDefaultLfoDepth);
    lfo.tied = Codec::readFlag (element, kTied, true);
    lfo.perpendicular = Codec::readFlag (element, kPerpendicular, false);

    // Sorts the children into the four lists by tag. Each list keeps its document order even when
    // the tags are mixed, and a child with another tag is dropped.
    for (const auto child : Codec::childElements (element))
    {
        if (Codec::hasTag (child, PluginStateLanes::kLfoShapePoint.tag))
            lfo.shapePoints.push_back (Notes::readPoint (child, PluginStateLanes::kLfoShapePoint));
        else if (Codec::hasTag (child, PluginStateLanes::kLfoDepthPoint.tag))
            lfo.depthPoints.push_back (Notes::readPoint (child, PluginStateLanes::kLfoDepthPoint));
        else if (Codec::hasTag (child, PluginStateLanes::kLfoSpeedPoint.tag))
            lfo.speedPoints.push_back (Notes::readPoint (child, PluginStateLanes::kLfoSpeedPoint));
        else if (Codec::hasTag (child, PluginStateLanes::kLfoGeneratedPoint.tag))
            lfo.generatedPoints.push_back (Notes::readPoint (child, PluginStateLanes::kLfoGeneratedPoint));
    }

    return lfo;
}
} // namespace

using HandleRule = PluginStateNotes::HandleRule;

// Each format serves both writePoints and readPoint. Tags of points under the same parent must
// differ, because the readers choose the list by tag alone: CSP, CDP, CEP and CGP within an LFO,
// CCP beside the LFO elements within a lane.
const PluginStateNotes::PointFormat PluginStateLanes::kLanePoint { "CCP", "v", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoShapePoint { "CSP", "p", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoDepthPoint { "CDP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoSpeedPoint { "CEP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoGeneratedPoint { "CGP", "v", HandleRule::allWhenPresent, true, false, 0.0 };

void PluginStateLanes::writeLane (PluginStateWriter& writer, const CcLane& lane)
{
    writer.startElement (kLaneTag);
    writer.setInt (kId, lane.id);
    writer.setInt (kCc, lane.ccNumber);
    writer.setInt (kChannel, lane.channel);
    writer.setText (kName, lane.name);
    writer.setColour (kColour, lane.colour);
    writer.setReal (kDefaultValue, lane.defaultValue);

    // The order of the points matters: LFO anchors are saved as plain integers, with 0 and 1
    // meaning the first two points, and the reader appends points in document order.
    Notes::writePoints (writer, lane.points, kLanePoint);

    for (const auto& lfo : lane.lfos)
        writeLfo (writer, lfo);

    writer.endElement();
}

std::vector<CcLane> PluginStateLanes::lanesFromXml (pugi::xml_node lanesElement)
{
    std::vector<CcLane> lanes;

    for (const auto laneElement : Codec::childElements (lanesElement))
    {
        // Without this test a foreign element would become a lane made of defaults: id 1, CC 11,
        // channel 1.
        if (! Codec::hasTag (laneElement, kLaneTag))
            continue;

        CcLane lane;
        lane.id = Codec::readInt (laneElement, kId, kDefaultLaneId);
        lane.ccNumber = Codec::readInt (laneElement, kCc, kDefaultController);
        lane.channel = Codec::readInt (laneElement, kChannel, kDefaultChannel);
        lane.name = Codec::readText (laneElement, kName);
        lane.colour = Codec::readColour (laneElement, kColour, kDefaultColour);
        lane.defaultValue = Codec::readReal (laneElement, kDefaultValue, kDefaultLaneValue);

        // Points and LFOs may come in any mixture, as each goes to its own list. An LFO's anchors
        // are not checked against the points read so far.
        for (const auto child : Codec::childElements (laneElement))
        {
            if (Codec::hasTag (child, kLanePoint.tag))
                lane.points.push_back (Notes::readPoint (child, kLanePoint));
            else if (Codec::hasTag (child, kLfoTag))
                lane.lfos.push_back (readLfo (child));
        }

        lanes.push_back (std::move (lane));
    }

    return lanes;
}

void PluginStateLanes::loadInto (NoteStore& store, pugi::xml_node lanesElement)
{
    // The element is read completely before the store is touched. An element without lanes hands
    // over an empty vector, so the old lanes are not kept.
    store.replaceCcLanes (lanesFromXml (lanesElement));
}
