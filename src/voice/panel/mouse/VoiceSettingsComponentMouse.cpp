// The voice panel's mouse: hover, clicks, drags and the wheel on everything the panel paints
// rather than builds from child controls, and the MONITOR / RECORD output matrix.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/guided/VowelGridLayout.h"
#include "voice/panel/mouse/PanelMouseMaths.h"
#include "voice/takes/NoteMuteRule.h"

namespace voicesettingsmouse
{
using Rect = juce::Rectangle<int>;

// The three texts here share one shape: what the control does, what follows from it, then a TIP.
// mouseMove sets them as the panel's own tooltip, since these areas are painted and have no child
// component to carry one.
const juce::String kRecordTip { "RECORD: arms a take - it does not start one.\nPress PLAY and the take captures while the "
                                "transport runs, printing notes with their pitch curves (and CC/MPE from ROUTES) when you "
                                "stop.\nTIP: independent of MONITOR - you can record without hearing yourself, or hear "
                                "yourself without recording." };
const juce::String kMonitorTip { "MONITOR: hear your input through the synth as you play.\nNothing is captured - this is "
                                 "only listening.\nTIP: on headphones. Through speakers the synth feeds back into the mic." };
// Indexed by guided step, so the order must follow the step numbers. The array is sized by
// kNumSteps: a text too many fails to compile, while a text too few leaves an empty tip for the
// last step.
const std::array<juce::String, voicelayout::kNumSteps> kStepTips {
    "Three short takes: your room, your quietest real note, your loudest. Sets Gate On, Gate Off and the Loudness Range "
    "(QUIET / FULL on INPUT).",
    "Two 5-second captures: lowest note, then highest. Sets the trusted range (RANGE on TUNE); notes an octave outside it "
    "fold back in as octave errors.",
    "One armed pass, ten short holds. Sets your own F1/F2 vowel space and the brightness curve behind the JAW and TONGUE "
    "routes."
};
// The order is shared with the flag arrays in the matrix methods below: item i has menu id i + 1,
// so moving an entry here would make a click flip another flag.
const juce::StringArray kMatrixItems { "Notes", "Expression", "Trigger hits" };
// Unscaled sizes: both go through scaled() before they are used as pixels.
constexpr int kStripBase = 110, kCardGap = 8;

/** An empty rectangle never takes the mouse, however far it is grown. */
bool hits (Rect r, int growX, int growY, juce::Point<int> p) noexcept
{
    // For example, an area at x 0 that is 10 wide, grown by 3, takes x from -3 to 12, since
    // contains() leaves out the right and bottom edges.
    return ! r.isEmpty() && r.expanded (growX, growY).contains (p);
}

/** A guided take records now: the setup's capture, not the trigger page's. */
bool guidedTakeRecording (const VoiceSettingsComponent& panel) noexcept
{
    return panel.capturing;
}

/** The width the three cards share, as the frame measured it. */
int usableStripWidth (const VoiceSettingsComponent& panel) noexcept
{
    // Measured from the left edge of the first card to the right edge of the last, less the two
    // gaps between them. With edges at 10 and 1000 and a scaled gap of 8, that leaves 974 pixels
    // for the weights to share.
    const auto& f = panel.frame;
    return f.pitchCard.getRight() - f.audioCard.getX() - 2 * panel.scaled (kCardGap);
}

/** The two weights either side of divider i, as references into the editor's layout. */
std::array<float*, 2> dividerPair (VoiceSettingsComponent& panel, int divider) noexcept
{
    // The pointers aim into the editor's own state, so writing through them changes the layout at
    // once. The vowel weight belongs to both pairs, as its card sits between the two dividers.
    auto& s = panel.getEditor().voicePanel;
    return divider == 0 ? std::array<float*, 2> { &s.cardAudio, &s.cardVowel }
                        : std::array<float*, 2> { &s.cardVowel, &s.cardPitch };
}

bool calibratorIdle (const VoiceSettingsComponent& panel)
{
    // The scope accepts gate drags and scrubs only in these two states; while the calibrator is at
    // work in between, a press on the scope starts nothing.
    const auto step = panel.getEditor().processor.voiceCalibrator.getStep();
    return step == VoiceCalibrator::idle || step == VoiceCalibrator::done;
}

} // namespace voicesettingsmouse

//==================================================================================================
// Hover

