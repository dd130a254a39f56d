#pragma once

#include "editor/NewsStore.h"
#include "editor/OnlineServices.h"
#include "platform/WebBrowserSeam.h"
#include "processor/FakeMillisecondClock.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/Settings.h"

#include <memory>
#include <vector>

namespace nvtest
{
/** A base address where nothing listens: requests are refused at once, as when offline. */
inline juce::String offlineBase()
{
    return "http://127.0.0.1:1";
}

/** A browser that only writes down what it was asked to open. */
class RecordingBrowser final : public WebBrowserSeam
{
public:
    bool openUrl (const juce::String& address) override
    {
        opened.add (address);
        return true;
    }

    juce::StringArray opened;
};

/** One news entry as the service sends it. */
inline juce::var newsEntryJson (const juce::String& id, const juce::String& title, const juce::String& ctaUrl = {},
                                const juce::String& ctaLabel = {}, const juce::String& body = {})
{
    juce::DynamicObject::Ptr entry (new juce::DynamicObject());
    entry->setProperty ("id", id);
    entry->setProperty ("title", title);
    entry->setProperty ("body", body);
    entry->setProperty ("date_label", "May 2");
    entry->setProperty ("cta_label", ctaLabel);
    entry->setProperty ("cta_url", ctaUrl);
    entry->setProperty ("cta_dest_label", ctaLabel.isNotEmpty() ? "norvalento.example" : "");
    return juce::var (entry.get());
}

inline juce::String newsDocument (const juce::Array<juce::var>& entries)
{
    juce::DynamicObject::Ptr document (new juce::DynamicObject());
    document->setProperty ("entries", entries);
    return juce::JSON::toString (juce::var (document.get()));
}

/** n usable entries with ids "n1".. and titles "News 1".. */
inline juce::String newsDocumentWith (int count)
{
    juce::Array<juce::var> entries;

    for (int i = 1; i <= count; ++i)
        entries.add (newsEntryJson ("n" + juce::String (i), "News " + juce::String (i)));

    return newsDocument (entries);
}

inline juce::var versionJson (const juce::String& version, const juce::String& body, const juce::String& releasedOn = "2025-05-02")
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("version", version);
    object->setProperty ("released_on", releasedOn);
    object->setProperty ("body", body);
    return juce::var (object.get());
}

inline juce::String notesDocument (const juce::Array<juce::var>& versions)
{
    juce::DynamicObject::Ptr document (new juce::DynamicObject());
    document->setProperty ("versions", versions);
    return juce::JSON::toString (juce::var (document.get()), true);
}

/** The update service's answer: the newest version and, when given, where to get it. */
inline juce::String updateAnswer (const juce::String& latest, const juce::String& url = {})
{
    juce::DynamicObject::Ptr answer (new juce::DynamicObject());
    answer->setProperty ("latest", latest);

    if (url.isNotEmpty())
        answer->setProperty ("url", url);

    return juce::JSON::toString (juce::var (answer.get()));
}

/** A temporary user folder, fresh preferences in it, a clock the test moves and a loopback
    server; stores and services built against them. */
struct OnlineFixture
{
    TempUserFolder home;
    Settings settings;
    FakeMillisecondClock clock;
    LoopbackHttpServer server;
    RecordingBrowser browser;

    OnlineFixture()
    {
        settings.initialiseOnFirstUse();
    }

    juce::File cacheFile() const { return home.home().getChildFile ("cache").getChildFile ("release_notes_cache.json"); }

    std::unique_ptr<NewsStore> makeStore (juce::String base = {})
    {
        if (base.isEmpty())
            base = server.getBaseAddress();

        return std::make_unique<NewsStore> (settings, cacheFile(), [base] { return base; }, clock);
    }

    std::unique_ptr<OnlineServices> makeServices (juce::String base = {})
    {
        if (base.isEmpty())
            base = server.getBaseAddress();

        OnlineServices::Environment environment;
        environment.settings = &settings;
        environment.serviceBase = [base] { return base; };
        environment.clock = &clock;
        environment.platformName = "Linux";
        environment.hostDescription = [] { return juce::String ("Unknown"); };
        return std::make_unique<OnlineServices> (std::move (environment));
    }
};
} // namespace nvtest
