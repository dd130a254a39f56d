#pragma once

#include <juce_core/juce_core.h>

/** A buffered file stream that remembers whether everything written to it reached the disk.

    Audio writers take ownership of their stream and close it in their destructor without looking
    at the outcome: a full disk during the final flush, or a write the system cut short, would
    leave a truncated file that looks finished. This stream records the outcome into a record the
    caller keeps, which is complete once the stream has been deleted. Opening it replaces what the
    file held. */
class CheckedFileOutputStream : public juce::OutputStream
{
public:
    struct Outcome
    {
        bool opened = false;
        /** Some write, seek or the final flush failed, or the file ended up shorter than written. */
        bool failed = false;
        /** The stream was deleted: the other fields are final. */
        bool closed = false;
        /** The system's words for the first failure, when it gave some ("Permission denied",
            "No space left on device"). */
        juce::String systemText;

        bool succeeded() const noexcept { return opened && closed && ! failed; }
    };

    CheckedFileOutputStream (const juce::File& file, size_t bufferSize, Outcome& outcome);
    ~CheckedFileOutputStream() override;

    bool openedOk() const noexcept { return outcome.opened; }

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;
    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override;

private:
    juce::File file;
    juce::FileOutputStream stream;
    Outcome& outcome;
    juce::int64 furthestPosition = 0;

    bool note (bool ok);

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutputStream)
};
