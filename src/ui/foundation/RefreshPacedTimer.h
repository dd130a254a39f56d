#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Runs a timer's callback at the timer's interval, paced by the display refresh of a component's
    window while the component is on screen. The framework wakes for every refresh of a window
    anyway; a timer of its own would wake the process again between refreshes, thirty times a
    second for a 33 ms tick, which is most of what an idle window costs. Off screen (no window yet,
    or none any more) the timer runs as usual. */
class RefreshPacedTimer : private juce::ComponentListener
{
public:
    /** A refresh may land this much before a tick is due and still carry it (half a refresh of
        the slowest display the framework assumes, 100 Hz), so ticks average the interval. */
    static constexpr int kEarlyMs = 5;

    RefreshPacedTimer (juce::Component& owner, juce::Timer& timer, int intervalMs);
    ~RefreshPacedTimer() override;

    /** Starts the ticks: on the timer until the first refresh arrives. */
    void start();
    /** Stops the ticks, on the timer and on the refresh. */
    void stop();
    bool isRunning() const noexcept { return running; }

    /** A refresh of the window at this millisecond counter: runs the tick when it is due. */
    void refreshAt (juce::uint32 nowMs);

private:
    void componentParentHierarchyChanged (juce::Component&) override;

    juce::Component& owner;
    juce::Timer& timer;
    const int intervalMs;
    bool running = false;
    bool paced = false;
    juce::uint32 nextDueMs = 0;
    juce::VBlankAttachment refresh { &owner, [this] { refreshAt (juce::Time::getMillisecondCounter()); } };

    JUCE_DECLARE_NON_COPYABLE (RefreshPacedTimer)
};
