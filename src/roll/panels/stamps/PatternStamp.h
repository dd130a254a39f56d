#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A saved pattern the Stamp tool places: notes relative to beat 0 and to the lowest pitch, with a
    name and tags. Factory patterns ship with the program and are never rewritten or deleted. */
struct PatternStamp
{
    juce::String name;
    std::vector<Note> notes;
    double totalBeats = 0.0;
    int pitchSpan = 0;
    juce::StringArray tags;
    juce::Time created;
    bool isFactory = false;
    /** The stamp file it was read from or written to; empty until saved. */
    juce::File file;

    /** A nameless, untagged stamp of the given notes, free of their place: starts from the
        earliest start, pitches from the lowest note, LFOs baked into plain curve points, dated
        now. No notes give an empty stamp. */
    static PatternStamp fromSelection (const std::vector<Note>& notes);
};
