#include "voice/panel/tune/TuneControlRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

namespace tunerules
{
namespace
{
/** Note names read C5 for note 60, as the roll's keyboard does. */
constexpr int kMiddleCOctave = 5;
} // namespace

BindChoice bindChoice (int id) noexcept
{
    switch (juce::jlimit (1, kNumBindItems, id))
    {
        case 1: return { kAlwaysOn, std::nullopt, true, std::nullopt };
        case 2: return { kMidiKey, std::nullopt, false, kKeyHold };
        case 3: return { kMidiKey, std::nullopt, false, kKeyToggle };
        case 4: return { kMiddleMouse, true, false, std::nullopt };
        case 5: return { kMiddleMouse, false, false, std::nullopt };
        case 6: return { kCtrl, true, false, std::nullopt };
        default: return { kAlt, true, false, std::nullopt };
    }
}

int bindItemFor (int source, bool hold, int keyMode) noexcept
{
    switch (source)
    {
        case kMidiKey: return keyMode == kKeyToggle ? 3 : 2;
        case kMiddleMouse: return hold ? 4 : 5;
        case kCtrl: return 6;
        case kAlt: return 7;
        default: return 1;
    }
}

juce::String rangeNoteName (double note)
{
    return juce::MidiMessage::getMidiNoteName (juce::roundToInt (note), true, true, kMiddleCOctave);
}

float formantScaleFromText (const juce::String& text) noexcept
{
    double size = text.trim().getDoubleValue();

    // Text that is no number reads 0, and so does anything the parser could make of "nan" or "inf".
    if (! std::isfinite (size))
        size = 0.0;

    size = juce::jlimit (kMinFormantScale, kMaxFormantScale, size);
    return (float) (size > kNoFormantScale ? size : kNeutralFormantScale);
}

juce::String formantScaleText (float size)
{
    return juce::String (size, 2);
}
} // namespace tunerules
