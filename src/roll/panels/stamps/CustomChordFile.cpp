/*
 * Turns custom chords into JSON text and back, and moves that text to and from disk. Reading goes
 * from text to a parsed tree, then through chordsOf, readChord and readInterval, which limit sizes
 * and fill in missing values instead of rejecting a chord. Both parse and read end in chordsOf, so
 * the same limits hold for text and for files.
 */
#include "roll/panels/stamps/CustomChordFile.h"

#include "io/SafeFileWrite.h"
#include "io/UntrustedJson.h"
#include "platform/RegularFile.h"

#include <cmath>

namespace CustomChordFile
{
namespace
{
int readInterval (const juce::var& element)
{
    // Limited while still 64 bits wide: 4294967303 becomes 127, where narrowing first would give
    // 7.
    if (element.isInt() || element.isInt64() || element.isBool())
        return static_cast<int> (juce::jlimit<juce::int64> (-kWidestInterval, kWidestInterval, static_cast<juce::int64> (element)));

    const auto number = static_cast<double> (element);

    // Must come before the cast below, since converting NaN to an int is undefined.
    if (! std::isfinite (number))
        return 0;

    // Fractions are cut toward zero: 4.9 gives 4 and -4.9 gives -4.
    return static_cast<int> (std::trunc (juce::jlimit (static_cast<double> (-kWidestInterval), static_cast<double> (kWidestInterval), number)));
}

CustomChord readChord (const juce::var& element)
{
    CustomChord chord;
    chord.name = element.getProperty ("name", "Custom").toString();
    chord.family = element.getProperty ("family", "Custom").toString();
    chord.allowInversions = static_cast<bool> (element.getProperty ("allowInversions", true));

    if (const auto* intervals = element.getProperty ("intervals", {}).getArray())
        for (int i = 0; i < std::min (intervals->size(), kMaxIntervals); ++i)
            chord.intervals.push_back (readInterval (intervals->getReference (i)));

    // A chord always sounds its root.
    if (chord.intervals.empty())
        chord.intervals.push_back (0);

    return chord;
}

std::vector<CustomChord> chordsOf (const juce::Array<juce::var>& elements)
{
    std::vector<CustomChord> chords;

    // Past the cap the rest of the list is left unread: a small file of empty chords would
    // otherwise fill the memory.
    for (int i = 0; i < std::min (elements.size(), kMaxChords); ++i)
        chords.push_back (readChord (elements.getReference (i)));

    return chords;
}
} // namespace

std::optional<std::vector<CustomChord>> parse (const juce::String& text)
{
    juce::var root;

    // An empty array passes and gives an empty list, which is distinct from nothing.
    if (UntrustedJson::parseText (text, root).failed() || ! root.isArray())
        return std::nullopt;

    return chordsOf (*root.getArray());
}

juce::String format (const std::vector<CustomChord>& chords)
{
    juce::Array<juce::var> list;

    for (const auto& chord : chords)
    {
        // The var made from it below takes shared ownership, so it is not deleted by hand.
        auto* object = new juce::DynamicObject();
        object->setProperty ("name", chord.name);
        object->setProperty ("family", chord.family);
        object->setProperty ("allowInversions", chord.allowInversions);

        juce::Array<juce::var> intervals;
        for (const int interval : chord.intervals)
            intervals.add (interval);
        object->setProperty ("intervals", intervals);

        list.add (juce::var (object));
    }

    return juce::JSON::toString (list, true);
}

juce::Result read (const juce::File& file, std::vector<CustomChord>& out)
{
    juce::String text;

    if (auto loaded = RegularFile::loadText (file, text, kMaxFileBytes); loaded.failed())
        return loaded;

    juce::var root;

    if (auto parsed = UntrustedJson::parseText (text, root); parsed.failed())
        return parsed;

    if (! root.isArray())
        return juce::Result::fail ("It holds no list of chords.");

    // Reached only when every check has passed, so a failed read leaves the caller's list as it
    // was.
    out = chordsOf (*root.getArray());
    return juce::Result::ok();
}

bool write (const juce::File& file, const std::vector<CustomChord>& chords)
{
    const auto text = format (chords);
    const auto utf8 = text.toUTF8();
    // The byte count includes the closing zero, which must not reach the file. The pointer reads
    // the storage of text, so text has to live until the save returns.
    return saveFileSafely (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}
} // namespace CustomChordFile
