/*
 * Works the tab through its own controls: a test stores engine and panel state, builds the panel
 * with Rig::open(), then sets a control or answers a menu, and reads back the engine, the panel's
 * state, the processor's strings or the MIDI waiting in the message thread's ring. Menus don't
 * open on screen; the rig records each one with its callback, so a test chooses an item by calling
 * that callback with the item's id. State meant to be there when the panel comes up has to be
 * stored before open(). The ring is drained by reading it, so a test that checks what was sent
 * first throws away what came before.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceRouteSlots.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/routes/RouteRules.h"

#include <functional>

// The ROUTES tab as the user works it: a route switched on opens its detail, the per-route knobs
// and extras store what they show, the destination boxes show every stored code somewhere, the
// rows are added, swapped and removed, the row menu stores each choice, and the MIDI Learn sweep
// and the "Send" slider put their values on the channels the route uses. A preset with values
// out of range loads clamped and the rows show what was kept.

namespace voiceroutestabtest
{
using Bytes = std::vector<std::vector<juce::uint8>>;
// Indices into the engine's routes and the per-route controls. An item id in a row's source box is
// the index plus one, so kLoud is chosen there as id 1.
constexpr int kLoud = 0, kOpen = 1, kJaw = 2, kTongue = 3, kNoise = 4, kPitch = 5, kGrowl = 6, kBend = 8, kClip = 9,
              kPunch = 10;

// One menu entry copied out as plain values, so a test can look at it without holding on to the
// juce::PopupMenu it came from.
struct MenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = false, ticked = false, hasSubMenu = false;
};

// Adds menu recording and ring reading to the shared rig. The panel's menu hook captures this
// object's address, so a Rig has to stay where it was made while its panel is in use.
struct Rig : nvtest::VoicePanelRig
{
    VoiceSettingsComponent& open()
    {
        auto& built = buildTicked();
        // The hook can only be replaced once the panel exists, so this follows buildTicked().
        // Nothing is shown or answered here: the callback waits in answers until a test calls it.
        built.presentMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> done)
        {
            // The menu arrives by reference, so it is copied. Menus and answers grow together,
            // which makes the last of each belong to the same showing.
            menus.push_back (menu);
            answers.push_back (std::move (done));
        };
        built.selectTab (voicelayout::kRoutes);
        return built;
    }

    /** What the message thread's live lane holds for the audio thread, taken out. */
    Bytes takeSent()
    {
        Bytes sent;
        // The callback's message is a reference, so its raw bytes are copied out; the second
        // argument is not needed. Draining empties the ring, so the next call returns only what
        // was sent in between.
        editor.processor.interfaceLiveMidiRing.drain ([&sent] (const juce::MidiMessage& m, juce::int64)
                                                      { sent.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize()); });
        return sent;
    }

    /** Every item of the last menu shown, its submenus' items after their parent, in order. */
    std::vector<MenuItem> lastMenuItems() const
    {
        std::vector<MenuItem> items;

        // With no menu shown yet the list stays empty, and find() then gives nullptr.
        if (! menus.empty())
            collect (menus.back(), items);

        return items;
    }

    // Flattens a menu depth first, so an item inside "CC channel (this route)" can be found by its
    // text just like a top-level one.
    static void collect (const juce::PopupMenu& menu, std::vector<MenuItem>& items)
    {
        // The iterator walks a single level unless told otherwise, which is why submenus are
        // entered by the recursion below.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // Separators and headings can't be chosen, so a heading's text is not found by find().
            if (item.isSeparator || item.isSectionHeader)
                continue;

            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.subMenu != nullptr });

            if (item.subMenu != nullptr)
                collect (*item.subMenu, items);
        }
    }

    // Returns the first item with exactly this text, or nullptr. The pointer leads into items, so
    // that vector has to outlive its use.
    static const MenuItem* find (const std::vector<MenuItem>& items, const juce::String& text)
    {
        for (const auto& item : items)
            if (item.text == text)
                return &item;

        return nullptr;
    }

    /** Opens row's menu and answers it with id. */
    void answerRowMenu (int row, int id)
    {
        const auto before = answers.size();
        panel->showRouteMenu (row);
        // Without a new entry, back() would be an older menu's callback, or nothing at all. The
        // assertion ends only this method; the calling test carries on with a failure recorded.
        ASSERT_EQ (answers.size(), before + 1);
        answers.back() (id);
    }

    std::vector<juce::PopupMenu> menus;
    std::vector<std::function<void (int)>> answers;
};

