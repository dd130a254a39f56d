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
constexpr double kHighCutMax = 20000.0;

/** A stored value as a control starts from it: within the range, and the range's start when the
    stored value is no number at all. */
double startValue (double stored, double min, double max) noexcept
{
    return std::isfinite (stored) ? juce::jlimit (min, max, stored) : min;
}

const juce::StringArray kRouteTargetNames { "Pressure (Z)", "Slide CC74 (Y)", "CC1 Mod", "CC2 Breath", "CC3",
                                            "CC11 Expr", "CC16", "CC10 Pan", "CC75", "CC76" };
using panelcallbacks::kRouteTargetCodes;

const std::array<const char*, voicelayout::kNumRoutes> kSmoothTips {
    "Lag on the Pressure output: low = tight dynamics, high = steady macro control.",
    "Lag on the Mouth/Slide output: low = fast vowel articulation, high = smooth sweeps.",
    "Lag on the Jaw output. Keep LOW - consonant identity lives in fast formant movement.",
    "Lag on the Tongue output. Keep LOW - consonant identity lives in fast formant movement.",
    "Lag on the Noise output: low = crisp consonant bursts, high = washy swells.",
    "Lag on the Pitch route output.",
    "Lag on the Growl route output.",
    "Lag on the Reso output.",
    "Lag on the Bend output.",
    "Lag on the Clip output.",
    "How long each punch rings, 20 ms to 400 ms. An impulse has no meaningful lag-smoothing, so this slot is a decay rather than a Smooth: short is a click, long is a swell."
};

