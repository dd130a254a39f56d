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

/** The file's keys, made once: a key made from text each time it is read would look its name up
    in the framework's shared pool again, some hundred thousand times in a full reload. */
struct Keys
{
    const juce::Identifier beatOffset { "beatOffset" };
    const juce::Identifier brk { "brk" };
    const juce::Identifier createdDate { "createdDate" };
    const juce::Identifier hix { "hix" };
    const juce::Identifier hiy { "hiy" };
    const juce::Identifier hox { "hox" };
    const juce::Identifier hoy { "hoy" };
    const juce::Identifier lengthBeats { "lengthBeats" };
    const juce::Identifier microPitch { "microPitch" };
    const juce::Identifier name { "name" };
    const juce::Identifier notes { "notes" };
    const juce::Identifier org { "org" };
    const juce::Identifier p { "p" };
    const juce::Identifier pan { "pan" };
    const juce::Identifier pitchOffset { "pitchOffset" };
    const juce::Identifier pitchPoints { "pitchPoints" };
    const juce::Identifier pitchSpan { "pitchSpan" };
    const juce::Identifier pressure { "pressure" };
    const juce::Identifier slide { "slide" };
    const juce::Identifier t { "t" };
    const juce::Identifier tags { "tags" };
    const juce::Identifier totalBeats { "totalBeats" };
    const juce::Identifier v { "v" };
    const juce::Identifier velocity { "velocity" };
    const juce::Identifier version { "version" };
};

const Keys& keys()
{
    static const Keys instance;
    return instance;
}

double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

/** A number of the file, the default when it is missing, of no numeric value or not finite. */
double readNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    return finiteOr (static_cast<double> (object.getProperty (key, fallback)), fallback);
}

/** An integer of the file limited to lo..hi before it is converted, so that no huge or broken
    number reaches the conversion. Fractions are cut towards zero, as the JSON reader does. */
int readInteger (const juce::var& object, const juce::Identifier& key, int fallback, int lo, int hi)
{
    const auto value = object.getProperty (key, fallback);

    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<int> (juce::jlimit<juce::int64> (lo, hi, static_cast<juce::int64> (value)));

    const double number = finiteOr (static_cast<double> (value), fallback);
    return static_cast<int> (std::trunc (juce::jlimit (static_cast<double> (lo), static_cast<double> (hi), number)));
}

bool hasHandles (const CurvePoint& p) noexcept
{
    return std::abs (p.handleInX) > kHandleEpsilon || std::abs (p.handleInY) > kHandleEpsilon
        || std::abs (p.handleOutX) > kHandleEpsilon || std::abs (p.handleOutY) > kHandleEpsilon;
}

void setHandles (juce::DynamicObject& object, const CurvePoint& p)
{
    object.setProperty (keys().hix, finiteOr (p.handleInX, 0.0));
    object.setProperty (keys().hiy, finiteOr (p.handleInY, 0.0));
    object.setProperty (keys().hox, finiteOr (p.handleOutX, 0.0));
    object.setProperty (keys().hoy, finiteOr (p.handleOutY, 0.0));
}

void readHandles (const juce::var& element, CurvePoint& p)
{
    p.handleInX = readNumber (element, keys().hix, 0.0);
    p.handleInY = readNumber (element, keys().hiy, 0.0);
    p.handleOutX = readNumber (element, keys().hox, 0.0);
    p.handleOutY = readNumber (element, keys().hoy, 0.0);
}

double readTime (const juce::var& element)
{
    return juce::jlimit (0.0, 1.0, readNumber (element, keys().t, 0.0));
}

juce::var pitchPointsToJson (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (keys().t, finiteOr (p.time, 0.0));
        object->setProperty (keys().p, finiteOr (p.value, 0.0));

        if (hasHandles (p))
        {
            setHandles (*object, p);

            if (p.handlesBroken)
                object->setProperty (keys().brk, true);
        }

        if (p.isOrigin)
            object->setProperty (keys().org, 1);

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
            p.value = readNumber (element, keys().p, 0.0);
            readHandles (element, p);
            p.handlesBroken = static_cast<bool> (element.getProperty (keys().brk, false));
            p.isOrigin = readInteger (element, keys().org, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) == 1;
            points.push_back (p);
        }
    }

    return points;
}

