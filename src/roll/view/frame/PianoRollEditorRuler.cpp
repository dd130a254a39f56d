// The time ruler above the grid: bar numbers of the host's timeline, beat numbers between them when
// there is room, and short subdivision ticks along its bottom edge.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/RollRuler.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kRulerText { 0xFF94A3B8 };

/** The numbers and ticks: the slate that reads on a dark ruler, the theme's secondary text on a
    light one, where the slate was too faint to read. */
juce::Colour rulerTextColour (const ThemeStore& themes)
{
    return themes.isCurrentSkinLight() ? themes.getSecondaryTextColour() : kRulerText;
}
} // namespace

void PianoRollEditor::paintTimeRuler (juce::Graphics& g)
{
    const auto& themes = ThemeStore::get();
    const auto rulerText = rulerTextColour (themes);
    const float s = Settings::get().getUiScale();
    const int width = getWidth();
    const int rulerTop = view.gridTop - view.rulerHeight;

    g.setColour (themes.getBackground());
    g.fillRect (0, rulerTop, width, view.rulerHeight);

    if (width > view.keyboardWidth)
    {
        // On a light theme the grid's dimmer line is the darkest of its lines, near black here.
        g.setColour (themes.isCurrentSkinLight() ? themes.getBorderColour() : themes.getTonedGridLineDimmer());
        g.fillRect (view.keyboardWidth, view.gridTop - 1, width - view.keyboardWidth, 1);
    }

    RollRuler::Inputs in;
    in.geometry = getGeometry();
    in.timelineLength = getTimelineLengthBeats();
    in.tripletGrid = view.tripletGrid;
    in.timeSigNumerator = timeline.timeSigNumerator;
    in.timeSigDenominator = timeline.timeSigDenominator;
    in.loopStartBar = timeline.loopStartBar;
    in.divisions = getGridDivisionsPerBeat();
    in.uiScale = s;

    // Kept from frame to frame, so a ruler redrawn while the view scrolls reuses their storage.
    thread_local std::vector<RollRuler::Tick> ticks;
    thread_local std::vector<RollRuler::Label> labels;
    RollRuler::subdivisionTicks (in, ticks);

    for (const auto& mark : ticks)
    {
        g.setColour (rulerText.withAlpha (mark.alpha));
        g.fillRect (static_cast<int> (mark.x), view.gridTop - 1 - mark.height, 1, mark.height);
    }

    // Numbers are centred in a box 40 px wide (times the UI scale), clear of the ticks below.
    const auto labelBox = [&] (float x) {
        return juce::Rectangle<int> (static_cast<int> (x - 20.0f * s), rulerTop, static_cast<int> (40.0f * s),
                                     view.rulerHeight - static_cast<int> (5.0f * s));
    };

    if (const float fade = RollRuler::beatNumberFade (in); fade > 0.0f)
    {
        g.setFont (VoiceStyle::juraMedium (9.0f));
        g.setColour (rulerText.withAlpha (0.55f * fade));

        RollRuler::beatNumbers (in, labels);

        for (const auto& label : labels)
            g.drawText (label.text, labelBox (label.x), juce::Justification::centred, true);
    }

    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.setColour (rulerText);

    RollRuler::barNumbers (in, labels);

    for (const auto& label : labels)
        g.drawText (label.text, labelBox (label.x), juce::Justification::centred, true);
}
