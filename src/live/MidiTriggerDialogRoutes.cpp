// The mod matrix of the MIDI Triggers dialog: adding and removing routes, their source and target
// menus with learning and binding, the override switch and anchor, the live input value and the
// curve editor. Every edit changes the route list in place and ends with onChange.

#include "live/MidiTriggerDialog.h"

#include "live/ModCurveEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

namespace
{
namespace Zones = MidiTriggerDialogLayout;
using Route = TriggerModRoute;

// Source menu ids.
constexpr int kLearnId = 1;
// The ids for note bend, pressure and slide must stay consecutive and in the order of the route
// source constants, because handleRouteMenuResult adds the distance from this id to kSrcNoteBend.
// Slide, id 12, becomes kSrcNoteBend + 2.
constexpr int kNoteBendId = 10;
constexpr int kPressureId = 11;
constexpr int kSlideId = 12;
constexpr int kVelocityId = 13;
constexpr int kPitchWheelId = 20;
constexpr int kModWheelId = 21;
constexpr int kExpressionId = 22;
constexpr int kGlobalId = 50;
constexpr int kFollowId = 51;
// Cue items carry their cue index as an offset from this id, so 63 binds cue 3. The range up to 79
// has room for twenty cues and must stay clear of the controller ids that start at 100.
constexpr int kFirstCueId = 60;
constexpr int kLastCueId = 79;
/** Controller items of both menus: this plus the controller number. */
constexpr int kFirstControllerId = 100;
// Controller ids run from 100 to 227, above every fixed id, so a plain range test tells them apart
// from the other items.
constexpr int kLastControllerId = kFirstControllerId + 127;

// Target menu ids.
constexpr int kTargetNoneId = 1;
// Pitch, pressure and slide are turned into route targets as id - 1, so these three values are
// tied to the target constants. Velocity does not follow that pattern and is mapped by name.
constexpr int kTargetPitchId = 2;
constexpr int kTargetPressureId = 3;
constexpr int kTargetSlideId = 4;
constexpr int kTargetVelocityId = 6;

constexpr int kMoreControllers[] = { 1, 2, 7, 10, 11, 64, 71, 74 };

struct NamedController
{
    int number;
    const char* name;
};

// These names serve the source menu only. Controller 74 is called Timbre here and Brightness among
// the targets, so the two tables cannot simply be merged.
constexpr NamedController kControllerNames[] = { { 1, "Mod Wheel" }, { 2, "Breath" }, { 7, "Volume" }, { 10, "Pan" },
                                                 { 11, "Expression" }, { 64, "Sustain" }, { 71, "Resonance" },
                                                 { 74, "Timbre" } };

// A short list for quick access. A controller left out of it can still be chosen, since the target
// menu also offers all of 0 to 127.
constexpr NamedController kTargetControllers[] = { { 1, "Mod Wheel" }, { 7, "Volume" }, { 10, "Pan" }, { 11, "Expression" },
                                                   { 71, "Resonance" }, { 74, "Brightness" }, { 91, "Reverb" },
                                                   { 93, "Chorus" } };

// A named number such as 7 gives "Volume (CC7)", while one without a table entry, such as 20,
// falls back to "CC 20".
juce::String controllerItemText (int number)
{
    for (const auto& c : kControllerNames)
        if (c.number == number)
            return juce::String (c.name) + " (CC" + juce::String (number) + ")";

    return "CC " + juce::String (number);
}

/** A controller number as the audio side reads it: below 0 reads 0, above 127 reads 127. */
int controllerIndex (int number)
{
    return std::clamp (number, 0, 127);
}

// Unlike getRouteSourceLabel, this leaves out the binding mark. The curve editor receives the text
// once, when it opens.
juce::String inputLabelOf (const Route& route)
{
    switch (route.source)
    {
        case Route::kSrcNoteBend:   return "MPE Note Bend";
        case Route::kSrcPressure:   return "Pressure";
        case Route::kSrcSlide:      return "Slide (CC74)";
        case Route::kSrcPitchWheel: return "Pitch Wheel";
        case Route::kSrcController: return "CC " + juce::String (route.sourceController);
        case Route::kSrcVelocity:   return "Velocity";
        default:                    return "Input";
    }
}

// A controller target has no case of its own, so it shares the plain "Output" label with a route
// that has no target.
juce::String outputLabelOf (const Route& route)
{
    switch (route.target)
    {
        case Route::kTgtPitch:    return "Pitch (st)";
        case Route::kTgtPressure: return "Pressure";
        case Route::kTgtSlide:    return "Slide";
        case Route::kTgtVelocity: return "Velocity";
        default:                  return "Output";
    }
}

// Builds the route that a finished learn appends when no existing route was waiting for it. The
// controller number counts only for a controller source; other sources get 1. The target is left
// at the route's default.
Route learnedRoute (int source, int controller)
{
    Route route;
    route.enabled = true;
    route.source = source;
    route.sourceController = source == Route::kSrcController ? controller : 1;
    route.addDefaultCurveIfEmpty();
    return route;
}
} // namespace

