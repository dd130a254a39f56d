#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's metronome switch: the metronome glyph filled in the skin's play colour while
    on, grey while off. It fires on a release inside: the right button opens the volume popup. */
class MetronomeButton : public ToolbarWidget
{
public:
    MetronomeButton() : ToolbarWidget (juce::CharPointer_UTF8 ("Metronome \xe2\x80\x94 click to toggle click track during playback")) {}

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The glyph in design units, within x 0..22 and y 0..15. */
    static juce::Path makeGlyph();

    /** Mirrors the processor's metronome switch. */
    bool on = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
