#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

/** Where the root's "Notes" element lies in the text of a plug-in state document, and where each
    of its child elements does, found by a scan of the tags that parses nothing.

    The parsed form of a whole sketch takes several times the room of its text, nearly all of it
    for the notes: a large document is parsed without its notes, and each note alone, with this. */
struct PluginStateNotesScan
{
    /** Just after the "Notes" start tag; for an element written "<Notes/>", just after it. */
    std::size_t contentStart = 0;
    /** At the "<" of the "Notes" end tag; equal to contentStart for "<Notes/>". */
    std::size_t contentEnd = 0;
    /** Each child element's text, [first, second), in document order. */
    std::vector<std::pair<std::size_t, std::size_t>> children;

    /** The first "Notes" child of the first element of the text. Nothing when there is none, or
        when the text holds what the scan does not follow (a second top-level element, a tag left
        open, a declaration, an end tag that does not close "Notes" where it must): such text is
        parsed whole instead, as any document is. */
    static std::optional<PluginStateNotesScan> scan (const char* text, std::size_t size);
};