void VoiceSettingsComponent::mouseMove (const juce::MouseEvent& e)
{
    using namespace voicelayout;
    namespace vm = voicesettingsmouse;
    const auto pos = e.getPosition();
    // Gathers whether anything under the mouse reacts to a click. It has no effect until step 9,
    // where it decides on the hand cursor if nothing of higher rank claims the spot.
    bool clickable = false;

    // 1. The page's own clickable drawings.
    if (currentTab == kTrig)
    {
        const int n = (int) triggerPads.size();

        // The bound is i <= n because one tile follows the last pad: with 3 pads, tiles 0 to 3 are
        // tested. The second condition keeps the index inside the tile array when the pads fill
        // it.
        for (int i = 0; i <= n && i < kMaxTriggerTiles; ++i)
            clickable = clickable || vm::hits (trigPage.triggerTiles[(size_t) i], 0, 0, pos);
    }
    else if (currentTab == kCal)
    {
        // The open step answers on its header alone, a closed one on its whole card. mouseDown
        // uses the same split, so the cursor and the click agree.
        for (int i = 0; i < kNumSteps; ++i)
            clickable = clickable || vm::hits (i == guidedStep ? calPage.stepHeaders[(size_t) i] : calPage.stepCards[(size_t) i], 0, 0, pos);

        // Each cell of the VOWELS grid jumps the pass to its capture.
        if (guidedStep == 2)
            clickable = clickable || vowelgrid::cellAt (vowelCellBounds, pos, scaled (vowelgrid::kHitGrow)) >= 0;

        // guidedStep is -1 while every step is closed, so it must be checked before it indexes the
        // take arrays.
        if (guidedStep >= 0 && guidedStep < kNumSteps)
        {
            const int takes = juce::jmin (takesInStep (guidedStep), kNumTakes);

            // The rows of all steps lie in one flat array, so take j of a step is found at the
            // step's first take plus j. The current take is passed over because a press on it
            // changes nothing.
            for (int j = 0; j < takes; ++j)
                if (j != guidedCurrentTake[(size_t) guidedStep])
                    clickable = clickable || vm::hits (calPage.takeRows[(size_t) (firstTakeOfStep (guidedStep) + j)], 0, 0, pos);
        }
    }

    // 2.
    const bool overRecord = vm::hits (frame.recordPill, 0, 0, pos), overMonitor = vm::hits (frame.monitorPill, 0, 0, pos);
    clickable = clickable || overRecord || overMonitor || (isFileMode() && vm::hits (frame.fileStrip, 0, 0, pos));

    // 3. Tooltip.
    juce::String tip;

    // One tip at a time: the pills come before the step cards, and an area without a text leaves
    // the tip empty, which clears the one shown before.
    if (overRecord)
        tip = vm::kRecordTip;
    else if (overMonitor)
        tip = vm::kMonitorTip;
    else if (currentTab == kCal)
        for (int i = 0; i < kNumSteps; ++i)
            if (i != guidedStep && vm::hits (calPage.stepCards[(size_t) i], 0, 0, pos))
            {
                tip = vm::kStepTips[(size_t) i];
                break;
            }

    // Mouse moves arrive in quick succession, so the tip is set only when its text differs.
    if (getTooltip() != tip)
        setTooltip (tip);

    // 4. Spectrum band.
    const int band = PanelMouseMaths::spectrumBand ((float) pos.x, (float) pos.y, spectrumBounds.getX(), spectrumBounds.getY(),
                                                    spectrumBounds.getWidth(), spectrumBounds.getHeight());

    // Each hover part below works alike: find what is under the mouse, compare it with the stored
    // index, and repaint only on a change. Without the comparison every move would paint again.
    if (band != hoveredBand)
    {
        hoveredBand = band;
        // The spectrum bounds are floating point, so they are rounded outwards to whole pixels,
        // with 2 more for strokes that reach over the edge.
        repaint (spectrumBounds.getSmallestIntegerContainer().expanded (2));
    }

    // 5. CAL step card.
    if (currentTab == kCal)
    {
        // -1 stands for no card. The open step is left out, so moving onto it puts out the light
        // of a card hovered before.
        int step = -1;

        for (int i = 0; i < kNumSteps && step < 0; ++i)
            if (i != guidedStep && vm::hits (calPage.stepCards[(size_t) i], 0, 0, pos))
                step = i;

        if (step != hoveredGuidedStep)
        {
            hoveredGuidedStep = step;
            repaint();
        }
    }

    // 6. Route row.
    int row = -1;

    // On other tabs row stays -1, so the first move after leaving ROUTES also clears a row that
    // was still lit.
    if (currentTab == kRoutes)
    {
        const int rows = juce::jmin ((int) editor.voicePanel.routeSlots.size(), kNumRoutes);

        for (int j = 0; j < rows && row < 0; ++j)
            if (vm::hits (routesPage.routeRowAreas[(size_t) j], 0, 0, pos))
                row = j;
    }

    if (row != hoveredRouteRow)
    {
        // The old row is repainted to lose its light and the new one to gain it, so both areas are
        // needed before hoveredRouteRow is overwritten. The old index is range-checked as it may
        // be -1.
        if (juce::isPositiveAndBelow (hoveredRouteRow, kNumRoutes))
            repaint (routesPage.routeRowAreas[(size_t) hoveredRouteRow]);
        if (row >= 0)
            repaint (routesPage.routeRowAreas[(size_t) row]);

        hoveredRouteRow = row;
    }

    // 7. Grip.
    const auto gripArea = frame.stripGrip.expanded (0, scaled (3));
    // The same growth of 3 scaled pixels above and below is used by mouseDown, so the grip lights
    // up exactly where it can be grabbed.
    const bool overGrip = vm::hits (frame.stripGrip, 0, scaled (3), pos);

    if (overGrip != gripHovered)
    {
        gripHovered = overGrip;
        repaint (gripArea);
    }

    // 8. Card dividers.
    int divider = -1;

    // The loop ends at the first hit, so the left divider wins should the two grown areas overlap.
    for (int i = 0; i < 2 && divider < 0; ++i)
        if (vm::hits (frame.cardDividers[(size_t) i], scaled (3), 0, pos))
            divider = i;

    if (divider != hoveredDivider)
    {
        // Covers the divider losing its light and the one gaining it; -1 is skipped because it
        // would index outside the array.
        for (const int d : { hoveredDivider, divider })
            if (d == 0 || d == 1)
                repaint (frame.cardDividers[(size_t) d].expanded (scaled (3), 0));

        hoveredDivider = divider;
    }

    // 9. Cursor.
    auto shownCursor = juce::MouseCursor::NormalCursor;

    // The order is a ranking for areas that overlap: grip, divider, scope, then the clickable
    // drawings. A clickable area inside the scope therefore shows the up-down cursor.
    if (overGrip)
        shownCursor = juce::MouseCursor::UpDownResizeCursor;
    else if (divider >= 0)
        shownCursor = juce::MouseCursor::LeftRightResizeCursor;
    else if (vm::hits (activeScopeArea, 0, 0, pos))
        shownCursor = juce::MouseCursor::UpDownResizeCursor;
    else if (clickable)
        shownCursor = juce::MouseCursor::PointingHandCursor;

    setMouseCursor (shownCursor);
}

