// The TUNE tab's controls: key and scale, the five correction knobs and their presets, the
// trusted pitch range, the Tune Bind and DETECT; and the formant field's entry, which sets the
// synth's body size from the ROUTES tab. Each control reads its setting once, here.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/CorrectionPresets.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/tune/TuneControlRules.h"

namespace voicetunecontrols
{
/** The five correction knobs as the presets list them. */
correctionpresets::KnobValues correctionKnobValues (const VoiceSettingsComponent& panel)
{
    // This order is a contract with the presets: applyCorrectionPreset reads the same five values
    // back by index 0 to 4.
    return { panel.autoTuneKnob.getValue(), panel.retuneKnob.getValue(), panel.flexKnob.getValue(),
             panel.humanizeKnob.getValue(), panel.pitchSmoothKnob.getValue() };
}
} // namespace voicetunecontrols

// Each control is first given its current setting and only then its callback, so building the
// panel does not write settings back. The callbacks capture the panel alone and reach the engine
// through the editor again, since the two references below are local.
void VoiceSettingsComponent::buildTuneControls()
{
    auto& engine = editor.processor.voiceEngine;
    auto& state = editor.voicePanel;

    // 24 to 96 in whole semitones, which rangeNoteName shows as C2 to C8.
    setupKnob (lowKnob, 24.0, 96.0, 1.0, engine.pitchRangeLo.load(), {},
               "Bottom of the range the tracker trusts. Set by calibration, a profile, or a dropped file - or drag it yourself. Notes an octave outside get folded back in as octave errors.");
    setupKnob (highKnob, 24.0, 96.0, 1.0, engine.pitchRangeHi.load(), {},
               "Top of the trusted range. The pitch lane dims outside it and flags RANGE when you sing past either end.");
    lowKnob.textFromValueFunction = highKnob.textFromValueFunction = [] (double v) { return tunerules::rangeNoteName (v); };
    // The knobs were given their values before they had their note names.
    lowKnob.updateText();
    highKnob.updateText();

    // The trusted range stays at least three semitones wide: an end stops short of the other; the
    // profile's range follows.
    lowKnob.onValueChange = [this]
    {
        // The limit is worked out from the other end's stored value, not from its knob. With the
        // high end at 60, the low end stops at 57.
        auto& e = editor.processor.voiceEngine;
        const double lo = panelcallbacks::rangeLowMoved (lowKnob.getValue(), e.pitchRangeHi.load());

        // Moves the knob back to the limited value without a notification, which would otherwise
        // run this callback again.
        if (lo != lowKnob.getValue())
            lowKnob.setValue (lo, juce::dontSendNotification);

        // The engine and the profile get the same limited value, so the two cannot drift apart
        // through this knob.
        e.pitchRangeLo.store ((float) lo);
        editor.voiceProfile.pitchLoNote = (float) lo;
    };
    highKnob.onValueChange = [this]
    {
        // The mirror of the low knob: limited against the stored low end, corrected silently, then
        // written to both places.
        auto& e = editor.processor.voiceEngine;
        const double hi = panelcallbacks::rangeHighMoved (highKnob.getValue(), e.pitchRangeLo.load());

        if (hi != highKnob.getValue())
            highKnob.setValue (hi, juce::dontSendNotification);

        e.pitchRangeHi.store ((float) hi);
        editor.voiceProfile.pitchHiNote = (float) hi;
    };

    addSectionLabel (octaveLabel, "Octave");
    setupKnob (octaveSlider, -2.0, 2.0, 1.0, engine.octaveShift.load(), {},
               "Transposes by octaves - sing comfortably low, play the synth high. Applies to the live preview AND the notes placed on the roll.");
    // The knob moves in whole steps, so the cast to int loses nothing. The same holds for the
    // semitones below.
    octaveSlider.onValueChange = [this] { editor.processor.voiceEngine.octaveShift.store ((int) octaveSlider.getValue()); };

    addSectionLabel (semitoneLabel, "Semitones");
    setupKnob (semitoneSlider, -12.0, 12.0, 1.0, engine.semitoneShift.load(), " st",
               "Fine transpose on top of Octave: +7 = a fifth above, +5 = a fourth, -3 = a minor third. Applies to preview and placed notes.");
    semitoneSlider.onValueChange = [this] { editor.processor.voiceEngine.semitoneShift.store ((int) semitoneSlider.getValue()); };

    addSectionLabel (keyLabel, "Key");
    // Roll has id 100, well clear of the notes' 1 to 12. A root is therefore its pitch class plus
    // one, which is what applyDetectedKey selects.
    keyCombo.addItem ("Roll", 100);
    addCombo (keyCombo, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 1,
              "Auto-tune targets. 'Roll' follows the piano roll's scale highlight (one source of truth). With a key set, targets are ~2 semitones apart, so off-pitch singing still catches the RIGHT note.");
    // 100 is kept as Roll before the clamp, which would otherwise turn it into B. Any other stored
    // value outside the notes goes to the nearest one: 0 becomes C, 13 becomes B.
    keyCombo.setSelectedId (state.songKey == 100 ? 100 : juce::jlimit (1, 12, state.songKey), juce::dontSendNotification);
    // Also runs when a detected key is applied, because applyDetectedKey selects with a
    // synchronous notification. The combo's id is stored as it is, so C is 1 and not 0.
    keyCombo.onChange = [this]
    {
        editor.voicePanel.songKey = keyCombo.getSelectedId();
        applyTuneKey();
    };

    // The stored scale is the item's id, so the order of this list is part of the saved setting. A
    // new scale belongs at the end, and the clamp to 8 below must grow with it.
    addCombo (scaleCombo, { "Chromatic", "Major", "Minor", "Harm Minor", "Dorian", "Mixolydian", "Pent Major", "Pent Minor" }, 1,
              "Scale used when a root note is chosen (ignored in Roll mode).");
    scaleCombo.setSelectedId (juce::jlimit (1, 8, state.scale), juce::dontSendNotification);
    scaleCombo.onChange = [this]
    {
        editor.voicePanel.scale = scaleCombo.getSelectedId();
        applyTuneKey();
    };

    addSectionLabel (presetLabel, "Preset");
    juce::StringArray presetNames;
    int presetCount = 0;
    const auto* presets = correctionpresets::getCorrectionPresets (presetCount);

    for (int i = 0; i < presetCount; ++i)
        presetNames.add (presets[i].name);

    // The ids start at 1, so 0 is left to mean that no preset is selected. clearPresetIfKnobsMoved
    // relies on that.
    addCombo (correctionPresetCombo, presetNames, 1,
              "Starting points for the five correction knobs below. Natural keeps vibrato; Flat holds locks sustains dead steady; Hard tune snaps; Expressive and Smooth glides protect scoops and slides. Tweak anything afterwards - the name clears when you do.");
    correctionPresetCombo.setTextWhenNothingSelected ("Presets...");
    correctionPresetCombo.onChange = [this] { applyCorrectionPreset(); };

    addButton (detectButton, "Sing a melody and Norvalento names the three most likely keys. It listens to your RAW pitch, never the corrected one - detecting key from already-tuned pitch would only report the key it was correcting to. Click a result to use it.");
    // The same click starts and ends the listening; toggleKeyDetect keeps track of which.
    detectButton.onClick = [this] { toggleKeyDetect(); };

    addSectionLabel (autoTuneLabel, "Auto-Tune");
    // The engine holds the amount as 0..1 and the knob shows percent, so 0.35 reads 35 and is
    // divided by 100 again on the way back. Flex and Humanize convert the same way.
    setupKnob (autoTuneKnob, 0.0, 100.0, 1.0, engine.autoTuneAmount.load() * 100.0, " %",
               "Pull toward the nearest semitone. Works with Retune: slow retune preserves vibrato/slides even at 100%.");
    autoTuneKnob.onValueChange = [this] { editor.processor.voiceEngine.autoTuneAmount.store ((float) autoTuneKnob.getValue() / 100.0f); };

    addSectionLabel (retuneLabel, "Retune");
    setupKnob (retuneKnob, 5.0, 400.0, 5.0, engine.retuneMs.load(), " ms",
               "Correction speed. 5-30 ms = hard snap; 100-300 ms = gentle, vibrato passes through.");
    retuneKnob.onValueChange = [this] { editor.processor.voiceEngine.retuneMs.store ((float) retuneKnob.getValue()); };

    // Starting at 1 with a step of 2 leaves only odd sizes, 1, 3, 5 up to 13: a value of 4 would
    // snap to 5.
    setupKnob (pitchSmoothKnob, 1.0, 13.0, 2.0, engine.pitchSmoothWin.load(), {}, "Pitch smoothing.");
    pitchSmoothKnob.onValueChange = [this] { editor.processor.voiceEngine.pitchSmoothWin.store ((int) pitchSmoothKnob.getValue()); };

    addSectionLabel (flexLabel, "Flex");
    setupKnob (flexKnob, 0.0, 100.0, 1.0, engine.flexAmount.load() * 100.0, " %",
               "Size of the free zone BETWEEN scale notes. 0% = classic hard tune (pulls from anywhere); higher = pitch between targets is treated as expression, so glides and scoops survive full correction.");
    flexKnob.onValueChange = [this] { editor.processor.voiceEngine.flexAmount.store ((float) flexKnob.getValue() / 100.0f); };

    addSectionLabel (humanizeLabel, "Humanize");
    setupKnob (humanizeKnob, 0.0, 100.0, 1.0, engine.humanizeAmt.load() * 100.0, " %",
               "After a note sits on target ~1/4 second, the correction slows so sustains drift and breathe like a human instead of freezing. 0% = machine-steady holds.");
    humanizeKnob.onValueChange = [this] { editor.processor.voiceEngine.humanizeAmt.store ((float) humanizeKnob.getValue() / 100.0f); };

    // The box shows the binding in force: a singer who bound a key must not read "Always on".
    // Showing it stores nothing, so building the panel never changes the binding.
    addSectionLabel (tuneBindLabel, "Tune Bind");
    // Items are matched by position: ids 1 to 7 must stay in the order that bindChoice and
    // bindItemFor use.
    addCombo (tuneBindCombo, { "Always on", "MIDI key - hold", "MIDI key - toggle", "Middle mouse - hold",
                               "Middle mouse - toggle", "Ctrl - hold", "Alt - hold" }, 1,
              "Live auto-tune control: hold = tuned only while pressed (glide free, land in tune); toggle flips on/off. Green = tuning active.");
    // The stored fields are turned back into an item: middle mouse without hold gives item 5, a
    // MIDI key in toggle mode gives item 3. The hold flag matters only for the middle mouse, the
    // key mode only for a MIDI key.
    tuneBindCombo.setSelectedId (tunerules::bindItemFor (state.tuneBindSource, state.tuneBindHold,
                                                         editor.processor.tuneBind.keyMode.load()),
                                 juce::dontSendNotification);
    tuneBindCombo.onChange = [this]
    {
        auto& s = editor.voicePanel;
        const auto choice = tunerules::bindChoice (tuneBindCombo.getSelectedId());
        // Set only by a choice in the box, since the selection above was made without a
        // notification.
        s.tuneBindChosen = true;
        s.tuneBindSource = choice.source;

        // An item writes only the fields it decides. The MIDI-key items leave the hold flag alone
        // and set the key mode; the mouse, Ctrl and Alt items do the reverse.
        if (choice.hold.has_value())
            s.tuneBindHold = *choice.hold;

        // "Always on" forgets the learned key, so no key press switches tuning afterwards.
        auto& bind = editor.processor.tuneBind;

        if (choice.forgetKey)
        {
            // Learning is disarmed before the key is cleared. In the opposite order, a key learned
            // between the two stores would survive the clearing. -1 lies outside the MIDI notes 0
            // to 127.
            bind.learnArmed.store (false);
            bind.learnedKey.store (-1);
        }

        if (choice.keyMode.has_value())
            bind.keyMode.store (*choice.keyMode);

        // Follows the new source at once: only the two MIDI-key items leave the Learn button
        // usable.
        tuneBindLearnButton.setEnabled (tunerules::learnEnabled (s.tuneBindSource));
    };
    addButton (tuneBindLearnButton, "Click, then press a key on your MIDI controller to bind it.");
    // Has to be repeated here, because selecting the stored item silently does not run the handler
    // that would set it.
    tuneBindLearnButton.setEnabled (tunerules::learnEnabled (state.tuneBindSource));
    // Only arms learning; the click itself stores no key and leaves the source as it is.
    tuneBindLearnButton.onClick = [this] { editor.processor.tuneBind.learnArmed.store (true); };
}

