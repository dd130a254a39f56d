#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "live/RoutingDialog.h"
#include "live/RoutingDialogLook.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kDialogWidth = 900, kDialogHeight = 760;
const juce::Colour kBehindDialog { 0xFF30404C };

struct RoutingDialogFixture : ::testing::Test
{
    RoutingDialogFixture()
    {
        dialog.setBounds (0, 0, kDialogWidth, kDialogHeight);
        dialog.nowMs = [this] { return now; };
        dialog.onClose = [this] { ++closes; };
        dialog.onSettingsChanged = [this] { ++settingsChanges; };
    }

    /** Paints the dialog twice over an opaque backdrop (the second frame has the measured height). */
    juce::Image paint (const juce::String& snapshotName = {})
    {
        juce::Image image (juce::Image::ARGB, kDialogWidth, kDialogHeight, true);

        for (int frame = 0; frame < 2; ++frame)
        {
            juce::Graphics g (image);
            g.fillAll (kBehindDialog);
            dialog.paintEntireComponent (g, true);
        }

        if (snapshotName.isNotEmpty())
            nvtest::saveImageSnapshot (image, snapshotName);

        return image;
    }

    void click (juce::Rectangle<float> area) { nvtest::ToolbarMouse::press (dialog, area.getCentre()); }
    void key (int code, juce::juce_wchar character = 0) { dialog.keyPressed (juce::KeyPress (code, {}, character)); }
    void typeDigit (char digit) { key (digit, (juce::juce_wchar) digit); }

    nvtest::ScopedEditorSettings settings;
    RoutingDialog dialog;
    juce::uint32 now = 100000;
    int closes = 0, settingsChanges = 0;
};

/** Whether two colours are alike within a few steps per channel (anti-aliasing, gradients). */
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}
} // namespace

//==================================================================================================
TEST_F (RoutingDialogFixture, TheCardShowsEachRowsStateAndFitsItsContent)
{
    const auto accent = ThemeStore::get().getAccent();
    dialog.inputNames = { "Keys A", "Pads B", "Old C" };
    dialog.enabledInputs = { "Keys A" };
    dialog.inputsInUseElsewhere = { "Pads B" };
    dialog.noteIdleMs = { 300, -1, -1 };
    dialog.signalIdleMs = { 300, -1, -1 };
    dialog.outputName = "Synth Out";
    dialog.outputRate = 32;
    dialog.passthrough = true;
    dialog.echoBlocked = true;

    const auto image = paint ("routing_dialog_mpe");
    const auto& hits = dialog.getHitAreas();

    // A 500-wide card centred over a darkened window; its height is what its content measured.
    EXPECT_EQ (hits.panel.getWidth(), 500.0f);
    EXPECT_FLOAT_EQ (hits.panel.getCentreX(), kDialogWidth / 2.0f);
    EXPECT_FLOAT_EQ (hits.panel.getHeight(), dialog.panelHeight);
    EXPECT_TRUE (near (image.getPixelAt (5, 5), kBehindDialog.interpolatedWith (juce::Colours::black, 0.8f), 3));
    EXPECT_EQ (hits.done, juce::Rectangle<float> (hits.panel.getRight() - 114.0f, hits.panel.getBottom() - 54.0f, 90.0f, 32.0f));
    EXPECT_EQ (hits.close, juce::Rectangle<float> (hits.panel.getRight() - 40.0f, hits.panel.getY() + 14.0f, 26.0f, 26.0f));

    // Dots: receiving input in the accent, the port held elsewhere in red, the one switched off grey.
    auto dot = [&hits] (int row) { return juce::Point<float> (hits.inputRows[(size_t) row].getX() + 12.0f, hits.inputRows[(size_t) row].getCentreY()); };
    EXPECT_TRUE (near (pixelAt (image, dot (0)), accent));
    EXPECT_TRUE (near (pixelAt (image, dot (1)), juce::Colour (0xFFF87171)));
    EXPECT_TRUE (near (pixelAt (image, dot (2)), juce::Colour (0xFF39404D)));
    EXPECT_TRUE (hits.inputRows[3].isEmpty());
    EXPECT_EQ (hits.inputRows[0].getHeight(), 22.0f);
    EXPECT_EQ (hits.inputRows[1].getY() - hits.inputRows[0].getY(), 24.0f);

    // Only the chosen thinning rate is tinted with the accent; the chips share the row in fifths.
    const auto chipInside = [&] (int i) { return pixelAt (image, hits.thinningChips[(size_t) i].getTopLeft() + juce::Point<float> (4.0f, 4.0f)); };
    EXPECT_GT (chipInside (1).getPerceivedBrightness(), chipInside (0).getPerceivedBrightness() + 0.05f);
    EXPECT_TRUE (near (chipInside (0), chipInside (2), 2));
    EXPECT_FLOAT_EQ (hits.thinningChips[1].getX() - hits.thinningChips[0].getX(), 452.0f / 5.0f);

    // The switch rows: the DAW input (a plug-in shows it), passthrough on, the two routing rows.
    for (const auto& row : hits.switchRows)
        EXPECT_EQ (row.getHeight(), 34.0f);

    const auto passthroughKnob = juce::Point<float> (hits.switchRows[3].getRight() - 10.0f - 9.5f, hits.switchRows[3].getCentreY());
    EXPECT_TRUE (near (pixelAt (image, passthroughKnob), accent, 10));

    // MPE mode: the per-note chips, the global wheel switch, no global chips while it is off.
    EXPECT_FALSE (hits.chipRows[1][0].isEmpty());
    EXPECT_TRUE (hits.chipRows[0][0].isEmpty());
    EXPECT_TRUE (hits.chipRows[2][0].isEmpty());
    EXPECT_EQ (hits.globalWheelSwitch.getWidth(), 30.0f);
    EXPECT_EQ (hits.modeCards[0].getWidth(), 226.0f);

    // The height at first sight: one row per input (four at most) and the DAW-input row.
    RoutingDialog fresh;
    fresh.setBounds (0, 0, kDialogWidth, kDialogHeight);
    juce::Image first (juce::Image::ARGB, kDialogWidth, kDialogHeight, true);
    juce::Graphics g (first);
    fresh.paintEntireComponent (g, true);
    EXPECT_FLOAT_EQ (fresh.getHitAreas().panel.getHeight(), 24.0f + 610.0f + 34.0f);
}

