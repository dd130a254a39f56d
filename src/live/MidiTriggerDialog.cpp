/*
 * Turns mouse, wheel and key input into edits of the dialog's own cue list, and passes them on
 * through onChange by way of changed(). Presses are tested against rectangles from getLayout(),
 * which rebuilds them only while laidOut is false, so code that alters the cues, the scroll or the
 * size must clear that flag first. Routes are the exception to the copying: routes() hands out the
 * processor's own list. A timer polls the processor for loaded states and finished learns, and
 * brings their results into the copy.
 */
#include "live/MidiTriggerDialog.h"

#include "live/ModCurveEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

namespace
{
namespace Zones = MidiTriggerDialogLayout;

/** The wheel moves the cue list by this many pixels per unit of wheel travel, times the scale. */
constexpr float kWheelPixels = 80.0f;

float dialogScale()
{
    return Settings::get().getUiScale();
}

// The empty check has to come before the expansion: a target that was not laid out, such as the
// octave box of an any-key cue, is an empty rectangle at the origin, and growing it would create a
// live spot in the dialog's corner.
bool hitWithSlop (const juce::Rectangle<float>& r, juce::Point<float> p, float slop)
{
    return ! r.isEmpty() && r.expanded (slop).contains (p);
}
} // namespace

int getMidiTriggerDialogWidth()
{
    return Zones::dialogWidth (dialogScale());
}

//==================================================================================================
MidiTriggerDialog::MidiTriggerDialog()
{
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
    tooltipWindow->setLookAndFeel (&tipLook);
    setWantsKeyboardFocus (true);
    const float s = dialogScale();
    // Only a starting height, since there are no cues yet; updateSize() replaces it with one
    // computed from the cue and route counts.
    setSize (Zones::dialogWidth (s), (int) (Zones::kInitialHeight * s));
    startTimer (kTimerIntervalMs);
}

MidiTriggerDialog::~MidiTriggerDialog()
{
    stopTimer();
    // Drops the window's reference to tipLook before either member is destroyed, so teardown does
    // not depend on their declaration order.
    tooltipWindow->setLookAndFeel (nullptr);

    // The prompt is a window of its own and could stay on screen after the dialog has gone. The
    // safe pointer reads null if it was already dismissed.
    if (auto* prompt = openPromptWindow.getComponent())
        prompt->exitModalState (0);
}

// Replaces the working copy and drops the learning, learnt and selected indices, because they
// named positions in the old list. learningCue is set directly rather than through
// setLearningCue(), so nothing is written to the processor. The size is left alone; a caller whose
// cue count may have changed follows with updateSize().
void MidiTriggerDialog::copyFromProcessor()
{
    if (processor == nullptr)
        return;

    cues = processor->triggerCues;
    triggerOn = processor->triggerEnabled;
    loopWhileHeld = processor->triggerLoopWhileHeld.load();
    // Marks this copy as current: takeMissedStateLoad() returns false until the processor's count
    // differs from this value.
    seenStateLoads = processor->triggerCueLoads.load();
    learningCue = -1;
    learnedCue = -1;
    selectedCue = -1;
    laidOut = false;
}

// Any difference in the count triggers one fresh copy, so several loads between two timer ticks
// are taken together.
bool MidiTriggerDialog::takeMissedStateLoad()
{
    if (processor == nullptr || processor->triggerCueLoads.load() == seenStateLoads)
        return false;

    copyFromProcessor();
    // The loaded routes replaced the ones an open curve editor or a learn named.
    closeCurveEditor();
    learningRoute = -1;
    anchorDragRoute = -1;
    updateSize();
    // A plain repaint instead of changed(), whose onChange would hand the list just loaded
    // straight back as if it were an edit.
    repaint();
    return true;
}

// The reference leads to the processor's own vector whenever there is a processor, so a write such
// as deleteCue()'s renumbering lands there at once, before onChange runs.
std::vector<TriggerModRoute>& MidiTriggerDialog::routes() noexcept
{
    return processor != nullptr ? processor->triggerModRoutes : localRoutes;
}

bool MidiTriggerDialog::isMatrixOpen() const noexcept
{
    return processor != nullptr && processor->modMatrixOpen.load();
}

void MidiTriggerDialog::resized()
{
    laidOut = false;
}

