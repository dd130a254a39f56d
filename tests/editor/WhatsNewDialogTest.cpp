/*
 * Drives the What's New dialog by pressing at points taken from its own bounds, then reads the
 * active tab, the news store, the settings and a browser that records addresses. News travels from
 * a loopback server reply into a new store and from there into the dialog, so a test has to serve
 * news before it opens the dialog. The WhatsNewLists tests work on the news list, the notes list
 * and the line splitter without a dialog. The lists need layoutForWidth before their heights, rows
 * and button positions are read.
 */
#include "editor/WhatsNewDialog.h"

#include "processor/BuildVersion.h"
#include "editor/OnlineTestSupport.h"
#include "editor/WhatsNewNewsContent.h"
#include "editor/WhatsNewNotesContent.h"
#include "editor/WhatsNewPainters.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

using nvtest::LoopbackHttpServer;

namespace
{
// Tests declare the dialog after the fixture, so the dialog is destroyed before the store,
// settings and browser it was given.
struct DialogFixture : nvtest::OnlineFixture
{
    // Starts on the offline base, so a test that never calls serveNews sees the dialog without a
    // connection.
    std::unique_ptr<NewsStore> store = makeStore (nvtest::offlineBase());

    void serveNews (const juce::String& document)
    {
        // The reply has to be in place before fetchNews asks for it. The store is replaced here,
        // and a dialog opened earlier was given the old one, which this destroys. Tests read the
        // entries as soon as this returns, without waiting.
        server.setReply ("/news", LoopbackHttpServer::text (document));
        store = makeStore();
        store->fetchNews();
    }

    std::unique_ptr<WhatsNewDialog> open (bool preferNews, int width = 1000, int height = 700)
    {
        auto dialog = std::make_unique<WhatsNewDialog> (preferNews, kBuildVersion,
                                                        WhatsNewDialog::Services { *store, settings, browser });
        dialog->setSize (width, height);
        return dialog;
    }
};

// One entry with an https address, one with http and one with no button data, so a single document
// covers cards with and without a button.
const juce::String kSampleNews = nvtest::newsDocument ({
    nvtest::newsEntryJson ("launch", "Norvalento 0.9.10 is out", "https://norvalento.example/news/0-9-10", "Read more",
                           "Faster curve drawing, a new sampler mode and a dozen fixes."),
    nvtest::newsEntryJson ("webinar", "Live session: sketching with your voice", "http://norvalento.example/live", "Join",
                           "We sing a bass line into the roll and shape it with pressure and slide."),
    nvtest::newsEntryJson ("tips", "Five tips for expressive MPE parts"),
});
} // namespace

//==============================================================================
TEST (WhatsNewDialog, OfflineOpensOnReleaseNotesWithHighlightsOpen)
{
    DialogFixture f;
    // News is preferred here, yet with the offline store the notes tab has to open instead.
    auto dialog = f.open (true);

    EXPECT_EQ (dialog->getActiveTab(), WhatsNewDialog::notesTabIndex);
    EXPECT_EQ (dialog->getStatusWord(), "Offline");
    EXPECT_FALSE (dialog->getViewport (WhatsNewDialog::newsTabIndex).isVisible());
    EXPECT_TRUE (dialog->getViewport (WhatsNewDialog::notesTabIndex).isVisible());

    auto& notes = dialog->getNotesContent();
    ASSERT_EQ (notes.getVersions().size(), 1u);
    EXPECT_EQ (notes.getVersions()[0].version, "0.9.9.5");
    EXPECT_TRUE (notes.isVersionExpanded (0));
    EXPECT_TRUE (notes.isSectionExpanded (0, 0));
    EXPECT_FALSE (notes.isSectionExpanded (0, 1));
    EXPECT_FALSE (notes.isSectionExpanded (0, 2));
    EXPECT_EQ (notes.getSectionCaption (0, 0), "HIGHLIGHTS");
    // HIGHLIGHTS carries no number, while the other captions end in a middle dot and their item
    // count. The bytes c2 b7 are that dot in UTF-8, hence fromUTF8.
    EXPECT_EQ (notes.getSectionCaption (0, 1), juce::String::fromUTF8 ("IMPROVED  \xc2\xb7  3"));
    EXPECT_EQ (notes.getSectionCaption (0, 2), juce::String::fromUTF8 ("FIXED  \xc2\xb7  2"));

    nvtest::saveComponentSnapshot (*dialog, "WhatsNew_ReleaseNotes");
}

