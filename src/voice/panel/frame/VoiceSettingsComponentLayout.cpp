// Placing the voice panel's controls from the plain geometry of VoicePanelLayout, and asking the
// window for the height the shown tab needs.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <cmath>

namespace
{
// Turns the rectangles computed by the voicelayout functions into control bounds and visibility,
// then works out whether the component should change height. A resize runs three stages in order:
// the frame shared by the tabs, the page of the current tab, and the height request. The stages
// share members: the frame result, contentHeight and bottomStripHeight feed the height request, so
// they must be filled before it runs. A control the page leaves out is collapsed to empty bounds,
// which also keeps its old position from affecting the measured height. The height change itself
// is posted for later, and applying it starts another layout pass.
constexpr float kScaleEpsilon = 0.001f;
constexpr int kComboTextPadding = 28;

// The layout inputs take item widths without the 28 px of combo padding, so it is taken off here.
// The 28 is a plain pixel count and is not multiplied by the panel scale; an item width of 120
// gives 92.
int widestItem (const juce::ComboBox& combo)
{
    return VoiceSettingsComponent::widestItemWidth (combo, 0) - kComboTextPadding;
}

// Measured with the 11 px bold font and no panel scale, because the layouts receive the scale as a
// separate input. Rounding up keeps a fractional width from being cut: 41.2 becomes 42. The
// caption is read on each call, so a changed button text is picked up on the next layout.
int textWidth (const juce::Button& button)
{
    return (int) std::ceil (VoiceStyle::juraBold (11.0f).getStringWidthFloat (button.getButtonText()));
}

/** Places controls and remembers which were placed, so every other page control can be given
    empty bounds afterwards. */
struct Placer
{
    // Plain pointers that own nothing. The list lives for one layoutPage call, and the controls
    // outlast it.
    std::vector<juce::Component*> placed;

    // A control counts as placed even when its rectangle is empty, so the final sweep leaves it
    // alone.
    void operator() (juce::Component& c, voicelayout::Rect r)
    {
        c.setBounds (r);
        placed.push_back (&c);
    }

    // Compares addresses with a linear search, which is cheap enough for a list of this size.
    bool contains (const juce::Component* c) const
    {
        return std::find (placed.begin(), placed.end(), c) != placed.end();
    }
};
} // namespace

