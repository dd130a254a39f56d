/*
 * Opens whole editors on a real processor through EditorTestRig and checks their size, layout,
 * pages, start-up and dialogs. The rig supplies the displays and the kind of wrapper and holds
 * delayed work until the test calls runScheduled or tick, so timing is decided by the test. What
 * opening should pick up, such as a saved size, a setting or a template file, has to be in place
 * before open. The processor outlives rig.close, so a second open shows what belongs to the
 * processor and what to one editor.
 */
#include "editor/EditorTestRig.h"

#include "editor/TemplateCommands.h"
#include "io/Templates.h"
#include "support/ComponentSnapshot.h"
#include "voice/calibration/VoicePresetFolder.h"

namespace
{
using nvtest::EditorTestRig;

bool writeText (const juce::File& file, const juce::String& text)
{
    // A template or preset folder may not exist yet, so it is made first; the result tells whether
    // the text was written.
    file.getParentDirectory().createDirectory();
    return file.replaceWithText (text);
}
} // namespace

//==================================================================================================
// Size on open

TEST (EditorWindow, OpensAtTheSavedSizeWithinTheMainDisplay)
{
    struct Case
    {
        const char* what;
        int uiScale;
        int savedW, savedH;
        int userW, userH;
        int expectedW, expectedH;
    };

    // At 150 % the minimum width is 600 x 1.5 = 900, which lifts the saved 300. On the small
    // display the width is cut to the full 1280, but the height to 760, which is 40 less than the
    // 800 available.
    const Case cases[] = {
        { "a new processor", 100, 1400, 850, 1920, 1040, 1400, 850 },
        { "editorW 300 at 150 %: the minimum", 150, 300, 850, 1920, 1040, 900, 850 },
        { "a small display", 100, 1400, 850, 1280, 800, 1280, 760 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorTestRig rig (c.uiScale);
        // Saved size and display are read while the editor opens, so both are set first.
        rig.processor.editorW = c.savedW;
        rig.processor.editorH = c.savedH;
        rig.displays.setSingle (c.userW, c.userH);
        auto& editor = rig.open();

        EXPECT_EQ (editor.getWidth(), c.expectedW);
        EXPECT_EQ (editor.getHeight(), c.expectedH);

        // The size is set again once the window exists.
        editor.setSize (700, 500);
        rig.runScheduled (0);
        EXPECT_EQ (editor.getWidth(), c.expectedW);
    }
}

TEST (EditorWindow, SizeLimitsFollowTheDisplays)
{
    EditorTestRig rig (150);
    // With no display to measure, the upper limits fall back to 2000 x 1200, while the lower ones
    // still follow the scale: 600 x 400 becomes 900 x 600.
    rig.displays.displays.clear();
    auto& editor = rig.open();

    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 900);
    EXPECT_EQ (limits->getMinimumHeight(), 600);
    EXPECT_EQ (limits->getMaximumWidth(), 2000);
    EXPECT_EQ (limits->getMaximumHeight(), 1200);
    // Without a main display the saved size is not clamped.
    EXPECT_EQ (editor.getBounds().getWidth(), 1400);
    rig.close();

    // The limits come from the area spanned by both displays: 2560 + 1920 = 4480 wide and 1440
    // high, each plus 64. The height uses the full 1440 and not the 1400 of the user area.
    rig.displays.displays = { { { 0, 0, 2560, 1440 }, { 0, 0, 2560, 1400 }, 1.0, true },
                              { { 2560, 0, 1920, 1080 }, { 2560, 0, 1920, 1080 }, 1.0, false } };
    rig.open();
    EXPECT_EQ (rig.editor->getConstrainer()->getMaximumWidth(), 4480 + 64);
    EXPECT_EQ (rig.editor->getConstrainer()->getMaximumHeight(), 1440 + 64);
}

TEST (NorvalentoAudioProcessorEditor, OpensAtDefaultSize)
{
    NorvalentoAudioProcessor processor;
    // createEditor hands over ownership. The editor is declared after the processor so that it is
    // destroyed first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 850);

    auto image = nvtest::saveComponentSnapshot (*editor, "editor-default");
    EXPECT_EQ (image.getWidth(), 1400);
}

