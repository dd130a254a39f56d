#pragma once

#include "io/PluginStateLanes.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateTestSupport.h"

#include <juce_core/juce_core.h>

namespace nvtest
{
/** The notes' values as text: each note's id and every field the sketch is saved with, so two
    lists compare equal exactly when a save cannot tell them apart. */
template <typename Notes>
juce::String notesText (const Notes& notes)
{
    juce::String text;

    for (const auto& note : notes)
        text << note.id << ' ' << writtenText ([&] (PluginStateWriter& w) { PluginStateNotes::writeNote (w, note); }) << '\n';

    return text;
}

/** The lanes' values as text, as the sketch saves them. */
template <typename Lanes>
juce::String lanesText (const Lanes& lanes)
{
    return writtenText ([&] (PluginStateWriter& w) { PluginStateLanes::write (w, lanes); });
}
} // namespace nvtest
