#include "roll/panels/stamps/StampLibrary.h"

#include "ui/foundation/Settings.h"

#include <algorithm>

// The pattern library's files are small JSON documents: the name, tags, total beats, pitch span,
// creation time and the notes (pitch, start, length, velocity, micro-pitch and pitch curve).

namespace
{
const char* const kStampExtension = ".nvkstamp";

juce::var noteToVar (const Note& note)
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("nn", note.noteNumber);
    obj->setProperty ("start", note.startBeat);
    obj->setProperty ("len", note.lengthBeats);
    obj->setProperty ("vel", note.velocity);
    obj->setProperty ("micro", note.microPitch);

    juce::Array<juce::var> points;
    for (const auto& p : note.pitchPoints)
        points.add (juce::Array<juce::var> { p.time, p.value });
    obj->setProperty ("pp", points);
    return obj;
}

std::optional<Note> noteFromVar (const juce::var& v)
{
    if (! v.isObject())
        return std::nullopt;

    Note note;
    note.noteNumber = juce::jlimit (0, 127, (int) v.getProperty ("nn", 60));
    note.startBeat = std::max (0.0, (double) v.getProperty ("start", 0.0));
    note.lengthBeats = std::max (Note::kMinCurveLength, (double) v.getProperty ("len", 1.0));
    note.velocity = juce::jlimit (1, 127, (int) v.getProperty ("vel", 100));
    note.microPitch = (double) v.getProperty ("micro", 0.0);

    if (const auto* points = v.getProperty ("pp", {}).getArray())
        for (const auto& p : *points)
            if (const auto* pair = p.getArray(); pair != nullptr && pair->size() == 2)
                note.pitchPoints.emplace_back ((double) (*pair)[0], (double) (*pair)[1]);
    return note;
}

juce::String sanitisedFileName (const juce::String& name)
{
    auto clean = juce::File::createLegalFileName (name.trim());
    return clean.isEmpty() ? juce::String ("Pattern") : clean;
}
} // namespace

StampLibrary& StampLibrary::getInstance()
{
    static StampLibrary library;
    return library;
}

juce::File StampLibrary::getUserFolder() const
{
    return userFolder == juce::File() ? getAppDataFolder().getChildFile ("Stamps") : userFolder;
}

void StampLibrary::setUserFolder (const juce::File& folder)
{
    userFolder = folder;
}

PatternStamp* StampLibrary::getPattern (int index) noexcept
{
    return index >= 0 && index < size() ? &patterns[(size_t) index] : nullptr;
}

int StampLibrary::indexOfFile (const juce::File& file) const
{
    if (file == juce::File())
        return -1;

    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i].file == file)
            return (int) i;
    return -1;
}

void StampLibrary::reload()
{
    patterns.clear();
    const auto folder = getUserFolder();

    const auto readFolder = [this] (const juce::File& dir, bool factory) {
        auto files = dir.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kStampExtension);
        std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b) {
            return a.getFileName().compareNatural (b.getFileName()) < 0;
        });

        for (const auto& file : files)
            if (auto pattern = readPatternStampFile (file))
            {
                pattern->isFactory = factory;
                patterns.push_back (std::move (*pattern));
            }
    };

    readFolder (folder, false);
    readFolder (folder.getChildFile ("Factory"), true);
    rebuildTagList();
}

void StampLibrary::rebuildTagList()
{
    tags.clear();
    for (const auto& p : patterns)
        for (const auto& tag : p.tags)
            tags.addIfNotAlreadyThere (tag);
}

std::vector<int> StampLibrary::findMatching (const juce::String& search, const juce::String& tag) const
{
    std::vector<int> found;
    const auto text = search.trim();

    for (size_t i = 0; i < patterns.size(); ++i)
    {
        const auto& p = patterns[i];
        if ((text.isEmpty() || p.name.containsIgnoreCase (text)) && (tag.isEmpty() || p.tags.contains (tag)))
            found.push_back ((int) i);
    }
    return found;
}

bool StampLibrary::saveStamp (PatternStamp pattern)
{
    const auto folder = getUserFolder();
    if (! folder.createDirectory())
        return false;

    pattern.isFactory = false;
    pattern.file = folder.getNonexistentChildFile (sanitisedFileName (pattern.name), kStampExtension, false);

    if (! writePatternStampFile (pattern))
        return false;

    patterns.push_back (std::move (pattern));
    rebuildTagList();
    return true;
}

void StampLibrary::removePattern (int index)
{
    if (index < 0 || index >= size())
        return;

    patterns.erase (patterns.begin() + index);
    rebuildTagList();
}

bool writePatternStampFile (const PatternStamp& pattern)
{
    if (pattern.file == juce::File() || pattern.isFactory)
        return false;

    auto* obj = new juce::DynamicObject();
    obj->setProperty ("name", pattern.name);
    obj->setProperty ("totalBeats", pattern.totalBeats);
    obj->setProperty ("pitchSpan", pattern.pitchSpan);
    obj->setProperty ("created", pattern.created.toISO8601 (true));

    juce::Array<juce::var> tags;
    for (const auto& t : pattern.tags)
        tags.add (t);
    obj->setProperty ("tags", tags);

    juce::Array<juce::var> notes;
    for (const auto& n : pattern.notes)
        notes.add (noteToVar (n));
    obj->setProperty ("notes", notes);

    juce::TemporaryFile temp (pattern.file);
    return temp.getFile().replaceWithText (juce::JSON::toString (juce::var (obj))) && temp.overwriteTargetFileWithTemporary();
}

std::optional<PatternStamp> readPatternStampFile (const juce::File& file)
{
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    if (! parsed.isObject())
        return std::nullopt;

    PatternStamp pattern;
    pattern.file = file;
    pattern.name = parsed.getProperty ("name", file.getFileNameWithoutExtension()).toString();
    pattern.totalBeats = (double) parsed.getProperty ("totalBeats", 0.0);
    pattern.pitchSpan = (int) parsed.getProperty ("pitchSpan", 0);
    pattern.created = juce::Time::fromISO8601 (parsed.getProperty ("created", {}).toString());

    if (const auto* tags = parsed.getProperty ("tags", {}).getArray())
        for (const auto& t : *tags)
            if (t.toString().trim().isNotEmpty())
                pattern.tags.addIfNotAlreadyThere (t.toString().trim());

    if (const auto* notes = parsed.getProperty ("notes", {}).getArray())
        for (const auto& n : *notes)
            if (auto note = noteFromVar (n))
                pattern.notes.push_back (std::move (*note));

    return pattern;
}
