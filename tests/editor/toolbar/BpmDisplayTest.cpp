/*
 * Exercises the tempo display through presses in its zones, wheel turns, typing, tapping, its menu
 * and its painting. The display holds two tempos, hostBpm and ownBpm, and dawLinked says which one
 * a step starts from. A step, a wheel turn, a typed number or a tapped tempo lands in ownBpm, ends
 * the link and is reported through onBpmChange, unless lockedToHost turns it away. The fixture
 * records the reports, so state and callback are checked together. The flash timer is fired by
 * hand and the tap clock is injected, so nothing waits for real time.
 */
#include "editor/EditorTestRig.h"
#include "editor/toolbar/BpmDisplay.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nvtest::ToolbarMouse;

/** A display 100 wide with its reports kept. */
struct Display
{
    Display()
    {
        display.setSize (100, 28);
        // The callbacks capture this, so a fixture has to stay at one address; the test that
        // destroys its display early holds it by unique_ptr.
        display.onBpmChange = [this] (double bpm) { reported.push_back (bpm); };
        display.onLockedClick = [this] { ++lockedClicks; };
        display.onStretchMidi = [this] { ++stretches; };
    }

    void pressAt (float x, juce::ModifierKeys mods = ToolbarMouse::left())
    {
        ToolbarMouse::press (display, { x, 14.0f }, mods);
    }

    void wheel (float deltaY, juce::ModifierKeys mods = {})
    {
        // The braces zero the other fields, so the turn has no sideways part and is neither
        // reversed nor inertial.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        display.mouseWheelMove (ToolbarMouse::event (display, { 50, 14 }, mods), details);
    }

    BpmDisplay display;
    std::vector<double> reported;
    int lockedClicks = 0, stretches = 0;
};

// These fit the fixture's width of 100: 5 from either edge hits a step zone and 50 hits the
// number. Another width needs other positions.
constexpr float kMinusX = 5.0f, kPlusX = 95.0f, kCentreX = 50.0f;
} // namespace

TEST (BpmDisplay, TheZonesStepClampAndUnlinkFromTheHost)
{
    struct Case
    {
        bool linked;
        double host, own;
        float x;
        bool fine;
        double expected;
    };

    // A plain press steps by 1 and a shift press by 0.1. So 998.95 + 0.1 = 999.05 stops at 999,
    // 20.4 - 1 = 19.4 stops at 20, and 100 - 0.1 gives 99.9. The linked row starts from the host's
    // 128 and ignores its own 90, which gives 129.
    const Case cases[] = {
        { false, 120.0, 998.95, kPlusX, true, 999.0 }, // clamped
        { false, 120.0, 20.4, kMinusX, false, 20.0 },
        { true, 128.0, 90.0, kPlusX, false, 129.0 },   // the host's tempo first
        { false, 120.0, 100.0, kMinusX, true, 99.9 },
    };

    for (const auto& c : cases)
    {
        Display d;
        d.display.dawLinked = c.linked;
        d.display.hostBpm = c.host;
        d.display.ownBpm = c.own;
        d.pressAt (c.x, c.fine ? ToolbarMouse::shiftLeft() : ToolbarMouse::left());

        // 0.1 has no exact binary form, so stepped tempos are compared with a tolerance.
        EXPECT_NEAR (d.display.ownBpm, c.expected, 1.0e-9);
        EXPECT_FALSE (d.display.dawLinked);
        ASSERT_EQ (d.reported.size(), 1u);
        EXPECT_NEAR (d.reported.back(), c.expected, 1.0e-9);
        EXPECT_EQ (d.display.flashZone, c.x < kCentreX ? -1 : 1);
        EXPECT_TRUE (d.display.isTimerRunning());

        // Called directly, so the test needs neither a running message loop nor the wait.
        d.display.timerCallback();
        EXPECT_EQ (d.display.flashZone, 0) << "the flash ends with the 120 ms shot";
        EXPECT_FALSE (d.display.isTimerRunning());
    }
}

