#include "io/MpeJsonFile.h"

#include "io/CancellableFileRead.h"
#include "io/MidiFileImport.h"
#include "io/SafeFileWrite.h"
#include "io/StandardMidiFileReader.h"
#include "model/NoteStore.h"
#include "model/NoteTimeBounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace
{
constexpr const char* kFormatName = "Norvalento-MPE";
constexpr int kFormatVersion = 2;
constexpr const char* kExtension = ".mpe";

bool hasMpeExtension (const juce::File& file)
{
    // getFileExtension takes the text from the last dot of the name, so "take.mpe.mid" is MIDI.
    return file.getFileExtension().equalsIgnoreCase (kExtension);
}

//==================================================================================================
// Writing

juce::var pitchPointToJson (const CurvePoint& point)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("time", point.time);
    object->setProperty ("pitchOffset", point.value);
    object->setProperty ("handleInX", point.handleInX);
    object->setProperty ("handleInY", point.handleInY);
    object->setProperty ("handleOutX", point.handleOutX);
    object->setProperty ("handleOutY", point.handleOutY);
    object->setProperty ("handlesBroken", point.handlesBroken);
    return juce::var (object.get());
}

juce::var expressionPointToJson (const CurvePoint& point)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("t", point.time);
    object->setProperty ("v", point.value);

    // Straight segments, the common case, stay two keys long; a NaN handle counts as a handle.
    if (point.hasHandles())
    {
        object->setProperty ("hix", point.handleInX);
        object->setProperty ("hiy", point.handleInY);
        object->setProperty ("hox", point.handleOutX);
        object->setProperty ("hoy", point.handleOutY);

        if (point.handlesBroken)
            object->setProperty ("broken", true);
    }

    return juce::var (object.get());
}

template <typename ToJson>
juce::var pointsToJson (const CurvePointList& points, ToJson toJson)
{
    juce::Array<juce::var> array;
    array.ensureStorageAllocated ((int) points.size());

    for (const auto& point : points)
        array.add (toJson (point));

    return array;
}

void setExpressionPoints (juce::DynamicObject& object, const char* key, const CurvePointList& points)
{
    if (! points.empty())
        object.setProperty (key, pointsToJson (points, expressionPointToJson));
}

void setFlagWhenSet (juce::DynamicObject& object, const char* key, bool flag)
{
    if (flag)
        object.setProperty (key, true);
}

juce::var noteToJson (const Note& note)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("noteNumber", note.noteNumber);
    object->setProperty ("startBeat", note.startBeat);
    object->setProperty ("lengthBeats", note.lengthBeats);
    object->setProperty ("velocity", note.velocity);
    object->setProperty ("releaseVelocity", note.releaseVelocity);
    setFlagWhenSet (*object, "ghosted", note.ghosted);
    object->setProperty ("pitchPoints", pointsToJson (note.pitchPoints, pitchPointToJson));
    setExpressionPoints (*object, "pressurePoints", note.pressurePoints);
    setExpressionPoints (*object, "slidePoints", note.slidePoints);
    setExpressionPoints (*object, "panPoints", note.panPoints);
    setFlagWhenSet (*object, "prEd", note.pressureEdited);
    setFlagWhenSet (*object, "slEd", note.slideEdited);
    setFlagWhenSet (*object, "paEd", note.panEdited);
    return juce::var (object.get());
}

juce::String sketchToJsonText (const std::vector<Note>& notes, const MpeJsonLoop& loop)
{
    juce::Array<juce::var> noteArray;
    noteArray.ensureStorageAllocated ((int) notes.size());

    for (const auto& note : notes)
        noteArray.add (noteToJson (note));

    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    root->setProperty ("format", kFormatName);
    root->setProperty ("version", kFormatVersion);
    root->setProperty ("loopEndBeat", loop.loopEndBeat);
    root->setProperty ("loopEndManual", loop.loopEndManual);
    root->setProperty ("loopCount", loop.loopCount);
    root->setProperty ("notes", noteArray);

    constexpr bool kOneLine = true;
    constexpr int kMaxDecimalPlaces = 15;
    return juce::JSON::toString (juce::var (root.get()), kOneLine, kMaxDecimalPlaces);
}

