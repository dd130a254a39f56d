#pragma once

#include "model/Note.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <functional>
#include <vector>

/** The Tune dialog, which retunes notes or points to a tuning chosen from its list: the preset
    tunings followed by the custom ones. It changes nothing itself; "Apply Tuning" hands its choice
    to the roll. While it is open the roll's Escape calls its cancel callback. */
class TuneDialog : public CancellableTransformDialog
{
public:
    TuneDialog() = default;

    /** The preset tunings followed by the custom ones, as the roll lists them. */
    std::vector<Tuning> tunings;
    int selectedTuning = 0;
    /** The Root box's selected id: 1..12 for pitch classes C..B. */
    int rootBoxId = 1;
    /** The root follows the lowest note sounding under each note (root-dependent tunings). */
    bool autoRoot = true;
    double referenceHz = 440.0;

    std::function<void()> onApply;

    /** Copies the notes sorted by start and pitch, and presets the Root box to their lowest pitch
        class. */
    void setNotes (const std::vector<Note>& notes);
    const std::vector<Note>& getNotes() const noexcept { return notes; }

    /** The selected tuning; null when the list is empty or the index is past it. */
    const Tuning* getSelectedTuning() const noexcept;

private:
    std::vector<Note> notes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneDialog)
};