void MidiTriggerDialog::updateSize()
{
    const float s = dialogScale();
    // setSize() calls resized() only when the size really changes. A cue added at the maximum
    // height changes the rows but not the size, so the flag is cleared here too.
    laidOut = false;
    setSize (Zones::dialogWidth (s),
             Zones::dialogHeight ((int) cues.size(), (int) routes().size(), isMatrixOpen(), s));
}

// Counted in quarter notes: 6/8 gives 6 * 4 / 8 = 3. Without a processor or a positive denominator
// it falls back to 4.
double MidiTriggerDialog::beatsPerBar() const
{
    if (processor == nullptr)
        return 4.0;

    const auto sig = processor->getTimeSignature();
    return sig.denominator > 0 ? sig.numerator * 4.0 / sig.denominator : 4.0;
}

juce::String MidiTriggerDialog::formatBarBeat (double beat) const
{
    const auto sig = processor != nullptr ? processor->getTimeSignature() : TimeSignature {};
    return Zones::formatBarBeat (beat, barOffset, sig.numerator, sig.denominator);
}

// timerCallback() takes a set learningCue together with a negative triggerLearnCue as a finished
// learn, so the dialog's index and the processor's request have to change together, here.
void MidiTriggerDialog::setLearningCue (int index)
{
    learningCue = index;

    if (processor != nullptr)
        processor->triggerSnapshots.startCueLearn (index);
}

// Returns the cached member, so a reference held by a caller shows new contents once the flag is
// cleared and this is called again.
const MidiTriggerDialogLayout::Layout& MidiTriggerDialog::getLayout()
{
    if (! laidOut)
    {
        zones = Zones::layout ((float) getWidth(), (float) getHeight(), cues, (int) routes().size(), isMatrixOpen(),
                               dialogScale(), cueScroll);
        laidOut = true;
        // The route rows depend on the same size, scale and matrix height, so a new layout makes
        // them stale as well.
        routesLaidOut = false;
    }

    return zones;
}

// The shared ending of an edit. The layout is dropped before onChange runs, so an owner asking for
// the geometry inside the callback gets the new rows.
void MidiTriggerDialog::changed()
{
    laidOut = false;

    if (onChange)
        onChange();

    repaint();
}

//==================================================================================================
void MidiTriggerDialog::addTrigger()
{
    const int n = (int) cues.size();

    if (n >= TriggerCue::kMaxCues)
        return;

    TriggerCue cue;
    // Defaults follow the position in the list: the third cue (n = 2) gets note 50 and the name
    // "Trigger 3", and its colour index wraps at kNumColours.
    cue.note = 48 + n;
    cue.colorIndex = n % TriggerCue::kNumColours;
    cue.name = "Trigger " + juce::String (n + 1);

    if (rangeProvider)
    {
        const auto [start, end] = rangeProvider();

        // Turns down the (-1, -1) answer as well as empty or reversed ranges; the cue then keeps
        // its default range. A range of 4 to 12 gives a loopDur of 8.
        if (start >= 0.0 && end > start)
        {
            cue.beat = start;
            cue.endBeat = end;
            cue.loopDur = end - start;
        }
    }

    cues.push_back (cue);
    selectedCue = n;
    updateSize();
    changed();
}

void MidiTriggerDialog::deleteCue (int k)
{
    if (k < 0 || k >= (int) cues.size())
        return;

    cues.erase (cues.begin() + k);

    // Every index naming a cue after the deleted one moves up with it; one naming the deleted cue
    // names none.
    const auto renumber = [k] (int index) { return index == k ? -1 : (index > k ? index - 1 : index); };

    // The processor holds the learning index too, so a shifted one must be sent again. Deleting
    // cue 1 while cue 3 learns restarts the learn as 2; deleting the learning cue itself withdraws
    // it with -1. A learn on an earlier cue is left undisturbed.
    if (learningCue == k || learningCue > k)
        setLearningCue (renumber (learningCue));

    selectedCue = renumber (selectedCue);
    learnedCue = renumber (learnedCue);

    // A route bound to a cue must keep following that cue, not whichever slides into its place;
    // one bound to the deleted cue stays cue-bound to none, so it acts on nothing.
    for (auto& route : routes())
        if (route.boundCue >= 0)
            route.boundCue = renumber (route.boundCue);

    updateSize();
    changed();
}

// Pressing the learning cue again withdraws the learn; pressing another cue moves the learn there.
void MidiTriggerDialog::toggleLearning (int k)
{
    setLearningCue (learningCue == k ? -1 : k);
}