TEST (WhatsNewDialog, NewsTabShowsCardsAndMarksThemSeen)
{
    DialogFixture f;
    f.serveNews (kSampleNews);
    // Counted before the dialog exists, because opening on the news tab already brings the count
    // down to 0.
    ASSERT_EQ (f.store->countUnseen(), 3);

    auto dialog = f.open (true);
    EXPECT_EQ (dialog->getActiveTab(), WhatsNewDialog::newsTabIndex);
    EXPECT_EQ (f.store->countUnseen(), 0);

    auto& news = dialog->getNewsContent();
    ASSERT_EQ (news.getRows().size(), 3u);
    EXPECT_FALSE (news.getCtaBounds (0).isEmpty());
    EXPECT_TRUE (news.getCtaBounds (1).isEmpty());  // its http address was refused

    news.pointerPressed (news.getCtaBounds (0).getCentre());
    // Comparing the whole list also shows that the press opened one address and no more.
    EXPECT_EQ (f.browser.opened, juce::StringArray ("https://norvalento.example/news/0-9-10"));

    nvtest::saveComponentSnapshot (*dialog, "WhatsNew_News");
}

TEST (WhatsNewDialog, UnseenDotOnNewsUntilTheTabIsShown)
{
    DialogFixture f;
    f.serveNews (kSampleNews);
    auto dialog = f.open (false);

    EXPECT_EQ (dialog->getActiveTab(), WhatsNewDialog::notesTabIndex);
    EXPECT_TRUE (dialog->showsUnseenDot());

    dialog->pointerPressed (dialog->getTabBounds (WhatsNewDialog::newsTabIndex).getCentre());
    EXPECT_EQ (dialog->getActiveTab(), WhatsNewDialog::newsTabIndex);
    EXPECT_EQ (f.store->countUnseen(), 0);

    // The dot is checked back on the notes tab, the same place where it showed before, so its
    // absence comes from the entries being seen and not from the news tab being active.
    dialog->pointerPressed (dialog->getTabBounds (WhatsNewDialog::notesTabIndex).getCentre());
    EXPECT_FALSE (dialog->showsUnseenDot());
}

TEST (WhatsNewDialog, EveryClosePathMarksSeenAndRecordsTheVersion)
{
    enum class Path { escape, closeButton, closeIcon, pressOutsideCard };

    for (const auto path : { Path::escape, Path::closeButton, Path::closeIcon, Path::pressOutsideCard })
    {
        // A new fixture for each path, so the unseen entries and the unrecorded version left by
        // one path cannot satisfy the checks of the next.
        DialogFixture f;
        f.serveNews (kSampleNews);
        // Opens on the notes, so the entries are still unseen and the later count of 0 can only
        // come from closing.
        auto dialog = f.open (false);
        int closes = 0;
        dialog->onClose = [&closes] { ++closes; };

        switch (path)
        {
            case Path::escape:           EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case Path::closeButton:      dialog->pointerPressed (dialog->getCloseButtonBounds().getCentre()); break;
            case Path::closeIcon:        dialog->pointerPressed (dialog->getCloseIconBounds().getCentre()); break;
            case Path::pressOutsideCard: dialog->pointerPressed ({ 3.0f, 3.0f }); break;
        }

        // The number printed on failure is the position in Path: 0 is escape, 3 is
        // pressOutsideCard.
        EXPECT_EQ (closes, 1) << static_cast<int> (path);
        EXPECT_EQ (f.store->countUnseen(), 0);
        EXPECT_EQ (f.settings.lastSeenWhatsNewVersion, "0.9.9.5");

        // A second Settings object reads the stored values, which shows that closing saved the
        // version and did not just set it in memory.
        Settings reloaded;
        reloaded.load();
        EXPECT_EQ (reloaded.lastSeenWhatsNewVersion, "0.9.9.5");

        dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (closes, 1);  // closed once only
    }
}