// A filled diamond in front marks a route that follows its trigger and a hollow one a route bound
// to a single cue. A global route has no mark, so controller 7 reads just "CC 7".
juce::String getRouteSourceLabel (const TriggerModRoute& route)
{
    juce::String prefix;

    if (route.binding == Route::kBindFollowTrigger)
        prefix = juce::String::charToString ((juce::juce_wchar) 0x25C6) + " ";
    else if (route.binding == Route::kBindCue)
        prefix = juce::String::charToString ((juce::juce_wchar) 0x25C7) + " ";

    switch (route.source)
    {
        case Route::kSrcNoteBend:   return prefix + "Note Bend";
        case Route::kSrcPressure:   return prefix + "Pressure";
        case Route::kSrcSlide:      return prefix + "Slide (CC74)";
        case Route::kSrcPitchWheel: return prefix + "Pitch Wheel";
        case Route::kSrcController: return prefix + "CC " + juce::String (route.sourceController);
        case Route::kSrcVelocity:   return prefix + "Velocity";
        default:                    return prefix + "Select...";
    }
}

//==================================================================================================
const MidiTriggerDialogLayout::RouteLayout& MidiTriggerDialog::getRouteLayout()
{
    const auto& l = getLayout();   // a fresh layout lays the routes out afresh too

    if (! routesLaidOut)
    {
        // Row positions depend on the dialog size, the matrix area, the scale, the scroll offset
        // and the routes themselves, so the cached zones hold only while none of these changes.
        routeZones = Zones::routeLayout ((float) getWidth(), (float) getHeight(), l.matrix, routes(), l.scale, routeScroll);
        routesLaidOut = true;
    }

    return routeZones;
}

