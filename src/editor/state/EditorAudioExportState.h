#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** An offline audio render in progress: its thread, its cancel flag and progress, and the output
    switch the render turned off, to be put back. */
struct EditorAudioExportState
{
    std::atomic<bool> renderInProgress { false };
    std::atomic<bool> renderCancelRequested { false };
    bool savedOutputEnabled = true;
    /** The render switched the processor's output off and must switch it back. */
    bool outputDisabledByRender = false;
    std::unique_ptr<juce::Thread> renderThread;
    std::atomic<float> renderProgress { 0.0f };
};
