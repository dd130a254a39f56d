/*
 * Runs the online chores of an open editor from its timer. Each tick asks the store to fetch, then
 * checks for a known update to reveal the banner, then tries the start-up rule, which repeats its
 * checks on later ticks until one of them finishes it. The count of unseen news comes from the
 * store, while the last seen version is kept in the settings.
 */
#include "editor/EditorOnlineTick.h"

#include "processor/BuildVersion.h"
#include "editor/NewsStore.h"
#include "editor/OnlineServices.h"
#include "editor/UpdateBanner.h"
#include "ui/foundation/Settings.h"

EditorOnlineTick::EditorOnlineTick (const MillisecondClock& clockToUse, NewsStore& newsStore,
                                    OnlineServices& onlineServices, Settings& preferences)
    : clock (clockToUse),
      store (newsStore),
      services (onlineServices),
      settings (preferences),
      openedAt (clockToUse.getMillisecondCounter())
{
}

void EditorOnlineTick::tick (UpdateBanner& banner, const EditorHooks& hooks)
{
    store.fetchOnce();

    // The reveal stands first in the condition, so the banner shows even when no layout hook is
    // set.
    if (revealBannerIfDue (banner) && hooks.layOutAgain != nullptr)
        hooks.layOutAgain();

    // A missing isOverlayOpen hook counts as no overlay.
    applyStartupRule (hooks.isOverlayOpen != nullptr && hooks.isOverlayOpen(), hooks.showWhatsNew);
}

bool EditorOnlineTick::revealBannerIfDue (UpdateBanner& banner)
{
    if (banner.isVisible() || ! services.isUpdateAvailable())
        return false;

    banner.setVisible (true);
    return true;
}

bool EditorOnlineTick::applyStartupRule (bool overlayOpen, const std::function<void (bool preferNews)>& showWhatsNew)
{
    if (startupRuleDone)
        return false;

    // These exits leave startupRuleDone false, so closing the overlay or turning the setting on
    // lets a later tick go on. With a 32-bit counter the unsigned difference survives a wrap:
    // opened at 4294967000 and read at 1200 gives 1496, which passes 1400.
    if (clock.getMillisecondCounter() - openedAt < startupDelayMs || overlayOpen || ! settings.getShowWhatsNewOnStartup())
        return false;

    // A first launch starts with nothing to catch up on: the notes of this version are not
    // news to someone who has just installed it.
    if (settings.isFreshInstall())
    {
        setLastSeenWhatsNewVersion (settings, kBuildVersion);
        startupRuleDone = true;
        return true;
    }

    const int unseen = store.countUnseen();

    if (unseen == 0 && settings.lastSeenWhatsNewVersion == kBuildVersion)
        return false;  // news arriving later in this editor's life still opens the dialog

    // Marked done before the callback runs, so a tick that arrives while the dialog opens cannot
    // open a second one.
    startupRuleDone = true;
    setLastSeenWhatsNewVersion (settings, kBuildVersion);

    if (showWhatsNew != nullptr)
        showWhatsNew (unseen > 0);

    return true;
}
