#pragma once

#include "roll/commands/RollNoteMenu.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/view/FakeRollSubsystems.h"

#include <functional>
#include <vector>

namespace nvtest
{
/** The note and point menus as the tests see them: every menu the roll shows is kept with its
    answer instead of being shown; items are read flat, submenus included. */
class RollNoteMenuFixture : public RollEditingFixture
{
public:
    struct ShownMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> choose;
    };

    struct Item
    {
        int id;
        juce::String text;
        bool enabled;
        bool ticked;
    };

    RollNoteMenuFixture()
    {
        roll.subsystems = &subsystems;
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
        {
            menus.push_back ({ std::move (menu), std::move (answer) });
        };
    }

    static std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (const auto& item = it.getItem(); ! item.isSeparator && item.subMenu == nullptr)
                items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });

        return items;
    }

    static const Item* find (const std::vector<Item>& items, const juce::String& text)
    {
        for (const auto& item : items)
            if (item.text == text)
                return &item;

        return nullptr;
    }

    /** The note menu of a click at note time t of the note (0..1 across its body). */
    NoteMenuContext clickAt (int noteId, double t)
    {
        const auto* note = roll.findCachedNote (noteId);
        const double beat = note != nullptr ? note->startBeat + t * note->lengthBeats : 0.0;
        return roll.analyseNoteClick (noteId, xAt (beat));
    }

    std::vector<Item> noteMenuAt (int noteId, double t) { return itemsOf (roll.buildNoteMenu (clickAt (noteId, t))); }

    /** Runs one note-menu item on a click at t. */
    void choose (int noteId, int item, double t = 0.5) { roll.handleNoteMenuResult (clickAt (noteId, t), item); }

    void setNote (int id, const std::function<void (Note&)>& change)
    {
        auto note = *store().findNote (id);
        change (note);
        store().replaceNote (id, note);
        roll.syncNoteCache();
    }

    /** The undo steps recorded since the history was cleared: 0, 1 or "more than 1" (2). */
    int undoStepsAfter (const std::function<void()>& action)
    {
        store().clearUndoHistory();
        action();

        if (! store().canUndo())
            return 0;

        store().undo();
        return store().canUndo() ? 2 : 1;
    }

    const Note* stored (int id) { return store().findNote (id); }

    FakeRollSubsystems subsystems;
    std::vector<ShownMenu> menus;
};
} // namespace nvtest
