/*
 * Produces cursor images with their hotspots from three kinds of source: embedded picture bytes,
 * vector path text and direct drawing. Bytes pass through decoding and scaling, while paths and
 * drawn shapes go straight onto a transparent 24 x 24 image. A source that cannot be read yields
 * an invalid image, which each later step passes on until toMouseCursor turns it into the default
 * cursor. The functions keep no state between calls.
 */
#include "roll/view/frame/RollToolCursors.h"

namespace RollToolCursors
{
// Two upright lines on either side of a rounded box; the rows version is the same figure turned by
// a quarter.
const char* const kResizeColumnsPath =
    "M2 3v18 M22 3v18 M8 3h8a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2Z";
const char* const kResizeRowsPath =
    "M3 2h18 M3 22h18 M5 6h14a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2Z";

namespace
{
juce::Image blankCursorImage()
{
    return juce::Image (juce::Image::ARGB, kCursorSize, kCursorSize, true);
}
} // namespace

juce::Image decodePicture (const ToolArtwork::Blob& blob)
{
    if (blob.data == nullptr || blob.size == 0)
        return {};

    // The format is recognised from the bytes themselves, and unrecognised data gives an invalid
    // image.
    return juce::ImageFileFormat::loadFrom (blob.data, blob.size);
}

std::unique_ptr<juce::Drawable> parseIcon (const ToolArtwork::Blob& blob)
{
    if (blob.data == nullptr || blob.size == 0)
        return {};

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.data), static_cast<int> (blob.size));
    const auto xml = juce::parseXML (text);

    // Text that is well-formed XML but has another root element is refused here, before the SVG
    // parser sees it.
    if (xml == nullptr || ! xml->hasTagName ("svg"))
        return {};

    return juce::Drawable::createFromSVG (*xml);
}

juce::Image scaleToCursor (const juce::Image& source)
{
    if (! source.isValid())
        return {};

    auto image = blankCursorImage();
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Each axis is scaled on its own, so proportions are not kept: a 64 x 32 source shrinks to 3/8
    // across and 3/4 down.
    g.drawImage (source, 0, 0, kCursorSize, kCursorSize, 0, 0, source.getWidth(), source.getHeight());
    return image;
}

RollCursorState::Picture makePictureCursor (const ToolArtwork::Blob& blob, int hotspotX, int hotspotY)
{
    // The hotspot is filled in even when decoding fails, so validity has to be read from the
    // image.
    return { scaleToCursor (decodePicture (blob)), { hotspotX, hotspotY } };
}

RollCursorState::Picture makePathCursor (const juce::String& pathText)
{
    auto path = juce::Drawable::parseSVGPath (pathText);

    if (path.isEmpty())
        return {};

    // Fits the path with its proportions kept; the column path, 20 x 18 units, grows by 1.1 to 22
    // x 19.8. Scaling comes before stroking so that the stroke widths are cursor pixels and do not
    // grow with the path.
    path.applyTransform (path.getTransformToScaleToFit ({ 1.0f, 1.0f, 22.0f, 22.0f }, true));

    auto image = blankCursorImage();
    juce::Graphics g (image);
    const auto stroke = [&] (juce::Colour colour, float width)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    // The wide dark stroke must come first. The light one then covers its middle and leaves 0.9 px
    // of outline on each side.
    stroke (kPathOutline, 3.6f);
    stroke (kPathLine, 1.8f);
    return { image, { 12, 12 } };
}

RollCursorState::Picture drawPencilCursor (juce::Colour noteColour)
{
    // The tip in the note colour, so the pencil shows what it will draw; the body light.
    juce::Path tip, body;
    tip.addTriangle (2.4f, 21.6f, 3.41f, 14.51f, 9.49f, 20.59f);
    body.addQuadrilateral (4.41f, 13.01f, 13.52f, 3.9f, 19.6f, 9.98f, 10.49f, 19.09f);

    auto image = blankCursorImage();
    juce::Graphics g (image);
    const juce::PathStrokeType outline (0.9f);

    // Forces full opacity, so a translucent note colour still gives a solid tip.
    g.setColour (noteColour.withAlpha (1.0f));
    g.fillPath (tip);
    g.setColour (kPathOutline);
    g.strokePath (tip, outline);

    g.setColour (kPathLine);
    g.fillPath (body);
    g.setColour (kPathOutline);
    g.strokePath (body, outline);
    return { image, { 2, 22 } };
}

RollCursorState::Picture drawMoveCursor()
{
    auto image = blankCursorImage();
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // Two 16 px shafts cross at the hotspot, and each end gets two 3 px diagonals as its arrow
    // head.
    const auto line = [&] (float x0, float y0, float x1, float y1) { g.drawLine (x0, y0, x1, y1, 1.5f); };
    line (12, 4, 12, 20);
    line (4, 12, 20, 12);
    line (12, 4, 9, 7);
    line (12, 4, 15, 7);
    line (12, 20, 9, 17);
    line (12, 20, 15, 17);
    line (4, 12, 7, 9);
    line (4, 12, 7, 15);
    line (20, 12, 17, 9);
    line (20, 12, 17, 15);
    return { image, { 12, 12 } };
}

juce::Point<int> handHotspot (int sourceWidth, int sourceHeight)
{
    // The tip's source position times 24 over the source size: 24 * 24 = 576 across and 6 * 24 =
    // 144 down. A 64 x 64 source gives 9 and 2.25, so (9, 2). The size test keeps zero out of the
    // division.
    const int x = sourceWidth < 1 ? 6 : juce::roundToInt (576.0 / sourceWidth);
    const int y = sourceHeight < 1 ? 2 : juce::roundToInt (144.0 / sourceHeight);
    return { x, y };
}

juce::Image drawCameraPicture (juce::Colour lensColour)
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    // Painted back to front: the body, the lens over it, a half-transparent ring on the lens edge,
    // then the hump overlapping the body's top.
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (3.0f, 9.0f, 22.0f, 15.0f, 3.0f);
    const juce::Rectangle<float> lens (9.0f, 11.5f, 11.0f, 11.0f);
    g.setColour (lensColour);
    g.fillEllipse (lens);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawEllipse (lens, 1.5f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (11.0f, 6.0f, 8.0f, 5.0f, 2.0f);
    return image;
}

juce::MouseCursor toMouseCursor (const RollCursorState::Picture& picture)
{
    if (! picture.image.isValid())
        return {};

    return { picture.image, picture.hotspot.x, picture.hotspot.y };
}
} // namespace RollToolCursors