/** Sets the routes' destinations, on flags and scopes before the panel is built. */
void aim (VoiceEngine& engine, std::initializer_list<std::pair<int, int>> routeAndCode)
{
    for (const auto& [route, code] : routeAndCode)
    {
        // Scope 0 is the never-set value, which sends a global CC on both channels, so a test that
        // cares about channels stores its own scope afterwards.
        engine.routes[(size_t) route].target.store (code);
        engine.routes[(size_t) route].on.store (true);
        engine.routeCcScope[(size_t) route].store (0);
    }
}

//==================================================================================================
// The per-route controls

TEST (VoiceRoutesTab, SwitchingARouteOnSelectsItAndShowsItsPadKnobAndExtras)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voicePanel.routeSlots = { kLoud, kJaw, kNoise, kBend };

    // All four start off, so each click in the loop below really switches a route on.
    for (int route : { kLoud, kJaw, kNoise, kBend })
        engine.routes[(size_t) route].on.store (false);

    auto& panel = r.open();

    struct Case
    {
        int route;
        bool dynamics, vowelAndLock, invert;
    };

    // One route for each set of extras: JAW has vowel and lock, NOISE the invert switch, BEND
    // none, LOUD dynamics. LOUD comes last because the switch-off check after the loop needs it
    // still selected.
    for (const Case& c : { Case { kJaw, false, true, false }, Case { kNoise, false, false, true },
                           Case { kBend, false, false, false }, Case { kLoud, true, false, false } })
    {
        SCOPED_TRACE (routerules::voiceRouteName (c.route));
        auto& toggle = panel.routeOnButton (c.route);
        // Setting the state silently and then calling onClick runs the handler once, with the
        // button already in its new state, as a mouse click would leave it.
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.onClick();

        EXPECT_TRUE (engine.routes[(size_t) c.route].on.load());
        EXPECT_EQ (panel.selectedRoute, c.route);
        EXPECT_TRUE (panel.isSelectedRouteActive());
        EXPECT_EQ (panel.isSelectedRouteFormant(), c.vowelAndLock);

        // Checks all the routes, not just the clicked one, so a pad or knob left over from the
        // previous selection is caught.
        for (int route = 0; route < routerules::kNumRoutes; ++route)
        {
            EXPECT_EQ (panel.routePads[(size_t) route].isVisible(), route == c.route) << route;
            EXPECT_EQ (panel.routeSmoothKnobs[(size_t) route].isVisible(), route == c.route) << route;
            EXPECT_FALSE (panel.routeSmoothLabels[(size_t) route].isVisible()) << route;
        }

        EXPECT_EQ (panel.dynamicsKnob.isVisible(), c.dynamics);
        EXPECT_EQ (panel.vowelKnob.isVisible(), c.vowelAndLock);
        EXPECT_EQ (panel.lockKnob.isVisible(), c.vowelAndLock);
        EXPECT_EQ (panel.invertCcToggle.isVisible(), c.invert);
    }

    // Switched off, the route stays selected: its settings are still the ones being edited.
    panel.routeOnButton (kLoud).setToggleState (false, juce::dontSendNotification);
    // The handler reads the button's state, which the line above has already turned off.
    panel.routeOnButton (kLoud).onClick();
    EXPECT_FALSE (engine.routes[kLoud].on.load());
    EXPECT_TRUE (panel.routePads[kLoud].isVisible());
}