/** Flips a flag another thread may also write, as one atomic step; returns the value it had. */
bool flipFlag (std::atomic<bool>& flag) noexcept
{
    bool was = flag.load();

    while (! flag.compare_exchange_weak (was, ! was))
    {
    }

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

void VoiceSettingsComponent::setupKnob (juce::Slider& slider, double min, double max, double step, double value,
                                        const juce::String& suffix, const juce::String& tooltip)
{
    slider.setRange (min, max, step);
    slider.setValue (startValue (value, min, max), juce::dontSendNotification);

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
        auto& rec = editor.processor.recorder;
        const bool on = autoGainToggle.getToggleState();
        rec.autoGainEnabled.store (on);
        gainKnob.setEnabled (! on);

        // Off keeps the level Auto-Gain had reached.
        if (! on)
        {
            manualGainShadow = rec.autoGainDb.load();
            rec.inputGainDb.store (manualGainShadow);
            gainKnob.setValue (manualGainShadow, juce::dontSendNotification);
        }
    };

    addSectionLabel (gainLabel, "Gain");
    addSectionLabel (lowCutLabel, "Low Cut");
    addSectionLabel (highCutLabel, "High Cut");

    manualGainShadow = recorder.inputGainDb.load();
    setupKnob (gainKnob, -12.0, 48.0, 0.1, manualGainShadow, " dB",
               "Manual input gain (disabled while Auto-Gain runs; the slider then displays the applied auto gain).");
    gainKnob.setEnabled (true);
    gainKnob.onValueChange = [this]
    {
        if (! gainKnob.isEnabled())
            return;

        manualGainShadow = (float) gainKnob.getValue();
        editor.processor.recorder.inputGainDb.store (manualGainShadow);
    };

    setupKnob (lowCutKnob, 0.0, 200.0, 1.0, recorder.highPassHz.load(), " Hz",
               "High-pass: removes rumble and plosive thumps. 55-100 Hz for voice; 0 = off.");
    lowCutKnob.onValueChange = [this] { editor.processor.recorder.highPassHz.store ((float) lowCutKnob.getValue()); };

    const float lowPass = recorder.lowPassHz.load();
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
    styleCombo.setSelectedId (juce::jlimit (1, 5, editor.voicePanel.style), juce::dontSendNotification);
    styleCombo.onChange = [this]
    {
        // Nothing chosen or an id beyond the list keeps to the nearest style, which presets store.
        const int id = juce::jlimit (1, 5, styleCombo.getSelectedId());
        editor.voicePanel.style = id;
        const auto style = panelcallbacks::styleValues (id);
        auto& e = editor.processor.voiceEngine;
        e.styleMaxSlew.store (style.maxSlew);
        e.styleSolidClarity.store (style.solidClarity);

        // Speech glides freely; pulling it toward semitones would only make it warble.
        if (style.autoTuneOff)
        {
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
    setupKnob (noteOnKnob, -72.0, -6.0, 0.5, panelcallbacks::gateToDb (engine.gateOn.load()), " dB",
               "A note STARTS above this level. Draggable on the waveform (LEFT handles).");
    noteOnKnob.onValueChange = [this] { onNoteOnChanged(); };

    addSectionLabel (gateOffLabel, "Gate Off");
    setupKnob (noteOffKnob, -72.0, -6.0, 0.5, panelcallbacks::gateToDb (engine.gateOff.load()), " dB",
               "A note ENDS below this level. Close to Gate On = crisp staccato; lower = sustains survive consonants. RIGHT handles on the waveform.");
    noteOffKnob.onValueChange = [this] { editor.processor.voiceEngine.gateOff.store (panelcallbacks::gateFromDb (noteOffKnob.getValue())); };

    addSectionLabel (clarityLabel, "Clarity");
    setupKnob (clarityKnob, 20.0, 70.0, 1.0, engine.sensitivity.load() * 100.0, " %",
               "CLARITY - how much pitch confidence a frame needs before it can START a note.\n\nLow lets breathy and soft onsets through. High fires only on clean tone. Holding a note on needs 55% of this.\n\nTIP: it is a threshold, so higher is STRICTER - the same direction as Gate On, which does this job for level.");
    clarityKnob.onValueChange = [this] { editor.processor.voiceEngine.sensitivity.store ((float) clarityKnob.getValue() / 100.0f); };

    addSectionLabel (breathLabel, "Breath");
    setupKnob (breathKnob, 0.0, 100.0, 1.0, engine.breathGuard.load() * 100.0, " %",
               "Breath/artifact rejection: higher = onsets must hold a stable pitch longer and be cleaner (few ms extra onset latency). Lower if soft sung onsets get eaten.");
    breathKnob.onValueChange = [this] { editor.processor.voiceEngine.breathGuard.store ((float) breathKnob.getValue() / 100.0f); };

    addSectionLabel (noteEntryLabel, "Note Entry");
    addCombo (noteEntryCombo, { "Instant - lowest delay", "Smooth - balanced", "Melody - best pitch", "Staccato - one per hit" }, 1);
    noteEntryCombo.setSelectedId (juce::jlimit (0, 3, engine.noteEntryMode.load()) + 1, juce::dontSendNotification);
    refreshNoteEntryTooltip();
    noteEntryCombo.onChange = [this]
    {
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

void VoiceSettingsComponent::onNoteOnChanged()
{
    const double db = noteOnKnob.getValue();
    editor.processor.voiceEngine.gateOn.store (panelcallbacks::gateFromDb (db));

    if (editor.voicePanel.gateSame)
        noteOffKnob.setValue (db, juce::sendNotificationSync);

    if (editor.voicePanel.anchorQuiet)
        setQuietLevel (db);
}

// The loudness range keeps QUIET 6 dB under FULL: a moved end pushes the other, and both knobs
// show the result without a message of their own. Only the gate meter draws the range.
void VoiceSettingsComponent::setQuietLevel (double x)
{
    const auto range = panelcallbacks::quietMoved (x, editor.processor.voiceEngine.loudFullDb.load());
    applyLoudnessRange (range.quiet, range.full);
}

void VoiceSettingsComponent::onFullChanged()
{
    const auto range = panelcallbacks::fullMoved (fullKnob.getValue(), editor.processor.voiceEngine.loudQuietDb.load());
    applyLoudnessRange (range.quiet, range.full);
}

void VoiceSettingsComponent::applyLoudnessRange (double quietDb, double fullDb)
{
    // A moved end may have pushed the other: both are stored and both knobs follow.
    auto& engine = editor.processor.voiceEngine;
    engine.loudQuietDb.store ((float) quietDb);
    engine.loudFullDb.store ((float) fullDb);
    quietKnob.setValue (quietDb, juce::dontSendNotification);
    fullKnob.setValue (fullDb, juce::dontSendNotification);
    repaint (frame.gateMeterRow.expanded (2));
}

//==================================================================================================
// ROUTES: the eleven voice routes

void VoiceSettingsComponent::buildRouteControls()
{
    auto& engine = editor.processor.voiceEngine;

    for (int r = 0; r < kNumRoutes; ++r)
    {
        auto& route = engine.routes[(size_t) r];
        auto& toggle = routeToggles[(size_t) r];
        toggle.setToggleState (route.on.load(), juce::dontSendNotification);
        addButton (toggle, panelcallbacks::routeDescription (r));
        // A route just switched becomes the selected one, so its pad and knobs show at once.
        toggle.onClick = [this, r]
        {
            editor.processor.voiceEngine.routes[(size_t) r].on.store (routeToggles[(size_t) r].getToggleState());
            selectedRoute = r;
            refreshRouteDetail();
        };

        addSectionLabel (routeSmoothLabels[(size_t) r], r == 10 ? "Decay" : "Smooth");

        // Smoothing is stored 0..1; PUNCH's slot is its decay in ms.
        auto& knob = routeSmoothKnobs[(size_t) r];

        if (r == 10)
            setupKnob (knob, 20.0, 400.0, 1.0, route.smoothing.load(), " ms", kSmoothTips[(size_t) r]);
        else
            setupKnob (knob, 0.0, 100.0, 1.0, route.smoothing.load() * 100.0, " %", kSmoothTips[(size_t) r]);

        knob.onValueChange = [this, r]
        {
            const double v = routeSmoothKnobs[(size_t) r].getValue();
            editor.processor.voiceEngine.routes[(size_t) r].smoothing.store ((float) (r == 10 ? v : v / 100.0));
        };

        addAndMakeVisible (routePads[(size_t) r]);

        auto& target = routeTargetCombos[(size_t) r];
        target.addSectionHeading ("Per-note (MPE)");
        target.addItem (kRouteTargetNames[0], 1);
        target.addItem (kRouteTargetNames[1], 2);
        target.addSectionHeading ("Global CC");

        for (int i = 2; i < kRouteTargetNames.size(); ++i)
            target.addItem (kRouteTargetNames[i], i + 1);

        const int code = route.target.load();
        const int codeIndex = code < 0 ? 0 : (int) (std::find (kRouteTargetCodes.begin(), kRouteTargetCodes.end(), code) - kRouteTargetCodes.begin());

        if (codeIndex < (int) kRouteTargetCodes.size())
            target.setSelectedId (codeIndex + 1, juce::dontSendNotification);
        else
            target.setText ("CC" + juce::String (code), juce::dontSendNotification);

        target.setTooltip ("Where this route's value goes - mix and match freely (noise to Slide, mouth to Pressure, anything).");
        target.onChange = [this, r]
        {
            const int id = routeTargetCombos[(size_t) r].getSelectedId();

            // Text shown for a stored code outside the list is no choice.
            if (id > 0)
                editor.processor.voiceEngine.routes[(size_t) r].target.store (panelcallbacks::routeTargetCode (id));

            // Whether the row's sweep can be learned follows the destination.
            refreshLearnButtons();
        };
        addAndMakeVisible (target);

        // The Send slider sits after CLIP's switch.
        if (r == 9)
        {
            addSectionLabel (sendLabel, "Send");
            sendSlider.setSliderStyle (juce::Slider::LinearHorizontal);
            sendSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 44, 18);
            sendSlider.setRange (0.0, 100.0, 1.0);
            sendSlider.setValue (0.0, juce::dontSendNotification);
            sendSlider.setTextValueSuffix (" %");
            sendSlider.setTooltip ("Sends the selected route's destination by hand, on the same channels the route uses. Put your synth into MIDI Learn, sweep this, and it binds - a route otherwise only moves when your voice moves it, which is awkward to do on demand. Also the quickest way to check a mapping reaches the synth at all without singing a note.");
            sendSlider.onValueChange = [this] { sendRouteTestValue (selectedRoute, (float) sendSlider.getValue() / 100.0f); };
            addAndMakeVisible (sendSlider);
        }
    }

    routesVowelMap = std::make_unique<VowelMap> (engine);
    cardVowelMap = std::make_unique<VowelMap> (engine);
    addAndMakeVisible (*routesVowelMap);
    addAndMakeVisible (*cardVowelMap);

    invertCcToggle.setToggleState (engine.noiseInvert.load(), juce::dontSendNotification);
    addButton (invertCcToggle, "Send 127-value instead, to drive a synth parameter DOWN as the voice gets noisier.");
    invertCcToggle.onClick = [this] { editor.processor.voiceEngine.noiseInvert.store (invertCcToggle.getToggleState()); };

    fourteenBitToggle.setToggleState (engine.cc14bit.load(), juce::dontSendNotification);
    addButton (fourteenBitToggle, "Send CC1-31 targets as high-res pairs (CC + CC+32): 16384 steps instead of 128, erasing the staircase that rings resonant filters. Only helps if the synth reads 14-bit CC - try it and listen. CC74 and CCs above 31 have no standard LSB and stay 7-bit.");
    fourteenBitToggle.onClick = [this] { editor.processor.voiceEngine.cc14bit.store (fourteenBitToggle.getToggleState()); };

    juce::StringArray routeNames;

    for (int r = 0; r < kNumRoutes; ++r)
        routeNames.add (voicelayout::routeName (r));

    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& source = routeSourceCombos[(size_t) i];
        addCombo (source, routeNames, 1, panelcallbacks::routeRowTooltip (i));
        source.onChange = [this, i] { chooseRouteSource (i, routeSourceCombos[(size_t) i].getSelectedId()); };
        routeLearnButtons[(size_t) i].setButtonText ("Learn");
        addButton (routeLearnButtons[(size_t) i], "Put your synth in MIDI Learn, then click this. It sweeps this route's CC full range so the synth can see it - a route otherwise only moves when your voice moves it. Click again to stop.");
        routeLearnButtons[(size_t) i].onClick = [this, i] { toggleRouteSweep (i); };
    }

    addButton (addRouteButton, "Add a row and choose which voice signal drives it.");
    addRouteButton.onClick = [this] { showAddRouteMenu(); };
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
        waveButton.setToggleState (! showSpectrum, juce::dontSendNotification);
        freqButton.setToggleState (showSpectrum, juce::dontSendNotification);
        rollButton.setToggleState (! showPitchWheel, juce::dontSendNotification);
        wheelButton.setToggleState (showPitchWheel, juce::dontSendNotification);
        repaint (card);
    };
    waveButton.onClick = [this, showViews] { showSpectrum = false; showViews (frame.audioCard); };
    freqButton.onClick = [this, showViews] { showSpectrum = true; showViews (frame.audioCard); };
    rollButton.onClick = [this, showViews] { showPitchWheel = false; showViews (frame.pitchCard); };
    wheelButton.onClick = [this, showViews] { showPitchWheel = true; showViews (frame.pitchCard); };
    showViews (getLocalBounds());

    fixLabel.setFont (VoiceStyle::juraSemiBold (11.0f));
    fixLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff87171));
    fixLabel.setJustificationType (juce::Justification::centredLeft);
    fixLabel.setMinimumHorizontalScale (0.7f);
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
        clipAdviceTicks = 0;
        resized();
        repaint();
    };
}

