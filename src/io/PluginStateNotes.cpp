/*
 * Turns notes with their curves, LFOs and chop settings into XML elements through a
 * PluginStateWriter, and turns parsed pugixml elements back into Note records. Writing descends
 * from the note list to the single curve point; reading follows the same nesting and sorts child
 * elements into lists by their tag. The PointFormat constants serve both directions, so a tag or
 * value key is given once. Several attributes are left out when they match what the reader assumes
 * for a missing one, so such a write condition and its read default have to change together.
 * Loading a store takes two steps: the elements become a vector of notes, then that vector
 * replaces the store's notes in one load.
 */
#include "io/PluginStateNotes.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateWriter.h"
#include "model/ChunkedNoteLoad.h"
#include "model/NoteStore.h"
#include "model/NoteTimeBounds.h"

#include <algorithm>
#include <cstring>

namespace
{
using Codec = PluginStateCodec;

// Attribute names.
constexpr const char* kT = "t";
// Serves twice: as the value key of many point elements and as the position of a gradient stop.
constexpr const char* kP = "p";
constexpr const char* kV = "v";
constexpr const char* kHandleInX = "hix";
constexpr const char* kHandleInY = "hiy";
constexpr const char* kHandleOutX = "hox";
constexpr const char* kHandleOutY = "hoy";
constexpr const char* kBroken = "broken";
constexpr const char* kOrigin = "org";

// The writer and the reader share these names. Changing one makes states that were saved before
// fall back to the default for that attribute.
constexpr const char* kNoteNumber = "nn";
constexpr const char* kMicroPitch = "mp";
constexpr const char* kStart = "start";
constexpr const char* kLength = "len";
constexpr const char* kVelocity = "vel";
constexpr const char* kLinkGroup = "sgrp";
constexpr const char* kReleaseVelocity = "relVel";
constexpr const char* kColourA = "colA";
constexpr const char* kColourB = "colB";
constexpr const char* kDesignDefault = "desDef";
constexpr const char* kGhosted = "ghosted";
constexpr const char* kPressureEdited = "prEd";
constexpr const char* kSlideEdited = "slEd";
constexpr const char* kPanEdited = "paEd";
constexpr const char* kLineWidth = "lineW";
constexpr const char* kOpacity = "opac";
constexpr const char* kPointColour = "ptCol";
constexpr const char* kExprColour = "exprCol";
constexpr const char* kExprGradient = "exprGrad";
constexpr const char* kExprCcLane = "exprCCLane";
constexpr const char* kStopColour = "c";

constexpr const char* kStartT = "t0";
constexpr const char* kEndT = "t1";
// Pitch LFOs store their end values as "p0" and "p1", expression LFOs as "v0" and "v1"; the other
// LFO attributes have the same names in both, apart from "type".
constexpr const char* kStartP = "p0";
constexpr const char* kEndP = "p1";
constexpr const char* kStartV = "v0";
constexpr const char* kEndV = "v1";
constexpr const char* kCycles = "cy";
constexpr const char* kDepth = "dp";
constexpr const char* kTied = "tied";
constexpr const char* kPerpendicular = "perp";
constexpr const char* kStartAnchor = "ai0";
constexpr const char* kEndAnchor = "ai1";
constexpr const char* kType = "type";

constexpr const char* kMode = "mode";
constexpr const char* kSlices = "slices";
constexpr const char* kGap = "gap";
constexpr const char* kCurve = "curve";
constexpr const char* kRangeStart = "rs";
constexpr const char* kRangeEnd = "re";
constexpr const char* kRangeStartAnchor = "ra0";
constexpr const char* kRangeEndAnchor = "ra1";
constexpr const char* kRhythmLength = "rlen";
constexpr const char* kRhythmRate = "rrate";
constexpr const char* kSliceStart = "s";
constexpr const char* kSliceEnd = "e";

// Tags of the child elements that are not curve points. The tags of points are held in their
// PointFormat instead.
constexpr const char* kGradientStopTag = "ExprGS";
constexpr const char* kLfoTag = "LFO";
constexpr const char* kExprLfoTag = "ExprLFO";
constexpr const char* kChopTag = "Chop";
constexpr const char* kSliceTag = "CSlice";
constexpr const char* kRhythmRangeTag = "CRG";

// Written only past these, so a full opacity and an untrimmed chop range stay implicit.
constexpr float kOpacityWrittenBelow = 0.999f;
// A start of 0.0005 is not written and loads as exactly 0.0; likewise an end of 0.9995 loads as
// 1.0.
constexpr double kChopRangeStartWrittenAbove = 0.001;
constexpr double kChopRangeEndWrittenBelow = 0.999;

// What a gradient stop without a "c" attribute gets on loading.
constexpr juce::uint32 kDefaultStopColour = 0xFFFFFFFF;

// The defaults of a loaded note's LFOs and chop block.
constexpr double kLfoDefaultCycles = 2.0;
constexpr double kLfoDefaultDepth = 2.0;
constexpr double kExprLfoDefaultCentre = 0.5;

const char* valueKeyOf (const PluginStateNotes::PointFormat& format) noexcept
{
    // Only the first letter is looked at: anything but 'v' gives "p". The reader also goes by this
    // one letter, so a new value key would need changes here and in pointFieldOf.
    return format.valueKey[0] == 'v' ? kV : kP;
}

/** The fields of a point element. */
enum class PointField
{
    time, value, handleInX, handleInY, handleOutX, handleOutY, broken, origin, none
};

/** Which field an attribute name gives ("t", the value key, "hix", "hiy", "hox", "hoy", "broken",
    "org"), told apart by its letters rather than compared whole against each. */
PointField pointFieldOf (const char* name, char valueKey) noexcept
{
    // True when the name ends after its first letter, so "t" is the time but "t0" is not.
    const auto single = [name] { return name[1] == 0; };

    switch (name[0])
    {
        case 't': return single() ? PointField::time : PointField::none;
        case 'p':
        // A point has one value key. With 'p' as the key, a "v" attribute is unknown and is
        // ignored, and the other way round.
        case 'v': return name[0] == valueKey && single() ? PointField::value : PointField::none;
        case 'h':
            // The tests run from left to right and stop at the terminator, so a short name such as
            // "hi" is never read past its end. The last one turns away longer names such as
            // "hixx".
            if (name[1] == 0 || name[2] == 0 || name[3] != 0)
                return PointField::none;

            if (name[1] == 'i')
                return name[2] == 'x' ? PointField::handleInX : name[2] == 'y' ? PointField::handleInY : PointField::none;

            if (name[1] == 'o')
                return name[2] == 'x' ? PointField::handleOutX : name[2] == 'y' ? PointField::handleOutY : PointField::none;

            return PointField::none;
        case 'b': return std::strcmp (name, kBroken) == 0 ? PointField::broken : PointField::none;
        case 'o': return std::strcmp (name, kOrigin) == 0 ? PointField::origin : PointField::none;
        default:  return PointField::none;
    }
}

/** A point from one walk over its element's attributes (the first of two with one name counts,
    as a lookup by name finds it). Point elements are most of a document: looking each field up
    by name would walk the attributes once per field. Missing fields read as 0 (the value as
    missingValue), "broken" as false; the origin, where read, keeps its low byte. */
CurvePoint readPointAttributes (pugi::xml_node element, char valueKey, double missingValue, bool readsOrigin)
{
    CurvePoint point;
    // Set before the walk because an element without the value key never reaches the case that
    // would assign it.
    point.value = missingValue;
    // One bit per PointField already taken, which is how the first of two equal names wins: p="1"
    // followed by p="2" gives 1.
    unsigned seen = 0;

    for (auto attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
    {
        const auto field = pointFieldOf (attribute.name(), valueKey);
        const auto bit = 1u << (unsigned) field;

        // Unknown names are dropped before they can mark a bit, so they never hide a later known
        // attribute.
        if (field == PointField::none || (seen & bit) != 0)
            continue;

        seen |= bit;
        const char* const text = attribute.value();

        switch (field)
        {
            case PointField::time:       point.time = Codec::realFromText (text, 0.0); break;
            case PointField::value:      point.value = Codec::realFromText (text, missingValue); break;
            case PointField::handleInX:  point.handleInX = Codec::realFromText (text, 0.0); break;
            case PointField::handleInY:  point.handleInY = Codec::realFromText (text, 0.0); break;
            case PointField::handleOutX: point.handleOutX = Codec::realFromText (text, 0.0); break;
            case PointField::handleOutY: point.handleOutY = Codec::realFromText (text, 0.0); break;
            case PointField::broken:     point.handlesBroken = Codec::flagFromText (text); break;
            // Any number with a non-zero low byte counts as set: 1 and 257 do, 256 does not. Where
            // the format has no origin, the flag stays false whatever the text says.
            case PointField::origin:     point.isOrigin = readsOrigin && (Codec::intFromText (text) & 0xff) != 0; break;
            case PointField::none:       break;
        }
    }

    return point;
}

void readPointList (pugi::xml_node child, const PluginStateNotes::PointFormat& format, CurvePointList& into)
{
    // Appends a single point. Callers run it once per matching child, so the list keeps the order
    // of the document.
    into.push_back (PluginStateNotes::readPoint (child, format));
}

//==================================================================================================
void writeHandleIfNonZero (PluginStateWriter& writer, const char* name, double value)
{
    // A handle left out here reads back as 0.0, so nothing is lost by skipping it.
    if (value != 0.0)
        writer.setReal (name, value);
}

// Writes one element per stop, in list order. The reader appends stops as it meets them, so that
// order survives a save and load.
void writeGradientStops (PluginStateWriter& writer, const std::vector<GradientStop>& stops)
{
    for (const auto& stop : stops)
    {
        writer.startElement (kGradientStopTag);
        writer.setReal (kP, (double) stop.position);
        writer.setColour (kStopColour, stop.colour);
        writer.endElement();
    }
}

// Writes one pitch LFO: its attributes first, because XML keeps them in the start tag, then its
// four point lists as children. The lists need no wrapper elements, since each has its own tag.
void writePitchLfo (PluginStateWriter& writer, const CurveLfo& lfo)
{
    writer.startElement (kLfoTag);
    writer.setReal (kStartT, lfo.startT);
    writer.setReal (kEndT, lfo.endT);
    writer.setReal (kStartP, lfo.startValue);
    writer.setReal (kEndP, lfo.endValue);
    writer.setReal (kCycles, lfo.cycles);
    writer.setReal (kDepth, lfo.depth);
    // Written whether true or false: the reader takes a missing "tied" as true, so a false left
    // out would come back as true.
    writer.setFlag (kTied, lfo.tied);

    // The opposite case to "tied": missing reads as false, so only true needs writing.
    if (lfo.perpendicular)
        writer.setFlag (kPerpendicular, true);

    // A negative anchor means none. It is left out and reads back as -1, whichever negative number
    // it was.
    if (lfo.startAnchor >= 0)
        writer.setInt (kStartAnchor, lfo.startAnchor);

    if (lfo.endAnchor >= 0)
        writer.setInt (kEndAnchor, lfo.endAnchor);

    PluginStateNotes::writePoints (writer, lfo.shapePoints, PluginStateNotes::kLfoShapePoint);
    PluginStateNotes::writePoints (writer, lfo.depthPoints, PluginStateNotes::kLfoDepthPoint);
    PluginStateNotes::writePoints (writer, lfo.speedPoints, PluginStateNotes::kLfoSpeedPoint);
    PluginStateNotes::writePoints (writer, lfo.generatedPoints, PluginStateNotes::kLfoGeneratedPoint);
    writer.endElement();
}

// Follows writePitchLfo with three differences: it stores the type, it names its end values "v0"
// and "v1", and its lists have their own tags. The generated points alone use "v" as their value
// key, which readExprLfo has to treat apart.
void writeExprLfo (PluginStateWriter& writer, const ExprLfo& lfo)
{
    writer.startElement (kExprLfoTag);
    writer.setInt (kType, lfo.type);
    writer.setReal (kStartT, lfo.startT);
    writer.setReal (kEndT, lfo.endT);
    writer.setReal (kStartV, lfo.startValue);
    writer.setReal (kEndV, lfo.endValue);

    if (lfo.startAnchor >= 0)
        writer.setInt (kStartAnchor, lfo.startAnchor);

    if (lfo.endAnchor >= 0)
        writer.setInt (kEndAnchor, lfo.endAnchor);

    writer.setReal (kCycles, lfo.cycles);
    writer.setReal (kDepth, lfo.depth);
    writer.setFlag (kTied, lfo.tied);

    if (lfo.perpendicular)
        writer.setFlag (kPerpendicular, true);

    PluginStateNotes::writePoints (writer, lfo.shapePoints, PluginStateNotes::kExprLfoShapePoint);
    PluginStateNotes::writePoints (writer, lfo.depthPoints, PluginStateNotes::kExprLfoDepthPoint);
    PluginStateNotes::writePoints (writer, lfo.speedPoints, PluginStateNotes::kExprLfoSpeedPoint);
    PluginStateNotes::writePoints (writer, lfo.generatedPoints, PluginStateNotes::kExprLfoGeneratedPoint);
    writer.endElement();
}

// Writes the chop block of a note. Shape, velocity and gap curves go out in every mode, the rhythm
// settings only when the mode is above 0.
void writeChop (PluginStateWriter& writer, const ChopSettings& chop)
{
    writer.startElement (kChopTag);
    writer.setInt (kMode, chop.mode);
    writer.setInt (kSlices, chop.sliceCount);
    writer.setReal (kGap, chop.gap);
    writer.setFlag (kCurve, chop.followCurve);

    if (chop.rangeStart > kChopRangeStartWrittenAbove)
        writer.setReal (kRangeStart, chop.rangeStart);

    if (chop.rangeEnd < kChopRangeEndWrittenBelow)
        writer.setReal (kRangeEnd, chop.rangeEnd);

    // As with the LFO anchors, a negative number is not written and loads as -1.
    if (chop.rangeStartAnchor >= 0)
        writer.setInt (kRangeStartAnchor, chop.rangeStartAnchor);

    if (chop.rangeEndAnchor >= 0)
        writer.setInt (kRangeEndAnchor, chop.rangeEndAnchor);

    // Covers both the rhythm attributes here and the rhythm ranges below. With mode 0 neither is
    // stored, so such a chop loads with length 4.0, rate 1.0 and no ranges, whatever it held
    // before.
    const bool rhythmic = chop.mode > 0;

    if (rhythmic)
    {
        writer.setReal (kRhythmLength, chop.rhythmLength);
        writer.setReal (kRhythmRate, chop.rhythmRate);
    }

    PluginStateNotes::writePoints (writer, chop.shapePoints, PluginStateNotes::kChopShapePoint);
    PluginStateNotes::writePoints (writer, chop.velocityPoints, PluginStateNotes::kChopVelocityPoint);
    PluginStateNotes::writePoints (writer, chop.gapPoints, PluginStateNotes::kChopGapPoint);

    // The slice positions are written in every mode. They borrow "t" from the point elements, but
    // the tag keeps them apart.
    for (const double position : chop.slicePositions)
    {
        writer.startElement (kSliceTag);
        writer.setReal (kT, position);
        writer.endElement();
    }

    if (rhythmic)
    {
        for (const auto& range : chop.rhythmRanges)
        {
            writer.startElement (kRhythmRangeTag);
            writer.setReal (kSliceStart, range.start);
            writer.setReal (kSliceEnd, range.end);
            writer.endElement();
        }
    }

    writer.endElement();
}

//==================================================================================================
CurveLfo readPitchLfo (pugi::xml_node element)
{
    // Each missing attribute gets its default here, so an LFO element without attributes still
    // loads as a full-length one: from 0.0 to 1.0, 2 cycles, depth 2, tied and without anchors.
    CurveLfo lfo;
    lfo.startT = Codec::readReal (element, kStartT, 0.0);
    lfo.endT = Codec::readReal (element, kEndT, 1.0);
    lfo.startValue = Codec::readReal (element, kStartP, 0.0);
    lfo.endValue = Codec::readReal (element, kEndP, 0.0);
    lfo.cycles = Codec::readReal (element, kCycles, kLfoDefaultCycles);
    lfo.depth = Codec::readReal (element, kDepth, kLfoDefaultDepth);
    lfo.tied = Codec::readFlag (element, kTied, true);
    lfo.perpendicular = Codec::readFlag (element, kPerpendicular, false);
    lfo.startAnchor = Codec::readInt (element, kStartAnchor, -1);
    lfo.endAnchor = Codec::readInt (element, kEndAnchor, -1);

    for (const auto child : Codec::childElements (element))
    {
        CurvePoint point;
        // One read before the tag is known is enough, because the four pitch LFO formats share the
        // key "p" and the missing value 0.0. A format that differs in either needs its own branch,
        // as in readExprLfo. A point with an unknown tag is read and then dropped.
        PluginStateNotes::readCurvePointXml (child, point);

        if (Codec::hasTag (child, PluginStateNotes::kLfoShapePoint.tag))
            lfo.shapePoints.push_back (point);
        else if (Codec::hasTag (child, PluginStateNotes::kLfoDepthPoint.tag))
            lfo.depthPoints.push_back (point);
        else if (Codec::hasTag (child, PluginStateNotes::kLfoSpeedPoint.tag))
            lfo.speedPoints.push_back (point);
        else if (Codec::hasTag (child, PluginStateNotes::kLfoGeneratedPoint.tag))
            lfo.generatedPoints.push_back (point);
    }

    return lfo;
}

// Reads what writeExprLfo writes. A missing type reads as pressure, and missing end values read as
// the centre 0.5 rather than the 0.0 of a pitch LFO.
ExprLfo readExprLfo (pugi::xml_node element)
{
    ExprLfo lfo;
    lfo.type = Codec::readInt (element, kType, ExprLfo::kPressure);
    lfo.startT = Codec::readReal (element, kStartT, 0.0);
    lfo.endT = Codec::readReal (element, kEndT, 1.0);
    lfo.startValue = Codec::readReal (element, kStartV, kExprLfoDefaultCentre);
    lfo.endValue = Codec::readReal (element, kEndV, kExprLfoDefaultCentre);
    lfo.startAnchor = Codec::readInt (element, kStartAnchor, -1);
    lfo.endAnchor = Codec::readInt (element, kEndAnchor, -1);
    lfo.cycles = Codec::readReal (element, kCycles, kLfoDefaultCycles);
    lfo.depth = Codec::readReal (element, kDepth, kLfoDefaultDepth);
    lfo.tied = Codec::readFlag (element, kTied, true);
    lfo.perpendicular = Codec::readFlag (element, kPerpendicular, false);

    for (const auto child : Codec::childElements (element))
    {
        // Has to come before the shared read below, which knows only "p": a generated point with
        // v="0.8" would come out of it with the value 0.0.
        if (Codec::hasTag (child, PluginStateNotes::kExprLfoGeneratedPoint.tag))
        {
            // The generated expression points keep their own value key and its 0.5 default.
            readPointList (child, PluginStateNotes::kExprLfoGeneratedPoint, lfo.generatedPoints);
            continue;
        }

        CurvePoint point;
        PluginStateNotes::readCurvePointXml (child, point);

        if (Codec::hasTag (child, PluginStateNotes::kExprLfoShapePoint.tag))
            lfo.shapePoints.push_back (point);
        else if (Codec::hasTag (child, PluginStateNotes::kExprLfoDepthPoint.tag))
            lfo.depthPoints.push_back (point);
        else if (Codec::hasTag (child, PluginStateNotes::kExprLfoSpeedPoint.tag))
            lfo.speedPoints.push_back (point);
    }

    return lfo;
}

// Reads a chop block, with a default for each attribute the writer may have left out. Children
// with an unknown tag are skipped.
ChopSettings readChop (pugi::xml_node element)
{
    ChopSettings chop;
    chop.mode = Codec::readInt (element, kMode, 0);
    chop.sliceCount = Codec::readInt (element, kSlices, 4);
    chop.gap = Codec::readReal (element, kGap, 0.1);
    chop.followCurve = Codec::readFlag (element, kCurve, true);
    chop.rangeStart = Codec::readReal (element, kRangeStart, 0.0);
    chop.rangeEnd = Codec::readReal (element, kRangeEnd, 1.0);
    chop.rangeStartAnchor = Codec::readInt (element, kRangeStartAnchor, -1);
    chop.rangeEndAnchor = Codec::readInt (element, kRangeEndAnchor, -1);
    // These two defaults apply whenever the block was saved with mode 0, since the writer stores
    // the rhythm only for higher modes.
    chop.rhythmLength = Codec::readReal (element, kRhythmLength, 4.0);
    chop.rhythmRate = Codec::readReal (element, kRhythmRate, 1.0);

    for (const auto child : Codec::childElements (element))
    {
        // Each list is read with its own format because the missing values differ: a shape point
        // without "p" reads as 0.0, a velocity or gap point as 1.0.
        if (Codec::hasTag (child, PluginStateNotes::kChopShapePoint.tag))
            readPointList (child, PluginStateNotes::kChopShapePoint, chop.shapePoints);
        else if (Codec::hasTag (child, PluginStateNotes::kChopVelocityPoint.tag))
            readPointList (child, PluginStateNotes::kChopVelocityPoint, chop.velocityPoints);
        else if (Codec::hasTag (child, PluginStateNotes::kChopGapPoint.tag))
            readPointList (child, PluginStateNotes::kChopGapPoint, chop.gapPoints);
        else if (Codec::hasTag (child, kSliceTag))
            chop.slicePositions.push_back (Codec::readReal (child, kT, 0.0));
        else if (Codec::hasTag (child, kRhythmRangeTag))
            chop.rhythmRanges.push_back ({ Codec::readReal (child, kSliceStart, 0.0),
                                           Codec::readReal (child, kSliceEnd, 0.0) });
    }

    return chop;
}

/** An automatic end point saved before the origin flag existed: the last point sits at (1, 0)
    without handles after a point that bends away from 0, and no point is marked. */
void repairOrigin (CurvePointList& points) noexcept
{
    // The checks below need a last point and one before it, so empty and single-point curves are
    // left as they are.
    if (points.size() < 2)
        return;

    // One marked point is enough to show that the flag was saved, so the points are then taken as
    // they stand.
    if (std::any_of (points.begin(), points.end(), [] (const CurvePoint& p) { return p.isOrigin; }))
        return;

    auto& last = points.back();
    const auto& beforeLast = points[points.size() - 2];

    // The comparisons are exact on purpose of the rule above: (0.5, 2) followed by (1, 0) marks
    // the last point, while (0.5, 0) followed by (1, 0) does not, as the curve was already at 0.
    if (last.time == 1.0 && last.value == 0.0 && ! last.hasHandles() && beforeLast.value != 0.0)
        last.isOrigin = true;
}

/** Asks for the memory of the notes a few places ahead: the records and their curves lie apart
    on the heap, and a large sketch's save would otherwise wait on memory for each of them. */
void prefetchAhead (NoteListView notes, std::size_t index) noexcept
{
#if defined(__GNUC__)
    // The two distances work together: the record whose curves are fetched at index i was itself
    // asked for at i - 6, so reading its vectors here should rarely have to wait.
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kCurvesAhead = 2;

    // Near the end of the list there is nothing that far ahead; the check keeps the index within
    // the notes.
    if (index + kRecordsAhead < notes.size())
        __builtin_prefetch (&notes[index + kRecordsAhead]);

    if (index + kCurvesAhead < notes.size())
    {
        const auto& soon = notes[index + kCurvesAhead];

        // Only the start of each curve's storage is asked for. An empty curve may give a null
        // pointer, which a prefetch accepts because it is a hint and does not fault.
        for (const auto* curve : { &soon.pitchPoints, &soon.pressurePoints, &soon.slidePoints, &soon.panPoints })
            __builtin_prefetch (curve->data());
    }
#else
    // Other compilers get no prefetch. The notes are written the same, since the function has no
    // effect on the output.
    juce::ignoreUnused (notes, index);
#endif
}
} // namespace

//==================================================================================================
// Every value key, handle rule and default comes from the element kinds of the document.
const PluginStateNotes::PointFormat PluginStateNotes::kPitchPoint { "PP", "p", HandleRule::allWhenPresent, true, true, 0.0 };
// The last three fields are whether "broken" is written, whether "org" is written and read, and
// the value for a missing key. Of the formats here, only the pitch point has an origin.
const PluginStateNotes::PointFormat PluginStateNotes::kPressurePoint { "PressP", "v", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kSlidePoint { "SlideP", "v", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kPanPoint { "PanP", "v", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kLfoShapePoint { "SP", "p", HandleRule::allWhenPresent, true, false, 0.0 };
// Depth and speed points keep their handles but not the broken flag, so a broken point in these
// lists loads as unbroken.
const PluginStateNotes::PointFormat PluginStateNotes::kLfoDepthPoint { "DP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kLfoSpeedPoint { "EP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kLfoGeneratedPoint { "GP", "p", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kExprLfoShapePoint { "ESP", "p", HandleRule::allWhenPresent, true, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kExprLfoDepthPoint { "EDP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kExprLfoSpeedPoint { "EEP", "p", HandleRule::allWhenPresent, false, false, 0.0 };
// The only LFO format that uses "v", with the centre 0.5 for a missing value.
const PluginStateNotes::PointFormat PluginStateNotes::kExprLfoGeneratedPoint { "EAP", "v", HandleRule::allWhenPresent, true, false, 0.5 };
// Handles are not written for this kind, so a shape point keeps only its time and value.
const PluginStateNotes::PointFormat PluginStateNotes::kChopShapePoint { "CSP", "p", HandleRule::never, false, false, 0.0 };
// A velocity or gap point without a value reads as 1.0, not 0.0.
const PluginStateNotes::PointFormat PluginStateNotes::kChopVelocityPoint { "CVP", "p", HandleRule::eachNonZero, false, false, 1.0 };
const PluginStateNotes::PointFormat PluginStateNotes::kChopGapPoint { "CGP", "p", HandleRule::eachNonZero, false, false, 1.0 };

// Both handle rules depend on the format. For a point whose only non-zero handle is handleInX =
// -0.1, allWhenPresent writes all four attributes, three of them as 0, while eachNonZero writes
// "hix" alone. The format limits only the writing of handles and "broken": the reader accepts them
// on any point element.
void PluginStateNotes::writePoints (PluginStateWriter& writer, const CurvePointList& points, const PointFormat& format)
{
    const auto* valueKey = valueKeyOf (format);

    for (const auto& point : points)
    {
        writer.startElement (format.tag);
        writer.setReal (kT, point.time);
        writer.setReal (valueKey, point.value);

        const bool hasHandles = point.hasHandles();

        if (format.handles == HandleRule::allWhenPresent && hasHandles)
        {
            writer.setReal (kHandleInX, point.handleInX);
            writer.setReal (kHandleInY, point.handleInY);
            writer.setReal (kHandleOutX, point.handleOutX);
            writer.setReal (kHandleOutY, point.handleOutY);
        }
        else if (format.handles == HandleRule::eachNonZero)
        {
            writeHandleIfNonZero (writer, kHandleInX, point.handleInX);
            writeHandleIfNonZero (writer, kHandleInY, point.handleInY);
            writeHandleIfNonZero (writer, kHandleOutX, point.handleOutX);
            writeHandleIfNonZero (writer, kHandleOutY, point.handleOutY);
        }

        // The flag is tied to the handles, so a point marked as broken without any handle loses
        // the mark on saving.
        if (format.writesBroken && point.handlesBroken && hasHandles)
            writer.setFlag (kBroken, true);

        if (format.hasOrigin && point.isOrigin)
            writer.setInt (kOrigin, 1);

        writer.endElement();
    }
}

// Only the value key, the missing value and the origin rule of the format matter here. The tag is
// not checked, so the caller has to choose the format by tag first.
CurvePoint PluginStateNotes::readPoint (pugi::xml_node element, const PointFormat& format)
{
    return readPointAttributes (element, format.valueKey[0], format.missingValue, format.hasOrigin);
}

// Overwrites the whole point, including its origin flag, so a point can be reused between calls
// without old values showing through. The key is fixed to "p" and a missing value to 0.0.
void PluginStateNotes::readCurvePointXml (pugi::xml_node element, CurvePoint& point)
{
    point = readPointAttributes (element, kP[0], 0.0, false);
}

//==================================================================================================
bool PluginStateNotes::write (PluginStateWriter& writer, NoteListView notes, const std::atomic<bool>* cancel,
                              std::atomic<float>* progress)
{
    // Well under a millisecond of writing between looks at the flag, however dense the notes.
    constexpr std::size_t kNotesPerCheck = 64;

    writer.startElement (kElementTag);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        // True for notes 0, 64, 128 and so on, so a flag raised before the call stops it before
        // any note is written.
        if (i % kNotesPerCheck == 0)
        {
            // Leaves the "Notes" element open, so after false the writer holds an incomplete
            // document that must not be used as a state.
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return false;

            // The fraction counts the notes already written: at note 64 of 256 it is 0.25. It
            // never reaches 1.0 here, so a caller that wants a full bar sets it after the return.
            if (progress != nullptr)
                progress->store ((float) i / (float) notes.size(), std::memory_order_relaxed);
        }

        prefetchAhead (notes, i);
        writeNote (writer, notes[i]);
    }

    writer.endElement();
    return true;
}

// Writes the attributes first and the child elements after them. The note number, start, length,
// velocity and release velocity are always written; the rest depends on the conditions below, each
// matched to a default in noteFromXml.
void PluginStateNotes::writeNote (PluginStateWriter& writer, const Note& note)
{
    writer.startElement (kNoteTag);
    writer.setInt (kNoteNumber, note.noteNumber);

    if (note.microPitch != 0.0)
        writer.setReal (kMicroPitch, note.microPitch);

    writer.setReal (kStart, note.startBeat);
    writer.setReal (kLength, note.lengthBeats);
    writer.setInt (kVelocity, note.velocity);

    // Group 0 means no link and is what a missing attribute reads as.
    if (note.linkGroup > 0)
        writer.setInt (kLinkGroup, note.linkGroup);

    writer.setInt (kReleaseVelocity, note.releaseVelocity);

    // There is no attribute for hasCustomColours itself: the presence of "colA" tells the reader.
    // Both colours and the design default therefore belong in this block.
    if (note.hasCustomColours)
    {
        writer.setColour (kColourA, note.colourA);
        writer.setColour (kColourB, note.colourB);

        if (note.designDefault)
            writer.setFlag (kDesignDefault, true);
    }

    if (note.ghosted)
        writer.setFlag (kGhosted, true);

    if (note.pressureEdited)
        writer.setFlag (kPressureEdited, true);

    if (note.slideEdited)
        writer.setFlag (kSlideEdited, true);

    if (note.panEdited)
        writer.setFlag (kPanEdited, true);

    // A negative width means that the note has none of its own and reads back as -1. A width of 0
    // is a real value and is written.
    if (note.lineWidth >= 0.0f)
        writer.setReal (kLineWidth, (double) note.lineWidth);

    if (note.opacity < kOpacityWrittenBelow)
        writer.setReal (kOpacity, (double) note.opacity);

    // Here too the attribute's presence is the flag, so the colour must not be written for a note
    // without one.
    if (note.hasPointColour)
        writer.setColour (kPointColour, note.pointColour);

    // With mode 0 the gradient, the CC lane and the note's own stops are not saved either, and
    // they load as their defaults.
    const bool writesColouring = note.exprColourMode != 0;

    if (writesColouring)
    {
        writer.setInt (kExprColour, note.exprColourMode);
        writer.setInt (kExprGradient, note.exprGradient);

        if (note.exprCcLane >= 0)
            writer.setInt (kExprCcLane, note.exprCcLane);

        writeGradientStops (writer, note.gradientStops);
    }

    // The reader picks children by tag, so the order of the kinds is free. Within one kind the
    // order of the elements becomes the order of the list.
    writePoints (writer, note.pitchPoints, kPitchPoint);
    writePoints (writer, note.pressurePoints, kPressurePoint);
    writePoints (writer, note.slidePoints, kSlidePoint);
    writePoints (writer, note.panPoints, kPanPoint);

    for (const auto& lfo : note.pitchLfos)
        writePitchLfo (writer, lfo);

    for (const auto& lfo : note.exprLfos)
        writeExprLfo (writer, lfo);

    if (note.hasChop)
        writeChop (writer, note.chop);

    writer.endElement();
}

// Builds the note in three stages: attributes with their defaults, then children sorted into lists
// by tag, then the two corrections to the pitch curve, which need the complete list.
Note PluginStateNotes::noteFromXml (pugi::xml_node e)
{
    Note note;
    note.noteNumber = Codec::readInt (e, kNoteNumber, 60);
    note.microPitch = Codec::readReal (e, kMicroPitch, 0.0);
    // A document may name any number: the note is kept where the roll and the exports can reach it.
    note.startBeat = NoteTimeBounds::boundedStart (Codec::readReal (e, kStart, 0.0));
    // Comes after the start on purpose: the bound on the length is worked out from the start as
    // already bounded, not from the number in the document.
    note.lengthBeats = NoteTimeBounds::boundedLength (note.startBeat, Codec::readReal (e, kLength, 1.0));
    note.velocity = Codec::readInt (e, kVelocity, 100);
    note.linkGroup = Codec::readInt (e, kLinkGroup, 0);
    note.releaseVelocity = Codec::readInt (e, kReleaseVelocity, 64);

    // Without "colA" the other two attributes are not looked at, and the note keeps its default
    // colours.
    if (Codec::hasAttribute (e, kColourA))
    {
        note.hasCustomColours = true;
        // The new note's own colour is the fallback, so the default is defined in Note alone.
        note.colourA = Codec::readColour (e, kColourA, note.colourA);
        note.colourB = Codec::readColour (e, kColourB, note.colourB);
        note.designDefault = Codec::readFlag (e, kDesignDefault, false);
    }

    note.ghosted = Codec::readFlag (e, kGhosted, false);
    note.pressureEdited = Codec::readFlag (e, kPressureEdited, false);
    note.slideEdited = Codec::readFlag (e, kSlideEdited, false);
    note.panEdited = Codec::readFlag (e, kPanEdited, false);
    note.lineWidth = Codec::readFloat (e, kLineWidth, -1.0f);
    note.opacity = Codec::readFloat (e, kOpacity, 1.0f);

    if (Codec::hasAttribute (e, kPointColour))
    {
        note.hasPointColour = true;
        note.pointColour = Codec::readColour (e, kPointColour, note.pointColour);
    }

    // Without a colouring mode the gradient and lane are not read, which matches writeNote leaving
    // them out for mode 0.
    if (Codec::hasAttribute (e, kExprColour))
    {
        const int mode = Codec::readInt (e, kExprColour, 0);

        // A mode outside 0 to 7 is ignored rather than moved to the nearest one: 9 leaves the
        // note's default mode in place.
        if (mode >= 0 && mode <= kMaxExprColourMode)
            note.exprColourMode = mode;

        // The index picks a preset from a fixed table: keep it to the table (or the own stops).
        note.exprGradient = Codec::readClampedInt (e, kExprGradient, 0, kOwnGradientStops, kMaxGradientPreset);
        // -1 stands for no lane, which is why the writer leaves out negative numbers.
        note.exprCcLane = Codec::readInt (e, kExprCcLane, -1);
    }

    for (const auto child : Codec::childElements (e))
    {
        const auto isTag = [child] (const char* tag) { return Codec::hasTag (child, tag); };

        if (isTag (kPitchPoint.tag))
            note.pitchPoints.push_back (readPoint (child, kPitchPoint));
        else if (isTag (kPressurePoint.tag))
            note.pressurePoints.push_back (readPoint (child, kPressurePoint));
        else if (isTag (kSlidePoint.tag))
            note.slidePoints.push_back (readPoint (child, kSlidePoint));
        else if (isTag (kPanPoint.tag))
            note.panPoints.push_back (readPoint (child, kPanPoint));
        else if (isTag (kGradientStopTag))
            note.gradientStops.push_back ({ Codec::readFloat (child, kP, 0.0f),
                                            Codec::readColour (child, kStopColour, kDefaultStopColour) });
        else if (isTag (kLfoTag))
            note.pitchLfos.push_back (readPitchLfo (child));
        else if (isTag (kExprLfoTag))
            note.exprLfos.push_back (readExprLfo (child));
        else if (isTag (kChopTag))
        {
            // A note holds one chop. If an element has several, each replaces the one before, so
            // the last counts.
            note.hasChop = true;
            note.chop = readChop (child);
        }
    }

    // Must come before repairOrigin, which takes the last two entries as the last two in time.
    // Only the pitch points are sorted here; the other curves keep the order of the document.
    note.sortPitchPoints();
    repairOrigin (note.pitchPoints);
    return note;
}

void PluginStateNotes::loadInto (NoteStore& store, pugi::xml_node notesElement)
{
    // Needed only as an argument; the number is not used on this path.
    int largestLinkGroup = 0;
    // No cancel flag is passed, and readNotes returns nothing only when one is raised, so the
    // result can be dereferenced without a check. Passing a flag here would make that check
    // necessary.
    auto notes = readNotes (notesElement, largestLinkGroup);
    loadInto (store, std::move (*notes));
}

// Walks the children once and turns each element into a note, whatever its tag. The notes stay in
// document order and largestLinkGroup is reset first, so an old number in it does not count.
std::optional<std::vector<Note>> PluginStateNotes::readNotes (pugi::xml_node notesElement, int& largestLinkGroup,
                                                              const std::atomic<bool>* cancel,
                                                              std::atomic<float>* progress, bool consume)
{
    // How often a long read looks at the cancel flag and reports how far it got.
    constexpr size_t kNotesPerCheck = 4096;

    size_t total = 0;

    // The extra pass over the children is made only when there is progress to report. Otherwise
    // the total stays 0 and the reserve below does nothing.
    if (progress != nullptr)
        for (const auto child : Codec::childElements (notesElement))
        {
            juce::ignoreUnused (child);
            ++total;
        }

    std::vector<Note> notes;
    notes.reserve (total);
    largestLinkGroup = 0;

    // Walks the siblings by hand because consume removes nodes during the walk.
    for (auto child = notesElement.first_child(); child;)
    {
        // Taken before anything else: once remove_child has run, the child can no longer be asked
        // for its sibling.
        const auto next = child.next_sibling();

        // Comments and text between the elements give no notes, but with consume they are removed
        // like the rest.
        if (child.type() == pugi::node_element)
        {
            // Counts finished notes, so the look comes before the first note and then after 4096,
            // 8192 and so on.
            if (notes.size() % kNotesPerCheck == 0)
            {
                // The notes read so far are dropped. With consume their elements have already left
                // the document, so a cancelled read cannot be started again on it.
                if (cancel != nullptr && cancel->load())
                    return std::nullopt;

                // With 16384 elements the first reports are 0, 0.25 and 0.5. As in write, 1.0 is
                // not stored at the end.
                if (progress != nullptr && total > 0)
                    progress->store ((float) notes.size() / (float) total);
            }

            notes.push_back (noteFromXml (child));
            // Starts from 0, so groups 0, 3 and 2 give 3, and an element without notes gives 0.
            largestLinkGroup = std::max (largestLinkGroup, notes.back().linkGroup);
        }

        // Only after noteFromXml is done with the child, because removing it also destroys its
        // attributes and the points below it.
        if (consume)
            notesElement.remove_child (child);

        child = next;
    }

    return notes;
}

void PluginStateNotes::loadInto (NoteStore& store, std::vector<Note>&& notes)
{
    // One publication for the whole load: the audio thread goes straight from the old sketch to
    // the new one, never plays a half-loaded or empty sketch.
    ChunkedNoteLoad load (std::move (notes));
    // The load object owns the notes by now, and both steps run on it before it goes out of scope.
    // The vector passed in should not be used again by the caller.
    load.start (store, true);
    load.finish();
}