//==================================================================================================
// Layout through the editor

TEST (EditorWindow, ToolbarSitsWhereTheLayoutSays)
{
    for (const int scale : { 100, 150 })
    {
        SCOPED_TRACE (scale);
        EditorTestRig rig (scale);
        auto& editor = rig.open();
        // Recomputed from the editor's own input, so the comparisons below show that each
        // rectangle was really applied to its widget.
        const auto layout = computeEditorLayout (editor.makeLayoutInput());

        EXPECT_EQ (editor.undoButton.getBounds(), layout.undoButton);
        EXPECT_EQ (editor.redoButton.getBounds(), layout.redoButton);
        EXPECT_EQ (editor.fileButton.getBounds(), layout.fileButton);
        EXPECT_EQ (editor.mixerButton.getBounds(), layout.mixerButton);
        EXPECT_EQ (editor.synthTab.getBounds(), layout.synthTab);
        EXPECT_EQ (editor.settingsButton.getBounds(), layout.preferencesButton);
        EXPECT_EQ (editor.roll.getBounds(), layout.roll);
        EXPECT_EQ (editor.outputModePill.getBounds(), layout.outputModePill);
        EXPECT_EQ (editor.transportClusterRect, layout.transportCluster);
        // Fixed positions back up the comparison, which would still pass if the layout itself
        // shifted. The window stays 1400 wide at both scales, so a larger toolbar reaches further
        // left. The settings button fits this: 1400 - 10 - 28 = 1362, and with both scaled by 1.5,
        // 1400 - 15 - 42 = 1343.
        EXPECT_EQ (editor.undoButton.getX(), scale == 100 ? 1110 : 965);
        EXPECT_EQ (editor.settingsButton.getX(), scale == 100 ? 1362 : 1343);
        EXPECT_FALSE (editor.fullscreenButton.isVisible());
        EXPECT_TRUE (editor.soundButton.bare && editor.metronomeButton.bare);
    }
}

TEST (EditorWindow, StandaloneShowsTheFullscreenButtonAtTheRight)
{
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();

    EXPECT_TRUE (editor.fullscreenButton.isVisible());
    // The fullscreen button takes the place the settings button has in a plugin, which moves left
    // by 32, a 28 wide button and a gap of 4, to 1330.
    EXPECT_EQ (editor.fullscreenButton.getBounds(), juce::Rectangle<int> (1362, 10, 28, 28));
    EXPECT_EQ (editor.settingsButton.getX(), 1330);
    EXPECT_FALSE (editor.bpmDisplay.lockedToHost);
}

//==================================================================================================
// Pages

TEST (EditorWindow, OnlyTheRollPageSavesTheWindowSize)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    editor.setSize (1000, 700);
    EXPECT_EQ (rig.processor.editorW, 1000);
    EXPECT_EQ (rig.processor.editorH, 700);

    editor.showPage (1);
    EXPECT_EQ (rig.processor.uiTab, 1);
    // On the synth page a resize leaves the saved size alone, so 1000 x 700 from the roll page
    // survives.
    editor.setSize (1200, 900);
    EXPECT_EQ (rig.processor.editorW, 1000);
    EXPECT_EQ (rig.processor.editorH, 700);

    editor.showPage (0);
    EXPECT_EQ (rig.processor.uiTab, 0);
    // One below the minimum width of 600, so this size is not stored. What remains is the 1200 x
    // 900 the window had when the roll page came back.
    editor.setSize (599, 700);
    EXPECT_EQ (rig.processor.editorW, 1200);  // the roll page's size when it came back
    EXPECT_EQ (rig.processor.editorH, 900);
}

TEST (EditorWindow, FullscreenSavesNoSize)
{
    EditorTestRig rig (100, EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();

    // With no window around it the editor is its own top level and fills the display itself.
    editor.toggleFullscreen();
    ASSERT_TRUE (editor.isFullscreen());
    // One pixel past the display on each side: it starts at -1 and is 2 larger than 1920 x 1080.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (-1, -1, 1922, 1082));
    // The display-filling size must not replace the saved one, or the next editor would open that
    // large.
    EXPECT_EQ (rig.processor.editorW, 1400);
    EXPECT_EQ (rig.processor.editorH, 850);

    editor.toggleFullscreen();
    EXPECT_FALSE (editor.isFullscreen());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1400, 850));
}

