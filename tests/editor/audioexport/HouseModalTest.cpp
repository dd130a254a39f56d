/*
 * Tests the modal card that frames the export dialogs: where it puts its content and buttons, and
 * which clicks and keys answer it. ModalRig gives the modal a fixed size and collects each answer
 * from onResult in a list, so a test sees the value as well as the number of answers. Pointer
 * input is made by hand and passed to mouseDown, so the positions in the tests follow from the
 * layout checked first.
 */
#include "editor/audioexport/HouseModal.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::Component> contentOfSize (int width, int height)
{
    auto content = std::make_unique<juce::Component>();
    content->setSize (width, height);
    return content;
}

// The callback captures this, so a rig must stay where it was built and must not be copied or
// moved.
struct ModalRig
{
    explicit ModalRig (const juce::String& confirm = "Render")
        : modal ("Export Audio", contentOfSize (430, 266), confirm, "Cancel")
    {
        modal.setSize (1000, 700);
        modal.onResult = [this] (bool confirmed) { results.push_back (confirmed); };
    }

    void press (juce::Point<float> position)
    {
        // The modal is passed as both the event's component and its originator, so positions are
        // in the modal's own coordinates.
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        modal.mouseDown (juce::MouseEvent (source, position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &modal, &modal,
                                           juce::Time(), position, juce::Time(), 1, false));
    }

    HouseModal modal;
    std::vector<bool> results;
};
} // namespace

TEST (HouseModal, CardHoldsTheContentBetweenHeaderAndFooterCentredInTheModal)
{
    ModalRig rig;

    // 430 + 2 x 18 wide, 266 + 44 + 52 high, centred in 1000 x 700.
    EXPECT_EQ (rig.modal.getCardBounds(), juce::Rectangle<float> (267.0f, 169.0f, 466.0f, 362.0f));
    // The content starts one side margin and one header inside the card: 267 + 18 = 285 and 169 +
    // 44 = 213.
    EXPECT_EQ (rig.modal.getContent()->getPosition(), juce::Point<int> (285, 213));
    // The buttons are laid out from the right. Confirm ends at 733 - 18 = 715, and Cancel ends 8
    // pixels before Confirm begins. Without a confirm caption Cancel moves into the right-hand
    // place, 715 - 80 = 635.
    EXPECT_EQ (rig.modal.getConfirmArea(), juce::Rectangle<float> (605.0f, 487.0f, 110.0f, 30.0f));
    EXPECT_EQ (rig.modal.getCancelArea(), juce::Rectangle<float> (517.0f, 487.0f, 80.0f, 30.0f));

    ModalRig noConfirm (juce::String {});
    EXPECT_TRUE (noConfirm.modal.getConfirmArea().isEmpty());
    EXPECT_EQ (noConfirm.modal.getCancelArea(), juce::Rectangle<float> (635.0f, 487.0f, 80.0f, 30.0f));
}

TEST (HouseModal, ResolvesOnceFromButtonsKeysAndOutsideClicks)
{
    const struct
    {
        const char* what;
        std::function<void (ModalRig&)> act;
        std::vector<bool> expected;
    } cases[] = {
        { "confirm button", [] (ModalRig& r) { r.press ({ 650.0f, 500.0f }); }, { true } },
        { "cancel caption", [] (ModalRig& r) { r.press ({ 550.0f, 500.0f }); }, { false } },
        { "outside the card", [] (ModalRig& r) { r.press ({ 20.0f, 20.0f }); }, { false } },
        { "inside the card elsewhere", [] (ModalRig& r) { r.press ({ 300.0f, 180.0f }); }, {} },
        { "Return", [] (ModalRig& r) { r.modal.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { true } },
        { "Escape", [] (ModalRig& r) { r.modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, { false } },
        { "Shift+Escape", [] (ModalRig& r) { r.modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)); }, {} },
        { "a second answer", [] (ModalRig& r) { r.press ({ 650.0f, 500.0f }); r.press ({ 550.0f, 500.0f }); r.modal.resolve (false); }, { true } },
    };

    for (const auto& c : cases)
    {
        // A modal answers only once, so each case needs a fresh one.
        ModalRig rig;
        c.act (rig);
        EXPECT_EQ (rig.results, c.expected) << c.what;
    }
}

TEST (HouseModal, WithoutConfirmOnlyCancelAnswersAndOutsideClicksCanBeIgnored)
{
    ModalRig rig (juce::String {});
    rig.modal.dismissOnOutsideClick = false;

    rig.press ({ 20.0f, 20.0f });
    EXPECT_TRUE (rig.modal.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));   // consumed, no answer
    // Returning true tells JUCE the key was used, so it does not travel on to the components
    // behind the modal.
    EXPECT_TRUE (rig.modal.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (rig.results.empty());

    // With a confirm button this point would confirm; here Cancel lies under it, so the answer is
    // false.
    rig.press ({ 660.0f, 500.0f });
    EXPECT_EQ (rig.results, std::vector<bool> { false });
}
