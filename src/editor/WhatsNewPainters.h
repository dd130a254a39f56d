#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Text layouts and small painters shared by the What's New dialog, its two lists and the
    update banner. Message thread. */
namespace WhatsNewPainters
{
/** A notes line split into an emphasised label and its sentence. */
struct LabelledLine
{
    juce::String label;
    juce::String text;
};

/** The label and sentence of a line like "Tempo sync: follows the host", when its first ": "
    starts at a character index from 2 to 46 (a real label, not a stray colon); otherwise
    nothing. The sentence is trimmed. */
std::optional<LabelledLine> splitNotesLine (const juce::String& line);

/** One text in one font and colour, wrapped by word for max(width, 20), extra line spacing 2. */
juce::TextLayout layoutWrappedText (const juce::String& text, const juce::Font& font, juce::Colour colour, float width);

/** One line of the release notes: a label in Jura SemiBold 13 and 0xFFE7EDF6, two blanks and the
    sentence in Jura Medium 12.5 and 0xFF97A6BB; a line without a label all in the second look.
    Extra line spacing 3.5. */
juce::TextLayout layoutNotesLine (const juce::String& line, float width);

/** A small filled triangle: pointing down when expanded, right when collapsed. */
void drawDisclosureTriangle (juce::Graphics& g, float x, float y, bool expanded, juce::Colour colour);

/** The colour with its red, green and blue multiplied by the factor (kept within 0..255), its
    alpha unchanged: how the painters darken or lighten the theme's accent. */
juce::Colour scaleRgb (juce::Colour colour, float factor);
} // namespace WhatsNewPainters