// Returns true when the press was used up here. A press inside the list that hits no control
// returns false, as does any press while the matrix is closed.
bool MidiTriggerDialog::pressRoutes (juce::Point<float> p, bool shift)
{
    if (! isMatrixOpen())
        return false;

    const auto& rl = getRouteLayout();

    // Tested before the list bounds, so the button works even where it lies outside the list area.
    if (rl.addRoute.contains (p))
    {
        addRoute();
        return true;
    }

    if (! rl.list.contains (p))
        return false;

    // The loop is bounded by both the rows and the routes, so an index taken from a row can always
    // be used on the route list.
    for (int k = 0; k < (int) rl.rows.size() && k < (int) routes().size(); ++k)
    {
        // The row is copied because the layout is a reference to the cached zones, which an edit
        // made below may cause to be rebuilt. Each branch also returns at once after acting.
        const auto row = rl.rows[(size_t) k];

        if (row.remove.contains (p))
        {
            removeRoute (k);
            return true;
        }

        if (row.source.contains (p))
        {
            showRouteSourceMenu (k);
            return true;
        }

        if (row.target.contains (p))
        {
            // The menu answers later, when the dialog may be gone or the list changed. The
            // callback therefore holds a safe pointer and an index, not a route reference, and
            // handleRouteMenuResult checks the index again.
            juce::Component::SafePointer<MidiTriggerDialog> safeThis (this);
            buildRouteMenu (RouteMenu::target, k).showMenuAsync (juce::PopupMenu::Options(), [safeThis, k] (int id)
            {
                if (safeThis != nullptr)
                    safeThis->handleRouteMenuResult (RouteMenu::target, k, id);
            });
            return true;
        }

        if (row.curve.contains (p))
        {
            openRouteCurveEditor (routes(), k);
            return true;
        }

        if (row.overrideSwitch.contains (p))
        {
            // The half under the mouse sets the mode outright instead of toggling it, so pressing
            // the half that is already active leaves the value as it is.
            routes()[(size_t) k].overrideMode = row.overrideHalf().contains (p);
            changed();
            return true;
        }

        // An anchor rectangle without width or height takes no press.
        if (row.anchor.getWidth() > 0.0f && row.anchor.getHeight() > 0.0f && row.anchor.contains (p))
        {
            // The route is remembered for the drag that may follow, while the press itself already
            // moves the anchor to the mouse position.
            anchorDragRoute = k;
            setRouteAnchorAt (k, p.x, shift);
            return true;
        }
    }

    return false;
}

// Maps a horizontal position to an anchor from 0 to 1. Positions beyond either end of the slider
// are held at that end, so x may lie well outside it.
void MidiTriggerDialog::setRouteAnchorAt (int k, float x, bool shift)
{
    const auto& rl = getRouteLayout();

    if (k < 0 || k >= (int) routes().size() || k >= (int) rl.rows.size())
        return;

    const auto slider = rl.rows[(size_t) k].anchor;

    // This also protects the division by the width below.
    if (slider.getWidth() <= 0.0f || slider.getHeight() <= 0.0f)
        return;

    // With a slider starting at 100 and 200 wide, x = 150 gives 0.25.
    double value = juce::jlimit (0.0, 1.0, (double) ((x - slider.getX()) / slider.getWidth()));

    // Shift snaps to the left end, the middle or the right end. Exactly 0.25 and exactly 0.75 both
    // go to the middle, since the outer zones exclude their limits.
    if (shift)
        value = value < 0.25 ? 0.0 : (value > 0.75 ? 1.0 : 0.5);

    routes()[(size_t) k].anchor = value;
    changed();
}

void MidiTriggerDialog::addRoute()
{
    auto& list = routes();

    // A full list ignores the request without any message. takeLearnedRouteSource applies the same
    // limit when it appends.
    if ((int) list.size() >= Route::kMaxRoutes)
        return;

    // A new route starts enabled, with velocity as its source and a usable curve. Everything else
    // keeps the route's defaults.
    Route route;
    route.enabled = true;
    route.source = Route::kSrcVelocity;
    route.addDefaultCurveIfEmpty();
    list.push_back (route);
    updateSize();
    changed();
}

void MidiTriggerDialog::removeRoute (int k)
{
    auto& list = routes();

    if (k < 0 || k >= (int) list.size())
        return;

    // Erasing moves each later route down by one, so every index the dialog has stored for this
    // list must be dropped or adjusted afterwards. Removing route 2 turns a learn for route 4 into
    // one for route 3.
    list.erase (list.begin() + k);

    // The editor's callbacks name their route by index: on the removed route or a later one they
    // would land on a neighbour, so the editor closes, keeping what it already wrote.
    if (curveEditor != nullptr && curveEditorRoutes == &list && curveEditorRoute >= k)
        closeCurveEditor();

    // A learn for the removed route finds it gone and appends a route; a later one moves up.
    if (learningRoute == k)
        learningRoute = -1;
    else if (learningRoute > k)
        --learningRoute;

    // A drag on the removed route or a later one ends here instead of being renumbered. A drag on
    // an earlier route is unaffected.
    if (anchorDragRoute >= k)
        anchorDragRoute = -1;

    updateSize();
    changed();
}

