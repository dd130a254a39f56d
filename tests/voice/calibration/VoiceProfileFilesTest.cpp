/*
 * Checks voice profile files through the panel's profile combo. One test picks a typical voice and
 * has xmllint query the current profile file; the other puts four spoiled files in the library,
 * picks them one by one and expects the earlier state back. The combo notifies synchronously, so
 * the editor, the engine and the current file can be checked straight after a choice.
 */
#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cstdlib>
#include <functional>
#include <optional>

// The profile files as other programs read them (xmllint), and library files that are no profile:
// chosen in the panel, each is refused aloud and changes nothing.

namespace voiceprofilefilestest
{

using Rig = nvtest::VoicePanelRig;

bool haveXmllint()
{
    return std::system ("command -v xmllint > /dev/null 2>&1") == 0;
}

/** xmllint's answer to an XPath expression on file, trimmed; nothing when it failed. */
std::optional<juce::String> xpath (const juce::File& file, const juce::String& expression)
{
    // The shell gets the expression in double quotes, so it may hold single quotes, as in
    // Vowel[@name='OO'], but no double quotes of its own. The redirect creates the output file.
    const auto out = juce::File::createTempFile (".xpath");
    const auto command = "xmllint --xpath \"" + expression + "\" \"" + file.getFullPathName() + "\" > \""
                         + out.getFullPathName() + "\" 2>/dev/null";
    const int status = std::system (command.toRawUTF8());
    const auto text = out.loadFileAsString().trim();
    out.deleteFile();
    return status == 0 ? std::optional (text) : std::nullopt;
}

TEST (VoiceProfileFiles, ChildReadByXmllint)
{
    Rig r;
    auto& panel = r.build();
    // Id 5 is Child. The notification is handled inside this call, so the current profile file is
    // written when it returns.
    panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);

    const auto file = getCurrentVoiceProfileFile();
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    if (! haveXmllint())
        GTEST_SKIP() << "xmllint is not installed: the file's form was checked, not its reading by another program";

    EXPECT_EQ (xpath (file, "string(/VoiceProfile/@name)"), juce::String ("Child"));
    // number() drops the way a value was written: 55.0 in the file answers 55.
    EXPECT_EQ (xpath (file, "number(/VoiceProfile/@pitchLoNote)"), juce::String ("55"));
    EXPECT_EQ (xpath (file, "number(/VoiceProfile/@pitchHiNote)"), juce::String ("86"));
    EXPECT_EQ (xpath (file, "count(/VoiceProfile/Vowel)"), juce::String ("5"));

    juce::StringArray names;
    // XPath positions start at 1. A failed query leaves "?" in its place, so the message shows
    // which vowel it was.
    for (int i = 1; i <= 5; ++i)
        names.add (xpath (file, "string(/VoiceProfile/Vowel[" + juce::String (i) + "]/@name)").value_or ("?"));
    EXPECT_EQ (names.joinIntoString (" "), juce::String ("OO OH AH EH EE"));

    EXPECT_EQ (xpath (file, "number(/VoiceProfile/Vowel[@name='OO']/@f1)"), juce::String ("430"));
    EXPECT_EQ (xpath (file, "number(/VoiceProfile/Vowel[@name='OO']/@f2)"), juce::String ("1170"));
}

TEST (VoiceProfileFiles, AFileThatIsNoProfileIsRefusedAloudAndChangesNothing)
{
    Rig r;
    const auto folder = getVoiceProfileFolder();
    const auto good = VoiceProfileLibrary::makeTypicalVoice (1).toXml()->toString();
    // The same good profile spoiled in four ways; 1e999 is past the largest double, about 1.8e308,
    // and has no finite value.
    const std::pair<const char*, juce::String> files[] = {
        { "Wrong root.mvc", good.replace ("<VoiceProfile ", "<NVVoicePreset ").replace ("</VoiceProfile>", "</NVVoicePreset>") },
        { "Truncated.mvc", good.substring (0, good.length() / 2) },
        { "Not numbers.xml", good.replace ("pitchLoNote=\"38.0\"", "pitchLoNote=\"thirty-eight\"") },
        { "Infinite.mvc", good.replace ("f1=\"300.0\"", "f1=\"1e999\"") },
    };

    for (const auto& [name, text] : files)
    {
        // replace returns the text unchanged when its pattern is not found. Without this check a
        // good profile could then stand among the bad ones.
        ASSERT_NE (text, good) << name;
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
    }

    auto& panel = r.build();
    panel.profileCombo.setSelectedId (5, juce::sendNotificationSync);
    const auto listed = panel.savedProfileNames;
    ASSERT_EQ (listed.size(), 4);
    const auto current = getCurrentVoiceProfileFile().loadFileAsString();

    for (const auto& [name, text] : files)
    {
        const juce::File file (folder.getChildFile (name));
        SCOPED_TRACE (name);
        const int index = listed.indexOf (file.getFileNameWithoutExtension());
        ASSERT_GE (index, 0);

        // Saved files have ids from 100 up in list order, so the fourth name is 103.
        panel.profileCombo.setSelectedId (100 + index, juce::sendNotificationSync);

        EXPECT_EQ (r.banner(), "Could not read profile | " + file.getFileName());
        EXPECT_EQ (r.editor.voiceProfile.name, juce::String ("Child"));
        EXPECT_EQ (r.editor.voiceProfile.pitchLoNote, 55.0f);
        EXPECT_EQ (r.editor.processor.voiceEngine.pitchRangeLo.load(), 55.0f);
        EXPECT_EQ (panel.savedProfileNames, listed);
        // The combo has to leave the refused entry and return to Child.
        EXPECT_EQ (panel.profileCombo.getSelectedId(), 5);
        EXPECT_EQ (getCurrentVoiceProfileFile().loadFileAsString(), current);
    }
}
} // namespace voiceprofilefilestest
