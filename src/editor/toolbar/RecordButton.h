#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's MIDI-record button: a red dot while armed, a grey ring otherwise, with a pulsing
    halo while it records; the editor sets its tooltip. It fires on a release inside: the right
    button opens the record options. */
class RecordButton : public ToolbarWidget
{
public:
    RecordButton() = default;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The dot's diameter: min(14 s, h - 2 - 8 s), s the UI scale; below 0 for very low buttons. */
    float getDotDiameter() const noexcept;

    bool armed = false;
    bool recordingNow = false;
    /** Radians; advances while recording so the button pulses. */
    float pulsePhase = 0.0f;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