//==================================================================================================
juce::PopupMenu MidiTriggerDialog::buildRouteMenu (RouteMenu menu, int k)
{
    juce::PopupMenu m;

    // An index out of range gives an empty menu, so callers need no check of their own.
    if (k < 0 || k >= (int) routes().size())
        return m;

    const auto& route = routes()[(size_t) k];
    const bool controllerSource = route.source == Route::kSrcController;

    if (menu == RouteMenu::source)
    {
        // The learn state is shared by all routes, so each route's menu offers to cancel while a
        // learn is armed, whichever route started it.
        const bool learning = processor != nullptr && processor->triggerPlayback.modLearnActive.load();
        m.addItem (kLearnId, learning ? "Cancel Learn" : "Learn...", true, learning);
        m.addSeparator();

        juce::PopupMenu binding;
        binding.addItem (kGlobalId, "Global (all voices)", true, route.binding == Route::kBindGlobal);
        binding.addItem (kFollowId, "Follow Trigger (per-cue)", true, route.binding == Route::kBindFollowTrigger);

        if (! cues.empty())
        {
            juce::PopupMenu bound;

            // The list stops at the last cue id, so cues beyond index 19 get no item. Without that
            // limit their ids would run towards the controller range.
            for (int c = 0; c < (int) cues.size() && kFirstCueId + c <= kLastCueId; ++c)
            {
                const auto& name = cues[(size_t) c].name;
                // Unnamed cues are numbered from one for display, while the stored index starts at
                // zero: cue 0 reads "Trigger 1".
                bound.addItem (kFirstCueId + c, name.isNotEmpty() ? name : "Trigger " + juce::String (c + 1), true,
                               route.binding == Route::kBindCue && route.boundCue == c);
            }

            binding.addSubMenu ("Cue-Bound", bound);
        }

        m.addSubMenu ("Binding", binding);
        m.addSeparator();
        m.addItem (kVelocityId, "Velocity (trigger key)", true, route.source == Route::kSrcVelocity);

        juce::PopupMenu mpe;
        mpe.addItem (kNoteBendId, "Note Bend", true, route.source == Route::kSrcNoteBend);
        mpe.addItem (kPressureId, "Pressure (Aftertouch)", true, route.source == Route::kSrcPressure);
        mpe.addItem (kSlideId, "Slide (CC74)", true, route.source == Route::kSrcSlide);
        m.addSubMenu ("MPE", mpe);

        juce::PopupMenu controller;
        controller.addItem (kPitchWheelId, "Pitch Wheel", true, route.source == Route::kSrcPitchWheel);
        // Controllers 1 and 11 appear again under "More CCs..." with ids 101 and 111. Both ways
        // lead to the same source and number, so both items are ticked together.
        controller.addItem (kModWheelId, "Mod Wheel (CC1)", true, controllerSource && route.sourceController == 1);
        controller.addItem (kExpressionId, "Expression (CC11)", true, controllerSource && route.sourceController == 11);

        juce::PopupMenu more;
        for (const int number : kMoreControllers)
            more.addItem (kFirstControllerId + number, controllerItemText (number), true,
                          controllerSource && route.sourceController == number);

        controller.addSubMenu ("More CCs...", more);
        m.addSubMenu ("Controller", controller);
        return m;
    }

    const bool controllerTarget = route.target == Route::kTgtController;
    m.addItem (kTargetNoneId, "None", true, route.target == Route::kTgtNone);
    m.addSeparator();
    m.addItem (kTargetPitchId, "Pitch", true, route.target == Route::kTgtPitch);
    m.addItem (kTargetPressureId, "Pressure", true, route.target == Route::kTgtPressure);
    m.addItem (kTargetSlideId, "Slide (CC74)", true, route.target == Route::kTgtSlide);
    m.addItem (kTargetVelocityId, "Velocity", true, route.target == Route::kTgtVelocity);
    m.addSeparator();

    juce::PopupMenu cc;
    for (const auto& c : kTargetControllers)
        cc.addItem (kFirstControllerId + c.number, "CC" + juce::String (c.number) + " " + c.name, true,
                    controllerTarget && route.targetController == c.number);

    cc.addSeparator();
    juce::PopupMenu all;
    // The full list reuses the ids of the short list above, so a controller found in both is
    // ticked in both and needs only one branch in handleRouteMenuResult.
    for (int number = 0; number <= 127; ++number)
        all.addItem (kFirstControllerId + number, "CC" + juce::String (number), true,
                     controllerTarget && route.targetController == number);

    cc.addSubMenu ("All CCs...", all);
    m.addSubMenu ("CC", cc);
    return m;
}

