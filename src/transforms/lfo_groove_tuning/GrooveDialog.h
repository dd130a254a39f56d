#pragma once

#include "transforms/lfo_groove_tuning/GrooveSettings.h"
#include "transforms/CancellableTransformDialog.h"
#include "ui/foundation/LookAndFeels.h"

#include <functional>
#include <memory>

/** The Groove dialog as the roll sees it while a groove edit runs: the groove it edits, what the
    roll tells it about the notes, and the roll's five callbacks. It never touches the notes.
    Its knobs and painter are not built yet (isPainted), so the roll does not open it in the app;
    the roll's groove edit is driven through this state. */
class GrooveDialog : public CancellableTransformDialog
{
public:
    GrooveDialog();
    ~GrooveDialog() override;

    static constexpr bool isPainted() noexcept { return false; }

    /** The working groove: a copy of the live one, switched on. */
    GrooveSettings settings;
    bool selectionAvailable = false;
    bool applyToSelection = false;
    /** The second APPLY TO choice: "Selection - 3 notes". */
    juce::String selectionLabel;
    bool hasNotes = false;
    /** Some note is chopped: its slices keep their own timing. */
    bool hasChops = false;

    std::function<void (const GrooveSettings&)> onChange;
    std::function<void (bool)> onApplyToChanged;
    /** "Keep live" (or "Apply" to the selection). */
    std::function<void()> onApply;
    std::function<void()> onBake;

    /** The tooltip window the roll gives it (450 ms, the style kit's look). */
    void installTooltips();

private:
    VoiceStyleLnF::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveDialog)
};
