// Presses on the settings cards over the roll: the Recording settings panel, the User Preferences
// overlay and the Camera Settings card; and the slider, scroll and edge drags the cards and the
// early overlays start, with their releases. Choices are preferences; the ones the recorder needs
// at once are mirrored into the processor.

#include "roll/view/PianoRollEditor.h"

#include "editor/OnlineServices.h"
#include "platform/WebBrowserSeam.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <array>

namespace
{
// Matched by index to the panel's bend range chips, so both lists need the same order and the
// array at least as many entries as there are chips.
constexpr std::array<int, 4> kBendRanges { 0, 24, 48, 96 };
constexpr int kOffsetStepMs = 5;
constexpr int kShortTimelineBeats = 64;
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressRecordingSettingsPanel (const RollPress& press)
{
    // With the panel open, no press gets past this method: whatever the controls do not claim is
    // still reported as handled.
    if (! panels.recordingPanelOpen)
        return PressOutcome::passed;

    auto& card = recordingPanel;
    const auto layout = getRecordingPanelLayout();
    const juce::Point<float> at (press.x, press.y);
    auto& settings = Settings::get();
    // Null without a processor. Settings are then still stored, while the bend range and
    // expression chips take the press and change nothing, as they write to the recorder alone.
    auto* recorder = processor != nullptr ? &processor->midiTakeRecorder : nullptr;

    // The sliders' drags follow the tracks as laid out for this press.
    card.recordingPitchSimplifyRect = layout.pitchSimplify.track;
    card.recordingExprSimplifyRect = layout.exprSimplify.track;

    // Tested first, so a press outside the panel closes it and the tests below deal with presses
    // inside.
    if (layout.close.contains (at) || layout.done.contains (at) || ! layout.panel.contains (at))
    {
        hideRecordingSettings();
        return PressOutcome::handledQuietly;
    }

    if (layout.titleBar.contains (at))
    {
        card.recordingPanelMove = true;
        // The distance from the panel's position to the pointer, so a drag can keep the same spot
        // of the title bar under it: a panel at 100, 80 pressed at 130, 90 gives 30, 10.
        card.recordingPanelGrab = at - card.recordingPanelPosition;
        return PressOutcome::handledQuietly;
    }

    for (size_t k = 0; k < layout.bendRanges.size(); ++k)
    {
        if (layout.bendRanges[k].contains (at))
        {
            if (recorder != nullptr)
                recorder->recordBendRange = kBendRanges[k];

            return PressOutcome::handled;
        }
    }

    // "Pitch" is always recorded: its chip takes no press.
    for (size_t k = 1; k < layout.expression.size(); ++k)
    {
        if (layout.expression[k].contains (at))
        {
            if (recorder != nullptr)
            {
                // Chip 1 is pressure, 2 is slide and a later one pan. The reference reaches the
                // recorder's own flag, so the next line flips it in place.
                auto& flag = k == 1 ? recorder->recordPressure : k == 2 ? recorder->recordSlide : recorder->recordPan;
                flag.store (! flag.load());
            }

            return PressOutcome::handled;
        }
    }

    for (size_t k = 0; k < layout.capture.size(); ++k)
    {
        if (layout.capture[k].contains (at))
        {
            // Chip 1 turns high-sample capture on, the other choice turns it off. Setting and
            // recorder get the same value, so the two agree.
            settings.setMpeHighSampleRecording (k == 1);

            if (recorder != nullptr)
                recorder->captureHighSample.store (k == 1);

            return PressOutcome::handled;
        }
    }

    for (size_t k = 0; k < layout.simplifyModes.size(); ++k)
    {
        if (layout.simplifyModes[k].contains (at))
        {
            // The chip's index is the mode itself, so reordering the chips would change what an
            // already chosen mode means.
            settings.setRecordSimplifyMode (static_cast<int> (k));
            return PressOutcome::handled;
        }
    }

    // The thin sliders answer a little around their track.
    for (const int slider : { 0, 1 })
    {
        const auto& drawn = slider == 0 ? layout.pitchSimplify : layout.exprSimplify;

        if (RecordingPanelLayout::sliderHitArea (drawn).contains (at))
        {
            const float value = RollInputMath::sliderFraction (press.x, drawn.track);

            if (slider == 0)
                settings.setRecordSimplifyStrength (value, false);
            else
                settings.setRecordSimplifyStrengthExpr (value, false);

            // The press has set the value at once; this tells a following drag which slider it
            // holds, 0 for pitch and 1 for expression.
            card.simplifySliderDrag = slider;
            return PressOutcome::handled;
        }
    }

    if (layout.midiSettings.contains (at))
    {
        hideRecordingSettings();

        if (callbacks.onOpenMidiSettings)
            callbacks.onOpenMidiSettings();

        return PressOutcome::handledQuietly;
    }

    if (layout.keepRaw.card.contains (at))
        settings.setKeepTakeOriginal (! settings.isKeepTakeOriginal());
    else if (layout.lfoCapture.card.contains (at))
        settings.setRecordCaptureLfos (! settings.isRecordCaptureLfos());
    else if (layout.fineTuning.card.contains (at))
        settings.setPreserveFineTuning (! settings.isPreserveFineTuning());
    else if (layout.offsetMinus.contains (at) || layout.offsetPlus.contains (at))
    {
        // One press moves the offset by 5 ms and stops at the limits: from 0, minus gives -5, and
        // plus at the maximum leaves it there. The processor gets the value after the limit is
        // applied.
        const int step = layout.offsetPlus.contains (at) ? kOffsetStepMs : -kOffsetStepMs;
        const int offset = std::clamp (settings.getRecordOffsetMs() + step, Settings::minRecordOffsetMs,
                                       Settings::maxRecordOffsetMs);
        settings.setRecordOffsetMs (offset);

        if (processor != nullptr)
            processor->recordOffsetMs.store (offset);
    }
    else if (layout.countIn.card.contains (at))
        settings.setRecordCountIn (! settings.getRecordCountIn());
    else
        return PressOutcome::handledQuietly;

    return PressOutcome::handled;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressPreferencesPanels (const RollPress& press)
{
    // Preferences come first: if both are open, the camera card gets no press until they close.
    if (panels.preferencesPanelOpen)
        return pressUserPreferences (press);

    if (panels.cameraPanelOpen)
        return pressCameraSettings (press);

    return PressOutcome::passed;
}

// Tests closing first, then the scroll bar, then the controls, and the first match ends the press.
// A press on an empty part of the card is still reported as handled.
PianoRollEditor::PressOutcome PianoRollEditor::pressUserPreferences (const RollPress& press)
{
    const auto card = getPreferencesLayout();
    const juce::Point<float> at (press.x, press.y);
    const auto hits = [&card, at] (const juce::Rectangle<float>& control) { return card.hits (control, at); };
    auto& settings = Settings::get();

    if (card.close.contains (at) || ! card.card.contains (at))
    {
        panels.preferencesPanelOpen = false;
        // The next opening starts at the top again.
        panels.prefsScroll = 0.0f;
        return PressOutcome::handled;
    }

    // A card that fits has nothing to scroll, and the test also keeps the division by maxScroll
    // below from being one by zero.
    if (card.maxScroll > 0.0f && card.hitTrack.contains (at))
    {
        // A press beside the thumb first jumps the thumb's middle there.
        if (! card.thumb.withX (card.hitTrack.getX()).withWidth (card.hitTrack.getWidth()).contains (at))
            panels.prefsScroll = card.scrollForThumbAt (press.y, card.thumb.getHeight() * 0.5f);

        // Worked out again from prefsScroll, because card.thumb still has the place from before a
        // jump. With a track at 100 of height 200, a thumb of 50 and a scroll of 150 out of 300,
        // the top is 100 + 0.5 * 150 = 175, and a press at 200 grabs the thumb 25 down.
        const float thumbTop = card.track.getY()
                             + panels.prefsScroll / card.maxScroll * (card.track.getHeight() - card.thumb.getHeight());
        cards.prefsThumbGrab = std::clamp (press.y - thumbTop, 0.0f, card.thumb.getHeight());
        cards.prefsThumbDragging = true;
        return PressOutcome::handled;
    }

    for (int mode = 0; mode < 2; ++mode)
    {
        if (hits (card.rightClickRows[(size_t) mode]))
        {
            settings.setRightClickMode (mode);
            return PressOutcome::handled;
        }
    }

    for (size_t k = 0; k < card.scales.size(); ++k)
    {
        if (hits (card.scales[k]))
        {
            applyUiScalePercent (Settings::kUiScalePercents[k]);
            return PressOutcome::handledQuietly;
        }
    }

    if (hits (card.speedHit))
    {
        cards.prefsSpeedDragging = true;
        settings.setTrackpadScrollSpeed (card.speedAt (press.x));
        return PressOutcome::handled;
    }

    if (hits (card.autoExpand.row))
    {
        // Kept from before the switch, since the setting has already flipped when the timeline is
        // dealt with below.
        const bool wasOn = settings.isAutoExpandTimeline();
        settings.setAutoExpandTimeline (! wasOn);

        // Off: the timeline is short again at once; on, the content grows it as it needs.
        if (wasOn)
            view.timelineLengthCache = kShortTimelineBeats;

        return PressOutcome::handled;
    }

    if (hits (card.hideGhosts.row))
    {
        settings.setHideGhostsDuringPlayback (! settings.isHideGhostsDuringPlayback());
        return PressOutcome::handled;
    }

    if (hits (card.viewBeforeBarOne.row))
    {
        const bool wasOn = settings.viewBeforeBarOne;
        settings.setViewBeforeBarOne (! wasOn);

        // With the view before bar one on, scrollX may be negative. Switching it off pulls -120
        // back to 0 and leaves 300 as it is.
        if (wasOn)
            view.scrollX = std::max (0.0f, view.scrollX);

        return PressOutcome::handled;
    }

    if (hits (card.privacyLink))
    {
        (browser != nullptr ? *browser : WebBrowserSeam::system()).openUrl (PreferencesLayout::kPrivacyPage);
        return PressOutcome::handledQuietly;
    }

    if (hits (card.usageData.row))
    {
        const bool nowOn = ! settings.usageTelemetryEnabled.load();
        settings.setUsageTelemetryEnabled (nowOn);

        // Switching on starts a ping at once, through the starter handed to the editor if there is
        // one. Switching off only stores the choice.
        if (nowOn)
        {
            if (usagePingStarter)
                usagePingStarter();
            else
                startSessionPing();
        }

        return PressOutcome::handled;
    }

    if (hits (card.fullscreen.row))
    {
        if (callbacks.onToggleFullscreen)
            callbacks.onToggleFullscreen();

        return PressOutcome::handled;
    }

    if (hits (card.renderer.row))
    {
        toggleCompatibilityRenderer();
        return PressOutcome::handled;
    }

    for (size_t k = 0; k < card.assignWidth.size(); ++k)
    {
        if (hits (card.assignWidth[k]))
        {
            settings.setAssignWidthSrc (static_cast<int> (k));
            return PressOutcome::handled;
        }
    }

    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressCameraSettings (const RollPress& press)
{
    // Laid out from the editor's bounds, as in dragCardControls, so press and drag read the same
    // slider track.
    const auto card = RollCardLayouts::cameraSettings (getLocalBounds().toFloat());
    const juce::Point<float> at (press.x, press.y);
    auto& settings = Settings::get();

    if (card.close.contains (at) || ! card.card.contains (at))
    {
        panels.cameraPanelOpen = false;
        return PressOutcome::handled;
    }

    if (card.followToggle.contains (at))
    {
        settings.setCameraRightClickFollow (! settings.isCameraRightClickFollow());
        return PressOutcome::handled;
    }

    if (card.smoothSlider.contains (at))
    {
        // From here the drag goes by this flag and the pointer's x, so the pointer may wander
        // above or below the slider without letting go of it.
        cards.cameraSmoothDrag = true;
        settings.setCameraFollowSmoothing (RollCardLayouts::CameraSettings::sliderValue (press.x, card.smoothSlider));
        return PressOutcome::handled;
    }

    if (card.shakeSlider.contains (at))
    {
        cards.cameraShakeDrag = true;
        settings.setCameraShakeAmount (RollCardLayouts::CameraSettings::sliderValue (press.x, card.shakeSlider));
        return PressOutcome::handled;
    }

    return PressOutcome::handledQuietly;
}

//==================================================================================================
bool PianoRollEditor::dragCardControls (const RollPress& press)
{
    // Returning true ends the event here. The tests go by which panel is open and which control
    // the press took hold of; a drag that fits none goes to the early overlays.
    const auto roll = getLocalBounds().toFloat();
    auto& settings = Settings::get();

    // These cards have nothing to drag; the drag stops here.
    if (panels.tuningSnapPanelOpen || panels.setPitchPanelOpen)
        return true;

    // A row of -1 means no slider is held. In mode 0 the drag is not taken here and runs on to the
    // tests below.
    if (panels.mpeDefaultsPanelOpen && cards.mpeDefaultsDragRow >= 0 && tools.expressionDefaultsMode != 0)
    {
        const auto slider = MpeDefaultsLayout::make (roll, settings.getUiScale()).sliders[(size_t) std::clamp (cards.mpeDefaultsDragRow, 0, 2)];
        tools.manualExpressionDefaults[(size_t) cards.mpeDefaultsDragRow] = RollInputMath::sliderFraction (press.x, slider);
        repaintRoll();
        return true;
    }

    if (panels.preferencesPanelOpen && (cards.prefsThumbDragging || cards.prefsSpeedDragging))
    {
        const auto card = getPreferencesLayout();

        // The grab stored at the press keeps the same spot of the thumb under the pointer. If both
        // flags were up, the thumb would win.
        if (cards.prefsThumbDragging)
            panels.prefsScroll = card.scrollForThumbAt (press.y, cards.prefsThumbGrab);
        else
            settings.setTrackpadScrollSpeed (card.speedAt (press.x));

        repaintRoll();
        return true;
    }

    // The smoothing drag goes on with either panel open, the shake drag only with the camera card.
    if ((cards.cameraSmoothDrag && (panels.cameraPanelOpen || panels.preferencesPanelOpen))
        || (cards.cameraShakeDrag && panels.cameraPanelOpen))
    {
        const auto card = RollCardLayouts::cameraSettings (roll);

        if (cards.cameraSmoothDrag)
            settings.setCameraFollowSmoothing (RollCardLayouts::CameraSettings::sliderValue (press.x, card.smoothSlider));
        else
            settings.setCameraShakeAmount (RollCardLayouts::CameraSettings::sliderValue (press.x, card.shakeSlider));

        repaintRoll();
        return true;
    }

    return dragEarlyOverlays (press);
}

void PianoRollEditor::releasePanelSliders (const RollPress&)
{
    // The sliders wrote their values while held; the settings file is written once, now.
    if (cards.prefsSpeedDragging || cards.cameraSmoothDrag || cards.cameraShakeDrag)
        Settings::get().save();

    // Cleared after the test above, which needs the flags to know whether a setting was dragged.
    // Here -1 stands for no row or slider held. The reset runs on each call, whether or not a
    // control was held.
    cards.mpeDefaultsDragRow = -1;
    cards.prefsThumbDragging = false;
    cards.prefsSpeedDragging = false;
    cards.cameraSmoothDrag = false;
    cards.cameraShakeDrag = false;
    cards.imageSliderDrag = -1;
    cards.expressionPanelResize = false;
}
