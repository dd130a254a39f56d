#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The play head the processor hands to hosted plug-ins: the tempo, position and play state the
    sketch is played at this block, whether they came from the host or from the own transport.

    The audio block writes the fields; hosted plug-ins read them during the same callback.
    Nothing but tempo, quarter-note position and the playing flag is reported, so a plug-in
    asking for a time signature or loop points gets none.
*/
class NorvalentoPlayHead : public juce::AudioPlayHead
{
public:
    ~NorvalentoPlayHead() override = default;

    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    double ppqPosition = 0.0;
    bool playing = false;
};
