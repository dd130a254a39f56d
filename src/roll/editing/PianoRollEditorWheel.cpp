#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "roll/view/RollNoteIndex.h"
#include "roll/view/RollTimeline.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <cmath>

// The wheel, pinch zoom, the arrow keys' scroll steps, the scroll length and the view's own
// scrolling while a drag nears the grid's edges.

namespace
{
/** Wheel amounts below this are noise from the device. */
constexpr float kWheelDeadZone = 0.001f;
/** Wheel movement the Stamp tool collects before it steps its chord: a notched wheel steps at
    every notch, a trackpad after a short swipe. */
constexpr float kStampWheelStep = 0.15f;
constexpr int kChordFamilyCount = ChordShape::kCustomFamilyIndex + 1;
/** Each wheel unit zooms by 30 %. */
constexpr float kZoomPerWheelUnit = 0.3f;
/** Past the timeline's end the view moves only this share of the step: the end is felt. */
constexpr float kEndResistance = 0.25f;

bool isMoving (float delta) noexcept { return std::abs (delta) > kWheelDeadZone; }

/** A trackpad's small steps grow with their size and the user's speed; a notched wheel's are
    taken as they come. */
float wheelStep (float delta, bool smooth, float speed) noexcept
{
    if (! smooth)
        return delta;

    const float size = std::abs (delta);
    return std::copysign ((size * 15.0f + 1.0f) * size * speed, delta);
}

/** The pointer's share of the grid's width, 0..1. */
float shareOfGridWidth (const juce::Rectangle<float>& grid, float x) noexcept
{
    return grid.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - grid.getX()) / grid.getWidth()) : 0.0f;
}

/** The fraction of a pixel past the whole pixels of a scroll, in [0, 1). */
double pixelPhaseOf (double scrollPixels) noexcept
{
    return std::isfinite (scrollPixels) ? scrollPixels - std::floor (scrollPixels) : 0.0;
}

int wrapIndex (int index, int count) noexcept
{
    return ((index % count) + count) % count;
}
} // namespace

//==================================================================================================
void PianoRollEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isMoving (wheel.deltaX) && ! isMoving (wheel.deltaY))
        return;

    const auto press = RollPress::fromEvent (e);
    const bool vertical = isMoving (wheel.deltaY);

    // A panel or overlay under the pointer scrolls itself and the view stays.
    if (vertical && wheelScrollsPanel (press.x, press.y, wheel.deltaY))
    {
        repaintRoll();
        return;
    }

    const float amount = vertical ? wheel.deltaY : (press.shift() ? wheel.deltaX : 0.0f);

    if (tools.currentTool == RollToolState::stampTool && isMoving (amount) && ! press.alt())
    {
        wheelStepsStampChord (amount, press.mods, press.y);
        repaintRoll();
        return;
    }

    // A mostly sideways wheel zooms too, with its direction turned round.
    const float zoomAmount = std::abs (wheel.deltaX) >= std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (press.ctrl() || press.alt())
    {
        if (! isMoving (zoomAmount))
            return;

        if (press.ctrl())
            zoomTimeAbout (press.x, zoomAmount * kZoomPerWheelUnit + 1.0f, true);
        else
            zoomPitchAbout (press.y, zoomAmount * kZoomPerWheelUnit + 1.0f);
    }
    else if (press.shift())
    {
        scrollTimeWithEndResistance (view.scrollX - getVisibleBeats() * 0.08f * wheel.deltaY);
    }
    else
    {
        panByWheel (wheel);
    }

    repaintRoll();
}

