#include "editor/EditorTestRig.h"

TEST (EditorNoticesTick, EveryTickStepsTheRollsBannerAndTheRollReadsTheDisabledFlag)
{
    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    EXPECT_EQ (editor.roll.pluginDisabledFlag, &rig.processor.pluginDisabled);

    // The roll's own timer does not run here: the window's tick alone fades the banner.
    editor.roll.showBanner ("Output is disabled", "Right-click the loop bar to re-enable output");
    rig.tick();
    rig.tick();
    EXPECT_NEAR (editor.roll.notices.bannerAlpha, 1.0f - 2.0f * 0.0055f, 1e-5f);
    EXPECT_NEAR (editor.roll.notices.bannerRise, 0.8f, 1e-5f);
}
