#pragma once

#include "roll/editing/RollEditingFixture.h"
#include "support/FakePhysicalKeyState.h"
#include "support/TempUserFolder.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

namespace nvtest
{
/** The modifiers the key tests press with their keys. */
inline const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
inline const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
inline const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
inline const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

/** The editing fixture with a keyboard: keys typed as the framework delivers them on this
    platform (a character key's code is its character), the physical keys the release poll reads,
    calls the roll schedules kept with their delays until the test runs them, and a per-user
    folder of its own for the settings and themes the keys save. Key bindings start and end at
    their defaults. */
class RollKeysFixture : public RollEditingFixture
{
public:
    RollKeysFixture()
    {
        KeyBindings::get().resetToDefaults();
        roll.physicalKeys = &physicalKeys;
        roll.scheduleAfter = [this] (int delayMs, std::function<void()> call)
        {
            scheduled.push_back ({ delayMs, std::move (call) });
        };
    }

    ~RollKeysFixture() override { KeyBindings::get().resetToDefaults(); }

    bool key (int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0)
    {
        return roll.keyPressed (juce::KeyPress (keyCode, mods, text));
    }

    /** A character key: its code and its text are the character. */
    bool type (char c, juce::ModifierKeys mods = {})
    {
        return key (c, mods, static_cast<juce::juce_wchar> (c));
    }

    void typeText (const juce::String& text)
    {
        for (auto c : text)
            type (static_cast<char> (c));
    }

    bool escape()    { return key (juce::KeyPress::escapeKey); }
    bool enter()     { return key (juce::KeyPress::returnKey, {}, '\r'); }
    bool backspace() { return key (juce::KeyPress::backspaceKey, {}, 8); }

    /** The key goes physically up and the roll is told a key went up. */
    bool letGo (int keyCode)
    {
        physicalKeys.down.erase (keyCode);
        return roll.keyStateChanged (false);
    }

    /** A key pressed and held: its press, then it stays down for the release poll. */
    bool hold (char c)
    {
        physicalKeys.down.insert (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        return type (c);
    }

    struct Scheduled
    {
        int delayMs;
        std::function<void()> call;
    };

    std::vector<int> scheduledDelays() const
    {
        std::vector<int> delays;
        for (const auto& s : scheduled)
            delays.push_back (s.delayMs);
        return delays;
    }

    /** Runs (and forgets) the calls scheduled so far. */
    void runScheduled()
    {
        auto calls = std::move (scheduled);
        scheduled.clear();

        for (auto& s : calls)
            s.call();
    }

    /** What the computer keyboard sent the trigger input, as the preview reader spells it. */
    std::vector<std::string> drainTriggerInput()
    {
        std::vector<std::string> texts;
        processor.keyboardMidiRing.drain ([&texts] (const juce::MidiMessage& m, juce::int64)
                                          { texts.push_back (PreviewRingReader::describe (m)); });
        return texts;
    }

    juce::var savedSettings() const
    {
        return juce::JSON::parse (home.configFolder().getChildFile ("Norvalento/settings.json").loadFileAsString());
    }

    TempUserFolder home;
    FakePhysicalKeyState physicalKeys;
    std::vector<Scheduled> scheduled;
};
} // namespace nvtest
