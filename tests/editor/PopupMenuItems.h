#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace nvtest
{
/** One entry of a built pop-up menu, as the user would see it. */
struct MenuEntry
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool separator = false;
    bool header = false;
};

/** The top level of a menu, in order. */
inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator, item.isSectionHeader });
    }

    return entries;
}

/** The items' ids in order, "|" for a separator and "[text]" for a section header. */
inline juce::String layoutOf (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (const auto& e : entriesOf (menu))
        parts.add (e.separator ? juce::String ("|") : e.header ? "[" + e.text + "]" : juce::String (e.id));

    return parts.joinIntoString (" ");
}

/** The entry with this id; a default one (id 0) when there is none. */
inline MenuEntry entryWithId (const juce::PopupMenu& menu, int id)
{
    for (const auto& e : entriesOf (menu))
        if (! e.separator && ! e.header && e.id == id)
            return e;

    return {};
}
} // namespace nvtest