//==================================================================================================
// Reading

/** Where the scan of isWithinParserLimits stands inside a number. */
enum class NumberPart
{
    none,
    integer,
    fraction,
    exponent
};

/** JUCE's JSON parser recurses once per nesting level, sums a number's integer digits in a 64-bit
    integer and its exponent digits in an int, neither with a check: a deeply nested text would
    overflow the stack, a long integer or exponent its sum. Our files nest five levels deep and
    write numbers with at most three exponent digits, so text beyond these limits is not an MPE
    file and is refused before parsing. */
bool isWithinParserLimits (const juce::String& text)
{
    constexpr int kMaxNesting = 64;
    constexpr int kMaxIntegerDigits = 18;
    constexpr int kMaxExponentDigits = 9;  // leading zeros not counted

    int depth = 0;
    int digits = 0;
    auto part = NumberPart::none;
    juce::juce_wchar quote = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            // The escaped character is read, not stepped over: a step trusts the byte it lands on
            // to say how long its character is, and in text that is not UTF-8 it can step past the
            // end.
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (c >= '0' && c <= '9')
        {
            if (part == NumberPart::none)
            {
                part = NumberPart::integer;
                digits = 0;
            }

            if (part == NumberPart::integer && ++digits > kMaxIntegerDigits)
                return false;

            if (part == NumberPart::exponent && (c != '0' || digits > 0) && ++digits > kMaxExponentDigits)
                return false;

            continue;
        }

        if (part != NumberPart::none)
        {
            if (c == '.' && part == NumberPart::integer)
            {
                part = NumberPart::fraction;
                continue;
            }

            if (c == 'e' || c == 'E')
            {
                part = NumberPart::exponent;
                digits = 0;
                continue;
            }

            if ((c == '+' || c == '-') && part == NumberPart::exponent)
                continue;

            part = NumberPart::none;
        }

        if (c == '"' || c == '\'')
            quote = c;
        else if ((c == '[' || c == '{') && ++depth > kMaxNesting)
            return false;
        else if (c == ']' || c == '}')
            --depth;
    }

    return true;
}

/** The number a string value spells. Not JUCE's string conversion: its exponent sum overflows
    on a long run of digits too. Text that spells no number reads 0, as in JUCE. */
double numberFromText (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    const char* first = utf8.data();
    const char* const last = first + utf8.size();

    if (first != last && *first == '+')
        ++first;

    double number = 0.0;
    const auto [end, error] = std::from_chars (first, last, number);
    juce::ignoreUnused (end);
    return error == std::errc() ? number : 0.0;
}

/** JSON has no NaN or infinity (the writer puts null there, which reads as 0); a string such as
    "nan" or an exponent past the double range must not bring one in either. */
double readNumber (const juce::var& value)
{
    // A string reads as the number it spells, an array or object as 0.
    const double number = value.isString() ? numberFromText (value.toString()) : (double) value;
    return std::isfinite (number) ? number : 0.0;
}

/** Truncates a fraction; a value beyond the int range reads as the nearest int. */
int readInteger (const juce::var& value)
{
    constexpr auto kLowest = std::numeric_limits<int>::lowest();
    constexpr auto kHighest = std::numeric_limits<int>::max();

    if (value.isInt())
        return (int) value;

    if (value.isInt64())
        return (int) juce::jlimit<juce::int64> (kLowest, kHighest, (juce::int64) value);

    // Through a double: JUCE's own conversions of a large double or a digit string to int overflow.
    return (int) juce::jlimit<double> (kLowest, kHighest, readNumber (value));
}

bool readFlag (const juce::var& value)
{
    if (value.isString())
    {
        // As JUCE reads a string as a flag, but without its integer parse, which overflows.
        const auto text = value.toString().trim();
        return numberFromText (text) != 0.0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
    }

    return (bool) value;
}

const juce::Array<juce::var>* arrayOf (const juce::DynamicObject& object, const juce::Identifier& key)
{
    return object.getProperty (key).getArray();
}