TEST (BpmDisplay, TheCentreTogglesTheLinkAndTheWheelUnlinks)
{
    Display d;
    d.display.hostBpm = 128.0;
    d.display.ownBpm = 90.0;

    // The display starts linked. The first press unlinks it and copies the host's 128 over its own
    // 90; the second links it again. Both report 128, so a toggle is reported even when the tempo
    // stays the same.
    d.pressAt (kCentreX);
    EXPECT_FALSE (d.display.dawLinked);
    EXPECT_EQ (d.display.ownBpm, 128.0);
    d.pressAt (kCentreX);
    EXPECT_TRUE (d.display.dawLinked);
    EXPECT_EQ (d.reported, (std::vector<double> { 128.0, 128.0 }));

    // The results fit 5 BPM per unit of deltaY and a tenth of that with shift: 0.2 x 5 = 1 takes
    // 128 to 129, then -1 x 0.5 takes it to 128.5. The last turn runs far below the range and
    // stops at 20.
    d.wheel (0.2f);
    EXPECT_FALSE (d.display.dawLinked);
    EXPECT_NEAR (d.display.ownBpm, 129.0, 1.0e-5);
    d.wheel (-1.0f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (d.display.ownBpm, 128.5, 1.0e-5);
    d.wheel (-1000.0f);
    EXPECT_EQ (d.display.ownBpm, 20.0);
}

TEST (BpmDisplay, NumbersShowUpToFourDecimalsAtTheirSizes)
{
    struct Case
    {
        double bpm;
        const char* shown;
        float size;
        const char* edited;
    };

    // The size shrinks with the decimals shown: none gives 14, one 13, two 12. 120.0003 counts as
    // none because it shows as 120, yet its edit text keeps the full value. Edit text has four
    // decimals unless they are all zero after rounding, so 99.99999 becomes plain 100.
    const Case cases[] = {
        { 95.5, "95.5", 13.0f, "95.5000" },
        { 120.0, "120", 14.0f, "120" },
        { 120.25, "120.25", 12.0f, "120.2500" },
        { 120.0003, "120", 14.0f, "120.0003" },
        { 99.99999, "100", 14.0f, "100" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BpmDisplay::formatBpm (c.bpm), juce::String (c.shown)) << c.bpm;
        EXPECT_EQ (BpmDisplay::fontSizeFor (c.bpm), c.size) << c.bpm;
        EXPECT_EQ (BpmDisplay::editText (c.bpm), juce::String (c.edited)) << c.bpm;
    }
}

TEST (BpmDisplay, ATypedTempoInRangeSetsAndUnlinksAnythingElseIsDropped)
{
    Display d;
    d.display.hostBpm = 120.0003;
    d.display.createComponentSnapshot (d.display.getLocalBounds()); // places the number

    // 120.0003 shows as 120 but edits as itself.
    d.display.mouseDoubleClick (ToolbarMouse::event (d.display, { kCentreX, 14.0f }, ToolbarMouse::left(), 2));
    ASSERT_TRUE (d.display.isEditing());
    EXPECT_EQ (d.display.bpmEditor->getText(), "120.0003");
    EXPECT_GE (d.display.bpmEditor->getWidth(), 34);

    d.display.bpmEditor->setText ("95.5");
    d.display.commitInlineEdit (true);
    EXPECT_FALSE (d.display.isEditing());
    EXPECT_EQ (d.display.ownBpm, 95.5);
    EXPECT_FALSE (d.display.dawLinked);
    EXPECT_EQ (d.reported, (std::vector<double> { 95.5 }));

    // 5 and 1000 lie outside 20 to 999 and the empty text is no number, so committing them changes
    // nothing. 140 is in range but is cancelled by the false.
    for (const auto& [text, accept] : { std::pair<const char*, bool> { "5", true }, { "1000", true }, { "", true },
                                        { "140", false } })
    {
        d.display.startInlineEdit();
        d.display.bpmEditor->setText (text);
        d.display.commitInlineEdit (accept);
        EXPECT_FALSE (d.display.isEditing());
        EXPECT_EQ (d.display.ownBpm, 95.5) << text;
    }

    EXPECT_EQ (d.reported.size(), 1u);

    // The editor keeps to eight characters of digits and points.
    d.display.startInlineEdit();
    // Selecting first makes the insert replace the old number, which would otherwise take up part
    // of the eight characters.
    d.display.bpmEditor->selectAll();
    // Letters go before the length is cut: 123.4567890 becomes 123.4567. Cutting first would leave
    // 12a3.456 and so only 123.456.
    d.display.bpmEditor->insertTextAtCaret ("12a3.4567890");
    EXPECT_EQ (d.display.bpmEditor->getText(), "123.4567");
    d.display.commitInlineEdit (false);
}

TEST (BpmDisplay, TapsAverageTheirIntervalsOverAtMostNineTaps)
{
    double now = 1000.0;
    // The pad reads now by reference, so each change to the variable moves its clock.
    BpmDisplay::TapTempoComp pad ([&now] { return now; });
    std::vector<double> tempos;
    pad.onTap = [&tempos] (double bpm) { tempos.push_back (bpm); };
    EXPECT_EQ (pad.getWidth(), 200);
    EXPECT_EQ (pad.getHeight(), 128);

    pad.tap();
    EXPECT_TRUE (tempos.empty()) << "one tap is no tempo";
    now += 500.0;
    // One interval of 500 ms gives 60000 / 500 = 120 BPM.
    pad.tap();
    ASSERT_EQ (tempos.size(), 1u);
    EXPECT_DOUBLE_EQ (tempos.back(), 120.0);

    // A pause of more than two seconds starts a new run: the old taps no longer count.
    now += 2001.0;
    pad.tap();
    EXPECT_EQ (pad.tapTimes.size(), 1u);
    EXPECT_DOUBLE_EQ (pad.tapBpm, 120.0) << "kept until two new taps give another";
    // Only the new interval counts: 60000 / 600 = 100. Had the 500 ms one survived the pause, the
    // result would be higher.
    now += 600.0;
    pad.tap();
    EXPECT_DOUBLE_EQ (tempos.back(), 100.0);

    // The tenth tap of a run drops the first: eight 600 ms intervals, then one of 300.
    for (int i = 0; i < 7; ++i)
    {
        now += 600.0;
        pad.tap();
    }

    // The two taps after the pause and these seven make nine, the most that are kept, with eight
    // intervals between them.
    ASSERT_EQ (pad.tapTimes.size(), 9u);
    now += 300.0;
    pad.tap();
    EXPECT_EQ (pad.tapTimes.size(), 9u);
    // With the first tap gone, seven intervals of 600 and one of 300 remain: 4500 / 8 = 562.5 ms,
    // or 106.67 BPM. Rounding ten times the tempo and dividing by 10 leaves one decimal, 106.7.
    EXPECT_DOUBLE_EQ (tempos.back(), std::round (600000.0 / ((7.0 * 600.0 + 300.0) / 8.0)) / 10.0);

    // Taps 2 ms apart are clamped to 999.
    now += 3000.0;
    // The 3 s pause empties the run first, so the 2 ms interval stands alone and would mean 30000
    // BPM without the clamp.
    pad.tap();
    now += 2.0;
    pad.tap();
    EXPECT_DOUBLE_EQ (tempos.back(), 999.0);

    // Taps 4 s apart never give a tempo.
    const auto count = tempos.size();

    for (int i = 0; i < 3; ++i)
    {
        // Each gap is over two seconds, so every tap starts a run of one and there is no interval
        // to average.
        now += 4000.0;
        pad.tap();
    }

    EXPECT_EQ (tempos.size(), count);
}

TEST (BpmDisplay, TheTapPadSetsTheDisplaysTempoWhileTheDisplayLives)
{
    double now = 0.0;
    auto d = std::make_unique<Display>();
    d->display.tapClock = [&now] { return now; };
    auto pad = d->display.makeTapPad();

    pad->mouseDown (ToolbarMouse::event (*pad, { 50, 50 }, ToolbarMouse::left()));
    // Two presses 400 ms apart give 60000 / 400 = 150. The release that follows is not a tap, so
    // there is one report.
    now = 400.0;
    pad->mouseDown (ToolbarMouse::event (*pad, { 50, 50 }, ToolbarMouse::left()));
    pad->mouseUp (ToolbarMouse::event (*pad, { 50, 50 }, ToolbarMouse::left()));
    EXPECT_EQ (d->display.ownBpm, 150.0);
    EXPECT_FALSE (d->display.dawLinked);
    EXPECT_EQ (d->reported, (std::vector<double> { 150.0 }));

    // The test owns the pad, which therefore outlives the display it reports to; a later tap must
    // not reach the destroyed one.
    d.reset();
    now = 800.0;
    pad->tap(); // the display is gone: nothing happens
    EXPECT_EQ (pad->tapBpm, 150.0);
}

TEST (BpmDisplay, LockedToTheHostItOnlyReportsClicksAndWheelTurns)
{
    Display d;
    d.display.lockedToHost = true;
    d.display.hostBpm = 128.0;

    d.pressAt (kPlusX);
    d.pressAt (kCentreX);
    d.wheel (1.0f);
    d.display.mouseDoubleClick (ToolbarMouse::event (d.display, { kCentreX, 14.0f }, ToolbarMouse::left(), 2));

    // Two presses and one wheel turn make three; the double click adds none and opens no editor.
    EXPECT_EQ (d.lockedClicks, 3);
    EXPECT_TRUE (d.reported.empty());
    EXPECT_TRUE (d.display.dawLinked);
    EXPECT_FALSE (d.display.isEditing());

    // Its menu: typing and tapping are disabled, stretching stays.
    const auto menu = d.display.buildMenu();
    std::vector<std::pair<int, bool>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.emplace_back (it.getItem().itemID, it.getItem().isEnabled);

    EXPECT_EQ (items, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, false }, { 3, true } }));
    // Takes the ID of the chosen item, so 3 stands for picking the one enabled entry.
    d.display.handleMenuResult (3);
    EXPECT_EQ (d.stretches, 1);
}