void VoiceSettingsComponent::mouseExit (const juce::MouseEvent&)
{
    // The route row and divider keep their light: the next move sets them right.
    if (gripHovered)
    {
        gripHovered = false;
        repaint (frame.stripGrip.expanded (0, scaled (3)));
    }

    if (hoveredBand != -1)
    {
        hoveredBand = -1;
        repaint (spectrumBounds.getSmallestIntegerContainer().expanded (2));
    }

    // Unlike the band, the step light is cleared with a full repaint, just as mouseMove sets it.
    if (hoveredGuidedStep != -1)
    {
        hoveredGuidedStep = -1;
        repaint();
    }
}

//==================================================================================================
// Press

void VoiceSettingsComponent::mouseDown (const juce::MouseEvent& e)
{
    using namespace voicelayout;
    namespace vm = voicesettingsmouse;
    // Flags left from an earlier gesture are dropped first. After that the steps run in order and
    // the first to take the press returns, so their order decides who wins where areas overlap.
    // The drag state set on the way is read by mouseDrag and cleared by mouseUp.
    scopeGateDragging = false;
    fileScrubbing = false;

    const auto pos = e.getPosition();
    // On macOS JUCE also counts a ctrl-click as a popup click, so right can be true while the left
    // button is down. That is why the scope test at the end asks for the left button and for not
    // right.
    const bool right = e.mods.isPopupMenu();
    const bool middle = e.mods.isMiddleButtonDown();
    // A double click arrives as a second press, after the first one has already started and ended
    // a drag.
    const bool doubleClick = e.getNumberOfClicks() >= 2;
    auto& state = editor.voicePanel;
    auto& recorder = editor.processor.recorder;

    // 1. The trigger tiles add and select pads.
    if (clickTriggerTile (pos))
        return;

    // 2. CAL: a vowel cell of the VOWELS step, then the guided steps and their takes.
    if (currentTab == kCal)
    {
        // Comes before the capture check below, so it is offered the press even while a take
        // records.
        if (clickVowelCell (pos))
            return;

        // While a guided take records, neither the take nor the step may change, so the capture
        // stays with the step it began in. The press then falls through to the later areas.
        const bool recording = vm::guidedTakeRecording (*this);

        if (guidedStep >= 0 && guidedStep < kNumSteps && ! recording)
        {
            const int takes = juce::jmin (takesInStep (guidedStep), kNumTakes);

            for (int j = 0; j < takes; ++j)
            {
                if (j == guidedCurrentTake[(size_t) guidedStep]
                    || ! vm::hits (calPage.takeRows[(size_t) (firstTakeOfStep (guidedStep) + j)], 0, 0, pos))
                    continue;

                // The choice is kept per step, so going to another step and back finds the same
                // take selected.
                guidedCurrentTake[(size_t) guidedStep] = j;
                // The tab switch shows the new take's buttons and lays the page out.
                selectTab (currentTab);
                repaint();
                return;
            }
        }

        // Works as an accordion: a press on a closed card opens it in place of the open one, and a
        // press on the open header closes it and leaves none open (-1).
        for (int i = 0; i < kNumSteps; ++i)
        {
            const bool expanded = i == guidedStep;

            if (! expanded && ! recording && vm::hits (calPage.stepCards[(size_t) i], 0, 0, pos))
            {
                guidedStep = i;
            }
            else if (expanded && ! recording && vm::hits (calPage.stepHeaders[(size_t) i], 0, 0, pos))
            {
                guidedStep = -1;
            }
            else
            {
                continue;
            }

            // The page changes height: let the height be chosen anew.
            height.tab = -1;
            selectTab (currentTab);
            return;
        }
    }

    // 3. An empty file strip asks for a file.
    if (vm::hits (frame.fileStrip, 0, 0, pos) && recorder.getFileLength() < 1)
    {
        // A strip that holds a file does not stop here; its presses go on to 12.6.
        openAudioFileChooser();
        return;
    }

    // 4. Card dividers.
    for (int i = 0; i < 2; ++i)
    {
        if (! vm::hits (frame.cardDividers[(size_t) i], scaled (3), 0, pos))
            continue;

        if (doubleClick)
        {
            // A double click resets all three weights, not just the pair beside this divider,
            // since the vowel weight is shared by both.
            state.cardAudio = PanelMouseMaths::kDefaultCardAudio;
            state.cardVowel = PanelMouseMaths::kDefaultCardVowel;
            state.cardPitch = PanelMouseMaths::kDefaultCardPitch;
        }
        else
        {
            // The start position and start weights are kept for the whole drag, so mouseDrag works
            // out each event from the press and rounding cannot build up.
            const auto pair = vm::dividerPair (*this, i);
            draggedDivider = i;
            dividerDragStartX = e.getScreenX();
            dividerDragStartWeights = { *pair[0], *pair[1] };
        }

        resized();
        repaint();
        return;
    }

    // 5..6. The GUARD knob's and SAVE KIT's right-click menus belong to the trigger page.
    if (right && clickGuardKnob (e))
        return;

    // 7. OUT: a capture pill steps through off, monitor only, record only, both.
    if (currentTab == kOut)
    {
        // Record comes first in each pair, monitor second. The rows follow the order of
        // capturePills and recordToggles: notes, expression, triggers.
        const std::array<std::pair<bool*, bool*>, 3> pills { std::pair { &state.recNotes, &state.monNotes },
                                                              std::pair { &state.recExpr, &state.monExpr },
                                                              std::pair { &state.recTrigs, &state.monTrigs } };

        for (size_t l = 0; l < pills.size(); ++l)
        {
            if (! vm::hits (outPage.capturePills[l], 0, 0, pos))
                continue;

            const auto next = PanelMouseMaths::nextCapturePill ({ *pills[l].first, *pills[l].second });
            *pills[l].first = next.record;
            *pills[l].second = next.monitor;
            // overdub is derived from recNotes and has to be set again wherever recNotes changes;
            // applyMonitorMenuChoice does the same.
            state.overdub = ! state.recNotes;
            applyMonitorMatrix();

            // The flags are already written, so the toggles only follow them; a notification would
            // run their callbacks for a change already made.
            for (size_t k = 0; k < 3; ++k)
                recordToggles[k].setToggleState (*pills[k].first, juce::dontSendNotification);

            repaint();
            return;
        }
    }

    // 8. TUNE, not listening: a detected key's chip sets that key.
    if (currentTab == kTune && ! keyListening)
    {
        // Limits the loop to chips that hold a result, and to the size of the chip array if there
        // are more results than chips.
        const int chips = juce::jmin (keyResultCount, (int) tunePage.keyChips.size());

        for (int m = 0; m < chips; ++m)
        {
            if (vm::hits (tunePage.keyChips[(size_t) m], 0, 0, pos))
            {
                applyDetectedKey (m);
                return;
            }
        }
    }

    // 9. The trigger take cells belong to the trigger page.
    if (clickTriggerTakeCell (e))
        return;

    // 10. Gate meter handles.
    if (vm::hits (frame.gateMeterRow, 0, 0, pos))
    {
        // 1 is the gate-on handle, 2 the gate-off handle, 0 neither. Gate on is tested first and
        // wins where the grown handles overlap. A press beside both is still used up here, but the
        // later drag moves no knob.
        gateDragHandle = vm::hits (gateOnHandleArea, scaled (3), 0, pos)    ? 1
                         : vm::hits (gateOffHandleArea, scaled (3), 0, pos) ? 2
                                                                            : 0;
        return;
    }

    // 11. Strip grip.
    if (vm::hits (frame.stripGrip, 0, scaled (3), pos))
    {
        if (! doubleClick)
        {
            gripDragging = true;
            // Screen position, because the drag resizes the panel itself and a position measured
            // inside a moving component could shift with it.
            gripDragStartY = e.getScreenY();
            gripDragStartExtra = stripExtraPx;
            return;
        }

        // A double click undoes the pinning, both in the panel's scaled pixels and in the editor's
        // stored layout. If just one were reset, the two would disagree about the strip's height.
        stripPinned = false;
        stripExtraPx = 0;
        state.stripExtra = 0;
        state.stripPinned = false;
        resized();
        repaint();
        return;
    }

    // 12.1 Spectrum filter handles.
    if (showSpectrum && vm::hits (frame.audioBody, 0, 0, pos))
    {
        // 1 is the low cut and 2 the high cut; mouseDrag passes the number on to the frequency
        // maths. As on the gate meter, a press between the handles ends here with 0.
        filterDragHandle = vm::hits (lowCutMarkerBounds, scaled (4), 0, pos)    ? 1
                           : vm::hits (highCutMarkerBounds, scaled (4), 0, pos) ? 2
                                                                                : 0;
        return;
    }

    // 12.2 MIC / FILE.
    if (vm::hits (frame.sourceSwitch, 0, 0, pos))
    {
        // The right half picks FILE, the centre pixel included: on a switch from x 100 to 180, a
        // press at 139 means MIC and one at 140 means FILE.
        setInputSource (pos.x >= frame.sourceSwitch.getCentreX());
        repaint();
        return;
    }

    // 12.3 MONITOR.
    if (vm::hits (frame.monitorPill, 0, 0, pos))
    {
        if (right)
        {
            showOutputMatrixMenu (true, frame.monitorPill);
            return;
        }

        // Starts from the editor's live state rather than the toggle's. applyMonitorMatrix has to
        // come after setVoiceInputEnabled, because it reads voiceInputEnabled to work out the
        // mutes.
        const bool on = ! editor.voiceInputEnabled;
        state.previewPlayback = on;
        editor.setVoiceInputEnabled (on);
        livePreviewToggle.setToggleState (on, juce::dontSendNotification);
        applyMonitorMatrix();
        repaint();
        return;
    }

    // 12.4 RECORD.
    if (vm::hits (frame.recordPill, 0, 0, pos))
    {
        if (right)
        {
            showOutputMatrixMenu (false, frame.recordPill);
            return;
        }

        // Arming with the microphone off switches it on first, so there is input to capture.
        // Disarming leaves the microphone as it is.
        if (! editor.recordArmed && ! editor.micOn)
            editor.setMicEnabled (true, false);

        editor.setRecordArmed (! editor.recordArmed);
        applyMonitorMatrix();
        repaint();
        return;
    }

    // 12.5 Route rows.
    if (currentTab == kRoutes && ! state.routeSlots.empty())
    {
        const int rows = juce::jmin ((int) state.routeSlots.size(), kNumRoutes);

        for (int j = 0; j < rows; ++j)
        {
            // j is the row on the page, route the index stored in that slot. The boxes are found
            // by row, the engine's settings by route; a slot whose value is no valid route is
            // skipped.
            const int route = state.routeSlots[(size_t) j];

            if (! juce::isPositiveAndBelow (route, kNumRoutes))
                continue;

            // The two small boxes are tested before the whole row, which would otherwise take
            // their presses and merely select the route.
            if (vm::hits (routesPage.routeMenuBoxes[(size_t) j], 4, 4, pos))
            {
                showRouteMenu (j);
                return;
            }

            if (vm::hits (routesPage.routeDirectionBoxes[(size_t) j], 3, 3, pos))
            {
                auto& invert = editor.processor.voiceEngine.routeInvert[(size_t) route];
                // The flag is atomic and is flipped straight in the engine; the repaint is then
                // enough to show the new direction.
                invert.exchange (! invert.load());
                repaint (routesPage.routeRowAreas[(size_t) j]);
                return;
            }

            if (vm::hits (routesPage.routeRowAreas[(size_t) j], 0, 0, pos))
            {
                if (route != selectedRoute)
                {
                    selectedRoute = route;
                    refreshRouteDetail();
                }

                return;
            }
        }
    }

    // 12.6 File strip.
    if (isFileMode() && vm::hits (frame.fileStrip, 0, 0, pos))
    {
        const float x = (float) pos.x;
        // Kept so that mouseUp can tell a plain click from a drag.
        filePressX = x;

        if (right)
        {
            // The press only anchors the region. The loop points change once mouseDrag gets a
            // region back, and a right click without a drag switches looping off in mouseUp.
            fileRegionDragging = true;
            fileRegionAnchor = fileXToFraction (x);
        }
        else if (middle)
        {
            filePanDragging = true;
            filePanLastX = x;
        }
        else
        {
            fileSeekDragging = true;
            // The press itself seeks, so a click without any drag moves the playback position too.
            recorder.seekFilePreviewNormalised (fileXToFraction (x));
        }

        repaint (frame.fileStrip.expanded (2));
    }
    // 12.7 Scope: a middle drag scrubs the file, a left drag sets a gate.
    else if (vm::calibratorIdle (*this) && vm::hits (activeScopeArea, 0, 0, pos))
    {
        if (middle && isFileMode())
        {
            fileScrubbing = true;
            fileScrubLastX = (float) pos.x;
        }
        else if (e.mods.isLeftButtonDown() && ! right && ! middle)
        {
            scopeGateDragging = true;
            // The half is settled by the press and kept, so a drag that strays over the centre
            // does not switch to the other gate midway.
            scopeDragRightHalf = (float) pos.x > activeScopeArea.toFloat().getCentreX();
            setGateFromScopeY ((float) pos.y);
        }
    }

    repaint();
}

