#include "transforms/CustomNoteSettingsDialog.h"
#include "transforms/PitchDivisionDialog.h"
#include "transforms/QuantizeDialog.h"

#include "roll/view/state/RollDialogs.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The dialogs the roll's presses and keys open: the key settings dialog grows while its colour
// choice shows and with the interface's scale; each sits in a slot of the roll and counts as open
// while it is visible.

TEST (CustomNoteSettingsDialog, ItsHeightFollowsTheColourSwitchAndTheScale)
{
    struct Case
    {
        int scalePercent;
        bool colourOverride;
        int height;
    };

    for (const auto& c : { Case { 100, true, 260 }, Case { 100, false, 190 }, Case { 150, true, 390 },
                           Case { 150, false, 285 } })
    {
        nvtest::ScopedUiScale scale { c.scalePercent };
        EXPECT_EQ (CustomNoteSettingsDialog::scaledHeight (c.colourOverride), c.height)
            << c.scalePercent << " %, colour " << c.colourOverride;
    }
}

TEST (TransformDialogs, EachCountsAsOpenInItsSlotWhileVisible)
{
    RollDialogs dialogs;
    dialogs.quantizeDialog = std::make_unique<QuantizeDialog>();
    dialogs.extraDialog = std::make_unique<PitchDivisionDialog> (12);
    dialogs.customNoteSettingsDialog = std::make_unique<CustomNoteSettingsDialog> (60, "C4", "Kick", false, 0xFF00FF00u);
    EXPECT_FALSE (dialogs.isAnyOpenExceptConfirm()) << "made, not shown";

    for (auto* slot : { &dialogs.quantizeDialog, &dialogs.extraDialog, &dialogs.customNoteSettingsDialog })
    {
        (*slot)->setVisible (true);
        EXPECT_TRUE (dialogs.isAnyOpenExceptConfirm());
        (*slot)->setVisible (false);
    }

    EXPECT_EQ (dynamic_cast<PitchDivisionDialog&> (*dialogs.extraDialog).parsedValue(), 12);
}
