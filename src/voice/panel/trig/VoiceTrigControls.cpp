// The TRIG tab's controls: the master switch, the identity wait and the selected pad's editor
// with the pad list's and the kit's buttons, each bound to the pad action it asks for; the pad
// editor's refresh from the selected pad, and the pad grid's tiles as the mouse presses them.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/trig/TrigPageRules.h"

#include <algorithm>

//==================================================================================================
// Building

/** A right-click on SAVE KIT saves the kit under a new name. */
struct VoiceSettingsComponent::SaveKitRightClick final : public juce::MouseListener
{
    explicit SaveKitRightClick (VoiceSettingsComponent& owner) : panel (owner) {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Left presses pass through untouched; they reach saveKit through the button's own onClick
        // instead.
        if (! e.mods.isPopupMenu())
            return;

        // The flag goes up before the chooser opens, so if the same press also ends in the
        // button's onClick, that handler finds it and does not write over the open kit as well.
        panel.saveKitRightClicked = true;
        panel.chooseKitFileToSave();
    }

    VoiceSettingsComponent& panel;
};

// Puts the stored state into the controls and binds them to the pad actions. Values are set with
// dontSendNotification, so showing a state does not run the handler that would store it again. The
// pad list must hold at least one pad, because the first one is read through front() without a
// check.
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
        // addChildComponent, unlike addAndMakeVisible, leaves the button hidden until something
        // shows it; the same goes for the redo and reset buttons below.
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

    // The switch is the editor's, so a panel opened again shows it as it was left; a panel built
    // while triggers fire (a preset switched them on) shows it on.
    auto& switchedOn = editor.voicePanel.triggersActive;
    // switchedOn is a reference, so the result lands in the editor's own state. The OR can turn
    // the remembered switch on but not off: remembered on with an idle engine stays on.
    switchedOn = switchedOn || engine.triggersActive.load();
    // rebuildTriggerBank takes the master state from this toggle, not from the editor's flag, so
    // the toggle has to be right before a rebuild runs.
    triggersActiveToggle.setToggleState (switchedOn, juce::dontSendNotification);
    addButton (triggersActiveToggle, "Master switch for voice triggers. Off, nothing here listens or fires; your sung notes are untouched either way.");
    triggersActiveToggle.onClick = [this]
    {
        editor.voicePanel.triggersActive = triggersActiveToggle.getToggleState();
        setTriggersActive (triggersActiveToggle.getToggleState());
    };

    addCombo (trigWaitCombo, { "Fastest - may jump a frame", "Balanced", "Accurate - waits when unsure" }, 1,
              "How long identity waits after a hit opens. Faster leans harder on the learned velocity bloom and judges the shape on fewer frames; Accurate is steadiest. Teaching measures at the SAME moment, so re-teach after changing this for exact velocity.");
    // A wait outside 1 to 3 shows as the nearest item, so 0 reads as the fastest and 5 as the
    // accurate one. The engine's own value is not changed by this, as the handler runs on a user's
    // choice.
    trigWaitCombo.setSelectedId (juce::jlimit (1, 3, engine.trigWait.load()), juce::dontSendNotification);
    trigWaitCombo.onChange = [this]
    { editor.processor.voiceEngine.trigWait.store (trigpagerules::trigWaitFromId (trigWaitCombo.getSelectedId())); };

    kitLabel.setFont (VoiceStyle::juraSemiBold (11.0f));
    kitLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
    kitLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (kitLabel);
    updateKitLabel();

    // This reference serves the initial values alone. The handlers below ask selectedTriggerPad()
    // at each event instead of capturing the pad, since adding or erasing pads can move the
    // vector's elements and the selection changes.
    const auto& pad = triggerPads.front();
    padNameEditor.setFont (VoiceStyle::juraSemiBold (12.0f));
    padNameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffcbd5e1));
    padNameEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff22c55e));
    padNameEditor.setTextToShowWhenEmpty ("trigger name", juce::Colour (0xff64748b));
    // TextEditor::setText takes a bool here, and dontSendNotification converts to false, so
    // onTextChange stays quiet.
    padNameEditor.setText (pad.name, juce::dontSendNotification);
    padNameEditor.onTextChange = [this]
    {
        if (auto* selected = selectedTriggerPad())
            selected->name = padNameEditor.getText();

        repaint();
    };
    addAndMakeVisible (padNameEditor);

    // setTriggerPadNote turns an item id back into a note by subtracting 1 and refuses ids below
    // 1, so id 39 stores note 38. The ids given out here have to keep to that offset; ComboBox
    // reserves 0 for no selection.
    for (int note = trigpagerules::kLowestNote; note <= trigpagerules::kHighestNote; ++note)
        padNoteCombo.addItem (trigpagerules::noteItemText (note), trigpagerules::noteItemId (note));

    padNoteCombo.setSelectedId (trigpagerules::noteItemId (pad.midiNote), juce::dontSendNotification);
    padNoteCombo.setTooltip ("The MIDI note this trigger fires.");
    padNoteCombo.onChange = [this] { setTriggerPadNote (padNoteCombo.getSelectedId()); };
    addAndMakeVisible (padNoteCombo);

    velocityFromHitToggle.setToggleState (pad.velocityFromHit, juce::dontSendNotification);
    addButton (velocityFromHitToggle, "On, the takes' loudness spread becomes velocity - play softer, get a softer note. Off, every hit fires at one fixed velocity, which is what you want for a sound that should never vary.");
    velocityFromHitToggle.onClick = [this]
    {
        if (auto* selected = selectedTriggerPad())
            selected->velocityFromHit = velocityFromHitToggle.getToggleState();
    };

    addCombo (padTypeCombo, { "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject" }, 1,
              "What KIND of sound this pad is. Auto reads it from the takes; the type sets how fast the pad may fire, how the voice veto treats it, and the guard default.");
    padTypeCombo.setSelectedId (1, juce::dontSendNotification);
    // Ids sit one above the pad's type, so item 3 asks for type 2. setTriggerPadType does nothing
    // when the id equals the present type plus 1; otherwise, any type but Auto also replaces the
    // pad's guard with that type's default, discarding a value set by hand.
    padTypeCombo.onChange = [this] { setTriggerPadType (padTypeCombo.getSelectedId()); };

    cutSelfToggle.setToggleState (pad.cutSelf, juce::dontSendNotification);
    addButton (cutSelfToggle, "A new hit of THIS pad stops its own ringing tail. Off = tails overlap naturally. Pads never cut each other.");
    cutSelfToggle.onClick = [this]
    {
        if (auto* selected = selectedTriggerPad())
            selected->cutSelf = cutSelfToggle.getToggleState();

        // The rebuild hands the changed pad list to the engine; storing the flag in the pad alone
        // does not pass it on.
        rebuildTriggerBank();
    };

    setupKnob (guardKnob, 30.0, 250.0, 5.0, 80.0, " ms",
               "Retrigger guard for THIS pad: after it fires it cannot fire again for this long. Ring-out and reflections double-fire inside ~50 ms; the fastest deliberate vocal repeats (rolls) sit near 80-100 ms. Lower it for fast rolls, raise it if you get accidental doubles.");
    // refreshTriggerPads, setTriggerPadType and completeGuardLearn move the knob without
    // notification, so showing a pad's guard does not come back here for another store and
    // rebuild.
    guardKnob.onValueChange = [this]
    {
        if (auto* selected = selectedTriggerPad())
            selected->guardMs = (float) guardKnob.getValue();

        rebuildTriggerBank();
    };
    // Paired with releaseTriggerCapture, which takes the listener off the knob again.
    listenForGuardMenu();

    for (auto* label : { &triggerInputLabel, &triggerOutputLabel })
    {
        label->setFont (VoiceStyle::juraBold (11.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.45f));
        addAndMakeVisible (*label);
    }

    triggerInputLabel.setText ("INPUT - how it hears", juce::dontSendNotification);
    triggerOutputLabel.setText ("OUTPUT - what it plays", juce::dontSendNotification);

    addButton (addTriggerButton);
    addTriggerButton.onClick = [this] { addTriggerPad(); };
    addButton (deleteTriggerButton, "Remove this trigger and its takes.");
    deleteTriggerButton.onClick = [this] { deleteTriggerPad(); };
    addButton (sampleButton, "Assign a one-shot sample to this trigger. Stored in the kit; the built-in playback engine is the next milestone, so for now the trigger fires its MIDI note and your synth makes the sound.");
    sampleButton.onClick = [this] { chooseTriggerSample(); };
    addButton (clearTakesButton, "Throw away this trigger's takes and start again.");
    clearTakesButton.onClick = [this] { clearTriggerPad(); };
    captureButton.getProperties().set (VoiceLnF::glyphProperty, true);
    // The same colours updateCaptureButton gives the idle state. The glyph and tooltip come from
    // that method too, so a change of look belongs there as well.
    captureButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
    captureButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14));
    addButton (captureButton);
    captureButton.onClick = [this] { toggleTriggerCapture(); };

    addButton (saveKitButton, "Save the open kit (overwrites it). Right-click: Save as a new kit. Kits carry every pad's teaching, settings, samples and take audio.");
    saveKitButton.onClick = [this]
    {
        // std::exchange reads and clears the flag in one step: a right-click holds back one save,
        // and the next plain click saves again.
        if (! std::exchange (saveKitRightClicked, false))
            saveKit();
    };
    // addMouseListener does not take ownership, so the panel's shared pointer must keep the
    // listener alive while the button can still call it.
    saveKitRightClick = std::make_shared<SaveKitRightClick> (*this);
    saveKitButton.addMouseListener (saveKitRightClick.get(), false);
    addButton (loadKitButton);
    loadKitButton.onClick = [this] { chooseKitFileToLoad(); };
    // The values above came from the first pad; this pass replaces them with the selected pad's,
    // fills in type, guard and sample text, and sets whether delete is enabled.
    refreshTriggerPads();
}

