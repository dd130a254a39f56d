// The OUT tab's controls: how pitch leaves as MIDI (MPE bends or plain notes, with the switching
// rules of plain notes), velocity and 14-bit controllers. The transpose sliders are built with the
// TUNE controls, the Monitor and Record rows, "Live trace", "Polish printed notes" and
// "Print detail" with the expression controls; this builder runs right after those.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/out/OutControlRules.h"

void VoiceSettingsComponent::buildOutControls()
{
    auto& engine = editor.processor.voiceEngine;
    auto& state = editor.voicePanel;

    // The Monitor row is built: the engine's suppress flags follow it from the first frame
    // instead of from the first tick.
    applyMonitorMatrix();

    // "Live trace" and "Polish printed notes" end the Record row and point like its other toggles.
    liveTraceToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    polishToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    flatNotesToggle.setToggleState (state.flatNotes, juce::dontSendNotification);
    flatNotesToggle.setTooltip ("Records plain notes at each phrase's dominant pitch instead of MPE pitch curves - scoops, slides and vibrato are flattened. Pressure and Mouth are still captured as expression lanes, so dynamics and timbre survive as standard CC automation.");
    flatNotesToggle.onClick = [this] { editor.voicePanel.flatNotes = flatNotesToggle.getToggleState(); };
    addChildComponent (flatNotesToggle);
    addChildComponent (unshownNoteToggle);

    // The engine plays what the "Notes" box is about to show.
    if (const int policy = outcontrolrules::bendPolicyAtOpen (state.flatNotes, engine.bendPolicy.load());
        policy != engine.bendPolicy.load())
        engine.bendPolicy.store (policy);

    const bool plain = engine.bendPolicy.load() == outcontrolrules::kPlainPolicy;

    addSectionLabel (pitchModeLabel, "Notes");
    addCombo (pitchModeCombo, { "MPE - bends and curves", "Plain notes - no bends" }, outcontrolrules::kMpeItem,
              "How pitch leaves as MIDI, live and recorded, after TUNE. MPE: notes bend with your voice and record as pitch curves. Plain notes: the wheel never moves, sliding into the next note re-fires it, and recording lays down standard notes with no points.");
    pitchModeCombo.setSelectedId (outcontrolrules::notesItemId (engine.bendPolicy.load()), juce::dontSendNotification);

    addSectionLabel (switchAtLabel, "Switch at");
    setupKnob (switchAtSlider, 20.0, 95.0, 1.0, engine.renoteCents.load(), " cents",
               "Plain notes only: how far the TUNED pitch must travel into the next note before it re-fires - TUNE runs first, so more correction means cleaner switches. Low = eager: fast runs and glides step quickly. High = steady: vibrato and scoops stay one note. With a TIMING rate this decides whether each tick jumps. A switch also needs the new note decisively closer (0.2 st past the midpoint), so boundary wobble never fires.");
    switchAtSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    switchAtSlider.onValueChange = [this] { editor.processor.voiceEngine.renoteCents.store ((float) switchAtSlider.getValue()); };

    keepInKeyToggle.setToggleState (engine.noteSnapKey.load(), juce::dontSendNotification);
    addButton (keepInKeyToggle, "Notes commit to the nearest note of the locked key - the roll's key lock or the key picked in mic setup. With no key lock this does nothing. TUNE pulls the PITCH; this decides the NOTE.");
    keepInKeyToggle.onClick = [this] { editor.processor.voiceEngine.noteSnapKey.store (keepInKeyToggle.getToggleState()); };

    legatoToggle.setToggleState (engine.renoteLegato.load(), juce::dontSendNotification);
    addButton (legatoToggle, "Plain notes only: at a switch the NEW note starts before the old one ends. Mono/porta synths glide across the overlap instead of re-attacking - portamento never fires across a gap. Recorded notes overlap by one frame for the same reason.");
    legatoToggle.onClick = [this] { editor.processor.voiceEngine.renoteLegato.store (legatoToggle.getToggleState()); };

    addSectionLabel (timingLabel, "Timing");

    for (int id = 1; id <= panelcallbacks::kTimingItems; ++id)
        timingCombo.addItem (outcontrolrules::timingItemText (id), id);

    timingCombo.setTooltip ("Plain notes only: WHEN a switch may happen. Free switches the moment you cross SWITCH AT. A rate lands switches on the beat grid: bent far enough at the tick it jumps, otherwise it holds to the next one. Follows the DAW or the roll's clock during playback; free-runs at the same BPM while monitoring.");
    addAndMakeVisible (timingCombo);

    // A step that is no item (0.3 beats) shows Free; the engine keeps it until the box is moved.
    timingCombo.setSelectedId (panelcallbacks::timingIdForBeats (engine.renoteStepBeats.load()), juce::dontSendNotification);
    timingCombo.onChange = [this]
    {
        editor.processor.voiceEngine.renoteStepBeats.store (panelcallbacks::timingBeats (timingCombo.getSelectedId()));
    };

    switchAtSlider.setEnabled (plain);
    timingCombo.setEnabled (plain);
    pitchModeCombo.onChange = [this] { applyPitchMode(); };

    addSectionLabel (velocityLabel, "Velocity");
    addCombo (velocityCombo, { "Loudness", "Attack speed", "Blend of both" }, 1,
              "What velocity measures. Loudness reads the onset's level. Attack speed reads how FAST the level rose - the slope is measured from an always-running history, so it starts below the gate and loses nothing to it. ~12 ms to peak is full velocity, ~150 ms a swell.");
    velocityCombo.setSelectedId (outcontrolrules::velocityItemId (engine.velSource.load()), juce::dontSendNotification);
    velocityCombo.onChange = [this] { editor.processor.voiceEngine.velSource.store (velocityCombo.getSelectedId() - 1); };

    spectrogramToggle.setToggleState (state.scan, juce::dontSendNotification);
    addButton (spectrogramToggle, "After a take, analyze the recording into the piano-roll spectrogram overlay. Off by default - the notes are usually what you want; the WAV is kept either way (drag it out below).");
    spectrogramToggle.onClick = [this] { editor.voicePanel.scan = spectrogramToggle.getToggleState(); };
}

void VoiceSettingsComponent::applyPitchMode()
{
    const auto choice = outcontrolrules::pitchModeChoice (pitchModeCombo.getSelectedId(), timingCombo.getSelectedId());
    editor.processor.voiceEngine.bendPolicy.store (choice.bendPolicy);
    editor.voicePanel.flatNotes = choice.plain;

    // The plain-notes rows change OUT's height: it is chosen afresh.
    height.tab = -1;
    resized();
    flatNotesToggle.setToggleState (choice.plain, juce::dontSendNotification);
    switchAtSlider.setEnabled (choice.plain);
    timingCombo.setEnabled (choice.plain);

    // Both through their own callbacks, so the engine holds what the controls show.
    if (choice.setPlainDefaults)
    {
        timingCombo.setSelectedId (panelcallbacks::kPlainTimingId, juce::sendNotificationSync);
        switchAtSlider.setValue (panelcallbacks::kPlainSwitchCents, juce::sendNotificationSync);
    }

    repaint();
}
