#pragma once

#include "ui/foundation/KeptText.h"
#include "voice/calibration/GuidedSetup.h"
#include "voice/panel/VoiceSettingsComponent.h"

/** What the guided page keeps from paint to paint: each line's text, made again only when what it
    says changes, and its glyphs. The page repaints with every tick of a take; without these it
    would build and lay out some fifty strings a frame. */
struct VoiceSettingsComponent::GuidedPageKeep
{
    /** One line: its text, made by make() when key differs from the last paint's, and its glyphs. */
    struct Line
    {
        template <typename Make>
        const juce::String& text (juce::int64 newKey, Make&& make)
        {
            if (! made || newKey != key)
            {
                value = make();
                key = newKey;
                made = true;
            }

            return value;
        }

        juce::int64 key = 0;
        bool made = false;
        juce::String value;
        KeptText glyphs;
    };

    Line header, device;
    std::array<Line, guidedsetup::kNumSteps> stepNames, stepSummaries;

    /** Per take row of the open step. */
    struct Row
    {
        Line caption, result, instruction, readout;
    };
    std::array<Row, guidedsetup::kTakeSlots> rows;
    Line vowelSummary;
    /** The status dots' sectors and the cards' arrows, built in one path that keeps its memory. */
    juce::Path shape;

    /** The panel's keep, made on its first use. */
    static GuidedPageKeep& of (VoiceSettingsComponent& panel)
    {
        if (panel.guidedPageKeep == nullptr)
            panel.guidedPageKeep = std::make_shared<GuidedPageKeep>();

        return *panel.guidedPageKeep;
    }
};