TEST (VoiceRoutesTab, KnobsAndExtrasStoreWhatTheyShow)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& recorder = r.editor.processor.recorder;
    // Stored values run from 0 to 1 and the knobs show percent, so 0.2 reads as 20. PUNCH's knob
    // works on punchSmooth, while OPEN's uses the smoothing in its own route slot.
    engine.punchSmooth.store (0.2f);
    engine.routes[kOpen].smoothing.store (0.1f);
    auto& panel = r.open();

    EXPECT_EQ (panel.routeSmoothKnobs[kPunch].getValue(), 20.0);
    EXPECT_EQ (panel.routeSmoothKnobs[kOpen].getValue(), 10.0);

    // move works a control and stored reads where the value should have landed, as a function so
    // that it is read after the move.
    struct Case
    {
        const char* what;
        std::function<void()> move;
        std::function<float()> stored;
        float expected;
    };

    // The order matters: the second LOCK case moves nothing and checks the other copy written by
    // the case before it.
    const Case cases[] {
        // The engine rings a punch for 20 ms + 380 ms times the slot: half is 210 ms, never minutes.
        { "PUNCH's decay at 50 %", [&] { panel.routeSmoothKnobs[kPunch].setValue (50.0, juce::sendNotificationSync); },
          [&] { return engine.punchSmooth.load(); }, 0.5f },
        { "OPEN's SMOOTH at 35 %", [&] { panel.routeSmoothKnobs[kOpen].setValue (35.0, juce::sendNotificationSync); },
          [&] { return engine.routes[kOpen].smoothing.load(); }, 0.35f },
        { "DYNAMICS at 40 % peak", [&] { panel.dynamicsKnob.setValue (40.0, juce::sendNotificationSync); },
          [&] { return engine.loudPeakMix.load(); }, 0.4f },
        { "VOWEL at 70 %", [&] { panel.vowelKnob.setValue (70.0, juce::sendNotificationSync); },
          [&] { return engine.vowelTune.load(); }, 0.7f },
        { "LOCK at 60 %: the running analysis' copy", [&] { panel.lockKnob.setValue (60.0, juce::sendNotificationSync); },
          [&] { return recorder.tracker.templateBlend.load(); }, 0.6f },
        { "LOCK at 60 %: the copy presets and new trackers read", [] {},
          [&] { return recorder.analysisSettings.templateBlend; }, 0.6f },
        { "Invert CC on", [&] { panel.invertCcToggle.setToggleState (true, juce::dontSendNotification); panel.invertCcToggle.onClick(); },
          [&] { return engine.noiseInvert.load() ? 1.0f : 0.0f; }, 1.0f },
        { "formant size 9 is kept at 4", [&]
          {
              // Typing is imitated by setting the text silently; the value is taken over when the
              // return key's handler runs.
              panel.formantScaleEditor.setText ("9", juce::dontSendNotification);
              panel.formantScaleEditor.onReturnKey();
          },
          [&] { return engine.formantScale.load(); }, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.move();
        EXPECT_FLOAT_EQ (c.stored(), c.expected);
    }

    // The field is rewritten with the value that was kept, so the user sees 4.00 and not the 9
    // that was typed.
    EXPECT_EQ (panel.formantScaleEditor.getText(), juce::String ("4.00"));
    EXPECT_EQ (panel.routeOnButton (kLoud).getTooltip(), juce::String ("Loudness (dB-mapped) drives MPE channel pressure."));
    EXPECT_TRUE (panel.routeOnButton (kPunch).getTooltip().contains ("sing \"puh puh puh\" for percussion"));
    EXPECT_TRUE (panel.routeSmoothKnobs[kPunch].getTooltip().startsWith ("How long each punch rings"));
    EXPECT_EQ (panel.routeSmoothLabels[kPunch].getText(), juce::String ("Decay"));
    EXPECT_EQ (panel.routeSmoothLabels[kGrowl].getText(), juce::String ("Smooth"));
    EXPECT_TRUE (panel.routeLearnButtons[0].getTooltip().endsWith ("then use that Macro as a mod-matrix source."));
    // Compares addresses, so it has to be the same button and not merely one that looks alike.
    EXPECT_EQ (&panel.routeOnButton (42), &panel.routeOnButton (kPunch)) << "an index off the list is PUNCH's";
    // An index below the list also lands on PUNCH here, unlike routerules::voiceRouteName, which
    // gives LOUD for -1.
    EXPECT_EQ (panel.routeOnFlag (-3), &engine.punchRouteOn);
}

