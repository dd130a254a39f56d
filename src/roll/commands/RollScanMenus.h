#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor;

/** The scan panel's "Set Audio Offset" box: where the scanned audio starts in the sketch. The
    answer holds the roll weakly: one that arrives after the roll is gone does nothing. Message
    thread only. */
namespace RollScanMenus
{
/** Asks for the start offset in beats ("offset", labelled "Beats"), the current one written with
    2 decimals. */
void showAudioOffsetBox (PianoRollEditor& roll);

/** The box's text as the scan's start offset, unclamped; the stored audio is imported again from
    there and the roll's tick restarted. Text without a number reads 0; a value that is not finite
    is refused (false; the status line says so and nothing else changes). */
bool applyAudioOffsetText (PianoRollEditor& roll, const juce::String& text);
} // namespace RollScanMenus