bool PianoRollEditor::wheelScrollsPanel (float x, float y, float deltaY)
{
    if (panels.shortcutsPanelOpen)
    {
        shortcuts.shortcutsScroll = juce::jlimit (0.0f, std::max (0.0f, shortcuts.shortcutsMaxScroll),
                                                  shortcuts.shortcutsScroll - deltaY * 80.0f);
        return true;
    }

    const float step = deltaY * 60.0f;
    const float uiScale = Settings::get().getUiScale();

    if (panels.noteDesignPanelOpen && getNoteDesignPanelBounds().toFloat().contains (x, y))
    {
        panels.noteDesignScroll = std::max (0.0f, panels.noteDesignScroll - step);
        return true;
    }

    if (panels.designPanelOpen)
    {
        panels.designScroll = std::max (0.0f, panels.designScroll - step);
        return true;
    }

    if (panels.preferencesPanelOpen)
    {
        panels.prefsScroll = juce::jlimit (0.0f, std::max (0.0f, panels.prefsMaxScroll),
                                                 panels.prefsScroll - uiScale * 60.0f * deltaY);
        return true;
    }

    // Over the Stamp panel on its Patterns tab the list scrolls 60 px a wheel unit; the next paint
    // holds it to the list's end.
    if (tools.currentTool == RollToolState::stampTool && stamp.stampPatternsTab
        && ! stamp.stampPanelRect.isEmpty() && stamp.stampPanelRect.contains (x, y))
    {
        stamp.stampBrowserScroll = std::max (0.0f, stamp.stampBrowserScroll - uiScale * 60.0f * deltaY);
        return true;
    }

    if (panels.tuningSnapPanelOpen)
    {
        const auto card = TuningSnapLayout::make (getLocalBounds().toFloat(), getTuningSnapList(), scale.pitchDivisions,
                                                  panels.tuningSnapScroll);

        // Past the end the list stops at its last row.
        if (card.card.contains (x, y))
        {
            panels.tuningSnapScroll = std::clamp (card.scroll - step, 0.0f, card.maxScroll);
            return true;
        }
    }

    // While a Perform take records, the wheel plays the chosen expression instead of moving the view.
    if (tools.currentTool == RollToolState::performTool && perform.performRecording && perform.performExprMode != 0)
    {
        perform.performExprValue = juce::jlimit (0.0, 1.0, perform.performExprValue + 0.15 * deltaY);
        return true;
    }

    return false;
}

//==================================================================================================
void PianoRollEditor::wheelStepsStampChord (float amount, juce::ModifierKeys mods, float y)
{
    stamp.stampWheelAccumulator += amount;

    if (std::abs (stamp.stampWheelAccumulator) < kStampWheelStep)
        return;

    stamp.stampWheelAccumulator = 0.0f;
    const int step = amount > 0.0f ? 1 : -1;

    if (mods.isCtrlDown())
    {
        // An empty family (no chords of the user's yet) is shown, and the next step moves on.
        chooseStampFamily (wrapIndex (stamp.stampFamily + step, kChordFamilyCount), true);
    }
    else if (mods.isShiftDown())
    {
        // An inversion turns over at most every tone but one.
        const int highestInversion = std::max (0, static_cast<int> (getCurrentStampIntervals().size()) - 1);
        stamp.stampInversion = juce::jlimit (0, highestInversion, stamp.stampInversion + step);
    }
    else
    {
        const auto& chords = getChordFamilyList (stamp.stampFamily);

        if (chords.empty())
            return;

        chooseStampChord (wrapIndex (stamp.stampChordIndex + step, static_cast<int> (chords.size())));
    }

    revoiceStampAudition (y);
}

void PianoRollEditor::revoiceStampAudition (float y)
{
    if (processor == nullptr || ! stamp.stampAuditionOn || stamp.stampPreviewNotes.empty() || stamp.stampAuditionRoot < 0)
        return;

    constexpr int kLowestChannel = 2;
    constexpr int kHighestChannel = 15;
    constexpr int kMissingChannel = 16;
    constexpr juce::uint8 kVelocity = 100;

    bool bassStopped = stamp.stampBassSounding.note < 0 || stamp.stampBassSounding.channel < 0;

    for (size_t i = 0; i < stamp.stampPreviewNotes.size(); ++i)
    {
        const int channel = i < stamp.stampPreviewChannels.size() ? stamp.stampPreviewChannels[i] : kMissingChannel;
        const int note = stamp.stampPreviewNotes[i];
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (juce::jlimit (1, 16, channel), note, (juce::uint8) 0));
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (juce::jlimit (1, 16, channel), 8192));
        bassStopped = bassStopped || (note == stamp.stampBassSounding.note && channel == stamp.stampBassSounding.channel);
    }

    // A bass that sounds beside the chord's list would otherwise hang.
    if (! bassStopped)
    {
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (stamp.stampBassSounding.channel, stamp.stampBassSounding.note, (juce::uint8) 0));
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (stamp.stampBassSounding.channel, 8192));
    }

    stamp.stampPreviewNotes.clear();
    stamp.stampPreviewChannels.clear();
    stamp.stampBassSounding.note = stamp.stampBassSounding.channel = -1;

    const int root = yToPitch (y);
    stamp.stampAuditionRoot = root;
    const auto pitches = getStampChordPitches (root);

    int channel = kLowestChannel;

    for (const int note : pitches.notes)
    {
        startPreviewNote (note, channel, kVelocity);
        stamp.stampPreviewNotes.push_back (note);
        stamp.stampPreviewChannels.push_back (channel);
        channel = std::min (channel + 1, kHighestChannel);
    }

    if (pitches.bass >= 0)
    {
        startPreviewNote (pitches.bass, channel, kVelocity);
        stamp.stampBassSounding.note = pitches.bass;
        stamp.stampBassSounding.channel = channel;
    }
}