TEST (VoiceRoutesTab, BendClipAndPunchPadsShowTheirInputButNeverAnOutput)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& panel = r.open();
    // Holding depends on no note sounding, so the pixel counts below would mean nothing if a note
    // were held.
    ASSERT_LT (engine.getHeldNote(), 0) << "no voice note: every pad that can would hold";

    // Every route gets an output of 0.8, so BEND, CLIP and PUNCH have something they could draw
    // and a missing line is due to the pad.
    for (int route = 0; route < routerules::kNumRoutes; ++route)
    {
        engine.routeIn[(size_t) route].store (0.0f);
        engine.routeOut[(size_t) route].store (0.8f);
    }

    // The HOLD line is drawn across the plot at the held output: count its yellow on that row.
    const auto holdPixels = [&] (int route)
    {
        // Only the selected route's pad is laid out and visible, so each pad is given a size and
        // shown before it is painted.
        auto& pad = panel.routePads[(size_t) route];
        pad.setBounds (0, 0, 220, 140);
        pad.setVisible (true);
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
        // The snapshot is taken at scale 1, so a pad coordinate is also an image row.
        const int y = juce::roundToInt (pad.toPixel (0.0f, 0.8f).y);
        int yellow = 0;

        // The 1.4-pixel line may straddle two rows.
        for (int row = y - 1; row <= y + 1; ++row)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, row);
                // Counts strong red and green with little blue, a loose test that still accepts
                // pixels darkened by the line's soft edges.
                yellow += c.getRed() > 100 && c.getGreen() > 70 && c.getBlue() < 60 ? 1 : 0;
            }

        return yellow;
    };

    for (int route = 0; route < routerules::kNumRoutes; ++route)
    {
        SCOPED_TRACE (routerules::voiceRouteName (route));
        const bool shows = route < kBend;
        // A pad without these two pointers has no output to draw. Routes 0 to 7 have both; BEND,
        // CLIP and PUNCH have neither, but keep their live input.
        EXPECT_EQ (panel.routePads[(size_t) route].heldOutput != nullptr, shows);
        EXPECT_EQ (panel.routePads[(size_t) route].isHolding != nullptr, shows);
        EXPECT_TRUE (panel.routePads[(size_t) route].liveInput != nullptr);

        // LOUD is painted as the control: its line has to be found, or a count near zero on the
        // other three would prove nothing. The limit of 20 leaves room for a few stray yellowish
        // pixels.
        if (route == kLoud || route >= kBend)
        {
            EXPECT_EQ (holdPixels (route) > 20, shows);
        }
    }
}

TEST (VoiceRoutesTab, TheAllRoutesRateSetsTheSpacingAndEveryRouteBackToSame)
{
    Rig r;
    auto& state = r.editor.voicePanel;
    state.routeSlots = { kLoud, kPitch };
    auto& panel = r.open();

    // The combo starts at "Normal singing", so each choice below is a change.
    for (const auto& [id, spacingMs] : { std::pair { 1, 30 }, std::pair { 3, 8 }, std::pair { 4, 4 }, std::pair { 2, 15 } })
    {
        SCOPED_TRACE (id);
        // Puts a rate of its own on every route again, so each pass shows that the all-routes
        // choice clears them.
        state.routeSpacingMs.fill (30);
        panel.routeRateCombos[0].setSelectedId (3, juce::dontSendNotification);
        // The synchronous notification runs the change handler before the call returns, so the
        // results can be checked at once.
        panel.allRoutesRateCombo.setSelectedId (id, juce::sendNotificationSync);

        EXPECT_EQ (state.exprSpacingMs, spacingMs);
        // Zero stands for "same as all routes", so the cleared array is all zeros and the
        // processor's copy is eleven of them.
        EXPECT_EQ (state.routeSpacingMs, VoiceRouteSlots::Spacings {});
        EXPECT_EQ (r.editor.processor.voiceRouteSpacing, juce::String ("0,0,0,0,0,0,0,0,0,0,0"));
        EXPECT_EQ (panel.printDetailCombo.getSelectedId(), id);

        for (const auto& combo : panel.routeRateCombos)
            EXPECT_EQ (combo.getSelectedId(), 1);
    }

    // A row's own rate, for the route that row shows.
    panel.routeRateCombos[1].setSelectedId (5, juce::sendNotificationSync);
    // Spacings are stored by route, not by row: row 1 shows PITCH, so entry 5 changes and LOUD's
    // stays 0. Row ids are one higher than the all-routes ids because id 1 is "same": 4 ms is id 5
    // here and id 4 there.
    EXPECT_EQ (state.routeSpacingMs[kPitch], 4);
    EXPECT_EQ (state.routeSpacingMs[kLoud], 0);
}

//==================================================================================================
// The rows

