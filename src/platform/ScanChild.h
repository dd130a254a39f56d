#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>
#include <vector>

/** Describes plug-in files in child processes of our own helper, so that a plug-in that crashes
    or hangs while it is being described takes down only the child.

    The child answers on a channel of its own, a pipe it finds as file descriptor kAnswerFd, one
    framed answer per file in the order it was given them; what a plug-in prints on the child's
    standard output goes nowhere. The host reads at most kMaxAnswerBytes of one answer. */
namespace ScanChild
{
/** The helper's file name; it ships next to the standalone app and inside the VST3 bundle, beside
    the binary that runs it. */
inline constexpr const char* kHelperName = "norvalento_scan_child";

/** How long the description of one file may take before its child is killed. */
inline constexpr int kTimeoutMs = 20000;

/** The descriptor the child writes its answers to. */
inline constexpr int kAnswerFd = 3;

/** The most one answer may hold: a bundle of a hundred classes answers in some 60 KiB. */
inline constexpr int kMaxAnswerBytes = 1024 * 1024;

/** Each answer is this word, the file's index among those the child was given, the answer's
    length in bytes, a line feed and then the answer's bytes. */
inline constexpr const char* kFrameWord = "NVSCAN";

enum class Outcome
{
    finished,       // the child answered for this file; the answer's text is in output
    crashed,        // the child died while it described this file (the plug-in crashed)
    timedOut,       // the child was killed after describing this file for longer than the time-out
    damaged,        // the child's answer was not framed as ours or was too long; it was killed
    notStarted      // no helper, or it could not be run
};

struct Result
{
    Outcome outcome = Outcome::notStarted;
    std::string output;  // the answer's bytes as the child wrote them, not yet trusted
};

/** Reads one child's framed answers as its bytes arrive, each into the result of its file. */
class AnswerFrames
{
public:
    /** The child was given the files from this index on. */
    explicit AnswerFrames (int firstIndex) noexcept : expectedIndex (firstIndex) {}

    /** Adds bytes; false when they break the framing: a header that is not ours, too long, for
        another file than the next or past the last, or an answer longer than kMaxAnswerBytes. */
    bool add (const char* data, size_t size, std::vector<Result>& results);

    /** Bytes of an answer or header have come but not the whole of it. */
    bool isMidAnswer() const noexcept { return bodyBytes >= 0 || ! pending.empty(); }

    int nextIndex() const noexcept { return expectedIndex; }
    int answeredCount() const noexcept { return answered; }

    static constexpr int kMaxHeaderBytes = 64;

private:
    bool readHeader (const std::string& line, int fileCount);

    std::string pending;
    int expectedIndex = 0;
    int bodyBytes = -1;
    int answered = 0;
};

/** The helper beside the running binary (the app, the plug-in's .so or the test program). */
juce::File helperExecutable();

/** Describes every file, in order, with as few children as it takes: one child takes the whole
    list, and when it dies, hangs or garbles its answer, only the file it was describing is lost
    and a new child takes the files after it. The running child's process id is in pidSlot (0
    otherwise), so that its owner can kill it; a killed child fails its file as crashed. Blocks the
    calling thread. `stop`, when given and set, ends the run: the files left are notStarted. */
std::vector<Result> runBatch (const juce::File& helper, const juce::StringArray& pluginPaths, int timeoutMs,
                              std::atomic<int>& pidSlot, const std::atomic<bool>* stop = nullptr);

/** runBatch of one file. */
Result run (const juce::File& helper, const juce::String& pluginPath, int timeoutMs, std::atomic<int>& pidSlot);

/** The cores this process may run on (its affinity), at least 1: how many children may describe
    at once without crowding each other. */
int usableCores();

/** Kills a running child at once. */
void kill (int pid) noexcept;
} // namespace ScanChild
