#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The synth page's quick-start card: painted over the whole editor while shown. The page switch
    opens it at most once per editor, the help button whenever asked. A transparent click catcher
    on top hands the card every press. */
struct SynthQuickStartPaneState
{
    bool quickStartShown = false;
    /** The page switch has opened it in this editor's life. */
    bool quickStartSeen = false;
    /** Fade-in progress 0..1; the card's alpha eases from it. */
    float quickStartFade = 0.0f;
    /** The card's "Don't show again" box is ticked. */
    bool quickStartDontShow = false;
    std::unique_ptr<juce::Component> quickStartCatcher;
};