//==================================================================================================
void MidiTriggerDialog::mouseDown (const juce::MouseEvent& e)
{
    // Without the focus, Escape would not reach keyPressed().
    grabKeyboardFocus();
    const auto& l = getLayout();

    // Docked, the top strip moves the dialog; the buttons in it come first.
    if (! poppedOut && e.position.y < Zones::kDragStrip * l.scale && ! l.closeButton.contains (e.position)
        && ! l.popOutButton.contains (e.position))
    {
        dragger.startDraggingComponent (this, e);
        dragging = true;
        return;
    }

    pressAt (e.position, e.mods.isPopupMenu(), e.mods.isShiftDown());
}

// The first zone that contains the point takes the press, so the order of the tests is part of the
// behaviour: the small targets of a row come before the row itself.
void MidiTriggerDialog::pressAt (juce::Point<float> p, bool rightButton, bool shiftDown)
{
    const auto& l = getLayout();

    if (l.closeButton.contains (p))
    {
        if (onClose)
            onClose();

        return;
    }

    if (l.popOutButton.contains (p))
    {
        if (onPopOut)
            onPopOut();

        return;
    }

    // mouseDown() has already turned a docked press in this strip into a drag; this gives a direct
    // call of pressAt() the same limit.
    if (! poppedOut && p.y < Zones::kDragStrip * l.scale)
        return;

    if (l.loopToggle.contains (p))
    {
        loopWhileHeld = ! loopWhileHeld;
        changed();
        return;
    }

    if (l.monoPoly.contains (p))
    {
        if (processor != nullptr)
        {
            // The right half stores 1, the left half and the exact centre 0. At scale 1 and a
            // width of 492 the switch spans 378 to 478, so a press at 430 stores 1.
            processor->triggerPolyMode.store (p.x > l.monoPoly.getCentreX() ? 1 : 0);
            changed();
        }

        return;
    }

    if (l.matrixHeader.contains (p))
    {
        if (processor != nullptr)
        {
            // Stored before updateSize(), which reads the flag back through isMatrixOpen() to
            // choose the new height.
            processor->modMatrixOpen.store (! processor->modMatrixOpen.load());
            updateSize();
            repaint();
        }

        return;
    }

    if (pressRoutes (p, shiftDown))
        return;

    // The button scrolls with the rows, so its rectangle can lie outside the visible list; both
    // tests must hold.
    if (l.addTrigger.contains (p) && l.cueList.contains (p))
    {
        addTrigger();
        return;
    }

    // Rows scrolled out of view keep their rectangles, which may overlap the header or the matrix,
    // so only points inside the list may reach the loop.
    if (cues.empty() || ! l.cueList.contains (p))
        return;

    for (int k = 0; k < (int) l.rows.size() && k < (int) cues.size(); ++k)
    {
        const auto& row = l.rows[(size_t) k];
        auto& cue = cues[(size_t) k];

        if (hitWithSlop (row.muteDot, p, Zones::kSmallTargetSlop))
        {
            cue.enabled = ! cue.enabled;
            changed();
            return;
        }

        if (row.noteBox.contains (p))
        {
            if (rightButton)
            {
                toggleLearning (k);
                changed();
            }
            else
            {
                showMenu (Menu::note, k);
            }

            return;
        }

        if (row.start.contains (p))
            return openPrompt (Prompt::start, k);

        if (row.end.contains (p))
            return showMenu (Menu::end, k);

        if (row.loopBack.contains (p))
            return showMenu (Menu::loopBack, k);

        if (row.sync.contains (p))
        {
            if (rightButton)
                return showMenu (Menu::sync, k);

            // Steps through the eight choices that syncLabel() names and wraps from 7 ("32 bar")
            // to 0 ("Off"). The count has to match that table.
            cue.sync = (cue.sync + 1) % 8;
            changed();
            return;
        }

        if (hitWithSlop (row.octBox, p, Zones::kSmallTargetSlop))
        {
            cue.allOctaves = ! cue.allOctaves;
            changed();
            return;
        }

        if (row.learnZone.contains (p))
            return showMenu (Menu::note, k);

        // Must return at once: deleteCue() erases from cues and clears the layout, so the row and
        // cue references no longer name this cue.
        if (hitWithSlop (row.deleteButton, p, Zones::kSmallTargetSlop))
            return deleteCue (k);

        // Tested last because the row encloses its other targets. A second press on the selected
        // row clears the selection.
        if (hitWithSlop (row.row, p, Zones::kRowSlop))
        {
            selectedCue = selectedCue == k ? -1 : k;
            changed();
            return;
        }
    }
}

