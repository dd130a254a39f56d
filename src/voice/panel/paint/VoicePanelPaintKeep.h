#pragma once

#include "ui/foundation/KeptPath.h"
#include "ui/foundation/KeptText.h"

#include <array>

/** What the voice panel's own painting keeps between paints, so that a repaint of unchanged values
    lays out no text, builds no shape and makes no string: each text is rebuilt only when the
    number it shows moves (its key), each line is laid out only when its text or box moves.
    Painting reads and writes it on the message thread only. */
struct VoicePanelPaintKeep
{
    static constexpr int kNumRoutes = 11;
    static constexpr int kNumVowels = 5;

    /** A text made from a few numbers, made again when they change. */
    template <typename Key>
    struct KeyedText
    {
        Key key {};
        bool made = false;
        juce::String text;

        template <typename Make>
        const juce::String& get (const Key& wanted, Make&& make)
        {
            if (! made || ! (wanted == key))
            {
                text = make();
                key = wanted;
                made = true;
            }

            return text;
        }
    };

    struct BusKey
    {
        int line = -1, busIndex = 0;
        double streamRate = 0.0, hostRate = 0.0;

        bool operator== (const BusKey& other) const noexcept
        {
            return line == other.line && busIndex == other.busIndex && streamRate == other.streamRate
                   && hostRate == other.hostRate;
        }
    };

    struct StepKey
    {
        int step = -1, vowel = 0, takes = 0;
        bool noisy = false, noInput = false;

        bool operator== (const StepKey& other) const noexcept
        {
            return step == other.step && vowel == other.vowel && takes == other.takes && noisy == other.noisy
                   && noInput == other.noInput;
        }
    };

    struct FormantKey
    {
        bool captured = false;
        float f1 = 0.0f, f2 = 0.0f;

        bool operator== (const FormantKey& other) const noexcept
        {
            return captured == other.captured && f1 == other.f1 && f2 == other.f2;
        }
    };

    // The gate meter.
    KeyedText<int> readout;
    KeptText readoutLine;
    std::array<KeptText, 2> tickLines;
    std::array<KeptPath, 2> gateMarkers; // the NOTE OFF marker, the NOTE ON marker
    KeptPath meterOutline;

    // The input row's texts.
    KeyedText<BusKey> busText;
    KeptText busLine, dropPrompt;

    // OUT: the capture pills.
    std::array<KeptText, 3> pillCaptions, pillStates;

    // The calibration overlay.
    KeyedText<int> holdText;
    KeyedText<StepKey> titleText, hintText;
    KeptText holdLine, titleLine, hintLine, levelLabel;
    std::array<KeptText, kNumVowels> vowelNames, formantLines;
    std::array<KeyedText<FormantKey>, kNumVowels> formantTexts;

    // TUNE.
    KeyedText<int> listeningText;
    std::array<KeyedText<int>, 3> chipTexts;
    KeyedText<float> zoomText;
    KeyedText<int> targetText;
    juce::Font targetFont;
    KeptText listeningLine, zoomLine, targetLine;
    std::array<KeptText, 3> chipLines;

    // ROUTES.
    KeptText noRoutesLines, sweepLine;
    std::array<KeptPath, kNumRoutes> arrows;
};
