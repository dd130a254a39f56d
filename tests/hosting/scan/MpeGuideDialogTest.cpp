/*
 * Checks how a hint string becomes a guide card: its steps, its geometry, the input that closes it
 * and its painted pixels. The first two tests paint nothing, since they read the parsed steps and
 * the static layout function directly. The last two fix the UI scale and the dialog's size, then
 * paint before they ask for the card's bounds, because painting is what places the card.
 */
#include "hosting/scan/MpeGuideDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "hosting/scan/SynthBrowserTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
// The stock steps that take the place of the hint's own words; the first two cases below expect
// them although neither hint names a setting.
const juce::StringArray pitchWheelSteps { "Switch to Pitchwheel mode in MIDI Settings",
                                          "Set the plugin's pitch bend range to match Norvalento's Pitch Wheel range" };
} // namespace

TEST (MpeGuideDialog, StepsAndTitleFromTheHint)
{
    const juce::String bendHint = "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range Up and Down "
                                  "to match your Pitch Wheel range in MIDI Settings";
    // A hint is cut at commas, and pieces are trimmed and dropped when blank: "Enable MPE,, set
    // bend to 48 ," leaves two steps. When nothing is left, as with " , ", the untouched hint
    // becomes the single step. The pitch-wheel flag does not imply the stock steps: bendHint sets
    // it and keeps its own text.
    const struct
    {
        juce::String hint;
        bool pitchWheel;
        juce::StringArray steps;
    } cases[] = {
        { "No MPE support -- basic MIDI only", true, pitchWheelSteps },
        { "no mpe, a mono synth (original)", true, pitchWheelSteps },
        { bendHint, true, { "No MPE -- use Pitch Wheel mode",
                            "Edit > Pro Edit > Common: set Bend Range Up and Down to match your Pitch Wheel range in MIDI Settings" } },
        { "No MPE support -- monophonic sub-bass engine", true, { "No MPE support -- monophonic sub-bass engine" } },
        { "Enable MPE,, set bend to 48 ,", false, { "Enable MPE", "set bend to 48" } },
        { " , ", false, { " , " } },
        { "", false, { "" } },
    };

    for (const auto& c : cases)
    {
        MpeGuideDialog dialog ("Synth", c.hint);
        EXPECT_EQ (c.pitchWheel, dialog.isPitchWheelGuide()) << c.hint;
        EXPECT_EQ (c.steps, dialog.getSteps()) << c.hint;
    }
}

TEST (MpeGuideDialog, CardLayoutIsCentredWithAMinimumHeight)
{
    for (const float s : { 1.0f, 1.5f })
    {
        // At scale 1.0 the card is 540 by 200 at (230, 300); at 1.5 it is 810 by 300 at (95, 250).
        // The scale multiplies the card but not the 1000 by 800 area it is centred in.
        const auto one = MpeGuideDialog::computeLayout (1000, 800, { "Short" }, s);
        EXPECT_EQ (juce::Rectangle<float> ((1000.0f - 540.0f * s) / 2.0f, (800.0f - 200.0f * s) / 2.0f, 540.0f * s, 200.0f * s),
                   one.card) << s;
        EXPECT_FLOAT_EQ (one.card.getRight() - 40.0f * s, one.closeButton.getX());
        EXPECT_FLOAT_EQ (one.card.getCentreX(), one.okButton.getCentreX());
        EXPECT_FLOAT_EQ (one.firstRowY + one.rowHeights[0] + 8.0f * s, one.okButton.getY());
        EXPECT_FLOAT_EQ (44.0f * s, one.rowHeights[0]) << "a one-line step is as high as its badge plus 20";
    }

    // Many long steps grow the card past the minimum; each wraps to more lines than one.
    juce::StringArray steps;

    for (int i = 0; i < 4; ++i)
        steps.add (juce::String::repeatedString ("a long instruction ", 6));

    const auto tall = MpeGuideDialog::computeLayout (1000, 900, steps, 1.0f);
    float rows = 0.0f;

    for (const auto h : tall.rowHeights)
    {
        EXPECT_GT (h, 44.0f);
        rows += h;
    }

    // The 142 is the height the card needs besides its rows. One row of 44 would need 186, so the
    // minimum of 200 decides in the loop above; four rows over 44 need more than 318, so here the
    // sum decides.
    EXPECT_FLOAT_EQ (rows + 142.0f, tall.card.getHeight());
}