void MidiTriggerDialog::mouseDrag (const juce::MouseEvent& e)
{
    // An anchor drag takes the movement before the dialog drag is considered; mouseUp() ends both.
    if (anchorDragRoute >= 0)
    {
        setRouteAnchorAt (anchorDragRoute, e.position.x, e.mods.isShiftDown());
        return;
    }

    if (! dragging)
        return;

    dragger.dragComponent (this, e, nullptr);

    if (auto* parent = getParentComponent())
        parent->repaint();
}

void MidiTriggerDialog::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    anchorDragRoute = -1;
    // No mouseMove() arrives while a button is held, so the cursor is worked out anew for the
    // place of release.
    setMouseCursor (showsPointingHandAt (e.position) ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);
}

void MidiTriggerDialog::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (showsPointingHandAt (e.position) ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);
}

bool MidiTriggerDialog::showsPointingHandAt (juce::Point<float> p)
{
    const auto& l = getLayout();

    if (l.closeButton.contains (p) || l.loopToggle.contains (p) || l.monoPoly.contains (p) || l.addTrigger.contains (p))
        return true;

    if (! l.cueList.contains (p))
        return false;

    return std::any_of (l.rows.begin(), l.rows.end(), [p] (const Zones::Row& row) { return row.row.contains (p); });
}

// Both presses of the double click have already passed through mouseDown(). On a cue's name this
// opens the rename prompt; elsewhere it clears whatever selection those presses left.
void MidiTriggerDialog::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto& l = getLayout();

    if (l.cueList.contains (e.position))
        for (int k = 0; k < (int) l.rows.size() && k < (int) cues.size(); ++k)
            if (l.rows[(size_t) k].name.contains (e.position))
                return openPrompt (Prompt::rename, k);

    if (selectedCue >= 0)
    {
        selectedCue = -1;
        changed();
    }
}

void MidiTriggerDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto& l = getLayout();

    if (l.cueList.contains (e.position))
    {
        // A positive deltaY scrolls towards the top: 0.25 at scale 1 takes off 20 pixels. Only the
        // lower limit is applied here; layout() holds the offset it uses to maxScroll.
        cueScroll = std::max (0.0f, cueScroll - wheel.deltaY * kWheelPixels * l.scale);
        laidOut = false;
        repaint();
        return;
    }

    if (isMatrixOpen() && e.position.y > l.matrixHeader.getBottom())
    {
        const float scrolled = Zones::scrolledRoutes (routeScroll, wheel.deltaY, (int) routes().size(), l.scale);

        if (scrolled != routeScroll)
        {
            routeScroll = scrolled;
            // Only the route rows move, so the cue layout stays valid.
            routesLaidOut = false;
            repaint();
        }
    }
}

bool MidiTriggerDialog::keyPressed (const juce::KeyPress& key)
{
    // Shift, Ctrl or Alt with Escape belong to others (a learn in progress must not end by a slip).
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! key.getModifiers().isAnyModifierKeyDown())
    {
        if (onClose)
            onClose();

        return true;
    }

    return false;
}

//==================================================================================================
void MidiTriggerDialog::timerCallback()
{
    if (processor == nullptr)
        return;

    // A state loaded under the open dialog replaced the processor's cues: the dialog's copy is
    // stale, and the load's ended learn is no learnt key. Take the loaded cues and write nothing.
    if (takeMissedStateLoad())
        return;

    // loopStartBar counts from 1: a loop starting at bar 3 in 4/4 gives an offset of 8 beats.
    barOffset = (processor->loopStartBar.load() - 1.0) * beatsPerBar();
    takeLearnedRouteSource();

    // The processor's request having gone negative while the dialog still waits means that the
    // learn has ended.
    if (learningCue >= 0 && processor->triggerLearnCue.load() < 0)
    {
        const int k = learningCue;
        learnedCue = k;
        learningCue = -1;

        // The index is checked against both lists, as their lengths can differ. Only the note and
        // the any-key flag are copied, which keeps the cue's other fields as edited here.
        if (k < (int) processor->triggerCues.size() && k < (int) cues.size())
        {
            cues[(size_t) k].note = processor->triggerCues[(size_t) k].note;
            cues[(size_t) k].anyKey = processor->triggerCues[(size_t) k].anyKey;
        }

        changed();
    }

    repaint();
}
