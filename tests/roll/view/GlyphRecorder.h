#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace nvtest
{
/** A software renderer into an image that also records every glyph drawn, so a test can ask
    whether a painter wrote a text (in a given font) without reading it back from pixels.

        juce::Image image (juce::Image::ARGB, w, h, true);
        nvtest::GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        painter (g);
        EXPECT_TRUE (recorder.drew ("DOCK", font));
*/
class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back (glyphNumber);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    /** True when the text's visible glyphs in that font were drawn one after another. */
    bool drew (const juce::String& text, const juce::Font& font) const
    {
        // The glyphs the text is made of, recorded the same way.
        juce::Image scratch (juce::Image::ARGB, 8, 8, true);
        GlyphRecorder reference (scratch);
        {
            juce::Graphics g (reference);
            g.setFont (font);
            g.drawSingleLineText (text, 0, 4);
        }

        const auto& wanted = reference.glyphs;
        return ! wanted.empty() && std::search (glyphs.begin(), glyphs.end(), wanted.begin(), wanted.end()) != glyphs.end();
    }

    std::vector<int> glyphs;
};
} // namespace nvtest
