#pragma once

#include "platform/DisplayAreas.h"
#include "platform/HostedWindowHelpers.h"
#include "platform/WebBrowserSeam.h"
#include "roll/view/RollClocks.h"

#include <functional>

/** What the editor window takes from its surroundings, injected so that tests choose the displays,
    drive time and run deferred calls by hand. None is owned. */
struct EditorServices
{
    DisplayAreas* displays = nullptr;
    /** The editor's and its roll's clocks. */
    RollClocks* clocks = nullptr;
    /** Runs a call later on the message thread: after delayMs, or on a later turn of the message
        loop when delayMs is 0. The editor guards what it schedules, so a call that arrives after the
        editor was deleted does nothing. */
    std::function<void (int delayMs, std::function<void()>)> schedule;
    /** Where web pages open; the system's browser when null. */
    WebBrowserSeam* browser = nullptr;
    /** The windowing system's stacking calls; the platform's own when null. */
    HostedWindowHelpers* windowHelpers = nullptr;

    /** The framework's displays, clocks, message queue, browser and windowing system. */
    static EditorServices system();
};
