#pragma once

#include "model/ChunkedNoteLoad.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <atomic>
#include <cstddef>
#include <memory>

class NorvalentoAudioProcessor;

/** A plug-in state block read and checked, ready to load: the parsed document, and the notes of
    its "Notes" element already read and made ready for the store, so that the part of a load that
    grows with the sketch runs away from the message thread, and what is left of it can be spread
    over several turns of the message loop. NorvalentoAudioProcessor::setStateInformation is
    prepareState followed by loadPreparedState. */
struct PreparedState
{
    std::unique_ptr<pugi::xml_document> document;
    /** The notes of "Notes" in document order, bounded; null when the document has no "Notes".
        A caller may put them into the store before loadPreparedState, a share per turn (the load
        then finds them in); otherwise loadPreparedState puts them in at once. */
    std::unique_ptr<ChunkedNoteLoad> notes;
    /** The block it was read from, when the reader keeps it for a load that takes only part of the
        document: shared, never copied, so a large sketch is held once. */
    std::shared_ptr<const juce::MemoryBlock> bytes;
};

/** Documents of at least this many bytes are parsed without their notes, and each note alone, so
    that the parsed form of all the notes never exists at once (it takes several times the room of
    their text). Smaller documents are parsed whole. */
constexpr size_t kNotesParsedAloneBytes = size_t (1) << 20;

/** The first half of a load, which touches nothing of any instance and so may run on any thread:
    the block unwrapped and parsed, and its notes read and bounded. Null when the block is not a
    document, or when cancel is raised before it is done; progress, when given, receives the
    fraction of the notes read. */
std::shared_ptr<PreparedState> prepareState (const void* data, size_t sizeInBytes,
                                             const std::atomic<bool>* cancel = nullptr,
                                             std::atomic<float>* progress = nullptr);

/** The second half, on the thread that may change the document (the message thread for files):
    applies the prepared document to the processor in the order of a state load. Its notes replace
    the store's here, unless the caller has put them in already. */
void loadPreparedState (NorvalentoAudioProcessor& processor, PreparedState& prepared);
