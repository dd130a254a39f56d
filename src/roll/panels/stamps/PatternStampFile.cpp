#include "roll/panels/stamps/PatternStampFile.h"

#include "io/SafeFileWrite.h"
#include "platform/RegularFile.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <string>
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

namespace
{
/** Deeper than this, a file is no stamp file: it is not read. A stamp file nests five deep. */
constexpr int kMaxStampNesting = 32;

/** Builds the document from the parser's events. Numbers arrive as their text and are read as
    the framework's own JSON reader reads them: whole numbers as integers, the others through the
    framework's double reader, so a number too large to hold becomes infinite (and then takes its
    default) instead of failing the whole file. Nesting is bounded. */
class StampDocumentBuilder
{
public:
    explicit StampDocumentBuilder (rapidjson::Document& d) : document (d) {}

    bool Null() { return document.Null(); }
    bool Bool (bool b) { return document.Bool (b); }
    bool Int (int i) { return document.Int64 (i); }
    bool Uint (unsigned u) { return document.Int64 (static_cast<int64_t> (u)); }
    bool Int64 (int64_t i) { return document.Int64 (i); }
    bool Uint64 (uint64_t u) { return document.Double (static_cast<double> (u)); }
    bool Double (double d) { return document.Double (d); }

    bool RawNumber (const char* text, rapidjson::SizeType length, bool)
    {
        const bool negative = length > 0 && text[0] == '-';
        const char* digits = negative ? text + 1 : text;
        const char* end = text + length;

        if (digits != end && (*digits == 'I' || *digits == 'N'))
            return document.Double (*digits == 'N' ? std::numeric_limits<double>::quiet_NaN()
                                                   : (negative ? -1.0 : 1.0) * std::numeric_limits<double>::infinity());

        if (std::find_if (digits, end, [] (char c) { return c == '.' || c == 'e' || c == 'E'; }) != end)
        {
            juce::CharPointer_UTF8 p (const_cast<char*> (digits));
            const double value = juce::CharacterFunctions::readDoubleValue (p);
            return document.Double (negative ? -value : value);
        }

        // Wraps past the largest integer as the framework's reader does, without overflowing.
        uint64_t magnitude = 0;
        for (const char* c = digits; c != end; ++c)
            magnitude = magnitude * 10u + static_cast<uint64_t> (*c - '0');

        int64_t value;
        const uint64_t bits = negative ? (~magnitude + 1u) : magnitude;
        std::memcpy (&value, &bits, sizeof (value));
        return document.Int64 (value);
    }

    bool String (const char* text, rapidjson::SizeType length, bool copy) { return document.String (text, length, copy); }
    bool Key (const char* text, rapidjson::SizeType length, bool copy) { return document.Key (text, length, copy); }

    bool StartObject() { return enter() && document.StartObject(); }
    bool EndObject (rapidjson::SizeType count) { --depth; return document.EndObject (count); }
    bool StartArray() { return enter() && document.StartArray(); }
    bool EndArray (rapidjson::SizeType count) { --depth; return document.EndArray (count); }

private:
    bool enter() { return ++depth <= kMaxStampNesting; }

    rapidjson::Document& document;
    int depth = 0;
};

/** The file's text with every number too large for a double written as an infinity, which the
    parser takes where it refuses the number itself. Strings are copied as they are. */
std::string withHugeNumbersAsInfinities (const char* text, size_t size)
{
    std::string result;
    result.reserve (size + 16);
    bool inString = false;

    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];

        if (inString)
        {
            result += c;

            if (c == '\\' && i + 1 < size)
                result += text[++i];
            else if (c == '"')
                inString = false;

            continue;
        }

        if (c == '"')
        {
            inString = true;
            result += c;
            continue;
        }

        if (c != '-' && (c < '0' || c > '9'))
        {
            result += c;
            continue;
        }

        size_t end = i + 1;
        while (end < size && ((text[end] >= '0' && text[end] <= '9') || std::strchr (".eE+-", text[end]) != nullptr))
            ++end;

        const bool negative = c == '-';
        std::string digits (text + i + (negative ? 1 : 0), text + end);
        juce::CharPointer_UTF8 p (digits.data());
        const double value = juce::CharacterFunctions::readDoubleValue (p);

