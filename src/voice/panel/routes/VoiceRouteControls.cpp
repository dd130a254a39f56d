// The ROUTES tab's controls: per route its switch, SMOOTH knob, curve pad and destination box,
// the rows' source boxes and "Learn" buttons, "+ ADD ROUTE", the hand-sent test value and NOISE's
// inversion; and the small accessors the rows, the menu and the layout share. Each control reads
// its setting once, here; a preset load rebuilds the panel.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/routes/RouteRules.h"

#include <algorithm>

namespace voiceroutecontrols
{
/** Indices outside 0..9 address PUNCH, as the editor's route target does. */
size_t routeIndex (int route) noexcept
{
    return (size_t) (route >= 0 && route < routerules::kPunch ? route : routerules::kPunch);
}
} // namespace voiceroutecontrols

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
        addButton (toggle, routerules::routeToggleTip (r));
        // A route just switched becomes the selected one, so its pad and knobs show at once.
        toggle.onClick = [this, r]
        {
            editor.processor.voiceEngine.routes[(size_t) r].on.store (routeToggles[(size_t) r].getToggleState());
            selectedRoute = r;
            refreshRouteDetail();
        };

        addSectionLabel (routeSmoothLabels[(size_t) r], routerules::routeSmoothCaption (r));

        // Every slot is stored 0..1, PUNCH's too: the engine rings a punch for 20 ms + 380 ms
        // times it, so a slot stored in milliseconds would ring for minutes.
        auto& knob = routeSmoothKnobs[(size_t) r];
        setupKnob (knob, 0.0, 100.0, 1.0, route.smoothing.load() * 100.0, " %", routerules::routeSmoothTip (r));
        knob.onValueChange = [this, r]
        {
            const auto v = (float) routeSmoothKnobs[(size_t) r].getValue() / 100.0f;
            editor.processor.voiceEngine.routes[(size_t) r].smoothing.store (v);
        };

        addAndMakeVisible (routePads[(size_t) r]);

        buildRouteTargetCombo (routeTargetCombos[(size_t) r], &route.target);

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
        routeNames.add (routerules::voiceRouteName (r));

    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& source = routeSourceCombos[(size_t) i];
        addCombo (source, routeNames, 1, routeRowTooltip (i));
        source.onChange = [this, i] { chooseRouteSource (i, routeSourceCombos[(size_t) i].getSelectedId()); };
        routeLearnButtons[(size_t) i].setButtonText ("Learn");
        addButton (routeLearnButtons[(size_t) i], routerules::kLearnTip);
        routeLearnButtons[(size_t) i].onClick = [this, i] { toggleRouteSweep (i); };
    }

    addButton (addRouteButton, "Add a row and choose which voice signal drives it.");
    addRouteButton.onClick = [this] { showAddRouteMenu(); };
}

void VoiceSettingsComponent::buildRouteTargetCombo (juce::ComboBox& combo, std::atomic<int>* target)
{
    using namespace routerules;
    combo.addSectionHeading ("Per-note (MPE)");
    combo.addItem (kTargetTexts[0], 1);
    combo.addItem (kTargetTexts[1], 2);
    combo.addSectionHeading ("Global CC");

    for (int i = 2; i < kNumTargetItems; ++i)
        combo.addItem (kTargetTexts[(size_t) i], i + 1);

    // A code the box has no item for shows as its last item; the code itself stays stored until
    // the user picks a destination.
    if (target != nullptr)
        combo.setSelectedId (routeTargetItemId (target->load()), juce::dontSendNotification);

    combo.setTooltip (kTargetTip);
    combo.onChange = [this, &combo, target]
    {
        const int id = combo.getSelectedId();

        if (target != nullptr && id > 0)
            target->exchange (routeTargetCode (id));

        // Whether the row's sweep can be learned follows the destination.
        refreshLearnButtons();
    };
    addAndMakeVisible (combo);
}

juce::String VoiceSettingsComponent::routeRowTooltip (int route) const
{
    return panelcallbacks::routeRowTooltip (route);
}

juce::ToggleButton& VoiceSettingsComponent::routeOnButton (int route) noexcept
{
    return routeToggles[voiceroutecontrols::routeIndex (route)];
}

std::atomic<bool>* VoiceSettingsComponent::routeOnFlag (int route) noexcept
{
    return &editor.processor.voiceEngine.routes[voiceroutecontrols::routeIndex (route)].on;
}

bool VoiceSettingsComponent::isSelectedRouteActive() const
{
    const auto& slots = editor.voicePanel.routeSlots;
    return std::find (slots.begin(), slots.end(), selectedRoute) != slots.end();
}

bool VoiceSettingsComponent::isSelectedRouteFormant() const noexcept
{
    return selectedRoute == routerules::kJaw || selectedRoute == routerules::kTongue;
}
