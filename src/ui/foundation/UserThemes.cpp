/*
 * Keeps named colour themes as JSON files and mirrors them in an in-memory list. Saving copies the
 * ThemeStore's current skin into an entry, finds a free file name, writes the file and only then
 * lists the entry. Loading runs the other way: a size-limited read, a strict parse, then one
 * colour per role with a fallback for what is missing. An empty entry name tells the folder scan
 * that a file is no theme. Entries are addressed by position, so an index can go stale after a
 * reload or a deletion.
 */
#include "ui/foundation/UserThemes.h"

#include "io/SafeFileWrite.h"
#include "io/UntrustedJson.h"
#include "platform/RegularFile.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
// Keys of the colour members, in role order.
const juce::Identifier colourKeys[ThemeSkin::numColourRoles] = {
    "background", "headerBg", "accent", "accent2", "noteDefault", "gridLine", "playheadColor", "playColor"
};

constexpr int themeFileVersion = 1;
/** A theme file holds a few colours: anything much larger is no theme and is not read. */
constexpr juce::int64 kMaxThemeFileBytes = 1 << 20;

// Lower-case hexadecimal without prefix or leading zeros, as theme files hold colours.
juce::String colourToThemeText (juce::Colour colour)
{
    // Missing leading zeros lose nothing: 0x0012ab34 is written as "12ab34" and reads back as the
    // same value.
    return juce::String::toHexString (colour.getARGB());
}

// Exactly one JSON value of any kind, in place of the framework's parser, which accepts only an
// object or an array at the top: wrapping the text in an array lets that parser read a lone
// number too, and rejects trailing text or an empty file.
bool parseJsonValue (const juce::String& text, juce::var& result)
{
    juce::var wrapped;

    if (UntrustedJson::parseText ("[" + text + "\n]", wrapped).failed())
        return false;

    const auto* values = wrapped.getArray();

    // Empty text gives an empty array and "1, 2" gives two elements; both are refused.
    if (values == nullptr || values->size() != 1)
        return false;

    result = values->getReference (0);
    return true;
}

UserThemeEntry entryFromCurrentSkin (const juce::String& name)
{
    UserThemeEntry entry;
    // Assigns the ThemeSkin part alone, the skin's own name included, so the new name has to be
    // set afterwards. The file path stays empty for the caller to fill.
    static_cast<ThemeSkin&> (entry) = ThemeStore::get().getCurrentSkin();
    entry.name = name;
    entry.createdDate = juce::String (juce::Time::currentTimeMillis());
    return entry;
}

juce::File findFreeThemeFile (const juce::File& folder, const juce::String& stem)
{
    // Anything already at a name, a folder too, is passed over: the write could not replace it.
    auto candidate = folder.getChildFile (stem + UserThemes::fileExtension);

    // With "Blue" and "Blue_2" taken, the result is "Blue_3".
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getChildFile (stem + "_" + juce::String (n) + UserThemes::fileExtension);

    return candidate;
}
} // namespace

//==============================================================================
UserThemes& getUserThemeList()
{
    static UserThemes list;
    return list;
}

juce::File getThemesFolder()
{
    return getAppDataFolder().getChildFile ("Themes");
}

//==============================================================================
juce::Colour readThemeColour (const juce::var& json, const juce::Identifier& key, juce::Colour fallback)
{
    auto* object = json.getDynamicObject();

    if (object == nullptr || ! object->hasProperty (key))
        return fallback;

    const auto& value = object->getProperty (key);

    // "#ff3a3a48" reads as 0xff3a3a48, but six digits such as "3a3a48" leave the alpha at zero, a
    // fully transparent colour.
    if (value.isString())
        return juce::Colour (static_cast<juce::uint32> (value.toString().getHexValue32()));

    // Going through 64 bits accepts both spellings of a colour: 4294967295 and -1 each become
    // 0xffffffff.
    if (value.isInt() || value.isInt64())
        return juce::Colour (static_cast<juce::uint32> (static_cast<juce::int64> (value)));

    return fallback;
}

