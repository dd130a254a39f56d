/*
 * Splices the draft's text and its two sections into one container, the same way for a memory
 * block and a stream: text up to notesAt, the notes, text up to lanesAt, the lanes, then the rest.
 * With 100 bytes of text, notesAt 40 and lanesAt 70, the text goes out as 40, 30 and 30 bytes.
 */
#include "io/PluginStateDraft.h"

#include "io/PluginStateLanes.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateWriter.h"

namespace
{
/** The text and the two sections in document order. */
bool writeDraft (PluginStateWriter& writer, const PluginStateDraft& draft, const std::atomic<bool>* cancel,
                 std::atomic<float>* progress)
{
    const auto* text = static_cast<const char*> (draft.text.getData());
    // The offsets are unsigned, so out of this order the lengths subtracted below would wrap round
    // to huge values.
    jassert (draft.notesAt <= draft.lanesAt && draft.lanesAt <= draft.text.getSize());

    writer.appendText (text, draft.notesAt);

    if (! PluginStateNotes::write (writer, draft.notes, cancel, progress))
        return false;

    writer.appendText (text + draft.notesAt, draft.lanesAt - draft.notesAt);
    PluginStateLanes::write (writer, draft.lanes);
    writer.appendText (text + draft.lanesAt, draft.text.getSize() - draft.lanesAt);
    return true;
}
} // namespace

void PluginStateDraft::writeTo (juce::MemoryBlock& destination) const
{
    PluginStateWriter writer (destination);
    writeDraft (writer, *this, nullptr, nullptr);
    writer.finish();
}

bool PluginStateDraft::writeTo (juce::OutputStream& destination, const std::atomic<bool>* cancel,
                                std::atomic<float>* progress) const
{
    PluginStateWriter writer (destination);

    if (! writeDraft (writer, *this, cancel, progress))
        return false;

    const bool written = writer.finish();

    if (progress != nullptr)
        progress->store (1.0f);

    return written;
}
