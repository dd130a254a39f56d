/*
 * Checks the update banner together with the services it reads from. An answer reaches the
 * services either directly through takeUpdateAnswer or through a real check against a loopback
 * server. The banner then takes its title and the address to open from them, and a press sends
 * that address to the fixture's browser, which records it instead of opening a page. The first
 * tests look at layout and hover, the later ones at which address survives.
 */
#include "editor/UpdateBanner.h"

#include "editor/MakerWebsite.h"
#include "editor/OnlineTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

using nvtest::LoopbackHttpServer;
using nvtest::updateAnswer;

TEST (UpdateBanner, WideBannerShowsTitleHintAndButton)
{
    // Declared first, so the fixture and its browser outlive the services and the banner built
    // from them.
    nvtest::OnlineFixture online;
    auto services = online.makeServices();
    services->takeUpdateAnswer ("{\"latest\": \"0.9.10\", \"url\": \"https://norvalento.example/download/0.9.10\"}");

    UpdateBanner banner (*services, online.browser);
    // Creating the banner does not show it, even with an answer already taken.
    EXPECT_FALSE (banner.isVisible());
    banner.setSize (1200, 26);

    const auto image = nvtest::saveComponentSnapshot (banner, "UpdateBanner");
    EXPECT_TRUE (banner.isHintShown());
    EXPECT_EQ (image.getPixelAt (1, 13), ThemeStore::get().getAccent().withAlpha (1.0f));

    const auto button = banner.getButtonBounds();
    EXPECT_FLOAT_EQ (button.getWidth(), 88.0f);
    // 4 above, 18 of button and 4 below make up the height of 26, so the button is centred.
    EXPECT_FLOAT_EQ (button.getY(), 4.0f);
    EXPECT_FLOAT_EQ (button.getHeight(), 18.0f);
    EXPECT_LT (button.getRight(), 1200.0f - 8.0f);  // follows the text, not the edge

    banner.pointerMoved (button.getCentre());
    EXPECT_TRUE (banner.isHovered());
    nvtest::saveComponentSnapshot (banner, "UpdateBanner_Hovered");

    banner.pointerExited();
    EXPECT_FALSE (banner.isHovered());

    // A press anywhere opens the page the service named.
    banner.pointerPressed();
    // Comparing with a one-element array also proves that the press opened one page and no more.
    EXPECT_EQ (online.browser.opened, juce::StringArray ("https://norvalento.example/download/0.9.10"));
}

TEST (UpdateBanner, NarrowBannerDropsTheHintAndKeepsTheButtonClearOfTheEdge)
{
    nvtest::OnlineFixture online;
    auto services = online.makeServices();
    // The long version forces the title to be cut, and the missing url makes the press further
    // down fall back to the fixed download page.
    services->takeUpdateAnswer ("{\"latest\": \"10.20.30.40-with-a-long-suffix\"}");

    UpdateBanner banner (*services, online.browser);
    banner.setSize (220, 26);
    nvtest::saveComponentSnapshot (banner, "UpdateBanner_Narrow");

    EXPECT_FALSE (banner.isHintShown());
    // 96 is the button's 88 plus a margin of 8. With the next check, the left edge must lie
    // between 108 and 124.
    EXPECT_LE (banner.getButtonBounds().getX(), 220.0f - 96.0f);
    EXPECT_GE (banner.getButtonBounds().getX(), 10.0f + 98.0f);  // after the title, cut to its widest

    banner.pointerPressed();
    EXPECT_EQ (online.browser.opened, juce::StringArray (kMakerWebsite.downloadPage));
}

TEST (UpdateBanner, TitleWithoutAVersion)
{
    nvtest::OnlineFixture online;
    auto services = online.makeServices();
    // No answer has been taken, so there is no version to add to the title.
    UpdateBanner banner (*services, online.browser);
    EXPECT_EQ (banner.getTitleText(), "Update available");
}

//==============================================================================
// The address the banner opens after an update check

TEST (UpdateCheck, ANewerVersionWithoutAddressOpensTheFixedPage)
{
    nvtest::OnlineFixture online;
    // The reply has to be in place before the check starts, because the check fetches it from this
    // server.
    online.server.setReply ("/update", LoopbackHttpServer::text (updateAnswer ("0.9.10")));
    auto services = online.makeServices();

    startUpdateCheck (*services);
    // The check runs as a job, so its result may be read only after this wait.
    services->waitForJobs();

    ASSERT_TRUE (services->isUpdateAvailable());
    UpdateBanner banner (*services, online.browser);
    EXPECT_EQ (banner.getTitleText(), "Update available: v0.9.10");

    banner.pointerPressed();
    EXPECT_EQ (online.browser.opened, juce::StringArray (kMakerWebsite.downloadPage));
}

TEST (UpdateCheck, OnlyTrustedAddressesAreKept)
{
    struct Case { const char* url; const char* kept; };
    const Case cases[] = {
        { "https://norvalento.example/get", "https://norvalento.example/get" },
        { "http://norvalento.example/get", "" },
        { "https://norvalento.example.evil.example/get", "" },
    };

    for (const auto& c : cases)
    {
        // A new fixture and services for each case, so an address kept by one can't show up in the
        // next.
        nvtest::OnlineFixture online;
        auto services = online.makeServices();
        services->takeUpdateAnswer (updateAnswer ("2.0", c.url));
        // The second address is refused for using http, the third because its host merely begins
        // with the accepted name. Both leave the stored address empty.
        EXPECT_EQ (services->getUpdateUrl(), c.kept) << c.url;

        UpdateBanner banner (*services, online.browser);
        // An empty stored address makes the banner fall back to the fixed page, so there is still
        // something to open.
        EXPECT_EQ (banner.getAddressToOpen(), juce::String (c.kept).isNotEmpty() ? c.kept : kMakerWebsite.downloadPage);
    }

    // An answer without "latest" still sets the address, and leaves version and flag alone.
    nvtest::OnlineFixture online;
    auto services = online.makeServices();
    services->takeUpdateAnswer (updateAnswer ("3.0", "https://norvalento.example/a"));
    // Sent to the same services as the answer before, so the version and flag checked below are
    // left from that one, while the address is replaced.
    services->takeUpdateAnswer ("{\"url\": \"https://norvalento-audio.example/b\"}");
    EXPECT_EQ (services->getLatestVersion(), "3.0");
    EXPECT_EQ (services->getUpdateUrl(), "https://norvalento-audio.example/b");
    EXPECT_TRUE (services->isUpdateAvailable());
}
