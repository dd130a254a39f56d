#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading JSON that came from outside the program (the maker's service, or any file of the
    user's: settings, themes, presets, tunings, chords, stamps, sketches): anything may arrive, so
    nothing here may crash, recurse without bound or read an object's type where text was
    expected. Every JSON file is read through readFile.
*/
struct UntrustedJson
{
    /** Deeper documents are refused before parsing: the framework's parser recurses once per
        level, and a reply of nothing but brackets would otherwise exhaust the stack. */
    static constexpr int maxNestingDepth = 64;

    /** True when arrays and objects are nested more than maxDepth deep anywhere in the text
        (brackets inside strings do not count). Stops scanning at the first level too deep. */
    static bool isNestedTooDeep (const juce::String& text, int maxDepth = maxNestingDepth);

    /** The parsed value, or a void var when the text is nested too deep or is not JSON. */
    static juce::var parse (const juce::String& text);

    /** The parsed value, or why the text is refused ("It is nested more than 64 levels deep.",
        "It is not valid JSON: ..."). */
    static juce::Result parseText (const juce::String& text, juce::var& out);

    /** A JSON file: read through the regular-file gate (nothing that is not a regular file is
        opened, nothing above maxBytes is read), then parsed as parseText does. */
    static juce::Result readFile (const juce::File& file, juce::int64 maxBytes, juce::var& out);

    /** The array under the key of a document that must be an object; nothing when the text is
        not such a document (not JSON, too deep, not an object, or the member not an array). */
    static std::optional<juce::Array<juce::var>> parseArrayMember (const juce::String& text, const juce::Identifier& key);

    /** The member as text: strings as they are, numbers and booleans as their decimal text,
        anything else (missing, null, an array, an object) as empty. */
    static juce::String readText (const juce::var& object, const juce::Identifier& key);
};
