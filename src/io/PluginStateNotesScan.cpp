/*
 * Finds the byte ranges of the root's "Notes" element and of its direct children in one forward
 * pass, without building a tree. The scan hops from one "<" to the next and counts the open
 * elements; that depth tells the root, "Notes", its children and deeper elements apart. Two
 * helpers judge single tags for it: one finds where a start tag ends, the other compares the name.
 * A result is returned only once the end of "Notes" is reached, so the text after it is not
 * examined.
 */
#include "io/PluginStateNotesScan.h"

#include "io/XmlTextScan.h"

#include <cstring>

namespace
{
constexpr const char* kNotesTag = "Notes";
constexpr std::size_t kNotesTagLength = 5;

using XmlTextScan::skipPast;
using XmlTextScan::startsWith;

bool endsName (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

/** Whether the tag name starting at p is "Notes". */
bool namesNotes (const char* p, const char* end) noexcept
{
    // The length test must come before the read of p[5]: a text that stops right after the name
    // has no character there. Checking that character keeps a longer name such as "NotesExtra"
    // from matching.
    return startsWith (p, end, kNotesTag) && end - p > (std::ptrdiff_t) kNotesTagLength
           && endsName (p[kNotesTagLength]);
}

/** The end of a start tag beginning at p (its "<"): just past its ">", with selfClosing set for
    "/>". Quoted values are stepped over whole. Null for a tag without an end, or with a "<"
    outside its values. */
const char* endOfStartTag (const char* p, const char* end, bool& selfClosing) noexcept
{
    char quote = 0;

    for (++p; p < end; ++p)
    {
        const char c = *p;

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;

            continue;
        }

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '<')
            return nullptr;
        else if (c == '>')
        {
            // p has moved at least one character past the "<", so p[-1] is still inside the tag. A
            // "/" within quotes does not count, as the closing quote then stands before the ">".
            selfClosing = p[-1] == '/';
            return p + 1;
        }
    }

    return nullptr;
}
} // namespace

std::optional<PluginStateNotesScan> PluginStateNotesScan::scan (const char* text, std::size_t size)
{
    if (text == nullptr)
        return std::nullopt;

    const char* const begin = text;
    const char* const end = text + size;
    const char* p = text;
    int depth = 0;           // elements open before the tag at p
    bool rootSeen = false;
    bool inNotes = false;
    const char* childStart = nullptr;
    PluginStateNotesScan found;

    const auto offset = [begin] (const char* q) { return (std::size_t) (q - begin); };

    while (p < end)
    {
        p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));

        if (p == nullptr || end - p < 2)
            return std::nullopt;

        const char next = p[1];

        if (next == '?')
        {
            if ((p = skipPast (p + 2, end, "?>")) == nullptr)
                return std::nullopt;

            continue;
        }

        if (next == '!')
        {
            // Comments and CDATA may hold "<" and ">" that are not tags, so each is skipped to its
            // own closing mark.
            if (startsWith (p, end, "<!--"))
                p = skipPast (p + 4, end, "-->");
            else if (startsWith (p, end, "<![CDATA["))
                p = skipPast (p + 9, end, "]]>");
            else
                return std::nullopt;

            if (p == nullptr)
                return std::nullopt;

            continue;
        }

        if (next == '/')
        {
            const char* const tagStart = p;
            p = static_cast<const char*> (std::memchr (p, '>', (size_t) (end - p)));

            // The depth drops here, so the tests below see the level on which the closed element
            // stood: 1 for "Notes", 2 for a child of it.
            if (p == nullptr || --depth < 0)
                return std::nullopt;

            ++p;

            if (inNotes && depth == 1)
            {
                // The end of "Notes" itself: its name must say so, or the tags are not as written.
                if (! namesNotes (tagStart + 2, end))
                    return std::nullopt;

                found.contentEnd = offset (tagStart);
                return found;
            }

            if (inNotes && depth == 2)
                found.children.emplace_back (offset (childStart), offset (p));

            continue;
        }

        // A start tag.
        if (depth == 0 && rootSeen)
            return std::nullopt;

        bool selfClosing = false;
        const char* const tagStart = p;
        p = endOfStartTag (p, end, selfClosing);

        if (p == nullptr)
            return std::nullopt;

        if (depth == 0)
            rootSeen = true;

        if (depth == 1 && ! inNotes && namesNotes (tagStart + 1, end))
        {
            // In "<S><Notes><n/></Notes></S>" this is 10; the child becomes [10, 14) and
            // contentEnd is 14.
            found.contentStart = offset (p);

            if (selfClosing)
            {
                found.contentEnd = found.contentStart;
                return found;
            }

            inNotes = true;
            ++depth;
            continue;
        }

        if (inNotes && depth == 2)
        {
            if (selfClosing)
            {
                found.children.emplace_back (offset (tagStart), offset (p));
                continue;
            }

            childStart = tagStart;
        }

        if (! selfClosing)
            ++depth;
    }

    return std::nullopt;
}
