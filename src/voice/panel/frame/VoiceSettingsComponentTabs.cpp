// The voice panel's tab switch: which controls each tab shows, and what leaving a tab cancels.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Indexed by tab number, so the names must stand in the order of voicelayout's tab constants. If
// kNumTabs grows without a name being added here, the array still compiles and its last entries
// are null pointers, which tabName would hand out.
constexpr std::array<const char*, voicelayout::kNumTabs> kTabNames { "CAL", "INPUT", "TRACK", "TUNE", "ROUTES", "TRIG", "OUT" };
// An item id of keyCombo that applyTuneKey handles apart. It lies well above the ids 1 to 12,
// which stand for the twelve roots.
constexpr int kRollKey = 100;
constexpr int kChromatic = 1;
constexpr int kComboItemPadding = 28;
} // namespace

const char* VoiceSettingsComponent::tabName (int tab) noexcept
{
    // A tab number out of range gets the nearest end's name, so -1 reads as "CAL".
    return kTabNames[(size_t) juce::jlimit (0, kNumTabs - 1, tab)];
}

void VoiceSettingsComponent::setVisibleAll (std::initializer_list<juce::Component*> components, bool visible)
{
    // The pointers are used without a null check, so pass addresses of components that exist.
    for (auto* c : components)
        c->setVisible (visible);
}

