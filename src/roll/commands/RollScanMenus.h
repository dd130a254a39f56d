#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioScan;
class PianoRollEditor;

/** The Scan panel's menus and its "Set Audio Offset" box: the panel's right-click menu, the
    analysis-size (FFT) menu, and where the scanned audio starts in the sketch. Every answer holds
    the roll weakly: one that arrives after the roll is gone does nothing, and a dismissed menu
    (0) or an item the menu does not list changes nothing. Message thread only. */
namespace RollScanMenus
{
/** 1 "Show Settings" (collapsed) or "Hide Settings", 2 "Unlock" (locked) or "Lock". */
juce::PopupMenu buildPanelMenu (const PianoRollEditor& roll);
/** 1 folds or unfolds the panel, 2 locks or unlocks it; then the roll repaints. */
void handlePanelMenu (PianoRollEditor& roll, int item);
void showPanelMenu (PianoRollEditor& roll, juce::Point<int> screenPosition);

/** 5 "512", 1 "1024", 2 "2048", 3 "4096", 4 "8192", 6 "BLEND (multi-res 1k-8k)"; while a blend
    is chosen also "Blend mode": 7 Sharp, 8 Bright, 9 Bands. The current choices are ticked. */
juce::PopupMenu buildFftMenu (const AudioScan& scan);
/** 1..6 choose the analysis size (id - 1), 7..9 the blend mode (id - 7). A change imports the
    audio again and restarts the roll's tick; the choice already in use changes nothing (false). */
bool handleFftMenu (PianoRollEditor& roll, int item);
void showFftMenu (PianoRollEditor& roll, juce::Point<int> screenPosition);

/** Analyses the stored audio again with the scan's current settings; the roll's tick restarts to
    follow the import, and the roll repaints. */
void reanalyse (PianoRollEditor& roll);

/** Asks for the start offset in beats ("offset", labelled "Beats"), the current one written with
    2 decimals. */
void showAudioOffsetBox (PianoRollEditor& roll);

/** The box's text as the scan's start offset, unclamped; the stored audio is imported again from
    there and the roll's tick restarted. Text without a number reads 0; a value that is not finite
    is refused (false; the status line says so and nothing else changes). */
bool applyAudioOffsetText (PianoRollEditor& roll, const juce::String& text);
} // namespace RollScanMenus