void MidiTriggerDialog::showRouteSourceMenu (int k)
{
    juce::Component::SafePointer<MidiTriggerDialog> safeThis (this);
    buildRouteMenu (RouteMenu::source, k).showMenuAsync (juce::PopupMenu::Options(), [safeThis, k] (int id)
    {
        if (safeThis != nullptr)
            safeThis->handleRouteMenuResult (RouteMenu::source, k, id);
    });
}

// Turns a chosen id from buildRouteMenu into an edit of route k. The menu kind must be passed
// along, because the low ids mean different things in the two menus.
void MidiTriggerDialog::handleRouteMenuResult (RouteMenu menu, int k, int id)
{
    // An id of 0 means the menu was dismissed without a choice. The index is checked again because
    // routes may have been removed while the menu was open.
    if (k < 0 || k >= (int) routes().size() || id == 0)
        return;

    auto& route = routes()[(size_t) k];

    if (menu == RouteMenu::source)
    {
        if (id == kLearnId)
        {
            if (processor != nullptr)
            {
                // The report is cleared before arming, so a gesture learnt at once is not lost.
                auto& playback = processor->triggerPlayback;
                playback.learnedSource.exchange (-1);
                bool wasArmed = playback.modLearnActive.load();

                // The flag is flipped atomically. When another thread changes it first, the failed
                // exchange loads the current value into wasArmed, and the next try inverts that.
                // After the loop wasArmed holds the state just before the flip.
                while (! playback.modLearnActive.compare_exchange_weak (wasArmed, ! wasArmed))
                {
                }

                // If learning was armed, this choice was a cancel and no route waits any more.
                // Otherwise route k receives the next learned source.
                learningRoute = wasArmed ? -1 : k;
            }

            // Arming changes no route, so a repaint is enough and onChange is not due yet.
            repaint();
            return;
        }

        if (id == kNoteBendId || id == kPressureId || id == kSlideId)
            route.source = Route::kSrcNoteBend + (id - kNoteBendId);
        else if (id == kVelocityId)
            route.source = Route::kSrcVelocity;
        else if (id == kPitchWheelId)
            route.source = Route::kSrcPitchWheel;
        else if (id == kModWheelId || id == kExpressionId)
        {
            route.source = Route::kSrcController;
            route.sourceController = id == kModWheelId ? 1 : 11;
        }
        else if (id == kGlobalId || id == kFollowId)
        {
            route.binding = id == kGlobalId ? Route::kBindGlobal : Route::kBindFollowTrigger;
            // Only a cue binding uses the cue index, so the old one is cleared when the route
            // stops being bound to a cue. The source is left alone, as binding and source are
            // chosen separately.
            route.boundCue = -1;
        }
        else if (id >= kFirstCueId && id <= kLastCueId)
        {
            route.binding = Route::kBindCue;
            route.boundCue = id - kFirstCueId;
        }
        else if (id >= kFirstControllerId && id <= kLastControllerId)
        {
            route.source = Route::kSrcController;
            route.sourceController = id - kFirstControllerId;
        }
        else
        {
            // An unknown id leaves the route as it was and announces nothing.
            return;
        }

        changed();
        return;
    }

    if (id == kTargetNoneId)
    {
        route.target = Route::kTgtNone;   // the range stays as it was
    }
    else if (id == kTargetPitchId || id == kTargetPressureId || id == kTargetSlideId || id == kTargetVelocityId)
    {
        // Pitch, id 2, becomes target 1. Choosing a target also resets the output range, even when
        // the same target is picked again, so a custom range is lost.
        route.target = id == kTargetVelocityId ? Route::kTgtVelocity : id - 1;
        route.resetOutputRange();
    }
    else if (id >= kFirstControllerId && id <= kLastControllerId)
    {
        route.target = Route::kTgtController;
        route.targetController = id - kFirstControllerId;
        // Controller targets start with the full controller range of 0 to 127, whatever range the
        // previous target had.
        route.outMin = 0.0;
        route.outMax = 127.0;
    }
    else
    {
        return;
    }

    changed();
}

