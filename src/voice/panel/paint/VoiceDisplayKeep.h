#pragma once

#include "ui/foundation/KeptPath.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/paint/SpectrumMaths.h"

/** What the spectrum and the wheel keep from paint to paint besides the panel's plain state: the
    transform's plan and window, the filter curve (built again only when the well or a filter
    moves), the one path the wheel's sectors and the range arrow are built in, and the trace's
    dots. */
struct VoiceSettingsComponent::DisplayKeep
{
    SpectrumMaths::SpectrumTransform transform;
    KeptPath filterCurve;
    juce::Path sector;
    /** The trace's dots, filled as one list per colour: a rectangle each would cost the renderer
        a pass each. */
    juce::RectangleList<float> rawDots, smoothedDots;

    /** The panel's keep, made on its first use. */
    static DisplayKeep& of (VoiceSettingsComponent& panel)
    {
        if (panel.displayKeep == nullptr)
            panel.displayKeep = std::make_shared<DisplayKeep>();

        return *panel.displayKeep;
    }
};
