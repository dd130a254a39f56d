#include "roll/panels/stamps/PatternStampFile.h"

#include "io/SafeFileWrite.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kFileVersion = 1;
/** A handle this close to 0 is no handle: the point is written without its handles. */
constexpr double kHandleEpsilon = 0.0001;
constexpr int kJsonDecimalPlaces = 15;

constexpr double kShortestNoteBeats = 1.0 / 64.0;
constexpr double kLatestStartBeat = 65536.0;
constexpr double kLongestNoteBeats = 65536.0;
constexpr double kDefaultExpressionValue = 0.5;

double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** A number of the file, the default when it is missing, of no numeric value or not finite. */
double readNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    const auto& value = object.getProperty (key, fallback);
    return finiteOr (static_cast<double> (value), fallback);
}

/** An integer of the file limited to lo..hi before it is converted, so that no huge or broken
    number reaches the conversion. Fractions are cut towards zero, as the JSON reader does. */
int readInteger (const juce::var& object, const juce::Identifier& key, int fallback, int lo, int hi)
{
    const auto& value = object.getProperty (key, fallback);

    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<int> (juce::jlimit<juce::int64> (lo, hi, static_cast<juce::int64> (value)));

    const double number = readNumber (object, key, fallback);
    return static_cast<int> (std::trunc (juce::jlimit (static_cast<double> (lo), static_cast<double> (hi), number)));
}

bool hasHandles (const CurvePoint& p) noexcept
{
    return std::abs (p.handleInX) > kHandleEpsilon || std::abs (p.handleInY) > kHandleEpsilon
        || std::abs (p.handleOutX) > kHandleEpsilon || std::abs (p.handleOutY) > kHandleEpsilon;
}

void setHandles (juce::DynamicObject& object, const CurvePoint& p)
{
    object.setProperty ("hix", finiteOr (p.handleInX, 0.0));
    object.setProperty ("hiy", finiteOr (p.handleInY, 0.0));
    object.setProperty ("hox", finiteOr (p.handleOutX, 0.0));
    object.setProperty ("hoy", finiteOr (p.handleOutY, 0.0));
}

void readHandles (const juce::var& element, CurvePoint& p)
{
    p.handleInX = readNumber (element, "hix", 0.0);
    p.handleInY = readNumber (element, "hiy", 0.0);
    p.handleOutX = readNumber (element, "hox", 0.0);
    p.handleOutY = readNumber (element, "hoy", 0.0);
}

double readTime (const juce::var& element)
{
    return juce::jlimit (0.0, 1.0, readNumber (element, "t", 0.0));
}

juce::var pitchPointsToJson (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("t", finiteOr (p.time, 0.0));
        object->setProperty ("p", finiteOr (p.value, 0.0));

        if (hasHandles (p))
        {
            setHandles (*object, p);

            if (p.handlesBroken)
                object->setProperty ("brk", true);
        }

        if (p.isOrigin)
            object->setProperty ("org", 1);

        list.add (juce::var (object));
    }

    return list;
}

CurvePointList pitchPointsFromJson (const juce::var& json)
{
    CurvePointList points;

    if (const auto* list = json.getArray())
    {
        points.reserve (static_cast<size_t> (list->size()));

        for (const auto& element : *list)
        {
            CurvePoint p;
            p.time = readTime (element);
            p.value = readNumber (element, "p", 0.0);
            readHandles (element, p);
            p.handlesBroken = static_cast<bool> (element.getProperty ("brk", false));
            p.isOrigin = readInteger (element, "org", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) == 1;
            points.push_back (p);
        }
    }

    return points;
}

juce::var noteToJson (const StampNote& note)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("beatOffset", finiteOr (note.beatOffset, 0.0));
    object->setProperty ("pitchOffset", note.pitchOffset);

    // Written when it is anything but 0; a broken value is written as none, never as text no
    // JSON reader takes.
    if (note.microPitch != 0.0)
        object->setProperty ("microPitch", finiteOr (note.microPitch, 0.0));

    object->setProperty ("lengthBeats", finiteOr (note.lengthBeats, 1.0));
    object->setProperty ("velocity", note.velocity);

    if (! note.pitchPoints.empty())
        object->setProperty ("pitchPoints", pitchPointsToJson (note.pitchPoints));
    if (! note.pressure.empty())
        object->setProperty ("pressure", expressionPointsToJson (note.pressure));
    if (! note.slide.empty())
        object->setProperty ("slide", expressionPointsToJson (note.slide));
    if (! note.pan.empty())
        object->setProperty ("pan", expressionPointsToJson (note.pan));

    return juce::var (object);
}