//==================================================================================================
// TRIG: percussive triggers

void VoiceSettingsComponent::buildTriggerControls()
{
    auto& engine = editor.processor.voiceEngine;

    for (int i = 0; i < kNumTakes; ++i)
    {
        auto& record = takeRecordButtons[(size_t) i];
        record.setButtonText ("RECORD");
        record.getProperties().set (VoiceLnF::glyphProperty, true);
        record.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14));
        record.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
        addChildComponent (record);

        auto& redo = takeRedoButtons[(size_t) i];
        redo.setButtonText ("REDO");
        redo.setTooltip ("Throw this take away and record it again.");
        redo.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffef4444).withAlpha (0.16f));
        redo.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff87171));
        addChildComponent (redo);
    }

    resetAllButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff7f1d1d));
    resetAllButton.setTooltip ("Wipe all ten vowel takes and their measurements - a completely fresh vowel pass. Nothing else is touched.");
    resetAllButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addChildComponent (resetAllButton);

    triggersActiveToggle.setToggleState (engine.triggersActive.load(), juce::dontSendNotification);
    addButton (triggersActiveToggle, "Master switch for voice triggers. Off, nothing here listens or fires; your sung notes are untouched either way.");
    triggersActiveToggle.onClick = [this]
    {
        if (! triggersActiveToggle.getToggleState())
        {
            captureArmed = false;
            editor.processor.voiceEngine.triggersActive.store (false);
        }

        selectTab (currentTab);
    };

    addCombo (trigWaitCombo, { "Fastest - may jump a frame", "Balanced", "Accurate - waits when unsure" }, 1,
              "How long identity waits after a hit opens. Faster leans harder on the learned velocity bloom and judges the shape on fewer frames; Accurate is steadiest. Teaching measures at the SAME moment, so re-teach after changing this for exact velocity.");
    trigWaitCombo.setSelectedId (juce::jlimit (1, 3, engine.trigWait.load()), juce::dontSendNotification);
    trigWaitCombo.onChange = [this] { editor.processor.voiceEngine.trigWait.store (trigWaitCombo.getSelectedId()); };

    kitLabel.setFont (VoiceStyle::juraSemiBold (11.0f));
    kitLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
    kitLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (kitLabel);

    const auto& pad = triggerPads.front();
    padNameEditor.setFont (VoiceStyle::juraSemiBold (12.0f));
    padNameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffcbd5e1));
    padNameEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff22c55e));
    padNameEditor.setTextToShowWhenEmpty ("trigger name", juce::Colour (0xff64748b));
    padNameEditor.setText (pad.name, juce::dontSendNotification);
    padNameEditor.onTextChange = [this]
    {
        if (! triggerPads.empty())
            triggerPads[(size_t) juce::jlimit (0, (int) triggerPads.size() - 1, selectedPadIndex)].name = padNameEditor.getText();

        repaint();
    };
    addAndMakeVisible (padNameEditor);

    for (int note = 24; note <= 84; ++note)
        padNoteCombo.addItem (tunerules::rangeNoteName (note) + "   " + juce::String (note), note);

    padNoteCombo.setSelectedId (pad.midiNote, juce::dontSendNotification);
    padNoteCombo.setTooltip ("The MIDI note this trigger fires.");
    addAndMakeVisible (padNoteCombo);

    velocityFromHitToggle.setToggleState (pad.velocityFromHit, juce::dontSendNotification);
    addButton (velocityFromHitToggle, "On, the takes' loudness spread becomes velocity - play softer, get a softer note. Off, every hit fires at one fixed velocity, which is what you want for a sound that should never vary.");

    addCombo (padTypeCombo, { "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject" }, 1,
              "What KIND of sound this pad is. Auto reads it from the takes; the type sets how fast the pad may fire, how the voice veto treats it, and the guard default.");
    padTypeCombo.setSelectedId (1, juce::dontSendNotification);

    cutSelfToggle.setToggleState (pad.cutSelf, juce::dontSendNotification);
    addButton (cutSelfToggle, "A new hit of THIS pad stops its own ringing tail. Off = tails overlap naturally. Pads never cut each other.");

    setupKnob (guardKnob, 30.0, 250.0, 5.0, 80.0, " ms",
               "Retrigger guard for THIS pad: after it fires it cannot fire again for this long. Ring-out and reflections double-fire inside ~50 ms; the fastest deliberate vocal repeats (rolls) sit near 80-100 ms. Lower it for fast rolls, raise it if you get accidental doubles.");

    for (auto* label : { &triggerInputLabel, &triggerOutputLabel })
    {
        label->setFont (VoiceStyle::juraBold (11.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
        addAndMakeVisible (*label);
    }

    triggerInputLabel.setText ("INPUT - how it hears", juce::dontSendNotification);
    triggerOutputLabel.setText ("OUTPUT - what it plays", juce::dontSendNotification);

    addButton (addTriggerButton);
    addButton (deleteTriggerButton, "Remove this trigger and its takes.");
    addButton (sampleButton, "Assign a one-shot sample to this trigger. Stored in the kit; the built-in playback engine is the next milestone, so for now the trigger fires its MIDI note and your synth makes the sound.");
    sampleButton.onClick = [this] { chooseTriggerSample(); };
    addButton (clearTakesButton, "Throw away this trigger's takes and start again.");
    captureButton.getProperties().set (VoiceLnF::glyphProperty, true);
    captureButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
    captureButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14));
    addButton (captureButton);
    // The pad editor edits the selected pad.
    auto selected = [this]() -> TriggerPad*
    {
        if (triggerPads.empty())
            return nullptr;

        return &triggerPads[(size_t) juce::jlimit (0, (int) triggerPads.size() - 1, juce::jmax (0, selectedPadIndex))];
    };
    padNoteCombo.onChange = [this, selected]
    {
        if (auto* p = selected())
            p->midiNote = padNoteCombo.getSelectedId();

        repaint();
    };
    velocityFromHitToggle.onClick = [this, selected]
    {
        if (auto* p = selected())
            p->velocityFromHit = velocityFromHitToggle.getToggleState();
    };
    padTypeCombo.onChange = [this, selected]
    {
        if (auto* p = selected())
            p->type = juce::jlimit (0, 5, padTypeCombo.getSelectedId() - 1);
    };
    cutSelfToggle.onClick = [this, selected]
    {
        if (auto* p = selected())
            p->cutSelf = cutSelfToggle.getToggleState();
    };
    guardKnob.onValueChange = [this, selected]
    {
        if (auto* p = selected())
            p->guardMs = (float) guardKnob.getValue();
    };

    addButton (saveKitButton, "Save the open kit (overwrites it). Right-click: Save as a new kit. Kits carry every pad's teaching, settings, samples and take audio.");
    addButton (loadKitButton);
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

    for (int i = 0; i < 8; ++i)
        busCombo.addItem ("Bus " + juce::String::charToString ((juce::juce_wchar) ('A' + i)), i + 1);

    busCombo.setSelectedId (juce::jlimit (0, 7, editor.processor.voiceBusIndex) + 1, juce::dontSendNotification);
    busCombo.setTooltip ("Which Norvalento Audio Send send this instance listens to.\nPut Norvalento FX on the track carrying your mic and set it to the same bus.\nSeveral instances can each take their own send, so two performers can drive separate instruments in one project.");
    busCombo.onChange = [this] { editor.processor.setVoiceBusIndex (busCombo.getSelectedId() - 1); };
    addChildComponent (busCombo);
    busCombo.setVisible (! isStandaloneApp());

    setupKnob (quietKnob, -72.0, -6.0, 0.5, engine.loudQuietDb.load(), " dB", {});
    quietKnob.onValueChange = [this] { setQuietLevel (quietKnob.getValue()); };
    setupKnob (fullKnob, -30.0, 0.0, 1.0, engine.loudFullDb.load(), " dB", {});
    fullKnob.onValueChange = [this] { onFullChanged(); };

    gateLinkToggle.setToggleState (state.gateSame, juce::dontSendNotification);
    gateLinkToggle.setLookAndFeel (&linkLnF);
    addButton (gateLinkToggle, "Links Note Off to Note On - one gate level, zero hysteresis, the snappiest response. Untick to give sustains a lower release threshold that survives consonants.");
    gateLinkToggle.onClick = [this]
    {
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
        editor.voicePanel.anchorQuiet = anchorQuietToggle.getToggleState();
        quietKnob.setEnabled (! editor.voicePanel.anchorQuiet);

        if (editor.voicePanel.anchorQuiet)
            onNoteOnChanged();
    };
    quietKnob.setEnabled (! state.anchorQuiet);

    if (state.gateSame || state.anchorQuiet)
        onNoteOnChanged();

    formantScaleEditor.setJustification (juce::Justification::centred);
    formantScaleEditor.setFont (VoiceStyle::juraSemiBold (11.0f));
    formantScaleEditor.setIndents (2, 1);
    formantScaleEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111c2b));
    formantScaleEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2f4b6f));
    formantScaleEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff22c55e));
    formantScaleEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    formantScaleEditor.setText (juce::String (startValue (engine.formantScale.load(), 0.25, 4.0), 2), juce::dontSendNotification);
    formantScaleEditor.setTooltip ("Body size for the SYNTH, not for the measurement. Formants go inversely with vocal tract length, so 2.00 is a creature twice your size and resonates an octave lower. The CC we send is normalised and is deliberately NOT rescaled - that would only move the same vowel inside an unchanged range. Type a size and the line below gives the Hz range to enter in Serum for F1 and F2.");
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
            const auto& slots = editor.voicePanel.routeSlots;

            if (row >= (int) slots.size() || ! juce::isPositiveAndBelow (slots[(size_t) row], kNumRoutes))
                return;

            const int id = routeRateCombos[(size_t) row].getSelectedId();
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
    // RECORD switch shows the flag beside it.
    recordOnPlayToggle.onClick = [this]
    {
        const bool on = recordOnPlayToggle.getToggleState();
        editor.voicePanel.recordTakesOnPlay = on;
        editor.setRecordArmed (on);
    };
    previewPlaybackToggle.setToggleState (state.previewPlayback, juce::dontSendNotification);
    previewPlaybackToggle.setTooltip ("Keep the live mic->synth preview sounding while the transport plays back. Turn OFF to hear only the placed notes when playing (takes always keep the preview).");
    previewPlaybackToggle.onClick = [this] { editor.voicePanel.previewPlayback = previewPlaybackToggle.getToggleState(); };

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
    const std::array<bool*, 3> monitorFlags { &state.monNotes, &state.monExpr, &state.monTrigs };
    const std::array<bool*, 3> recordFlags { &state.recNotes, &state.recExpr, &state.recTrigs };

    addSectionLabel (monitorLabel, "Monitor");
    addSectionLabel (recordLabel, "Record");

    for (size_t i = 0; i < 3; ++i)
    {
        auto& monitor = monitorToggles[i];
        monitor.setButtonText (captions[i]);
        monitor.setToggleState (*monitorFlags[i], juce::dontSendNotification);
        addButton (monitor, monitorTips[i]);
        // The engine's suppress flags follow the row at once.
        monitor.onClick = [this, &monitor, flag = monitorFlags[i]]
        {
            *flag = monitor.getToggleState();
            applyMonitorMatrix();
        };

        auto& record = recordToggles[i];
        record.setButtonText (captions[i]);
        record.setToggleState (*recordFlags[i], juce::dontSendNotification);
        addButton (record, recordTips[i]);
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
        editor.voicePanel.voiceTrace = liveTraceToggle.getToggleState();
        auto& roll = editor.roll;

        // Switched off, the trail already drawn goes at once rather than at the next note.
        if (! editor.voicePanel.voiceTrace && ! roll.voice.voiceTrail.empty())
            roll.clearVoiceTrail (roll.voice.voiceTrailRoutingKind);

        roll.repaint();
    };

    polishToggle.setToggleState (Settings::get().isVoicePolishPass(), juce::dontSendNotification);
    addButton (polishToggle, "Final pass over notes printed from a voice take - the same chain an MPE controller recording gets: LFO Capture (steady vibrato becomes a real LFO), then the Record modal's Simplify mode and strength sliders, and at 100% Musical the full polish (snapped levels, easy glides, light time quantize). OFF keeps the raw traced curve.");
    polishToggle.onClick = [this] { Settings::get().setVoicePolishPass (polishToggle.getToggleState()); };
}