CurvePoint readPitchPoint (const juce::DynamicObject& object)
{
    CurvePoint point;
    point.time = readNumber (object.getProperty ("time"));
    point.value = readNumber (object.getProperty ("pitchOffset"));
    point.handleInX = readNumber (object.getProperty ("handleInX"));
    point.handleInY = readNumber (object.getProperty ("handleInY"));
    point.handleOutX = readNumber (object.getProperty ("handleOutX"));
    point.handleOutY = readNumber (object.getProperty ("handleOutY"));
    point.handlesBroken = readFlag (object.getProperty ("handlesBroken"));
    return point;
}

Note readNote (const juce::var& element)
{
    const auto& object = *element.getDynamicObject();

    // Missing keys keep the Note defaults, except the note number and span, which read as 0.
    Note note;
    note.noteNumber = readInteger (object.getProperty ("noteNumber"));
    note.startBeat = readNumber (object.getProperty ("startBeat"));
    note.lengthBeats = readNumber (object.getProperty ("lengthBeats"));

    if (object.hasProperty ("velocity"))
        note.velocity = readInteger (object.getProperty ("velocity"));

    if (object.hasProperty ("releaseVelocity"))
        note.releaseVelocity = readInteger (object.getProperty ("releaseVelocity"));

    if (object.hasProperty ("ghosted"))
        note.ghosted = readFlag (object.getProperty ("ghosted"));

    if (const auto* pitchPoints = arrayOf (object, "pitchPoints"))
        for (const auto& pointElement : *pitchPoints)
            if (const auto* point = pointElement.getDynamicObject())
                note.pitchPoints.push_back (readPitchPoint (*point));

    readMpeExpressionPoints (element, "pressurePoints", note.pressurePoints);
    readMpeExpressionPoints (element, "slidePoints", note.slidePoints);
    readMpeExpressionPoints (element, "panPoints", note.panPoints);

    note.pressureEdited = readFlag (object.getProperty ("prEd"));
    note.slideEdited = readFlag (object.getProperty ("slEd"));
    note.panEdited = readFlag (object.getProperty ("paEd"));
    return note;
}

bool raised (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

/** The notes of the text; stops between notes when cancel is raised, with what it has. */
std::vector<Note> readJsonNotes (const juce::String& text, juce::String* failure = nullptr,
                                 const std::atomic<bool>* cancel = nullptr)
{
    // How many notes a long read takes between looks at the cancel flag.
    constexpr size_t kNotesPerCancelCheck = 4096;

    const auto refuse = [failure] (const char* reason)
    {
        if (failure != nullptr)
            *failure = reason;

        return std::vector<Note>();
    };

    if (! isWithinParserLimits (text))
        return refuse (NotesFileRead::kNotJsonText);

    if (raised (cancel))
        return {};

    juce::var root;

    if (juce::JSON::parse (text, root).failed())
        return refuse (NotesFileRead::kNotJsonText);

    const auto* rootObject = root.getDynamicObject();
    const auto* noteElements = rootObject != nullptr ? arrayOf (*rootObject, "notes") : nullptr;

    if (noteElements == nullptr)
        return refuse (NotesFileRead::kNoNotesListText);

    // As many notes as a MIDI file may bring, and no more.
    if ((size_t) noteElements->size() > StandardMidiFileReader::kMaxNotes)
        return refuse (StandardMidiFileReader::kTooManyNotesText);

    // "format", "version" and the loop keys are not compared with anything: another format name
    // or version reads the same way.
    std::vector<Note> notes;
    size_t visited = 0;

    for (const auto& element : *noteElements)
    {
        if (++visited % kNotesPerCancelCheck == 0 && raised (cancel))
            return {};

        if (element.getDynamicObject() != nullptr)
            notes.push_back (readNote (element));
    }

    return notes;
}
} // namespace

//==================================================================================================
MpeJsonWriteResult writeMpeJson (const juce::File& chosen, const NoteStore& store, const MpeJsonLoop& loop)
{
    return writeMpeJsonNotes (chosen, store.copyNotes(), loop);
}

