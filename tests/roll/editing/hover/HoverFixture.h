#pragma once

#include "roll/editing/RollEditingFixture.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <optional>

namespace nvtest
{
/** The editing roll for hover: no real mouse (painters see none), the keys held now given by the
    test, and the status line read back as the editor window's tick reads it. Key bindings and the
    right-click setting are put back after each test. */
class HoverFixture : public RollEditingFixture
{
public:
    HoverFixture()
    {
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        roll.modifierKeysSource = [this] { return keysHeld; };
    }

    ~HoverFixture() override
    {
        KeyBindings::get().resetToDefaults();
        Settings::get().rightClickMode = savedRightClickMode;
    }

    /** The status line, and whether a tool picture goes before it. */
    juce::String line()
    {
        juce::String text;
        const juce::Image* picture = nullptr;
        roll.getToolHintText (text, picture);
        lineHasPicture = picture != nullptr;
        return text;
    }

    const juce::String& hoverHint() const { return roll.hints.hoverHintText; }
    const juce::String& statusHint() const { return roll.hints.toolHoverHintText; }

    bool cursorIs (juce::MouseCursor::StandardCursorType type) { return roll.getMouseCursor() == type; }
    bool cursorIs (const juce::MouseCursor& cursor) { return roll.getMouseCursor() == cursor; }

    juce::ModifierKeys keysHeld;
    bool lineHasPicture = false;
    int savedRightClickMode = Settings::get().rightClickMode;
};
} // namespace nvtest
