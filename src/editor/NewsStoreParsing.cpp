/*
 * Turns the text of the two service documents into bounded lists for the store, taking nothing in
 * them on faith. Both document parsers follow one path: they take the named array, cut each text
 * to its limit, skip elements that lack a required part and stop once enough are kept. A news link
 * must also pass isTrustedLinkUrl, which judges the host alone. Only parseReleaseNotes changes the
 * store, and it takes the mutex just for the final exchange; the other parsers return their
 * results and can run on any thread.
 */
#include "editor/MakerWebsite.h"
#include "editor/NewsStore.h"
#include "io/UntrustedJson.h"

namespace
{
// These limits count characters, not bytes, so non-ASCII text may take more bytes than the number
// says.
constexpr int kVersionChars = 24;
constexpr int kReleasedOnChars = 24;
constexpr int kBodyChars = 60000;
constexpr int kHeadingChars = 40;
constexpr int kLineChars = 400;

constexpr int kIdChars = 64;
constexpr int kTitleChars = 140;
constexpr int kNewsBodyChars = 2000;
constexpr int kShortLabelChars = 40;

juce::String cut (const juce::String& text, int maxChars)
{
    return text.substring (0, maxChars);
}

juce::String textOf (const juce::var& object, const char* key, int maxChars)
{
    return cut (UntrustedJson::readText (object, key), maxChars);
}

// Only lower case is accepted because the address was lowered before. A percent sign, an
// underscore, a bracket or a non-ASCII letter in the host makes the whole link fail.
bool isHostCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The host: the authority ends at the first "/", "?" or "#"; user information before the last
// "@" and a port after the first ":" are not part of it. An authority with a backslash has no
// host: a browser reads the backslash as a slash, while the same address with the backslash
// encoded (as it is when it leaves the program) puts the host after the "@", so the two
// readings could name different hosts.
juce::String hostOf (const juce::String& lowerCaseAddress)
{
    const int schemeEnd = lowerCaseAddress.indexOf ("://");

    if (schemeEnd < 0)
        return {};

    auto authority = lowerCaseAddress.substring (schemeEnd + 3);
    const int end = authority.indexOfAnyOf ("/?#");

    if (end >= 0)
        authority = authority.substring (0, end);

    if (authority.containsChar ('\\'))
        return {};

    if (const int at = authority.lastIndexOfChar ('@'); at >= 0)
        authority = authority.substring (at + 1);

    if (const int colon = authority.indexOfChar (':'); colon >= 0)
        authority = authority.substring (0, colon);

    return authority;
}
} // namespace

//==============================================================================
bool isTrustedLinkUrl (const juce::String& address)
{
    // The lowered copy serves the comparisons only. The caller keeps the address as received,
    // because its path may be case-sensitive.
    const auto lower = address.toLowerCase();

    if (! lower.startsWith ("https://"))
        return false;

    const auto host = hostOf (lower);

    if (host.isEmpty())
        return false;

    for (auto p = host.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isHostCharacter (*p))
            return false;

    for (const auto* domain : kMakerWebsite.trustedDomains)
        if (host == domain || host.endsWith (juce::String (".") + domain))
            return true;

    return false;
}

//==============================================================================
std::optional<std::vector<NewsEntry>> NewsStore::parseNewsDocument (const juce::String& documentText)
{
    const auto array = UntrustedJson::parseArrayMember (documentText, "entries");

    // An empty array is still a valid document and gives an empty list, which callers can tell
    // apart from nothing.
    if (! array.has_value())
        return std::nullopt;

    std::vector<NewsEntry> kept;

    for (const auto& element : *array)
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        NewsEntry entry;
        entry.id = textOf (element, "id", kIdChars);
        entry.title = textOf (element, "title", kTitleChars);
        entry.body = textOf (element, "body", kNewsBodyChars);
        entry.dateLabel = textOf (element, "date_label", kShortLabelChars);
        entry.ctaLabel = textOf (element, "cta_label", kShortLabelChars);
        entry.ctaDestLabel = textOf (element, "cta_dest_label", kShortLabelChars);

        // The address is not cut here like the other texts, as a shortened one could lead
        // elsewhere.
        if (const auto url = UntrustedJson::readText (element, "cta_url"); isTrustedLinkUrl (url))
            entry.ctaUrl = url;

        // A button that could open nothing is not shown at all.
        if (entry.ctaUrl.isEmpty())
            entry.ctaLabel = {};

        // Tested after cutting, so ids that agree in their first 64 characters become the same id.
        if (entry.id.isEmpty() || entry.title.isEmpty())
            continue;

        kept.push_back (std::move (entry));

        // Counts kept entries, so skipped elements do not use up the limit.
        if (static_cast<int> (kept.size()) == maxNewsEntries)
            break;
    }

    return kept;
}