TEST (VoiceRouteRows, ElevenRowsLeaveNothingToAddAndASourceSwapsWithTheRowShowingIt)
{
    Rig r;
    auto& slots = r.editor.voicePanel.routeSlots;
    slots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    auto& panel = r.open();

    panel.addRouteButton.onClick();
    EXPECT_TRUE (r.menus.empty()) << "no menu without a route to offer";
    // Takes a source id, so this asks for GROWL, which already has a row; the list must not grow
    // or hold it twice.
    panel.addRouteRow (kGrowl + 1);
    EXPECT_EQ (slots.size(), 11u);

    // Row 2 chooses the route row 0 shows: the two rows swap; the other rows and the routes' on
    // flags stay.
    panel.routeSourceCombos[2].setSelectedId (kLoud + 1, juce::sendNotificationSync);
    // Row 2 showed JAW (2) and now takes LOUD (0), so row 0 gets JAW in exchange. Swapping keeps
    // each route in one row only.
    EXPECT_EQ (slots, (std::vector<int> { 2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10 }));
    // Row 0's box was not touched by the user, so it has to be refreshed to show the route it was
    // given.
    EXPECT_EQ (panel.routeSourceCombos[0].getSelectedId(), kJaw + 1);
    EXPECT_EQ (panel.selectedRoute, kLoud);

    // A row choosing its own route changes nothing, the selection neither.
    panel.chooseRouteSource (3, kTongue + 1);
    EXPECT_EQ (slots, (std::vector<int> { 2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ (panel.selectedRoute, kLoud);
    // The processor holds the row order as text, which has to follow the panel's list.
    EXPECT_EQ (r.editor.processor.voiceRouteSlots, juce::String ("2,1,0,3,4,5,6,7,8,9,10"));
}

TEST (VoiceRouteRows, LearnOnlyForACcASynthCanLearnAndTheCcChannelMenuForEveryGlobalCc)
{
    Rig r;
    r.editor.voicePanel.routeSlots = { kLoud, kOpen, kJaw, kTongue };
    aim (r.editor.processor.voiceEngine, { { kLoud, -1 }, { kOpen, 74 }, { kJaw, 10 }, { kTongue, 1 } });
    auto& panel = r.open();

    // The layout keeps the buttons without room (the row menu starts the sweep); given room they
    // show by their destination.
    for (auto& button : panel.routeLearnButtons)
        button.setBounds (0, 0, 60, 20);

    // Setting bounds does not work out visibility again, so the buttons are refreshed by hand.
    panel.refreshLearnButtons();

    struct Case
    {
        int row;
        const char* destination;
        bool learn, ccChannelMenu;
    };

    // CC10 Pan is the telling case: it is a global CC, so it has a channel menu, yet it is not
    // offered for learning. Pressure and slide have neither.
    for (const Case& c : { Case { 0, "Pressure (Z)", false, false }, Case { 1, "Slide CC74 (Y)", false, false },
                           Case { 2, "CC10 Pan", false, true }, Case { 3, "CC1 Mod", true, true } })
    {
        SCOPED_TRACE (c.destination);
        // Learn buttons go by row and destination boxes by route, so the row has to be turned into
        // its route first.
        const int route = r.editor.voicePanel.routeSlots[(size_t) c.row];
        EXPECT_EQ (panel.routeTargetCombos[(size_t) route].getText(), juce::String (c.destination));
        EXPECT_EQ (panel.routeLearnButtons[(size_t) c.row].isVisible(), c.learn);
        EXPECT_EQ (panel.routeCanLearn (route), c.learn);

        panel.showRouteMenu (c.row);
        const auto items = r.lastMenuItems();
        const auto* learn = Rig::find (items, "MIDI Learn - sweep this CC");
        // The item stays in the menu when it can't be used, only disabled. The assertion guards
        // the pointer used below.
        ASSERT_NE (learn, nullptr);
        EXPECT_EQ (learn->id, 1);
        EXPECT_EQ (learn->enabled, c.learn);
        EXPECT_EQ (Rig::find (items, "CC channel (this route)") != nullptr, c.ccChannelMenu);
    }

    // These buttons were given room above as well, so they are hidden for want of a row, not of
    // space.
    for (int row = 4; row < routerules::kNumRoutes; ++row)
        EXPECT_FALSE (panel.routeLearnButtons[(size_t) row].isVisible()) << "no row " << row;
}

TEST (VoiceRouteRows, TheSweepTicksAcrossTheRangeOnTheRoutesChannels)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voicePanel.routeSlots = { kLoud, kGrowl };
    aim (engine, { { kLoud, -1 }, { kGrowl, 1 } });
    auto& panel = r.open();
    // Drops whatever building the panel may have sent, so only the sweep's messages are counted.
    r.takeSent();

    // The "CC channel" choice picks the channels: 0 (never set) and 1 both, 2 channel 1, 3 channel 16.
    for (const auto& [scope, statuses] : { std::pair { 0, Bytes { { 0xB0 }, { 0xBF } } }, std::pair { 1, Bytes { { 0xB0 }, { 0xBF } } },
                                           std::pair { 2, Bytes { { 0xB0 } } }, std::pair { 3, Bytes { { 0xBF } } } })
    {
        SCOPED_TRACE (scope);
        engine.routeCcScope[kGrowl].store (scope);
        // Row 1 is GROWL and item 1 is MIDI Learn. The same item starts and stops the sweep, so
        // each pass has to stop it again or the next pass would begin by stopping it.
        r.answerRowMenu (1, 1);
        ASSERT_EQ (panel.routeSweepIndex, kGrowl);
        EXPECT_EQ (panel.selectedRoute, kGrowl) << "the menu's sweep opens the route";
        r.tick();
        Bytes sent;

        // Keeps only the status byte, which names the channel: 0xB0 is a control change on channel
        // 1, 0xBF one on channel 16.
        for (const auto& message : r.takeSent())
            sent.push_back ({ message[0] });

        EXPECT_EQ (sent, statuses);
        r.answerRowMenu (1, 1);
        EXPECT_EQ (panel.routeSweepIndex, -1) << "the same item stops it";
    }

    // One rise takes 36 ticks, the fall as many: ticks 1, 36 and 72 send 4, 127 and 0.
    engine.routeCcScope[kGrowl].store (2);
    // Scope 2 sends on channel 1 alone, so each tick gives exactly one message and its value can
    // be followed.
    r.answerRowMenu (1, 1);
    std::vector<int> values;

    for (int tick = 0; tick < 72; ++tick)
    {
        r.tick();
        const auto sent = r.takeSent();
        ASSERT_EQ (sent.size(), 1u) << "tick " << tick + 1;
        // The value is copied into the expected bytes, so this checks only the status, the
        // controller number and the length; the values are checked after the loop.
        EXPECT_EQ (sent[0], (std::vector<juce::uint8> { 0xB0, 1, sent[0][2] }));
        values.push_back (sent[0][2]);
    }

    // A tick moves the phase by 1/36, and 127 / 36 is about 3.5, which rounds to 4. Starting at 4
    // also shows that a new sweep begins from zero, although earlier ones had already run a tick.
    EXPECT_EQ (values[0], 4);
    EXPECT_EQ (values[35], 127);
    EXPECT_EQ (values[71], 0);
    EXPECT_TRUE (std::is_sorted (values.begin(), values.begin() + 36));
    // Read backwards, this covers the values from index 71 down to 35, so the fall is checked
    // together with the peak it starts from.
    EXPECT_TRUE (std::is_sorted (values.rbegin(), values.rend() - 35));

    // Removing the swept row keeps the sweep until the tab is left.
    r.answerRowMenu (1, 3);
    // Item 3 removes the row, which also switches its route off, while the sweep goes on sending
    // on its one channel.
    EXPECT_EQ (r.editor.voicePanel.routeSlots, std::vector<int> { kLoud });
    EXPECT_FALSE (engine.routes[kGrowl].on.load());
    EXPECT_EQ (panel.routeSweepIndex, kGrowl);
    r.tick();
    EXPECT_EQ (r.takeSent().size(), 1u);
    panel.selectTab (voicelayout::kOut);
    EXPECT_EQ (panel.routeSweepIndex, -1);
    r.tick();
    EXPECT_TRUE (r.takeSent().empty());
}

TEST (VoiceRouteRows, SendAtZeroOnPressureStillMovesIt)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voicePanel.routeSlots = { kLoud, kOpen };
    aim (engine, { { kLoud, -1 }, { kOpen, 74 } });
    auto& panel = r.open();
    // A slider set to the value it already has notifies nobody, so it is moved off zero silently
    // first; otherwise the first case might send nothing.
    panel.sendSlider.setValue (40.0, juce::dontSendNotification);
    r.takeSent();

    // Every negative code is pressure: a synth learning it needs to see it move, so never below 10.
    for (const auto& [code, slider, sent] : { std::tuple { -1, 0.0, Bytes { { 0xDF, 10 } } },
                                              std::tuple { -2, 100.0, Bytes { { 0xDF, 127 } } },
                                              std::tuple { -2, 0.0, Bytes { { 0xDF, 10 } } } })
    {
        engine.routes[kLoud].target.store (code);
        panel.sendSlider.setValue (slider, juce::sendNotificationSync);
        // 0xDF is channel pressure on channel 16, a two-byte message. The slider positions
        // alternate between 0 and 100, so each one is a change.
        EXPECT_EQ (r.takeSent(), sent) << code << " at " << slider;
    }

    // The slider sends for the route selected at that moment. OPEN goes to CC74, and half of 127
    // is 63.5, sent as 64.
    panel.selectedRoute = kOpen;
    panel.sendSlider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (r.takeSent(), (Bytes { { 0xBF, 74, 64 } }));
}

TEST (VoiceRouteRows, EveryStoredDestinationShowsAsAnItem)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    // Eleven codes, one for each route, so the index in this table is also the route's index. 127,
    // 0 and 99 have no item of their own and show as CC76.
    const std::pair<int, const char*> cases[] { { -1, "Pressure (Z)" }, { -2, "Pressure (Z)" }, { -128, "Pressure (Z)" },
                                                { 74, "Slide CC74 (Y)" }, { 16, "CC16" }, { 10, "CC10 Pan" },
                                                { 127, "CC76" }, { 0, "CC76" }, { 99, "CC76" }, { 76, "CC76" }, { 75, "CC75" } };
    r.editor.voicePanel.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };

    for (size_t i = 0; i < std::size (cases); ++i)
        engine.routes[i].target.store (cases[i].first);

    auto& panel = r.open();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].first);
        EXPECT_EQ (panel.routeTargetCombos[i].getText(), juce::String (cases[i].second));
        EXPECT_EQ (engine.routes[i].target.load(), cases[i].first) << "showing a code stores nothing";
    }

    // Choosing an item stores its code: CC76 for the last one.
    panel.routeTargetCombos[7].setSelectedId (9, juce::sendNotificationSync);
    // Route 7 held code 0, shown as item 10, so both choices are real changes: item 9 stores 75
    // and item 1 stores -1.
    EXPECT_EQ (engine.routes[7].target.load(), 75);
    panel.routeTargetCombos[7].setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (engine.routes[7].target.load(), -1);
}

