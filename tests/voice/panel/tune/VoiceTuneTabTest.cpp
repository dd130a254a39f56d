/*
 * Works the panel's controls through synchronous notifications, direct callback calls and a
 * hand-built mouse click, then compares what reached the engine, the editor's voicePanel state and
 * the processor's tuneBind. Settings a test wants the controls to start from have to be stored
 * before build(), which reads them. The tests step time themselves, with timerCallback for the
 * page's tick and countKeyTick for listening. Messages to the user are checked through banner(),
 * which joins two lines with " | ".
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"

#include <functional>
#include <vector>

// The TRACK and TUNE tabs on a real processor and editor without a window: what their controls
// store, the correction presets, the trusted range, the Tune Bind, and DETECT from the first
// press to a result clicked.

namespace
{

// Hides the base rig's build() with one that also redirects the panel's postAsync into a list.
// Calls posted after that point are kept and not run, so a test sees just what the control did at
// once.
struct TuneRig : nvtest::VoicePanelRig
{
    VoiceSettingsComponent& build()
    {
        VoicePanelRig::build();
        panel->postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        return *panel;
    }

    // With both lines empty banner() reads " | ", so a later check for that text proves that the
    // step in between said nothing.
    void clearBanner() { editor.roll.notices.bannerLine1 = editor.roll.notices.bannerLine2 = {}; }

    // Refers into the editor of the base class, which is constructed before this member. It is
    // therefore usable before build(), when the starting values are stored.
    VoiceEngine& engine = editor.processor.voiceEngine;
    std::vector<std::function<void()>> posted;
};

/** Sings notes into a listening panel: each held for five ticks, then a tick of silence. */
void sing (VoiceSettingsComponent& panel, std::initializer_list<int> notes)
{
    // The silent tick ends a note, so a phrase can come back to a pitch and have it counted again:
    // 69, 72, 76, 69 takes 24 ticks and counts as four notes.
    for (int note : notes)
    {
        for (int t = 0; t < 5; ++t)
            panel.countKeyTick (note, (float) note);

        panel.countKeyTick (-1, -1.0f);
    }
}
} // namespace