StampNote noteFromJson (const juce::var& element)
{
    StampNote note;
    note.beatOffset = juce::jlimit (0.0, kLatestStartBeat, readNumber (element, "beatOffset", 0.0));
    note.pitchOffset = readInteger (element, "pitchOffset", 0, 0, 127);
    note.microPitch = readNumber (element, "microPitch", 0.0);
    note.lengthBeats = juce::jlimit (kShortestNoteBeats, kLongestNoteBeats, readNumber (element, "lengthBeats", 1.0));
    note.velocity = readInteger (element, "velocity", 100, 1, 127);
    note.pitchPoints = pitchPointsFromJson (element.getProperty ("pitchPoints", {}));
    note.pressure = expressionPointsFromJson (element.getProperty ("pressure", {}));
    note.slide = expressionPointsFromJson (element.getProperty ("slide", {}));
    note.pan = expressionPointsFromJson (element.getProperty ("pan", {}));
    return note;
}
} // namespace

juce::var expressionPointsToJson (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("t", finiteOr (p.time, 0.0));
        object->setProperty ("v", finiteOr (p.value, kDefaultExpressionValue));

        if (hasHandles (p))
            setHandles (*object, p);

        list.add (juce::var (object));
    }

    return list;
}

CurvePointList expressionPointsFromJson (const juce::var& json)
{
    CurvePointList points;

    if (const auto* list = json.getArray())
    {
        points.reserve (static_cast<size_t> (list->size()));

        for (const auto& element : *list)
        {
            CurvePoint p;
            p.time = readTime (element);
            p.value = juce::jlimit (0.0, 1.0, readNumber (element, "v", kDefaultExpressionValue));
            readHandles (element, p);
            points.push_back (p);
        }
    }

    return points;
}

bool writePatternStampFile (const PatternStamp& stamp)
{
    if (stamp.file == juce::File())
        return false;

    auto* root = new juce::DynamicObject();
    root->setProperty ("name", stamp.name);
    root->setProperty ("version", kFileVersion);
    root->setProperty ("totalBeats", finiteOr (stamp.totalBeats, 0.0));
    root->setProperty ("pitchSpan", stamp.pitchSpan);
    root->setProperty ("createdDate", stamp.createdDate);

    juce::Array<juce::var> tags;
    for (const auto& tag : stamp.tags)
        tags.add (tag);
    root->setProperty ("tags", tags);

    juce::Array<juce::var> notes;
    for (const auto& note : stamp.notes)
        notes.add (noteToJson (note));
    root->setProperty ("notes", notes);

    const auto text = juce::JSON::toString (juce::var (root), true, kJsonDecimalPlaces);
    const auto utf8 = text.toUTF8();
    return saveFileSafely (stamp.file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

PatternStamp readPatternStampFile (const juce::File& file, bool isFactory)
{
    PatternStamp stamp;
    stamp.file = file;
    stamp.isFactory = isFactory;

    juce::MemoryBlock bytes;
    if (! RegularFile::load (file, bytes, kMaxStampFileBytes))
        return stamp;

    juce::var root;
    if (juce::JSON::parse (bytes.toString(), root).failed())
        return stamp;

    stamp.name = root.getProperty ("name", file.getFileNameWithoutExtension()).toString();
    stamp.createdDate = root.getProperty ("createdDate", juce::String()).toString();
    stamp.totalBeats = readNumber (root, "totalBeats", 0.0);
    stamp.pitchSpan = readInteger (root, "pitchSpan", 0, 0, 127);

    if (const auto* tags = root.getProperty ("tags", {}).getArray())
        for (const auto& tag : *tags)
            stamp.tags.add (tag.toString());

    if (const auto* notes = root.getProperty ("notes", {}).getArray())
    {
        stamp.notes.reserve (static_cast<size_t> (notes->size()));

        for (const auto& element : *notes)
            stamp.notes.push_back (noteFromJson (element));
    }

    stamp.updateBounds();
    return stamp;
}
