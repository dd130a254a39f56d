#pragma once

#include "io/PluginStateLanes.h"
#include "io/PluginStateNotes.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace nvtest
{
/** The notes' values as text: each note's id and every field the sketch is saved with, so two
    lists compare equal exactly when a save cannot tell them apart. */
template <typename Notes>
juce::String notesText (const Notes& notes)
{
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    juce::String text;

    for (const auto& note : notes)
        text << note.id << ' ' << PluginStateNotes::noteToXml (note)->toString (format) << '\n';

    return text;
}

/** The lanes' values as text, as the sketch saves them. */
template <typename Lanes>
juce::String lanesText (const Lanes& lanes)
{
    const std::vector<CcLane> values (lanes.begin(), lanes.end());
    const auto element = PluginStateLanes::toXml (values);
    return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}
} // namespace nvtest