// The sweep at the end of layoutPage works from this list. A control that a tab places must be
// listed here as well, or it keeps its bounds from that tab after the user switches to another
// one.
std::vector<juce::Component*> VoiceSettingsComponent::pageControls()
{
    // The list is built anew on each call, so it takes the current routesVowelMap pointer. That
    // entry may be null, and callers must check for it.
    std::vector<juce::Component*> all {
        &resetCalibrationButton, &clearTakesButton, &kitLabel, &padNameEditor, &padNoteCombo, &velocityFromHitToggle,
        &padTypeCombo, &cutSelfToggle, &triggerInputLabel, &triggerOutputLabel, &addTriggerButton, &deleteTriggerButton,
        &sampleButton, &saveKitButton, &loadKitButton, &resetAllButton, &guardKnob, &trigWaitCombo, &startGuidedButton,
        &triggersActiveToggle, &captureButton, &addRouteButton, &autoGainToggle, &gainLabel, &lowCutLabel, &highCutLabel,
        &gainKnob, &lowCutKnob, &highCutKnob, &inputPad, &curvePresetCombo, &gateOnLabel, &gateOffLabel, &clarityLabel,
        &breathLabel, &velWindowLabel, &splitLabel, &releaseLabel, &autoTuneLabel, &retuneLabel, &flexLabel, &humanizeLabel,
        &levelWinLabel, &dynamicsLabel, &hiddenCaptionLabel, &noteEntryLabel, &styleLabel, &keyLabel, &presetLabel,
        &tuneBindLabel, &emptySectionLabel, &noteOnKnob, &noteOffKnob, &clarityKnob, &breathKnob, &velWinKnob, &splitKnob,
        &releaseKnob, &autoTuneKnob, &retuneKnob, &lowKnob, &highKnob, &noteEntryCombo, &octaveLabel, &semitoneLabel,
        &octaveSlider, &semitoneSlider, &tuneBindCombo, &tuneBindLearnButton, &styleCombo, &flexKnob, &humanizeKnob,
        &pitchSmoothKnob, &keyCombo, &scaleCombo, &detectButton, &correctionPresetCombo, &invertCcToggle,
        &holdConsonantsToggle, &voicelessToggle, &fourteenBitToggle, &calibrateButton, &profileHint, &profileCombo,
        &profileNameEditor, &saveAsButton, &delProfileButton, &lockLabel, &lockKnob, &dynamicsKnob, &quietKnob, &fullKnob,
        &averagingKnob, &gateLinkToggle, &anchorQuietToggle, &monitorLabel, &recordLabel, &liveTraceToggle, &polishToggle,
        &printDetailLabel, &printDetailCombo, &allRoutesRateCombo, &formantScaleEditor, &sendLabel, &sendSlider,
        &vowelLabel, &vowelKnob, routesVowelMap.get(), &unshownNoteToggle, &livePreviewToggle, &spectrogramToggle,
        &flatNotesToggle, &recordOnPlayToggle, &previewPlaybackToggle, &pitchModeLabel, &timingLabel, &velocityLabel,
        &switchAtLabel, &pitchModeCombo, &timingCombo, &velocityCombo, &switchAtSlider, &keepInKeyToggle, &legatoToggle,
        &roundTripButton, &roundTripStatus, &scanButton, &fixLabel, &fixButton
    };

    for (size_t i = 0; i < (size_t) kNumTakes; ++i)
    {
        all.push_back (&takeRecordButtons[i]);
        all.push_back (&takeRedoButtons[i]);
    }

    // Each route contributes eight controls, taken from arrays that share the route index.
    for (size_t i = 0; i < (size_t) kNumRoutes; ++i)
        for (auto* c : std::initializer_list<juce::Component*> { &routeSourceCombos[i], &routeLearnButtons[i], &routeToggles[i],
                                                                  &routeTargetCombos[i], &routeRateCombos[i],
                                                                  &routeSmoothLabels[i], &routeSmoothKnobs[i], &routePads[i] })
            all.push_back (c);

    for (size_t i = 0; i < 3; ++i)
    {
        all.push_back (&recordToggles[i]);
        all.push_back (&monitorToggles[i]);
    }

    return all;
}

