#pragma once

class NorvalentoAudioProcessorEditor;

/** The editor tick's voice duty in a plug-in: live voice input that should run but whose analysis
    stopped (a host that released the processor and prepared it again) is switched on again, unless
    a WAV take owns the capture. Nothing in the standalone, whose capture runs on its own device.

    Message thread only; defined with the editor's voice input. */
void keepLiveVoiceInputRunning (NorvalentoAudioProcessorEditor& editor);
