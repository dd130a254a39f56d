#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Quantize dialog as the roll sees it while it is open: its apply action (the dialog's
    settings become the roll's quantize settings and the previewed notes are quantized for good)
    and its cancel action (the notes go back to how they were before the preview). Both close the
    dialog. Its controls build on this class. */
class QuantizeDialog : public juce::Component
{
public:
    QuantizeDialog() = default;

    std::function<void()> onApply;
    std::function<void()> onCancel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuantizeDialog)
};
