#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The document that opening a sketch file loads when part of the current document is kept
    (NorvalentoAudioProcessor::makeGlobalsOnlyState): the file's document, less the children of the
    part not taken, with every root attribute outside the parts taken set to the current value.

    Keeping the MIDI part (takeMidi false) also keeps the current trigger cues and route curves and
    drops route attributes that only the file has. Null when the file's bytes hold no document;
    when the current block holds none, the file's document less the removed children. */
std::unique_ptr<juce::XmlElement> mergePartialState (const void* fileData, int fileSize, const juce::MemoryBlock& currentState,
                                                     bool takeMidi, bool takeSound);
