// Every control of the voice panel's tabs: caption, items, range, first value and tooltip, and
// the callback that writes its setting back. Each control reads its setting once, here; a preset
// load rebuilds the panel, so nothing is mirrored afterwards.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "platform/FileTrash.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/calibration/VoicePresetFolder.h"
#include "voice/panel/CurvePadCallbacks.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/input/InputControlRules.h"
#include "voice/panel/tune/TuneControlRules.h"

#include <cmath>

namespace
{
// The High Cut knob tops out here, in Hz. Its tooltip calls this end off, so the number is tied to
// that text and to the rules that translate between the knob's position and the stored frequency.
constexpr double kHighCutMax = 20000.0;

/** A stored value as a control starts from it: within the range, and the range's start when the
    stored value is no number at all. */
double startValue (double stored, double min, double max) noexcept
{
    // The finite test has to come first: a NaN compares false with both limits, so jlimit would
    // hand it straight back. An infinity also starts at min, even a positive one. With a range of
    // 20 to 70, a stored 75 gives 70, a stored 5 gives 20 and a NaN gives 20.
    return std::isfinite (stored) ? juce::jlimit (min, max, stored) : min;
}

/** Flips a flag another thread may also write, as one atomic step; returns the value it had. */
bool flipFlag (std::atomic<bool>& flag) noexcept
{
    // The first load is only a guess that the loop below corrects. The function works on the flag
    // itself, so callers need no lock against the other thread.
    bool was = flag.load();

    // A failed exchange writes the flag's current value into was, so the next try flips what is
    // really there. If true was read and another thread then stores false, the first try fails,
    // was becomes false, and the second try stores true. The weak form may also fail without a
    // reason, which the loop absorbs, so the empty body is intended.
    while (! flag.compare_exchange_weak (was, ! was))
    {
    }

    // After the successful exchange, was is the value that got replaced, so the flag's new state
    // is its opposite. Callers should use this result rather than load the flag again, since it
    // may have changed by then.
    return was;
}
} // namespace

//==================================================================================================
// Shared set-up

void VoiceSettingsComponent::addSectionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (VoiceStyle::juraSemiBold (13.0f));
    addAndMakeVisible (label);
}

// The start value is set silently, and callers attach onValueChange only after this returns, so
// building a knob writes nothing back. A stored value outside the range therefore shows at the
// nearest end while the setting itself stays as it was until the knob moves.
void VoiceSettingsComponent::setupKnob (juce::Slider& slider, double min, double max, double step, double value,
                                        const juce::String& suffix, const juce::String& tooltip)
{
    // The range must be set before the value, because a Slider clips and snaps each new value to
    // the range it has at that moment. In the other order, a gain of -12 would be clipped by the
    // slider's default range, which starts at 0.
    slider.setRange (min, max, step);
    slider.setValue (startValue (value, min, max), juce::dontSendNotification);

    // The cast is done on a pointer so that a slider of another type gives null instead of an
    // exception. Such a plain slider gets an editable number box on its right and no value bubble;
    // a VoiceKnob keeps whatever display it set up for itself.
    if (dynamic_cast<VoiceKnob*> (&slider) == nullptr)
    {
        slider.setPopupDisplayEnabled (false, false, nullptr);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, scaled (74), scaled (20));
        slider.setTextBoxIsEditable (true);
    }

    slider.setTextValueSuffix (suffix);
    slider.setTooltip (tooltip);
    addAndMakeVisible (slider);
}

void VoiceSettingsComponent::addButton (juce::Button& button, const juce::String& tooltip)
{
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
}

// Ids run on from firstId in item order, so an item's position is part of its meaning to the
// callbacks. firstId must not be 0, which a ComboBox keeps for nothing selected; the callers here
// pass 1, making the list index id - 1. Existing items are not cleared, so call this once per
// combo. The combo also becomes visible, and a caller that wants it hidden has to hide it
// afterwards.
void VoiceSettingsComponent::addCombo (juce::ComboBox& combo, const juce::StringArray& items, int firstId,
                                       const juce::String& tooltip)
{
    for (int i = 0; i < items.size(); ++i)
        combo.addItem (items[i], firstId + i);

    combo.setTooltip (tooltip);
    addAndMakeVisible (combo);
}

//==================================================================================================
// INPUT: gain, filters, the dynamics curve

