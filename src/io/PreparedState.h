#pragma once

#include "model/Note.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class NorvalentoAudioProcessor;

/** A plug-in state block read and checked, ready to load: the parsed document, and the notes of
    its "Notes" element already read, so that the part of a load that grows with the sketch can
    run away from the message thread. NorvalentoAudioProcessor::setStateInformation is
    prepareState followed by loadPreparedState. */
struct PreparedState
{
    std::unique_ptr<pugi::xml_document> document;
    /** The notes of "Notes" in document order, bounded; nothing when the document has no "Notes". */
    std::optional<std::vector<Note>> notes;
    /** The largest link group among them. */
    int largestLinkGroup = 0;
};

/** The first half of a load, which touches nothing of any instance and so may run on any thread:
    the block unwrapped and parsed, and its notes read and bounded. Null when the block is not a
    document, or when cancel is raised before it is done; progress, when given, receives the
    fraction of the notes read. */
std::shared_ptr<PreparedState> prepareState (const void* data, size_t sizeInBytes,
                                             const std::atomic<bool>* cancel = nullptr,
                                             std::atomic<float>* progress = nullptr);

/** The second half, on the thread that may change the document (the message thread for files):
    applies the prepared document to the processor in the order of a state load; its notes are
    moved into the store. */
void loadPreparedState (NorvalentoAudioProcessor& processor, PreparedState& prepared);