//==============================================================================
bool NewsStore::parseReleaseNotes (const juce::String& documentText)
{
    const auto array = UntrustedJson::parseArrayMember (documentText, "versions");

    if (! array.has_value())
        return false;

    std::vector<ReleaseNotesVersion> kept;

    for (const auto& element : *array)
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        ReleaseNotesVersion version;
        version.version = textOf (element, "version", kVersionChars);
        version.releasedOn = textOf (element, "released_on", kReleasedOnChars);
        version.sections = parseReleaseNotesBody (textOf (element, "body", kBodyChars));

        // A body of blank lines only yields no section, so its version is dropped here.
        if (version.version.isEmpty() || version.sections.empty())
            continue;

        kept.push_back (std::move (version));

        if (static_cast<int> (kept.size()) == maxReleaseNotesVersions)
            break;
    }

    if (kept.empty())
        return false;

    // The lock covers only the swap. It is released before kept is destroyed, so the old notes are
    // freed outside it.
    const std::lock_guard<std::mutex> lock (entriesMutex);
    releaseNotes.swap (kept);
    return true;
}

std::vector<ReleaseNotesSection> NewsStore::parseReleaseNotesBody (const juce::String& body)
{
    std::vector<ReleaseNotesSection> result;
    ReleaseNotesSection current;
    int bodyLines = 0;

    // A heading without lines still makes a section; only a wholly empty one is dropped, so a body
    // that opens with a heading gets no blank section in front.
    auto appendCurrent = [&] {
        if (current.heading.isNotEmpty() || ! current.lines.isEmpty())
            result.push_back (std::move (current));

        current = {};
    };

    juce::StringArray lines;
    lines.addTokens (body, "\n", {});

    for (const auto& rawLine : lines)
    {
        // Trimming also removes the carriage return that a Windows line ending leaves after the
        // split.
        const auto line = rawLine.trim();

        if (line.isEmpty())
            continue;

        // The space is part of the marker: "### Details" stays an ordinary line, hashes included.
        if (line.startsWith ("## "))
        {
            appendCurrent();
            current.heading = cut (line.substring (3).trim(), kHeadingChars);

            if (static_cast<int> (result.size()) >= maxBodySections)
                break;

            continue;
        }

        if (++bodyLines > maxBodyLines)
            break;

        current.lines.add (line.startsWith ("- ") ? cut (line.substring (2).trim(), kLineChars)
                                                  : cut (line, kLineChars));
    }

    // No heading follows the last section to close it, so it is added here, also after an early
    // break.
    appendCurrent();
    return result;
}

// These texts do not pass through parseReleaseNotesBody, so they are written without bullet
// markers and its cuts do not apply.
std::vector<ReleaseNotesSection> NewsStore::builtInReleaseNotes()
{
    ReleaseNotesSection highlights { "Highlights", {
        "Expressive notes: every note carries its own pitch curve, pressure, slide and pan.",
        "MPE or pitch wheel: play the sketch to any synth, one channel per note or one shared bend.",
        "Voice to notes: sing into the plug-in and get notes with their expression.",
        "Built-in instruments: a wavetable synth and a sampler play the sketch with no other plug-in.",
        "Transforms for shaping phrases: arpeggiate, strum, chop, quantize and more.",
    } };

    ReleaseNotesSection improved { "Improved", {
        "Smoother curve drawing on dense sketches.",
        "Sketch files: your whole sketch, synth settings included, in one file.",
        "Clearer status messages while recording and exporting.",
    } };

    ReleaseNotesSection fixed { "Fixed", {
        "Stuck notes no longer linger after the transport stops.",
        "These are the notes that came with the plug-in: connect to the internet once to get the complete release notes.",
    } };

    return { highlights, improved, fixed };
}