TEST (VoiceTuneTab, TrackControlsStoreTheirSettingsAndTheStyleTable)
{
    TuneRig r;
    // Entry modes are stored from 0 while combo ids start at 1, so mode 3 shows the fourth item.
    // Further down, choosing id 2 stores mode 1.
    r.engine.noteEntryMode.store (3);
    r.engine.sensitivity.store (0.9f);
    auto& panel = r.build();

    // Stored values as the controls start from them: the last entry mode, CLARITY held to 20..70 %.
    EXPECT_EQ (panel.noteEntryCombo.getText(), "Staccato - one per hit");
    // The stored 0.9 would be 90 %, above the knob's upper limit, so the knob starts at 70.
    EXPECT_DOUBLE_EQ (panel.clarityKnob.getValue(), 70.0);

    struct Style
    {
        int id;
        float slew, clarity;
    };

    // A style writes its slew limit and its own clarity figure to the engine. That figure is kept
    // apart from sensitivity, which the CLARITY knob writes.
    for (const auto& s : { Style { 1, 45.0f, 0.75f }, Style { 2, 200.0f, 0.55f }, Style { 3, 80.0f, 0.85f },
                           Style { 4, 25.0f, 0.7f }, Style { 5, 120.0f, 0.6f } })
    {
        SCOPED_TRACE (s.id);
        panel.styleCombo.setSelectedId (s.id, juce::sendNotificationSync);
        EXPECT_EQ (r.editor.voicePanel.style, s.id);
        EXPECT_FLOAT_EQ (r.engine.styleMaxSlew.load(), s.slew);
        EXPECT_FLOAT_EQ (r.engine.styleSolidClarity.load(), s.clarity);
    }

    // "Talk (speech)" turns auto-tune off; a later style leaves it off.
    panel.styleCombo.setSelectedId (1, juce::sendNotificationSync);
    // Raised to 80 % first, so that the zero below can only come from choosing style 5.
    panel.autoTuneKnob.setValue (80.0, juce::sendNotificationSync);
    panel.styleCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.engine.autoTuneAmount.load(), 0.0f);
    EXPECT_DOUBLE_EQ (panel.autoTuneKnob.getValue(), 0.0);
    panel.styleCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.engine.autoTuneAmount.load(), 0.0f);

    // CLARITY cannot leave 20..70 % from the panel.
    panel.clarityKnob.setValue (5.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.engine.sensitivity.load(), 0.2f);
    panel.clarityKnob.setValue (95.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.engine.sensitivity.load(), 0.7f);

    // Pairs the action on a control with the check of what it stored, so one loop can cover
    // combos, knobs and toggles alike.
    struct Control
    {
        const char* name;
        std::function<void()> move;
        std::function<bool()> stored;
    };

    // The toggles are set to the opposite of the engine's present value, which makes the move a
    // real change whatever the default is. BREATH is stored as a fraction, 35 % as 0.35, and so is
    // compared approximately; the knobs checked with == store their value unscaled.
    const Control controls[] = {
        { "Note Entry", [&] { panel.noteEntryCombo.setSelectedId (2, juce::sendNotificationSync); },
          [&] { return r.engine.noteEntryMode.load() == 1; } },
        { "BREATH", [&] { panel.breathKnob.setValue (35.0, juce::sendNotificationSync); },
          [&] { return juce::approximatelyEqual (r.engine.breathGuard.load(), 0.35f); } },
        { "VEL WIN", [&] { panel.velWinKnob.setValue (12.0, juce::sendNotificationSync); },
          [&] { return r.engine.velLookaheadMs.load() == 12.0f; } },
        { "SPLIT", [&] { panel.splitKnob.setValue (9.0, juce::sendNotificationSync); },
          [&] { return r.engine.splitInterval.load() == 9.0f; } },
        { "RELEASE", [&] { panel.releaseKnob.setValue (125.0, juce::sendNotificationSync); },
          [&] { return r.engine.releaseMs.load() == 125.0f; } },
        { "Hold notes through consonants", [&] { panel.holdConsonantsToggle.setToggleState (! r.engine.offOnGateOffOnly.load(), juce::sendNotificationSync); },
          [&] { return r.engine.offOnGateOffOnly.load() == panel.holdConsonantsToggle.getToggleState(); } },
        { "Voiceless sounds start notes", [&] { panel.voicelessToggle.setToggleState (! r.engine.noiseStartsNotes.load(), juce::sendNotificationSync); },
          [&] { return r.engine.noiseStartsNotes.load() == panel.voicelessToggle.getToggleState(); } },
    };

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.name);
        c.move();
        EXPECT_TRUE (c.stored());
    }

    EXPECT_TRUE (panel.noteEntryCombo.getTooltip().isNotEmpty());
}

TEST (VoiceTuneTab, RangeKnobsKeepThreeSemitonesAndReadNoteNames)
{
    TuneRig r;
    // This range is stored before build(), so the knobs open at 40 and 70 and the limits below can
    // be worked out from those two numbers.
    r.engine.pitchRangeLo.store (40.0f);
    r.engine.pitchRangeHi.store (70.0f);
    auto& panel = r.build();

    EXPECT_EQ (panel.lowKnob.getTextFromValue (36.0), "C3");
    EXPECT_EQ (panel.highKnob.getTextFromValue (60.0), "C5");

    // LOW dragged within two semitones of HIGH stops at HIGH - 3, and the profile follows.
    panel.lowKnob.setValue (69.0, juce::sendNotificationSync);
    // HIGH is at 70 and 69 would leave a single semitone, so LOW is held at 70 - 3 = 67. The knob,
    // the engine and the profile must agree on the limited value, not on the one that was dragged
    // to.
    EXPECT_DOUBLE_EQ (panel.lowKnob.getValue(), 67.0);
    EXPECT_FLOAT_EQ (r.engine.pitchRangeLo.load(), 67.0f);
    EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchLoNote, 67.0f);

    // LOW now stands at 67, so 68 is too close in the other direction and HIGH is lifted to 67 + 3
    // = 70.
    panel.highKnob.setValue (68.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.highKnob.getValue(), 70.0);
    EXPECT_FLOAT_EQ (r.engine.pitchRangeHi.load(), 70.0f);
    EXPECT_FLOAT_EQ (r.editor.voiceProfile.pitchHiNote, 70.0f);
}