void VoiceSettingsComponent::buildInputControls()
{
    auto& recorder = editor.processor.recorder;

    // Opening the panel always hands the gain back to the musician.
    recorder.autoGainEnabled.store (false);
    autoGainToggle.setToggleState (false, juce::dontSendNotification);
    addButton (autoGainToggle, "Rides gain so your LOUDEST singing sits at -1 dBFS; the top decays only ~0.25 dB/s so intentional quiet stays quiet. Turning it off holds the gain where it landed.");
    autoGainToggle.onClick = [this]
    {
        // The callback runs long after this function has returned, so it looks the recorder up
        // through this instead of relying on the local reference above.
        auto& rec = editor.processor.recorder;
        const bool on = autoGainToggle.getToggleState();
        rec.autoGainEnabled.store (on);
        // The enabled state doubles as the signal that the musician owns the gain: the knob's own
        // callback returns early while it is disabled. Anything that moves the knob to show the
        // automatic gain therefore cannot overwrite the manual one.
        gainKnob.setEnabled (! on);

        // Off keeps the level Auto-Gain had reached.
        if (! on)
        {
            // The level reached becomes the manual gain in three places, so the loudness does not
            // jump when the toggle goes off. Had Auto-Gain landed on 18.53 dB, the recorder and
            // the shadow keep 18.53, while the knob shows 18.5 because it snaps to steps of 0.1.
            // The silent set prevents the rounded figure from being stored over the exact one.
            manualGainShadow = rec.autoGainDb.load();
            rec.inputGainDb.store (manualGainShadow);
            gainKnob.setValue (manualGainShadow, juce::dontSendNotification);
        }
    };

    addSectionLabel (gainLabel, "Gain");
    addSectionLabel (lowCutLabel, "Low Cut");
    addSectionLabel (highCutLabel, "High Cut");

    // The shadow holds the last manual gain and is written together with the recorder's
    // inputGainDb wherever this code changes it. Keep the two in step when adding another way to
    // set the gain.
    manualGainShadow = recorder.inputGainDb.load();
    setupKnob (gainKnob, -12.0, 48.0, 0.1, manualGainShadow, " dB",
               "Manual input gain (disabled while Auto-Gain runs; the slider then displays the applied auto gain).");
    gainKnob.setEnabled (true);
    gainKnob.onValueChange = [this]
    {
        // A disabled knob means Auto-Gain is on. A value that arrives then is for display and must
        // not become the manual gain.
        if (! gainKnob.isEnabled())
            return;

        manualGainShadow = (float) gainKnob.getValue();
        editor.processor.recorder.inputGainDb.store (manualGainShadow);
    };

    setupKnob (lowCutKnob, 0.0, 200.0, 1.0, recorder.highPassHz.load(), " Hz",
               "High-pass: removes rumble and plosive thumps. 55-100 Hz for voice; 0 = off.");
    lowCutKnob.onValueChange = [this] { editor.processor.recorder.highPassHz.store ((float) lowCutKnob.getValue()); };

    const float lowPass = recorder.lowPassHz.load();
    // The stored frequency goes through highCutStartHz on the way in and highCutStoredHz on the
    // way out, so a change to one rule needs a look at the other. The suffix is left empty because
    // the text function below supplies the whole reading.
    setupKnob (highCutKnob, 800.0, kHighCutMax, 50.0, inputcontrolrules::highCutStartHz (lowPass), {},
               "Low-pass: tames sibilance and hiss. NOTE: the Mouth axis reads 600-2500 Hz - cutting below ~3 kHz flattens it. 20 kHz = off.");
    highCutKnob.textFromValueFunction = [] (double v) { return panelcallbacks::highCutText (v); };
    highCutKnob.onValueChange = [this] { editor.processor.recorder.lowPassHz.store (panelcallbacks::highCutStoredHz (highCutKnob.getValue())); };

    addAndMakeVisible (inputPad);
    inputPad.showAxisLabels = true;

    addCombo (curvePresetCombo, { "Linear (off)", "Voice - gate & punch", "S-Curve - punch", "Soft Compress",
                                  "Hard Compress", "Expander / de-noise" }, 1,
              "Envelope in -> out. S-Curve EXPANDS (sharper attacks/releases); Compress evens dynamics; Expander pushes the floor down. Drag the dots - X snaps to the grid.");
    curvePresetCombo.onChange = [this]
    {
        // The preset is kept as the combo's own id, counted from 1: Linear (off) is 1 and Expander
        // / de-noise is 6. Reordering the items would change what an already stored number
        // selects.
        editor.voicePanel.curvePreset = curvePresetCombo.getSelectedId();
        CurvePadCallbacks::applyInputCurvePreset (inputPad, curvePresetCombo.getSelectedId());
    };
}

//==================================================================================================
// TRACK: when a note starts, holds and ends

