/*
 * Builds the popup menus of the synth page and carries out the item picked from them. A show
 * method encodes its choices as integer item ids and hands the menu to showMenu, which returns
 * before the user has answered. The id later comes back through menuAnswer to a perform method,
 * which decodes it by range and subtraction and calls the setters of source. Modulation routes are
 * addressed by their index in the synth's list, so route menus also remember the source and target
 * seen when they were built, and a choice that no longer matches is dropped. The show methods that
 * read source do so without a null check, so callers must test it first.
 */
#include "instruments/panels/SynthPage.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/panels/SynthPageText.h"

namespace SynthPageMenus
{
// Indexed in step with kTuningNames: the gear menu loops over the size of this array and reads the
// name at the same position, so both need the same length and order.
constexpr double kTuningPresets[] = { 415.0, 430.539, 432.0, 435.0, 440.0, 442.0, 444.0 };
const char* const kTuningNames[] = { "415.0 Hz  (Baroque)", "430.5 Hz  (C = 256)", "432.0 Hz", "435.0 Hz",
                                     "440.0 Hz  (Standard)", "442.0 Hz", "444.0 Hz" };
// Both counts bound an id range as well as a loop. The offset within the range is passed on
// directly as the source or target index.
constexpr int kNumModulateBySources = 7;
constexpr int kNumTargets = 8;

/** Depth at a preset size, keeping the sign of the current depth (0 counts as positive). */
double presetDepth (double current, double size)
{
    return current < 0.0 ? -size : size;
}
} // namespace SynthPageMenus

using namespace SynthPageMenus;

// Wraps an action for a menu that is answered later, when the page may already have been deleted.
// The weak reference then yields null, which a captured this pointer could not do.
std::function<void (int)> SynthPage::menuAnswer (std::function<void (SynthPage&, int)> action)
{
    juce::WeakReference<SynthPage> weak (this);

    return [weak, action = std::move (action)] (int result)
    {
        auto* page = weak.get();

        // JUCE reports 0 when a menu is dismissed without a choice, so no item may use that id.
        // The synth is tested again here because it may have gone since the menu was opened.
        if (page == nullptr || page->source == nullptr || result == 0)
            return;

        action (*page, result);
        page->repaint();
    };
}

void SynthPage::showMenu (juce::PopupMenu& menu, std::function<void (SynthPage&, int)> action)
{
    // The call returns at once, so actions must capture what they need by value; locals of the
    // show method are gone by the time they run.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), menuAnswer (std::move (action)));
}

//==================================================================================================
void SynthPage::performGearItem (int id)
{
    if (source == nullptr)
        return;

    auto& s = *source;

    // These values match the ones in resetKnob and the release curve set in mouseDoubleClick.
    // Change them together, or a fresh patch and a reset control will disagree.
    if (id == initialisePatchItem)
    {
        s.setWave (0);
        s.setOctave (0);
        s.setSemitones (0);
        s.setUnison (1);
        s.setDetune (25.0);
        s.setBlend (0.75);
        s.setWidth (1.0);
        s.setLevelDb (-8.0f);
        s.setAttack (0.005);
        s.setHold (0.0);
        s.setDecay (0.1);
        s.setSustain (0.7);
        s.setRelease (0.05);
        s.setReleaseCurve (5.0);
        s.setFilterOn (false);
        s.setFilterType (1);
        s.setFilterCutoff (20000.0);
        s.setFilterResonance (0.0);
        s.setFilterDrive (0.0);
        s.setFilterMix (1.0);
        s.setPhase (0.0);
        s.setPhaseRandom (1.0);
        s.setTune (440.0);
        s.setGlide (0.0);
        s.setVelocityToCutoff (0.0);
        s.setFilterEnvAmount (0.0);

        for (int i = 0; i < 4; ++i)
            s.setMacro (i, 0.0);

        s.clearModRoutes();
        s.publishModRoutes();
    }

    // Initialising a patch runs on into this block, so it resets the pads too. Resetting the pads
    // alone leaves the sound settings and the routes as they are.
    if (id == initialisePatchItem || id == resetPadsItem)
    {
        s.setPan (0.0);
        s.setPressureToCutoff (1.0);
        s.setPressureCurve (1.0);
        s.setSlideToCutoff (1.0);
        s.setSlideCurve (1.0);
        s.setVelocityAmount (1.0);
        s.setVelocityCurve (1.0);
        return;
    }

    // The offset from firstTuningItem is the preset index, so offset 4 sets 440.0. Nudges start
    // from the current tuning and stop at 400 and 480: 479.8 nudged up gives 480, not 480.3.
    if (id >= firstTuningItem && id < firstTuningItem + (int) std::size (kTuningPresets))
        s.setTune (kTuningPresets[id - firstTuningItem]);
    else if (id == nudgeDownItem)
        s.setTune (juce::jlimit (400.0, 480.0, s.getTune() - 0.5));
    else if (id == nudgeUpItem)
        s.setTune (juce::jlimit (400.0, 480.0, s.getTune() + 0.5));
}

