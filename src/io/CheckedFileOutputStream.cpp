#include "io/CheckedFileOutputStream.h"

CheckedFileOutputStream::CheckedFileOutputStream (const juce::File& f, size_t bufferSize, Outcome& o)
    : file (f), stream (f, bufferSize), outcome (o)
{
    outcome = {};

    if (stream.openedOk())
    {
        // A file stream appends to what it finds; the writer starts a new file.
        outcome.opened = stream.setPosition (0) && stream.truncate().wasOk();
    }

    outcome.failed = ! outcome.opened;

    if (! outcome.opened)
        outcome.systemText = stream.getStatus().getErrorMessage();
}

CheckedFileOutputStream::~CheckedFileOutputStream()
{
    if (outcome.opened)
    {
        stream.flush();
        note (stream.getStatus().wasOk());
        furthestPosition = juce::jmax (furthestPosition, stream.getPosition());
    }

    // A write the system cut short (a full disk, a size limit) is no error to the stream at all:
    // only the file's size, read after the flush above, shows it.
    if (outcome.opened && ! outcome.failed && file.getSize() < furthestPosition)
        outcome.failed = true;

    outcome.closed = true;
}

bool CheckedFileOutputStream::note (bool ok)
{
    if (! ok)
    {
        if (! outcome.failed)
            outcome.systemText = stream.getStatus().getErrorMessage();

        outcome.failed = true;
    }

    return ok;
}

void CheckedFileOutputStream::flush()
{
    stream.flush();
    note (stream.getStatus().wasOk());
}

bool CheckedFileOutputStream::setPosition (juce::int64 newPosition)
{
    furthestPosition = juce::jmax (furthestPosition, stream.getPosition());
    return note (stream.setPosition (newPosition));
}

juce::int64 CheckedFileOutputStream::getPosition()
{
    return stream.getPosition();
}

bool CheckedFileOutputStream::write (const void* data, size_t numBytes)
{
    const bool ok = note (outcome.opened && stream.write (data, numBytes));
    furthestPosition = juce::jmax (furthestPosition, stream.getPosition());
    return ok;
}

bool CheckedFileOutputStream::writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat)
{
    const bool ok = note (outcome.opened && stream.writeRepeatedByte (byte, numTimesToRepeat));
    furthestPosition = juce::jmax (furthestPosition, stream.getPosition());
    return ok;
}