// The order matters: the scale is settled before anything is measured, the frame comes before the
// page because the page is laid out inside frame.content, and the height request comes last
// because it reads the finished bounds.
void VoiceSettingsComponent::resized()
{
    using namespace voicelayout;

    // 1. The first pass restores the strip's height and installs the knobs' help texts.
    if (! firstLayoutDone)
    {
        firstLayoutDone = true;
        // The stored extra height is limited before it is scaled, so the 0 to 400 range is in
        // unscaled units: a stored 900 counts as 400 and a stored -20 as 0.
        stripExtraPx = scaled (juce::jlimit (0, 400, editor.voicePanel.stripExtra));
        stripPinned = editor.voicePanel.stripPinned;
        lnf.setTipScale (scale);
        installKnobHelp ({ &tuneBindLabel, &autoGainToggle, &gainKnob, &averagingKnob, &dynamicsKnob, &quietKnob, &fullKnob,
                           &lowCutKnob, &highCutKnob, &noteOnKnob, &noteOffKnob, &clarityKnob, &breathKnob, &velWinKnob,
                           &splitKnob, &releaseKnob, &pitchSmoothKnob, &autoTuneKnob, &retuneKnob, &flexKnob, &humanizeKnob,
                           &octaveSlider, &semitoneSlider });
        tooltipWindow.setLookAndFeel (&lnf);
    }

    // 2. A new UI scale re-lays everything and chooses the height again.
    const float wanted = panelScale (uiScaleSource ? uiScaleSource() : scale);

    // Comparing with a tolerance of 0.001 keeps float noise from restarting the height choice: 1.0
    // to 1.0005 is ignored, 1.0 to 1.25 is taken.
    if (std::abs (wanted - scale) > kScaleEpsilon)
    {
        scale = wanted;
        lnf.setTipScale (scale);
        // No tab has index -1, so the remembered height no longer belongs to the current tab when
        // requestHeight runs at the end of this pass.
        height.tab = -1;
    }

    // 3..15: the frame.
    sectionHeads.clear();
    // Not every tab fills these lists: calibration and triggers set neither. Without clearing,
    // they would keep the captions and cards of the tab shown before.
    outCards.clear();
    contentHeight = 0;

    const bool file = isFileMode();
    const bool standalone = isStandaloneApp();
    FrameInput in;
    in.width = getWidth();
    in.height = getHeight();
    in.scale = scale;
    in.tab = currentTab;
    // File mode is tested first, so a standalone application in file mode gets the file row and
    // not the device row.
    in.inputRow = file ? InputRow::file : standalone ? InputRow::standalone : InputRow::plugin;
    in.cardAudio = editor.voicePanel.cardAudio;
    in.cardVowel = editor.voicePanel.cardVowel;
    in.cardPitch = editor.voicePanel.cardPitch;
    in.stripExtraPx = stripExtraPx;
    in.printTextWidth = textWidth (printButton);
    // Kept as a member because requestHeight later needs the top of the page area from it.
    frame = layoutFrame (in);

    savePresetButton.setBounds (frame.save);
    voicePresetCombo.setBounds (frame.presetCombo);

    playButton.setBounds (frame.playButton);
    speakerButton.setBounds (frame.throughButton);
    printButton.setBounds (frame.printButton);
    fileNameLabel.setBounds (frame.fileName);
    inputDeviceButton.setBounds (frame.deviceButton);
    busCombo.setBounds (frame.busCombo);
    // These three visibility rules mirror the inputRow choice, so exactly one group shows: the
    // file controls, the device button, or the bus combo. Changing one condition means changing
    // the other place too.
    setVisibleAll ({ &playButton, &speakerButton, &printButton, &fileNameLabel }, file);
    inputDeviceButton.setVisible (! file && standalone);
    busCombo.setVisible (! file && ! standalone);
    // Both buttons are hidden and emptied in each mode; the layout has no rectangle for them.
    setVisibleAll ({ &micButton, &fileButton }, false);
    micButton.setBounds ({});
    fileButton.setBounds ({});

    if (cardVowelMap != nullptr)
        cardVowelMap->setBounds (frame.vowelBody);

    waveButton.setBounds (frame.waveButton);
    freqButton.setBounds (frame.freqButton);
    rollButton.setBounds (frame.rollButton);
    wheelButton.setBounds (frame.wheelButton);

    for (size_t i = 0; i < (size_t) kNumTabs; ++i)
        tabButtons[i].setBounds (frame.tabs[i]);

    // This is the default scope area. The tracking tab replaces it with its own in layoutPage, so
    // the assignment must stay ahead of that call.
    activeScopeArea = frame.audioBody;

    // Stored for requestHeight, which passes the strip's height on to neededHeight.
    bottomStripHeight = frame.bottomStripHeight;
    delayLabel.setVisible (frame.status);
    delayLabel.setBounds (frame.delayLabel);
    setVisibleAll ({ &takeRow, &trashButton }, frame.takeRowShown);
    takeRow.setBounds (frame.takeRow);
    trashButton.setBounds (frame.trashButton);
    diagnosticsLabel.setVisible (false);
    diagnosticsLabel.setBounds ({});
    hintLabel.setBounds ({});

    // 14: the preview switches have no place.
    setVisibleAll ({ &livePreviewToggle, &recordOnPlayToggle, &previewPlaybackToggle }, false);

    // 16: the page, then every page control it did not place gets empty bounds.
    layoutPage (frame.content);

    // 17.
    requestHeight();
}