//==================================================================================================
// Drag

void VoiceSettingsComponent::mouseDrag (const juce::MouseEvent& e)
{
    namespace vm = voicesettingsmouse;
    // The branches are ranked, and the first gesture found active takes the whole event.
    const auto pos = e.getPosition();
    auto& recorder = editor.processor.recorder;

    if (gateDragHandle != 0)
    {
        // The synchronous notification lets the knob's own callback handle the new value, so this
        // path has no store of its own. The filter handles below do it the other way round.
        const double db = PanelMouseMaths::meterDragDb ((float) pos.x, frame.gateMeterRow.getX(), frame.gateMeterRow.getWidth());
        (gateDragHandle == 1 ? noteOnKnob : noteOffKnob).setValue (db, juce::sendNotificationSync);
    }
    else if (draggedDivider == 0 || draggedDivider == 1)
    {
        const auto& s = editor.voicePanel;
        // Turns mouse pixels into card weight for the width the cards share at present.
        const float perPixel = PanelMouseMaths::weightsPerPixel (s.cardAudio, s.cardVowel, s.cardPitch, vm::usableStripWidth (*this));
        const auto weights = PanelMouseMaths::dragDivider (dividerDragStartWeights[0], dividerDragStartWeights[1],
                                                           (float) (e.getScreenX() - dividerDragStartX), perPixel);
        const auto pair = vm::dividerPair (*this, draggedDivider);
        *pair[0] = weights[0];
        *pair[1] = weights[1];
        resized();
        repaint();
    }
    else if (gripDragging)
    {
        const int extra = PanelMouseMaths::dragGrip (gripDragStartExtra, e.getScreenY() - gripDragStartY, scaled (vm::kStripBase));

        // Small moves may give the same extra height again; skipping them avoids a needless
        // resize.
        if (extra != stripExtraPx)
        {
            stripPinned = true;
            // Stored without the scale, so the saved height still fits when the panel is shown at
            // another scale.
            editor.voicePanel.stripExtra = PanelMouseMaths::unscaledStripExtra (extra, scale);
            editor.voicePanel.stripPinned = true;
            // Only the difference is added to the height: going from 20 to 35 extra pixels makes
            // the panel 15 taller. stripExtraPx has to be updated before setBounds, because JUCE
            // calls resized() from inside it.
            const int grow = extra - stripExtraPx;
            stripExtraPx = extra;
            setBounds (getX(), getY(), getWidth(), getHeight() + grow);
        }
    }
    else if (filterDragHandle != 0)
    {
        const float hz = PanelMouseMaths::filterDragHz (filterDragHandle, (float) pos.x, frame.audioBody.getX(),
                                                        frame.audioBody.getWidth());

        if (filterDragHandle == 1)
        {
            // The recorder takes the value directly and the knob merely shows it, so the knob is
            // set without a notification.
            recorder.highPassHz.exchange (hz);
            lowCutKnob.setValue (hz, juce::dontSendNotification);
        }
        else
        {
            recorder.lowPassHz.exchange (hz);
            highCutKnob.setValue (hz, juce::dontSendNotification);
        }

        repaint (frame.audioCard);
    }
    else if (isFileMode() && (fileSeekDragging || fileRegionDragging || filePanDragging || fileScrubbing))
    {
        const float x = (float) pos.x;
        const auto length = recorder.getFileLength();

        if (fileSeekDragging)
        {
            // length - 1 is the last sample, so the right edge stays inside the file. With 48000
            // samples, a fraction of 0.5 seeks to 23999.
            recorder.seekFilePreview ((juce::int64) ((double) (length - 1) * juce::jlimit (0.0, 1.0, fileXToFraction (x))));
        }
        else if (fileRegionDragging)
        {
            // When the drag yields no region, the loop points and the loop switch keep their
            // former values.
            if (const auto region = PanelMouseMaths::regionFromDrag (fileRegionAnchor, fileXToFraction (x), length,
                                                                     recorder.getSampleRate()))
            {
                recorder.loopStartSample.exchange (region->start);
                recorder.loopEndSample.exchange (region->end);
                recorder.previewLoop.exchange (true);
            }
        }
        else if (filePanDragging)
        {
            // Panning and scrubbing work from one event to the next, so the last x must be moved
            // on each time; left at the press, the whole distance would be added again with every
            // event.
            const auto view = PanelMouseMaths::panFileView ({ fileViewStart, fileViewEnd }, x - filePanLastX,
                                                            (float) frame.fileStrip.getWidth());
            filePanLastX = x;
            fileViewStart = view.start;
            fileViewEnd = view.end;
        }
        else
        {
            recorder.seekFilePreview (PanelMouseMaths::scrubPosition (recorder.filePlayPosition.load(), x - fileScrubLastX,
                                                                      recorder.getSampleRate(), length));
            fileScrubLastX = x;
            // Scrubbing leaves the strip's view and loop untouched, so it skips the repaint below.
            return;
        }

        repaint (frame.fileStrip.expanded (2));
    }
    else if (scopeGateDragging)
    {
        setGateFromScopeY ((float) pos.y);
    }
}