// Takes the knob's target as fixed and reads the source from the id: firstModulateByItem + 2 adds
// a route from source 2. Ids outside the range do nothing.
void SynthPage::performModulateBy (int target, int id)
{
    if (source != nullptr && id >= firstModulateByItem && id < firstModulateByItem + kNumModulateBySources)
        source->addModRoute (id - firstModulateByItem, target, 0.5, false);
}

// The mirror of performModulateBy: here the source is fixed and the id supplies the target.
void SynthPage::performAssignTo (int sourceIndex, int id)
{
    if (source != nullptr && id >= firstAssignItem && id < firstAssignItem + kNumTargets)
        source->addModRoute (sourceIndex, id - firstAssignItem, 0.5, false);
}

// Reverses the id layout of addRouteItems, where the tens of the offset are the route index and
// the units are the action. An offset of 23 means action 3 on route 2.
void SynthPage::performRouteItem (int id, int routeSource, int routeTarget)
{
    if (source == nullptr || id < firstRouteItem || id >= informationItem)
        return;

    const int index = (id - firstRouteItem) / 10;
    const int action = (id - firstRouteItem) % 10;
    const auto routes = source->getModRoutes();

    if (index >= (int) routes.size())
        return;

    const auto route = routes[(size_t) index];

    // The list may have changed while the menu was open, leaving another route at this index.
    // Comparing both ends keeps the choice from altering a route the user did not pick.
    if (route.source != routeSource || route.target != routeTarget)
        return;

    switch (action)
    {
        case toggleEnabled: source->setModRouteEnabled (index, ! route.enabled); break;
        case toggleBipolar: source->setModRouteFlag (index, ! route.bipolar); break;
        case invertDepth:   source->setModRouteDepth (index, -route.depth); break;
        // Presets change the size and keep the direction: a depth of -0.4 becomes -0.25, while 0
        // becomes 0.25.
        case depth25:       source->setModRouteDepth (index, presetDepth (route.depth, 0.25)); break;
        case depth50:       source->setModRouteDepth (index, presetDepth (route.depth, 0.5)); break;
        case depth100:      source->setModRouteDepth (index, presetDepth (route.depth, 1.0)); break;
        case removeRoute:   source->removeModRoute (index); break;
        default: break;
    }
}

//==================================================================================================
void SynthPage::addRouteItems (juce::PopupMenu& menu, int route)
{
    // The route index must be valid, as it is not checked here. The callers either test it first
    // or take it from a loop over the list.
    const auto routes = source->getModRoutes();
    const auto& r = routes[(size_t) route];
    // Ten ids are reserved per route, so action codes must stay below 10. Route 3 starts at
    // firstRouteItem + 30, and the ids must stay below informationItem to be recognised as route
    // ids.
    const int base = firstRouteItem + 10 * route;
    menu.addItem (base + toggleEnabled, "Enabled", true, r.enabled);
    menu.addItem (base + toggleBipolar, "Bipolar (swing around knob)", true, r.bipolar);
    menu.addItem (base + invertDepth, "Invert depth");
    menu.addItem (base + depth25, "Depth 25%");
    menu.addItem (base + depth50, "Depth 50%");
    menu.addItem (base + depth100, "Depth 100%");
    menu.addSeparator();
    menu.addItem (base + removeRoute, "Remove");
}

void SynthPage::showRouteMenu (int route)
{
    const auto routes = source->getModRoutes();

    if (route >= (int) routes.size())
        return;

    juce::PopupMenu menu;
    addRouteItems (menu, route);
    // Copied out as plain numbers so that the answer can check the route's identity without
    // relying on the list read here.
    const int routeSource = routes[(size_t) route].source, routeTarget = routes[(size_t) route].target;
    showMenu (menu, [routeSource, routeTarget] (SynthPage& page, int id) { page.performRouteItem (id, routeSource, routeTarget); });
}

/** The answer of a menu holding route submenus and one creating submenu: route ids carry their
    route's source and target from when the menu was built. */
namespace SynthPageMenus
{
struct RouteKey
{
    int source, target;
};
} // namespace SynthPageMenus

