#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The state block that opening a sketch file loads when part of the current document is kept
    (NorvalentoAudioProcessor::makeGlobalsOnlyState): the file's document, less the children of the
    part not taken, with every root attribute outside the parts taken set to the current value.

    Keeping the MIDI part (takeMidi false) also keeps the current trigger cues and route curves and
    drops route attributes that only the file has. Nothing when the file's bytes hold no document;
    when the current block holds none, the file's document less the removed children.

    The documents are merged as parsed trees and written back as text once, so opening a sketch
    this way costs at most about three plain loads of it. */
std::optional<juce::MemoryBlock> mergePartialState (const void* fileData, int fileSize, const juce::MemoryBlock& currentState,
                                                    bool takeMidi, bool takeSound);