TEST (EditorWindow, FullscreenIsTheStandalonesOnly)
{
    // The rig's default wrapper is not the standalone, so the toggle has to leave both state and
    // size alone.
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.toggleFullscreen();
    EXPECT_FALSE (editor.isFullscreen());
    EXPECT_EQ (editor.getWidth(), 1400);
}

TEST (EditorWindow, SavedTabReopensTheSynthPage)
{
    EditorTestRig rig;
    rig.processor.uiTab = 1;
    auto& editor = rig.open();

    EXPECT_EQ (editor.currentPage, 1);
    EXPECT_FALSE (editor.roll.isVisible());
    // Which of the two shows depends on the synth in use; the test asks for no more than that one
    // of them does.
    EXPECT_TRUE (editor.hostedPage.isVisible() || editor.builtInShell.isVisible());
}

TEST (EditorWindow, SynthTabNamesThePageItLeadsTo)
{
    struct Case
    {
        const char* what;
        bool builtIn, sampler;
        int page;
        const char* label;
    };

    // On the synth page the tab names the way back, whatever is loaded. On the roll page the
    // sampler goes before the built-in synth when both flags are set.
    const Case cases[] = {
        { "on the synth page", true, false, 1, "Piano Roll" },
        { "sampler", true, true, 0, "Sampler" },
        { "built-in synth", true, false, 0, "Built-in Synth" },
        { "nothing loaded", false, false, 0, "Synth" },
    };

    for (const auto& c : cases)
    {
        EditorTestRig rig;
        rig.processor.useBuiltInSynth = c.builtIn;
        rig.processor.useSamplerMode = c.sampler;
        auto& editor = rig.open();

        // The roll page cases go there and back as well, so the label is checked after a page
        // change and not just as it was on opening.
        editor.showPage (1);

        if (c.page == 0)
            editor.showPage (0);

        EXPECT_EQ (editor.synthTab.getLabelText(), juce::String (c.label)) << c.what;
    }
}

TEST (EditorWindow, SynthTabTogglesThePages)
{
    EditorTestRig rig;
    rig.processor.useSamplerMode = true;
    auto& editor = rig.open();

    // Calls the handler a real click would reach, without needing a window or mouse events.
    editor.synthTab.onClick();
    EXPECT_EQ (editor.currentPage, 1);
    EXPECT_TRUE (editor.builtInShell.isVisible());
    EXPECT_TRUE (editor.builtInShell.isShowingSampler());
    EXPECT_TRUE (editor.paramStrip.isVisible());
    EXPECT_FALSE (editor.hostedPage.isVisible());

    editor.synthTab.onClick();
    EXPECT_EQ (editor.currentPage, 0);
    EXPECT_TRUE (editor.roll.isVisible());
    EXPECT_FALSE (editor.builtInShell.isVisible());
    EXPECT_FALSE (editor.paramStrip.isVisible());
}

