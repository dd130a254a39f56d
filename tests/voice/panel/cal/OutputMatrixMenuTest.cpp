#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"

// The MONITOR and RECORD menus answered as the popup would answer them: what each choice flips in
// the editor, what reaches the engine, the toggles that follow, and a late answer to a closed
// panel.

namespace OutputMatrixMenuTest
{
struct MenuRig
{
    MenuRig() : editor (rig.open()) { build(); }

    void build()
    {
        panel = std::make_unique<VoiceSettingsComponent> (editor, 1.0f, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [] { return 1.0f; };
        panel->stopTimer();
        panel->presentMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                     std::function<void (int)> done)
        {
            shown.push_back ({ menu, options.getTargetScreenArea(), std::move (done) });
        };
    }

    /** Opens the row's menu and answers it with result. */
    void choose (bool monitorRow, int result)
    {
        panel->showOutputMatrixMenu (monitorRow, monitorRow ? panel->frame.monitorPill : panel->frame.recordPill);
        ASSERT_FALSE (shown.empty());
        shown.back().answer (result);
    }

    struct Shown
    {
        juce::PopupMenu menu;
        juce::Rectangle<int> target;
        std::function<void (int)> answer;
    };

    nvtest::EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
    std::vector<Shown> shown;
};

/** Item id, text and tick of every item of a menu. */
std::vector<std::tuple<int, juce::String, bool>> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::tuple<int, juce::String, bool>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isTicked);

    return items;
}

TEST (OutputMatrixMenu, RecordNotesDecidesWhetherTakesPrintNotes)
{
    MenuRig r;
    auto& state = r.editor.voicePanel;
    auto& panel = *r.panel;

    r.choose (false, 1);
    EXPECT_EQ (itemsOf (r.shown.back().menu),
               (std::vector<std::tuple<int, juce::String, bool>> { { 1, "Notes", true }, { 2, "Expression", true },
                                                                   { 3, "Trigger hits", true } }));
    EXPECT_EQ (r.shown.back().target, panel.localAreaToGlobal (panel.frame.recordPill));
    EXPECT_FALSE (state.recNotes);
    EXPECT_TRUE (state.overdub);
    EXPECT_FALSE (panel.recordToggles[0].getToggleState());

    // The menu shows the flag as it now is; ticking Notes again ends the notes-free takes.
    r.choose (false, 1);
    EXPECT_FALSE (std::get<2> (itemsOf (r.shown.back().menu)[0]));
    EXPECT_TRUE (state.recNotes);
    EXPECT_FALSE (state.overdub);
    EXPECT_TRUE (panel.recordToggles[0].getToggleState());

    // Expression and Trigger hits flip only their own flag and toggle.
    r.choose (false, 2);
    r.choose (false, 3);
    EXPECT_FALSE (state.recExpr || state.recTrigs);
    EXPECT_FALSE (panel.recordToggles[1].getToggleState() || panel.recordToggles[2].getToggleState());
    EXPECT_TRUE (state.recNotes && ! state.overdub);
    EXPECT_TRUE (state.monNotes && state.monExpr && state.monTrigs);
}

TEST (OutputMatrixMenu, AMonitorChoicePushesAllThreeSuppressFlags)
{
    MenuRig r;
    auto& state = r.editor.voicePanel;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voiceInputEnabled = true;

    // Stale flags in the engine: one MONITOR choice sets all three from the row.
    engine.muteNotes = true;
    engine.muteExpression = false;
    engine.muteTriggers = true;
    r.choose (true, 2);

    EXPECT_FALSE (state.monExpr);
    EXPECT_FALSE (engine.muteNotes.load());
    EXPECT_TRUE (engine.muteExpression.load());
    EXPECT_FALSE (engine.muteTriggers.load());
    EXPECT_FALSE (r.panel->monitorToggles[1].getToggleState());
    EXPECT_TRUE (r.panel->monitorToggles[0].getToggleState() && r.panel->monitorToggles[2].getToggleState());
    EXPECT_TRUE (state.recNotes && state.recExpr && state.recTrigs); // RECORD is another set

    // A dismissed menu (0) and ids the menu never had change nothing.
    for (const int result : { 0, 4, -1 })
    {
        engine.muteNotes = true;
        r.choose (true, result);
        EXPECT_FALSE (state.monExpr) << result;
        EXPECT_TRUE (state.monNotes) << result;
        EXPECT_TRUE (engine.muteNotes.load()) << result;
    }
}

TEST (OutputMatrixMenu, AChoiceAfterThePanelClosedDoesNothing)
{
    MenuRig r;
    auto& state = r.editor.voicePanel;
    auto& engine = r.editor.processor.voiceEngine;
    r.editor.voiceInputEnabled = true;

    r.panel->showOutputMatrixMenu (true, r.panel->frame.monitorPill);
    r.panel->showOutputMatrixMenu (false, r.panel->frame.recordPill);
    ASSERT_EQ (r.shown.size(), 2u);
    r.panel.reset();

    engine.muteNotes = false;
    r.shown[0].answer (1);
    r.shown[1].answer (1);

    EXPECT_TRUE (state.monNotes && state.recNotes);
    EXPECT_FALSE (state.overdub);
    EXPECT_FALSE (engine.muteNotes.load());

    // A new panel for the same editor answers its own menus.
    r.build();
    r.choose (false, 1);
    EXPECT_TRUE (state.overdub);
}
} // namespace OutputMatrixMenuTest
