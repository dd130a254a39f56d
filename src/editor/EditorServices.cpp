#include "editor/EditorServices.h"

#include <juce_events/juce_events.h>

EditorServices EditorServices::system()
{
    EditorServices services;
    services.displays = &DisplayAreas::system();
    services.clocks = &RollClocks::system();
    services.schedule = [] (int delayMs, std::function<void()> call)
    {
        if (delayMs <= 0)
            juce::MessageManager::callAsync (std::move (call));
        else
            juce::Timer::callAfterDelay (delayMs, std::move (call));
    };
    services.browser = &WebBrowserSeam::system();
    services.windowHelpers = &HostedWindowHelpers::forThisPlatform();
    return services;
}