TEST (EditorWindow, QuickStartPaneOpensOncePerEditor)
{
    EditorTestRig rig;
    // With neither the built-in synth nor the sampler on, the synth page is empty, which is the
    // condition for the pane to open.
    rig.processor.useBuiltInSynth = false;
    rig.processor.useSamplerMode = false;
    auto& editor = rig.open();

    editor.showPage (1);
    ASSERT_TRUE (editor.quickStartPane.quickStartShown);
    ASSERT_NE (editor.quickStartPane.quickStartCatcher, nullptr);
    // The catcher covers the whole editor, so presses outside the pane are caught and can close
    // it.
    EXPECT_EQ (editor.quickStartPane.quickStartCatcher->getBounds(), editor.getLocalBounds());
    EXPECT_FLOAT_EQ (editor.quickStartPane.quickStartFade, 0.3f);

    // A press inside the pane but not on its button leaves it open; one outside closes it.
    editor.handleSynthInfoOverlayClick (700.0f, 300.0f);
    EXPECT_TRUE (editor.quickStartPane.quickStartShown);
    editor.handleSynthInfoOverlayClick (5.0f, 5.0f);
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);
    EXPECT_EQ (editor.quickStartPane.quickStartCatcher, nullptr);
    rig.runScheduled();

    editor.showPage (0);
    editor.showPage (1);
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);

    // The next editor shows it again; its "do not show again" box ends that for good.
    rig.close();
    auto& next = rig.open();
    next.showPage (1);
    ASSERT_TRUE (next.quickStartPane.quickStartShown);
    // The same layout function gives the places of the box and the button, so the presses hit them
    // without fixed coordinates here.
    const auto pane = computeMpeCompatPaneLayout (next.getLocalBounds(), 1.0f);
    // The box comes before the button, because the button finishes with the pane and the choice
    // has to be made by then.
    next.handleSynthInfoOverlayClick (pane.checkBox.getCentreX(), pane.checkBox.getCentreY());
    next.handleSynthInfoOverlayClick (pane.button.getCentreX(), pane.button.getCentreY());
    EXPECT_FALSE (Settings::get().showSynthQuickStart);
}

TEST (EditorWindow, QuickStartPaneWaitsForAnEmptySynthPage)
{
    EditorTestRig rig;  // the built-in synth is on in a new processor
    auto& editor = rig.open();
    editor.showPage (1);
    EXPECT_FALSE (editor.quickStartPane.quickStartShown);
}

//==================================================================================================
// The docked mixer

TEST (EditorWindow, MixerPanelTakesItsPlaceAndKeepsItsChoice)
{
    for (const int scale : { 100, 150 })
    {
        SCOPED_TRACE (scale);
        EditorTestRig rig (scale);
        auto& editor = rig.open();
        const float s = scale / 100.0f;
        EXPECT_FALSE (editor.mixerPanel.isVisible());

        editor.mixerButton.onClick();
        EXPECT_TRUE (Settings::get().mixerPanelOpen);
        EXPECT_TRUE (editor.mixerPanel.isVisible());
        EXPECT_TRUE (editor.mixerButton.isOn());
        // The panel scales but its distance of 56 from the right edge does not. At 100 % x is 1400
        // - 330 - 56 = 1014 and y is 100; at 150 % x is 1400 - 495 - 56 = 849 and y is 60 + 60 =
        // 120.
        EXPECT_EQ (editor.mixerPanel.getX(), 1400 - (int) (330 * s) - 56);
        EXPECT_EQ (editor.mixerPanel.getY(), 60 + (int) (40 * s));
        EXPECT_EQ (editor.mixerPanel.getWidth(), (int) (330 * s));
        EXPECT_EQ (editor.mixerPanel.getHeight(), editor.mixerPanel.getPreferredHeight());

        // A place saved on a wider window is pulled in on a narrower one.
        Settings::get().mixerPanelX = 1300;
        Settings::get().mixerPanelY = 200;
        // At 100 % a panel at 1300 would end at 1630 in a window 1000 wide, so it moves to x =
        // 670. At 150 % the window is 1500 wide and x becomes 1005. The saved y of 200 fits and is
        // kept.
        editor.setSize (1000 * scale / 100, 700 * scale / 100);
        EXPECT_EQ (editor.mixerPanel.getRight(), editor.getWidth());
        EXPECT_EQ (editor.mixerPanel.getY(), 200);

        editor.mixerButton.onClick();
        EXPECT_FALSE (Settings::get().mixerPanelOpen);
        EXPECT_FALSE (editor.mixerPanel.isVisible());
    }
}

TEST (EditorWindow, OpenMixerChoiceShowsThePanelOnOpen)
{
    EditorTestRig rig;
    Settings::get().mixerPanelOpen = true;
    auto& editor = rig.open();
    EXPECT_TRUE (editor.mixerPanel.isVisible());
    // The same place as after a click on the mixer button at 100 %: x = 1014, y = 60 + 40.
    EXPECT_EQ (editor.mixerPanel.getPosition(), juce::Point<int> (1400 - 330 - 56, 100));
}

