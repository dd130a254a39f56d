#include "transforms/lfo_groove_tuning/TuningFiles.h"

#include "io/UntrustedJson.h"
#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::String kExtension = ".nvtune";
constexpr int kTuningJsonDecimals = 15;
/** A tuning names at most a few thousand intervals: a larger file is none, and is not read. */
constexpr juce::int64 kMaxTuningFileBytes = 1024 * 1024;

/** The characters a tuning's name may hold that no file name may. */
const juce::String kUnsafeCharacters = " /\\:*?\"<>|";

/** JUCE's wildcards match case-sensitively here, while a tuning file's extension is matched as
    the systems that name files without case do. */
bool isTuningFile (const juce::File& file)
{
    return file.getFileName().endsWithIgnoreCase (kExtension);
}

/** The leading decimal integer of a line ("12 notes" gives 12); nothing when it has none. A
    number too long for an int comes back as a huge count, which the caller refuses. */
std::optional<long long> leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    if (! juce::CharacterFunctions::isDigit (*p))
        return std::nullopt;

    long long value = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        value = std::min (value * 10 + (*p - '0'), (long long) 1e15);

    return negative ? -value : value;
}

/** The leading decimal number of a text, 0 when it has none. */
double leadingNumber (const juce::String& text)
{
    return text.trim().getDoubleValue();
}

bool isDigits (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

/** A Scala value in cents, from the first word of its line (what follows is a comment): cents
    when it holds a period ("-5.0", "701.955"), else a ratio, "a/b" or a bare "a" meaning a/1.
    Nothing when the word is no such value: the line is not part of a scale. */
std::optional<double> scalaValueCents (const juce::String& line)
{
    const auto word = line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false);

    if (word.containsChar ('.'))
    {
        const auto unsignedPart = word.startsWithChar ('-') || word.startsWithChar ('+') ? word.substring (1) : word;

        if (! unsignedPart.containsOnly ("0123456789.") || unsignedPart.indexOfChar ('.') != unsignedPart.lastIndexOfChar ('.')
            || ! unsignedPart.containsAnyOf ("0123456789"))
            return std::nullopt;

        return word.getDoubleValue();
    }

    const auto numerator = word.upToFirstOccurrenceOf ("/", false, false);
    const auto denominator = word.containsChar ('/') ? word.fromFirstOccurrenceOf ("/", false, false) : juce::String ("1");

    if (! isDigits (numerator) || ! isDigits (denominator))
        return std::nullopt;

    // A zero on either side is no pitch, but the format's own readers pass it as unison.
    const double a = leadingNumber (numerator);
    const double b = leadingNumber (denominator);
    return a > 0.0 && b > 0.0 ? 1200.0 * std::log2 (a / b) : 0.0;
}

/** The file name without extension, as a name for a scale whose description is empty. */
juce::String scaleNameFromFile (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}
} // namespace

juce::File getTuningsFolder()
{
    const auto folder = KnownFolders::userApplicationData().getChildFile ("Norvalento").getChildFile ("tunings");
    folder.createDirectory();
    return folder;
}

juce::File tuningFileFor (const juce::String& name)
{
    juce::String safe;

    for (const auto c : name)
        safe << (kUnsafeCharacters.containsChar (c) ? juce::juce_wchar ('_') : c);

    return getTuningsFolder().getChildFile (safe + kExtension);
}

juce::String tuningFileText (const Tuning& tuning)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", tuning.name);
    object->setProperty ("category", tuning.category);
    object->setProperty ("rootDependent", tuning.rootDependent);
    object->setProperty ("numIntervals", tuning.numIntervals);

    juce::Array<juce::var> offsets;

    for (const double c : tuning.centOffsets)
        offsets.add (c);

    object->setProperty ("centOffsets", offsets);

    if (tuning.sourcePath.isNotEmpty())
        object->setProperty ("sourcePath", tuning.sourcePath);

    return juce::JSON::toString (juce::var (object.release()), true, kTuningJsonDecimals);
}

