#pragma once

#include "model/Note.h"
#include "transforms/CancellableTransformDialog.h"

#include <functional>
#include <vector>

/** The Unison dialog, which replaces one note by detuned copies of it: every change hands the
    voices to the preview callback; Apply and Cancel hand the decision back to the roll. While it is
    open the roll's Escape calls its cancel callback. */
class UnisonDialog : public CancellableTransformDialog
{
public:
    UnisonDialog() = default;

    Note sourceNote;

    std::function<void (std::vector<Note>)> onPreview;
    std::function<void()> onApply;

    /** Computes the voices from the source and calls the preview callback when it is set. The
        voicing is not built yet: no voices come back. */
    void generate()
    {
        if (onPreview)
            onPreview ({});
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonDialog)
};