TEST (EditorWindow, FitsAroundALargeHostedEditorOnAScaledDisplay)
{
    EditorTestRig rig;
    rig.displays.displays = { { { 0, 0, 2560, 1440 }, { 0, 0, 2560, 1400 }, 1.5, true } };
    auto& editor = rig.open();

    auto view = std::make_unique<juce::Component>();
    view->setSize (2000, 1300);
    editor.hostedPage.setHostedEditor (std::move (view), "Big Synth");
    editor.hostedPage.setSize (1388, 756);
    // Set again because resizing the page may have laid the view out anew; the fit has to start
    // from 2000 x 1300.
    editor.hostedPage.getHostedEditorView()->setSize (2000, 1300);

    // Taken as 1333 x 866: as wide as the page already allows, 110 higher, plus the frame.
    editor.fitToHostedEditor();
    // 2000 / 1.5 is 1333, less than the page's 1388, so the width stays. 1300 / 1.5 is 866, which
    // is 110 more than the page's 756, and with 53 for the frame the height becomes 1013.
    EXPECT_EQ (editor.getWidth(), 1400);
    EXPECT_EQ (editor.getHeight(), 850 + 110 + 53);
    // Fitting leaves the limits as they were; the maximum uses the display's 2560 without dividing
    // by its scale.
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 600);
    EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 2560 + 64);
}

//==================================================================================================
// Start-up

namespace
{
// uiTool 3 is the trace to look for: it stays 0 in an editor where the template was not applied.
const juce::String kDefaultTemplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<Norvalento isTemplate=\"1\" uiTool=\"3\" viewZoomX=\"4.0\"/>\n";

juce::File defaultTemplateFile()
{
    return getTemplatesFolder().getChildFile ("Default.nvt");
}
} // namespace

TEST (EditorStartUp, DefaultTemplateOnlyForAFreshEmptySketch)
{
    struct Case
    {
        const char* what;
        bool restored, withNote, asFolder;
        bool applied;
    };

    // Each case after the first changes one condition, so a failure points at that condition
    // alone.
    const Case cases[] = {
        { "fresh and empty", false, false, false, true },
        { "restored by the host", true, false, false, false },
        { "notes in the sketch", false, true, false, false },
        { "a folder of that name", false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorTestRig rig;

        if (c.asFolder)
            ASSERT_TRUE (defaultTemplateFile().createDirectory());
        else
            ASSERT_TRUE (writeText (defaultTemplateFile(), kDefaultTemplate));

        rig.processor.stateRestored = c.restored;

        if (c.withNote)
            rig.processor.noteStore.addNoteWithData (Note());

        auto& editor = rig.open();
        rig.tick();  // the first tick only sets the window up
        rig.tick();

        EXPECT_EQ (rig.processor.uiTool, c.applied ? 3 : 0);
        EXPECT_EQ (editor.roll.tools.currentTool, c.applied ? 3 : 0);
        // Set in all four cases: the processor's one chance is used up even when nothing was
        // applied.
        EXPECT_TRUE (rig.processor.defaultTemplateChecked.load());
    }
}

TEST (EditorStartUp, DefaultTemplateNeverBySecondEditor)
{
    EditorTestRig rig;
    // The note keeps the first editor from applying the template, which still uses up the chance.
    rig.processor.noteStore.addNoteWithData (Note());
    ASSERT_TRUE (writeText (defaultTemplateFile(), kDefaultTemplate));
    rig.open();
    rig.close();

    // Even with the notes gone the processor has had its chance.
    rig.processor.noteStore.clearNotes();
    rig.open();
    rig.tick();
    EXPECT_EQ (rig.processor.uiTool, 0);
    // Shows that the sketch was not held back as a restored one; the earlier check is what stopped
    // the template.
    EXPECT_FALSE (rig.processor.stateRestored.load());
}

TEST (EditorStartUp, TemplateKeepsTheSketchAndTakesTheSettings)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.processor.noteStore.addNoteWithData (Note());
    const auto file = getTemplatesFolder().getChildFile ("Wide.nvt");
    // The root tag is accepted in lower case, and its empty Notes element must not clear the note
    // already there.
    ASSERT_TRUE (writeText (file, "<norvalento uiTool=\"2\"><Notes/></norvalento>"));

    EXPECT_TRUE (applyTemplate (editor, file, false));
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 1);
    EXPECT_EQ (rig.processor.uiTool, 2);
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Template applied: Wide"));
    EXPECT_EQ (editor.roll.notices.bannerLine2, juce::String ("1 existing note(s) kept - only settings changed"));

    // A foreign root, plain text and XML cut off before its end. Each must be rejected before any
    // value is taken, so uiTool stays 2 and does not become 5.
    for (const auto& bad : { juce::String ("<Other uiTool=\"5\"/>"), juce::String ("not xml at all"),
                             juce::String ("<Norvalento uiTool=\"5\"><Notes>") })
    {
        ASSERT_TRUE (writeText (file, bad));
        EXPECT_FALSE (applyTemplate (editor, file, true)) << bad;
        EXPECT_EQ (rig.processor.uiTool, 2);
    }

    EXPECT_FALSE (applyTemplate (editor, getTemplatesFolder().getChildFile ("Missing.nvt"), true));
}