juce::var noteToJson (const StampNote& note)
{
    auto* object = new juce::DynamicObject();
    object->setProperty (keys().beatOffset, finiteOr (note.beatOffset, 0.0));
    object->setProperty (keys().pitchOffset, note.pitchOffset);

    // Written when it is anything but 0; a broken value is written as none, never as text no
    // JSON reader takes.
    if (note.microPitch != 0.0)
        object->setProperty (keys().microPitch, finiteOr (note.microPitch, 0.0));

    object->setProperty (keys().lengthBeats, finiteOr (note.lengthBeats, 1.0));
    object->setProperty (keys().velocity, note.velocity);

    if (! note.pitchPoints.empty())
        object->setProperty (keys().pitchPoints, pitchPointsToJson (note.pitchPoints));
    if (! note.pressure.empty())
        object->setProperty (keys().pressure, expressionPointsToJson (note.pressure));
    if (! note.slide.empty())
        object->setProperty (keys().slide, expressionPointsToJson (note.slide));
    if (! note.pan.empty())
        object->setProperty (keys().pan, expressionPointsToJson (note.pan));

    return juce::var (object);
}

StampNote noteFromJson (const juce::var& element)
{
    StampNote note;
    note.beatOffset = juce::jlimit (0.0, kLatestStartBeat, readNumber (element, keys().beatOffset, 0.0));
    note.pitchOffset = readInteger (element, keys().pitchOffset, 0, 0, 127);
    note.microPitch = readNumber (element, keys().microPitch, 0.0);
    note.lengthBeats = juce::jlimit (kShortestNoteBeats, kLongestNoteBeats, readNumber (element, keys().lengthBeats, 1.0));
    note.velocity = readInteger (element, keys().velocity, 100, 1, 127);
    note.pitchPoints = pitchPointsFromJson (element.getProperty (keys().pitchPoints, {}));
    note.pressure = expressionPointsFromJson (element.getProperty (keys().pressure, {}));
    note.slide = expressionPointsFromJson (element.getProperty (keys().slide, {}));
    note.pan = expressionPointsFromJson (element.getProperty (keys().pan, {}));
    return note;
}
} // namespace

juce::var expressionPointsToJson (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (keys().t, finiteOr (p.time, 0.0));
        object->setProperty (keys().v, finiteOr (p.value, kDefaultExpressionValue));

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
            p.value = juce::jlimit (0.0, 1.0, readNumber (element, keys().v, kDefaultExpressionValue));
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
    root->setProperty (keys().name, stamp.name);
    root->setProperty (keys().version, kFileVersion);
    root->setProperty (keys().totalBeats, finiteOr (stamp.totalBeats, 0.0));
    root->setProperty (keys().pitchSpan, stamp.pitchSpan);
    root->setProperty (keys().createdDate, stamp.createdDate);

    juce::Array<juce::var> tags;
    for (const auto& tag : stamp.tags)
        tags.add (tag);
    root->setProperty (keys().tags, tags);

    juce::Array<juce::var> notes;
    for (const auto& note : stamp.notes)
        notes.add (noteToJson (note));
    root->setProperty (keys().notes, notes);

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

    stamp.name = root.getProperty (keys().name, file.getFileNameWithoutExtension()).toString();
    stamp.createdDate = root.getProperty (keys().createdDate, juce::String()).toString();
    stamp.totalBeats = readNumber (root, keys().totalBeats, 0.0);
    stamp.pitchSpan = readInteger (root, keys().pitchSpan, 0, 0, 127);

    if (const auto* tags = root.getProperty (keys().tags, {}).getArray())
        for (const auto& tag : *tags)
            stamp.tags.add (tag.toString());

    if (const auto* notes = root.getProperty (keys().notes, {}).getArray())
    {
        stamp.notes.reserve (static_cast<size_t> (notes->size()));

        for (const auto& element : *notes)
            stamp.notes.push_back (noteFromJson (element));
    }

    stamp.updateBounds();
    return stamp;
}
