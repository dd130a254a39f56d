#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of the saved-shapes menu: the curve's picture, its name and, while highlighted, a
    cross that deletes it.

    The menu does not pick the row by itself: a release anywhere on it closes the menu with the
    row's item id, and a release on the cross (the rightmost 26 pixels) first runs onDelete, so
    the menu's handler knows to open the menu again without the file. */
class SavedShapeRow : public juce::PopupMenu::CustomComponent
{
public:
    SavedShapeRow (juce::String name, juce::Image thumbnail, std::function<void()> onDelete);
    ~SavedShapeRow() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The press zone of the cross, at the right edge. */
    bool isInDeleteZone (juce::Point<int> position) const noexcept;

    const juce::String name;
    const juce::Image thumbnail;
    const std::function<void()> onDelete;
    bool deleteHovered = false;

    static constexpr int kIdealWidth = 214;
    static constexpr int kIdealHeight = 24;
    static constexpr int kDeleteZoneWidth = 26;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavedShapeRow)
};