void VoiceSettingsComponent::buildTrackControls()
{
    auto& engine = editor.processor.voiceEngine;

    addSectionLabel (styleLabel, "Style");
    addCombo (styleCombo, { "Vocal", "Instrument", "Whistle", "Bass / low", "Talk (speech)" }, 1,
              "Sets hidden physics assumptions for the source - how fast pitch can legitimately move at a given confidence. Your sliders are never changed. Vocal: breath-sweep protection. Instrument: fast bends allowed. Whistle: demands clean tone. Bass: slow + strong octave guard.");
    // The style is stored as the id itself, 1 to 5, with no shift by one. A stored 0 shows Vocal
    // and a stored 9 shows Talk (speech). The selection is silent, so building the panel does not
    // push the style's values into the engine; only a change by the user does that.
    styleCombo.setSelectedId (juce::jlimit (1, 5, editor.voicePanel.style), juce::dontSendNotification);
    styleCombo.onChange = [this]
    {
        // Nothing chosen or an id beyond the list keeps to the nearest style, which presets store.
        const int id = juce::jlimit (1, 5, styleCombo.getSelectedId());
        // The limited id is what gets stored, so the panel state and the values looked up from it
        // below always describe the same style, even when the combo reports 0.
        editor.voicePanel.style = id;
        const auto style = panelcallbacks::styleValues (id);
        auto& e = editor.processor.voiceEngine;
        e.styleMaxSlew.store (style.maxSlew);
        e.styleSolidClarity.store (style.solidClarity);

        // Speech glides freely; pulling it toward semitones would only make it warble.
        if (style.autoTuneOff)
        {
            // The amount belongs to a knob on another tab, so the engine and that knob are both
            // set here; with the engine alone, the knob would go on showing the old strength.
            // Choosing a different style afterwards does not bring the earlier amount back.
            e.autoTuneAmount.store (0.0f);
            autoTuneKnob.setValue (0.0, juce::dontSendNotification);
        }
    };

    addSectionLabel (splitLabel, "Split >");
    setupKnob (splitKnob, 3.0, 24.0, 1.0, engine.splitInterval.load(), " st",
               "Max legato interval: a confirmed pitch LEAP bigger than this retriggers a new note instead of bending. Gradual slides are never split - only jumps.");
    splitKnob.onValueChange = [this] { editor.processor.voiceEngine.splitInterval.store ((float) splitKnob.getValue()); };

    addSectionLabel (releaseLabel, "Release");
    setupKnob (releaseKnob, 0.0, 400.0, 5.0, engine.releaseMs.load(), " ms",
               "How long a note holds after dropping below Gate Off before it actually ends. If your level (or voicing) comes back inside this window, the SAME note continues - no off/on jitter between syllables. Pressure breathes down during it.");
    releaseKnob.onValueChange = [this] { editor.processor.voiceEngine.releaseMs.store ((float) releaseKnob.getValue()); };

    // The gates, shown in dB; a gate of 0 reads -60.
    addSectionLabel (gateOnLabel, "Gate On");
    // The engine keeps gates as linear levels and the knobs work in dB, so the value is converted
    // on reading and converted back on writing. Both gate knobs share the same range and 0.5 dB
    // step, which lets a linked Note Off take over Note On's value exactly.
    setupKnob (noteOnKnob, -72.0, -6.0, 0.5, panelcallbacks::gateToDb (engine.gateOn.load()), " dB",
               "A note STARTS above this level. Draggable on the waveform (LEFT handles).");
    // Note On has its own method because other settings may hang on it: Note Off when the gates
    // are linked, and QUIET when it is anchored. Note Off has no followers and writes straight to
    // the engine.
    noteOnKnob.onValueChange = [this] { onNoteOnChanged(); };

    addSectionLabel (gateOffLabel, "Gate Off");
    setupKnob (noteOffKnob, -72.0, -6.0, 0.5, panelcallbacks::gateToDb (engine.gateOff.load()), " dB",
               "A note ENDS below this level. Close to Gate On = crisp staccato; lower = sustains survive consonants. RIGHT handles on the waveform.");
    noteOffKnob.onValueChange = [this] { editor.processor.voiceEngine.gateOff.store (panelcallbacks::gateFromDb (noteOffKnob.getValue())); };

    addSectionLabel (clarityLabel, "Clarity");
    // The engine stores a fraction and the knob shows percent, here and on the other % knobs. A
    // stored 0.45 starts the knob at 45, and moving it to 50 stores 0.5. A stored 0.1 would show
    // as 20, the bottom of this range, and stay 0.1 until the knob is moved.
    setupKnob (clarityKnob, 20.0, 70.0, 1.0, engine.sensitivity.load() * 100.0, " %",
               "CLARITY - how much pitch confidence a frame needs before it can START a note.\n\nLow lets breathy and soft onsets through. High fires only on clean tone. Holding a note on needs 55% of this.\n\nTIP: it is a threshold, so higher is STRICTER - the same direction as Gate On, which does this job for level.");
    clarityKnob.onValueChange = [this] { editor.processor.voiceEngine.sensitivity.store ((float) clarityKnob.getValue() / 100.0f); };

    addSectionLabel (breathLabel, "Breath");
    setupKnob (breathKnob, 0.0, 100.0, 1.0, engine.breathGuard.load() * 100.0, " %",
               "Breath/artifact rejection: higher = onsets must hold a stable pitch longer and be cleaner (few ms extra onset latency). Lower if soft sung onsets get eaten.");
    breathKnob.onValueChange = [this] { editor.processor.voiceEngine.breathGuard.store ((float) breathKnob.getValue() / 100.0f); };

    addSectionLabel (noteEntryLabel, "Note Entry");
    addCombo (noteEntryCombo, { "Instant - lowest delay", "Smooth - balanced", "Melody - best pitch", "Staccato - one per hit" }, 1);
    // The engine counts the modes from 0 and the combo from 1, hence the shift: a stored 2 selects
    // id 3, Melody. Limiting before adding 1 keeps an out-of-range mode on a real item.
    noteEntryCombo.setSelectedId (juce::jlimit (0, 3, engine.noteEntryMode.load()) + 1, juce::dontSendNotification);
    // This combo was added without a tooltip because its text is refreshed with the mode. The
    // refresh comes after the selection here, and after the store in the callback, so that it
    // finds the new mode in place.
    refreshNoteEntryTooltip();
    noteEntryCombo.onChange = [this]
    {
        // With nothing selected the id is 0 and the shift gives -1; the lower limit turns that
        // into mode 0, Instant, so a negative mode is not stored.
        editor.processor.voiceEngine.noteEntryMode.store (juce::jmax (noteEntryCombo.getSelectedId() - 1, 0));
        refreshNoteEntryTooltip();
    };

    addSectionLabel (velWindowLabel, "Vel Window");
    setupKnob (velWinKnob, 0.0, 60.0, 1.0, engine.velLookaheadMs.load(), " ms",
               "How long the attack is measured before the note fires. Longer reads velocity more accurately (peak + average of the window) but delays the onset by that much. The breath-guard frames are measured anyway, so ~10-15 ms is usually free.");
    velWinKnob.onValueChange = [this] { editor.processor.voiceEngine.velLookaheadMs.store ((float) velWinKnob.getValue()); };

    holdConsonantsToggle.setToggleState (engine.offOnGateOffOnly.load(), juce::dontSendNotification);
    addButton (holdConsonantsToggle, "Note-off follows Gate OFF alone: voiceless sounds that keep level (/s/ /t/ /f/) sustain the note instead of chopping it, and the NOISE route voices them. Turn off for hard staccato gating.");
    holdConsonantsToggle.onClick = [this] { editor.processor.voiceEngine.offOnGateOffOnly.store (holdConsonantsToggle.getToggleState()); };

    voicelessToggle.setToggleState (engine.noiseStartsNotes.load(), juce::dontSendNotification);
    addButton (voicelessToggle, "A deliberate /sss/ with no pitch fires a note within ~6 ms (at your last sung pitch) so the NOISE route can voice it - no more waiting for the tracker to find pitch in pure noise.\n\nNeeds the NOISE route switched on in ROUTES: this decides WHEN the note fires, the route is what actually makes the sound.\n\nIt has its own detector and does not use Clarity or Breath - those guard sung onsets, which is a different question. Gate On still applies, so a voiceless sound must be loud enough to count.");
    voicelessToggle.onClick = [this] { editor.processor.voiceEngine.noiseStartsNotes.store (voicelessToggle.getToggleState()); };
}

// Note On leads up to two followers, and this is the one place that moves them along. It takes no
// argument and reads the knob, so the knob's callback, the anchor toggle and the end of
// buildExpressionControls can all call it to bring the linked settings into line.
void VoiceSettingsComponent::onNoteOnChanged()
{
    const double db = noteOnKnob.getValue();
    editor.processor.voiceEngine.gateOn.store (panelcallbacks::gateFromDb (db));

    // The synchronous message matters: it runs Note Off's own callback, which stores gateOff,
    // before this line returns. A silent set would move the knob and leave the engine's gate
    // behind. The knob being disabled while linked does not stop a set made from code.
    if (editor.voicePanel.gateSame)
        noteOffKnob.setValue (db, juce::sendNotificationSync);

    // Going through setQuietLevel rather than storing the number lets a rising Note On push FULL
    // up as well when the two ends come too close.
    if (editor.voicePanel.anchorQuiet)
        setQuietLevel (db);
}

// The loudness range keeps QUIET 6 dB under FULL: a moved end pushes the other, and both knobs
// show the result without a message of their own. Only the gate meter draws the range.
void VoiceSettingsComponent::setQuietLevel (double x)
{
    // The opposite end is read from the engine, not from its knob, because the knob snaps to its
    // step and may show a slightly different number than the one in force.
    const auto range = panelcallbacks::quietMoved (x, editor.processor.voiceEngine.loudFullDb.load());
    applyLoudnessRange (range.quiet, range.full);
}