//==================================================================================================
// Following the selected pad

void VoiceSettingsComponent::refreshTriggerPads()
{
    namespace rules = trigpagerules;

    // With no pads the controls keep what they last showed. None of the setters here notifies, so
    // switching pads cannot write one pad's values into another or set off a bank rebuild.
    if (const auto* pad = selectedTriggerPad())
    {
        padNameEditor.setText (pad->name, juce::dontSendNotification);
        padNoteCombo.setSelectedId (rules::noteItemId (pad->midiNote), juce::dontSendNotification);
        updateKitLabel();
        velocityFromHitToggle.setToggleState (pad->velocityFromHit, juce::dontSendNotification);
        guardKnob.setValue (pad->guardMs, juce::dontSendNotification);
        // The Auto item says what Auto currently reads the takes as.
        padTypeCombo.changeItemText (1, rules::autoItemText (pad->classify()));
        // Selecting has to follow changeItemText, which alters the list entry but not the text the
        // closed box already displays; with Auto selected, this call brings the new wording into
        // view.
        padTypeCombo.setSelectedId (pad->type + 1, juce::dontSendNotification);
        cutSelfToggle.setToggleState (pad->cutSelf, juce::dontSendNotification);
        sampleButton.setButtonText (rules::sampleButtonText (pad->sampleLoaded, pad->samplePath));
    }

    // The last pad cannot go.
    deleteTriggerButton.setEnabled (triggerPads.size() >= 2);
}

