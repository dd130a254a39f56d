// The two menus of the roll's settings: the snapping menu (time and pitch snapping, the Tuning
// Snap panel) and the grid settings menu (grid division, tuning, computer keyboard, MPE defaults,
// points, groove, time signature, ghost notes, pitch division). Both are built here once, for the
// top strip's buttons and the snap bar alike; their answers arrive later on the message thread.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/panels/RollCardLayouts.h"
#include "transforms/PitchDivisionDialog.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
constexpr int kSnappingMenuMinimumWidth = 180;
constexpr int kGridMenuMinimumWidth = 150;

// Grid menu ids.
constexpr int kQuadGrid = 1, kTripletGrid = 2;
constexpr int kKeyboardMidi = 14;
constexpr int kUnghostAll = 19;
constexpr int kMpeDefaults = 21;
constexpr int kTogglePoints = 23;
constexpr int kTunePoints = 24;
constexpr int kGroove = 27;
constexpr int kDeleteGhosts = 28;
// Each id is an offset into kPitchDivisions: 42 is entry 2, which is 24.
constexpr int kPitchDivisionFirst = 40, kPitchDivisionLast = 43;
constexpr int kCustomPitchDivision = 49;
// The fixed ids map to gridDivisionChoice 0 to 5, so 63 is choice 2, named "1/8" or "1/8T".
// Adaptive is stored as -1.
constexpr int kAdaptiveGrid = 60, kFixedGridFirst = 61, kFixedGridLast = 66;
// The meter ids cover kMeters exactly, twelve ids for twelve entries; kMeterLast must move when
// the table grows.
constexpr int kFollowHostMeter = 700, kMeterFirst = 701, kMeterLast = 712;

// The order gives the ids: 709 is entry 8, or 6/8. The menu and its handler both index this table,
// so reordering keeps them in step.
constexpr std::array<std::pair<int, int>, 12> kMeters { { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
                                                          { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 } } };
// The order must match the ids 40 to 43 in buildGridMenu, where the labels are written out by
// hand.
constexpr std::array<int, 4> kPitchDivisions { 12, 19, 24, 31 };
constexpr int kMinPitchDivision = 2, kMaxPitchDivision = 128;

// Both name tables are indexed by the same choice and need one entry for each fixed grid id.
const char* const kQuadNames[] = { "Bar", "Beat", "1/8", "1/16", "1/32", "1/64" };
const char* const kTripletNames[] = { "Bar", "Beat", "1/8T", "1/16T", "1/32T", "1/64T" };

juce::String meterText (int numerator, int denominator)
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}
} // namespace

// Shows a menu for a control given in the roll's own coordinates and returns at once. onResult
// runs later, and only for a real choice.
void PianoRollEditor::showRollMenuBelow (juce::PopupMenu menu, juce::Rectangle<float> control,
                                         std::function<void (int)> onResult, int minimumWidth)
{
    // The menu hangs from the control that opened it: its rectangle on the screen is the target.
    const auto area = localAreaToGlobal (control.getSmallestIntegerContainer());
    auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (area)
                                             .withMinimumWidth (minimumWidth);

    // The answer arrives later: the roll may be gone by then, and a dismissed menu chose nothing.
    auto answer = [safe = juce::Component::SafePointer<PianoRollEditor> (this), onResult = std::move (onResult)] (int result)
    {
        if (result != 0 && safe != nullptr && onResult)
            onResult (result);
    };

    // A presenter, when set, takes the place of JUCE's own display and receives the same guarded
    // answer, so onResult behaves alike on both paths.
    if (menuPresenter)
        menuPresenter (std::move (menu), options, std::move (answer));
    else
        menu.showMenuAsync (options, std::move (answer));
}

//==================================================================================================
juce::PopupMenu PianoRollEditor::buildSnappingMenu() const
{
    juce::PopupMenu menu;
    // The ids 1 to 3 are matched by handleSnappingMenuResult. The state is written in the label
    // and not shown as a tick.
    menu.addItem (1, timeline.timeSnapEnabled ? "Time Snapping  (On)" : "Time Snapping  (Off)");
    menu.addItem (2, timeline.pitchSnapEnabled ? "Pitch Snapping  (On)" : "Pitch Snapping  (Off)");
    menu.addSeparator();
    menu.addItem (3, scale.tuningSnapEnabled ? "Tuning Snap  (On)" : "Tuning Snap...");
    return menu;
}

