#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's output mute switch: a speaker whose waves light in the play colour while the
    output is audible, and a red crossed speaker while muted. It fires on a release inside. */
class SoundButton : public ToolbarWidget
{
public:
    SoundButton() : ToolbarWidget ("Toggle audio output") {}

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The output peak above which a quiet output counts as sounding, and at or below which a
        sounding one falls quiet: the gap keeps the waves from flickering on a decaying tail. */
    static constexpr float kSoundingOnPeak = 0.004f;
    static constexpr float kSoundingOffPeak = 0.0008f;

    /** The next sounding state for an output peak. */
    static bool nextSounding (bool wasSounding, float peak) noexcept
    {
        return wasSounding ? peak > kSoundingOffPeak : peak > kSoundingOnPeak;
    }

    /** The output is not muted. */
    bool soundOn = true;
    /** The output is audible right now. */
    bool sounding = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
};