void VoiceSettingsComponent::onFullChanged()
{
    // The mirror case of setQuietLevel: here FULL is the end being moved, so it keeps the position
    // asked for as far as the rule allows, and QUIET is the one that gives way.
    const auto range = panelcallbacks::fullMoved (fullKnob.getValue(), editor.processor.voiceEngine.loudQuietDb.load());
    applyLoudnessRange (range.quiet, range.full);
}

void VoiceSettingsComponent::applyLoudnessRange (double quietDb, double fullDb)
{
    // A moved end may have pushed the other: both are stored and both knobs follow.
    auto& engine = editor.processor.voiceEngine;
    // Both ends are written each time, including the one that did not move, so callers need not
    // work out which changed. Use this method for any new way of moving the range; storing one end
    // directly would bypass the gap between them.
    engine.loudQuietDb.store ((float) quietDb);
    engine.loudFullDb.store ((float) fullDb);
    // The knobs must be set silently. Their callbacks lead to setQuietLevel and onFullChanged,
    // which would call this method again from inside its own update.
    quietKnob.setValue (quietDb, juce::dontSendNotification);
    fullKnob.setValue (fullDb, juce::dontSendNotification);
    // Two pixels are added on each side so that marks reaching just past the row are redrawn too.
    // The row comes from the last layout pass; if it is still empty, only a 4 x 4 patch is marked.
    repaint (frame.gateMeterRow.expanded (2));
}

//==================================================================================================
// Header: presets and the cards' view buttons

void VoiceSettingsComponent::buildHeaderControls()
{
    addButton (waveButton, "What the AUDIO card shows: the waveform, or the frequency spectrum with your filters shaded on it.");
    addButton (freqButton, waveButton.getTooltip());
    addButton (rollButton, "What the PITCH card shows: the roll, which is how pitch moves over TIME, or the wheel, which is where you are in the octave right now and how far off the note.");
    addButton (wheelButton, rollButton.getTooltip());

    // Only the card whose view changed is drawn again.
    auto showViews = [this] (juce::Rectangle<int> card)
    {
        // All four buttons are set from the two flags on every call, so each pair shows exactly
        // one side lit, even after a click on the side that was already on. The silent set keeps
        // this from counting as another click.
        waveButton.setToggleState (! showSpectrum, juce::dontSendNotification);
        freqButton.setToggleState (showSpectrum, juce::dontSendNotification);
        rollButton.setToggleState (! showPitchWheel, juce::dontSendNotification);
        wheelButton.setToggleState (showPitchWheel, juce::dontSendNotification);
        repaint (card);
    };
    // The flag is changed first because showViews reads it. showViews is captured by copy, since
    // the local lambda no longer exists when a button is clicked.
    waveButton.onClick = [this, showViews] { showSpectrum = false; showViews (frame.audioCard); };
    freqButton.onClick = [this, showViews] { showSpectrum = true; showViews (frame.audioCard); };
    rollButton.onClick = [this, showViews] { showPitchWheel = false; showViews (frame.pitchCard); };
    wheelButton.onClick = [this, showViews] { showPitchWheel = true; showViews (frame.pitchCard); };
    // This first call brings the buttons in line with the flags as they stand. No single card has
    // changed, so the whole panel is marked for drawing.
    showViews (getLocalBounds());

    fixLabel.setFont (VoiceStyle::juraSemiBold (11.0f));
    fixLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff87171));
    fixLabel.setJustificationType (juce::Justification::centredLeft);
    fixLabel.setMinimumHorizontalScale (0.7f);
    // Added as a hidden child, like the button below: nothing here makes the advice visible, so it
    // stays out of sight until other code shows it.
    addChildComponent (fixLabel);
    fixButton.setTooltip ("Lower the input gain by the recommended amount.");
    addChildComponent (fixButton);
    fixButton.onClick = [this]
    {
        // The advice is about a gain the musician sets; while Auto-Gain rides it, there is none.
        if (editor.processor.recorder.autoGainEnabled.load())
            return;

        // Through GAIN's own callback, so the recorder's gain and the shadow follow.
        gainKnob.setValue (inputcontrolrules::gainAfterFix (gainKnob.getValue(), clipFixDb), juce::sendNotificationSync);
        // The gain has already changed by now, because the knob's message above was synchronous.
        // The counter is cleared before resized() so that the layout pass works from the reset
        // state, and the repaint comes last to draw the new arrangement.
        clipAdviceTicks = 0;
        resized();
        repaint();
    };
}

//==================================================================================================
// Dynamics, gates' links, monitor and record rows