//==================================================================================================
void PianoRollEditor::zoomTimeAbout (float x, float factor, bool refreshTimeline)
{
    const auto grid = getGridArea();
    const double beatUnderPointer = xToBeat (x);
    const auto timelineBeats = static_cast<float> (view.visibleBeats);

    view.zoomX = juce::jlimit (1.0f, std::max (timelineBeats, 128.0f), view.zoomX * factor);

    if (refreshTimeline)
        view.visibleBeats = getTimelineLengthBeats();

    const float span = getVisibleBeats();
    const float scroll = static_cast<float> (beatUnderPointer) - shareOfGridWidth (grid, x) * span;
    view.scrollX = clampScrollBeat (scroll, std::max (0.0f, static_cast<float> (view.visibleBeats) - span));

    // The view scrolls by whole pixels from where the zoom put it, not from a rounding of it, or
    // each step would move the beat under the pointer by up to half a pixel, and steps add up.
    view.scrollPhaseX = pixelPhaseOf (static_cast<double> (getPixelsPerBeat()) * view.scrollX);
}

void PianoRollEditor::zoomPitchAbout (float y, float factor)
{
    // The exact place under the pointer stays, not just its row's top edge: put on an edge, the
    // pointer could read the neighbouring row after rounding, and the grid would jump by up to a
    // row at every step.
    const float shareOfHeight = (y - static_cast<float> (view.gridTop)) / static_cast<float> (getHeight() - view.gridTop);
    // The scroll as shown: rounded to whole pixels from the last zoom's phase.
    const float rowsFromTop = shareOfHeight * getVisibleRowCount() + getGeometry().scrollY;

    view.zoomY = RollInputMath::clampGestureZoomY (view.zoomY, view.zoomY * factor);
    view.scrollY = clampScrollPitch (rowsFromTop - shareOfHeight * getVisibleRowCount());
    view.scrollPhaseY = pixelPhaseOf (static_cast<double> (getRowHeight()) * view.scrollY);
}

void PianoRollEditor::scrollTimeWithEndResistance (float target)
{
    const float lastScroll = std::max (0.0f, static_cast<float> (view.visibleBeats) - getVisibleBeats());

    if (target > lastScroll && target > view.scrollX)
    {
        const float from = std::max (lastScroll, view.scrollX);
        view.scrollX = from + (target - from) * kEndResistance;
        return;
    }

    view.scrollX = clampScrollBeat (target, lastScroll);
}

void PianoRollEditor::panByWheel (const juce::MouseWheelDetails& wheel)
{
    const float speed = Settings::get().trackpadScrollSpeed;
    const bool sideways = isMoving (wheel.deltaX);

    if (sideways)
    {
        const float step = wheelStep (wheel.deltaX, wheel.isSmooth, speed);
        scrollTimeWithEndResistance (view.scrollX - getVisibleBeats() * 0.06f * step);
    }

    if (isMoving (wheel.deltaY))
    {
        // A diagonal swipe moves the rows a little further, so both axes feel alike.
        const float share = sideways ? 0.12f : 0.1f;
        const float step = wheelStep (wheel.deltaY, wheel.isSmooth, speed);
        view.scrollY = clampScrollPitch (view.scrollY - getVisibleRowCount() * share * step);
    }
}

//==================================================================================================
void PianoRollEditor::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    // A broken factor from the platform must not wreck the view.
    if (! std::isfinite (scaleFactor) || scaleFactor <= 0.0f)
        return;

    const auto press = RollPress::fromEvent (e);
    zoomTimeAbout (press.x, scaleFactor, false);
    zoomPitchAbout (press.y, scaleFactor);
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::scrollPitchBy (int direction)
{
    // While the view follows the play head, it is not the user's to move.
    if (tools.followMode != 0 && timeline.isPlaying)
        return;

    view.scrollY = clampScrollPitch (view.scrollY + static_cast<float> (direction) * 0.1f * getVisibleRowCount());
    repaintRoll();
}

void PianoRollEditor::scrollBeatsBy (double beats)
{
    if (tools.followMode != 0 && timeline.isPlaying)
        return;

    const float highest = getScrollLengthBeats() - static_cast<float> (view.visibleBeats) / view.zoomX;
    view.scrollX = clampScrollBeat (view.scrollX + static_cast<float> (beats), highest);
    repaintRoll();
}

