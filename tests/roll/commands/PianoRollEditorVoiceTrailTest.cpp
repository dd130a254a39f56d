// The live voice trail painted alone over the default view (rows of 20 px, pitch 72 at the top).

#include "roll/view/overlays/RollOverlayFixtures.h"

namespace
{
using nvtest::beatX;
using nvtest::rowCentre;

VoiceTrailPoint pointAt (float beat, float voicePitch, float notePitch = 0.0f, float pressure = -1.0f)
{
    VoiceTrailPoint p;
    p.beat = beat;
    p.voicePitch = voicePitch;
    p.notePitch = notePitch;
    p.pressure = pressure;
    return p;
}

TEST (PianoRollEditorVoiceTrail, SungPitchNotePitchAndBands)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const auto bare = nvtest::paintAlone (roll, &PianoRollEditor::paintVoiceTrail);

    // One point draws nothing.
    roll.voice.voiceTrail = { pointAt (2.0f, 65.0f, 64.0f) };
    EXPECT_TRUE (nvtest::differenceBounds (bare, nvtest::paintAlone (roll, &PianoRollEditor::paintVoiceTrail)).isEmpty());

    // The voice sings 65 over a note of 60 with full pressure, then drops out for a segment.
    roll.voice.voiceTrail = { pointAt (2.0f, 65.0f, 60.0f, 1.0f), pointAt (6.0f, 65.0f, 60.0f, 1.0f),
                              pointAt (7.0f, 0.0f, 60.0f, 1.0f), pointAt (8.0f, 65.0f, 60.0f, 1.0f) };
    const auto image = nvtest::saveImageSnapshot (nvtest::paintAlone (roll, &PianoRollEditor::paintVoiceTrail),
                                                  "roll-voice-trail");

    const int x = juce::roundToInt (beatX (4.0));
    const auto sung = image.getPixelAt (x, juce::roundToInt (rowCentre (65.0)));
    const auto unsung = bare.getPixelAt (x, juce::roundToInt (rowCentre (65.0)));
    EXPECT_GT (sung.getGreen(), unsung.getGreen() + 60) << sung.toDisplayString (true);

    const auto played = image.getPixelAt (x, juce::roundToInt (rowCentre (60.0)));
    EXPECT_NE (played, bare.getPixelAt (x, juce::roundToInt (rowCentre (60.0))));

    // The pressure band reaches 0.95 x 10 px either side of the sung pitch.
    const auto band = image.getPixelAt (x, juce::roundToInt (rowCentre (65.0)) + 7);
    EXPECT_GT (band.getRed(), bare.getPixelAt (x, juce::roundToInt (rowCentre (65.0)) + 7).getRed() + 20);

    // The gap where the voice dropped out: neither line nor band.
    const int gapX = juce::roundToInt (beatX (6.5));
    EXPECT_EQ (image.getPixelAt (gapX, juce::roundToInt (rowCentre (65.0))),
               bare.getPixelAt (gapX, juce::roundToInt (rowCentre (65.0))));
}
} // namespace
