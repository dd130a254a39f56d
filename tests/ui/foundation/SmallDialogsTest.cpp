/*
 * Drives three dialogs directly: each test builds one, sizes it where positions matter, feeds it
 * keys or pointer positions and collects what its callback reports. The confirm and sketch dialogs
 * must report one answer and then ignore further input, while the onboarding dialog reports every
 * click on a card. The UI scale is set first in each test because the expected bounds depend on
 * it. The onboarding dialog must also be painted once before its cards can be hit.
 */
#include "ui/foundation/ConfirmDialog.h"
#include "ui/foundation/ModeOnboardingDialog.h"
#include "ui/foundation/SketchOpenDialog.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
// JUCE compares modifiers as well as key codes, so these do not equal the plain keys above. The
// last argument is the text character, with 0 for none.
const juce::KeyPress ctrlReturn (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress shiftEscape (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress altReturn (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0);

// The callback holds a reference to answers, so the vector must outlive the dialog; callers
// declare it first, which makes it die last. Every call appends, so a second answer would show as
// a second entry.
std::unique_ptr<ConfirmDialog> makeConfirm (bool destructive, std::vector<bool>& answers)
{
    auto dialog = std::make_unique<ConfirmDialog> ("Delete preset?", "The preset file will be removed from disk.",
                                                   "Delete", destructive, "Keep");
    dialog->onResult = [&answers] (bool confirmed) { answers.push_back (confirmed); };
    return dialog;
}

/** Keeps the current skin for the test's life. */
struct ScopedSkin
{
    // The old index is read in the initialiser, before the body replaces it; in the other order
    // the destructor would restore the new one.
    explicit ScopedSkin (int index) : previous (ThemeStore::get().getSkinIndex()) { ThemeStore::get().setSkinIndex (index); }
    ~ScopedSkin() { ThemeStore::get().setSkinIndex (previous); }
    int previous;
};

juce::Colour pixelAt (juce::Component& c, juce::Point<float> p)
{
    // At scale 1.0 one component unit is one pixel, so p can serve as an image position once
    // rounded.
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}
} // namespace

//==============================================================================
TEST (ConfirmDialog, LayoutAt150PercentIn1000By700)
{
    nvtest::ScopedUiScale scale (150);
    std::vector<bool> answers;
    auto dialog = makeConfirm (false, answers);
    dialog->setSize (1000, 700);

    // The card is 380 x 150 units times 1.5. It is centred across, (1000 - 570) / 2 = 215, but
    // sits a little above the middle: (700 - 225) * 0.45 = 213.75.
    EXPECT_EQ (dialog->getCardBounds(), juce::Rectangle<float> (215.0f, 213.75f, 570.0f, 225.0f));
    // The confirm button ends at 758, which is 27 (18 * 1.5) short of the card's right edge at
    // 785. The cancel area ends at 584, 12 before the confirm button.
    EXPECT_EQ (dialog->getConfirmButtonBounds(), juce::Rectangle<float> (596.0f, 360.75f, 162.0f, 48.0f));
    EXPECT_EQ (dialog->getCancelButtonBounds(), juce::Rectangle<float> (449.0f, 360.75f, 135.0f, 48.0f));

    nvtest::saveComponentSnapshot (*dialog, "ConfirmDialog_150");
}

TEST (ConfirmDialog, KeysAnswerOnceAndAreAlwaysConsumed)
{
    nvtest::ScopedUiScale scale (100);

    {
        std::vector<bool> answers;
        auto dialog = makeConfirm (false, answers);
        dialog->setSize (800, 600);

        // Modified keys and plain letters are swallowed without answering; returning true stops
        // JUCE from passing them up to the parent.
        EXPECT_TRUE (dialog->keyPressed (ctrlReturn));
        EXPECT_TRUE (dialog->keyPressed (shiftEscape));
        EXPECT_TRUE (dialog->keyPressed (altReturn));
        EXPECT_TRUE (dialog->keyPressed (juce::KeyPress ('a')));
        EXPECT_TRUE (answers.empty());

        EXPECT_TRUE (dialog->keyPressed (returnKey));
        // The dialog has answered by now. This Return, the two clicks and the Escape would each
        // add an entry if the first answer were not final.
        EXPECT_TRUE (dialog->keyPressed (returnKey));
        dialog->pointerPressed (dialog->getConfirmButtonBounds().getCentre());
        dialog->pointerPressed ({ 1.0f, 1.0f });
        EXPECT_TRUE (dialog->keyPressed (escapeKey));
        EXPECT_EQ (answers, std::vector<bool> { true });
    }

    {
        std::vector<bool> answers;
        auto dialog = makeConfirm (false, answers);
        EXPECT_TRUE (dialog->keyPressed (escapeKey));
        EXPECT_TRUE (dialog->keyPressed (returnKey));
        EXPECT_EQ (answers, std::vector<bool> { false });
    }
}

TEST (ConfirmDialog, ClicksOnButtonsTextAndBackdrop)
{
    nvtest::ScopedUiScale scale (100);

    // The position is a function because the bounds are taken from each case's own dialog after it
    // is sized. An empty expected list means the click leaves the dialog unanswered.
    struct Case { const char* name; std::function<juce::Point<float> (const ConfirmDialog&)> where; std::vector<bool> expected; };
    const Case cases[] = {
        { "confirm button", [] (const ConfirmDialog& d) { return d.getConfirmButtonBounds().getCentre(); }, { true } },
        { "cancel text",    [] (const ConfirmDialog& d) { return d.getCancelButtonBounds().getCentre(); }, { false } },
        { "backdrop",       [] (const ConfirmDialog&)   { return juce::Point<float> (5.0f, 5.0f); }, { false } },
        { "message text",   [] (const ConfirmDialog& d) { return d.getCardBounds().getPosition() + juce::Point<float> (40.0f, 50.0f); }, {} },
        // The right edge of the confirm button is outside it: the card's margin there does nothing.
        { "button's right edge", [] (const ConfirmDialog& d) { return d.getConfirmButtonBounds().getTopRight(); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<bool> answers;
        auto dialog = makeConfirm (false, answers);
        dialog->setSize (800, 600);
        dialog->pointerPressed (c.where (*dialog));
        EXPECT_EQ (answers, c.expected);
        EXPECT_EQ (dialog->hasAnswered(), ! c.expected.empty());
    }
}

TEST (ConfirmDialog, HoverFollowsThePointer)
{
    nvtest::ScopedUiScale scale (100);
    std::vector<bool> answers;
    auto dialog = makeConfirm (false, answers);
    dialog->setSize (800, 600);

    dialog->pointerMoved (dialog->getConfirmButtonBounds().getCentre());
    EXPECT_EQ (dialog->getHover(), ConfirmDialog::hoverConfirm);
    nvtest::saveComponentSnapshot (*dialog, "ConfirmDialog_hoverConfirm");

    dialog->pointerMoved (dialog->getCancelButtonBounds().getCentre());
    EXPECT_EQ (dialog->getHover(), ConfirmDialog::hoverCancel);
    // Leaving must clear the hover by itself, as no further move arrives once the pointer is
    // outside.
    dialog->pointerExited();
    EXPECT_EQ (dialog->getHover(), ConfirmDialog::hoverNothing);
    EXPECT_TRUE (answers.empty());
}

TEST (ConfirmDialog, DestructiveButtonIsRedWhateverTheSkinAndANormalOneFollowsTheAccent)
{
    nvtest::ScopedUiScale scale (100);
    std::vector<bool> answers;
    // Both dialogs share the same texts and size, so one probe point serves both. They are built
    // before the skin changes, so a new skin has to reach dialogs that already exist.
    auto destructive = makeConfirm (true, answers);
    auto normal = makeConfirm (false, answers);
    destructive->setSize (800, 600);
    normal->setSize (800, 600);

    // Left of the button's text, halfway down.
    const auto probe = normal->getConfirmButtonBounds().getPosition() + juce::Point<float> (6.0f, 16.0f);

    std::vector<juce::Colour> normalColours;

    for (int skin : { 0, 2 })
    {
        ScopedSkin scopedSkin (skin);
        const auto red = pixelAt (*destructive, probe);
        EXPECT_GT (red.getRed(), 0x90);
        EXPECT_LT (red.getGreen(), 0x30);
        EXPECT_LT (red.getBlue(), 0x30);
        normalColours.push_back (pixelAt (*normal, probe));
    }

    // With equal accents the next check would fail even for a button that follows the skin.
    ASSERT_NE (ThemeStore::get().getSkin (0).accent, ThemeStore::get().getSkin (2).accent);
    EXPECT_NE (normalColours[0], normalColours[1]);

    nvtest::saveComponentSnapshot (*destructive, "ConfirmDialog_destructive");
}

TEST (ConfirmDialog, TheOwnerMayDeleteTheDialogInsideTheCallback)
{
    nvtest::ScopedUiScale scale (100);
    auto dialog = std::make_unique<ConfirmDialog> ("Title", "Message", "OK", false, "Cancel");
    dialog->setSize (800, 600);

    int calls = 0;
    // The lambda is stored in the dialog it destroys, so the count goes up before reset(), after
    // which its captures are gone. The dialog in turn may not touch its own members once the
    // callback has run.
    dialog->onResult = [&] (bool) { ++calls; dialog.reset(); };
    auto* raw = dialog.get();
    EXPECT_TRUE (raw->keyPressed (returnKey));
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (calls, 1);
}

//==============================================================================
TEST (SketchOpenDialog, KeysAnswerEverythingOrCancelOnce)
{
    nvtest::ScopedUiScale scale (100);

    struct Case { juce::KeyPress key; int expected; };
    // The two keys sent after the deciding one include the opposite answer, so a changed or
    // repeated result would show in the list.
    for (const auto& c : { Case { returnKey, SketchOpenDialog::answerEverything },
                           Case { escapeKey, SketchOpenDialog::answerCancel } })
    {
        std::vector<int> answers;
        SketchOpenDialog dialog ("Demo");
        dialog.onResult = [&] (int a) { answers.push_back (a); };

        EXPECT_TRUE (dialog.keyPressed (ctrlReturn));
        EXPECT_TRUE (dialog.keyPressed (shiftEscape));
        EXPECT_TRUE (answers.empty());

        EXPECT_TRUE (dialog.keyPressed (c.key));
        EXPECT_TRUE (dialog.keyPressed (returnKey));
        EXPECT_TRUE (dialog.keyPressed (escapeKey));
        EXPECT_EQ (answers, std::vector<int> { c.expected });
    }
}

TEST (SketchOpenDialog, LayoutClicksAndHover)
{
    nvtest::ScopedUiScale scale (100);
    SketchOpenDialog probe ("Demo");
    probe.setSize (800, 600);

    const auto card = probe.getCardBounds();
    // The card is centred across, (800 - 390) / 2 = 205, with 0.45 of the 313 spare units, about
    // 140.85, above it.
    EXPECT_EQ (card, juce::Rectangle<float> (205.0f, (600.0f - 287.0f) * 0.45f, 390.0f, 287.0f));
    // Rows are inset by 18 on both sides, start 65 below the card's top and repeat every 56 (48
    // high plus a gap of 8), so row 2 adds 112.
    EXPECT_EQ (probe.getRowBounds (2), juce::Rectangle<float> (223.0f, card.getY() + 65.0f + 112.0f, 354.0f, 48.0f));
    EXPECT_EQ (probe.getCancelButtonBounds(), juce::Rectangle<float> (355.0f, card.getY() + 237.0f, 90.0f, 30.0f));

    // Row r answers r + 1, since 0 means cancel, by button or backdrop. Hover uses the plain row
    // index, with -1 for nowhere.
    struct Case { const char* name; juce::Point<float> where; std::vector<int> expected; int hover; };
    const Case cases[] = {
        { "row 0",     probe.getRowBounds (0).getCentre(), { 1 }, 0 },
        { "row 1",     probe.getRowBounds (1).getCentre(), { 2 }, 1 },
        { "row 2",     probe.getRowBounds (2).getCentre(), { 3 }, 2 },
        { "cancel",    probe.getCancelButtonBounds().getCentre(), { 0 }, SketchOpenDialog::hoverCancel },
        { "backdrop",  { 10.0f, 590.0f }, { 0 }, -1 },
        { "title",     card.getPosition() + juce::Point<float> (30.0f, 20.0f), {}, -1 },
        { "between rows", probe.getRowBounds (0).getBottomLeft() + juce::Point<float> (10.0f, 4.0f), {}, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> answers;
        SketchOpenDialog dialog ("Demo");
        dialog.setSize (800, 600);
        dialog.onResult = [&] (int a) { answers.push_back (a); };

        dialog.pointerMoved (c.where);
        EXPECT_EQ (dialog.getHover(), c.hover);
        dialog.pointerPressed (c.where);
        // The second press on the same spot must add nothing.
        dialog.pointerPressed (c.where);
        EXPECT_EQ (answers, c.expected);
    }

    probe.pointerMoved (probe.getRowBounds (1).getCentre());
    nvtest::saveComponentSnapshot (probe, "SketchOpenDialog_hoverMidiOnly");
    probe.pointerExited();
    EXPECT_EQ (probe.getHover(), -1);
    nvtest::saveComponentSnapshot (probe, "SketchOpenDialog");

    nvtest::ScopedUiScale bigger (200);
    SketchOpenDialog large ("A sketch with a rather long file name that will not fit");
    large.setSize (1000, 800);
    nvtest::saveComponentSnapshot (large, "SketchOpenDialog_200");
}

//==============================================================================
TEST (ModeOnboardingDialog, CardsAreKnownAfterTheFirstPaintAndAnswerEveryClick)
{
    nvtest::ScopedUiScale scale (100);
    ModeOnboardingDialog dialog;
    dialog.setSize (500, 400);

    std::vector<int> choices;
    dialog.onChoice = [&] (int c) { choices.push_back (c); };

    dialog.pointerPressed ({ 150.0f, 250.0f });     // before the first paint: no card yet
    EXPECT_TRUE (choices.empty());

    // Painting is what works out the card bounds, so without this call the checks and clicks below
    // would find no cards.
    nvtest::saveComponentSnapshot (dialog, "ModeOnboardingDialog_500x400");

    // Card 468 x 368 at (16, 16); column from 46, 408 wide; cards 196 wide from y 140.
    EXPECT_EQ (dialog.getMpeCardBounds(), juce::Rectangle<float> (46.0f, 140.0f, 196.0f, 224.0f));
    EXPECT_EQ (dialog.getPitchWheelCardBounds(), juce::Rectangle<float> (258.0f, 140.0f, 196.0f, 224.0f));

    // The cards span x 46 to 242 and 258 to 454, so 150 and 300 hit different cards and 250 falls
    // between them. The repeated click is reported again, as this dialog does not close itself to
    // further answers.
    dialog.pointerPressed ({ 150.0f, 250.0f });
    dialog.pointerPressed ({ 300.0f, 250.0f });
    dialog.pointerPressed ({ 300.0f, 250.0f });
    dialog.pointerPressed ({ 250.0f, 250.0f });     // the gap between the cards
    dialog.pointerPressed ({ 250.0f, 60.0f });      // the heading
    // The outer parentheses are needed because the preprocessor does not group by braces and would
    // split the macro's arguments at the commas.
    EXPECT_EQ (choices, (std::vector<int> { 0, 1, 1 }));
}

TEST (ModeOnboardingDialog, IgnoresTheKeyboardAndTracksHover)
{
    nvtest::ScopedUiScale scale (100);
    ModeOnboardingDialog dialog;
    dialog.setSize (900, 640);

    int choices = 0;
    dialog.onChoice = [&] (int) { ++choices; };

    EXPECT_FALSE (dialog.getWantsKeyboardFocus());
    // Returning false lets JUCE offer the key to the parent, unlike the two dialogs above, which
    // keep the keys they are sent.
    EXPECT_FALSE (dialog.keyPressed (returnKey));
    EXPECT_FALSE (dialog.keyPressed (escapeKey));
    EXPECT_EQ (choices, 0);

    // Has to come before the bounds are read, as painting places the cards.
    nvtest::saveComponentSnapshot (dialog, "ModeOnboardingDialog");
    dialog.pointerMoved (dialog.getPitchWheelCardBounds().getCentre());
    EXPECT_TRUE (dialog.isPitchWheelHovered());
    EXPECT_FALSE (dialog.isMpeHovered());
    nvtest::saveComponentSnapshot (dialog, "ModeOnboardingDialog_hoverPitchWheel");

    dialog.pointerMoved (dialog.getMpeCardBounds().getCentre());
    EXPECT_TRUE (dialog.isMpeHovered());
    EXPECT_FALSE (dialog.isPitchWheelHovered());
    nvtest::saveComponentSnapshot (dialog, "ModeOnboardingDialog_hoverMpe");
}