//==================================================================================================
// OUT: how voice becomes MIDI

void VoiceSettingsComponent::buildOutControls()
{
    auto& engine = editor.processor.voiceEngine;
    auto& state = editor.voicePanel;

    // A preset that asked for flat notes plays plain notes.
    if (state.flatNotes && engine.bendPolicy.load() == 0)
        engine.bendPolicy.store (1);

    const bool plain = engine.bendPolicy.load() == 1;

    flatNotesToggle.setToggleState (state.flatNotes, juce::dontSendNotification);
    flatNotesToggle.setTooltip ("Records plain notes at each phrase's dominant pitch instead of MPE pitch curves - scoops, slides and vibrato are flattened. Pressure and Mouth are still captured as expression lanes, so dynamics and timbre survive as standard CC automation.");
    flatNotesToggle.onClick = [this] { editor.voicePanel.flatNotes = flatNotesToggle.getToggleState(); };
    addChildComponent (flatNotesToggle);
    addChildComponent (unshownNoteToggle);

    addSectionLabel (pitchModeLabel, "Notes");
    addCombo (pitchModeCombo, { "MPE - bends and curves", "Plain notes - no bends" }, 1,
              "How pitch leaves as MIDI, live and recorded, after TUNE. MPE: notes bend with your voice and record as pitch curves. Plain notes: the wheel never moves, sliding into the next note re-fires it, and recording lays down standard notes with no points.");
    pitchModeCombo.setSelectedId (plain ? 2 : 1, juce::dontSendNotification);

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
    timingCombo.addItem ("Free - switch anytime", 1);

    for (int k = 0; k < 8; ++k)
    {
        const juce::String division = "1/" + juce::String (1 << k);
        timingCombo.addItem (division, 2 + 3 * k);
        timingCombo.addItem (division + " dotted", 3 + 3 * k);
        timingCombo.addItem (division + " triplet", 4 + 3 * k);
    }

    timingCombo.setTooltip ("Plain notes only: WHEN a switch may happen. Free switches the moment you cross SWITCH AT. A rate lands switches on the beat grid: bent far enough at the tick it jumps, otherwise it holds to the next one. Follows the DAW or the roll's clock during playback; free-runs at the same BPM while monitoring.");
    addAndMakeVisible (timingCombo);

    timingCombo.setSelectedId (panelcallbacks::timingIdForBeats (engine.renoteStepBeats.load()), juce::dontSendNotification);
    timingCombo.onChange = [this]
    {
        editor.processor.voiceEngine.renoteStepBeats.store (panelcallbacks::timingBeats (timingCombo.getSelectedId()));
    };

    switchAtSlider.setEnabled (plain);
    timingCombo.setEnabled (plain);

    pitchModeCombo.onChange = [this]
    {
        const bool isPlain = pitchModeCombo.getSelectedId() == 2;
        editor.processor.voiceEngine.bendPolicy.store (isPlain ? 1 : 0);
        editor.voicePanel.flatNotes = isPlain;
        flatNotesToggle.setToggleState (isPlain, juce::dontSendNotification);
        switchAtSlider.setEnabled (isPlain);
        timingCombo.setEnabled (isPlain);

        // Plain notes that were free switch on 1/32 at 60 cents, so both settings are written.
        if (isPlain && timingCombo.getSelectedId() <= panelcallbacks::kFreeTimingId)
        {
            timingCombo.setSelectedId (panelcallbacks::kPlainTimingId, juce::sendNotificationSync);
            switchAtSlider.setValue (panelcallbacks::kPlainSwitchCents, juce::sendNotificationSync);
        }

        // The plain-notes rows change OUT's height: it is chosen afresh.
        height.tab = -1;
        resized();
        repaint();
    };

    addSectionLabel (velocityLabel, "Velocity");
    addCombo (velocityCombo, { "Loudness", "Attack speed", "Blend of both" }, 1,
              "What velocity measures. Loudness reads the onset's level. Attack speed reads how FAST the level rose - the slope is measured from an always-running history, so it starts below the gate and loses nothing to it. ~12 ms to peak is full velocity, ~150 ms a swell.");
    velocityCombo.setSelectedId (juce::jlimit (0, 2, engine.velSource.load()) + 1, juce::dontSendNotification);
    velocityCombo.onChange = [this] { editor.processor.voiceEngine.velSource.store (velocityCombo.getSelectedId() - 1); };

    spectrogramToggle.setToggleState (state.scan, juce::dontSendNotification);
    addButton (spectrogramToggle, "After a take, analyze the recording into the piano-roll spectrogram overlay. Off by default - the notes are usually what you want; the WAV is kept either way (drag it out below).");
    spectrogramToggle.onClick = [this] { editor.voicePanel.scan = spectrogramToggle.getToggleState(); };
}