//==================================================================================================
double MidiTriggerDialog::getRouteInputValue (int k) const
{
    // Without a processor or a matching route the input reads as zero, which spares callers the
    // check.
    if (processor == nullptr || k < 0 || k >= (int) processor->triggerModRoutes.size())
        return 0.0;

    const auto& route = processor->triggerModRoutes[(size_t) k];
    const auto& playback = processor->triggerPlayback;

    switch (route.source)
    {
        // Bend and pitch wheel are 14-bit values divided by 16383, the others 7-bit values divided
        // by 127, so all sources reach the curve as 0 to 1. A centred wheel at 8192 reads just
        // above 0.5.
        case Route::kSrcNoteBend:   return playback.modNoteBend.load() / 16383.0;
        case Route::kSrcPressure:   return playback.modPressure.load() / 127.0;
        case Route::kSrcSlide:      return playback.modSlide.load() / 127.0;
        case Route::kSrcPitchWheel: return playback.modPitchWheel.load() / 16383.0;
        // The stored number is clamped first, so an out-of-range controller cannot index past the
        // value array.
        case Route::kSrcController: return playback.modCcValues[(size_t) controllerIndex (route.sourceController)].load() / 127.0;
        case Route::kSrcVelocity:   return playback.triggerVelocity.load() / 127.0;
        default:                    return 0.0;
    }
}

// Collects a finished learn and returns true once for each report taken, false when there is none.
bool MidiTriggerDialog::takeLearnedRouteSource()
{
    if (processor == nullptr)
        return false;

    auto& playback = processor->triggerPlayback;

    // A plain load comes first, so a call that finds no report writes nothing to the shared value.
    if (playback.learnedSource.load() < 0)
        return false;

    // The exchange takes the report and clears it in one step, so it cannot be applied twice. The
    // result is tested again below because the report may have been cleared since the load.
    const int source = playback.learnedSource.exchange (-1);
    const int controller = controllerIndex (playback.learnedCc.load());

    if (source < 0)
        return false;

    auto& list = routes();

    // A waiting route only has its source replaced and keeps its target, curve and binding. With
    // no waiting route the source becomes a new one, unless the list is full; the report is used
    // up in either case.
    if (learningRoute >= 0 && learningRoute < (int) list.size())
    {
        auto& route = list[(size_t) learningRoute];
        route.source = source;

        if (source == Route::kSrcController)
            route.sourceController = controller;
    }
    else if ((int) list.size() < Route::kMaxRoutes)
    {
        list.push_back (learnedRoute (source, controller));
        updateSize();
    }

    learningRoute = -1;
    changed();
    return true;
}

