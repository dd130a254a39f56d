#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

/** Describes plug-in files, one description per class, without ever running their code in this
    process: from the per-path description cache, else in scan children. The files a batch does
    not find cached are shared among up to as many children at once as this process has cores,
    each child describing its share in one run, so that a child's start is paid once per share and
    not once per file; a crash or hang still costs only the file it happened on. */
namespace PluginDescriber
{
/** What became of one file. */
enum class Status
{
    found,            // one description per class, at least one
    nothingFound,     // the file was described and holds no plug-in we can load
    missing,          // no such file or folder
    crashed,          // the plug-in crashed its scan
    timedOut,         // the plug-in did not answer its scan in time
    libraryDamaged,   // its library cannot be loaded at all: cut short, damaged or missing a library
    unreadableAnswer, // the scan's answer was garbled or too long
    noHelper          // the scan child is not installed beside this program
};

struct Described
{
    Status status = Status::nothingFound;
    std::vector<juce::PluginDescription> descriptions;
    juce::String reason;      // the loader's own words for libraryDamaged
    bool fromCache = false;
};

/** The cache, then children for the rest; the answers are cached as they come. pidSlots, when
    given, holds one slot per child that may run at once (so an owner can kill them); `stop` ends
    the children early, their files left as crashed are not cached. */
std::vector<Described> describeAll (const juce::StringArray& paths, int timeoutMs, const std::atomic<bool>* stop = nullptr);

/** One file, its child's process id in pidSlot while it runs. */
Described describe (const juce::String& path, int timeoutMs, std::atomic<int>& pidSlot);

/** How many children describe at once: the cores this process may run on. */
int parallelChildren();

/** The text the user sees for a file that gave no description: which of the failures it was. */
juce::String failureMessage (const Described& described, const juce::String& path, int timeoutMs);

/** "No plugins found in the selected file." with the file and what to try. */
juce::String nothingFoundMessage (const juce::String& path);

/** The text of a class that the file no longer holds. */
juce::String classMissingMessage (const juce::String& path);

/** A class's identity within its file, kept in the saved state: its unique id in hexadecimal. */
juce::String classIdOf (const juce::PluginDescription& description);

/** An effect class: its VST3 category names "Fx" and it is not an instrument. */
bool isEffectClass (const juce::PluginDescription& description);

/** The class named by classId; with an empty classId the first class of the wanted kind
    (instrument or effect), else the first class. Null when classId names no class here. */
const juce::PluginDescription* pickClass (const std::vector<juce::PluginDescription>& descriptions,
                                          const juce::String& classId, bool wantInstrument);
} // namespace PluginDescriber