TEST (WhatsNewDialog, PressesInsideTheCardAndOtherKeysDoNotClose)
{
    DialogFixture f;
    auto dialog = f.open (false);
    int closes = 0;
    dialog->onClose = [&closes] { ++closes; };

    const auto card = dialog->getCardBounds();
    dialog->pointerPressed ({ card.getCentreX(), card.getY() + 4.0f });
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, 0);
    // The version is recorded on closing, so it has to stay empty as long as the dialog is open.
    EXPECT_TRUE (f.settings.lastSeenWhatsNewVersion.isEmpty());
}

TEST (WhatsNewDialog, TheToggleLabelInvertsTheStartupPreference)
{
    DialogFixture f;
    auto dialog = f.open (false);
    const auto box = dialog->getStartupToggleBounds();
    ASSERT_TRUE (f.settings.showWhatsNewOnStartup);

    // 60 to the right of the box is on the label, which has to react just as the box does.
    dialog->pointerPressed ({ box.getRight() + 60.0f, box.getCentreY() });
    EXPECT_FALSE (f.settings.showWhatsNewOnStartup);

    Settings reloaded;
    reloaded.load();
    EXPECT_FALSE (reloaded.showWhatsNewOnStartup);

    // The second press hits the box itself and turns the preference back on.
    dialog->pointerPressed (box.getCentre());
    EXPECT_TRUE (f.settings.showWhatsNewOnStartup);
}

TEST (WhatsNewDialog, ASmallEditorKeepsTheListsAtLeast40High)
{
    DialogFixture f;
    auto dialog = f.open (false, 300, 150);

    // The margins are 12 at the sides and 6 above and below: 300 - 2 * 12 = 276 and 150 - 2 * 6 =
    // 138.
    EXPECT_EQ (dialog->getCardBounds(), juce::Rectangle<float> (12.0f, 6.0f, 276.0f, 138.0f));
    EXPECT_EQ (dialog->getViewport (WhatsNewDialog::notesTabIndex).getHeight(), 40);
}

//==============================================================================
TEST (WhatsNewLists, NoNewsGivesTheEmptyState)
{
    nvtest::RecordingBrowser browser;
    WhatsNewDialog::NewsContent news ({}, {}, browser);
    news.layoutForWidth (600);

    EXPECT_EQ (news.getHeight(), 140);
    EXPECT_EQ (juce::String (WhatsNewDialog::NewsContent::emptyTitle), "No news right now.");

    const auto image = nvtest::saveComponentSnapshot (news, "WhatsNew_NoNews");
    bool textInFirstLine = false;

    // Scans the middle third of the 600 wide list over the height of the title line. One pixel
    // that is not fully transparent is enough, so the result does not depend on exact glyph
    // shapes.
    for (int x = 200; x < 400; ++x)
        for (int y = 36; y < 52; ++y)
            textInFirstLine = textInFirstLine || image.getPixelAt (x, y).getAlpha() > 0;

    EXPECT_TRUE (textInFirstLine);
}

TEST (WhatsNewLists, ARefusedButtonMakesItsCard40Shorter)
{
    const auto entries = NewsStore::parseNewsDocument (nvtest::newsDocument ({
        nvtest::newsEntryJson ("a", "Same title", "https://norvalento.example/a", "Open", "Same body"),
        nvtest::newsEntryJson ("b", "Same title", "http://norvalento.example/b", "Open", "Same body"),
    }));
    ASSERT_TRUE (entries.has_value());

    nvtest::RecordingBrowser browser;
    WhatsNewDialog::NewsContent news (*entries, {}, browser);
    news.layoutForWidth (600);

    // Title, label and body are the same in both entries, so the difference in height is the room
    // the button takes.
    EXPECT_FLOAT_EQ (news.getRows()[0].height - news.getRows()[1].height, 40.0f);
    EXPECT_EQ (news.ctaIndexAt (news.getCtaBounds (0).getCentre()), 0);
    // Aims near the bottom left of the second card, where a button would otherwise be, and expects
    // -1 for no button.
    EXPECT_EQ (news.ctaIndexAt ({ 20.0f, news.getRows()[1].y + news.getRows()[1].height - 20.0f }), -1);
}