void VoiceSettingsComponent::mouseUp (const juce::MouseEvent& e)
{
    if (gripDragging)
    {
        gripDragging = false;
        repaint (frame.stripGrip.expanded (0, scaled (3)));
    }

    if (draggedDivider >= 0)
    {
        draggedDivider = -1;
        repaint();
    }

    gateDragHandle = 0;
    filterDragHandle = 0;

    // Has to run before the flags are cleared below, as it needs to know that a region drag was
    // under way. The loop points themselves are kept.
    if (fileRegionDragging && PanelMouseMaths::isRegionClick (filePressX, (float) e.getPosition().x))
    {
        editor.processor.recorder.previewLoop.exchange (false);
        repaint (frame.fileStrip.expanded (2));
    }

    scopeGateDragging = fileSeekDragging = fileScrubbing = fileRegionDragging = filePanDragging = false;
}

void VoiceSettingsComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The dividers and the grip take their double clicks as they go down.
    if (isFileMode() && voicesettingsmouse::hits (frame.fileStrip, 0, 0, e.getPosition()))
    {
        // The view is held as fractions of the file, so 0 to 1 shows all of it, whatever its
        // length.
        fileViewStart = 0.0;
        fileViewEnd = 1.0;
        repaint (frame.fileStrip.expanded (2));
    }
}

void VoiceSettingsComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    namespace vm = voicesettingsmouse;
    const auto pos = e.getPosition();
    const float dy = wheel.deltaY;

    if (isFileMode() && vm::hits (frame.fileStrip, 0, 0, pos))
    {
        // Passes the mouse's x along with the zoom factor, so the zoom knows where on the strip it
        // was asked for.
        zoomFileView (PanelMouseMaths::fileZoomFactor (dy), (float) pos.x);
    }
    else if (currentTab == voicelayout::kRoutes && routesPage.routeListMaxScroll > 0
             && vm::hits (routesPage.routeListArea, 0, 0, pos))
    {
        // The step is based on the scaled row pitch. The list is laid out anew afterwards, because
        // the row areas used for hits and painting move with the scroll.
        routeListScroll = PanelMouseMaths::scrollRouteList (routeListScroll, dy, scaled (voicelayout::kRoutePitch),
                                                            routesPage.routeListMaxScroll);
        resized();
        repaint();
    }
    else if (currentTab == voicelayout::kTune && vm::hits (tunePage.tuneGraphArea, 0, 0, pos))
    {
        tunerSpan = PanelMouseMaths::zoomTunerSpan (tunerSpan, dy);
        repaint (tunePage.tuneGraphArea);
    }
    else
    {
        // JUCE's default hands the wheel to the parent, so a scrolling container around the panel
        // still works wherever the panel has no use for the wheel.
        juce::Component::mouseWheelMove (e, wheel);
    }
}