TEST (MpeGuideDialog, ClosesOnKeysButtonsAndOutsideButNotOnTheCard)
{
    nvtest::ScopedUiScale scale (100);
    MpeGuideDialog dialog ("Synth", "Enable MPE");
    dialog.setBounds (0, 0, 800, 600);
    // The callback just counts, so one dialog can serve the whole table of presses and keys.
    int closes = 0;
    dialog.onClose = [&] { ++closes; };

    // Before the first paint every press is outside the card.
    nvtest::ToolbarMouse::press (dialog, { 400.0f, 300.0f });
    EXPECT_EQ (1, closes);

    (void) dialog.createComponentSnapshot (dialog.getLocalBounds());
    const auto card = dialog.getCardBounds();
    using M = juce::ModifierKeys;

    // The second point lies on the first step's badge, which spans 28 to 52 across and 84 to 108
    // down from the card's corner. The last is two pixels left of the card.
    const struct
    {
        juce::Point<float> at;
        bool closes;
    } presses[] = {
        { card.getCentre(), false },
        { { card.getX() + 40.0f, card.getY() + 100.0f }, false },
        { dialog.getOkBounds().getCentre(), true },
        { dialog.getCloseBounds().getCentre(), true },
        { { card.getX() - 2.0f, card.getCentreY() }, true },
    };

    for (const auto& p : presses)
    {
        const int before = closes;
        nvtest::ToolbarMouse::press (dialog, p.at);
        EXPECT_EQ (p.closes ? before + 1 : before, closes) << p.at.toString();
    }

    const struct
    {
        juce::KeyPress key;
        bool closes;
    } keys[] = {
        { juce::KeyPress (juce::KeyPress::returnKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::returnKey, M::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, M::ctrlModifier, 0), false },
        { juce::KeyPress ('a'), false },
    };

    // The return value tells whether the key was used, so a refused key must return false as well
    // as leave the count alone.
    for (const auto& k : keys)
    {
        const int before = closes;
        EXPECT_EQ (k.closes, dialog.keyPressed (k.key)) << k.key.getTextDescription();
        EXPECT_EQ (k.closes ? before + 1 : before, closes);
    }
}

TEST (MpeGuideDialog, PaintsBothKindsAtBothScales)
{
    for (const int percent : { 100, 150 })
    {
        nvtest::ScopedUiScale scale (percent);
        const auto accent = ThemeStore::get().getAccent();
        const struct
        {
            const char* name;
            const char* hint;
        } kinds[] = {
            { "mpe", "Open the MPE menu, enable MPE, set the pitch bend range to 48 semitones so glides match the sketch" },
            { "pitch-wheel", "No MPE support -- basic MIDI only" },
        };

        for (const auto& kind : kinds)
        {
            MpeGuideDialog dialog ("Some Synth", kind.hint);
            dialog.setBounds (0, 0, 1100, 760);
            const auto image = nvtest::saveComponentSnapshot (dialog, juce::String ("mpe-guide-") + kind.name + "-"
                                                                          + juce::String (percent));
            const auto card = dialog.getCardBounds().toNearestInt();

            // Dimmed beside the card; the first step's badge ringed in the accent; the OK button filled.
            EXPECT_EQ (juce::Colours::black, image.getPixelAt (5, 5).withAlpha (1.0f)) << kind.name;
            // The badge square follows the scale: at 150 percent the offsets 28 and 84 become 42
            // and 126, and the side of 24 becomes 36.
            const auto badge = juce::Rectangle<int> (card.getX() + (int) (28 * percent / 100), (int) (card.getY() + 84 * percent / 100),
                                                     24 * percent / 100, 24 * percent / 100);
            EXPECT_GT (nvtest::pixelsNear (image, badge, accent, 50), 10) << kind.name;
            EXPECT_GT (nvtest::pixelsNear (image, dialog.getOkBounds().toNearestInt().reduced (8), accent, 60), 30) << kind.name;
        }
    }
}