TEST (BpmDisplay, PaintsTheNumberBetweenTheZonesAndRemembersWhere)
{
    nvtest::ScopedEditorSettings settings (100);
    Display d;
    d.display.setSize (92, 28);
    d.display.hostBpm = 120.0;
    const auto linked = nvtest::saveComponentSnapshot (d.display, "bpm-display-linked");
    // Painting stores textFontSize and textBounds, so they are read only after a snapshot.
    EXPECT_EQ (d.display.textFontSize, 14.0f);
    EXPECT_GT (d.display.textBounds.getX(), 22);
    EXPECT_LT (d.display.textBounds.getRight(), 92 - 22 - 11);

    d.display.dawLinked = false;
    d.display.ownBpm = 95.5;
    // Set by hand, since a press would also change the tempo and start the timer.
    d.display.flashZone = 1;
    const auto unlinked = nvtest::saveComponentSnapshot (d.display, "bpm-display-unlinked-flash");
    EXPECT_EQ (d.display.textFontSize, 13.0f);

    // Unlinked, the border turns amber; the flashing "+" zone takes the play colour.
    const auto border = unlinked.getPixelAt (46, 0);
    // Amber has much red and little blue, so the gap tells it from a grey or blue border without
    // fixing the exact shade.
    EXPECT_GT (border.getRed(), border.getBlue() + 60) << "amber border";
    const auto zone = unlinked.getPixelAt (85, 6);
    const auto idleZone = linked.getPixelAt (85, 6);
    EXPECT_NE (zone, idleZone);
}