void VoiceSettingsComponent::buildExpressionControls()
{
    auto& engine = editor.processor.voiceEngine;
    auto& recorder = editor.processor.recorder;
    auto& state = editor.voicePanel;

    addSectionLabel (dynamicsLabel, "Dynamics");
    setupKnob (dynamicsKnob, 0.0, 100.0, 1.0, engine.loudPeakMix.load() * 100.0, " % peak", {});
    dynamicsKnob.onValueChange = [this] { editor.processor.voiceEngine.loudPeakMix.store ((float) dynamicsKnob.getValue() / 100.0f); };

    addSectionLabel (levelWinLabel, "Level win");
    setupKnob (averagingKnob, 3.0, 21.0, 1.0, recorder.analysisSettings.levelWindowMs, " ms", {});
    averagingKnob.onValueChange = [this] { editor.processor.recorder.setLevelWindowMs ((float) averagingKnob.getValue()); };

    // Ids 1 to 8 stand for Bus A to Bus H, while the processor stores 0 to 7. A stored index of 2
    // selects id 3, shown as Bus C, and choosing it stores 3 - 1 = 2 again.
    for (int i = 0; i < 8; ++i)
        busCombo.addItem ("Bus " + juce::String::charToString ((juce::juce_wchar) ('A' + i)), i + 1);

    busCombo.setSelectedId (juce::jlimit (0, 7, editor.processor.voiceBusIndex) + 1, juce::dontSendNotification);
    busCombo.setTooltip ("Which Norvalento Audio Send send this instance listens to.\nPut Norvalento FX on the track carrying your mic and set it to the same bus.\nSeveral instances can each take their own send, so two performers can drive separate instruments in one project.");
    busCombo.onChange = [this] { editor.processor.setVoiceBusIndex (busCombo.getSelectedId() - 1); };
    addChildComponent (busCombo);
    // The bus choice is for the plugin only; the standalone application takes the microphone from
    // its own device. This sets the first state, and addChildComponent leaves the combo hidden
    // until this line decides.
    busCombo.setVisible (! isStandaloneApp());

    // The limits of this knob and the next fit together: QUIET at its top of -6 still leaves FULL
    // its place 6 dB higher, at 0. Widening one range means checking the other, or a pushed end
    // could land where its knob cannot show it.
    setupKnob (quietKnob, -72.0, -6.0, 0.5, engine.loudQuietDb.load(), " dB", {});
    quietKnob.onValueChange = [this] { setQuietLevel (quietKnob.getValue()); };
    setupKnob (fullKnob, -30.0, 0.0, 1.0, engine.loudFullDb.load(), " dB", {});
    fullKnob.onValueChange = [this] { onFullChanged(); };

    gateLinkToggle.setToggleState (state.gateSame, juce::dontSendNotification);
    // setLookAndFeel keeps a pointer and does not take ownership, so linkLnF has to stay alive for
    // as long as this toggle and the anchor toggle use it.
    gateLinkToggle.setLookAndFeel (&linkLnF);
    addButton (gateLinkToggle, "Links Note Off to Note On - one gate level, zero hysteresis, the snappiest response. Untick to give sustains a lower release threshold that survives consonants.");
    gateLinkToggle.onClick = [this]
    {
        // Linking copies Note On's value to Note Off with a synchronous message, so Note Off's
        // callback stores the gate too. Unlinking only unlocks the knob and leaves the level where
        // it was: with Note On at -30, both gates stay at -30 until the musician lowers Note Off.
        editor.voicePanel.gateSame = gateLinkToggle.getToggleState();
        noteOffKnob.setEnabled (! editor.voicePanel.gateSame);

        if (editor.voicePanel.gateSame)
            noteOffKnob.setValue (noteOnKnob.getValue(), juce::sendNotificationSync);
    };
    noteOffKnob.setEnabled (! state.gateSame);

    anchorQuietToggle.setToggleState (state.anchorQuiet, juce::dontSendNotification);
    anchorQuietToggle.setLookAndFeel (&linkLnF);
    addButton (anchorQuietToggle, "Anchors the bottom of Loudness Range to the note gate: whatever is loud enough to START a note is where expression begins. While on, QUIET is read-only and rides Note On.");
    anchorQuietToggle.onClick = [this]
    {
        // The flag must be stored before onNoteOnChanged runs, because that method tests it to
        // decide whether QUIET follows. Releasing the anchor enables the knob and leaves QUIET at
        // its last level.
        editor.voicePanel.anchorQuiet = anchorQuietToggle.getToggleState();
        quietKnob.setEnabled (! editor.voicePanel.anchorQuiet);

        if (editor.voicePanel.anchorQuiet)
            onNoteOnChanged();
    };
    quietKnob.setEnabled (! state.anchorQuiet);

    // Stored links may come with levels that do not match, so they are brought into line once at
    // build time. This needs the Note On and Note Off knobs to have their values and callbacks
    // already, which means buildTrackControls must run before this method; otherwise an unset
    // knob's value would be stored as the gate.
    if (state.gateSame || state.anchorQuiet)
        onNoteOnChanged();

    formantScaleEditor.setJustification (juce::Justification::centred);
    formantScaleEditor.setFont (VoiceStyle::juraSemiBold (11.0f));
    formantScaleEditor.setIndents (2, 1);
    formantScaleEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111c2b));
    formantScaleEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2f4b6f));
    formantScaleEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff22c55e));
    formantScaleEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    // The text goes in after the font and text colour, since a TextEditor gives those to text
    // added later, not to text already there. Two decimals are shown: 1.5 reads 1.50, and a stored
    // value that is no number reads 0.25, the bottom of the range.
    formantScaleEditor.setText (juce::String (startValue (engine.formantScale.load(), 0.25, 4.0), 2), juce::dontSendNotification);
    formantScaleEditor.setTooltip ("Body size for the SYNTH, not for the measurement. Formants go inversely with vocal tract length, so 2.00 is a creature twice your size and resonates an octave lower. The CC we send is normalised and is deliberately NOT rescaled - that would only move the same vowel inside an unchanged range. Type a size and the line below gives the Hz range to enter in Serum for F1 and F2.");
    // Return and loss of focus both commit, so one entry can be committed twice: once on Return
    // and again when the user clicks elsewhere. commitFormantScaleText has to cope with text it
    // has already taken.
    formantScaleEditor.onReturnKey = [this] { commitFormantScaleText(); };
    formantScaleEditor.onFocusLost = [this] { commitFormantScaleText(); };
    addChildComponent (formantScaleEditor);

    // Capture rates, per row and for every route at once: never shown, the row menus set them.
    for (int row = 0; row < kNumRoutes; ++row)
    {
        auto& combo = routeRateCombos[(size_t) row];
        addCombo (combo, { "same", "33 x/s", "67 x/s", "125 x/s", "250 x/s" }, 1,
                  "How often THIS route is recorded. \"same\" follows the ALL setting above.");
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setVisible (false);

        // The row's route records at its own rate; the processor keeps it with the sketch.
        combo.onChange = [this, row]
        {
            // The combo belongs to a row, but the setting belongs to a route, so the route is
            // looked up when the change happens rather than when the panel is built. With slots {
            // 4, 0, 7 }, a change in row 2 writes the entry of route 7.
            const auto& slots = editor.voicePanel.routeSlots;

            // There are as many combos as routes, but the list may hold fewer rows, and a slot
            // could hold a number that is no route. Either would index outside an array below.
            if (row >= (int) slots.size() || ! juce::isPositiveAndBelow (slots[(size_t) row], kNumRoutes))
                return;

            const int id = routeRateCombos[(size_t) row].getSelectedId();
            // The spacing has to be written before the publish that follows, so that the settings
            // handed on include it.
            editor.voicePanel.routeSpacingMs[(size_t) slots[(size_t) row]] = panelcallbacks::routeSpacingMs (id);
            editor.publishVoiceRouteSettings();
        };
    }

    addCombo (allRoutesRateCombo, { "Smooth shapes   33 x/sec", "Normal singing   67 x/sec", "Hard attacks   125 x/sec",
                                    "Everything   250 x/sec" }, 1,
              "How often a printed take records, for every route at once. Sets all the per-route boxes back to \"same\". Vowels and formants move over 30-80 ms so Normal already catches them; a hard consonant attack happens in 5-15 ms, which is what the faster settings are for.");
    allRoutesRateCombo.setSelectedId (2, juce::dontSendNotification);
    allRoutesRateCombo.onChange = [this] { applyAllRoutesRate (allRoutesRateCombo.getSelectedId()); };
    allRoutesRateCombo.setVisible (false);

    // Print detail from the print spacing.
    addSectionLabel (printDetailLabel, "Print detail");
    printDetailLabel.setTooltip ("How densely automation is written when a take PRINTS. It does not affect what you hear - live always streams at the tracker's full rate. Individual routes can override this from their row menu.");
    addCombo (printDetailCombo, { "Smooth - 33/s", "Normal - 67/s", "Hard attacks - 125/s", "Everything - 250/s" }, 1,
              "PRINT ONLY - it never changes what you hear; live monitoring always streams at the tracker's full rate. A route can override this for itself from its row menu (Print detail (this route)).\nClosest spacing between printed automation points, for the per-note MPE lanes, the timeline CC lanes and the pitch curve alike. Stated in TIME because what it has to keep up with is the voice, not the tempo. Articulator motion (vowels, formants) takes 30-80 ms, so Normal already resolves it; the fastest thing worth keeping is a 5-15 ms amplitude attack, which is what the faster settings are for. The tracker itself runs at 2.67 ms, so the fastest is close to everything there is.");
    const int spacing = state.exprSpacingMs;
    // The limits are the spacings behind the item texts: 250/s is 4 ms, 125/s is 8, 67/s about 15
    // and 33/s about 30. A spacing therefore picks the densest item it reaches: 8 is not below 8
    // but is below 15, so it gives id 3, Hard attacks; 15 gives id 2, and 30 or more gives id 1. A
    // value between items, such as 10, also lands on id 3.
    printDetailCombo.setSelectedId (spacing < 8 ? 4 : spacing < 15 ? 3 : spacing < 30 ? 2 : 1, juce::dontSendNotification);
    printDetailCombo.onChange = [this]
    {
        editor.voicePanel.exprSpacingMs = panelcallbacks::printSpacingMs (printDetailCombo.getSelectedId());
    };

    addSectionLabel (lockLabel, "Lock");
    setupKnob (lockKnob, 0.0, 100.0, 1.0, recorder.analysisSettings.templateBlend * 100.0, " %",
               "How far to lean on your CALIBRATED vowel shapes rather than the measured formant peaks. 0 = peaks only. High does not mean frozen: the shape only takes over on a confidently identified, well-lit, HELD vowel, and hands straight back to the peaks the moment you move - peaks track glides, shapes hold sustains. Raise it if a sustained ee or oo sounds scratchy; lower it if vowels feel snapped to their calibrated positions.");

    // Both copies: the one presets and new trackers read, and the running tracker's own.
    lockKnob.onValueChange = [this]
    {
        auto& rec = editor.processor.recorder;
        const float lock = (float) lockKnob.getValue() / 100.0f;
        rec.analysisSettings.templateBlend = lock;
        rec.tracker.templateBlend.store (lock);
    };

    addSectionLabel (vowelLabel, "Vowel");
    setupKnob (vowelKnob, 0.0, 100.0, 1.0, engine.vowelTune.load() * 100.0, " %",
               "Autotune for vowels: pulls the measured jaw/tongue point toward the nearest vowel (oo/ee/eh/ah/oh). Full strength near a vowel, fades between them - glides survive, landings get pronounced. Watch the map: ghost = sung, bright = sent.");
    vowelKnob.onValueChange = [this] { editor.processor.voiceEngine.vowelTune.store ((float) vowelKnob.getValue() / 100.0f); };

    // The preview switches that have no place in the panel.
    livePreviewToggle.setToggleState (editor.voiceInputEnabled, juce::dontSendNotification);
    livePreviewToggle.setTooltip ("Sing and hear the synth follow with the transport stopped - nothing recorded.");
    livePreviewToggle.onClick = [this] { editor.setVoiceInputEnabled (livePreviewToggle.getToggleState()); };
    recordOnPlayToggle.setToggleState (state.recordTakesOnPlay, juce::dontSendNotification);
    recordOnPlayToggle.setTooltip ("Voice mode arms recording automatically - Play (after the count-in) starts a take. Turn OFF to audition playback or record plain MIDI; takes then need the record button armed by hand.");
    // Arming is what starts a take on Play (and switches the microphone on); the panel's
    // RECORD switch paints the arming, whoever changed it.
    recordOnPlayToggle.onClick = [this]
    {
        // The panel's flag is updated before the editor is told to arm, so code reached through
        // setRecordArmed already finds the new choice.
        const bool on = recordOnPlayToggle.getToggleState();
        editor.voicePanel.recordTakesOnPlay = on;
        editor.setRecordArmed (on);
    };
    previewPlaybackToggle.setToggleState (state.previewPlayback, juce::dontSendNotification);
    previewPlaybackToggle.setTooltip ("Keep the live mic->synth preview sounding while the transport plays back. Turn OFF to hear only the placed notes when playing (takes always keep the preview).");
    previewPlaybackToggle.onClick = [this] { editor.voicePanel.previewPlayback = previewPlaybackToggle.getToggleState(); };

    // These three got their tooltips directly instead of through addButton, which would have made
    // them visible. As hidden children they still have a parent and working callbacks.
    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewPlaybackToggle })
        addChildComponent (*t);

    // Monitor row, then record row: captions and flags.
    const std::array<const char*, 3> captions { "Notes", "Expression", "Trigger hits" };
    const std::array<const char*, 3> monitorTips {
        "Hear notes live. OFF = your voice drives only CCs while monitoring (the live half of overdub).",
        "Send route CCs live. OFF silences every CC on the wire while the route bars keep previewing.",
        "Fire trigger notes and samples live. OFF: pads still flash and the scoreboard still judges - nothing sounds."
    };
    const std::array<const char*, 3> recordTips {
        "Print sung notes (and their MPE curves). OFF is the old overdub: your voice drives only the routes, live and printed - hold chords on a keyboard and shape them with your voice.",
        "Print the route CCs as automation lanes. Per-note MPE curves belong to Notes; this is the global CC story.",
        "Print live trigger fires as notes, timestamped as they happened. Trigger-hits-only recording: turn the other two off."
    };
    // These point straight at the flags in editor.voicePanel, and the callbacks below keep the
    // pointers. The panel state must therefore stay at the same address while this component
    // lives; assigning new contents to it is fine, replacing the object is not. Order matters too:
    // index i ties together a caption, a tip and a flag in both rows.
    const std::array<bool*, 3> monitorFlags { &state.monNotes, &state.monExpr, &state.monTrigs };
    const std::array<bool*, 3> recordFlags { &state.recNotes, &state.recExpr, &state.recTrigs };

    addSectionLabel (monitorLabel, "Monitor");
    addSectionLabel (recordLabel, "Record");

    for (size_t i = 0; i < 3; ++i)
    {
        // This reference names an element of a member array, so the callback may capture it by
        // reference and use it after the loop has ended. A copy in a loop variable would not
        // survive that.
        auto& monitor = monitorToggles[i];
        monitor.setButtonText (captions[i]);
        monitor.setToggleState (*monitorFlags[i], juce::dontSendNotification);
        addButton (monitor, monitorTips[i]);
        // The engine's suppress flags follow the row at once.
        monitor.onClick = [this, &monitor, flag = monitorFlags[i]]
        {
            *flag = monitor.getToggleState();
            // The flag has to be written before this call, which passes the row's new state on to
            // the engine.
            applyMonitorMatrix();
        };

        auto& record = recordToggles[i];
        record.setButtonText (captions[i]);
        record.setToggleState (*recordFlags[i], juce::dontSendNotification);
        addButton (record, recordTips[i]);
        // Only the Notes button, index 0, also drives overdub, and that is fixed when the callback
        // is made. Unticking it gives recNotes = false and overdub = true; ticking it reverses
        // both. Expression and Trigger hits leave overdub alone.
        record.onClick = [this, &record, flag = recordFlags[i], notes = i == 0]
        {
            *flag = record.getToggleState();

            // Without sung notes a take prints only the routes: the overdub over played chords.
            if (notes)
                editor.voicePanel.overdub = ! *flag;
        };

        monitor.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        record.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    liveTraceToggle.setToggleState (state.voiceTrace, juce::dontSendNotification);
    addButton (liveTraceToggle, "Draw the pitch and expression of the note you are singing RIGHT NOW, on the roll where it will land. It clears as each note commits, so it leads into the real note instead of covering it.");
    liveTraceToggle.onClick = [this]
    {
        // The new state is stored before the trail is looked at, because the test below reads it.
        // An empty trail is skipped, and the roll is repainted whichever way the switch went.
        editor.voicePanel.voiceTrace = liveTraceToggle.getToggleState();
        auto& roll = editor.roll;

        // Switched off, the trail already drawn goes at once rather than at the next note.
        if (! editor.voicePanel.voiceTrace && ! roll.voice.voiceTrail.empty())
            roll.clearVoiceTrail (roll.voice.voiceTrailRoutingKind);

        roll.repaint();
    };

    // Unlike the neighbouring switches, this one lives in the shared Settings object and not in
    // editor.voicePanel, for reading and writing alike.
    polishToggle.setToggleState (Settings::get().isVoicePolishPass(), juce::dontSendNotification);
    addButton (polishToggle, "Final pass over notes printed from a voice take - the same chain an MPE controller recording gets: LFO Capture (steady vibrato becomes a real LFO), then the Record modal's Simplify mode and strength sliders, and at 100% Musical the full polish (snapped levels, easy glides, light time quantize). OFF keeps the raw traced curve.");
    polishToggle.onClick = [this] { Settings::get().setVoicePolishPass (polishToggle.getToggleState()); };
}