        if (std::isfinite (value))
            result.append (text + i, end - i);
        else
            result += negative ? "-Infinity" : "Infinity";

        i = end - 1;
    }

    return result;
}

/** Hands the parser's events to the document: parsed without recursion, one value read and the
    rest of the file left, as the framework's reader did. */
struct StampDocumentParse
{
    const char* text;
    size_t size;
    rapidjson::ParseResult result;

    bool operator() (rapidjson::Document& document)
    {
        constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag
                                 | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNanAndInfFlag;
        rapidjson::MemoryStream stream (text, size);
        StampDocumentBuilder builder (document);
        rapidjson::Reader reader;
        result = reader.Parse<flags> (stream, builder);
        return ! result.IsError();
    }
};

/** True when the bytes hold an object or an array, or nothing but white space (isEmpty). */
bool parseStampDocument (const juce::MemoryBlock& bytes, rapidjson::Document& document, bool& isEmpty)
{
    StampDocumentParse parse { static_cast<const char*> (bytes.getData()), bytes.getSize(), {} };
    document.Populate (parse);

    // A number beyond a double's range fails the parser but only takes its default here: such
    // a file is read again with those numbers as infinities.
    if (parse.result.Code() == rapidjson::kParseErrorNumberTooBig)
    {
        const auto text = withHugeNumbersAsInfinities (parse.text, parse.size);
        parse = StampDocumentParse { text.data(), text.size(), {} };
        document.Populate (parse);
    }

    isEmpty = parse.result.Code() == rapidjson::kParseErrorDocumentEmpty;

    if (isEmpty)
        return true;

    return ! parse.result.IsError() && (document.IsObject() || document.IsArray());
}

bool keyIs (const rapidjson::Value& key, const char* name) noexcept
{
    const auto length = std::strlen (name);
    return key.GetStringLength() == length && std::memcmp (key.GetString(), name, length) == 0;
}

/** The value as the framework's variant gives it as text. An object reads as no text. */
juce::String textOf (const rapidjson::Value& value)
{
    if (value.IsString())
        return juce::String::fromUTF8 (value.GetString(), static_cast<int> (value.GetStringLength()));
    if (value.IsBool())
        return value.GetBool() ? "1" : "0";
    if (value.IsDouble())
        return juce::var (value.GetDouble()).toString();
    if (value.IsNumber())
        return juce::String (value.GetInt64());
    if (value.IsArray())
        return "[Array]";
    return {};
}

/** The value as the framework's variant converts it to a number: text is read as a number, the
    rest that is no number is 0. */
double numberOf (const rapidjson::Value& value)
{
    if (value.IsDouble())
        return value.GetDouble();
    if (value.IsNumber())
        return static_cast<double> (value.GetInt64());
    if (value.IsBool())
        return value.GetBool() ? 1.0 : 0.0;
    if (value.IsString())
        return juce::String::fromUTF8 (value.GetString(), static_cast<int> (value.GetStringLength())).getDoubleValue();
    return 0.0;
}

bool flagOf (const rapidjson::Value* value)
{
    if (value == nullptr || value->IsNull())
        return false;
    if (value->IsBool())
        return value->GetBool();
    if (value->IsDouble())
        return value->GetDouble() != 0.0;
    if (value->IsNumber())
        return value->GetInt64() != 0;
    if (value->IsString())
        return static_cast<bool> (juce::var (textOf (*value)));
    return true;
}

/** A number of the file, the default when it is missing, of no numeric value or not finite. */
double readNumber (const rapidjson::Value* value, double fallback)
{
    return value == nullptr ? fallback : finiteOr (numberOf (*value), fallback);
}

/** An integer of the file limited to lo..hi before it is converted, so that no huge or broken
    number reaches the conversion. Fractions are cut towards zero. */
int readInteger (const rapidjson::Value* value, int fallback, int lo, int hi)
{
    if (value == nullptr)
        return juce::jlimit (lo, hi, fallback);

    if (value->IsBool() || (value->IsNumber() && ! value->IsDouble()))
    {
        const juce::int64 whole = value->IsBool() ? (value->GetBool() ? 1 : 0) : value->GetInt64();
        return static_cast<int> (juce::jlimit<juce::int64> (lo, hi, whole));
    }

    const double number = finiteOr (numberOf (*value), fallback);
    return static_cast<int> (std::trunc (juce::jlimit (static_cast<double> (lo), static_cast<double> (hi), number)));
}

