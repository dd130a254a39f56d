#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** Renders a block in stretches split at its MIDI events, so that each message takes effect on its
    own sample: renderStretch (start, length) for the samples before an event, then
    handleEvent (event), and the rest of the block after the last one. Both built-in instruments
    render this way.
    audio thread: no allocation, no waiting */
template <typename RenderStretch, typename HandleEvent>
void renderSplitAtEvents (const juce::MidiBuffer& midi, int numSamples, RenderStretch&& renderStretch,
                          HandleEvent&& handleEvent)
{
    int start = 0;

    for (const auto event : midi)
    {
        const int end = std::clamp (event.samplePosition, start, numSamples);

        if (end > start)
        {
            renderStretch (start, end - start);
            start = end;
        }

        handleEvent (event);
    }

    if (start < numSamples)
        renderStretch (start, numSamples - start);
}
