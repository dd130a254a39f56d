#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** What an instance set aside when it linked to another one: its own instrument with its 128
    parameter mappings (while a synth link exists) and its own notes (while a notes link exists).
    The unlink that ends the last link brings them back and deletes the backup. */
struct LinkBackup
{
    /** One host parameter's mapping: hosted index -1 = not mapped. */
    struct SavedMapping
    {
        juce::int32 hostedParamIndex = -1;
        juce::String name;
    };

    /** The own hosted synth ("HostedPlugin" element); null = nothing saved. */
    std::unique_ptr<juce::XmlElement> savedSynthState;
    bool useBuiltInSynth = true;
    bool useSamplerMode = false;
    /** 128 rows once filled. */
    std::vector<SavedMapping> savedMappings;
    std::vector<Note> savedNotes;
};
