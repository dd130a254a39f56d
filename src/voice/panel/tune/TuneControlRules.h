#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The TUNE tab's decisions as plain numbers and texts: what a Tune Bind item stores and which
    item shows a stored binding, the range knobs' note names, and the body-size entry of the
    formant field. The panel applies them to its controls; tests read them without a panel. */
namespace tunerules
{
//==================================================================================================
// Tune Bind: "Always on", "MIDI key - hold", "MIDI key - toggle", "Middle mouse - hold",
// "Middle mouse - toggle", "Ctrl - hold", "Alt - hold" (ids 1..7).

constexpr int kNumBindItems = 7;
constexpr int kAlwaysOn = -1, kMidiKey = 0, kMiddleMouse = 1, kCtrl = 2, kAlt = 3;
/** The processor's key modes (TuneBindState::kHoldMode, kToggleMode). */
constexpr int kKeyHold = 0, kKeyToggle = 1;

/** What choosing an item stores: the source, the hold flag when the item sets one, whether the
    processor forgets its learned key and disarms learning, and the key mode when the item sets it. */
struct BindChoice
{
    int source = kAlwaysOn;
    std::optional<bool> hold;
    bool forgetKey = false;
    std::optional<int> keyMode;
};
/** The row of item id; an id outside 1..7 is the nearest item. */
BindChoice bindChoice (int id) noexcept;
/** The item that shows a stored binding, so the box never claims "Always on" while a key or a
    button switches tuning. */
int bindItemFor (int source, bool hold, int keyMode) noexcept;
/** "Learn" binds a MIDI key, so it only makes sense for the two MIDI-key items. */
constexpr bool learnEnabled (int source) noexcept { return source == kMidiKey; }

//==================================================================================================
// LOW and HIGH

/** A note as LOW and HIGH (and the pad and range texts) show it: sharps, middle C (60) written "C5". */
juce::String rangeNoteName (double note);

//==================================================================================================
// Formant field

constexpr double kMinFormantScale = 0.25, kMaxFormantScale = 4.0;
/** Only text that is no number at all can end up this low after the clamp: it means no change of size. */
constexpr double kNoFormantScale = 0.01, kNeutralFormantScale = 1.0;
/** The typed body size: a number (no number reads 0) kept within 0.25..4; a value not above
    0.01 after that becomes 1. */
float formantScaleFromText (const juce::String& text) noexcept;
/** The size as the field shows it: two decimals. */
juce::String formantScaleText (float size);
} // namespace tunerules
