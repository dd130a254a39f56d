// The tick's status line: what the status bar shows over the roll, in order of precedence, and
// whether the bar shows at all.

#include "editor/NorvalentoAudioProcessorEditor.h"

namespace
{
const juce::String kChordBadge = juce::String::charToString ((juce::juce_wchar) 0x266B);
} // namespace

void NorvalentoAudioProcessorEditor::stepStatusLine()
{
    statusBar.setVisible (currentPage == 0 && ! isOverlayOpen());

    // A hint returns before the countdown is touched, so the chord text and its refresh pause
    // under it and go on afterwards.
    if (hoverHint.isNotEmpty())
    {
        statusBar.showMessage ({}, hoverHint, {});
        statusBar.tickFade();
        return;
    }

    if (currentPage != 0)
    {
        tickState.chordRefreshCountdown = 0;
        statusBar.clearMessage();
        statusBar.tickFade();
        return;
    }

    if (roll.timeline.isPlaying)
    {
        // Both resets leave the countdown at 0, so the first playing tick takes it to -1 and reads
        // the chord at once; after that the text is read again every kChordRefreshTicks ticks.
        if (--tickState.chordRefreshCountdown <= 0)
        {
            tickState.chordText = roll.getChordAndKeyText();
            tickState.chordRefreshCountdown = EditorTickState::kChordRefreshTicks;
        }
    }
    else
    {
        tickState.chordRefreshCountdown = 0;
        tickState.chordText.clear();
    }

    if (tickState.chordText.isNotEmpty())
    {
        statusBar.showMessage (kChordBadge, tickState.chordText, {});
    }
    else
    {
        juce::String text;
        // If getToolHintText leaves this null, an empty image goes to the bar.
        const juce::Image* icon = nullptr;
        roll.getToolHintText (text, icon);
        statusBar.showMessage ({}, text, icon != nullptr ? *icon : juce::Image());
    }

    statusBar.tickFade();
}
