#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the roll knows of a transform dialog while it is open (Ramp, Strum, Chop, Unison, Tune):
    the dialog may hold a cancel callback, which Escape in the roll calls. The dialogs' controls
    and previews build on this class. */
class CancellableTransformDialog : public juce::Component
{
public:
    /** Puts the notes back as they were before the dialog's preview and closes it; empty:
        nothing to cancel. */
    std::function<void()> onCancel;
};
