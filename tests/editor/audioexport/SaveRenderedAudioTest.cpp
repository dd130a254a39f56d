/*
 * Follows a rendered file from the Save As request through the file chooser's answer to the copy.
 * The rig's owner records chooser launches, replace questions, copies and message boxes instead of
 * showing them, and the tests give the user's answers by calling the stored callbacks. Each step
 * therefore happens only when a test triggers it, in the order request, chosen name, optional
 * replace question, copy. The last test reaches the same path from the result window of a real
 * render.
 */
#include "editor/audioexport/AudioExportTestRig.h"
#include "io/RenderFiles.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

using namespace nvtest;

namespace
{
// The rendered file goes into the export's own temporary folder and the destination into the
// rig's, so a copy always crosses from one folder to the other. The file's text serves as its
// audio and shows which content ended up at the destination.
struct SaveRig : AudioExportRig
{
    SaveRig()
    {
        rendered = getAudioExportTempFolder().getChildFile ("Norvalento_render_20250131_174502_3fa91c0e.wav");
        rendered.replaceWithText ("RIFF rendered audio");
        target = tmp.folder().getChildFile ("chosen");
        target.createDirectory();
    }

    /** SAVE AS... on the result window, then the chooser's answer. */
    void saveAs (const juce::File& chosen)
    {
        flow->saveRenderedAudioAs (rendered, rendered.hasFileExtension ("flac"));
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep back()
        // from being called on an empty list.
        ASSERT_FALSE (owner.chooserLaunches.empty());
        owner.chooserLaunches.back().onChosen (chosen);
    }

    juce::File rendered, target;
};
} // namespace

TEST (SaveRenderedAudio, TheChooserSavesACopyAndAsksBeforeReplacing)
{
    SaveRig rig;
    // The remembered folder belongs to the settings shared by the whole process, so it is set here
    // to make the chooser's start folder predictable.
    Settings::get().setLastBrowseDirectory (rig.target);
    rig.flow->saveRenderedAudioAs (rig.rendered, false);

    ASSERT_EQ (rig.owner.chooserLaunches.size(), 1u);
    const auto& description = rig.owner.chooserLaunches[0].description;
    EXPECT_EQ (description.title, "Save Audio As");
    EXPECT_EQ (description.patterns, "*.wav");
    EXPECT_EQ (description.flags, FileChooserModes::saveFileAskingToReplace);
    EXPECT_EQ (description.start, rig.target);
    // An asynchronous juce::FileChooser must stay alive until it has answered, so the flow keeps
    // it as a member.
    EXPECT_NE (rig.flow->saveAudioChooser, nullptr);

    // The pattern follows the flag and not the file's name: the same .wav file is offered as
    // *.flac here.
    rig.flow->saveRenderedAudioAs (rig.rendered, true);
    EXPECT_EQ (rig.owner.chooserLaunches[1].description.patterns, "*.flac");

    // Cancelled: nothing is copied, the folder is not remembered.
    rig.owner.chooserLaunches[1].onChosen ({});
    EXPECT_TRUE (rig.owner.copies.empty());
}

TEST (SaveRenderedAudio, TheCopyCarriesTheRenderedExtensionInAnyCase)
{
    // A wrong extension is replaced, not extended, and whatever follows the last dot counts as
    // one: "take.v2" becomes "take.wav", not "take.v2.wav".
    const struct
    {
        const char* chosen;
        const char* saved;
    } cases[] = {
        { "Take.WAV", "Take.WAV" },         // upper case is the same extension
        { "take.wav", "take.wav" },
        { "take.flac", "take.wav" },        // a WAV render is not renamed FLAC
        { "take", "take.wav" },
        { "take.v2", "take.wav" },
    };

    for (const auto& c : cases)
    {
        SaveRig rig;
        const auto chosen = rig.target.getChildFile (c.chosen);
        rig.saveAs (chosen);

        ASSERT_EQ (rig.owner.copies.size(), 1u) << c.chosen;
        EXPECT_EQ (rig.owner.copies[0].first, rig.rendered);
        EXPECT_EQ (rig.owner.copies[0].second, rig.target.getChildFile (c.saved)) << c.chosen;
        EXPECT_EQ (rig.target.getChildFile (c.saved).loadFileAsString(), "RIFF rendered audio");
        EXPECT_TRUE (rig.owner.replaceQuestions.empty());
        // A completed save makes the chosen file's folder the next start folder.
        EXPECT_EQ (Settings::get().getLastBrowseDirectory(), rig.target);
    }
}

TEST (SaveRenderedAudio, ACorrectedNameThatExistsIsReplacedOnlyWhenTheUserAgrees)
{
    for (const bool agree : { false, true })
    {
        SaveRig rig;
        const auto existing = rig.target.getChildFile ("mix.wav");
        existing.replaceWithText ("the user's own mix");

        // "mix" was typed and the chooser saw no file of that name; "mix.wav" is someone's.
        rig.saveAs (rig.target.getChildFile ("mix"));

        ASSERT_EQ (rig.owner.replaceQuestions.size(), 1u);
        EXPECT_EQ (rig.owner.replaceQuestions[0].first, existing);
        // The copy waits for the answer; until the stored callback is called the existing file is
        // untouched.
        EXPECT_TRUE (rig.owner.copies.empty());

        // Answers the question: false has to leave the old content, true puts the rendered audio
        // in its place.
        rig.owner.replaceQuestions[0].second (agree);
        EXPECT_EQ (existing.loadFileAsString(), agree ? "RIFF rendered audio" : "the user's own mix");
    }

    // The name the chooser itself confirmed is replaced without a second question.
    SaveRig rig;
    const auto existing = rig.target.getChildFile ("mix.wav");
    existing.replaceWithText ("confirmed in the chooser");
    // The chosen name already has the right extension, so it is the very name the chooser asked
    // about.
    rig.saveAs (existing);
    EXPECT_TRUE (rig.owner.replaceQuestions.empty());
    EXPECT_EQ (existing.loadFileAsString(), "RIFF rendered audio");
}

TEST (SaveRenderedAudio, AFailedCopyIsReported)
{
    SaveRig rig;
    // Makes the owner's copy fail without needing a folder that really cannot be written.
    rig.owner.copiesSucceed = false;
    rig.saveAs (rig.target.getChildFile ("take.wav"));

    ASSERT_EQ (rig.owner.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.owner.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (rig.owner.messageBoxes[0].title, "Save Audio");
    EXPECT_EQ (rig.owner.messageBoxes[0].text, "Norvalento could not save the file. Check the folder permissions and free space.");
}

TEST (SaveRenderedAudio, TheResultWindowsSaveAsButtonOpensTheChooserForItsFile)
{
    AudioExportRig rig;
    rig.addNote (60, 0.0, 1.0);
    // Set before the render starts, because the format of the finished file decides which pattern
    // the chooser offers.
    rig.flow->exportAsFlac = true;
    rig.renderFromOptionsCard();
    rig.finishRender();

    ASSERT_EQ (rig.owner.resultWindows.size(), 1u);
    auto& panel = *rig.owner.resultWindows[0];
    panel.getSaveAsButton().onClick();

    ASSERT_EQ (rig.owner.chooserLaunches.size(), 1u);
    EXPECT_EQ (rig.owner.chooserLaunches[0].description.patterns, "*.flac");

    // A chooser that answers after the editor closed does nothing.
    rig.flow.reset();
    rig.owner.chooserLaunches[0].onChosen (rig.tmp.folder().getChildFile ("late.flac"));
    EXPECT_TRUE (rig.owner.copies.empty());
}
