#pragma once

#include "model/CcLaneSnapshot.h"
#include "model/NoteSnapshot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

/** A plug-in state taken as it is now and written out later, on any thread.

    Everything the document holds besides its notes and CC lanes is read where it lives and kept
    as the document's text at once: those fields change under the editor's hands and are small.
    The notes and lanes are kept as the store's shared records, which never change, so taking a
    sketch of any size costs a pointer per few dozen notes; they are written into the text, at
    the places marked for them, only when the draft is written.

    Written whole, a draft gives exactly the bytes getStateInformation gives for the same moment.
    It owns everything it writes from: it outlives the processor and the editor that made it. */
struct PluginStateDraft
{
    /** The document's text (no container) without the notes' and lanes' sections. */
    juce::MemoryBlock text;
    /** Where in the text the "Notes" element and the "CCLanes" element (when there are lanes) go. */
    std::size_t notesAt = 0;
    std::size_t lanesAt = 0;
    NoteList notes;
    CcLaneList lanes;

    /** The whole container into the block. */
    void writeTo (juce::MemoryBlock& destination) const;

    /** The whole container into the stream, in blocks (see PluginStateWriter). False when the
        stream refused a write, or when the cancel flag (may be null) was raised: then the stream
        holds only a part. progress, when given, receives the fraction written. */
    bool writeTo (juce::OutputStream& destination, const std::atomic<bool>* cancel = nullptr,
                  std::atomic<float>* progress = nullptr) const;

    /** The size of the document without its notes and lanes. */
    std::size_t getTextSize() const noexcept { return text.getSize(); }
};