//==================================================================================================
// The MONITOR / RECORD output matrix

void VoiceSettingsComponent::applyMonitorMatrix()
{
    // Everything is read afresh from the stored flags and the editor, so this must be called after
    // a monitor flag or the voice input changes, not before.
    const auto& state = editor.voicePanel;
    auto& engine = editor.processor.voiceEngine;
    const auto suppress = PanelMouseMaths::monitorMatrix (state.monNotes, state.monExpr, state.monTrigs,
                                                          editor.voiceInputEnabled, state.recordTakesOnPlay, keyListening);
    // The note mute also answers to the standalone's playback: its one writer holds both rules.
    storeVoiceNoteMute (editor, keyListening);
    engine.muteExpression.exchange (suppress.expression);
    engine.muteTriggers.exchange (suppress.triggers);

    // Shows the stored choices, not the mutes worked out above: a row stays ticked while listening
    // is off or suppressed for another reason.
    const std::array<bool, 3> shown { state.monNotes, state.monExpr, state.monTrigs };

    for (size_t i = 0; i < shown.size(); ++i)
        monitorToggles[i].setToggleState (shown[i], juce::dontSendNotification);
}

void VoiceSettingsComponent::applyMonitorMenuChoice (bool monitorRow, int result)
{
    // JUCE reports 0 when a menu is dismissed; without this check, result - 1 would index before
    // the array.
    if (result < 1 || result > 3)
        return;

    auto& s = editor.voicePanel;
    const std::array<bool*, 3> choiceFlags = monitorRow ? std::array<bool*, 3> { &s.monNotes, &s.monExpr, &s.monTrigs }
                                                  : std::array<bool*, 3> { &s.recNotes, &s.recExpr, &s.recTrigs };
    // Ids start at 1, so result 2 on the record row flips recExpr.
    auto& flag = *choiceFlags[(size_t) (result - 1)];
    flag = ! flag;

    // Monitor choices reach the engine at once through applyMonitorMatrix. Record choices just
    // change the stored flags, so here the toggles and overdub are brought in line by hand.
    if (monitorRow)
    {
        applyMonitorMatrix();
    }
    else
    {
        s.overdub = ! s.recNotes;

        for (size_t i = 0; i < choiceFlags.size(); ++i)
            recordToggles[i].setToggleState (*choiceFlags[i], juce::dontSendNotification);
    }

    repaint();
}

