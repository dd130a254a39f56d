#include "editor/toolbar/OutputModePill.h"

#include "ui/foundation/VoiceStyle.h"

OutputModePill::OutputModePill()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

juce::String OutputModePill::getText() const
{
    if (pitchWheelMode)
        return "PW: " + juce::String (bendRange) + "st";

    if (wheelRange > 0)
        return "PW: " + juce::String (wheelRange) + "st   MPE: " + juce::String (bendRange) + "st";

    return "MPE: " + juce::String (bendRange) + "st";
}

int OutputModePill::getTextWidth() const
{
    return (int) VoiceStyle::juraSemiBold (13.0f).getStringWidthFloat (getText());
}
