#include "editor/EditorTestRig.h"

#include "io/Templates.h"
#include "support/ComponentSnapshot.h"

namespace
{
using nvtest::EditorTestRig;

/** Opens the editor and lets the 600 ms start-up call run. */
NorvalentoAudioProcessorEditor& openAndWait (EditorTestRig& rig)
{
    auto& editor = rig.open();
    rig.runScheduled (599);
    EXPECT_EQ (editor.modeOnboardingDialog, nullptr) << "nothing before 600 ms";
    rig.runScheduled (600);
    return editor;
}

/** Paints the dialog once, so that it knows where its cards are, and presses the middle of one. */
void pressCard (ModeOnboardingDialog& dialog, int choice)
{
    dialog.createComponentSnapshot (dialog.getLocalBounds());
    const auto card = choice == ModeOnboardingDialog::choicePitchWheel ? dialog.getPitchWheelCardBounds()
                                                                         : dialog.getMpeCardBounds();
    ASSERT_FALSE (card.isEmpty());
    dialog.pointerPressed (card.getCentre());
}
} // namespace

TEST (EditorOnboarding, AFreshInstanceAsksAndPitchWheelTakesEffect)
{
    EditorTestRig rig;
    rig.processor.midiOutputMode = 0;
    rig.processor.monoBendRange = 12;
    auto& editor = openAndWait (rig);
    ASSERT_NE (editor.modeOnboardingDialog, nullptr);
    auto& dialog = *editor.modeOnboardingDialog;
    EXPECT_EQ (dialog.getBounds(), editor.getLocalBounds());
    EXPECT_TRUE (dialog.isVisible());
    // Above every child but the host's resize corner, which stays on top of everything.
    for (int i = editor.getIndexOfChildComponent (&dialog) + 1; i < editor.getNumChildComponents(); ++i)
        EXPECT_TRUE (editor.getChildComponent (i)->isAlwaysOnTop());
    EXPECT_TRUE (editor.isOverlayOpen());

    // Seen over the roll: the card's dark face in the middle, the roll dimmed round it.
    const auto covered = nvtest::saveComponentSnapshot (editor, "editor-onboarding");
    const auto choice = dialog.getMpeCardBounds();
    ASSERT_FALSE (choice.isEmpty());
    const auto face = covered.getPixelAt ((int) choice.getX() - 12, (int) choice.getCentreY());
    EXPECT_LT (face.getBrightness(), 0.2f);
    EXPECT_GT (face.getBlue(), face.getRed()) << "the card's blue-black face";
    const auto uncovered = rig.editor->roll.createComponentSnapshot (rig.editor->roll.getLocalBounds());
    const auto dimmed = covered.getPixelAt (editor.roll.getX() + 20, editor.roll.getY() + 40);
    EXPECT_LT (dimmed.getBrightness(), uncovered.getPixelAt (20, 40).getBrightness()) << "the roll dimmed round the card";

    juce::Component::SafePointer<juce::Component> shown (&dialog);
    pressCard (dialog, ModeOnboardingDialog::choicePitchWheel);
    EXPECT_EQ (rig.processor.midiOutputMode.load(), 1);
    EXPECT_TRUE (rig.processor.outputModeChosen.load());
    EXPECT_TRUE (editor.outputModePill.pitchWheelMode);
    rig.tick();
    EXPECT_EQ (editor.outputModePill.getText(), "PW: 12st") << "the ranges follow within one tick";

    // Gone on the next turn of the message loop, never inside its own click.
    EXPECT_NE (editor.modeOnboardingDialog, nullptr);
    rig.runScheduled (0);
    EXPECT_EQ (editor.modeOnboardingDialog, nullptr);
    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_FALSE (editor.isOverlayOpen());

    // Asked once per processor: the next editor shows nothing.
    rig.close();
    auto& next = openAndWait (rig);
    EXPECT_EQ (next.modeOnboardingDialog, nullptr);
}

TEST (EditorOnboarding, NotShownWhenTheStateCameFromElsewhereOrTheChoiceWasMade)
{
    struct Case
    {
        const char* what;
        bool restored, chosen, defaultTemplate;
    };

    const Case cases[] = {
        { "a project the host restored", true, false, false },
        { "a choice made in an earlier editor", false, true, false },
        { "the default template applied", false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorTestRig rig;
        rig.processor.stateRestored = c.restored;
        rig.processor.outputModeChosen = c.chosen;

        if (c.defaultTemplate)
        {
            const auto file = getTemplatesFolder().getChildFile ("Default.nvt");
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText ("<Norvalento isTemplate=\"1\" midiOutputMode=\"1\"/>"));
        }

        auto& editor = openAndWait (rig);
        EXPECT_EQ (editor.modeOnboardingDialog, nullptr);
        EXPECT_FALSE (editor.isOverlayOpen());
    }
}

TEST (EditorOnboarding, OneDialogAndALateChoiceChangesNothing)
{
    EditorTestRig rig;
    auto& editor = openAndWait (rig);
    auto* first = editor.modeOnboardingDialog.get();
    ASSERT_NE (first, nullptr);
    editor.showModeOnboarding();
    EXPECT_EQ (editor.modeOnboardingDialog.get(), first);

    int dialogs = 0;
    for (auto* child : editor.getChildren())
        dialogs += dynamic_cast<ModeOnboardingDialog*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (dialogs, 1);

    // The editor closes with the dialog open; a choice still on its way finds nobody.
    auto choice = first->onChoice;
    rig.close();
    choice (1);
    EXPECT_EQ (rig.processor.midiOutputMode.load(), 0);
    EXPECT_FALSE (rig.processor.outputModeChosen.load());

    // No choice was made: the next editor asks again.
    auto& next = openAndWait (rig);
    EXPECT_NE (next.modeOnboardingDialog, nullptr);
}