TEST (VoiceTuneTab, APresetSetsTheFiveKnobsAndItsNameClearsOnceAKnobMoves)
{
    TuneRig r;
    auto& panel = r.build();
    // The check that clears a preset's name runs in TUNE's tick, so that tab has to be the
    // selected one.
    panel.selectTab (voicelayout::kTune);

    panel.correctionPresetCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (panel.autoTuneKnob.getValue(), 100.0);
    EXPECT_DOUBLE_EQ (panel.retuneKnob.getValue(), 5.0);
    EXPECT_DOUBLE_EQ (panel.flexKnob.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (panel.humanizeKnob.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (panel.pitchSmoothKnob.getValue(), 3.0);
    // AUTO-TUNE is a percentage on the knob and a fraction in the engine, 100 becoming 1.0. The
    // retune time is stored as it reads, and the smoothing window as a whole number.
    EXPECT_FLOAT_EQ (r.engine.autoTuneAmount.load(), 1.0f);
    EXPECT_FLOAT_EQ (r.engine.retuneMs.load(), 5.0f);
    EXPECT_FLOAT_EQ (r.engine.flexAmount.load(), 0.0f);
    EXPECT_FLOAT_EQ (r.engine.humanizeAmt.load(), 0.0f);
    EXPECT_EQ (r.engine.pitchSmoothWin.load(), 3);
    EXPECT_EQ (r.banner(), "Hard tune loaded | Five correction knobs set. Adjust freely.");

    // The knobs as loaded keep the name through ticks.
    panel.timerCallback();
    EXPECT_EQ (panel.correctionPresetCombo.getSelectedId(), 3);

    // A moved knob clears it on TUNE's next tick, not before, and not on another tab.
    panel.retuneKnob.setValue (10.0, juce::sendNotificationSync);
    // Moving the knob stores its value but leaves the combo alone; comparing the knobs with the
    // preset is left to the tick.
    EXPECT_EQ (panel.correctionPresetCombo.getSelectedId(), 3);
    panel.selectTab (voicelayout::kTrack);
    panel.timerCallback();
    EXPECT_EQ (panel.correctionPresetCombo.getSelectedId(), 3);
    panel.selectTab (voicelayout::kTune);
    panel.timerCallback();
    // Id 0 is a JUCE combo box with nothing selected. Clearing the name must not touch the knobs,
    // so the moved retune time of 10 stays in the engine.
    EXPECT_EQ (panel.correctionPresetCombo.getSelectedId(), 0);
    EXPECT_FLOAT_EQ (r.engine.retuneMs.load(), 10.0f);

    // With nothing chosen the handler leaves the knobs alone and says nothing.
    r.clearBanner();
    // Called directly, since the combo already has no selection and offers no item that would
    // reach this case.
    panel.applyCorrectionPreset();
    EXPECT_DOUBLE_EQ (panel.retuneKnob.getValue(), 10.0);
    EXPECT_EQ (r.banner(), " | ");
}

TEST (VoiceTuneTab, TuneBindShowsTheStoredBindingAndEachItemStoresItsRow)
{
    struct Stored
    {
        int source;
        bool hold;
        int keyMode;
        int item;
        bool learn;
    };

    // Built over a stored binding, the box shows it and building stores nothing.
    for (const auto& s : { Stored { -1, true, 0, 1, false }, Stored { 0, true, 0, 2, true }, Stored { 0, true, 1, 3, true },
                           Stored { 1, false, 0, 5, false }, Stored { 3, true, 0, 7, false } })
    {
        SCOPED_TRACE (s.item);
        // A new rig for each row, because the binding has to be in place before the panel is built
        // over it.
        TuneRig r;
        auto& state = r.editor.voicePanel;
        auto& bind = r.editor.processor.tuneBind;
        state.tuneBindSource = s.source;
        state.tuneBindHold = s.hold;
        bind.keyMode.store (s.keyMode);
        // A marker that must survive build(). Choosing "Always on" resets the learned key to -1,
        // so finding 61 afterwards shows that displaying the first row did not run that choice's
        // handler.
        bind.learnedKey.store (61);
        auto& panel = r.build();

        EXPECT_EQ (panel.tuneBindCombo.getSelectedId(), s.item);
        EXPECT_EQ (panel.tuneBindLearnButton.isEnabled(), s.learn);
        EXPECT_FALSE (state.tuneBindChosen);
        EXPECT_EQ (state.tuneBindSource, s.source);
        EXPECT_EQ (bind.learnedKey.load(), 61);
    }

    TuneRig r;
    auto& state = r.editor.voicePanel;
    auto& bind = r.editor.processor.tuneBind;
    auto& panel = r.build();

    // Neighbouring ids differ because a JUCE combo box sends no change when its current id is set
    // again. Ending on 1 also makes the 7 chosen after the loop a change.
    for (int id : { 2, 3, 4, 5, 6, 7, 1 })
    {
        SCOPED_TRACE (id);
        panel.tuneBindCombo.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_TRUE (state.tuneBindChosen);
        EXPECT_EQ (panel.tuneBindLearnButton.isEnabled(), id == 2 || id == 3);
    }

    panel.tuneBindCombo.setSelectedId (7, juce::sendNotificationSync);
    EXPECT_EQ (state.tuneBindSource, 3);
    EXPECT_TRUE (state.tuneBindHold);
    panel.tuneBindCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FALSE (state.tuneBindHold);
    panel.tuneBindCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (bind.keyMode.load(), 1);
    // Item 3 sets the key mode and leaves hold alone, so the false seen here is still the one item
    // 5 stored.
    EXPECT_FALSE (state.tuneBindHold);

    // "Always on" drops a learned key and disarms learning.
    panel.tuneBindLearnButton.onClick();
    EXPECT_TRUE (bind.learnArmed.load());
    // A key is put in place while learning is armed, so the choice below has both to undo.
    bind.learnedKey.store (64);
    panel.tuneBindCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (state.tuneBindSource, -1);
    EXPECT_EQ (bind.learnedKey.load(), -1);
    EXPECT_FALSE (bind.learnArmed.load());
}

TEST (VoiceTuneTab, DetectListensCountsAndNamesTheKey)
{
    TuneRig r;
    // Voice input starts off, so listening has to switch it on and, when it ends, give it back.
    r.editor.voiceInputEnabled = false;
    auto& panel = r.build();

    // Too few notes: no result, and the banner says how many were heard.
    struct Phrase
    {
        std::vector<int> notes;
        const char* banner;
    };

    // Three notes are refused here and four are accepted below, which places the minimum at four.
    // Hearing nothing gets a message of its own that points at the mic.
    const Phrase shortPhrases[] = {
        { { 60, 64, 67 }, "Not enough to go on | Only 3 notes heard. Sing a phrase or two so the key has something to stand on." },
        { {}, "Not enough to go on | No sung notes were heard - check the mic and try again." },
    };

    for (const auto& p : shortPhrases)
    {
        SCOPED_TRACE (p.banner);
        panel.detectButton.onClick();
        EXPECT_TRUE (panel.keyListening);
        EXPECT_EQ (panel.detectButton.getButtonText(), "LISTENING");
        EXPECT_TRUE (r.editor.voiceInputEnabled);
        EXPECT_EQ (r.banner(), "Key detect | Sing a melody - a phrase or two is plenty.");

        // sing() takes an initializer list and the phrase holds a vector, so the notes go in one
        // by one. The silent tick after each keeps the count the same as for a whole phrase.
        for (int note : p.notes)
            sing (panel, { note });

        panel.toggleKeyDetect();
        EXPECT_FALSE (panel.keyListening);
        EXPECT_EQ (panel.detectButton.getButtonText(), "DETECT");
        EXPECT_FALSE (r.editor.voiceInputEnabled);
        EXPECT_EQ (panel.keyResultCount, 0);
        EXPECT_EQ (panel.formatDetectedKey (0), "");
        EXPECT_EQ (r.banner(), juce::String (p.banner));
    }

    // Four notes, ending on A: A minor first; a listening run clears the results it follows.
    panel.toggleKeyDetect();
    sing (panel, { 69, 72, 76, 69 });
    EXPECT_EQ (panel.keyNotesHeard, 4);
    // Pitch classes count from C as 0, so note 69 gives 69 % 12 = 9, which is A.
    EXPECT_EQ (panel.keyFirstPitchClass, 9);
    EXPECT_EQ (panel.keyLastPitchClass, 9);
    panel.toggleKeyDetect();
    // Three candidates are kept, at indexes 0 to 2. An index on either side of them formats as
    // empty text instead of reading past the results.
    ASSERT_EQ (panel.keyResultCount, 3);
    EXPECT_EQ (panel.formatDetectedKey (0), "A minor");
    EXPECT_EQ (panel.formatDetectedKey (3), "");
    EXPECT_EQ (panel.formatDetectedKey (-1), "");

    // A row past the results does nothing; a click on a result's chip sets the key and scale.
    r.clearBanner();
    const int keyBefore = panel.keyCombo.getSelectedId();
    panel.applyDetectedKey (3);
    EXPECT_EQ (panel.keyCombo.getSelectedId(), keyBefore);
    EXPECT_EQ (r.banner(), " | ");

    panel.selectTab (voicelayout::kTune);
    const auto chip = panel.tunePage.keyChips[0].getCentre().toFloat();
    // An empty rectangle would put the click on no chip, and the failures after it would mislead,
    // so the test stops here first.
    ASSERT_FALSE (panel.tunePage.keyChips[0].isEmpty());
    panel.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), chip,
                                       juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                       juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &panel,
                                       &panel, juce::Time(), chip, juce::Time(), 1, false));
    // Combo ids start at 1, so pitch class 9 is item 10. songKey keeps that id, while tuneRoot
    // keeps the pitch class itself, 9. Scale item 3 is minor.
    EXPECT_EQ (panel.keyCombo.getSelectedId(), 10);
    EXPECT_EQ (panel.scaleCombo.getSelectedId(), 3);
    EXPECT_EQ (r.editor.voicePanel.songKey, 10);
    EXPECT_EQ (r.editor.voicePanel.scale, 3);
    EXPECT_EQ (r.editor.voicePanel.scaleSel, 3);
    EXPECT_EQ (r.editor.voicePanel.tuneRoot, 9);
    EXPECT_EQ (r.banner(), "Key set | A minor - auto-tune targets follow it now.");

    // Starting to listen again is what empties the old results, before any note is sung. A first
    // pitch class of -1 means that no note has been heard yet.
    panel.toggleKeyDetect();
    EXPECT_EQ (panel.keyResultCount, 0);
    EXPECT_EQ (panel.keyNotesHeard, 0);
    EXPECT_EQ (panel.keyFirstPitchClass, -1);
}