TEST (VoiceRouteRows, EveryRowMenuChoiceStoresItsValue)
{
    Rig r;
    auto& engine = r.editor.processor.voiceEngine;
    auto& state = r.editor.voicePanel;
    state.routeSlots = { kLoud, kNoise };
    // NOISE goes to CC2, a global CC, so its menu has the channel choices that ids 21 to 23 need.
    aim (engine, { { kLoud, -1 }, { kNoise, 2 } });
    state.routeSpacingMs.fill (0);
    engine.routeReleaseMs[kNoise].store (0);
    engine.noiseMode.store (0);
    r.open();

    const auto spacing = [&] { return state.routeSpacingMs[kNoise]; };
    const auto release = [&] { return engine.routeReleaseMs[kNoise].load(); };
    const auto scope = [&] { return engine.routeCcScope[kNoise].load(); };
    const auto mode = [&] { return engine.noiseMode.load(); };
    // The tens of an id tell the group: 10 spacing, 20 channel, 30 release, 40 noise reading.
    // Spacing, release and reading start at 0, so the id that stores 0 comes last in its group,
    // where it has something to undo.
    const std::tuple<int, std::function<int()>, int> cases[] {
        { 11, spacing, 30 }, { 12, spacing, 15 }, { 13, spacing, 8 }, { 14, spacing, 4 }, { 10, spacing, 0 },
        { 22, scope, 2 }, { 23, scope, 3 }, { 21, scope, 1 },
        { 31, release, 1 }, { 32, release, 250 }, { 33, release, 500 }, { 34, release, 1000 }, { 35, release, 2000 }, { 30, release, 0 },
        { 41, mode, 1 }, { 40, mode, 0 },
    };

    for (const auto& [id, stored, expected] : cases)
    {
        SCOPED_TRACE (id);
        r.answerRowMenu (1, id);
        EXPECT_EQ (stored(), expected);

        // The menu shows the choice ticked next time.
        r.panel->showRouteMenu (1);
        // The menu is built anew at each showing, so its ticks come from the stored values and not
        // from the answer just given.
        const auto items = r.lastMenuItems();
        // A structured binding can't be captured by name in C++17, hence the copy made in the
        // capture.
        const auto it = std::find_if (items.begin(), items.end(), [id = id] (const MenuItem& item) { return item.id == id; });
        ASSERT_NE (it, items.end());
        EXPECT_TRUE (it->ticked);
    }

    // The print spacing reaches the processor, which keeps it with the sketch.
    r.answerRowMenu (1, 13);
    // The text has one entry per route in route order, so the 8 ms stands fifth, at NOISE's index
    // 4.
    EXPECT_EQ (r.editor.processor.voiceRouteSpacing, juce::String ("0,0,0,0,8,0,0,0,0,0,0"));

    // A scope off the list sends on both channels and ticks no channel.
    engine.routeCcScope[kNoise].store (7);
    r.panel->showRouteMenu (1);
    const auto items = r.lastMenuItems();

    for (const char* text : { "Both channels", "Global (ch1)", "Per-note channel" })
        EXPECT_FALSE (Rig::find (items, text)->ticked) << text;

    // Only NOISE has a reading to choose.
    r.panel->showRouteMenu (0);
    EXPECT_EQ (Rig::find (r.lastMenuItems(), "Noise reading"), nullptr);
}