// Resets the page results, lets the current tab place its controls and set contentHeight, then
// empties the rest. The content rectangle comes from the frame laid out just before, so this must
// not run ahead of layoutFrame.
void VoiceSettingsComponent::layoutPage (juce::Rectangle<int> content)
{
    using namespace voicelayout;
    Placer place;
    // Only saves reallocations while placing; a longer list would still work.
    place.placed.reserve (160);
    // Clearing all six results first means that only the current tab's one holds rectangles
    // afterwards. The input tab keeps its result in a local variable and has no member to clear.
    calPage = {};
    trackPage = {};
    tunePage = {};
    routesPage = {};
    trigPage = {};
    outPage = {};

    switch (currentTab)
    {
        case kCal:
        {
            CalInput in;
            in.scale = scale;
            in.running = guidedMode;
            // Outside guided mode no step is current, which is passed as -1.
            in.currentStep = guidedMode ? guidedStep : -1;
            in.currentTake = guidedCurrentTake;
            // REDO has a place once the open take is done and nothing records.
            if (guidedMode && juce::isPositiveAndBelow (guidedStep, 3) && recordingStep < 0)
            {
                // Both indices are checked before use: the step must be 0 to 2 and the take 0 to
                // kGuidedTakeSlots - 1. With step 1 open at take 0, the answer is takeDone[1][0].
                // If the outer condition fails, redoShown stays as CalInput sets it up.
                const int take = guidedCurrentTake[(size_t) guidedStep];
                in.redoShown = juce::isPositiveAndBelow (take, kGuidedTakeSlots) && takeDone[(size_t) guidedStep][(size_t) take];
            }
            in.finishedSteps = finishedGuidedSteps();
            // One device check serves both the layout and the calDeviceWarning member, so the two
            // agree for this pass. Any non-empty text counts as a warning.
            in.deviceWarning = calDeviceWarning = checkInputDevice().text.isNotEmpty();
            in.vowelTemplates = editor.voiceProfile.hasVowelTemplates();
            in.saveAsText = textWidth (saveAsButton);
            in.scanText = textWidth (scanButton);
            in.resetText = textWidth (resetCalibrationButton);
            in.delText = textWidth (delProfileButton);
            in.calibrateText = textWidth (calibrateButton);
            in.roundTripText = textWidth (roundTripButton);
            calPage = layoutCal (content, in);
            const auto& p = calPage;

            place (startGuidedButton, p.startButton);
            place (profileCombo, p.profileCombo);
            place (saveAsButton, p.saveAs);
            place (scanButton, p.scan);
            place (resetCalibrationButton, p.reset);
            place (delProfileButton, p.del);
            place (calibrateButton, p.calibrate);
            place (resetAllButton, p.resetAll);

            for (size_t i = 0; i < (size_t) kNumTakes; ++i)
            {
                place (takeRecordButtons[i], p.recordButtons[i]);
                place (takeRedoButtons[i], p.redoButtons[i]);
            }

            // The round trip measures a device the application owns: standalone, microphone.
            const bool roundTrip = isStandaloneApp() && ! isFileMode();
            // The two controls receive bounds in either case; visibility alone decides whether
            // they show.
            setVisibleAll ({ &roundTripButton, &roundTripStatus }, roundTrip);
            place (roundTripButton, p.roundTrip);
            place (roundTripStatus, p.roundTripStatus);
            delProfileButton.setVisible (true);
            contentHeight = p.contentHeight;
            break;
        }

        case kInput:
        {
            InputInput in;
            in.scale = scale;
            in.advice = clipAdviceTicks > 0;
            // The fix button needs a positive correction as well as active advice. With advice
            // active and clipFixDb at 0, the label shows alone.
            in.fix = in.advice && clipFixDb > 0.0f;
            const auto p = layoutInput (content, in);
            fixLabel.setVisible (in.advice);
            fixButton.setVisible (in.fix);
            place (fixLabel, p.adviceLabel);
            place (fixButton, p.fixButton);
            place (inputPad, p.curvePad);
            place (curvePresetCombo, p.curveCombo);
            place (gainKnob, p.gain);
            place (lowCutKnob, p.lowCut);
            place (highCutKnob, p.highCut);
            place (noteOnKnob, p.noteOn);
            place (noteOffKnob, p.noteOff);
            place (averagingKnob, p.averaging);
            place (quietKnob, p.quiet);
            place (fullKnob, p.full);
            place (gateLinkToggle, p.gateLink);
            place (anchorQuietToggle, p.anchorQuiet);
            sectionHeads = p.sectionHeads;
            contentHeight = p.contentHeight;
            break;
        }

        case kTrack:
        {
            TrackInput in;
            in.scale = scale;
            // Combo widths follow their longest items, so refilling a combo takes effect here only
            // at the next layout.
            in.noteEntryWidest = widestItem (noteEntryCombo);
            in.styleWidest = widestItem (styleCombo);
            trackPage = layoutTrack (content, in);
            const auto& p = trackPage;
            place (noteEntryLabel, p.noteEntryLabel);
            place (noteEntryCombo, p.noteEntryCombo);
            place (styleLabel, p.styleLabel);
            place (styleCombo, p.styleCombo);
            place (clarityKnob, p.clarity);
            place (breathKnob, p.breath);
            place (velWinKnob, p.velWin);
            place (splitKnob, p.split);
            place (releaseKnob, p.release);
            place (holdConsonantsToggle, p.holdThroughConsonants);
            place (voicelessToggle, p.voicelessStart);
            // Overrides the scope area that resized took from the frame's audio card.
            activeScopeArea = p.trackScopeArea;
            sectionHeads = p.sectionHeads;
            contentHeight = p.contentHeight;
            break;
        }

        case kTune:
        {
            TuneInput in;
            in.scale = scale;
            in.presetWidest = widestItem (correctionPresetCombo);
            in.keyWidest = widestItem (keyCombo);
            in.scaleWidest = widestItem (scaleCombo);
            in.bindWidest = widestItem (tuneBindCombo);
            tunePage = layoutTune (content, in);
            const auto& p = tunePage;
            place (presetLabel, p.presetLabel);
            place (correctionPresetCombo, p.presetCombo);
            place (keyLabel, p.keyLabel);
            place (keyCombo, p.keyCombo);
            place (scaleCombo, p.scaleCombo);
            place (detectButton, p.detect);
            place (tuneBindLabel, p.bindLabel);
            place (tuneBindCombo, p.bindCombo);
            place (tuneBindLearnButton, p.learn);
            place (pitchSmoothKnob, p.smooth);
            place (autoTuneKnob, p.autoTune);
            place (retuneKnob, p.retune);
            place (flexKnob, p.flex);
            place (humanizeKnob, p.humanize);
            place (lowKnob, p.low);
            place (highKnob, p.high);
            sectionHeads = p.sectionHeads;
            contentHeight = p.contentHeight;
            break;
        }

        case kRoutes:
        {
            RoutesInput in;
            in.scale = scale;
            in.slots = editor.voicePanel.routeSlots;
            in.selectedRoute = selectedRoute;
            in.scroll = routeListScroll;
            routesPage = layoutRoutes (content, in);
            const auto& p = routesPage;
            // The layout hands back the scroll position it used, and storing it makes the next
            // pass start from that value.
            routeListScroll = p.routeListScroll;

            for (size_t r = 0; r < (size_t) kNumRoutes; ++r)
            {
                // Each route's controls are placed, with or without a row in the list, so the
                // sweep skips them. Their visibility is decided separately below.
                place (routePads[r], p.pads[r]);
                place (routeSmoothKnobs[r], p.smoothKnobs[r]);
                place (routeToggles[r], p.enableToggles[r]);
                place (routeTargetCombos[r], p.targetCombos[r]);
                place (routeSourceCombos[r], p.sourceCombos[r]);
                routeSourceCombos[r].setVisible (p.sourceShown[r]);

                // The slots hold the route numbers that have a row. With slots {0, 3}, route 3 has
                // one and route 1 does not. The switch and target combo also need the row to be in
                // view, so rows scrolled away do not leave controls behind.
                const bool hasRow = std::find (in.slots.begin(), in.slots.end(), (int) r) != in.slots.end();
                routeToggles[r].setVisible (hasRow && p.rowInView[r]);
                routeTargetCombos[r].setVisible (hasRow && p.rowInView[r]);
            }

            // Two knobs share one rectangle: route 0 shows the dynamics knob and any other
            // selection the vowel knob. The one not chosen is never placed, so the sweep empties
            // it. The casts give both branches the same type.
            place (selectedRoute == 0 ? (juce::Component&) dynamicsKnob : (juce::Component&) vowelKnob, p.dynamicsOrVowel);
            place (lockKnob, p.lock);
            place (invertCcToggle, p.invert);
            place (addRouteButton, p.addRoute);
            addRouteButton.setVisible (p.addRouteShown);
            sectionHeads = p.sectionHeads;
            contentHeight = p.contentHeight;
            break;
        }

        case kTrig:
        {
            TrigInput in;
            in.scale = scale;
            in.active = triggersActiveToggle.getToggleState();
            in.pads = (int) triggerPads.size();
            // An empty pad list gives false here.
            in.anyReject = std::any_of (triggerPads.begin(), triggerPads.end(),
                                        [] (const TriggerPad& pad) { return pad.type == TriggerPad::reject; });
            in.speedWidest = widestItem (trigWaitCombo);
            in.typeWidest = widestItem (padTypeCombo);
            in.noteWidest = widestItem (padNoteCombo);
            trigPage = layoutTrig (content, in);
            const auto& p = trigPage;
            place (trigWaitCombo, p.speedCombo);
            place (triggersActiveToggle, p.activeToggle);

            // With triggers inactive, only the speed combo and the active switch are placed; the
            // sweep below removes the pad controls from the page.
            if (in.active)
            {
                place (deleteTriggerButton, p.deleteButton);
                place (padNameEditor, p.nameEditor);
                place (triggerInputLabel, p.inputLabel);
                place (guardKnob, p.guard);
                place (captureButton, p.capture);
                place (clearTakesButton, p.clear);
                place (padTypeCombo, p.typeCombo);
                place (triggerOutputLabel, p.outputLabel);
                place (padNoteCombo, p.noteCombo);
                place (sampleButton, p.sample);
                place (velocityFromHitToggle, p.velocityFromHit);
                place (cutSelfToggle, p.cutSelf);
                place (saveKitButton, p.saveKit);
                place (loadKitButton, p.loadKit);
                place (kitLabel, p.kitLabel);
            }

            contentHeight = p.contentHeight;
            break;
        }

        case kOut:
        {
            OutInput in;
            in.scale = scale;
            // Policy 1 selects the plain variant of the page, which also decides below whether the
            // switch-at, timing and legato controls are visible.
            in.plain = editor.processor.voiceEngine.bendPolicy.load() == 1;
            in.pitchModeWidest = widestItem (pitchModeCombo);
            in.timingWidest = widestItem (timingCombo);
            in.printWidest = widestItem (printDetailCombo);
            outPage = layoutOut (content, in);
            const auto& p = outPage;
            // This rectangle also anchors keepInKeyToggle, which starts scaled (8) to the right of
            // the combo and ends level with the velocity combo. If the mode combo spans 100 to
            // 220, the gap is 8 and the velocity combo ends at 400, the toggle spans 228 to 400.
            place (pitchModeCombo, p.pitchModeCombo);

            // Keeping notes in key decides which note a pitch commits to: it sits beside the mode.
            place (keepInKeyToggle, p.pitchModeCombo.withX (p.pitchModeCombo.getRight() + scaled (8))
                                        .withRight (p.velocityCombo.getRight()));
            place (velocityLabel, p.velocityLabel);
            place (velocityCombo, p.velocityCombo);
            place (switchAtLabel, p.switchAtLabel);
            place (switchAtSlider, p.switchAtSlider);
            place (timingLabel, p.timingLabel);
            place (timingCombo, p.timingCombo);
            place (legatoToggle, p.legato);
            // Bounds are given in both variants, so hiding is what keeps these controls off the
            // page, and out of the height measurement, when the policy is not plain.
            setVisibleAll ({ &switchAtLabel, &switchAtSlider, &timingLabel, &timingCombo, &legatoToggle }, in.plain);
            place (liveTraceToggle, p.liveTrace);
            place (spectrogramToggle, p.spectrogram);
            place (polishToggle, p.polish);
            place (octaveLabel, p.octaveLabel);
            place (octaveSlider, p.octaveSlider);
            place (semitoneLabel, p.semitoneLabel);
            place (semitoneSlider, p.semitoneSlider);
            place (printDetailLabel, p.printLabel);
            place (printDetailCombo, p.printCombo);
            place (fourteenBitToggle, p.fourteenBit);
            outCards = p.outCards;
            contentHeight = p.contentHeight;
            break;
        }

        default:
            break;
    }

    // Runs for an unknown tab too, in which case each listed control ends up empty. Only bounds
    // change here, not visibility, so a control reappears when its tab places it again. The null
    // check covers the vowel map pointer.
    for (auto* c : pageControls())
        if (c != nullptr && ! place.contains (c))
            c->setBounds ({});
}