void VoiceSettingsComponent::applyCorrectionPreset()
{
    // Null when the selected id belongs to no preset. In that case the knobs and the banner are
    // left alone.
    const auto* preset = correctionpresets::presetForId (correctionPresetCombo.getSelectedId());

    if (preset == nullptr)
        return;

    // Each knob's own callback stores its setting, so a preset writes exactly what turning the
    // five knobs by hand would.
    const auto& v = preset->knobs;
    // Synchronous, so all five settings are stored before the banner appears. A slider rounds to
    // its own step, so preset values should sit on those steps: retune in fives, smoothing on odd
    // numbers. Otherwise the knob holds a different value from the one clearPresetIfKnobsMoved
    // compares it with.
    autoTuneKnob.setValue (v[0], juce::sendNotificationSync);
    retuneKnob.setValue (v[1], juce::sendNotificationSync);
    flexKnob.setValue (v[2], juce::sendNotificationSync);
    humanizeKnob.setValue (v[3], juce::sendNotificationSync);
    pitchSmoothKnob.setValue (v[4], juce::sendNotificationSync);
    editor.showBanner (correctionpresets::loadedTitle (*preset), correctionpresets::kLoadedText);
}

// Called from followTuning while the TUNE tab is showing, so the knobs' callbacks need not know
// about presets. The silent reset to id 0 brings back the "Presets..." text without running
// applyCorrectionPreset, and the knobs keep their values.
void VoiceSettingsComponent::clearPresetIfKnobsMoved()
{
    const auto* preset = correctionpresets::presetForId (correctionPresetCombo.getSelectedId());

    // A name the knobs no longer match would say the wrong thing about the tuning.
    if (preset != nullptr && correctionpresets::knobsMoved (*preset, voicetunecontrols::correctionKnobValues (*this)))
        correctionPresetCombo.setSelectedId (0, juce::dontSendNotification);
}

void VoiceSettingsComponent::commitFormantScaleText()
{
    // The field may hold anything; the rule turns it into a usable size. Typing 9 gives 4, the
    // upper limit.
    const float size = tunerules::formantScaleFromText (formantScaleEditor.getText());
    editor.processor.voiceEngine.formantScale.store (size);
    // The field is rewritten with the size in force, so a limited entry shows as such: 9 becomes
    // 4.00. The display is rounded but the engine is not: 1.234 is stored in full and shown as
    // 1.23, and committing that text again stores 1.23.
    formantScaleEditor.setText (tunerules::formantScaleText (size), juce::dontSendNotification);

    // The card's F1/F2 range for the synth follows the body size.
    refreshCalibrateCard();
    repaint();
}