TEST (VoiceTuneTab, SheetsOfTrackAndOfTuneWithDetectedKeys)
{
    // Pictures to look at: TRACK, and TUNE with the three chips a sung phrase in A leaves.
    TuneRig r;
    auto& panel = r.build();
    const auto sheet = [&panel] (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        {
            // The inner scope ends the Graphics before the image is saved, so that its drawing is
            // complete. The panel has no window here, so the window's background colour is filled
            // in first.
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            panel.paintEntireComponent (g, true);
        }
        return nvtest::saveImageSnapshot (image, "VoiceTuneTab_" + name);
    };

    panel.selectTab (voicelayout::kTrack);
    EXPECT_TRUE (sheet ("Track").isValid());

    // Detection runs while TRACK is still selected; its results stay with the panel and appear as
    // chips once TUNE is shown.
    panel.toggleKeyDetect();
    sing (panel, { 69, 72, 76, 69 });
    panel.toggleKeyDetect();
    ASSERT_EQ (panel.keyResultCount, 3);
    panel.selectTab (voicelayout::kTune);
    EXPECT_TRUE (sheet ("TuneWithKeys").isValid());
}

TEST (VoiceTuneTab, VoiceInputSwitchedOnForListeningGoesOffWithThePanel)
{
    // Off before: listening switches it on, and closing the panel mid-listen switches it off.
    {
        TuneRig r;
        r.editor.voiceInputEnabled = false;
        r.build().toggleKeyDetect();
        EXPECT_TRUE (r.editor.voiceInputEnabled);
        // Destroys the panel while it is still listening, so giving voice input back is left to
        // its teardown.
        r.panel.reset();
        EXPECT_FALSE (r.editor.voiceInputEnabled);
    }

    // On before: the singer's own choice stays, whether listening ends or the panel closes.
    {
        TuneRig r;
        r.editor.setVoiceInputEnabled (true);
        auto& panel = r.build();
        // The first call starts listening and the second ends it. The third, below, starts it
        // again so that the panel closes mid-listen; after that reset the panel reference is dead
        // and just the editor is read.
        panel.toggleKeyDetect();
        panel.toggleKeyDetect();
        EXPECT_TRUE (r.editor.voiceInputEnabled);
        panel.toggleKeyDetect();
        r.panel.reset();
        EXPECT_TRUE (r.editor.voiceInputEnabled);
    }
}

