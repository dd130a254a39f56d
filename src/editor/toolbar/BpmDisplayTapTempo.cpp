// The tap pad of the tempo display.

#include "editor/toolbar/BpmDisplay.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

// Turns presses into a tempo: a press records a time, drops what no longer belongs to the run, and
// from the second tap on derives a tempo, stores it for the readout and passes it to onTap. The
// clock is settled here once, so tap() can call it without checking for an empty function.
BpmDisplay::TapTempoComp::TapTempoComp (Clock c)
    : clock (c ? std::move (c) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    setSize (200, 128);
}

void BpmDisplay::TapTempoComp::tap()
{
    const double now = clock();

    // A gap of exactly 2000 ms still continues the run. Only the times are cleared; tapBpm stays,
    // so the readout keeps the old tempo.
    if (! tapTimes.empty() && now - tapTimes.back() > kRunGapMs)
        tapTimes.clear();

    tapTimes.push_back (now);

    // Nine kept taps give eight intervals; the oldest tap goes first.
    if (tapTimes.size() > kMaxTaps)
        tapTimes.erase (tapTimes.begin());

    if (tapTimes.size() >= 2)
    {
        // Every kept tap weighs the same: the mean interval over the run, rounded to 0.1 BPM.
        const double meanMs = (tapTimes.back() - tapTimes.front()) / (double) (tapTimes.size() - 1);
        // Scaling by ten before rounding keeps one decimal: 500 ms gives 1200 / 10 = 120.0. Taps
        // with no time between them would divide by zero, so they take the maximum.
        const double bpm = meanMs > 0.0 ? std::round (600000.0 / meanMs) / 10.0 : kMaxBpm;
        // A mean of 50 ms would be 1200 BPM and is held at 999.
        tapBpm = std::clamp (bpm, kMinBpm, kMaxBpm);

        if (onTap)
            onTap (tapBpm);
    }

    repaint();
}

void BpmDisplay::TapTempoComp::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    tap();
}

void BpmDisplay::TapTempoComp::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void BpmDisplay::TapTempoComp::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = ThemeStore::get().getAccent();

    g.setColour (juce::Colour (0xFF0D1420));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

    const float pw = std::max (w - 20.0f, 0.0f);
    // At the initial 200 x 128 the pad is 180 x 74 and ends at y 84, clear of the readout that
    // starts at 98.
    const float ph = std::max (std::max (h - 20.0f, 0.0f) - 34.0f, 0.0f);
    const juce::Rectangle<float> pad (10.0f, 10.0f, pw, ph);
    g.setColour (pressed ? accent.withAlpha (0.28f) : juce::Colour (0xFF16213A));
    g.fillRoundedRectangle (pad, 6.0f);
    g.setColour (accent.withAlpha (pressed ? 1.0f : 0.55f));
    g.drawRoundedRectangle ({ 10.5f, 10.5f, pw - 1.0f, ph - 1.0f }, 6.0f, pressed ? 1.6f : 1.0f);

    g.setFont (VoiceStyle::sairaSemiBold (17.0f));
    g.setColour (juce::Colours::white.withAlpha (pressed ? 1.0f : 0.85f));
    g.drawText ("TAP", pad, juce::Justification::centred, false);

    const float readoutHeight = std::min (h, 30.0f);
    const juce::Rectangle<float> readout (0.0f, h - readoutHeight, w, readoutHeight);
    g.setFont (VoiceStyle::sairaSemiBold (14.0f));

    if (tapBpm > 0.0)
    {
        g.setColour (accent);
        g.drawText (juce::String (tapBpm, 1) + " BPM", readout, juce::Justification::centred, false);
    }
    else
    {
        g.setColour (juce::Colour (0xFF64748B));
        g.drawText ("tap in rhythm...", readout, juce::Justification::centred, false);
    }
}
