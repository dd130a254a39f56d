#pragma once

class NorvalentoAudioProcessorEditor;

/** When the live voice's notes are kept from the synth: the MONITOR row's Notes switch and the
    standalone's playback, in one rule, so that neither overrides the other. GUI-free. */
namespace NoteMuteRule
{
struct Inputs
{
    /** The MONITOR row: its Notes flag, voice input on ("Live preview WITHOUT recording") and the
        key detection listening to the voice. */
    bool monNotes = true, voiceInputOn = false, keyListening = false;
    /** The standalone's take service: its own transport playing, "Preview during playback", a
        WAV take recording. Ignored in a plug-in. */
    bool standalone = false, ownTransportPlaying = false, previewPlayback = true, wavTakeRecording = false;
};

/** Muted when the MONITOR row mutes them, or when the standalone plays its own sketch back
    without the preview and no take records. */
bool notesMuted (const Inputs& in) noexcept;
} // namespace NoteMuteRule

/** The one writer of the engine's note mute (`VoiceEngine::muteNotes`, one atomic exchange): the
    rule above over the editor's flags. The editor's tick calls it every tick, the voice panel's
    MONITOR changes at once; keyListening is the panel's key detection (false without a panel).
    Message thread only; defined with the editor's take service. */
void storeVoiceNoteMute (NorvalentoAudioProcessorEditor& editor, bool keyListening);