//==================================================================================================
// The preset strip, the round trip, the take row and the input row

void VoiceSettingsComponent::buildStripControls()
{
    // The list is read once and kept, because the combo stores only positions in it: item id i + 1
    // means file i. Changing the list without refilling the combo would make an entry load the
    // wrong file.
    voicePresetFiles = inputcontrolrules::listVoicePresetFiles (getVoicePresetFolder());

    for (int i = 0; i < voicePresetFiles.size(); ++i)
        voicePresetCombo.addItem (voicePresetFiles[i].getFileNameWithoutExtension(), i + 1);

    voicePresetCombo.setTextWhenNothingSelected ("Preset...");
    voicePresetCombo.setTooltip ("Load a preset: every tab at once.\nLeaves alone: your mic gain, your calibration, the song key, and whether record is armed.");
    // The load rebuilds this panel, so it runs after the combo's own message.
    voicePresetCombo.onChange = [this]
    {
        // With nothing selected the id is 0 and the index becomes -1, which the range check turns
        // away together with any position past the end of the list.
        const int index = voicePresetCombo.getSelectedId() - 1;

        if (juce::isPositiveAndBelow (index, voicePresetFiles.size()))
            editor.loadVoicePresetLater (voicePresetFiles[index]);
    };
    addAndMakeVisible (voicePresetCombo);
    addButton (savePresetButton, "Save the whole panel as a preset - what it does, not who is singing.\nNot saved: mic gain, calibration, song key, record armed.\nTIP: so switching presets never changes your levels or your key.");
    savePresetButton.onClick = [this] { editor.showSaveVoicePresetDialog(); };

    roundTripButton.setTooltip ("Two beeps: a raw tone (pure system loop) then the synth path. Speakers up a little, or hold an earcup to the mic.");
    roundTripButton.onClick = [this] { startLatencyTest(); };
    addChildComponent (roundTripButton);
    roundTripStatus.setFont (VoiceStyle::juraSemiBold (12.0f));
    roundTripStatus.setColour (juce::Label::textColourId, juce::Colour (0xff38bdf8));
    addChildComponent (roundTripStatus);

    // The row gets a function instead of a path, so it can ask for the current take each time it
    // needs one and notice when a new take has replaced the old.
    takeRow.setTakeSource ([this] { return editor.lastTakeFile.get(); });
    addAndMakeVisible (takeRow);
    trashButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff87171));
    addButton (trashButton, "Move this take to the Recycle Bin (recoverable). The spectrogram already loaded on the roll is unaffected.");
    // The move is held in a replaceable function that trashTake calls, so the way a file is
    // disposed of can be swapped without touching the button or the messages that follow.
    moveTakeToTrash = [] (const juce::File& file) { return FileTrash::moveToTrash (file); };
    trashButton.onClick = [this] { trashTake(); };

    addButton (micButton, "Live microphone input (default).");
    micButton.onClick = [this] { setInputSource (false); };
    addButton (fileButton, "Feed an audio file through the same chain: drop a file on this panel, play/scrub it, tune every setting live, then PRINT it to notes at the playhead.");
    fileButton.onClick = [this] { setInputSource (true); };

    speakerButton.onClick = [this]
    {
        auto& recorder = editor.processor.recorder;
        // The button acts on a different flag in each mode, and the two have opposite senses: true
        // silences the file preview but switches the microphone's monitoring on. The old value is
        // not needed, because updateMonitorButton brings the button up to date itself.
        flipFlag (isFileMode() ? recorder.muteFilePreview : recorder.monitorInput);
        updateMonitorButton();
    };
    addAndMakeVisible (speakerButton);
    updateMonitorButton();

    playButton.setGlyph (GlyphButton::play);
    playButton.setTooltip ("Play/pause the file through the chain. Middle-drag on the waveform scrubs.");
    playButton.onClick = [this]
    {
        // The audio thread clears the flag at the file's end: a flip that raced it would restart.
        const bool playing = ! flipFlag (editor.processor.recorder.filePlaying);
        // The glyph shows what a click will do next, so a playing file shows pause. It comes from
        // the flip's own result, not from a second load, so it matches what this click did.
        // Pausing also stops the preview note, so that it does not go on sounding without the
        // file.
        playButton.setGlyph (playing ? GlyphButton::pause : GlyphButton::play);

        if (! playing)
            editor.stopVoicePreviewNote();
    };
    addAndMakeVisible (playButton);

    fileNameLabel.setFont (VoiceStyle::juraSemiBold (11.0f));
    fileNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1));
    addAndMakeVisible (fileNameLabel);

    printButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff166534));
    printButton.setTooltip ("Render the ENTIRE file through the current voice settings and place the notes at the playhead. Adjust, undo, print again.");
    printButton.onClick = [this] { editor.startBackgroundPrint(); };
    addChildComponent (printButton);
    // Applying the current mode again brings the input row into its starting state. It stands
    // after the source, play and print controls are set up, so that it works on finished controls.
    setInputSource (isFileMode());

    inputDeviceButton.setTooltip ("Click to change the input device / mic");
    inputDeviceButton.onClick = [this]
    {
        // The dialog function may be unset, and calling an empty one would throw, so in that case
        // the click does nothing.
        if (editor.voiceInputSeams.showAudioSettingsDialog)
            editor.voiceInputSeams.showAudioSettingsDialog();
    };
    addChildComponent (inputDeviceButton);

    hintLabel.setFont (VoiceStyle::juraMedium (10.5f));
    hintLabel.setMinimumHorizontalScale (0.5f);
    hintLabel.setJustificationType (juce::Justification::centredLeft);
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xff64748b));
    addChildComponent (hintLabel);
    delayLabel.setFont (VoiceStyle::juraMedium (10.5f));
    delayLabel.setColour (juce::Label::textColourId, juce::Colour (0xff64748b));
    addChildComponent (delayLabel);
    addChildComponent (diagnosticsLabel);
    addSectionLabel (hiddenCaptionLabel, {});
    addSectionLabel (emptySectionLabel, {});
}