/** The values of one object of the file by key; a key given twice counts with its last value,
    and a value that is no object has none. */
template <typename Fields>
Fields fieldsOf (const rapidjson::Value& object)
{
    Fields fields;

    if (object.IsObject())
        for (const auto& member : object.GetObject())
            fields.take (member.name, member.value);

    return fields;
}

struct StampKeys
{
    const rapidjson::Value* name = nullptr;
    const rapidjson::Value* createdDate = nullptr;
    const rapidjson::Value* totalBeats = nullptr;
    const rapidjson::Value* pitchSpan = nullptr;
    const rapidjson::Value* tags = nullptr;
    const rapidjson::Value* notes = nullptr;

    static StampKeys of (const rapidjson::Value& root) { return fieldsOf<StampKeys> (root); }

    void take (const rapidjson::Value& key, const rapidjson::Value& value)
    {
        if (keyIs (key, "name")) name = &value;
        else if (keyIs (key, "createdDate")) createdDate = &value;
        else if (keyIs (key, "totalBeats")) totalBeats = &value;
        else if (keyIs (key, "pitchSpan")) pitchSpan = &value;
        else if (keyIs (key, "tags")) tags = &value;
        else if (keyIs (key, "notes")) notes = &value;
    }
};

struct NoteKeys
{
    const rapidjson::Value* beatOffset = nullptr;
    const rapidjson::Value* pitchOffset = nullptr;
    const rapidjson::Value* microPitch = nullptr;
    const rapidjson::Value* lengthBeats = nullptr;
    const rapidjson::Value* velocity = nullptr;
    const rapidjson::Value* pitchPoints = nullptr;
    const rapidjson::Value* pressure = nullptr;
    const rapidjson::Value* slide = nullptr;
    const rapidjson::Value* pan = nullptr;

    void take (const rapidjson::Value& key, const rapidjson::Value& value)
    {
        if (keyIs (key, "beatOffset")) beatOffset = &value;
        else if (keyIs (key, "pitchOffset")) pitchOffset = &value;
        else if (keyIs (key, "microPitch")) microPitch = &value;
        else if (keyIs (key, "lengthBeats")) lengthBeats = &value;
        else if (keyIs (key, "velocity")) velocity = &value;
        else if (keyIs (key, "pitchPoints")) pitchPoints = &value;
        else if (keyIs (key, "pressure")) pressure = &value;
        else if (keyIs (key, "slide")) slide = &value;
        else if (keyIs (key, "pan")) pan = &value;
    }
};

struct PointKeys
{
    const rapidjson::Value* t = nullptr;
    const rapidjson::Value* p = nullptr;
    const rapidjson::Value* v = nullptr;
    const rapidjson::Value* hix = nullptr;
    const rapidjson::Value* hiy = nullptr;
    const rapidjson::Value* hox = nullptr;
    const rapidjson::Value* hoy = nullptr;
    const rapidjson::Value* brk = nullptr;
    const rapidjson::Value* org = nullptr;

    void take (const rapidjson::Value& key, const rapidjson::Value& value)
    {
        if (keyIs (key, "t")) t = &value;
        else if (keyIs (key, "p")) p = &value;
        else if (keyIs (key, "v")) v = &value;
        else if (keyIs (key, "hix")) hix = &value;
        else if (keyIs (key, "hiy")) hiy = &value;
        else if (keyIs (key, "hox")) hox = &value;
        else if (keyIs (key, "hoy")) hoy = &value;
        else if (keyIs (key, "brk")) brk = &value;
        else if (keyIs (key, "org")) org = &value;
    }

    void readInto (CurvePoint& point) const
    {
        point.time = juce::jlimit (0.0, 1.0, readNumber (t, 0.0));
        point.handleInX = readNumber (hix, 0.0);
        point.handleInY = readNumber (hiy, 0.0);
        point.handleOutX = readNumber (hox, 0.0);
        point.handleOutY = readNumber (hoy, 0.0);
    }
};

/** The points a list gives, at most as many as are left of the file's budget (which they use up). */
size_t budgeted (const rapidjson::Value& list, size_t& budget)
{
    const auto taken = std::min<size_t> (list.Size(), budget);
    budget -= taken;
    return taken;
}

