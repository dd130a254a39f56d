#pragma once

class NorvalentoAudioProcessor;

/** What applying the MIDI Settings panel does with its output mode (0 MPE, 1 pitch wheel):
    stores it in the processor and, when it changed while a synth is hosted, tells the synth at
    its next block to turn MPE on with 15 member channels or off, so that it reads the notes the
    way they are now sent. Message thread. */
void applyMidiOutputMode (NorvalentoAudioProcessor& processor, int mode);
