#pragma once

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FakeRollClocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace nvtest
{
/** A roll of 1000 x 600 on its own store with test clocks; it records every repaint it asks for,
    keeps the calls it posts until the test runs them, and keeps the menus it shows (no window
    opens). */
struct RollTestRig
{
    explicit RollTestRig (NoteStore& storeToUse) : store (storeToUse), roll (storeToUse, clocks)
    {
        roll.setSize (1000, 600);
        roll.onRepaintRequest = [this] (juce::Rectangle<int> area) { repaints.push_back (area); };
        roll.postAsync = [this] (std::function<void()> call) { posted.push_back (std::move (call)); };
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)>)
        {
            shownMenus.push_back (std::move (menu));
        };
    }

    std::vector<juce::PopupMenu> shownMenus;

    void runPosted()
    {
        auto calls = std::move (posted);
        posted.clear();

        for (auto& call : calls)
            call();
    }

    /** Repaints of the whole roll among those recorded. */
    int wholeRepaints() const
    {
        int count = 0;
        for (const auto& area : repaints)
            count += area == roll.getLocalBounds() ? 1 : 0;
        return count;
    }

    NoteStore& store;
    FakeRollClocks clocks;
    PianoRollEditor roll;
    std::vector<juce::Rectangle<int>> repaints;
    std::vector<std::function<void()>> posted;
};

/** The store's note with the id, read through a copy of the notes. */
inline Note storedNote (const NoteStore& store, int id)
{
    for (const auto& note : store.copyNotes())
        if (note.id == id)
            return note;

    ADD_FAILURE() << "no note " << id;
    return {};
}

/** A rig on a store of its own. */
struct StandaloneRollRig
{
    NoteStore ownStore;
    RollTestRig rig { ownStore };
};
} // namespace nvtest