MpeJsonWriteResult writeMpeJsonNotes (const juce::File& chosen, const std::vector<Note>& notes, const MpeJsonLoop& loop,
                                      const std::atomic<bool>* cancel)
{
    MpeJsonWriteResult result;

    if (chosen == juce::File())
        return result;

    result.file = withForcedExtension (chosen, kExtension);
    const auto text = sketchToJsonText (notes, loop);

    if (raised (cancel))
        return result;

    result.written = saveFileSafely (result.file, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (! result.written)
    {
        result.warningTitle = MpeJsonWriteResult::kWarningTitle;
        result.warningText = MpeJsonWriteResult::kWriteFailedText;
    }

    return result;
}

std::vector<Note> readMpeJson (const juce::File& file)
{
    return readNotesFile (file).notes;
}

NotesFileRead readNotesFile (const juce::File& file, const std::atomic<bool>* cancel)
{
    NotesFileRead read;

    if (! hasMpeExtension (file))
    {
        auto imported = importMidiFile (file, cancel);
        read.notes = std::move (imported.notes);
        read.failure = imported.failure;
        return read;
    }

    juce::MemoryBlock bytes;

    if (read.failure = readNotesFileBytes (file, bytes, cancel); read.failure.isNotEmpty())
        return read;

    // Decoded as a whole file read as text is (a byte-order mark names UTF-16); the bytes go
    // before the text is parsed.
    auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    bytes.reset();
    read.notes = readJsonNotes (text, &read.failure, cancel);
    return read;
}

std::vector<Note> readMpeJsonText (const juce::String& text, juce::String* failure)
{
    return readJsonNotes (text, failure);
}

void readMpeExpressionPoints (const juce::var& noteObject, const juce::Identifier& key, CurvePointList& points)
{
    const auto* elements = noteObject[key].getArray();

    if (elements == nullptr)
        return;

    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();

        if (object == nullptr)
            continue;

        // Missing handles are zero, a missing broken flag false.
        CurvePoint point;
        point.time = readNumber (object->getProperty ("t"));
        point.value = readNumber (object->getProperty ("v"));
        point.handleInX = readNumber (object->getProperty ("hix"));
        point.handleInY = readNumber (object->getProperty ("hiy"));
        point.handleOutX = readNumber (object->getProperty ("hox"));
        point.handleOutY = readNumber (object->getProperty ("hoy"));
        point.handlesBroken = readFlag (object->getProperty ("broken"));
        points.push_back (point);
    }
}

namespace
{
bool isFinitePoint (const CurvePoint& p) noexcept
{
    return std::isfinite (p.time) && std::isfinite (p.value) && std::isfinite (p.handleInX)
        && std::isfinite (p.handleInY) && std::isfinite (p.handleOutX) && std::isfinite (p.handleOutY);
}

bool holdsOnlyFiniteNumbers (const Note& note)
{
    if (! std::isfinite (note.startBeat) || ! std::isfinite (note.lengthBeats) || ! std::isfinite (note.microPitch))
        return false;

    for (const auto* points : { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints })
        if (! std::all_of (points->begin(), points->end(), isFinitePoint))
            return false;

    return true;
}
} // namespace

std::vector<Note> limitImportedNotes (std::vector<Note> notes)
{
    // The engine indexes its tables by note number and velocity, and the roll lays notes out by
    // start and length: a hand-edited file must not reach the store with values outside them.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const Note& n) { return ! holdsOnlyFiniteNumbers (n); }),
                 notes.end());

    for (auto& note : notes)
    {
        note.noteNumber = juce::jlimit (0, 127, note.noteNumber);
        note.velocity = juce::jlimit (1, 127, note.velocity);
        note.releaseVelocity = juce::jlimit (0, 127, note.releaseVelocity);
        note.startBeat = NoteTimeBounds::boundedStart (note.startBeat);
        note.lengthBeats = std::max (NoteStore::kMinNoteLength,
                                     NoteTimeBounds::boundedLength (note.startBeat, note.lengthBeats));
    }

    return notes;
}
