#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's Play / Pause button: a play triangle while stopped, two pause bars in the
    skin's play colour while playing. It fires on a release inside, with any button. */
class PlayButton : public ToolbarWidget
{
public:
    PlayButton() : ToolbarWidget ("Play / Pause") {}

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool playing = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
};