// Sets the visibility of each tab's controls from scratch instead of only undoing the previous
// tab. Calling it again with the tab already shown therefore brings the panel in line with a
// changed triggers toggle, guided step or route list. Such a call also repeats the cancelling
// below.
void VoiceSettingsComponent::selectTab (int tab)
{
    using namespace voicelayout;
    // The rest of the method reads currentTab and not the argument, so this clamp has to come
    // first.
    currentTab = juce::jlimit (0, kNumTabs - 1, tab);

    for (int i = 0; i < kNumTabs; ++i)
    {
        auto& button = tabButtons[(size_t) i];
        // Storing a property does not redraw a component in JUCE, which is why each button is
        // repainted explicitly.
        button.getProperties().set (VoiceLnF::tabOnProperty, i == currentTab);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (i == currentTab ? kTabTextOn : kTabTextOff));
        button.repaint();
    }

    const bool cal = currentTab == kCal, input = currentTab == kInput, track = currentTab == kTrack,
               tune = currentTab == kTune, routes = currentTab == kRoutes, trig = currentTab == kTrig, out = currentTab == kOut;
    // Read from the button itself, so the toggle must already hold its new state when this method
    // is called.
    const bool triggersOn = triggersActiveToggle.getToggleState();

    // In order; a later group wins where a control is in two.
    setVisibleAll ({ &profileCombo, &saveAsButton, &scanButton, &resetCalibrationButton, &calibrateButton, &startGuidedButton }, cal);
    setVisibleAll ({ &emptySectionLabel }, false);
    setVisibleAll ({ &resetAllButton }, cal && guidedStep == 2);
    // The pad editor needs both the tab and the toggle. The toggle itself is shown further down on
    // the tab alone, since otherwise it could not be switched back on.
    setVisibleAll ({ &clearTakesButton, &deleteTriggerButton, &addTriggerButton, &velocityFromHitToggle, &cutSelfToggle,
                     &padNoteCombo, &padTypeCombo, &padNameEditor, &triggerInputLabel, &triggerOutputLabel, &kitLabel,
                     &guardKnob, &captureButton, &sampleButton, &saveKitButton, &loadKitButton },
                   trig && triggersOn);

    // Showing the pad editor refreshes the pads; TRIG left disarms capture; CAL left drops a
    // pending guided capture and the voice input switched on for it.
    if (trig && triggersOn)
    {
        refreshTriggerPads();
        repaint();
    }

    if (! trig && captureArmed)
        disarmTriggerCapture();

    if (! cal)
    {
        pendingCaptureTake = pendingCapturePad = -1;
        capturing = false;

        // Only an input that the capture switched on is switched off again; one that was on
        // beforehand stays on. The flag is cleared before the call, so if the call led back here
        // the branch would not run twice.
        if (captureTurnedVoiceOn)
        {
            captureTurnedVoiceOn = false;
            editor.setVoiceInputEnabled (false);
        }
    }

    setVisibleAll ({ &triggersActiveToggle, &trigWaitCombo }, trig);
    setVisibleAll ({ &quietKnob, &fullKnob, &averagingKnob, &anchorQuietToggle, &gateLinkToggle, &noteOnKnob, &noteOffKnob }, input);
    setVisibleAll ({ &gainKnob, &lowCutKnob, &highCutKnob, &inputPad, &curvePresetCombo }, input);
    setVisibleAll ({ &busCombo }, input && ! isStandaloneApp());
    // A constant false: these labels are hidden whichever tab is chosen.
    setVisibleAll ({ &gainLabel, &lowCutLabel, &highCutLabel, &dynamicsLabel, &levelWinLabel, &hiddenCaptionLabel }, false);
    setVisibleAll ({ &holdConsonantsToggle, &voicelessToggle, &noteEntryLabel, &noteEntryCombo }, track);
    setVisibleAll ({ &fourteenBitToggle }, out);
    setVisibleAll ({ &styleLabel, &styleCombo, &clarityKnob, &breathKnob, &velWinKnob, &splitKnob, &releaseKnob }, track);
    setVisibleAll ({ &gateOnLabel, &gateOffLabel, &clarityLabel, &breathLabel, &velWindowLabel, &splitLabel, &releaseLabel }, false);
    setVisibleAll ({ &keyLabel, &keyCombo, &scaleCombo, &pitchSmoothKnob, &autoTuneKnob, &retuneKnob, &flexKnob, &humanizeKnob,
                     &tuneBindLabel, &tuneBindCombo, &tuneBindLearnButton, &lowKnob, &highKnob, &correctionPresetCombo,
                     &presetLabel, &detectButton },
                   tune);
    setVisibleAll ({ &autoTuneLabel, &retuneLabel, &flexLabel, &humanizeLabel }, false);

    // A first, coarse pass that shows all routes alike. On ROUTES the last branch below narrows it
    // to the listed rows and the selected route, so it has to run after this loop.
    for (int r = 0; r < kNumRoutes; ++r)
        setVisibleAll ({ &routeToggles[(size_t) r], &routeTargetCombos[(size_t) r], &routeSmoothLabels[(size_t) r],
                         &routeSmoothKnobs[(size_t) r], &routePads[(size_t) r] },
                       routes);

    setVisibleAll ({ &vowelKnob, &vowelLabel, &lockKnob, &lockLabel, &dynamicsKnob, &invertCcToggle, &addRouteButton }, routes);
    setVisibleAll ({ &octaveLabel, &octaveSlider, &semitoneLabel, &semitoneSlider, &monitorLabel, &recordLabel, &liveTraceToggle,
                     &polishToggle, &spectrogramToggle, &printDetailLabel, &printDetailCombo, &pitchModeCombo, &switchAtSlider,
                     &keepInKeyToggle, &legatoToggle, &timingLabel, &timingCombo, &velocityLabel, &velocityCombo,
                     &switchAtLabel, &pitchModeLabel },
                   out);

    for (size_t i = 0; i < 3; ++i)
        setVisibleAll ({ &recordToggles[i], &monitorToggles[i] }, out);

    setVisibleAll ({ &flatNotesToggle, &unshownNoteToggle }, false);

    // The routes' own vowel map has no place; the vowel card's map shows the vowel on every tab.
    if (routesVowelMap != nullptr)
        routesVowelMap->setVisible (false);

    // The take buttons of the guided step's current take, on CAL only.
    for (int i = 0; i < kNumTakes; ++i)
    {
        // At most one take matches. The range test on step stands before the lookups because it
        // guards the index into guidedCurrentTake. The clamp keeps the take inside its step: with
        // 3 takes in the step and a current take of 5, the step's first take plus 2 is shown.
        const int step = guidedStep;
        const bool current = cal && guidedMode && step >= 0 && step < 3
                             && i == firstTakeOfStep (step) + juce::jlimit (0, takesInStep (step) - 1, guidedCurrentTake[(size_t) step]);
        takeRecordButtons[(size_t) i].setVisible (current);
        takeRedoButtons[(size_t) i].setVisible (current);
    }

    // On INPUT the pair is left as it is, so this method hides it but never shows it.
    if (! input)
    {
        setVisibleAll ({ &fixLabel, &fixButton }, false);
        fixLabel.setBounds ({});
        fixButton.setBounds ({});
    }

    // The source, rate and learn controls are not in the loops above, so without this branch they
    // would stay on screen after ROUTES is left.
    if (! routes)
    {
        routeSweepIndex = -1;

        for (int i = 0; i < kNumRoutes; ++i)
            setVisibleAll ({ &routeSourceCombos[(size_t) i], &routeRateCombos[(size_t) i], &routeLearnButtons[(size_t) i] }, false);

        setVisibleAll ({ &addRouteButton, &allRoutesRateCombo }, false);
    }
    else
    {
        // Only the selected route's detail shows; a route without a row shows nothing.
        const auto& slots = editor.voicePanel.routeSlots;

        // Moves the selection to the first row when the selected route has none: with slots { 2, 4
        // } and route 0 selected, route 2 becomes selected. With no slots the selection is kept,
        // but listed below is false and no detail shows.
        if (! slots.empty() && std::find (slots.begin(), slots.end(), selectedRoute) == slots.end())
            selectedRoute = slots.front();

        const bool listed = std::find (slots.begin(), slots.end(), selectedRoute) != slots.end();

        for (int r = 0; r < kNumRoutes; ++r)
        {
            const bool hasRow = std::find (slots.begin(), slots.end(), r) != slots.end();
            // Here the index is the route's own number, unlike in the next loop, where it is the
            // row.
            setVisibleAll ({ &routeToggles[(size_t) r], &routeTargetCombos[(size_t) r] }, hasRow);
            setVisibleAll ({ &routePads[(size_t) r], &routeSmoothKnobs[(size_t) r] }, listed && r == selectedRoute);
            routeSmoothLabels[(size_t) r].setVisible (false);
        }

        for (int i = 0; i < kNumRoutes; ++i)
        {
            // Source combos are indexed by row, and slots gives the route in that row. Item ids
            // are the route plus 1 because JUCE reserves id 0 for no selection: slots { 2, 4 }
            // shows combos 0 and 1 with ids 3 and 5. The selection is set without a notification
            // so that it does not pass for a user's choice.
            routeSourceCombos[(size_t) i].setVisible (i < (int) slots.size());
            routeLearnButtons[(size_t) i].setVisible (false);
            routeRateCombos[(size_t) i].setVisible (false);

            if (i < (int) slots.size())
                routeSourceCombos[(size_t) i].setSelectedId (slots[(size_t) i] + 1, juce::dontSendNotification);
        }

        // Overrides the group shown for the whole tab above: these controls belong to fixed route
        // numbers and appear only while such a route is selected and has a row.
        dynamicsKnob.setVisible (listed && selectedRoute == 0);
        vowelKnob.setVisible (listed && (selectedRoute == 2 || selectedRoute == 3));
        lockKnob.setVisible (listed && (selectedRoute == 2 || selectedRoute == 3));
        invertCcToggle.setVisible (listed && selectedRoute == 4);
        setVisibleAll ({ &vowelLabel, &lockLabel }, false);
    }

    // Layout comes last, once the tab, the selected route and the visibility are settled.
    resized();
    repaint();
}

