#pragma once

#include "platform/MillisecondClock.h"

#include <functional>

class NewsStore;
class OnlineServices;
class Settings;
class UpdateBanner;

/** The online duties of one editor's periodic tick: start the news fetch, reveal the update
    banner once an update is known, and apply the What's New start-up rule.

    The editor owns one, made when the editor opens (that moment starts the rule's delay), and
    calls tick() from its timer. Message thread only.
*/
class EditorOnlineTick
{
public:
    /** What the tick needs of its editor. */
    struct EditorHooks
    {
        /** True while a What's New dialog or the output-mode onboarding covers the editor. */
        std::function<bool()> isOverlayOpen;
        /** Opens the What's New dialog, on "News" when the flag is set. */
        std::function<void (bool preferNews)> showWhatsNew;
        /** Lays the editor out again (the banner took its strip). */
        std::function<void()> layOutAgain;
    };

    /** The rule waits until more than this has passed since the editor opened, so that the
        window has settled and the fetch had a moment to bring news. */
    static constexpr juce::uint32 startupDelayMs = 1400;

    EditorOnlineTick (const MillisecondClock& clock, NewsStore& store, OnlineServices& services, Settings& settings);

    /** One tick: fetchOnce, then the banner, then the start-up rule. */
    void tick (UpdateBanner& banner, const EditorHooks& hooks);

    /** Shows the banner the first time an update is known while it is hidden; true when it did
        (the editor then lays itself out again). */
    bool revealBannerIfDue (UpdateBanner& banner);

    /** Applies the start-up rule once; true when this tick finished it (opening the dialog or
        recording a fresh install). */
    bool applyStartupRule (bool overlayOpen, const std::function<void (bool preferNews)>& showWhatsNew);

    bool isStartupRuleDone() const noexcept     { return startupRuleDone; }

private:
    const MillisecondClock& clock;
    NewsStore& store;
    OnlineServices& services;
    Settings& settings;
    const juce::uint32 openedAt;
    bool startupRuleDone = false;
};