//==================================================================================================
// Callbacks that write more than one setting

void VoiceSettingsComponent::applyAllRoutesRate (int id)
{
    // The id is brought into the table's range before use: 0, nothing chosen, gives index 0, and
    // an id past the end gives the last entry. The index serves only to select the matching print
    // detail at the end.
    const int index = juce::jlimit (0, (int) panelcallbacks::kPrintSpacingsMs.size() - 1, id - 1);
    auto& state = editor.voicePanel;
    state.exprSpacingMs = panelcallbacks::printSpacingMs (id);
    // A spacing of 0 means the route has none of its own and follows the common one, which is what
    // the item "same" stands for. The common spacing and the cleared overrides are both in place
    // before the single publish below.
    state.routeSpacingMs.fill (0);
    editor.publishVoiceRouteSettings();

    // Silent, because each combo's own callback would otherwise write its route's spacing and
    // publish again, up to once per row, for a change already published above.
    for (auto& combo : routeRateCombos)
        combo.setSelectedId (1, juce::dontSendNotification);

    // Both combos list the same four rates in the same order, so the position carries over: id 3
    // gives index 2, and id 3 is selected here. Its callback would only store the spacing already
    // written, so no message is sent.
    printDetailCombo.setSelectedId (index + 1, juce::dontSendNotification);
}

