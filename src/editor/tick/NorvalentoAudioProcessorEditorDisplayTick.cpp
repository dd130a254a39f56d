// The tick's display duties that follow the processor: the standalone window's title bar, the
// sounding keys on the roll's keyboard, the menus' colours per skin, the polyphony and stuck-note
// banners, and the tick's own rate. Each compares with what it last saw and repaints only that.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "platform/WindowManager.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"

#include <cmath>

namespace
{
constexpr int kMaxPolyphonyVoices = 15;
constexpr int kPolyphonyCooldownTicks = 180;
constexpr int kStuckNoteTicks = 90;
constexpr int kStuckNoteCooldownTicks = 300;
constexpr int kPlayingTickMs = 16;
/** A running timer is restarted only when it is this far off the wanted interval. */
constexpr int kTickRateSlackMs = 5;
constexpr float kPitchSumTolerance = 0.002f;

/** What the display duties saw, once per process: a second editor starts from the first one's
    values, and the banners' cooldowns hold across editors. */
struct DisplayMemory
{
    int skinIndex = -1;
    std::array<std::uint64_t, 2> soundingMask {};
    juce::int32 channelMask = 0;
    float pitchSum = 0.0f;
    int polyphonyCooldown = 0;
    int stuckCooldown = 0;
    int stuckTicks = 0;
};

DisplayMemory& displayMemory()
{
    static DisplayMemory memory;
    return memory;
}
} // namespace

//==================================================================================================
void NorvalentoAudioProcessorEditor::stepStandaloneWindow()
{
    if (tickState.standaloneWindowDone || ! isStandalone())
        return;

    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (getTopLevelComponent()))
    {
        tickState.standaloneWindowDone = true;

        if (! fullscreen.isFullscreen && windowManagerDrawsTitleBars())
            window->setUsingNativeTitleBar (true);
    }
}

void NorvalentoAudioProcessorEditor::stepSoundingKeys()
{
    auto& memory = displayMemory();
    const auto& monitoring = processor.monitoring;
    const std::array<std::uint64_t, 2> mask { monitoring.soundingNoteMask[0].load (std::memory_order_relaxed),
                                              monitoring.soundingNoteMask[1].load (std::memory_order_relaxed) };
    const auto channels = monitoring.displayPitchChannels.load (std::memory_order_relaxed);
    float pitchSum = 0.0f;

    for (int c = 0; c < MonitoringFeeds::kNumMidiChannels; ++c)
        if ((channels & (1 << c)) != 0)
            pitchSum += monitoring.channelDisplayPitch[(size_t) c].load (std::memory_order_relaxed);

    if (mask == memory.soundingMask && channels == memory.channelMask
        && std::abs (pitchSum - memory.pitchSum) <= kPitchSumTolerance)
        return;

    memory.soundingMask = mask;
    memory.channelMask = channels;
    memory.pitchSum = pitchSum;
    roll.repaintRoll ({ 0, 0, roll.view.keyboardWidth + 24, roll.getHeight() });
}

void NorvalentoAudioProcessorEditor::stepPopupColours()
{
    auto& theme = ThemeStore::get();
    auto& memory = displayMemory();

    if (theme.getSkinIndex() == memory.skinIndex)
        return;

    memory.skinIndex = theme.getSkinIndex();
    auto& look = getLookAndFeel();
    const bool light = theme.isCurrentSkinLight();

    look.setColour (juce::PopupMenu::backgroundColourId, light ? juce::Colour (0xfff0f0f0) : theme.getSurfaceColour());
    look.setColour (juce::PopupMenu::textColourId, light ? juce::Colour (0xff111111) : theme.getTextColour());
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, light ? juce::Colour (0xff333333) : theme.getAccent());
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    look.setColour (juce::PopupMenu::headerTextColourId, light ? juce::Colour (0xff444444) : theme.getSecondaryTextColour());
}

void NorvalentoAudioProcessorEditor::stepVoiceBanners()
{
    auto& memory = displayMemory();
    const int voices = processor.engine.getActiveVoiceCount();

    // Polyphony: the output has no voice left for a new note.
    if (memory.polyphonyCooldown > 0)
        --memory.polyphonyCooldown;

    if (voices >= kMaxPolyphonyVoices && memory.polyphonyCooldown == 0)
    {
        roll.showMaxPolyphonyBanner();
        memory.polyphonyCooldown = kPolyphonyCooldownTicks;
    }

    // Stuck notes: voices sounding with both transports stopped and no key held for three seconds.
    if (memory.stuckCooldown > 0)
        --memory.stuckCooldown;

    const auto& transport = processor.transport;
    const bool keysHeld = processor.heldInputNotes[0].load() != 0 || processor.heldInputNotes[1].load() != 0;

    if (voices == 0 || transport.hostPlaying.load() || transport.transportPlaying.load() || keysHeld)
    {
        memory.stuckTicks = 0;
    }
    else if (++memory.stuckTicks > kStuckNoteTicks && memory.stuckCooldown == 0)
    {
        roll.showStuckNotesBanner();
        memory.stuckCooldown = kStuckNoteCooldownTicks;
    }
}

void NorvalentoAudioProcessorEditor::stepTickRate()
{
    const int wanted = isSketchPlaying() && currentPage == 0 ? kPlayingTickMs : kTickIntervalMs;

    if (std::abs (getTimerInterval() - wanted) > kTickRateSlackMs)
        startTimer (wanted);
}

void NorvalentoAudioProcessorEditor::stepBuiltInKeys()
{
    // The roll's own tick stops while the roll is idle; keys played from outside still light up.
    roll.stepBuiltInKeys();
}

void NorvalentoAudioProcessorEditor::stepHostCursorMarker()
{
    if (currentPage == 0 && ! isStandalone())
        roll.stepHostPlayHead();
}

void NorvalentoAudioProcessorEditor::stepTakeResetRepaint()
{
    // Once per process, like the other display memories: a second editor does not repaint for a
    // take that stopped before it opened.
    static int seenResets = -1;
    const int resets = processor.midiTakeRecorder.takeResetCount.load (std::memory_order_relaxed);

    if (resets != seenResets && seenResets >= 0)
        roll.repaintRoll();

    seenResets = resets;
}