TEST (EditorStartUp, DefaultVoicePresetOnlyByTheFirstEditor)
{
    EditorTestRig rig;
    const auto preset = getVoicePresetFolder().getChildFile ("Default.mvp");
    // stripExtra 900 and cardAudio 0.1 lie outside their ranges on purpose: they arrive as 400 and
    // 0.35, while the other values are taken as written.
    ASSERT_TRUE (writeText (preset, "<NVVoicePreset version=\"1\"><UI scan=\"1\" scaleSel=\"4\"/>"
                                    "<PadDyn><Pt x=\"0\" y=\"0\" bend=\"0\"/><Pt x=\"1\" y=\"0.5\" bend=\"0.2\"/></PadDyn>"
                                    "<Layout stripExtra=\"900\" cardAudio=\"0.1\"/></NVVoicePreset>"));
    auto& routes = rig.processor.voiceEngine.routes;
    // Gives the routes a pattern, 0, 2 and 5 on, that can be recognised in the second editor's
    // slots.
    routes[1].on = false;
    routes[2].on = true;
    routes[5].on = true;

    auto& first = rig.open();
    EXPECT_TRUE (first.voicePanel.scan);
    EXPECT_EQ (first.voicePanel.scaleSel, 4);
    EXPECT_EQ (first.voicePanel.stripExtra, 400);
    EXPECT_FLOAT_EQ (first.voicePanel.cardAudio, 0.35f);
    ASSERT_EQ (first.voicePanel.curvePadPoints[0].size(), 2u);
    EXPECT_FLOAT_EQ (first.voicePanel.curvePadPoints[0][1].bend, 0.2f);
    // With the preset applied the slots stay empty although routes are on; they are filled from
    // the routes in the editor that gets no preset.
    EXPECT_TRUE (first.voicePanel.routeSlots.empty());
    rig.close();

    auto& second = rig.open();
    // The panel state belongs to one editor, so the second starts from the defaults and not from
    // what the preset gave the first.
    EXPECT_FALSE (second.voicePanel.scan);
    EXPECT_EQ (second.voicePanel.stripExtra, 0);
    EXPECT_EQ (second.voicePanel.routeSlots, (std::vector<int> { 0, 2, 5 }));
}

TEST (EditorStartUp, VoicePanelDefaults)
{
    // Built on its own, with no editor or preset, so these are the values the type itself starts
    // with.
    const VoicePanelState state;
    EXPECT_FALSE (state.scan || state.flatNotes || state.stripPinned);
    EXPECT_TRUE (state.anchorQuiet && state.gateSame && state.previewPlayback);
    EXPECT_TRUE (state.recNotes && state.recExpr && state.recTrigs && state.monNotes && state.monExpr && state.monTrigs);
    EXPECT_EQ (state.scaleSel, 1);
    EXPECT_EQ (state.style + state.scale + state.curvePreset, 3);
    EXPECT_EQ (state.exprSpacingMs, 15);
    EXPECT_EQ (state.stripExtra, 0);
    EXPECT_FLOAT_EQ (state.cardAudio, 1.75f);
    EXPECT_FLOAT_EQ (state.cardVowel, 0.7f);
    EXPECT_FLOAT_EQ (state.cardPitch, 1.05f);
    for (const auto& pad : state.curvePadPoints)
        EXPECT_TRUE (pad.empty());
}

