#include "transforms/TuneDialog.h"

#include <algorithm>

void TuneDialog::setNotes (const std::vector<Note>& newNotes)
{
    notes = newNotes;
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                      { return a.startBeat != b.startBeat ? a.startBeat < b.startBeat : a.noteNumber < b.noteNumber; });

    if (notes.empty())
        return;

    const auto lowest = std::min_element (notes.begin(), notes.end(),
                                          [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });
    rootBoxId = ((lowest->noteNumber % 12) + 12) % 12 + 1;
}

const Tuning* TuneDialog::getSelectedTuning() const noexcept
{
    return selectedTuning >= 0 && (size_t) selectedTuning < tunings.size() ? &tunings[(size_t) selectedTuning] : nullptr;
}
