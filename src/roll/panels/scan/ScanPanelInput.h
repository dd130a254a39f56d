#pragma once

#include "roll/panels/scan/ScanPanelLayout.h"
#include "roll/view/PianoRollEditor.h"

#include <vector>

class AudioScan;
struct RollPress;

/** The Scan panel over the grid while scanned audio is held: its presses (press frame steps 25,
    the import's cancel chip, and 26, the card), its title and slider drags and their release, its
    hover, the extraction of a melody into notes and its painting. The settings it steers live in
    the processor's AudioScan; the card keeps no copy. */
class ScanPanelInput
{
public:
    using PressOutcome = PianoRollEditor::PressOutcome;

    /** The card is shown: the roll has a scan holding frames or audio. */
    static bool isShown (const PianoRollEditor& roll);
    /** The card where it stands; empty while it is not shown. */
    static ScanPanelLayout layoutFor (const PianoRollEditor& roll);

    static PressOutcome pressImportChip (PianoRollEditor& roll, const RollPress& press);
    static PressOutcome press (PianoRollEditor& roll, const RollPress& press);
    /** The title drag and the slider drags; false when neither runs. */
    static bool drag (PianoRollEditor& roll, const RollPress& press);
    static bool release (PianoRollEditor& roll);
    /** Cursor and hint over an unlocked card; false when the pointer is not on it. */
    static bool hover (PianoRollEditor& roll, const RollPress& move);

    /** A slider (ScanPanelLayout's ids) at a fraction 0..1 of its width; the image is rendered
        again for the display sliders. */
    static void setSlider (PianoRollEditor& roll, int id, float fraction);

    /** AUDIO while the audio plays and the sketch is muted, BOTH while both play, MIDI while the
        audio is off. */
    static int monitorMode (const AudioScan& scan);
    static void setMonitorMode (AudioScan& scan, int mode);

    /** "Extract MIDI (mono)": cancels a running extraction, or starts one on the scan's frames
        when there are any. */
    static void pressExtract (PianoRollEditor& roll);

    /** The inline field over the ALIGN "BPM" box, holding the audio tempo when there is one. */
    static void showAudioBpmField (PianoRollEditor& roll, juce::Rectangle<float> box);
    /** With commit, the field's text as the audio tempo (anything not above 0 follows the project:
        -1) and the audio imported again. The field goes either way; without a field nothing
        happens. */
    static void commitAudioBpmField (PianoRollEditor& roll, bool commit = true);

    static juce::String pillText (const AudioScan& scan);
    /** What a folded section shows beside its title. */
    static juce::String sectionSummary (const PianoRollEditor& roll, int section);

    static void paint (PianoRollEditor& roll, juce::Graphics& g);
};