CurvePointList pitchPointsFromDocument (const rapidjson::Value* list, size_t& budget)
{
    CurvePointList points;

    if (list != nullptr && list->IsArray())
    {
        const auto count = budgeted (*list, budget);
        points.reserve (count);

        for (const auto& element : list->GetArray())
        {
            if (points.size() == count)
                break;

            const auto keys = fieldsOf<PointKeys> (element);
            CurvePoint point;
            keys.readInto (point);
            point.value = readNumber (keys.p, 0.0);
            point.handlesBroken = flagOf (keys.brk);
            point.isOrigin = readInteger (keys.org, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) == 1;
            points.push_back (point);
        }
    }

    return points;
}

CurvePointList expressionPointsFromDocument (const rapidjson::Value* list, size_t& budget)
{
    CurvePointList points;

    if (list != nullptr && list->IsArray())
    {
        const auto count = budgeted (*list, budget);
        points.reserve (count);

        for (const auto& element : list->GetArray())
        {
            if (points.size() == count)
                break;

            const auto keys = fieldsOf<PointKeys> (element);
            CurvePoint point;
            keys.readInto (point);
            point.value = juce::jlimit (0.0, 1.0, readNumber (keys.v, kDefaultExpressionValue));
            points.push_back (point);
        }
    }

    return points;
}

StampNote noteFromDocument (const rapidjson::Value& element, size_t& pointBudget)
{
    const auto keys = fieldsOf<NoteKeys> (element);
    StampNote note;
    note.beatOffset = juce::jlimit (0.0, kLatestStartBeat, readNumber (keys.beatOffset, 0.0));
    note.pitchOffset = readInteger (keys.pitchOffset, 0, 0, 127);
    note.microPitch = readNumber (keys.microPitch, 0.0);
    note.lengthBeats = juce::jlimit (kShortestNoteBeats, kLongestNoteBeats, readNumber (keys.lengthBeats, 1.0));
    note.velocity = readInteger (keys.velocity, 100, 1, 127);
    note.pitchPoints = pitchPointsFromDocument (keys.pitchPoints, pointBudget);
    note.pressure = expressionPointsFromDocument (keys.pressure, pointBudget);
    note.slide = expressionPointsFromDocument (keys.slide, pointBudget);
    note.pan = expressionPointsFromDocument (keys.pan, pointBudget);
    return note;
}
} // namespace

PatternStamp readPatternStampFile (const juce::File& file, bool isFactory)
{
    PatternStamp stamp;
    stamp.file = file;
    stamp.isFactory = isFactory;

    juce::MemoryBlock bytes;
    if (! RegularFile::load (file, bytes, kMaxStampFileBytes))
        return stamp;

    rapidjson::Document document;
    bool isEmpty = false;
    if (! parseStampDocument (bytes, document, isEmpty))
        return stamp;

    // An empty file reads as a stamp with no keys: named after its file, without notes.
    StampKeys root;
    if (! isEmpty)
        root = StampKeys::of (document);

    stamp.name = root.name != nullptr ? textOf (*root.name) : file.getFileNameWithoutExtension();
    stamp.createdDate = root.createdDate != nullptr ? textOf (*root.createdDate) : juce::String();
    stamp.totalBeats = readNumber (root.totalBeats, 0.0);
    stamp.pitchSpan = readInteger (root.pitchSpan, 0, 0, 127);

    if (root.tags != nullptr && root.tags->IsArray())
        for (const auto& tag : root.tags->GetArray())
            stamp.tags.add (textOf (tag));

    if (root.notes != nullptr && root.notes->IsArray())
    {
        // A small file of empty notes or points would otherwise fill the memory: past the caps
        // the rest of the file is left unread.
        const auto notes = root.notes->GetArray();
        const auto count = std::min<size_t> (notes.Size(), kMaxStampNotes);
        stamp.notes.reserve (count);
        size_t pointBudget = kMaxStampPoints;

        for (const auto& element : notes)
        {
            if (stamp.notes.size() == count)
                break;

            stamp.notes.push_back (noteFromDocument (element, pointBudget));
        }
    }

    stamp.updateBounds();
    return stamp;
}