void PianoRollEditor::handleSnappingMenuResult (int result)
{
    switch (result)
    {
        case 1:  timeline.timeSnapEnabled = ! timeline.timeSnapEnabled; break;
        case 2:  timeline.pitchSnapEnabled = ! timeline.pitchSnapEnabled; break;
        // This choice opens or closes a panel and leaves without the repaint that the two switches
        // share.
        case 3:     toggleTuningSnapPanel(); return;
        default: return;
    }

    repaintRoll();
}

// One form opens at a point on the screen, the other below a control. Both use the same menu and
// the same handler, so they cannot drift apart.
void PianoRollEditor::showSnappingMenu (juce::Point<int> screenPosition)
{
    showRollMenu (buildSnappingMenu(), screenPosition, [this] (int result) { handleSnappingMenuResult (result); },
                  kSnappingMenuMinimumWidth);
}

void PianoRollEditor::showSnappingMenu (juce::Rectangle<float> control)
{
    showRollMenuBelow (buildSnappingMenu(), control, [this] (int result) { handleSnappingMenuResult (result); },
                       kSnappingMenuMinimumWidth);
}

//==================================================================================================
juce::PopupMenu PianoRollEditor::buildGridMenu() const
{
    // A focused note counts as a selection even when the set is empty, so Tune Points stays
    // available for it.
    const bool anySelected = ! selection.selectedNoteIds.empty() || selection.focusNoteId >= 0;
    int ghosts = 0;

    for (const auto& note : noteCache)
        if (note.ghosted)
            ++ghosts;

    juce::PopupMenu menu;
    // The grid's own division leads the menu.
    juce::PopupMenu division;
    division.addItem (kQuadGrid, "Quad (1/4 beat)", true, ! view.tripletGrid);
    division.addItem (kTripletGrid, "Triplet (1/3 beat)", true, view.tripletGrid);
    division.addSeparator();
    // A negative choice means adaptive, so none of the fixed divisions below is ticked at the same
    // time.
    division.addItem (kAdaptiveGrid, "Adaptive  (follows zoom)", true, view.gridDivisionChoice < 0);

    // The loop runs over the offsets 0 to 5. Switching between quad and triplet changes the names
    // but keeps the chosen offset.
    for (int i = 0; i <= kFixedGridLast - kFixedGridFirst; ++i)
        division.addItem (kFixedGridFirst + i, view.tripletGrid ? kTripletNames[i] : kQuadNames[i], true,
                          view.gridDivisionChoice == i);

    menu.addSubMenu ("Grid Division", division);

    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::tune);
    menu.addItem (kTunePoints, "Tune Points  (" + key + " / Ctrl+" + key + ")", anySelected);
    menu.addSeparator();
    menu.addItem (kMpeDefaults, tools.expressionDefaultsMode == 0 ? "MPE Defaults  (Auto)" : "MPE Defaults  (Manual)");
    menu.addItem (kKeyboardMidi, tools.computerKeyboardMidiOn ? "Computer Keyboard  (On)" : "Computer Keyboard");
    menu.addItem (kTogglePoints, juce::String (view.pitchPointsHidden ? "Show Points" : "Hide Points") + "        Shift+P");

    // The groove's strength as the strip shows it: its swing, in percent.
    juce::String groove ("Groove");

    // Rounded and not cut off: a swing of 0.29 times 100 can come out just below 29 and would
    // otherwise show as 28%.
    if (tools.grooveSettings.isActive())
        groove << "  (" << static_cast<int> (std::lround (tools.grooveSettings.swing * 100.0)) << "%)";

    menu.addItem (kGroove, groove + "        Shift+G");

    const bool followsHost = processor != nullptr && processor->transport.timeSigFollowHost;
    // The host's meter is packed into one int, numerator in the upper 16 bits and denominator in
    // the lower: 6/8 is 6 * 65536 + 8 = 393224. Zero means that there is none, which is also the
    // value used without a processor.
    const int hostMeter = processor != nullptr ? processor->transport.hostTimeSignature.load() : 0;
    const int numerator = timeline.timeSigNumerator, denominator = timeline.timeSigDenominator;

    juce::PopupMenu meter;
    meter.addItem (kFollowHostMeter,
                   "Auto (follow host)"
                       + (hostMeter != 0 ? "  -  host is " + meterText (hostMeter >> 16, hostMeter & 0xffff)
                                         : juce::String ("  -  no host meter")),
                   true, followsHost);
    meter.addSeparator();

    // A meter is ticked only while the host is not followed, so Auto and a fixed meter are never
    // ticked together. A current meter outside the table leaves all of them unticked.
    for (size_t i = 0; i < kMeters.size(); ++i)
        meter.addItem (kMeterFirst + (int) i, meterText (kMeters[i].first, kMeters[i].second), true,
                       ! followsHost && kMeters[i].first == numerator && kMeters[i].second == denominator);

    menu.addSubMenu ("Time Signature  (" + meterText (numerator, denominator) + ")", meter);
    menu.addSeparator();
    // Both ghost commands are greyed out when the cache holds no ghosted note.
    menu.addItem (kUnghostAll, "Unghost All Notes", ghosts > 0);
    menu.addItem (kDeleteGhosts, ghosts > 0 ? "Delete All Ghost Notes (" + juce::String (ghosts) + ")"
                                            : juce::String ("Delete All Ghost Notes"),
                  ghosts > 0);

    // The current division is marked in its label, not ticked.
    const int edo = scale.pitchDivisions;
    const juce::String checkMark (juce::CharPointer_UTF8 ("  \xe2\x9c\x93"));
    const auto mark = [edo, &checkMark] (int divisions, const char* text)
    { return juce::String (text) + (divisions == edo ? checkMark : juce::String()); };

    juce::PopupMenu pitch;
    pitch.addItem (kPitchDivisionFirst, mark (12, "12-TET (Standard)"));
    pitch.addSeparator();
    // These literal ids lie inside the range that starts at kPitchDivisionFirst, and the handler
    // turns them back into table entries.
    pitch.addItem (41, mark (19, "19-EDO"));
    pitch.addItem (42, mark (24, "24-EDO (Quarter-tone)"));
    pitch.addItem (43, mark (31, "31-EDO"));
    pitch.addSeparator();
    pitch.addItem (kCustomPitchDivision, "Custom...");
    // The title carries the number itself, so a custom division such as 17, which matches no item
    // above, still shows as 17-EDO.
    menu.addSubMenu (edo == 12 ? juce::String ("Pitch Division  (12-TET)")
                               : "Pitch Division  (" + juce::String (edo) + "-EDO)",
                     pitch);
    return menu;
}

