/*
 * Turns release-note strings into wrapped text layouts and supplies the triangle and colour
 * arithmetic used around them. A notes line is split at its label, the pieces go into one
 * attributed string in two looks, and a shared helper applies justification, wrapping and spacing
 * before the layout is created. No state is kept between calls.
 */
#include "editor/WhatsNewPainters.h"

#include "ui/foundation/VoiceStyle.h"

namespace WhatsNewPainters
{
namespace
{
constexpr int kLabelStartMin = 2;
constexpr int kLabelStartMax = 46;
constexpr float kMinLayoutWidth = 20.0f;

const juce::Colour kLabelColour { 0xffe7edf6 };
const juce::Colour kSentenceColour { 0xff97a6bb };

juce::TextLayout layout (juce::AttributedString& text, float width, float extraLineSpacing)
{
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (extraLineSpacing);

    juce::TextLayout result;
    result.createLayout (text, std::max (width, kMinLayoutWidth));
    return result;
}
} // namespace

std::optional<LabelledLine> splitNotesLine (const juce::String& line)
{
    // Only the first ": " counts. In "Tempo sync: follows the host" it sits at index 10, so the
    // label is characters 0 to 9 and the sentence starts at 12. With no match indexOf gives -1,
    // which the lower bound rejects too.
    const int colon = line.indexOf (": ");

    if (colon < kLabelStartMin || colon > kLabelStartMax)
        return std::nullopt;

    return LabelledLine { line.substring (0, colon), line.substring (colon + 2).trim() };
}

juce::TextLayout layoutWrappedText (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    return layout (attributed, width, 2.0f);
}

juce::TextLayout layoutNotesLine (const juce::String& line, float width)
{
    juce::AttributedString attributed;

    if (const auto parts = splitNotesLine (line))
    {
        attributed.append (parts->label, VoiceStyle::juraSemiBold (13.0f), kLabelColour);
        // The split dropped the colon, so the two blanks are all that separates label and
        // sentence.
        attributed.append ("  " + parts->text, VoiceStyle::juraMedium (12.5f), kSentenceColour);
    }
    else
    {
        attributed.append (line, VoiceStyle::juraMedium (12.5f), kSentenceColour);
    }

    return layout (attributed, width, 3.5f);
}

void drawDisclosureTriangle (juce::Graphics& g, float x, float y, bool expanded, juce::Colour colour)
{
    juce::Path triangle;

    if (expanded)
        triangle.addTriangle (x - 4.0f, y - 2.0f, x + 4.0f, y - 2.0f, x, y + 3.5f);
    else
        triangle.addTriangle (x - 2.0f, y - 4.0f, x - 2.0f, y + 4.0f, x + 3.5f, y);

    g.setColour (colour);
    g.fillPath (triangle);
}

juce::Colour scaleRgb (juce::Colour colour, float factor)
{
    auto channel = [factor] (juce::uint8 value) {
        // Clamped before the cast, since converting an out-of-range float to uint8 is undefined:
        // 200 * 1.5 = 300 becomes 255. Fractions are cut off, so 101 * 0.5 gives 50.
        return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, static_cast<float> (value) * factor));
    };

    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}
} // namespace WhatsNewPainters