std::optional<Tuning> tuningFromFileText (const juce::String& text)
{
    // Nesting is bounded before the framework's parser recurses into it.
    if (UntrustedJson::isNestedTooDeep (text))
        return std::nullopt;

    // Any JSON value, not only an object: a file holding a bare number still names a tuning.
    const auto parsed = juce::JSON::fromString (text);

    if (parsed.isVoid() && text.trim() != "null")
        return std::nullopt;

    Tuning t;
    t.name = "Custom";
    t.category = "Custom";
    t.builtIn = false;

    if (! parsed.isObject())
        return t;

    const auto read = [&parsed] (const char* key) { return parsed.getProperty (key, {}); };

    if (const auto v = read ("name"); ! v.isVoid())
        t.name = v.toString();

    if (const auto v = read ("rootDependent"); ! v.isVoid())
        t.rootDependent = (bool) v;

    if (const auto v = read ("numIntervals"); ! v.isVoid())
        t.numIntervals = (int) v;

    if (const auto* offsets = read ("centOffsets").getArray())
        for (const auto& c : *offsets)
            t.centOffsets.push_back ((double) c);

    if (const auto v = read ("sourcePath"); ! v.isVoid())
        t.sourcePath = v.toString();

    return t;
}

void writeTuningFile (const Tuning& tuning)
{
    tuningFileFor (tuning.name).replaceWithText (tuningFileText (tuning), false, false, "\n");
}

std::vector<Tuning> loadCustomTunings (std::vector<juce::File>* files)
{
    auto found = getTuningsFolder().findChildFiles (juce::File::findFiles, false, "*");
    found.removeIf ([] (const juce::File& f) { return ! isTuningFile (f); });

    // A position in the list names a tuning, so the list must come in the same order every time.
    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
               {
                   const int c = a.getFileName().compareIgnoreCase (b.getFileName());
                   return c != 0 ? c < 0 : a.getFileName() < b.getFileName();
               });

    std::vector<Tuning> tunings;

    if (files != nullptr)
        files->clear();

    for (const auto& file : found)
    {
        juce::String text;

        if (RegularFile::loadText (file, text, kMaxTuningFileBytes).failed())
            continue;

        if (auto tuning = tuningFromFileText (text))
        {
            tunings.push_back (std::move (*tuning));

            if (files != nullptr)
                files->push_back (file);
        }
    }

    return tunings;
}

std::optional<Tuning> Tuning::fromScalaFile (const juce::File& file, juce::String* refusal)
{
    Tuning t;
    t.category = "Custom";
    t.builtIn = false;
    t.sourcePath = file.getFullPathName();

    juce::String text;

    if (const auto loaded = RegularFile::loadText (file, text, kMaxTuningFileBytes); loaded.failed())
    {
        if (refusal != nullptr)
            *refusal = loaded.getErrorMessage();

        return std::nullopt;
    }

    juce::StringArray lines;
    lines.addLines (text);

    enum class State { description, count, values };
    auto state = State::description;
    std::optional<long long> count;
    std::vector<double> values;

    for (int lineIndex = 0; lineIndex < lines.size(); ++lineIndex)
    {
        const auto trimmed = lines[lineIndex].trim();

        if (trimmed.startsWithChar ('!'))
            continue;

        if (state == State::description)
        {
            t.name = trimmed.isNotEmpty() ? trimmed : scaleNameFromFile (file);
            state = State::count;
        }
        else if (state == State::count)
        {
            count = leadingInteger (trimmed).value_or (0);
            state = State::values;

            // A count the reader cannot size a table for: refused before anything is allocated.
            if (*count < 1 || *count > kMaxScalaDegrees)
                break;
        }
        else if ((long long) values.size() < *count && trimmed.isNotEmpty())
        {
            // A line that is no pitch would shift every later degree: the file is refused.
            const auto value = scalaValueCents (trimmed);

            if (! value.has_value())
            {
                if (refusal != nullptr)
                    *refusal = "Line " + juce::String (lineIndex + 1) + " is not a pitch: \"" + trimmed.substring (0, 40) + "\"";

                return std::nullopt;
            }

            values.push_back (*value);
        }
    }

    if (! count.has_value() || *count < 1 || *count > kMaxScalaDegrees)
    {
        if (refusal != nullptr)
            *refusal = ! count.has_value() ? juce::String ("The file names no number of notes.")
                                           : "It declares " + juce::String (*count) + " notes; a scale needs 1 to "
                                                 + juce::String (kMaxScalaDegrees) + ".";
        return std::nullopt;
    }

    t.numIntervals = (int) *count;
    t.centOffsets.assign ((size_t) t.numIntervals, 0.0);

    // The last listed value is the period (normally the octave), which degree 0 already stands for.
    // Each degree's offset is measured from the semitone its equal step lies nearest (the key it
    // is played on in a twelve-degree scale), so that every degree sounds where the file puts it.
    for (int k = 1; k < t.numIntervals && (size_t) (k - 1) < values.size(); ++k)
        t.centOffsets[(size_t) k] = values[(size_t) (k - 1)] - t.degreeCents (k);

    t.rootDependent = t.numIntervals == 12;
    return t;
}