TEST (VoiceTuneTab, TheFormantFieldStoresTheClampedSize)
{
    TuneRig r;
    auto& panel = r.build();

    struct Typed
    {
        const char* text;
        float stored;
        const char* shown;
    };

    for (const auto& t : { Typed { "10", 4.0f, "4.00" }, Typed { "0.1", 0.25f, "0.25" }, Typed { "0", 0.25f, "0.25" },
                           Typed { "abc", 0.25f, "0.25" }, Typed { "1.5", 1.5f, "1.50" } })
    {
        SCOPED_TRACE (t.text);
        // No row expects 2.0, so a handler that stored nothing would be caught. The value is put
        // back before the second way of entering the text for the same reason.
        r.engine.formantScale.store (2.0f);
        panel.formantScaleEditor.setText (t.text, juce::dontSendNotification);
        // The callbacks are called directly because the field has no window to give it keyboard
        // focus. Return and leaving the field must store the same clamped size.
        panel.formantScaleEditor.onReturnKey();
        EXPECT_FLOAT_EQ (r.engine.formantScale.load(), t.stored);
        EXPECT_EQ (panel.formantScaleEditor.getText(), juce::String (t.shown));

        r.engine.formantScale.store (2.0f);
        panel.formantScaleEditor.setText (t.text, juce::dontSendNotification);
        panel.formantScaleEditor.onFocusLost();
        EXPECT_FLOAT_EQ (r.engine.formantScale.load(), t.stored);
    }
}