TEST_F (RoutingDialogFixture, PitchWheelModeAndTheStandaloneShowTheirOwnRows)
{
    dialog.midiOutputMode = 1;
    dialog.monoBendRange = 5;
    dialog.showHostInputRow = false;
    const auto image = paint ("routing_dialog_pitch_wheel_no_inputs");
    const auto& hits = dialog.getHitAreas();

    EXPECT_TRUE (hits.switchRows[2].isEmpty());
    EXPECT_TRUE (hits.chipRows[1][0].isEmpty());
    EXPECT_TRUE (hits.globalWheelSwitch.isEmpty());

    // A range of 5 is no preset: only the "Custom" chip is lit, in the second accent.
    const auto accent2 = ThemeStore::get().getCurrentSkin().accent2;
    const auto custom = hits.chipRows[0][4];
    const auto preset = hits.chipRows[0][1];
    EXPECT_EQ (custom.getX() - hits.chipRows[0][0].getX(), 200.0f);
    const auto customFill = pixelAt (image, custom.getTopLeft() + juce::Point<float> (3.0f, 5.0f));
    EXPECT_TRUE (near (customFill, RoutingDialogLook::darkened (accent2, 0.87f), 14));
    EXPECT_LT (pixelAt (image, preset.getTopLeft() + juce::Point<float> (3.0f, 5.0f)).getPerceivedBrightness(), 0.1f);
}

TEST_F (RoutingDialogFixture, InputStatusFollowsTheActivityTimes)
{
    struct Case
    {
        bool enabled, inUse;
        int noteIdle, signalIdle;
        const char* status;
    };

    for (const auto& c : { Case { true, false, 1199, 1199, "receiving" }, Case { true, false, 1200, 1200, "1s since last note" },
                           Case { true, false, 61999, 100, "61s since last note" }, Case { true, false, -1, 2500, "connected, idle" },
                           Case { true, false, -1, 3000, "on - nothing yet" }, Case { false, false, 10, 10, "off" },
                           Case { false, true, 10, 10, "in use elsewhere" } })
    {
        dialog.inputNames = { "In" };
        dialog.enabledInputs = c.enabled ? juce::StringArray ("In") : juce::StringArray();
        dialog.inputsInUseElsewhere = c.inUse ? juce::StringArray ("In") : juce::StringArray();
        dialog.noteIdleMs = { c.noteIdle };
        dialog.signalIdleMs = { c.signalIdle };
        EXPECT_EQ (dialog.inputStatusText (0), c.status);
    }

    // An input beyond the activity tables (past the sixteenth) has no times.
    dialog.inputNames.add ("Late");
    dialog.enabledInputs.add ("Late");
    EXPECT_EQ (dialog.inputStatusText (1), "on - nothing yet");
}