TEST (EditorStartUp, DeferredTasksDoNothingOnceTheEditorIsGone)
{
    EditorTestRig rig;
    rig.open();

    std::vector<int> delays;
    // The delays are copied right after opening, before running or closing can change the list.
    for (const auto& s : rig.scheduled)
        delays.push_back (s.delayMs);

    EXPECT_EQ (delays, (std::vector<int> { 0, 400, 600 }));

    // Closed within 600 ms: the onboarding never shows, nothing is touched.
    rig.close();
    // The tasks are still queued although their editor is deleted, so each has to notice that
    // before touching it.
    rig.runScheduled();
    EXPECT_FALSE (rig.processor.outputModeChosen.load());

    // Left open, the onboarding shows after 600 ms, once.
    auto& editor = rig.open();
    // Runs the 400 ms task by itself, to show that the dialog belongs to the later one.
    rig.runScheduled (400);
    EXPECT_EQ (editor.modeOnboardingDialog, nullptr);
    rig.runScheduled (600);
    ASSERT_NE (editor.modeOnboardingDialog, nullptr);
    EXPECT_TRUE (editor.isOverlayOpen());
    EXPECT_EQ (editor.modeOnboardingDialog->getBounds(), editor.getLocalBounds());

    // Choosing pitch wheel sets the mode and the pill; the card goes on the next turn.
    editor.modeOnboardingDialog->onChoice (1);
    EXPECT_EQ (rig.processor.midiOutputMode.load(), 1);
    EXPECT_TRUE (editor.outputModePill.pitchWheelMode);
    EXPECT_TRUE (rig.processor.outputModeChosen.load());
    // The choice is reported from a callback the dialog owns. Deleting the dialog inside it would
    // destroy the function still running, so it has to live until the queued work runs.
    ASSERT_NE (editor.modeOnboardingDialog, nullptr);
    rig.runScheduled();
    EXPECT_EQ (editor.modeOnboardingDialog, nullptr);

    // The mode has been chosen by now, so even a direct request opens nothing.
    editor.showModeOnboarding();
    EXPECT_EQ (editor.modeOnboardingDialog, nullptr);
}

TEST (EditorStartUp, ProcessorFlagsSpanEditors)
{
    EditorTestRig rig;
    EXPECT_FALSE (rig.processor.editorOpened.load());
    rig.open();
    // Both flags are set by opening itself, before any tick, and they live in the processor, so
    // closing the editor does not reset them.
    EXPECT_TRUE (rig.processor.editorOpened.load());
    EXPECT_TRUE (rig.processor.defaultTemplateChecked.load());
    rig.close();
    EXPECT_TRUE (rig.processor.editorOpened.load());
}

//==================================================================================================
// Dialogs

TEST (EditorWindow, OneWhatsNewAtATimeAndNoMidiSettingsStandIn)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    editor.showWhatsNew (true);
    // Kept to compare addresses: the second request must leave this very dialog in place and not
    // swap in a new one.
    auto* first = editor.whatsNewDialog.get();
    editor.showWhatsNew (false);
    ASSERT_EQ (editor.whatsNewDialog.get(), first);
    EXPECT_FALSE (first->isClosed());
    // Above every child but the host's resize corner, which stays on top of everything.
    for (int i = editor.getIndexOfChildComponent (first) + 1; i < editor.getNumChildComponents(); ++i)
        EXPECT_TRUE (editor.getChildComponent (i)->isAlwaysOnTop());
    EXPECT_TRUE (editor.isOverlayOpen());

    editor.setSize (1200, 800);
    // The dialog follows the editor's size, so no strip of the editor is left uncovered after a
    // resize.
    EXPECT_EQ (first->getBounds(), editor.getLocalBounds());

    // Closing leaves the editor at once; the dialog is deleted on a later turn.
    juce::Component::SafePointer<juce::Component> closed (first);
    first->onClose();
    EXPECT_EQ (editor.whatsNewDialog, nullptr);
    EXPECT_EQ (editor.getIndexOfChildComponent (closed.getComponent()), -1);
    EXPECT_NE (closed.getComponent(), nullptr);
    // Runs the queued deletion; until then the dialog still exists outside the editor.
    rig.runScheduled();
    EXPECT_EQ (closed.getComponent(), nullptr);

    // The roll's request (the Recording panel's button) and the pill open one MIDI Settings panel.
    const int children = editor.getNumChildComponents();
    editor.roll.callbacks.onOpenMidiSettings();
    ASSERT_NE (editor.routingDialog, nullptr);
    auto* panel = editor.routingDialog.get();
    editor.outputModePill.onClick();
    EXPECT_EQ (editor.routingDialog.get(), panel);
    EXPECT_EQ (editor.getNumChildComponents(), children + 1);
    EXPECT_EQ (panel->getBounds(), editor.getLocalBounds());
}

