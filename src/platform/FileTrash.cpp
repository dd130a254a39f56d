/*
 * Moves a file into the home trash on Linux and BSD by writing its info file first and moving the
 * file second; elsewhere JUCE does the move. The info file doubles as the claim on a name, so each
 * path that gives up on a name after claiming it must delete that info file again. No state is
 * kept between calls: the folders are worked out and, where missing, created on each move.
 */
#include "platform/FileTrash.h"

#include <cstring>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
constexpr int kMaxNameAttempts = 10000;
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

/** The folder and any missing parent, the trash's own folders readable by the user alone. */
bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    if (! folder.getParentDirectory().isDirectory() && ! folder.getParentDirectory().createDirectory())
        return false;

    // Only this last folder gets the private mode; missing parents come from createDirectory()
    // above. The second isDirectory() accepts a folder that another process made between the first
    // test and mkdir.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), kPrivateFolder) == 0 || folder.isDirectory();
}

/** "name", then "stem.2.ext", "stem.3.ext", ...: the extension stays last so that the file
    browser still knows the kind of file. */
juce::String candidateName (const juce::File& file, int attempt)
{
    if (attempt == 1)
        return file.getFileName();

    return file.getFileNameWithoutExtension() + "." + juce::String (attempt) + file.getFileExtension();
}

juce::String deletionDate()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
}

/** Creates the info file only when no such file exists yet; false when the name is taken. */
bool createInfoExclusively (const juce::File& info, const juce::String& text, bool& nameTaken)
{
    nameTaken = false;
    // O_EXCL makes the existence test and the creation one step, so of two processes trying the
    // same name only one succeeds.
    const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, kPrivateFile);

    if (fd < 0)
    {
        // Only EEXIST is worth another name; other errors, such as a full disk or missing rights,
        // would come back for the next name too.
        nameTaken = errno == EEXIST;
        return false;
    }

    const auto utf8 = text.toStdString();
    const bool written = ::write (fd, utf8.data(), utf8.size()) == (ssize_t) utf8.size();
    ::close (fd);

    // A partly written info file would keep the name occupied and describe nothing usable.
    if (! written)
        info.deleteFile();

    return written;
}
#endif
} // namespace

juce::File FileTrash::homeTrashFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    if (const char* dataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const juce::String path { juce::CharPointer_UTF8 (dataHome) };

        // JUCE counts a path starting with "~" as absolute, hence the extra test. Such a value,
        // like an empty or relative one, falls through to the default below.
        if (juce::File::isAbsolutePath (path) && ! path.startsWith ("~"))
            return juce::File (path).getChildFile ("Trash");
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
   #else
    return {};
   #endif
}

juce::String FileTrash::escapePath (const juce::String& path)
{
    static constexpr const char* kKept = "-_.!~*'()/";
    juce::String escaped;

    for (const char* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, because a negative char would turn into a hex number of eight digits. An "é"
        // is the two bytes C3 A9 and becomes "%C3%A9"; a line feed is padded to "%0A" and so
        // cannot break the info file's one-line Path entry.
        const auto byte = static_cast<unsigned char> (*p);

        if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (byte)) && byte < 0x80)
            escaped << static_cast<char> (byte);
        else if (std::strchr (kKept, byte) != nullptr)
            escaped << static_cast<char> (byte);
        else
            escaped << "%" << juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

bool FileTrash::moveToTrash (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_BSD
    if (! file.exists())
        return false;

    const auto trash = homeTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto infos = trash.getChildFile ("info");

    if (! makeFolder (trash) || ! makeFolder (files) || ! makeFolder (infos))
        return false;

    const auto info = "[Trash Info]\nPath=" + escapePath (file.getFullPathName()) + "\nDeletionDate=" + deletionDate() + "\n";

    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt)
    {
        const auto name = candidateName (file, attempt);
        const auto infoFile = infos.getChildFile (name + ".trashinfo");
        bool nameTaken = false;

        if (! createInfoExclusively (infoFile, info, nameTaken))
        {
            if (nameTaken)
                continue;

            return false;
        }

        // An entry in files/ left without its info (by another program) also takes the name.
        const auto target = files.getChildFile (name);

        // This test has to come before the move, since moveFileTo() deletes an existing target and
        // would destroy something already in the trash.
        if (target.exists())
        {
            infoFile.deleteFile();
            continue;
        }

        if (file.moveFileTo (target))
            return true;

        infoFile.deleteFile();
        return false;
    }

    return false;
   #else
    return file.moveToTrash();
   #endif
}
