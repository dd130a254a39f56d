#include "processor/NorvalentoAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
/** The longest a new instance waits for the message thread to make the desktop: long enough for
    the settings query, short enough that a host whose message thread is busy loses no time. */
constexpr int kDesktopWaitMs = 1000;

/** The framework's desktop asks the system for its theme and scale when it is first made, and on
    Linux it runs a settings query as a child process to do so; after that fork every page the
    audio thread writes faults once, and the blocks that pay for it crackle. Made when the
    instance is, before the host can start playing it, the desktop is there when the first editor
    opens during playback, and nothing forks while the audio runs. */
void makeDesktopBeforePlayback()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Desktop::getInstance();
        return;
    }

    // The desktop belongs to the message thread, which a plug-in on Linux runs apart from the
    // host's calling thread until the host lends it its own loop. Never waiting without a limit:
    // a message thread that waits on the caller would never come to it.
    auto made = std::make_shared<juce::WaitableEvent>();

    if (juce::MessageManager::callAsync ([made]
                                        {
                                            juce::Desktop::getInstance();
                                            made->signal();
                                        }))
        made->wait (kDesktopWaitMs);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    makeDesktopBeforePlayback();
    return new NorvalentoAudioProcessor();
}