TEST (WhatsNewLists, AButtonWhoseAddressNowFailsOpensNothing)
{
    NewsEntry entry;
    entry.id = "x";
    entry.title = "Title";
    entry.ctaLabel = "Open";
    // The # starts the fragment, so the host is evil.example even though the text ends in
    // .norvalento.example. A press on the button must not open it.
    entry.ctaUrl = "https://evil.example#.norvalento.example";

    nvtest::RecordingBrowser browser;
    WhatsNewDialog::NewsContent news ({ entry }, {}, browser);
    news.layoutForWidth (600);

    news.pointerPressed (news.getCtaBounds (0).getCentre());
    EXPECT_TRUE (browser.opened.isEmpty());
}

TEST (WhatsNewLists, ALabelIsSplitOffOnlyWhenItsColonStartsAt2To46)
{
    // The colon's index equals labelLength. The trailing spaces check that the text part comes
    // back trimmed.
    auto lineWithLabel = [] (int labelLength) { return juce::String::repeatedString ("a", labelLength) + ": the sentence  "; };

    struct Case { int labelLength; bool split; };
    // Takes the values on both sides of each limit, 1 and 2, then 46 and 47, plus a line that
    // starts with its colon.
    for (const auto& c : { Case { 0, false }, Case { 1, false }, Case { 2, true }, Case { 46, true }, Case { 47, false } })
    {
        const auto parts = WhatsNewPainters::splitNotesLine (lineWithLabel (c.labelLength));
        ASSERT_EQ (parts.has_value(), c.split) << c.labelLength;

        if (parts)
        {
            EXPECT_EQ (parts->label.length(), c.labelLength);
            EXPECT_EQ (parts->text, "the sentence");
        }
    }

    EXPECT_FALSE (WhatsNewPainters::splitNotesLine ("No label here").has_value());
}

TEST (WhatsNewLists, CollapsingAVersionMovesRowsUpAndShrinksTheList)
{
    auto second = nvtest::versionJson ("0.9.9.4", "## Added\n- Tap tempo: tap four times\n## Fixed\n- A crash");
    auto current = nvtest::versionJson ("0.9.9.5", "Intro line\n## New\n- Voice: sing notes\n- Sampler: loops", "");

    DialogFixture f;
    ASSERT_TRUE (f.store->parseReleaseNotes (nvtest::notesDocument ({ current, second })));

    WhatsNewDialog::NotesContent notes (kBuildVersion, f.store->copyReleaseNotes (kBuildVersion));
    notes.layoutForWidth (600);

    EXPECT_TRUE (notes.isVersionExpanded (0));
    EXPECT_FALSE (notes.isVersionExpanded (1));
    EXPECT_EQ (notes.getVersionSideText (1), "2 changes   2025-05-02");

    // The heading-less section of the current version has no row.
    ASSERT_EQ (notes.getRows().size(), 3u);
    // Row 0 is the open version's header, row 1 its "New" section and row 2 the header of the
    // closed 0.9.9.4.
    EXPECT_EQ (notes.getRows()[1].sectionIndex, 1);

    // Both values are copied before the press, because collapsing leaves two rows and index 2 no
    // longer exists.
    const int expandedHeight = notes.getHeight();
    const float secondHeaderY = notes.getRows()[2].bounds.getY();

    notes.pointerPressed (notes.getRows()[0].bounds.getCentre());
    EXPECT_FALSE (notes.isVersionExpanded (0));
    EXPECT_LT (notes.getHeight(), expandedHeight);
    ASSERT_EQ (notes.getRows().size(), 2u);
    EXPECT_LT (notes.getRows()[1].bounds.getY(), secondHeaderY);
    // The intro line counts as a change too: 1 + 2 bullets = 3.
    EXPECT_EQ (notes.getVersionSideText (0), "3 changes");
}
