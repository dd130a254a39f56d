// The route row menu: learn sweep, print detail, noise reading, release, CC channel, flip and
// remove, for the route a ROUTES row shows.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/mouse/PanelMouseMaths.h"

#include <algorithm>

namespace voiceroutemenu
{
namespace menu = PanelMouseMaths::routemenu;

// Each item's id is the group's first id plus its table index, which applyRouteMenuChoice
// subtracts again to find the value. A stored time that is not in the table leaves every item
// unticked.
juce::PopupMenu spacingMenu (int currentMs)
{
    juce::PopupMenu sub;

    for (size_t i = 0; i < menu::kSpacingsMs.size(); ++i)
        sub.addItem (menu::spacingFirst + (int) i, menu::kSpacingTexts[i], true, currentMs == menu::kSpacingsMs[i]);

    return sub;
}

juce::PopupMenu releaseMenu (int currentMs)
{
    juce::PopupMenu sub;

    for (size_t i = 0; i < menu::kReleasesMs.size(); ++i)
        sub.addItem (menu::releaseFirst + (int) i, menu::kReleaseTexts[i], true, currentMs == menu::kReleasesMs[i]);

    return sub;
}

} // namespace voiceroutemenu

// Builds the menu from the route's present settings and passes the row and the route to
// applyRouteMenuChoice with the answer. Both are needed: the row says which entry to remove, and
// the route shows whether that row still means the same thing.
void VoiceSettingsComponent::showRouteMenu (int row)
{
    namespace menu = PanelMouseMaths::routemenu;
    const auto& slots = editor.voicePanel.routeSlots;

    // The row indexes the slots and the menu boxes, and the slot's value indexes the per-route
    // arrays, so both are checked before anything is read.
    if (row < 0 || row >= (int) slots.size() || row >= kNumRoutes || ! juce::isPositiveAndBelow (slots[(size_t) row], kNumRoutes))
        return;

    const int route = slots[(size_t) row];
    const int target = editor.getVoiceRouteTarget (route);
    const auto& engine = editor.processor.voiceEngine;
    const bool sweeping = route == routeSweepIndex;

    juce::PopupMenu m;
    // The item stays enabled during a sweep even if routeCanLearn would refuse the route, so a
    // running sweep can be stopped from here.
    m.addItem (menu::learn, sweeping ? "Stop sweeping (MIDI Learn)" : "MIDI Learn - sweep this CC",
               sweeping || routeCanLearn (route), sweeping);
    m.addSubMenu ("Print detail (this route)", voiceroutemenu::spacingMenu (editor.voicePanel.routeSpacingMs[(size_t) route]));

    // The noise mode is a single engine value rather than one per route, so it is offered on this
    // one route only.
    if (route == menu::kNoiseRoute)
    {
        juce::PopupMenu noise;
        const int mode = engine.noiseMode.load();

        for (int i = 0; i < 2; ++i)
            noise.addItem (menu::noiseFirst + i, menu::kNoiseTexts[(size_t) i], true, mode == i);

        m.addSubMenu ("Noise reading", noise);
    }

    m.addSubMenu ("When the note ends", voiceroutemenu::releaseMenu (engine.routeReleaseMs[(size_t) route].load()));

    if (menu::offersCcScope (target))
    {
        juce::PopupMenu scope;
        // A scope off the list (a hand-edited preset) sends on both channels like "Both
        // channels", but ticks nothing, so the menu never claims a choice the route ignores.
        const int ticked = menu::tickedScopeItem (engine.routeCcScope[(size_t) route].load());

        for (int i = 0; i < 3; ++i)
            scope.addItem (menu::scopeFirst + i, menu::kScopeTexts[(size_t) i], true, menu::scopeFirst + i == ticked);

        m.addSubMenu ("CC channel (this route)", scope);
    }

    m.addSeparator();
    m.addItem (menu::flip, "Flip direction", true, engine.routeInvert[(size_t) route].load());
    m.addSeparator();
    m.addItem (menu::remove, "Remove this route");

    // A preset load may rebuild the panel, and a row may change, while the menu is open.
    openPanelMenu (m, routesPage.routeMenuBoxes[(size_t) row],
                   [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this), row, route] (int result)
                   {
                       // The safe pointer turns null when the panel is deleted, so a late answer
                       // is dropped.
                       if (safe != nullptr)
                           safe->applyRouteMenuChoice (row, route, result);
                   });
}

// Applies one menu answer. The item groups use separate id ranges, so the order of the range tests
// does not matter, but each test must cover exactly the ids its submenu handed out.
void VoiceSettingsComponent::applyRouteMenuChoice (int row, int route, int result)
{
    namespace menu = PanelMouseMaths::routemenu;
    auto& slots = editor.voicePanel.routeSlots;

    // A result of 0 means the menu was dismissed without a choice. The row check also guarantees
    // that the erase below has a valid position.
    if (result == 0 || ! menu::rowStillHolds (slots, row, route) || ! juce::isPositiveAndBelow (route, kNumRoutes))
        return;

    auto& engine = editor.processor.voiceEngine;
    const auto r = (size_t) route;

    if (result == menu::learn)
    {
        // One index holds the sweeping route, with -1 for none, so starting a sweep here replaces
        // one on another route. Choosing the item for the route already sweeping stops it.
        if (routeSweepIndex == route)
        {
            routeSweepIndex = -1;
        }
        else
        {
            selectedRoute = route;
            routeSweepIndex = route;
            routeSweepPhase = 0.0f;
        }

        // The row's Learn button reads "Sweeping" while its route sweeps.
        refreshLearnButtons();
    }
    else if (result == menu::flip)
    {
        engine.routeInvert[r].exchange (! engine.routeInvert[r].load());
    }
    else if (result == menu::remove)
    {
        setRouteEnabled (route, false);
        // Only this row's entry goes, and later rows move up by one. It must happen before
        // publishing and refreshing, so that both work from the shortened list.
        slots.erase (slots.begin() + row);
        // The plug-in state keeps the rows with the sketch.
        editor.publishVoiceRouteSettings();
        refreshRouteRows();
        return;
    }
    else if (result >= menu::noiseFirst && result < menu::noiseFirst + 2)
    {
        engine.noiseMode.exchange (result - menu::noiseFirst);
    }
    else if (result >= menu::releaseFirst && result < menu::releaseFirst + (int) menu::kReleasesMs.size())
    {
        // Item 32 is index 2 of the table, so it stores 250 ms.
        engine.routeReleaseMs[r].exchange (menu::kReleasesMs[(size_t) (result - menu::releaseFirst)]);
    }
    else if (result >= menu::scopeFirst && result < menu::scopeFirst + 3)
    {
        // Items 21 to 23 store scopes 1 to 3, the reverse of tickedScopeItem. "Both channels" is
        // therefore written as 1, although a stored 0 ticks the same item.
        engine.routeCcScope[r].exchange (result - 20);
    }
    else if (result >= menu::spacingFirst && result < menu::spacingFirst + (int) menu::kSpacingsMs.size())
    {
        // Item 12 is index 2, so it stores 15 ms. Spacing is kept in the editor's panel state,
        // unlike the settings above that are written straight to the engine, and is published
        // after the change.
        editor.voicePanel.routeSpacingMs[r] = menu::kSpacingsMs[(size_t) (result - menu::spacingFirst)];
        editor.publishVoiceRouteSettings();
    }

    repaint();
}
