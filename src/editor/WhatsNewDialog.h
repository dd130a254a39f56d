#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The What's New card over the whole editor. The owner adds it over its whole area and removes it
    when onClose fires. */
class WhatsNewDialog : public juce::Component
{
public:
    WhatsNewDialog (bool preferNews, const juce::String& versionText);

    std::function<void()> onClose;

    bool prefersNews() const noexcept { return preferNews; }
    const juce::String& getVersionText() const noexcept { return version; }

private:
    bool preferNews;
    juce::String version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhatsNewDialog)
};
