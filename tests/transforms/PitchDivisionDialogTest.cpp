/*
 * Types into a PitchDivisionDialog's number box and checks its badge and help text, then leaves it
 * by its buttons, keys and a press on the veil. Each answer arrives through onResult, which the
 * fixture appends to a list, so a second answer would show as an extra entry. The dialog reports
 * the typed number or -1 for a cancel, hides and leaves its parent, but stays owned by the fixture
 * and can still be poked afterwards.
 */
#include "transforms/PitchDivisionDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <vector>

// The custom pitch division card: what it shows for the typed number, and its one answer.

namespace nvtest
{
namespace
{
// The scale comes first so that it is in force while the dialog is constructed, and the parent is
// declared before the dialog so that it outlives it.
struct PitchDivisionCard
{
    explicit PitchDivisionCard (int divisions, int scalePercent = 100) : scale (scalePercent), dialog (new PitchDivisionDialog (divisions))
    {
        parent.setBounds (0, 0, 900, 600);
        dialog->onResult = [this] (std::int32_t value) { results.push_back (value); };
        parent.addAndMakeVisible (*dialog);
        dialog->setBounds (parent.getLocalBounds());
    }

    // Inserting at the caret replaces the current selection and passes through the box's input
    // filter, as real typing does; setting the text outright would not show this.
    void type (const juce::String& text) { dialog->getNumberBox().insertTextAtCaret (text); }

    void retype (const juce::String& text)
    {
        // Selecting everything first makes the new text replace the old one, so even an empty
        // string clears the box.
        dialog->getNumberBox().selectAll();
        type (text);
    }

    ScopedUiScale scale;
    juce::Component parent;
    std::unique_ptr<PitchDivisionDialog> dialog;
    std::vector<std::int32_t> results;
};
} // namespace

TEST (PitchDivisionDialog, OpensWithTheCurrentDivisionSelectedAndNamed)
{
    PitchDivisionCard card (12);
    auto& box = card.dialog->getNumberBox();
    EXPECT_EQ (box.getText(), "12");
    EXPECT_EQ (box.getHighlightedRegion(), juce::Range<int> (0, 2)) << "selected, so typing replaces it";
    EXPECT_EQ (card.dialog->badgeText(), "12-EDO");
    EXPECT_EQ (card.dialog->helpText(), "2 to 128 divisions. 12 is standard 12-TET.");

    card.type ("5");
    EXPECT_EQ (box.getText(), "5");
    EXPECT_EQ (card.dialog->badgeText(), "5-EDO") << "the badge follows the typing";
}

TEST (PitchDivisionDialog, TheBoxTakesThreeDigitsAndNamesOnlyUsableValues)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        const char* badge;
    };

    PitchDivisionCard card (12);

    // Two limits are at work. The box itself drops non-digits and stops at three characters, so
    // 1a9 becomes 19 and 1234 becomes 123. The range 2 to 128 is not enforced while typing: 1, 129
    // and 200 stay in the box, but lose the badge and switch the help line to the warning.
    for (const auto& c : { Case { "200", "200", "" }, Case { "1", "1", "" }, Case { "129", "129", "" },
                           Case { "2", "2", "2-EDO" }, Case { "128", "128", "128-EDO" }, Case { "1234", "123", "123-EDO" },
                           Case { "1a9", "19", "19-EDO" }, Case { "", "", "" } })
    {
        card.retype (c.typed);
        EXPECT_EQ (card.dialog->getNumberBox().getText(), c.shown) << c.typed;
        EXPECT_EQ (card.dialog->badgeText(), c.badge) << c.typed;
        // An expected badge stands for a value in range, so one column of the table decides both
        // texts.
        const bool usable = juce::String (c.badge).isNotEmpty();
        EXPECT_EQ (card.dialog->helpText(), usable ? "2 to 128 divisions. 12 is standard 12-TET."
                                                   : "Outside 2-128 - the division will not change.")
            << c.typed;
    }
}