float PianoRollEditor::getScrollLengthBeats()
{
    int length = measureTimelineLengthBeats();

    // Deleting the last notes must not pull the end of the scroll range away from under the view.
    if (! Settings::get().isAutoExpandTimeline())
    {
        view.scrollLengthMax = std::max (view.scrollLengthMax, length);
        length = view.scrollLengthMax;
    }

    const double lastSoundingEnd = getNoteIndex().getLatestAudibleEnd();

    return static_cast<float> (std::max (static_cast<double> (length), lastSoundingEnd + 4.0));
}

//==================================================================================================
void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
    // A pointer that leaves straight from a navigator arrow or a quick bar button sent no move off
    // it: nothing it lit may stay lit, and the flyouts it slid out start their way back.
    if (timeMarks.navigatorArrowState != 0 || quickBar.quickBarHoverIndex >= 0 || quickBar.quickBarTabHover)
    {
        timeMarks.navigatorArrowState = 0;
        quickBar.quickBarHoverIndex = -1;
        quickBar.quickBarOpacity = 0.5f;
        quickBar.quickBarTabHover = false;
        repaintRoll();
    }

    // The Stamp's ghost follows the pointer: it goes with it, rather than stay where a menu or a
    // dialog took the pointer away.
    if (stamp.stampMouseX >= 0.0f || stamp.stampMouseY >= 0.0f)
    {
        stamp.stampMouseX = -1.0f;
        stamp.stampMouseY = -1.0f;
        repaintRoll();
    }

    // A hint names what lies under the pointer: one that left for a dialog or a menu (a file chosen
    // for import) must not stay behind, naming a handle that may not even be there any more.
    if (hints.hoverHintText.isNotEmpty() || lfoEdit.lfoOfferHoverIndex >= 0)
    {
        hints.hoverHintText.clear();
        lfoEdit.lfoOfferHoverIndex = -1;
        repaintRoll();
    }

    for (auto* flyout : { &quickBar.flipFlyout, &quickBar.joinFlyout })
        if (flyout->open && ! flyout->closing)
        {
            flyout->closing = true;
            flyout->leaveMs = clocks.getHighResolutionMs();
            repaintRoll();
        }

    if (tools.currentTool != RollToolState::performTool)
        return;

    if (perform.performHoverRow != RollPerformState::kNoHover)
    {
        const auto top = static_cast<int> (pitchToY (perform.performHoverRow) - 2.0f);
        const auto height = static_cast<int> (getRowHeight()) + 5;
        repaintRoll ({ view.keyboardWidth, top, getWidth() - view.keyboardWidth, height });
    }

    if (perform.performHoverPos.x != RollPerformState::kNoHover)
        repaintRoll ({ perform.performHoverPos.x + 8, perform.performHoverPos.y - 20, 220, 42 });

    perform.performHoverRow = RollPerformState::kNoHover;
    perform.performHoverPos = { RollPerformState::kNoHover, RollPerformState::kNoHover };
}

//==================================================================================================
void PianoRollEditor::autoScrollNearEdges (float x, float y, bool horizontalOnly)
{
    // The deeper the pointer goes into a 60 px zone inside an edge (or past it), the faster the
    // view moves; the square keeps the start of the zone gentle. Zones do not grow with the UI
    // scale: they are about the pointer's reach.
    constexpr float kZone = 60.0f;
    const auto grid = getGridArea();
    const auto depth = [kZone] (float into) { return juce::jlimit (0.0f, 1.0f, into / kZone); };

    const float lowest = -getPreRollBeats();
    const auto timelineBeats = static_cast<float> (view.visibleBeats);
    const float highest = std::max ({ lowest, timelineBeats - timelineBeats / view.zoomX, 0.0f });

    float scrollX = view.scrollX;

    if (x < grid.getX() + kZone)
    {
        const float d = depth (grid.getX() + kZone - x);
        scrollX = std::max (lowest, scrollX - d * d * 0.35f);
    }
    else if (x > grid.getRight() - kZone)
    {
        const float d = depth (x - (grid.getRight() - kZone));
        scrollX += d * d * 0.35f;
    }

    view.scrollX = juce::jlimit (lowest, highest, scrollX);

    if (horizontalOnly)
        return;

    float scrollY = view.scrollY;

    if (y < grid.getY() + kZone)
    {
        const float d = depth (grid.getY() + kZone - y);
        scrollY -= d * d * 0.3f;
    }
    else if (y > grid.getBottom() - kZone)
    {
        const float d = depth (y - (grid.getBottom() - kZone));
        scrollY += d * d * 0.3f;
    }

    view.scrollY = clampScrollPitch (scrollY);
}
