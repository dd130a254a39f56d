#pragma once

#include "roll/panels/stamps/StampPanelLayout.h"

/** The Stamp panel's chip widths, measured alike by the painter and the hit tests (the points
    given to a measure are already multiplied by the UI scale): a family chip is its text
    (semi-bold 13) plus 16 s, a chord chip its text (semi-bold 13) plus 18 s, "+ Create" its text
    (semi-bold 12) plus 14 s. */
namespace StampPanelLayout
{
float measureFamilyLabelWidth (const juce::String& text, float s, const Measure& measure);
float measureChordLabelWidth (const juce::String& text, float s, const Measure& measure);
float measureCreateButtonWidth (float s, const Measure& measure);

/** The Chords tab's height: the family rows, the largest family's chord rows, the fixed rows and
    the arpeggio's rows when Arp is on (with "Include Bass in Arp" when Bass is on too), so the
    panel keeps its height while the family changes. */
float chordsTabHeight (int familyRows, int reservedChordRows, bool arp, bool bass, float s) noexcept;

/** The rows the family chips of a layout take. */
int countFamilyRows (const Chords& layout) noexcept;
} // namespace StampPanelLayout