//==================================================================================================
void MidiTriggerDialog::openRouteCurveEditor (std::vector<TriggerModRoute>& list, int k)
{
    if (k < 0 || k >= (int) list.size())
        return;

    // Only one editor exists at a time, and a previous one closes with its edits kept.
    closeCurveEditor();

    auto& route = list[(size_t) k];
    route.addDefaultCurveIfEmpty();   // not announced: it changes nothing the audio side hears

    // The copy is taken after the default curve was filled in, so Cancel on a route that had no
    // curve restores the default and not an empty one.
    const auto openingCurve = route.curve;
    const double openingMin = route.outMin, openingMax = route.outMax;

    curveEditor = std::make_unique<ModCurveEditor>();
    // The editor's target is stored as a list and an index, not as a route pointer, because adding
    // routes can move the elements. The list itself must outlive the editor.
    curveEditorRoutes = &list;
    curveEditorRoute = k;
    auto& editor = *curveEditor;
    editor.setRoute (route, route.target);
    editor.inputLabel = inputLabelOf (route);
    editor.outputLabel = outputLabelOf (route);
    editor.anchor = route.anchor;
    editor.overrideMode = route.overrideMode;

    // Each callback asks the dialog for the editor's route as it is now: removing routes closes
    // the editor before its index could name another route.
    juce::Component::SafePointer<MidiTriggerDialog> safeThis (this);
    const auto editedRoute = [safeThis]() -> TriggerModRoute*
    {
        if (safeThis == nullptr || safeThis->curveEditor == nullptr || safeThis->curveEditorRoutes == nullptr)
            return nullptr;

        auto& routesNow = *safeThis->curveEditorRoutes;
        const int index = safeThis->curveEditorRoute;
        return index >= 0 && index < (int) routesNow.size() ? &routesNow[(size_t) index] : nullptr;
    };

    editor.getLiveInput = [safeThis]
    {
        return safeThis != nullptr ? safeThis->getRouteInputValue (safeThis->curveEditorRoute) : 0.0;
    };

    // Each edit goes straight into the route, so the change is heard while the editor is still
    // open and Apply has nothing left to write.
    editor.onCurveEdited = [safeThis, editedRoute]
    {
        if (auto* r = editedRoute())
        {
            r->curve = safeThis->curveEditor->getPoints();
            r->outMin = safeThis->curveEditor->getOutMin();
            r->outMax = safeThis->curveEditor->getOutMax();
            safeThis->changed();
        }
    };

    // Apply and Cancel delete the editor, and with it the handler that runs: after that they
    // use only their own local copies.
    editor.onApply = [safeThis]
    {
        if (auto dialog = safeThis; dialog != nullptr)
        {
            // The route is already up to date here, so a repaint is enough and no change is
            // announced.
            dialog->closeCurveEditor();
            dialog->repaint();
        }
    };

    editor.onCancel = [safeThis, editedRoute, openingCurve, openingMin, openingMax]
    {
        auto dialog = safeThis;

        if (dialog == nullptr)
            return;

        // The opening values go back before the editor closes, because closeCurveEditor clears the
        // list and index that editedRoute needs to find the route.
        if (auto* r = editedRoute())
        {
            r->curve = openingCurve;
            r->outMin = openingMin;
            r->outMax = openingMax;
        }

        dialog->closeCurveEditor();
        dialog->changed();
    };

    // At a UI scale of 150 percent the editor measures 555 by 615 pixels.
    const float scale = (float) Settings::get().getUiScalePercent() / 100.0f;
    const int width = (int) (370.0f * scale), height = (int) (410.0f * scale);

    // As a child of the dialog's parent the editor may extend past the dialog without being
    // clipped. The dialog holds it itself only when it has no parent.
    if (auto* parent = getParentComponent())
    {
        editor.setBounds (juce::Rectangle<int> (width, height).withCentre (parent->getLocalBounds().getCentre()));
        parent->addAndMakeVisible (editor);
    }
    else
    {
        editor.setBounds (juce::Rectangle<int> (width, height).withCentre (getLocalBounds().getCentre()));
        addAndMakeVisible (editor);
    }
}

// Deleting the component also takes it out of its parent. The list and index are cleared with it
// so that no later lookup uses them, and a call with no editor open changes nothing.
void MidiTriggerDialog::closeCurveEditor()
{
    curveEditor.reset();
    curveEditorRoutes = nullptr;
    curveEditorRoute = -1;
}