void PianoRollEditor::showGridMenu (juce::Rectangle<float> control)
{
    showRollMenuBelow (buildGridMenu(), control, [this] (int result) { handleGridMenuResult (result); },
                       kGridMenuMinimumWidth);
}

// Ids that form a range are handled first by turning them into an offset; the single commands
// follow in the switch. The ranges must therefore not overlap any single id.
void PianoRollEditor::handleGridMenuResult (int result)
{
    if (result >= kFixedGridFirst && result <= kFixedGridLast)
    {
        view.gridDivisionChoice = result - kFixedGridFirst;
        return repaintRoll();
    }

    if (result >= kMeterFirst && result <= kMeterLast)
    {
        const auto meter = kMeters[(size_t) (result - kMeterFirst)];
        // The last argument is false for a meter picked by the user and true where the host's
        // meter is taken over below.
        setTimeSignature (meter.first, meter.second, false);
        return;
    }

    if (result >= kPitchDivisionFirst && result <= kPitchDivisionLast)
    {
        const int divisions = kPitchDivisions[(size_t) (result - kPitchDivisionFirst)];

        // The same division again asks nothing about the notes.
        if (divisions != scale.pitchDivisions)
        {
            // setPitchDivision takes no argument, so the new value has to be in place before the
            // call.
            scale.pitchDivisions = divisions;
            setPitchDivision();
        }

        return repaintRoll();
    }

    switch (result)
    {
        case kQuadGrid:     view.tripletGrid = false; break;
        case kTripletGrid:  view.tripletGrid = true; break;
        case kAdaptiveGrid: view.gridDivisionChoice = -1; break;
        case kTunePoints:   openTuneDialog(); break;
        case kMpeDefaults:
            // The panel is marked open only if its card is one that gets drawn; otherwise the flag
            // ends up false.
            panels.mpeDefaultsPanelOpen = RollCardLayouts::isDrawn (RollCardLayouts::Card::mpeDefaults);
            break;
        // Commands that return here skip the shared repaint at the end.
        case kKeyboardMidi: openKeyboardMidiDialog(); return;
        case kTogglePoints: view.pitchPointsHidden = ! view.pitchPointsHidden; break;
        case kGroove:       openGrooveDialog(); break;

        case kFollowHostMeter:
        {
            // Following the host needs the processor's transport, so without a processor the
            // choice changes nothing.
            if (processor == nullptr)
                return;

            auto& transport = processor->transport;
            // The item is a toggle: choosing it while following stops that, and the current meter
            // then stays as it is.
            transport.timeSigFollowHost = ! transport.timeSigFollowHost;

            // Following the host drops a meter the user chose during playback.
            if (transport.timeSigFollowHost)
                clearPendingTimeSignature();

            // Without a meter from the host, following starts with the next one it reports.
            if (const int packed = transport.hostTimeSignature.load(); transport.timeSigFollowHost && packed != 0)
                setTimeSignature (packed >> 16, packed & 0xffff, true);

            break;
        }

        case kUnghostAll:
        {
            // One undo entry covers all the notes, however many are unghosted.
            noteStore->pushUndo();

            for (const auto& note : noteCache)
                if (note.ghosted)
                    noteStore->setGhosted (note.id, false);

            // The loop walks the cache while changing the store, so the cache is refreshed only
            // after it ends.
            syncNoteCache();
            break;
        }

        case kDeleteGhosts:
        {
            // The ids are collected first, so the removals do not depend on the cache, and an
            // empty list can leave before an undo entry is made.
            std::vector<int> ghosts;

            for (const auto& note : noteCache)
                if (note.ghosted)
                    ghosts.push_back (note.id);

            if (ghosts.empty())
                break;

            noteStore->pushUndo();

            for (const int id : ghosts)
            {
                noteStore->removeNote (id);
                // A deleted note must not stay in the selection or keep the focus, or later
                // commands would work on an id that no longer exists. Other selected notes are
                // kept.
                selection.selectedNoteIds.erase (id);

                if (selection.focusNoteId == id)
                    selection.focusNoteId = -1;
            }

            // Point and segment selections are dropped whole, without checking which notes they
            // belong to.
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            syncNoteCache();
            break;
        }

        case kCustomPitchDivision: openPitchDivisionDialog(); return;
        default: return;
    }

    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::openPitchDivisionDialog()
{
    // A dialog still open from before is taken out first, so the slot holds one at a time.
    removeChildAndDeleteAsync (cards.pitchDivisionDialog, postAsync);

    auto dialog = std::make_unique<PitchDivisionDialog> (scale.pitchDivisions);

    // The answer may come after the roll is gone. The dialog answers from its own button or key,
    // so its slot is emptied now and the object deleted on a later turn.
    dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (this)] (std::int32_t divisions)
    {
        if (safe == nullptr)
            return;

        removeChildAndDeleteAsync (safe->cards.pitchDivisionDialog, safe->postAsync);
        safe->applyCustomPitchDivision (divisions);
    };

    // The reference is taken before the move, since the local pointer is empty afterwards while
    // the object lives on in the slot.
    auto& shown = *dialog;
    cards.pitchDivisionDialog = std::move (dialog);
    addAndMakeVisible (shown);
    shown.setBounds (0, 0, getWidth(), getHeight());
    shown.toFront (true);
    // Focus comes last because JUCE gives it only to a component that is showing. With the text
    // selected, typing replaces the old number at once.
    shown.getNumberBox().grabKeyboardFocus();
    shown.getNumberBox().selectAll();
}

void PianoRollEditor::applyCustomPitchDivision (int divisions)
{
    // Both limits are allowed: 2 and 128 pass, while 1 and 129 are dropped without a message or a
    // repaint.
    if (divisions < kMinPitchDivision || divisions > kMaxPitchDivision)
        return;

    // As with the fixed divisions, entering the current number again leaves the notes alone and
    // only repaints.
    if (divisions != scale.pitchDivisions)
    {
        scale.pitchDivisions = divisions;
        setPitchDivision();
    }

    repaintRoll();
}