//==================================================================================================
// Bad input

TEST (VoiceRouteRows, APresetNamingRoute12OrCc200LoadsClampedAndTheRowsShowWhatWasKept)
{
    Rig r;
    // A folder name not yet in use keeps this run apart from leftovers and from other runs.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("routes-preset", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("bad.mvp");
    ASSERT_TRUE (file.replaceWithText ("<NVVoicePreset version=\"1\"><Engine routeSlots=\"12,3,-1,0,3\" tongueRouteOn=\"1\""
                                       " tongueTarget=\"200\" pressureEnabled=\"1\" loudTarget=\"-5\"/></NVVoicePreset>"));
    ASSERT_TRUE (r.editor.loadVoicePreset (file, true));
    // The preset has been read by now, so the folder can go before the checks, and a failed check
    // leaves nothing behind.
    folder.deleteRecursively();

    auto& engine = r.editor.processor.voiceEngine;
    // From "12,3,-1,0,3" the 12 and the -1 name no route and the second 3 repeats one, so 3 and 0
    // remain, in the order they were written.
    EXPECT_EQ (r.editor.voicePanel.routeSlots, (std::vector<int> { kTongue, kLoud }));
    // Destinations are held between -1 and 127: 200 comes down to 127 and -5 up to -1, which is
    // pressure.
    EXPECT_EQ (engine.routes[kTongue].target.load(), 127);
    EXPECT_EQ (engine.routes[kLoud].target.load(), -1);

    auto& panel = r.open();
    EXPECT_EQ (panel.routeSourceCombos[0].getText(), juce::String ("TONGUE"));
    EXPECT_EQ (panel.routeSourceCombos[1].getText(), juce::String ("LOUD"));
    EXPECT_TRUE (panel.routeSourceCombos[1].isVisible());
    // Two routes were kept, so the third row has nothing to show.
    EXPECT_FALSE (panel.routeSourceCombos[2].isVisible());
    // 127 is a valid code without an item in the box, so it appears as CC76, the last one.
    EXPECT_EQ (panel.routeTargetCombos[kTongue].getText(), juce::String ("CC76"));
    EXPECT_EQ (panel.routeTargetCombos[kLoud].getText(), juce::String ("Pressure (Z)"));
    EXPECT_TRUE (panel.routeToggles[kTongue].isVisible() && panel.routeToggles[kTongue].getToggleState());
}
} // namespace voiceroutestabtest
