/*
 * Checks how the user's folders are found from the XDG environment and the user-dirs.dirs file,
 * and where templates and voice presets go beneath them. Each test works in a temporary home, so
 * the expected paths are built from that home and not from the account running the tests.
 */
#include "io/Templates.h"
#include "platform/KnownFolders.h"
#include "support/TempUserFolder.h"
#include "voice/calibration/VoicePresetFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
void writeUserDirs (const nvtest::TempUserFolder& home, const juce::String& lines)
{
    // The whole file is replaced, so no line from an earlier case survives. A failed ASSERT
    // returns from this helper only; the calling test goes on.
    ASSERT_TRUE (home.configFolder().getChildFile ("user-dirs.dirs").replaceWithText (lines));
}
} // namespace

TEST (KnownFolders, ConfigHomeIsXdgConfigHomeWhenAbsolute)
{
    nvtest::TempUserFolder home;
    EXPECT_EQ (KnownFolders::userApplicationData(), home.configFolder());

    ::setenv ("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative value is not used; the result falls back to .config in the home.
    EXPECT_EQ (KnownFolders::userApplicationData(), home.home().getChildFile (".config"));
}

TEST (KnownFolders, DocumentsFollowTheUserDirsFileOfTheConfigHome)
{
    nvtest::TempUserFolder home;
    const auto papers = home.home().getChildFile ("Papers");
    const auto elsewhere = home.home().getChildFile ("elsewhere/docs");

    struct Case
    {
        const char* what;
        juce::String lines;
        juce::File expected;
    };

    const Case cases[] = {
        { "no file", {}, home.home().getChildFile ("Documents") },
        { "under $HOME", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", papers },
        { "absolute", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"" + elsewhere.getFullPathName() + "\"\n", elsewhere },
        { "named folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", home.home().getChildFile ("Documents") },
        { "relative value ignored", "XDG_DOCUMENTS_DIR=\"Papers\"\n", home.home().getChildFile ("Documents") },
    };

    // Both folders must exist before the loop, because a configured folder that is missing falls
    // back to Documents, as the "Gone" row shows.
    ASSERT_TRUE (papers.createDirectory());
    ASSERT_TRUE (elsewhere.createDirectory());

    for (const auto& c : cases)
    {
        writeUserDirs (home, c.lines);
        // Each row needs a fresh read of the file; a result remembered from the row before would
        // fail here.
        EXPECT_EQ (KnownFolders::userDocuments(), c.expected) << c.what;
    }

    // The desktop is read the same way.
    writeUserDirs (home, "XDG_DESKTOP_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ (KnownFolders::userDesktop(), papers);
}

TEST (KnownFolders, TemplatesAndVoicePresetsLiveInTheDocumentsFolder)
{
    nvtest::TempUserFolder home;
    const auto documents = home.home().getChildFile ("Documents");

    const auto templates = getTemplatesFolder();
    EXPECT_EQ (templates, documents.getChildFile ("Norvalento Templates"));
    // The test creates no folder itself, so the directory has to exist once getTemplatesFolder
    // returns.
    EXPECT_TRUE (templates.isDirectory());

    EXPECT_EQ (getVoicePresetFolder(), documents.getChildFile ("Norvalento").getChildFile ("Voice Presets"));
}
