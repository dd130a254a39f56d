// The ROUTES tab's rows as their controls change them: which route each row shows, which route's
// detail is open, the MIDI Learn sweep's buttons and the value a route sends by hand.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"
#include "voice/panel/routes/RouteRules.h"

#include <algorithm>

namespace voiceroutecallbacks
{
constexpr juce::uint32 kSweepingColour = 0xff15803d, kIdleColour = 0xff1a2235;
constexpr int kLoud = 0, kJaw = 2, kTongue = 3, kNoise = 4, kPunch = 10;

bool hasRow (const std::vector<int>& slots, int route)
{
    return std::find (slots.begin(), slots.end(), route) != slots.end();
}

/** Indices outside 0..9 address PUNCH, as the editor's route target does. */
int routeIndex (int route) noexcept
{
    return route >= 0 && route < kPunch ? route : kPunch;
}
} // namespace voiceroutecallbacks

void VoiceSettingsComponent::refreshRouteRows()
{
    using namespace voiceroutecallbacks;
    const auto& slots = editor.voicePanel.routeSlots;
    const bool routes = currentTab == voicelayout::kRoutes;
    const int rows = (int) slots.size();

    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& source = routeSourceCombos[(size_t) i];

        if (i < rows)
        {
            source.setSelectedId (slots[(size_t) i] + 1, juce::dontSendNotification);
            source.setTooltip (panelcallbacks::routeRowTooltip (slots[(size_t) i]));
        }
        else
        {
            source.setSelectedId (1, juce::dontSendNotification);
        }

        source.setVisible (routes && i < rows);
    }

    if (! slots.empty() && ! hasRow (slots, selectedRoute))
        selectedRoute = slots.front();

    for (int r = 0; r < kNumRoutes; ++r)
    {
        const bool shown = routes && hasRow (slots, r);
        routeToggles[(size_t) r].setVisible (shown);
        routeTargetCombos[(size_t) r].setVisible (shown);
    }

    refreshLearnButtons();
    resized();
    refreshRouteDetail();
    repaint();
}

void VoiceSettingsComponent::refreshRouteDetail()
{
    using namespace voiceroutecallbacks;
    const auto& slots = editor.voicePanel.routeSlots;
    const bool active = currentTab == voicelayout::kRoutes && hasRow (slots, selectedRoute);

    for (int r = 0; r < kNumRoutes; ++r)
    {
        const bool open = active && r == selectedRoute;
        routePads[(size_t) r].setVisible (open);
        routeSmoothKnobs[(size_t) r].setVisible (open);
        routeSmoothLabels[(size_t) r].setVisible (false);
    }

    // The route's own extras: LOUD its dynamics, the formant pair their vowel pull and template
    // lock, NOISE its inversion.
    const bool formant = selectedRoute == kJaw || selectedRoute == kTongue;
    dynamicsKnob.setVisible (active && selectedRoute == kLoud);
    vowelKnob.setVisible (active && formant);
    lockKnob.setVisible (active && formant);
    invertCcToggle.setVisible (active && selectedRoute == kNoise);

    resized();
    repaint();
}

void VoiceSettingsComponent::refreshLearnButtons()
{
    const auto& slots = editor.voicePanel.routeSlots;
    const bool routes = currentTab == voicelayout::kRoutes;

    for (int i = 0; i < kNumRoutes; ++i)
    {
        auto& button = routeLearnButtons[(size_t) i];
        const int route = i < (int) slots.size() ? slots[(size_t) i] : -1;
        const bool learnable = routes && route >= 0 && routeCanLearn (route);
        const bool sweeping = learnable && route == routeSweepIndex;

        // The painted rows carry the sweep (their menu starts it), so a layout that gives the
        // buttons no room keeps them hidden.
        button.setVisible (learnable && ! button.getBounds().isEmpty());

        const juce::String text = sweeping ? "Sweeping" : "Learn";

        if (button.getButtonText() != text)
            button.setButtonText (text);

        const auto colour = juce::Colour (sweeping ? voiceroutecallbacks::kSweepingColour : voiceroutecallbacks::kIdleColour);

        if (button.findColour (juce::TextButton::buttonColourId) != colour)
            button.setColour (juce::TextButton::buttonColourId, colour);
    }
}

void VoiceSettingsComponent::setRouteEnabled (int route, bool on)
{
    const int index = voiceroutecallbacks::routeIndex (route);
    editor.processor.voiceEngine.routes[(size_t) index].on.store (on);
    routeToggles[(size_t) index].setToggleState (on, juce::dontSendNotification);
}

bool VoiceSettingsComponent::routeCanLearn (int route) const
{
    return panelcallbacks::routeCanLearn (editor.getVoiceRouteTarget (route));
}

void VoiceSettingsComponent::sendRouteTestValue (int route, float value)
{
    routerules::sendRouteTestValue (editor.processor, route, value);
}

void VoiceSettingsComponent::chooseRouteSource (int row, int id)
{
    auto& slots = editor.voicePanel.routeSlots;

    if (! panelcallbacks::chooseRouteSource (slots, row, id))
        return;

    // The rows are kept with the sketch, so a reopened window shows the same order.
    selectedRoute = id - 1;
    editor.publishVoiceRouteSettings();
    refreshRouteRows();
}

void VoiceSettingsComponent::showAddRouteMenu()
{
    const auto free = panelcallbacks::routesWithoutRow (editor.voicePanel.routeSlots);

    if (free.empty())
        return;

    juce::PopupMenu menu;

    for (int route : free)
        menu.addItem (route + 1, voicelayout::routeName (route));

    // A preset load rebuilds the panel while the menu is open: the answer then finds nothing.
    openPanelMenu (menu, addRouteButton.getBounds(),
                   [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this)] (int result)
                   {
                       if (safe != nullptr)
                           safe->addRouteRow (result);
                   });
}

void VoiceSettingsComponent::addRouteRow (int itemId)
{
    const int route = itemId - 1;

    if (! panelcallbacks::appendRouteRow (editor.voicePanel.routeSlots, route))
        return;

    setRouteEnabled (route, true);
    selectedRoute = route;
    editor.publishVoiceRouteSettings();
    refreshRouteRows();
}

void VoiceSettingsComponent::toggleRouteSweep (int row)
{
    const auto& slots = editor.voicePanel.routeSlots;

    if (! juce::isPositiveAndBelow (row, (int) slots.size()))
        return;

    const int route = slots[(size_t) row];
    routeSweepIndex = routeSweepIndex == route ? -1 : route;
    routeSweepPhase = 0.0f;
    refreshLearnButtons();
    repaint();
}
