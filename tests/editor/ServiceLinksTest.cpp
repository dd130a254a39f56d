#include "editor/MakerWebsite.h"
#include "editor/OnlineTestSupport.h"
#include "editor/UpdateBanner.h"
#include "editor/WhatsNewDialog.h"
#include "editor/WhatsNewNewsContent.h"
#include "editor/WhatsNewNotesContent.h"
#include "processor/BuildVersion.h"
#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

using nvtest::LoopbackHttpServer;

// Link texts from the maker's service, as the news, the release notes and the update answer carry
// them, opened through the system's browser: none may run a command ("touch P" would leave the
// file P), the untrusted ones never start a process, and the trusted ones reach the desktop's
// opener as its one argument, encoded.
TEST (ServiceLinks, NoLinkTextFromTheServiceRunsACommandAndTrustedOnesArriveEncoded)
{
    const struct
    {
        const char* link;
        const char* handedOver;   // nullptr: refused
    } cases[] = {
        { "https://norvalento.example/$(touch P)", "https://norvalento.example/%24(touch%20P)" },
        { "https://norvalento.example/`touch P`", "https://norvalento.example/%60touch%20P%60" },
        { "https://norvalento.example/\"; touch P; \"", "https://norvalento.example/%22;%20touch%20P;%20%22" },
        { "https://norvalento.example/\\\"$(touch P)\\", "https://norvalento.example/%5C%22%24(touch%20P)%5C" },
        { "https://norvalento.example/release notes; touch P", "https://norvalento.example/release%20notes;%20touch%20P" },
        { "https://norvalento.example/%24(touch P)", "https://norvalento.example/%24(touch%20P)" },
        { "javascript:alert(1)//https://norvalento.example/", nullptr },
        { "file:///etc/passwd", nullptr },
        { "https://norvalento.example@evil.example/$(touch P)", nullptr },
        { "https://evil.example\\@norvalento.example/$(touch P)", nullptr },
        { "https://norvalento.example\\@evil.example/$(touch P)", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        nvtest::OnlineFixture online;
        nvtest::FakeDesktopOpener opener;
        auto& browser = WebBrowserSeam::system();

        online.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocument ({
                                    nvtest::newsEntryJson ("link", "A link", c.link, "Open") })));
        online.server.setReply ("/notes", LoopbackHttpServer::text (nvtest::notesDocument ({
                                    nvtest::versionJson ("0.9.9.5", juce::String ("## ") + c.link + "\n- Read: " + c.link) })));
        online.server.setReply ("/update", LoopbackHttpServer::text (nvtest::updateAnswer ("0.9.10", c.link)));

        auto store = online.makeStore();
        store->fetchNews();
        store->fetchReleaseNotes();
        auto services = online.makeServices();
        startUpdateCheck (*services);
        services->waitForJobs();
        ASSERT_EQ (online.server.countRequests ("/update"), 1);

        // The news card's button, every row of the release notes, the update banner, and the
        // address handed to the browser directly.
        WhatsNewDialog dialog (true, kBuildVersion, WhatsNewDialog::Services { *store, online.settings, browser });
        dialog.setSize (1000, 700);

        auto& news = dialog.getNewsContent();
        ASSERT_EQ (news.getRows().size(), 1u);
        EXPECT_EQ (news.getCtaBounds (0).isEmpty(), c.handedOver == nullptr);

        if (! news.getCtaBounds (0).isEmpty())
            news.pointerPressed (news.getCtaBounds (0).getCentre());

        auto& notes = dialog.getNotesContent();
        ASSERT_EQ (notes.getVersions().size(), 1u);
        EXPECT_EQ (notes.getVersions()[0].sections[0].lines, juce::StringArray (juce::String ("Read: ") + c.link));

        for (size_t i = 0; i < notes.getRows().size(); ++i)
            notes.pointerPressed (notes.getRows()[i].bounds.getCentre());

        UpdateBanner banner (*services, browser);
        banner.pointerPressed();

        EXPECT_EQ (browser.openUrl (c.link), c.handedOver != nullptr);

        // A refused address in the update answer leaves the banner with the fixed page.
        std::vector<juce::StringArray> expected;

        if (c.handedOver != nullptr)
            expected.assign (3, juce::StringArray (c.handedOver));
        else
            expected.assign (1, juce::StringArray (kMakerWebsite.downloadPage));

        EXPECT_EQ (opener.takeCalls(), expected);
        EXPECT_FALSE (opener.markerExists());
    }
}
