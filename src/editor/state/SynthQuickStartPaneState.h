#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The synth page's quick-start pane: painted over the whole editor while open, at most once per
    editor. A transparent click catcher on top hands the pane every press. */
struct SynthQuickStartPaneState
{
    bool open = false;
    bool shownOnce = false;
    /** Stored when the pane opens; the pane's painter fades with it. */
    float fade = 0.0f;
    /** The pane's "do not show again" box. */
    bool dontShowAgain = false;
    std::unique_ptr<juce::Component> clickCatcher;
};