TEST (PitchDivisionDialog, EveryWayOutAnswersOnceAndLeavesItsParent)
{
    // The lambdas below capture these keys by value, so the stored cases do not depend on
    // references to them.
    const auto returnKey = juce::KeyPress (juce::KeyPress::returnKey);
    const auto escapeKey = juce::KeyPress (juce::KeyPress::escapeKey);

    struct Case
    {
        const char* name;
        std::function<void (PitchDivisionDialog&)> trigger;
        std::int32_t result;
    };

    // The box has its own Return and Escape callbacks beside the dialog's keyPressed, because keys
    // reach the box first while it has the focus; both routes must end in the same answer.
    const std::vector<Case> cases {
        { "Apply", [] (PitchDivisionDialog& d) { d.getApplyButton().onClick(); }, 19 },
        { "Return in the box", [] (PitchDivisionDialog& d) { d.getNumberBox().onReturnKey(); }, 19 },
        { "Return", [returnKey] (PitchDivisionDialog& d) { d.keyPressed (returnKey); }, 19 },
        { "Cancel", [] (PitchDivisionDialog& d) { d.getCancelButton().onClick(); }, -1 },
        { "Escape in the box", [] (PitchDivisionDialog& d) { d.getNumberBox().onEscapeKey(); }, -1 },
        { "Escape", [escapeKey] (PitchDivisionDialog& d) { d.keyPressed (escapeKey); }, -1 },
        { "the veil", [] (PitchDivisionDialog& d) { ToolbarMouse::press (d, { 5.0f, 5.0f }); }, -1 },
    };

    for (const auto& c : cases)
    {
        PitchDivisionCard card (12);
        card.retype ("19");
        c.trigger (*card.dialog);
        // The second trigger and the Apply click below reach a dialog that has already answered.
        // They must add nothing: a cancelled dialog stays at -1 even though Apply would have given
        // 19.
        c.trigger (*card.dialog);
        card.dialog->getApplyButton().onClick();
        EXPECT_EQ (card.results, std::vector<std::int32_t> { c.result }) << c.name;
        EXPECT_FALSE (card.dialog->isVisible()) << c.name;
        EXPECT_EQ (card.dialog->getParentComponent(), nullptr) << c.name;
    }
}

TEST (PitchDivisionDialog, SwallowsEveryKeyAndAPressInsideTheCard)
{
    PitchDivisionCard card (31);
    auto& dialog = *card.dialog;

    // Shift+Return and Ctrl+Escape are consumed without answering, so only the plain keys close
    // the dialog. Returning true also stops a key from travelling on to the parent, where it could
    // act as a shortcut behind the card.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0),
                             juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress ('z'), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress (juce::KeyPress::deleteKey) })
        EXPECT_TRUE (dialog.keyPressed (key)) << key.getTextDescription();

    const auto layout = dialog.computeLayout();
    // A point just inside the card's corner and one on its text: a press closes the dialog only
    // when it lands outside the card.
    ToolbarMouse::press (dialog, layout.card.getTopLeft() + juce::Point<float> (4.0f, 4.0f));
    ToolbarMouse::press (dialog, layout.helpLine.getCentre());
    EXPECT_TRUE (card.results.empty());
    EXPECT_FALSE (dialog.isFinished());
    EXPECT_TRUE (dialog.isVisible());
}

TEST (PitchDivisionDialog, TheCardIsCentredSlightlyHighAndCoversItsParent)
{
    for (const int percent : { 100, 200 })
    {
        PitchDivisionCard card (12, percent);
        const float s = percent / 100.0f;
        const auto layout = card.dialog->computeLayout();
        EXPECT_GE (layout.card.getWidth(), 380.0f * s) << percent;
        EXPECT_NEAR (layout.card.getCentreX(), 450.0f, 0.5f) << percent;
        // The card takes 45 percent of the free height above it and 55 below. A card 200 high in
        // this 600 high parent would start at 180, where true centring gives 200.
        EXPECT_NEAR (layout.card.getY(), (600.0f - layout.card.getHeight()) * 0.45f, 0.01f) << percent;
        // Margins and gaps grow with the scale although the parent does not: 18 and 8 become 36
        // and 16 at 200 percent.
        EXPECT_NEAR (layout.cancel.getRight(), layout.card.getRight() - 18.0f * s, 0.01f) << percent;
        EXPECT_NEAR (layout.cancel.getX() - layout.apply.getRight(), 8.0f * s, 0.01f) << percent;
        EXPECT_EQ (card.dialog->getNumberBox().getBounds(), layout.numberBox.toNearestInt()) << percent;

        // Nothing sets the dialog's bounds here, so it has to react to the parent's resize itself.
        // The old size is put back afterwards so that the snapshots are taken at 900 x 600.
        card.parent.setSize (1200, 700);
        EXPECT_EQ (card.dialog->getBounds(), juce::Rectangle<int> (0, 0, 1200, 700)) << "follows its parent";
        card.parent.setSize (900, 600);

        const auto valid = saveComponentSnapshot (*card.dialog, "pitch_division_valid_s" + juce::String (percent / 100));
        // A corner pixel lies outside the card and the snapshot holds the dialog alone, so its
        // alpha is the veil's own; one level of rounding is allowed.
        EXPECT_NEAR (valid.getPixelAt (2, 2).getAlpha(), 0xB8, 1) << "the veil over an empty parent";
        card.retype ("200");
        saveComponentSnapshot (*card.dialog, "pitch_division_invalid_s" + juce::String (percent / 100));
    }
}
} // namespace nvtest