void VoiceSettingsComponent::trashTake()
{
    // The path comes from the row and not from editor.lastTakeFile, so the file moved is the one
    // the user sees, even if a newer take has finished in the meantime.
    const auto path = takeRow.getTakeFile();

    // An empty path means the row has no take, and there is nothing to move or report.
    if (path.isEmpty())
        return;

    const juce::File file (path);
    const auto name = file.getFileName();

    // An unset function counts as a failed move and ends in the error banner. After a successful
    // one, the editor's last take is cleared only if it still names this file, so a newer take
    // keeps its place. The comparison ignores case because the same file may be spelled with
    // different capitals.
    if (moveTakeToTrash != nullptr && moveTakeToTrash (file))
    {
        // The row falls back to no take instead of offering a file that is gone.
        if (editor.lastTakeFile.get().equalsIgnoreCase (path))
            editor.lastTakeFile.exchange ({});

        editor.roll.showBanner ("Moved to Recycle Bin: " + name, "Recoverable from the Bin if you need it back.");
    }
    else
    {
        editor.roll.showBanner ("Could not delete " + name, "The file may be open in another program.");
    }

    // Polling at once updates the row without waiting for its next regular look. It runs after a
    // failure too, where the take is still there and simply stays on offer.
    takeRow.pollTake();
}
