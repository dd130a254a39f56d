// The scan child: describes plug-in files, in the order given, and answers for each on the pipe it
// finds as descriptor 3: a frame "NVSCAN <index> <length>" and a line feed, then a "PLUGINS"
// element with one "PLUGIN" description per class, or with an "error" attribute when the file's
// library cannot be loaded at all. It runs in a process of its own so that a plug-in that crashes
// or hangs while it is described takes only this process down; what plug-ins print on the
// standard output goes nowhere, so it can never be taken for an answer.
//
//   norvalento_scan_child --first <index of the first path> <path>...

#include "platform/CutShortLibrary.h"
#include "platform/ScanChild.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** The loader's reason when the library cannot be loaded (damaged, cut short, missing a
    dependency), else empty. */
juce::String libraryLoadError (const juce::String& path)
{
    const auto library = pluginLibraryOf (juce::File (path));

    if (! library.existsAsFile())
        return {};

    if (const auto cut = cutShortLibraryError (library); cut.isNotEmpty())
        return cut;

    void* handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* reason = ::dlerror();
        return reason != nullptr ? juce::String::fromUTF8 (reason) : juce::String ("the library could not be loaded");
    }

    ::dlclose (handle);
    return {};
}

juce::XmlElement describe (juce::AudioPluginFormatManager& formats, const juce::String& path)
{
    juce::XmlElement root ("PLUGINS");

    if (const auto error = libraryLoadError (path); error.isNotEmpty())
    {
        root.setAttribute ("error", error);
        return root;
    }

    juce::OwnedArray<juce::PluginDescription> found;

    // First the formats' own description of the file, then a known-plugin list's scan, which
    // some bundles answer where the first pass finds nothing.
    try
    {
        for (auto* format : formats.getFormats())
        {
            format->findAllTypesForFile (found, path);

            if (! found.isEmpty())
                break;
        }
    }
    catch (...)
    {
    }

    if (found.isEmpty())
    {
        try
        {
            for (auto* format : formats.getFormats())
            {
                juce::KnownPluginList list;
                list.scanAndAddFile (path, true, found, *format);

                if (! found.isEmpty())
                    break;
            }
        }
        catch (...)
        {
        }
    }

    for (auto* description : found)
        if (auto xml = description->createXml())
            root.addChildElement (xml.release());

    return root;
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        size -= (size_t) written;
    }

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 4 || std::strcmp (argv[1], "--first") != 0)
        return 2;

    // The answer channel is moved out of reach of a plug-in that writes to descriptor 3.
    const int answer = ::fcntl (ScanChild::kAnswerFd, F_DUPFD_CLOEXEC, 64);

    if (answer < 0)
        return 2;

    ::close (ScanChild::kAnswerFd);

    const juce::ScopedJuceInitialiser_GUI initialiser;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    const int first = juce::String (argv[2]).getIntValue();

    for (int i = 3; i < argc; ++i)
    {
        const auto text = describe (formats, juce::String::fromUTF8 (argv[i]))
                              .toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        const auto body = text.toStdString();
        const auto header = std::string (ScanChild::kFrameWord) + " " + std::to_string (first + i - 3) + " "
                          + std::to_string (body.size()) + "\n";

        if (! writeAll (answer, header.data(), header.size()) || ! writeAll (answer, body.data(), body.size()))
            return 1;
    }

    return 0;
}
