#pragma once

#include <juce_core/juce_core.h>

/** Why the sketch's hosted synth did not come back when the sketch was opened: which plug-in,
    where it was, and what happened. The sketch keeps the synth's saved element meanwhile. */
struct SynthRestoreNotice
{
    enum class Kind { none, missing, failed, refused };

    Kind kind = Kind::none;
    juce::String name;
    juce::String path;
    juce::String reason;

    juce::String title() const;
    juce::String message() const;

    static constexpr const char* kBrowseText = "Open Synth Browser";
    static constexpr const char* kDismissText = "Not Now";
};
