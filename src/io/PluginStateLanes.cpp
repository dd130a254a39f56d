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

void appendLfo (juce::XmlElement& laneElement, const CurveLfo& lfo)
{
    auto* element = laneElement.createNewChildElement (PluginStateLanes::kLfoTag);
    Codec::setInt (*element, kStartAnchor, lfo.startAnchor);
    Codec::setInt (*element, kEndAnchor, lfo.endAnchor);
    Codec::setReal (*element, kStartT, lfo.startT);
    Codec::setReal (*element, kEndT, lfo.endT);
    Codec::setReal (*element, kStartV, lfo.startValue);
    Codec::setReal (*element, kEndV, lfo.endValue);
    Codec::setReal (*element, kCycles, lfo.cycles);
    Codec::setReal (*element, kDepth, lfo.depth);
    Codec::setFlag (*element, kTied, lfo.tied);

    if (lfo.perpendicular)
        Codec::setFlag (*element, kPerpendicular, true);

    Notes::appendPoints (*element, lfo.shapePoints, PluginStateLanes::kLfoShapePoint);
    Notes::appendPoints (*element, lfo.depthPoints, PluginStateLanes::kLfoDepthPoint);
    Notes::appendPoints (*element, lfo.speedPoints, PluginStateLanes::kLfoSpeedPoint);
    Notes::appendPoints (*element, lfo.generatedPoints, PluginStateLanes::kLfoGeneratedPoint);
}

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

    if (lfo.perpendicular)
        writer.setFlag (kPerpendicular, true);

    Notes::writePoints (writer, lfo.shapePoints, PluginStateLanes::kLfoShapePoint);
    Notes::writePoints (writer, lfo.depthPoints, PluginStateLanes::kLfoDepthPoint);
    Notes::writePoints (writer, lfo.speedPoints, PluginStateLanes::kLfoSpeedPoint);
    Notes::writePoints (writer, lfo.generatedPoints, PluginStateLanes::kLfoGeneratedPoint);
    writer.endElement();
}

CurveLfo readLfo (const juce::XmlElement& element)
{
    CurveLfo lfo;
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

    for (auto* child : element.getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag == PluginStateLanes::kLfoShapePoint.tag)
            lfo.shapePoints.push_back (Notes::readPoint (*child, PluginStateLanes::kLfoShapePoint));
        else if (tag == PluginStateLanes::kLfoDepthPoint.tag)
            lfo.depthPoints.push_back (Notes::readPoint (*child, PluginStateLanes::kLfoDepthPoint));
        else if (tag == PluginStateLanes::kLfoSpeedPoint.tag)
            lfo.speedPoints.push_back (Notes::readPoint (*child, PluginStateLanes::kLfoSpeedPoint));
        else if (tag == PluginStateLanes::kLfoGeneratedPoint.tag)
            lfo.generatedPoints.push_back (Notes::readPoint (*child, PluginStateLanes::kLfoGeneratedPoint));
    }

    return lfo;
}
} // namespace

using HandleRule = PluginStateNotes::HandleRule;

const PluginStateNotes::PointFormat PluginStateLanes::kLanePoint { "CCP", "v", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoShapePoint { "CSP", "p", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoDepthPoint { "CDP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoSpeedPoint { "CEP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateLanes::kLfoGeneratedPoint { "CGP", "v", HandleRule::allWhenPresent, true, false, 0.0 };

std::unique_ptr<juce::XmlElement> PluginStateLanes::toXml (const std::vector<CcLane>& lanes)
{
    if (lanes.empty())
        return {};

    auto element = std::make_unique<juce::XmlElement> (kElementTag);

    for (const auto& lane : lanes)
    {
        auto* laneElement = element->createNewChildElement (kLaneTag);
        Codec::setInt (*laneElement, kId, lane.id);
        Codec::setInt (*laneElement, kCc, lane.ccNumber);
        Codec::setInt (*laneElement, kChannel, lane.channel);
        Codec::setText (*laneElement, kName, lane.name);
        Codec::setColour (*laneElement, kColour, lane.colour);
        Codec::setReal (*laneElement, kDefaultValue, lane.defaultValue);

        Notes::appendPoints (*laneElement, lane.points, kLanePoint);

        for (const auto& lfo : lane.lfos)
            appendLfo (*laneElement, lfo);
    }

    return element;
}

void PluginStateLanes::writeLane (PluginStateWriter& writer, const CcLane& lane)
{
    writer.startElement (kLaneTag);
    writer.setInt (kId, lane.id);
    writer.setInt (kCc, lane.ccNumber);
    writer.setInt (kChannel, lane.channel);
    writer.setText (kName, lane.name);
    writer.setColour (kColour, lane.colour);
    writer.setReal (kDefaultValue, lane.defaultValue);

    Notes::writePoints (writer, lane.points, kLanePoint);

    for (const auto& lfo : lane.lfos)
        writeLfo (writer, lfo);

    writer.endElement();
}

std::vector<CcLane> PluginStateLanes::lanesFromXml (const juce::XmlElement& lanesElement)
{
    std::vector<CcLane> lanes;

    for (auto* laneElement : lanesElement.getChildIterator())
    {
        if (! Codec::hasTag (*laneElement, kLaneTag))
            continue;

        CcLane lane;
        lane.id = Codec::readInt (*laneElement, kId, kDefaultLaneId);
        lane.ccNumber = Codec::readInt (*laneElement, kCc, kDefaultController);
        lane.channel = Codec::readInt (*laneElement, kChannel, kDefaultChannel);
        lane.name = Codec::readText (*laneElement, kName);
        lane.colour = Codec::readColour (*laneElement, kColour, kDefaultColour);
        lane.defaultValue = Codec::readReal (*laneElement, kDefaultValue, kDefaultLaneValue);

        for (auto* child : laneElement->getChildIterator())
        {
            if (Codec::hasTag (*child, kLanePoint.tag))
                lane.points.push_back (Notes::readPoint (*child, kLanePoint));
            else if (Codec::hasTag (*child, kLfoTag))
                lane.lfos.push_back (readLfo (*child));
        }

        lanes.push_back (std::move (lane));
    }

    return lanes;
}

void PluginStateLanes::loadInto (NoteStore& store, const juce::XmlElement& lanesElement)
{
    store.replaceCcLanes (lanesFromXml (lanesElement));
}
