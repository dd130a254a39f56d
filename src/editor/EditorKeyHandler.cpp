/*
 * Decides which key presses belong to the editor and turns them into processor switches or calls
 * to the wired actions. keyPressed tests the keys in turn and returns true for a key it consumed,
 * so false lets the press travel on. Overlay visibility lives in the shared PerfHudState, which
 * F10 flips and the report key reads.
 */
#include "editor/EditorKeyHandler.h"

#include "processor/NorvalentoAudioProcessor.h"

namespace
{
bool withoutModifiers (const juce::KeyPress& key, int keyCode)
{
    return key.getKeyCode() == keyCode && ! key.getModifiers().isAnyModifierKeyDown();
}

// Calling an empty std::function throws, so optional actions go through this check.
template <typename Function, typename... Args>
void callIfSet (const Function& function, Args&&... args)
{
    if (function)
        function (std::forward<Args> (args)...);
}
} // namespace

EditorKeyHandler::EditorKeyHandler (NorvalentoAudioProcessor& p, PerfHudState& state, Actions wired)
    : processor (p), hud (state), actions (std::move (wired))
{
}

bool EditorKeyHandler::keyPressed (const juce::KeyPress& key)
{
    if (withoutModifiers (key, juce::KeyPress::F10Key))
    {
        toggleOverlay();
        return true;
    }

    // Only the plain letter: Shift+C stays free for the roll's own commands.
    if (hud.perfHudVisible && key.getTextCharacter() == 'c')
    {
        if (actions.buildPerfReport)
            callIfSet (actions.copyToClipboard, actions.buildPerfReport());

        callIfSet (actions.showStatusMessage, juce::String (kReportCopiedMessage), kReportCopiedMessageMs);
        return true;
    }

    if (withoutModifiers (key, juce::KeyPress::F11Key))
    {
        callIfSet (actions.toggleFullscreen);
        return true;
    }

    // Escape is consumed only in fullscreen; otherwise it falls through to the space test and
    // returns false.
    if (withoutModifiers (key, juce::KeyPress::escapeKey) && actions.isFullscreen && actions.isFullscreen())
    {
        callIfSet (actions.toggleFullscreen);
        return true;
    }

    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    // Consumed even when pressSpace merely shows a banner, so the space does not act a second time
    // elsewhere.
    pressSpace();
    return true;
}

void EditorKeyHandler::toggleOverlay()
{
    // Flipped first, because the reset, the timing switch and the repaint below all go by the new
    // value.
    hud.perfHudVisible = ! hud.perfHudVisible;

    // Showing starts the figures afresh (the editor tick's figure and the last block size
    // excepted); hiding leaves them to be read again until the next F10.
    if (hud.perfHudVisible)
        callIfSet (actions.resetPaintSections);

    processor.perf.setTimingEnabled (hud.perfHudVisible);
    callIfSet (actions.repaintEditor);
}

void EditorKeyHandler::pressSpace()
{
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    // Tested before the output and host checks, so a forwarded space reaches the host whatever the
    // plug-in's own state. Standalone ignores the setting.
    if (processor.spaceBarDAW && ! standalone)
    {
        callIfSet (actions.forwardSpaceToHost);
        return;
    }

    if (! processor.outputEnabled.load())
    {
        callIfSet (actions.showOutputDisabledBanner);
        return;
    }

    // A playing host blocks the own transport except in independent mode.
    if (processor.transport.hostPlaying.load() && processor.playbackMode.load() != kIndependentPlaybackMode)
    {
        callIfSet (actions.showPauseDawBanner);
        return;
    }

    callIfSet (actions.requestPlay);
}

void EditorKeyHandler::copyToSystemClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}