TEST (EditorWindow, ClosesItsPartsAndHandsTheWindowBack)
{
    EditorTestRig rig;
    // Switched on before opening, so that the false after closing can be put down to the editor's
    // shutdown.
    rig.processor.perf.perfTimingEnabled = true;
    auto& editor = rig.open();
    ASSERT_TRUE (editor.isTimerRunning());
    EXPECT_TRUE (rig.processor.synthHost.onPluginRemoved != nullptr);
    EXPECT_TRUE (rig.processor.synthHost.onBeforePluginRemoved != nullptr);

    rig.close();
    EXPECT_FALSE (rig.processor.perf.perfTimingEnabled.load());
    // The editor installed these callbacks in a host that outlives it. Left in place, they would
    // call into a deleted editor at the next plugin removal.
    EXPECT_TRUE (rig.processor.synthHost.onPluginRemoved == nullptr);
    EXPECT_TRUE (rig.processor.synthHost.onBeforePluginRemoved == nullptr);
}

//==================================================================================================
// Pictures for review

TEST (EditorWindow, SnapshotsAtOneAndOneAndAHalf)
{
    for (const int scale : { 100, 150 })
    {
        EditorTestRig rig (scale);
        auto& editor = rig.open();
        // The first tick sets the window up, so it has to run before the picture is taken.
        rig.tick();

        const auto name = "editor-window-" + juce::String (scale);
        auto image = nvtest::saveComponentSnapshot (editor, name);
        EXPECT_EQ (image.getWidth(), 1400);
        EXPECT_EQ (image.getHeight(), 850);

        // The same picture with every child's place outlined and named, to review the layout while
        // the widgets draw nothing of their own.
        image = image.createCopy();
        juce::Graphics g (image);
        g.setFont (11.0f);

        for (auto* child : editor.getChildren())
        {
            // Hidden children keep their old bounds, and outlining them would show places that are
            // not in use.
            if (! child->isVisible() || child->getBounds().isEmpty())
                continue;

            const auto area = child->getBounds().toFloat();
            // The toolbar is taken as 48 high at 100 % and 72 at 150 %; children that start above
            // that line get the other colour and a centred label.
            const bool toolbar = area.getY() < 48.0f * (float) scale / 100.0f;
            g.setColour (toolbar ? juce::Colours::orange : juce::Colours::deepskyblue);
            g.drawRect (area, 1.0f);

            // The dereferenced pointer gives the child's actual class. The form of the name
            // depends on the compiler and may hold digits or other signs, so just the letters are
            // kept.
            auto label = juce::String (typeid (*child).name()).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            // Allows about 6 pixels per letter, so a child 60 wide shows the first 10 letters of
            // its class.
            g.drawText (label.substring (0, (int) area.getWidth() / 6), area.reduced (2.0f).toNearestInt(),
                        toolbar ? juce::Justification::centred : juce::Justification::topLeft, false);
        }

        // The transport cluster is a rectangle kept by the editor and not a child component, so
        // the loop cannot reach it.
        g.setColour (juce::Colours::lightgreen.withAlpha (0.6f));
        g.drawRect (editor.transportClusterRect.expanded (1.0f), 1.0f);
        // Saved under a second name, so the plain picture is kept beside the outlined one.
        nvtest::saveImageSnapshot (image, name + "-layout");
    }
}