void VoiceSettingsComponent::showOutputMatrixMenu (bool monitorRow, juce::Rectangle<int> area)
{
    const auto& s = editor.voicePanel;
    const std::array<bool, 3> ticked = monitorRow ? std::array<bool, 3> { s.monNotes, s.monExpr, s.monTrigs }
                                                  : std::array<bool, 3> { s.recNotes, s.recExpr, s.recTrigs };
    juce::PopupMenu menu;

    // Ids start at 1 because JUCE keeps 0 for a dismissed menu; applyMonitorMenuChoice takes the 1
    // off again.
    for (int i = 0; i < 3; ++i)
        menu.addItem (i + 1, voicesettingsmouse::kMatrixItems[i], true, ticked[(size_t) i]);

    // The menu answers later, when the panel may already be gone. The safe pointer turns null in
    // that case and the choice is dropped.
    openPanelMenu (menu, area, [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this), monitorRow] (int result)
                   {
                       if (safe != nullptr)
                           safe->applyMonitorMenuChoice (monitorRow, result);
                   });
}

void VoiceSettingsComponent::openPanelMenu (const juce::PopupMenu& menu, juce::Rectangle<int> target,
                                            std::function<void (int)> done)
{
    // The target comes in panel coordinates, while the menu is placed on the screen.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (target));

    // A presenter, when one is set, shows the menu in place of JUCE and receives the same
    // callback. Otherwise a copy is shown, as showMenuAsync cannot be called on a const menu.
    if (presentMenu)
        presentMenu (menu, options, std::move (done));
    else
        juce::PopupMenu (menu).showMenuAsync (options, std::move (done));
}