void SynthPage::showKnobMenu (int knob)
{
    const int target = targetOfKnob (knob);
    const auto routes = source->getModRoutes();
    juce::PopupMenu menu;
    // Added as disabled, so it serves as a line of text and cannot be chosen.
    menu.addItem (informationItem, "Per-voice: MPE pressure / slide / velocity modulate each note", false);
    menu.addSeparator();

    // One slot per route in the whole list, not per submenu shown, so the index decoded from an id
    // finds its key directly. Routes that are not listed keep -1, -1.
    std::vector<RouteKey> keys (routes.size(), RouteKey { -1, -1 });
    bool listed = false;

    for (int r = 0; r < (int) routes.size(); ++r)
    {
        const auto& route = routes[(size_t) r];

        if (route.target != target)
            continue;

        juce::PopupMenu items;
        addRouteItems (items, r);
        menu.addSubMenu (SynthPageText::sourceName (route.source) + SynthPageText::routeBracket (route.depth, route.bipolar, route.enabled), items);
        keys[(size_t) r] = { route.source, route.target };
        listed = true;
    }

    if (listed)
        menu.addSeparator();

    juce::PopupMenu modulateBy;

    for (int s = 0; s < kNumModulateBySources; ++s)
        modulateBy.addItem (firstModulateByItem + s, SynthPageText::sourceName (s));

    menu.addSubMenu ("Modulate by", modulateBy);

    // Submenu items answer through this same callback, so the id range tells editing an existing
    // route from adding one. The size test uses the list as it was when the menu opened;
    // performRouteItem tests the current one.
    showMenu (menu, [target, keys] (SynthPage& page, int id)
    {
        if (id >= firstRouteItem && id < informationItem)
        {
            const int index = (id - firstRouteItem) / 10;

            if (index < (int) keys.size())
                page.performRouteItem (id, keys[(size_t) index].source, keys[(size_t) index].target);
        }
        else
        {
            page.performModulateBy (target, id);
        }
    });
}

// Works like showKnobMenu seen from the other end: it lists the routes leaving one source and
// offers targets to add.
void SynthPage::showAssignMenu (int sourceIndex)
{
    const auto routes = source->getModRoutes();
    juce::PopupMenu menu;
    std::vector<RouteKey> keys (routes.size(), RouteKey { -1, -1 });
    bool listed = false;

    for (int r = 0; r < (int) routes.size(); ++r)
    {
        const auto& route = routes[(size_t) r];

        if (route.source != sourceIndex)
            continue;

        juce::PopupMenu items;
        addRouteItems (items, r);
        menu.addSubMenu ("-> " + SynthPageText::targetName (route.target) + SynthPageText::routeBracket (route.depth, route.bipolar, route.enabled),
                         items);
        keys[(size_t) r] = { route.source, route.target };
        listed = true;
    }

    if (listed)
        menu.addSeparator();

    juce::PopupMenu assignTo;

    for (int t = 0; t < kNumTargets; ++t)
        assignTo.addItem (firstAssignItem + t, SynthPageText::targetName (t));

    menu.addSubMenu ("Assign to", assignTo);

    showMenu (menu, [sourceIndex, keys] (SynthPage& page, int id)
    {
        if (id >= firstRouteItem && id < informationItem)
        {
            const int index = (id - firstRouteItem) / 10;

            if (index < (int) keys.size())
                page.performRouteItem (id, keys[(size_t) index].source, keys[(size_t) index].target);
        }
        else
        {
            page.performAssignTo (sourceIndex, id);
        }
    });
}

void SynthPage::showInformationMenu()
{
    juce::PopupMenu menu;
    // The single item is disabled, so there is nothing to carry out and the action is empty.
    menu.addItem (informationItem, "Global parameter - one value for all voices", false);
    showMenu (menu, [] (SynthPage&, int) {});
}

void SynthPage::showGearMenu()
{
    juce::PopupMenu menu;
    menu.addItem (initialisePatchItem, "Initialize patch  (barebones sine)");
    menu.addItem (resetPadsItem, "Reset expression pads to 1:1");
    menu.addSeparator();

    const double tune = source->getTune();
    juce::PopupMenu tuning;

    // The tick allows a difference of 0.01 Hz rather than asking for exact equality of doubles.
    // After a nudge from 440.0 to 440.5 no preset is ticked.
    for (int i = 0; i < (int) std::size (kTuningPresets); ++i)
        tuning.addItem (firstTuningItem + i, kTuningNames[i], true, std::abs (tune - kTuningPresets[i]) <= 0.01);

    tuning.addSeparator();
    tuning.addItem (nudgeDownItem, "Nudge -0.5 Hz");
    tuning.addItem (nudgeUpItem, "Nudge +0.5 Hz");
    menu.addSubMenu ("Master tuning  (A4 = " + juce::String (tune, 1) + " Hz)", tuning);

    showMenu (menu, [] (SynthPage& page, int id) { page.performGearItem (id); });
}