// Measures how tall the page needs to be and posts a resize if chooseHeight asks for one. It
// relies on the bounds and visibility set earlier in the same pass.
void VoiceSettingsComponent::requestHeight()
{
    int lowest = 0;

    // Hidden children are skipped, and emptied ones have a bottom of 0, so neither can stretch the
    // window. A visible child left with stale bounds would.
    for (auto* child : getChildren())
        if (child->isVisible())
            lowest = juce::jmax (lowest, child->getBottom());

    // The route list area is a rectangle and not a child component, so the loop above cannot see
    // it.
    if (currentTab == voicelayout::kRoutes)
        lowest = juce::jmax (lowest, routesPage.routeListArea.getBottom());

    const int needed = voicelayout::neededHeight (scale, frame.pageArea.getY(), contentHeight, bottomStripHeight, lowest);
    const auto request = voicelayout::chooseHeight (height, currentTab, needed, getWidth(), getHeight(), scale, gripDragging);

    // Without a postAsync function the request is dropped and the height stays as it is.
    if (request.kind == voicelayout::HeightRequest::Kind::none || ! postAsync)
        return;

    // Resizing is deferred because this code runs inside resized, and calling setSize here would
    // re-enter the layout. The component may be deleted before the callback runs, hence the
    // SafePointer; the request is copied into the callback.
    postAsync ([safe = juce::Component::SafePointer<VoiceSettingsComponent> (this), request]
    {
        if (safe == nullptr)
            return;

        // The height is read again because it may have changed since the request was posted.
        const int h = safe->getHeight();
        // A setTo request may grow or shrink the panel but ignores differences up to 2 px: from
        // 600, a target of 602 is skipped and 603 applied. Any other kind only grows: from 600,
        // 640 is applied and 560 is not. The tolerance also helps repeated layout passes settle.
        const bool apply = request.kind == voicelayout::HeightRequest::Kind::setTo ? std::abs (request.y - h) > 2 : h < request.y;

        if (! apply)
            return;

        // The target must be stored before setSize, which calls resized at once; that nested pass
        // hands the height state to chooseHeight again.
        safe->height.target = request.y;
        safe->setSize (safe->getWidth(), request.y);
    });
}

//==================================================================================================
// The frame's painting: the page card, the cards and the captions the layout made.
