#include "transforms/lfo_groove_tuning/ApplyTuning.h"

#include "model/NoteStore.h"

void applyTuningToNotes (NoteStore& store, const std::set<int>& ids, const Tuning& tuning, bool fixedRoot, int root,
                         double referenceHz)
{
    const auto context = store.copyNotes();
    const int chosenRoot = fixedRoot || ! tuning.rootDependent ? root : -1;

    for (const int id : ids)
        store.applyTuningToNote (id, tuning, context, referenceHz, chosenRoot);
}