TEST_F (RoutingDialogFixture, ClicksEditTheCopiesAndRaiseTheirCallbacks)
{
    dialog.inputNames = { "Keys", "Pads" };
    dialog.enabledInputs = { "Pads" };
    dialog.outputNames = { "Out 1", "Out 2" };
    std::vector<std::pair<juce::String, bool>> toggles;
    juce::StringArray chosen;
    std::vector<int> rates;
    std::vector<bool> passthroughs;
    int hostToggles = 0;
    std::function<void (int)> menuAnswer;
    dialog.onInputToggled = [&] (const juce::String& name, bool enable) { toggles.emplace_back (name, enable); };
    dialog.onOutputChosen = [&] (const juce::String& name) { chosen.add (name); };
    dialog.onOutputRateChanged = [&] (int rate) { rates.push_back (rate); };
    dialog.onPassthroughChanged = [&] (bool on) { passthroughs.push_back (on); };
    dialog.onHostInputToggled = [&] { ++hostToggles; };
    dialog.showOutputMenu = [&] (juce::PopupMenu, juce::Rectangle<int>, std::function<void (int)> answer) { menuAnswer = std::move (answer); };
    paint();
    const auto hits = dialog.getHitAreas();

    // The dialog never edits the enabled list itself: the owner does once the port opened.
    click (hits.inputRows[0]);
    click (hits.inputRows[1]);
    EXPECT_EQ (toggles, (std::vector<std::pair<juce::String, bool>> { { "Keys", true }, { "Pads", false } }));
    EXPECT_EQ (dialog.enabledInputs, juce::StringArray ("Pads"));

    click (hits.thinningChips[1]);
    click (hits.thinningChips[0]);
    EXPECT_EQ (rates, (std::vector<int> { 32, 0 }));
    EXPECT_EQ (dialog.outputRate, 0);

    click (hits.switchRows[3]);
    click (hits.switchRows[2]);
    EXPECT_EQ (passthroughs, std::vector<bool> { true });
    EXPECT_TRUE (dialog.hostInputMuted);
    EXPECT_EQ (hostToggles, 1);

    click (hits.switchRows[0]);
    click (hits.switchRows[1]);
    click (hits.modeCards[1]);
    EXPECT_FALSE (dialog.midiOutputEnabled);
    EXPECT_FALSE (dialog.internalAudioEnabled);
    EXPECT_EQ (dialog.midiOutputMode, 1);
    EXPECT_EQ (settingsChanges, 3);

    // The menu answers with the entry the user saw, even after that device went away.
    click (hits.output);
    ASSERT_TRUE (menuAnswer);
    dialog.outputNames = { "Out 1" };
    menuAnswer (3);
    menuAnswer (1);
    menuAnswer (0);
    EXPECT_EQ (chosen, juce::StringArray ({ "Out 2", "" }));
    EXPECT_EQ (closes, 0);

    // Every way out: the close button, "Done", a click outside the card, Escape (but not with Shift).
    click (hits.close);
    click (hits.done);
    nvtest::ToolbarMouse::press (dialog, { 5.0f, 5.0f });
    key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (closes, 4);
}

TEST_F (RoutingDialogFixture, SixInputsScrollByOneRowPerNotchWithinTheList)
{
    dialog.inputNames = { "1", "2", "3", "4", "5", "6" };
    paint ("routing_dialog_six_inputs");
    EXPECT_EQ (dialog.visibleRows, 4);
    const auto list = dialog.getHitAreas().inputList;
    EXPECT_EQ (list.getHeight(), 96.0f);

    juce::MouseWheelDetails down {};
    down.deltaY = -0.2f;
    auto wheel = [&] (juce::Point<float> at) { dialog.mouseWheelMove (nvtest::mouseAt (dialog, at), down); };

    wheel (list.getCentre());
    EXPECT_EQ (dialog.scrollOffset, 1);
    wheel ({ 5.0f, 5.0f }); // outside the list: ignored
    wheel (list.getCentre());
    wheel (list.getCentre());
    EXPECT_EQ (dialog.scrollOffset, 2);

    std::vector<std::pair<juce::String, bool>> toggles;
    dialog.onInputToggled = [&] (const juce::String& name, bool enable) { toggles.emplace_back (name, enable); };
    paint();
    click (dialog.getHitAreas().inputRows[0]);
    EXPECT_EQ (toggles.front().first, "3");
}

