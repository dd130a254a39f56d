/*
 * Calls an EditorOnlineTick by hand, with a clock the test moves, a loopback server for the
 * replies and a fake editor that records what it was asked. Each tick is handed the banner and the
 * editor's hooks; store, services and settings come from the fixture. A test sets up settings and
 * replies, moves the clock, ticks, then reads the records. Fetches started by a tick run as jobs,
 * so they are waited for before requests are counted.
 */
#include "editor/EditorOnlineTick.h"

#include "processor/BuildVersion.h"
#include "editor/OnlineTestSupport.h"
#include "editor/UpdateBanner.h"

#include <gtest/gtest.h>

using nvtest::LoopbackHttpServer;

namespace
{
/** The editor as the tick sees it: records what the tick asked of it. */
struct FakeEditor
{
    bool overlayOpen = false;
    std::vector<bool> dialogsOpened;   // preferNews of each
    int layouts = 0;

    // The lambdas capture this, so the FakeEditor must stay in place while a hook can be called.
    // Each tick gets a fresh set, yet all write to the same counters.
    EditorOnlineTick::EditorHooks hooks()
    {
        return { [this] { return overlayOpen; },
                 [this] (bool preferNews) { dialogsOpened.push_back (preferNews); },
                 [this] { ++layouts; } };
    }
};

struct TickFixture : nvtest::OnlineFixture
{
    std::unique_ptr<NewsStore> store;
    std::unique_ptr<OnlineServices> services;
    std::unique_ptr<UpdateBanner> banner;
    FakeEditor editor;

    TickFixture()
    {
        settings.freshInstall = false;
        settings.lastSeenWhatsNewVersion = "0.9.9.4";
        store = makeStore();
        services = makeServices();
        banner = std::make_unique<UpdateBanner> (*services, browser);
    }

    ~TickFixture()
    {
        // Left alone, the members would go in reverse order of declaration: banner, services,
        // store. The resets keep the banner first but let the store go while the services still
        // exist.
        banner.reset();
        store.reset();
        services.reset();
    }
};
} // namespace

TEST (EditorOnlineTick, StartupRuleWaits1400MsAndForOverlays)
{
    TickFixture f;
    EditorOnlineTick tick (f.clock, *f.store, *f.services, f.settings);

    f.clock.advance (1399);
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_TRUE (f.editor.dialogsOpened.empty());

    // 1399 + 1 reaches the delay exactly, so now the overlay alone holds the dialog back. The
    // unchanged version below shows that the rule is put off, not used up.
    f.clock.advance (1);
    f.editor.overlayOpen = true;
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_TRUE (f.editor.dialogsOpened.empty());
    EXPECT_EQ (f.settings.lastSeenWhatsNewVersion, "0.9.9.4");

    f.editor.overlayOpen = false;
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.dialogsOpened, std::vector<bool> { false });  // a new version, no news
    EXPECT_EQ (f.settings.lastSeenWhatsNewVersion, "0.9.9.5");
    EXPECT_TRUE (tick.isStartupRuleDone());

    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.dialogsOpened.size(), 1u);  // once per editor

    // A second editor applies the rule anew, after its own delay.
    f.settings.lastSeenWhatsNewVersion = "0.9.9.4";
    // The clock already stands at 1400, so a delay counted from the clock's zero instead of from
    // this tick's construction would open the dialog at once.
    EditorOnlineTick second (f.clock, *f.store, *f.services, f.settings);
    second.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.dialogsOpened.size(), 1u);
    f.clock.advance (1400);
    second.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.dialogsOpened.size(), 2u);
}

TEST (EditorOnlineTick, FreshInstallRecordsTheVersionWithoutADialog)
{
    TickFixture f;
    f.settings.freshInstall = true;
    f.settings.lastSeenWhatsNewVersion = {};
    f.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocumentWith (2)));
    f.store->fetchNews();
    ASSERT_EQ (f.store->countUnseen(), 2);

    EditorOnlineTick tick (f.clock, *f.store, *f.services, f.settings);
    f.clock.advance (1400);
    tick.tick (*f.banner, f.editor.hooks());

    EXPECT_TRUE (f.editor.dialogsOpened.empty());
    EXPECT_EQ (f.settings.lastSeenWhatsNewVersion, "0.9.9.5");
    EXPECT_TRUE (tick.isStartupRuleDone());
}

TEST (EditorOnlineTick, ToggleOffMeansNoDialogAndNoWrite)
{
    TickFixture f;
    f.settings.showWhatsNewOnStartup = false;
    const auto settingsFile = getSettingsFile();
    // Dated back to January 2001 (juce::Time counts months from 0). A save would stamp the file
    // with the current year, so the year read at the end tells whether anything was written.
    settingsFile.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));

    EditorOnlineTick tick (f.clock, *f.store, *f.services, f.settings);
    f.clock.advance (5000);

    for (int i = 0; i < 3; ++i)
        tick.tick (*f.banner, f.editor.hooks());

    EXPECT_TRUE (f.editor.dialogsOpened.empty());
    EXPECT_EQ (f.settings.lastSeenWhatsNewVersion, "0.9.9.4");
    EXPECT_EQ (settingsFile.getLastModificationTime().getYear(), 2001);  // nothing saved
}

TEST (EditorOnlineTick, NewsArrivingLaterOpensTheDialogOnNews)
{
    TickFixture f;
    // With the running version already seen and no news there is nothing to show, and the rule
    // stays open instead of counting as done. That lets a later fetch still bring up the dialog.
    f.settings.lastSeenWhatsNewVersion = kBuildVersion;
    EditorOnlineTick tick (f.clock, *f.store, *f.services, f.settings);
    f.clock.advance (1400);

    tick.tick (*f.banner, f.editor.hooks());
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_TRUE (f.editor.dialogsOpened.empty());
    EXPECT_FALSE (tick.isStartupRuleDone());

    f.server.setReply ("/news", LoopbackHttpServer::text (nvtest::newsDocumentWith (1)));
    f.store->fetchNews();
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.dialogsOpened, std::vector<bool> { true });
}

TEST (EditorOnlineTick, FirstTickStartsTheFetchAndTheBannerShowsOnceAnUpdateIsKnown)
{
    TickFixture f;
    f.server.setReply ("/update", LoopbackHttpServer::text ("{\"latest\": \"0.9.10\"}"));
    EditorOnlineTick tick (f.clock, *f.store, *f.services, f.settings);

    tick.tick (*f.banner, f.editor.hooks());
    f.store->waitForJobs();
    EXPECT_EQ (f.server.countRequests ("/news"), 1);
    EXPECT_EQ (f.server.countRequests ("/notes"), 1);
    EXPECT_FALSE (f.banner->isVisible());
    EXPECT_EQ (f.editor.layouts, 0);

    startUpdateCheck (*f.services);
    f.services->waitForJobs();

    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_TRUE (f.banner->isVisible());
    EXPECT_EQ (f.editor.layouts, 1);

    // The banner is already visible, so this tick must ask for no new layout and start no second
    // fetch.
    tick.tick (*f.banner, f.editor.hooks());
    EXPECT_EQ (f.editor.layouts, 1);
    EXPECT_EQ (f.server.countRequests ("/news"), 1);
}
