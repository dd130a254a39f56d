#pragma once

#include "voice/panel/VoiceKnob.h"

namespace nvtest
{
/** A knob whose pointer the test places: over it or not, without a mouse on a display. */
class PointedKnob : public VoiceKnob
{
public:
    using VoiceKnob::VoiceKnob;
    bool pointerOver = false;

protected:
    bool isPointerOver() const override { return pointerOver; }
};
} // namespace nvtest