//==================================================================================================
// The preset strip, the round trip, the take row and the input row

void VoiceSettingsComponent::buildStripControls()
{
    voicePresetFiles = inputcontrolrules::listVoicePresetFiles (getVoicePresetFolder());

    for (int i = 0; i < voicePresetFiles.size(); ++i)
        voicePresetCombo.addItem (voicePresetFiles[i].getFileNameWithoutExtension(), i + 1);

    voicePresetCombo.setTextWhenNothingSelected ("Preset...");
    voicePresetCombo.setTooltip ("Load a preset: every tab at once.\nLeaves alone: your mic gain, your calibration, the song key, and whether record is armed.");
    // The load rebuilds this panel, so it runs after the combo's own message.
    voicePresetCombo.onChange = [this]
    {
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

    takeRow.setTakeSource ([this] { return editor.lastTakeFile.get(); });
    addAndMakeVisible (takeRow);
    trashButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff87171));
    addButton (trashButton, "Move this take to the Recycle Bin (recoverable). The spectrogram already loaded on the roll is unaffected.");
    moveTakeToTrash = [] (const juce::File& file) { return FileTrash::moveToTrash (file); };
    trashButton.onClick = [this] { trashTake(); };

    addButton (micButton, "Live microphone input (default).");
    micButton.onClick = [this] { setInputSource (false); };
    addButton (fileButton, "Feed an audio file through the same chain: drop a file on this panel, play/scrub it, tune every setting live, then PRINT it to notes at the playhead.");
    fileButton.onClick = [this] { setInputSource (true); };

    speakerButton.onClick = [this]
    {
        auto& recorder = editor.processor.recorder;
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
    setInputSource (isFileMode());

    inputDeviceButton.setTooltip ("Click to change the input device / mic");
    inputDeviceButton.onClick = [this]
    {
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
    const int index = juce::jlimit (0, (int) panelcallbacks::kPrintSpacingsMs.size() - 1, id - 1);
    auto& state = editor.voicePanel;
    state.exprSpacingMs = panelcallbacks::printSpacingMs (id);
    state.routeSpacingMs.fill (0);
    editor.publishVoiceRouteSettings();

    for (auto& combo : routeRateCombos)
        combo.setSelectedId (1, juce::dontSendNotification);

    printDetailCombo.setSelectedId (index + 1, juce::dontSendNotification);
}

void VoiceSettingsComponent::trashTake()
{
    const auto path = takeRow.getTakeFile();

    if (path.isEmpty())
        return;

    const juce::File file (path);
    const auto name = file.getFileName();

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

    takeRow.pollTake();
}
