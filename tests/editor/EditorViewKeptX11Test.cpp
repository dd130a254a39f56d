/*
 * Opens and closes the editor four times in a real window and checks that the view attributes in
 * the processor's saved state keep exactly the same text. Each round shows the editor, paints a
 * few frames, takes it out of the window and closes it through the rig. The text read before the
 * first round is the reference for every later one, so a small drift that adds up over several
 * openings also shows.
 */
#include "editor/EditorTestRig.h"

#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

// The editor opened and closed in a real window, as a host shows it; needs a display (for example
// under xvfb-run).
namespace
{
/** The view the saved state holds, as the attributes' own text. */
juce::String savedView (NorvalentoAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    // A state that cannot be read gives an empty text, which the test's check of the starting zoom
    // catches before two empty texts could compare as equal.
    if (root == nullptr)
        return {};

    juce::String view;

    for (const auto* name : { "viewZoomX", "viewZoomY", "viewScrollX", "viewScrollY" })
        view << name << "=" << root->getStringAttribute (name) << " ";

    return view;
}
} // namespace

TEST (EditorViewKeptX11, OpeningAndClosingTheEditorLeavesTheSavedViewAsItWas)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig;
    rig.realDisplays = true;
    rig.processor.outputModeChosen = true;

    // A sketch of 60 beats, scrolled on from its start.
    for (int i = 0; i < 60; ++i)
        rig.processor.noteStore.createNote (48 + i % 24, i, 1.0);

    rig.processor.viewScrollX = 6.5f;
    const auto before = savedView (rig.processor);
    ASSERT_TRUE (before.contains ("viewZoomX=2.0 "));

    for (int opening = 1; opening <= 4; ++opening)
    {
        auto& editor = rig.open();
        int rollPaints = 0;
        // Counts step 1 only, so further steps reported by a paint add nothing. The counter is
        // local to this round, and rig.close() runs before it goes out of scope.
        editor.roll.onPaintStep = [&rollPaints] (int step, const char*) { rollPaints += step == 1 ? 1 : 0; };

        {
            juce::DocumentWindow window ("Norvalento", juce::Colours::black, 0);
            window.setContentNonOwned (&editor, true);
            window.setVisible (true);
            nvtest::dispatchPendingMessages();
            rig.runScheduled();

            auto* peer = window.getPeer();
            ASSERT_NE (peer, nullptr);

            for (int frame = 0; frame < 4; ++frame)
            {
                // repaint() only marks the roll as dirty; the peer call then paints it at once
                // instead of waiting for the system.
                editor.roll.repaint();
                peer->performAnyPendingRepaintsNow();
                rig.tick();
                nvtest::dispatchPendingMessages();
            }

            // The window does not own the editor, so it lets go of it here, and rig.close() ends
            // the editor afterwards.
            window.clearContentComponent();
        }

        rig.close();
        EXPECT_GT (rollPaints, 0) << "opening " << opening << " showed the roll";
        EXPECT_EQ (savedView (rig.processor), before) << "after opening " << opening;
    }
}
