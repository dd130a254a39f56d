#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"
#include "support/TempUserFolder.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoPresetFiles.h"
#include "transforms/lfo_groove_tuning/SavedShapeRow.h"

#include <gtest/gtest.h>

// The saved-shapes menu shown for real, in its own window on a display (run under xvfb-run):
// a release on a row's cross closes the menu through the row itself, and the menu that opens again
// no longer lists the file. The open menu is photographed with that row highlighted.

namespace
{
void collectRows (juce::Component& c, std::vector<SavedShapeRow*>& rows)
{
    if (auto* row = dynamic_cast<SavedShapeRow*> (&c))
        rows.push_back (row);

    for (auto* child : c.getChildren())
        collectRows (*child, rows);
}

/** The rows of every shown menu window on the desktop, and the window that holds them. */
std::vector<SavedShapeRow*> openRows (juce::Component** menuWindow = nullptr)
{
    std::vector<SavedShapeRow*> rows;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
    {
        auto* top = juce::Desktop::getInstance().getComponent (i);

        if (! top->isVisible())
            continue;

        const auto before = rows.size();
        collectRows (*top, rows);

        if (menuWindow != nullptr && rows.size() > before)
            *menuWindow = top;
    }

    return rows;
}
} // namespace

TEST (SavedShapesMenuX11, ACrossReleasedInTheShownMenuDeletesAndTheMenuOpensAgainWithoutTheFile)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::TempUserFolder user;

    for (const auto* name : { "Depth 01", "Shape 01", "Speed 01" })
        writeLfoJsonFile (getShapesFolder().getChildFile (juce::String (name) + ".nvshape"),
                          shapeFileVar (buildLfoPresetCurve4(), juce::String (name) != "Shape 01"));

    LFODialog dialog;
    juce::StringArray trashed;
    dialog.moveToTrash = [&trashed] (const juce::File& file)
    {
        trashed.add (file.getFileName());
        return file.deleteFile();
    };
    dialog.setActiveTab (1);
    const auto envelopeBefore = dialog.depthEditor.getPoints().size();

    juce::DocumentWindow window ("LFO", juce::Colours::black, 0);
    window.setContentNonOwned (&dialog, false);
    window.setBounds (100, 100, lfoDialogWidth (1.0f), lfoDialogHeight (1.0f));
    window.setVisible (true);
    nvtest::dispatchPendingMessages();

    dialog.savedButton.onClick();
    nvtest::dispatchPendingMessages();

    juce::Component* menuWindow = nullptr;
    auto rows = openRows (&menuWindow);
    ASSERT_EQ (rows.size(), 3u);
    ASSERT_NE (menuWindow, nullptr);
    auto* shapeRow = rows[1];
    EXPECT_EQ (shapeRow->name, "Shape 01");

    // The row under the mouse, over its cross: photographed in the house look.
    shapeRow->setHighlighted (true);
    shapeRow->mouseMove (nvtest::mouseAt (*shapeRow, { (float) shapeRow->getWidth() - 12.0f, 12.0f }));
    EXPECT_TRUE (shapeRow->deleteHovered);
    const auto picture = nvtest::saveImageSnapshot (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()),
                                                    "saved-shapes-menu-shown");
    EXPECT_GT (picture.getWidth(), SavedShapeRow::kIdealWidth);

    shapeRow->mouseUp (nvtest::mouseAt (*shapeRow, { (float) shapeRow->getWidth() - 12.0f, 12.0f }));
    EXPECT_EQ (trashed, juce::StringArray ({ "Shape 01.nvshape" }));

    // The menu closed with the row's id; its handler opens it again from the message loop.
    for (int round = 0; round < 20 && openRows().size() != 2; ++round)
        nvtest::dispatchPendingMessages();

    rows = openRows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0]->name, "Depth 01");
    EXPECT_EQ (rows[1]->name, "Speed 01");
    EXPECT_EQ (dialog.depthEditor.getPoints().size(), envelopeBefore) << "a deletion loads nothing";

    juce::PopupMenu::dismissAllActiveMenus();
    nvtest::dispatchPendingMessages();
    window.clearContentComponent();
}