UserThemeEntry readUserThemeFile (const juce::File& file)
{
    UserThemeEntry entry;
    entry.filePath = file.getFullPathName();
    // The grid opacity is not part of the file, so an entry read from disk gets the default.
    entry.gridOpacity = ThemeSkin::defaultGridOpacity;

    juce::var json;

    juce::String text;

    // Leaves with the name still empty, which makes scanFolder pass the file over.
    if (RegularFile::loadText (file, text, kMaxThemeFileBytes).failed() || ! parseJsonValue (text, json))
        return entry;

    auto* object = json.getDynamicObject();

    // The file name stands in only when there is no "name" member; an explicit "" is kept and so
    // hides the theme from the list.
    entry.name = object != nullptr ? (object->hasProperty ("name") ? object->getProperty ("name").toString()
                                                                   : file.getFileNameWithoutExtension())
                                   : file.getFileNameWithoutExtension();

    if (object != nullptr && object->hasProperty ("createdDate"))
        entry.createdDate = object->getProperty ("createdDate").toString();

    const auto fallbacks = ThemeSkin::createCustomSkin();

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        entry.setRole (role, readThemeColour (json, colourKeys[role], fallbacks.getRole (role)));

    return entry;
}

bool writeUserThemeFile (const UserThemeEntry& entry)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", entry.name);
    object->setProperty ("version", themeFileVersion);

    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        object->setProperty (colourKeys[role], colourToThemeText (entry.getRole (role)));

    object->setProperty ("createdDate", entry.createdDate);

    // The var takes over the object by reference count, so the unique_ptr must let go of it, or
    // both would delete it.
    const auto text = juce::JSON::toString (juce::var (object.release()), true);
    const juce::File target (entry.filePath);

    // Collapses to LF first: expanding directly would turn an existing CR LF into CR CR LF.
    const auto lines = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    return saveFileSafely (target, lines.toRawUTF8(), lines.getNumBytesAsUTF8());
}

//==============================================================================
void UserThemes::reload()
{
    // scanFolder only appends, so without this a reload would list the old themes twice.
    entries.clear();

    const auto folder = getThemesFolder();
    folder.createDirectory();  // a folder that cannot be made simply lists nothing
    scanFolder (folder);
}

void UserThemes::scanFolder (const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension))
    {
        auto entry = readUserThemeFile (file);

        if (entry.name.isNotEmpty())
            entries.push_back (std::move (entry));
    }
}

juce::Result UserThemes::saveTheme (const juce::String& name)
{
    const auto trimmed = name.trim();
    const auto themeName = trimmed.isNotEmpty() ? trimmed : juce::String (defaultThemeName);

    const auto folder = getThemesFolder();

    if (const auto made = folder.createDirectory(); made.failed())
        return juce::Result::fail ("Failed to create the themes folder:\n" + folder.getFullPathName());

    auto entry = entryFromCurrentSkin (themeName);
    entry.filePath = findFreeThemeFile (folder, makeFileStem (themeName)).getFullPathName();

    if (! writeUserThemeFile (entry))
        return juce::Result::fail ("Failed to save theme to:\n" + entry.filePath);

    // Appending can move the vector's storage, so references obtained from operator[] or
    // getEntries() must not be held across a save.
    entries.push_back (std::move (entry));
    return juce::Result::ok();
}

void UserThemes::deleteTheme (int index)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return;

    const auto position = entries.begin() + index;

    if (const juce::File file (position->filePath); file.existsAsFile())
        file.deleteFile();

    entries.erase (position);
}

void UserThemes::applyTheme (int index)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return;

    const auto& entry = entries[static_cast<size_t> (index)];
    auto& store = ThemeStore::get();

    // The custom skin is filled before it is made current, so the switch finds the new colours and
    // name in place.
    for (int role = 0; role < ThemeSkin::numColourRoles; ++role)
        store.setCustomColour (role, entry.getRole (role));

    store.setCustomSkinName (entry.name);
    store.setSkinIndex (store.getCustomSkinIndex());
}

juce::String UserThemes::makeFileStem (const juce::String& themeName)
{
    static constexpr const char* keptCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

    // Characters are paired by position, so both strings must stay ten long. "My Theme: Ü" becomes
    // "My_Theme__": blanks and colon are replaced, then the letter outside ASCII is dropped.
    const auto stem = themeName.replaceCharacters (" /\\:*?\"<>|", "__________")
                               .retainCharacters (keptCharacters);

    return stem.isNotEmpty() ? stem : juce::String ("theme");
}