// Copies the key and scale combos into the panel state. Ids 1 to 12 become roots 0 to 11. With no
// key selected the id is 0, and the clamp turns the resulting -1 into root 0.
void VoiceSettingsComponent::applyTuneKey()
{
    auto& state = editor.voicePanel;
    const int key = keyCombo.getSelectedId();

    if (key == kRollKey)
    {
        // The roll entry leaves tuneRoot and the scale combo alone. The value 1 is free for it
        // because the chromatic item, whose id is 1, is stored as 0 below.
        state.scaleSel = 1;
        return;
    }

    state.tuneRoot = juce::jlimit (0, 11, key - 1);
    const int scaleId = scaleCombo.getSelectedId();
    state.scaleSel = scaleId == kChromatic ? 0 : scaleId;
}

// Measures each item in a fixed font and rounds up so that no fraction of a pixel is cut off. A
// widest text of 51.2 gives 52 + 28 = 80, which wins over a minimum of 70. An empty combo gets the
// larger of the minimum and the padding.
int VoiceSettingsComponent::widestItemWidth (const juce::ComboBox& combo, int minimum)
{
    const auto font = VoiceStyle::juraSemiBold (12.0f);
    int widest = 0;

    for (int i = 0; i < combo.getNumItems(); ++i)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (combo.getItemText (i))));

    return juce::jmax (minimum, widest + kComboItemPadding);
}

int VoiceSettingsComponent::buttonWidthFor (const juce::Button& button, int minimum) const
{
    // The text is measured at a fixed size, and the panel's scale is handed to buttonWidth
    // together with the result.
    const auto font = VoiceStyle::juraBold (11.0f);
    return voicelayout::buttonWidth (scale, (int) std::ceil (font.getStringWidthFloat (button.getButtonText())), minimum);
}