// Set the toggle to the same state before calling: the rebuild reads the toggle, not this
// argument.
void VoiceSettingsComponent::setTriggersActive (bool on)
{
    if (on)
    {
        rebuildTriggerBank();
    }
    else
    {
        // Off must silence at once, not at the next rebuild; voice input stays as it is.
        disarmTriggerCapture (false);
        // Passing false above keeps captureSwitchedVoiceOn as it was, so voice input that capture
        // switched on can still be switched off by a later disarm or by releaseTriggerCapture.
        editor.processor.voiceEngine.triggersActive.store (false);
    }

    selectTab (currentTab);

    if (on && currentTab == voicelayout::kTrig)
        refreshTriggerPads();
}

//==================================================================================================
// The pad grid's tiles

bool VoiceSettingsComponent::clickTriggerTile (juce::Point<int> pos)
{
    namespace rules = trigpagerules;

    // A guided take that records keeps the page as it is.
    if (currentTab != voicelayout::kTrig || capturing || ! triggersActiveToggle.getToggleState())
        return false;

    const int count = (int) triggerPads.size();
    const bool anyReject = std::any_of (triggerPads.begin(), triggerPads.end(),
                                        [] (const TriggerPad& p) { return p.type == TriggerPad::reject; });

    for (int i = 0; i < voicelayout::kMaxTriggerTiles; ++i)
    {
        // An empty rectangle contains no point, so a tile without an area is passed over.
        if (! trigPage.triggerTiles[(size_t) i].contains (pos))
            continue;

        // What a tile does depends on its index, the pad count and whether a reject pad exists.
        // True tells the caller the click was used, even when the add methods refuse because the
        // list is full.
        switch (rules::tileKind (i, count, anyReject))
        {
            case rules::Tile::add:
                addTriggerPad();
                return true;

            case rules::Tile::reject:
                addRejectTriggerPad();
                return true;

            case rules::Tile::pad:
                // Tile i stands for pad i. The bank needs no rebuild because the list is
                // unchanged, but a pending redo or held-back take is dropped when
                // followTeachingSelection next sees the new index.
                selectedPadIndex = i;
                refreshTriggerPads();
                repaint();
                return true;

            case rules::Tile::none:
                return false;
        }
    }

    return false;
}

// Allows one reject pad, and stops one place earlier than addTriggerPad: with kMaxPads - 1 pads an
// ordinary pad still fits, a reject pad does not.
void VoiceSettingsComponent::addRejectTriggerPad()
{
    const bool anyReject = std::any_of (triggerPads.begin(), triggerPads.end(),
                                        [] (const TriggerPad& p) { return p.type == TriggerPad::reject; });

    // The reject tile needs a free place after the add tile.
    if (anyReject || (int) triggerPads.size() >= kMaxPads - 1)
        return;

    TriggerPad pad;
    pad.name = "Reject";
    pad.type = TriggerPad::reject;
    pad.velocityFromHit = false;
    triggerPads.push_back (std::move (pad));
    // Taken after the push, so a fourth pad gets index 3. The push may also move the pads, so pad
    // pointers fetched earlier must not be used past it.
    selectedPadIndex = (int) triggerPads.size() - 1;

    refreshTriggerPads();
    rebuildTriggerBank();
    // The new pad's slot holds no sample of a pad that was there before.
    reloadTriggerSlotsFrom (selectedPadIndex);
    // The pad count and the presence of a reject pad both decide the tile kinds, and both have
    // just changed.
    resized();
    repaint();
    editor.roll.showBanner ("Reject pad added", "Teach it 12 takes of your NOISES - typing, breathing, clicks. When it matches one live, the system stays silent.");
}