TEST_F (RoutingDialogFixture, BendRangeChipsAndTheTypedRangeEditor)
{
    paint();
    auto hits = dialog.getHitAreas();

    // Per-note presets; with the global wheel off its chips can't be hit.
    click (hits.chipRows[1][2]);
    EXPECT_EQ (dialog.mpePitchBendRange, 24);
    click (hits.chipRows[1][2].translated (0.0f, 32.0f));
    EXPECT_FALSE (dialog.mpeWheelEnabled);
    EXPECT_EQ (dialog.mpeManagerBendRange, 2);

    // The switch answers a little beside its edge; the global chips appear with it.
    click (hits.globalWheelSwitch.translated (hits.globalWheelSwitch.getWidth() / 2.0f + 3.0f, 0.0f));
    EXPECT_TRUE (dialog.mpeWheelEnabled);
    dialog.mpeManagerBendRange = 24;
    paint ("routing_dialog_global_wheel_custom");
    hits = dialog.getHitAreas();
    ASSERT_FALSE (hits.chipRows[2][2].isEmpty());
    click (hits.chipRows[2][2]);
    EXPECT_EQ (dialog.mpeManagerBendRange, 7);

    // "Custom" opens the editor with the value typed; Backspace twice and 7 gives 7.
    click (hits.chipRows[1][4]);
    ASSERT_EQ (dialog.editTarget, 1);
    EXPECT_EQ (dialog.editText, "24");
    key (juce::KeyPress::backspaceKey);
    key (juce::KeyPress::backspaceKey);
    typeDigit ('7');
    typeDigit ('5');
    typeDigit ('3'); // a third digit is ignored
    EXPECT_EQ (dialog.editText, "75");
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (dialog.mpePitchBendRange, 75);
    EXPECT_EQ (dialog.editTarget, -1);

    // 99 shows the limits and stores 96.
    dialog.openWheelRangeEditor (true, true);
    key (juce::KeyPress::backspaceKey);
    key (juce::KeyPress::backspaceKey);
    typeDigit ('9');
    typeDigit ('9');
    const auto image = paint ("routing_dialog_range_editor");
    hits = dialog.getHitAreas();
    EXPECT_EQ (hits.editorBox.getWidth(), 320.0f);
    EXPECT_EQ (hits.editorBox.getHeight(), 176.0f);
    EXPECT_EQ (hits.editorBox.getCentre(), hits.panel.getCentre());
    EXPECT_TRUE (near (pixelAt (image, hits.editorBox.getTopLeft() + juce::Point<float> (8.0f, 160.0f)), juce::Colour (0xFF1A1A20), 4));
    // The main controls are out of reach while the editor is open; Apply stores the limit.
    const int closesBefore = closes;
    click (hits.done);
    EXPECT_EQ (closes, closesBefore);
    EXPECT_EQ (dialog.editTarget, -1); // "Done" lies outside the box: the editor closed unchanged
    EXPECT_EQ (dialog.mpeManagerBendRange, 7);

    dialog.openWheelRangeEditor (true, true);
    key (juce::KeyPress::backspaceKey);
    typeDigit ('9');
    typeDigit ('9');
    paint();
    click (dialog.getHitAreas().editorApply);
    EXPECT_EQ (dialog.mpeManagerBendRange, 96);

    // 0 and an empty text store nothing; Escape closes only the editor.
    for (const char* typed : { "0", "" })
    {
        dialog.openWheelRangeEditor (false, false);
        key (juce::KeyPress::backspaceKey);
        key (juce::KeyPress::backspaceKey);
        for (const char* c = typed; *c != 0; ++c)
            typeDigit (*c);
        key (juce::KeyPress::returnKey);
        EXPECT_EQ (dialog.monoBendRange, 12);
    }

    dialog.openWheelRangeEditor (false, false);
    key (juce::KeyPress::escapeKey);
    EXPECT_EQ (dialog.editTarget, -1);
    EXPECT_EQ (closes, closesBefore);
}
