#include "ui/foundation/FileChoosers.h"

#include <gtest/gtest.h>

TEST (FileChoosersTest, AnEmptyPatternListOffersAllFiles)
{
    EXPECT_EQ (fileChooserPatterns (""), "*");
    EXPECT_EQ (fileChooserPatterns ("  "), "*");
    EXPECT_EQ (fileChooserPatterns ("*.nv"), "*.nv");
    EXPECT_NE (makeFileChooser ("Open Sketch", {}, ""), nullptr);
}

TEST (FileChoosersTest, ExportsReplaceSilentlyWhileSketchSavesAskFirst)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    EXPECT_EQ (FileChooserModes::openFile, 5);
    EXPECT_EQ (FileChooserModes::saveFile, 6);
    EXPECT_EQ (FileChooserModes::saveFileAskingToReplace, 134);
    EXPECT_EQ (FileChooserModes::openOnly, 1);
    EXPECT_EQ (FileChooserModes::saveOnly, 2);

    EXPECT_EQ (FileChooserModes::saveFile & Flags::warnAboutOverwriting, 0);
    EXPECT_NE (FileChooserModes::saveFileAskingToReplace & Flags::warnAboutOverwriting, 0);
}
