/*
 * Paints the shared look of panels (icons, cards, wells and captions) and finds the native child
 * window that sits at a component's place. Icons are described on a 24-unit grid and scaled to
 * their area on drawing, stroke width included. Cards and wells share the same half-pixel inset
 * and corner size, while captions take their prepared text from a small per-thread store. The
 * three hosted-window methods turn a component into a native handle and a physical corner, then
 * hand both to the platform's helper.
 */
#include "ui/foundation/VoiceStyle.h"

#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"

#include <array>
#include <cmath>

namespace
{
constexpr float iconGridUnits = 24.0f;
constexpr float cardCornerSize = 2.0f;
constexpr float selectedOutlineThickness = 1.5f;
constexpr float plainOutlineThickness = 0.8f;
constexpr juce::uint8 wellOutlineAlpha = 0x73;
constexpr float captionFontSize = 9.0f;

const juce::Colour cardHighlightColour { 0x10ffffff };
const juce::Colour closePlateColour { 0x18ffffff };
const juce::Colour closeCrossColour { 0xff7c8aa0 };

// The transform that fits the 24-unit icon grid centred into an area, and the size of one unit.
std::pair<juce::AffineTransform, float> iconGridTransform (juce::Rectangle<float> area)
{
    const float side = juce::jmin (area.getWidth(), area.getHeight());
    const float unit = side / iconGridUnits;
    // Scaled first, then moved, so the offset is in pixels. For a 48 by 36 area at the origin the
    // side is 36, one unit is 1.5 pixels and the offset is (6, 0).
    const auto transform = juce::AffineTransform::scale (unit)
                               .translated (area.getX() + area.getWidth() / 2.0f - side / 2.0f,
                                            area.getY() + area.getHeight() / 2.0f - side / 2.0f);
    return { transform, unit };
}

bool hasLineOrCurve (const juce::Path& path)
{
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo
            || it.elementType == juce::Path::Iterator::quadraticTo
            || it.elementType == juce::Path::Iterator::cubicTo)
            return true;

    return false;
}

// The path comes by value because it is transformed in place. The width is scaled separately, as
// the stroke is made after the transform: 2 units at 1.5 pixels each give a 3-pixel line.
void strokeOnIconGrid (juce::Graphics& g, juce::Path path, juce::Rectangle<float> area, juce::Colour colour,
                       float strokeWidth)
{
    const auto [transform, unit] = iconGridTransform (area);
    path.applyTransform (transform);

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (strokeWidth * unit, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

// Half a pixel in from the edge, so a one-pixel outline lands on whole pixels.
juce::Rectangle<float> cardInner (juce::Rectangle<float> area)
{
    return { area.getX() + 0.5f, area.getY() + 0.5f,
             juce::jmax (0.0f, area.getWidth() - 1.0f), juce::jmax (0.0f, area.getHeight() - 1.0f) };
}

juce::String spacedOut (const juce::String& text)
{
    juce::String spaced;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // Steps by whole characters, so one stored as several bytes is not split. The check after
        // it avoids a trailing blank: "ABC" becomes "A B C".
        spaced << juce::String::charToString (p.getAndAdvance());

        if (! p.isEmpty())
            spaced << ' ';
    }

    return spaced;
}

/** The caption texts made last, by their source text and form. Panels draw the same captions on
    every frame, and making the upper-case or letter-spaced form anew takes memory each time; a
    copy of one made before only counts a reference. Each thread keeps its own. */
template <typename Make>
const juce::String& recentCaption (const juce::String& text, bool spaced, Make&& make)
{
    struct Entry
    {
        juce::String source, made;
        bool spaced = false, used = false;
    };

    static constexpr int kKept = 48;
    // These belong to one instantiation of the template, and each lambda has its own type, so the
    // two caption methods fill separate stores and do not push out each other's texts.
    thread_local std::array<Entry, kKept> entries;
    thread_local int next = 0;

    for (const auto& entry : entries)
        if (entry.used && entry.spaced == spaced && entry.source == text)
            return entry.made;

    // A miss overwrites the oldest slot: after 48 misses the next one goes back to slot 0. The
    // returned reference shows this caption only until its slot is reused, so it should be used at
    // once, not kept.
    auto& entry = entries[(size_t) next];
    next = (next + 1) % kKept;
    entry = { text, make (text), spaced, true };
    return entry.made;
}

/** Cards at least this tall are filled band by band in solid colours. Their gradient is so gentle
    that even a page-sized card holds only a handful of colours, and a solid fill writes its rows
    where a gradient fill blends every pixel: on a card that covers a page, that is most of a
    repaint. Smaller cards keep the one gradient fill, cheaper for them than a clip. */
constexpr float bandedCardMinHeight = 64.0f;

void fillCardBody (juce::Graphics& g, juce::Rectangle<float> inner, juce::Colour top, juce::Colour bottom)
{
    if (inner.getHeight() < bandedCardMinHeight)
    {
        // A kept gradient: cards are painted on every frame of live panels.
        g.setGradientFill (keptLinearGradient (top, inner.getTopLeft(), bottom, inner.getBottomLeft()));
        g.fillRoundedRectangle (inner, cardCornerSize);
        return;
    }

    // Built again in the storage the last outline grew, so a repaint takes nothing from the heap.
    thread_local juce::Path outline;
    outline.clear();
    outline.addRoundedRectangle (inner, cardCornerSize);

    // Opened before the clip is narrowed, so clip and colour are back to the caller's on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline);

    // Whole rows, a pixel wider than the card: the outline's clip alone shapes the edges.
    const int left = (int) std::floor (inner.getX()) - 1, width = (int) std::ceil (inner.getWidth()) + 2;
    // For an inner card from y 10.5 to 89.5 this gives rows 10 up to, but not including, 90.
    const int firstRow = (int) std::floor (inner.getY()), endRow = (int) std::ceil (inner.getBottom());
    // Sampled at the row's middle: in that card row 10 gets exactly the top colour and row 89 the
    // bottom one. The limit covers an edge row whose middle lies outside the card. The height is
    // at least 64 here, so the division cannot be by zero.
    const auto rowColour = [&] (int row)
    { return top.interpolatedWith (bottom, juce::jlimit (0.0f, 1.0f, ((float) row + 0.5f - inner.getY()) / inner.getHeight())); };

    int bandStart = firstRow;
    auto bandColour = rowColour (firstRow);

    // Runs one past the last row: a band is painted when the next one starts, and the last band
    // has no successor, so endRow closes it without being painted itself.
    for (int row = firstRow + 1; row <= endRow; ++row)
    {
        const bool last = row == endRow;
        const auto colour = last ? bandColour : rowColour (row);

        if (last || colour != bandColour)
        {
            g.setColour (bandColour);
            g.fillRect (left, bandStart, width, row - bandStart);
            bandStart = row;
            bandColour = colour;
        }
    }
}

void fillRule (juce::Graphics& g, int left, int right, int y)
{
    if (right > left)
        g.fillRect (left, y, right - left, 1);
}
} // namespace

//==============================================================================
void VoiceStyle::drawIcon (juce::Graphics& g, const juce::String& svgPath, juce::Rectangle<float> area,
                           juce::Colour colour, float strokeWidth)
{
    auto path = juce::Drawable::parseSVGPath (svgPath);

    if (hasLineOrCurve (path))
        strokeOnIconGrid (g, std::move (path), area, colour, strokeWidth);
}

void VoiceStyle::drawCloseIcon (juce::Graphics& g, juce::Rectangle<float> area, bool hovered)
{
    if (hovered)
    {
        g.setColour (closePlateColour);
        g.fillRoundedRectangle (area, 4.0f);
    }

    // The inset is a fifth of the width on all four sides. A 20 by 20 area leaves 12 by 12 for the
    // icon grid, so a unit is half a pixel and the cross spans 6 pixels with a 1-pixel stroke.
    const float inset = area.getWidth() * 0.2f;
    const juce::Rectangle<float> crossArea (area.getX() + inset, area.getY() + inset,
                                            juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                                            juce::jmax (0.0f, area.getHeight() - 2.0f * inset));

    drawIcon (g, "M18 6 L6 18 M6 6 L18 18", crossArea, hovered ? juce::Colours::white : closeCrossColour, 2.0f);
}

// Three separate strokes in icon-grid units: a bar in the middle and an open loop on each side.
// The right loop is the left one mirrored about x = 12.
juce::Path VoiceStyle::makeLinkPath()
{
    juce::Path link;

    link.startNewSubPath (8.0f, 12.0f);
    link.lineTo (16.0f, 12.0f);

    link.startNewSubPath (9.0f, 17.0f);
    link.lineTo (7.0f, 17.0f);
    // Two quarter circles of radius 5 about (7, 12). The control points lie 2.7615 from the arc
    // ends, about 0.5523 of the radius, the usual cubic approximation of a quarter circle.
    link.cubicTo (4.2385f, 17.0f, 2.0f, 14.7615f, 2.0f, 12.0f);
    link.cubicTo (2.0f, 9.2385f, 4.2385f, 7.0f, 7.0f, 7.0f);
    link.lineTo (9.0f, 7.0f);

    link.startNewSubPath (15.0f, 7.0f);
    link.lineTo (17.0f, 7.0f);
    link.cubicTo (19.7615f, 7.0f, 22.0f, 9.2385f, 22.0f, 12.0f);
    link.cubicTo (22.0f, 14.7615f, 19.7615f, 17.0f, 17.0f, 17.0f);
    link.lineTo (15.0f, 17.0f);
    return link;
}

void VoiceStyle::drawCurveGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    strokeOnIconGrid (g, makeLinkPath(), area, colour, 2.0f);
}

//==============================================================================
void VoiceStyle::drawCard (juce::Graphics& g, juce::Rectangle<float> area, bool selected, bool hovered,
                           juce::Colour outline)
{
    // Painted from back to front: body, highlight line, outline. The outline argument counts only
    // for a selected card; a hovered card that is not selected gets the hot dark outline instead.
    const auto inner = cardInner (area);
    fillCardBody (g, inner, hovered ? cardHotTopColour : cardTopColour, hovered ? cardHotBottomColour : cardBottomColour);

    g.setColour (cardHighlightColour);
    g.fillRect (juce::Rectangle<float> (inner.getX() + 2.0f, inner.getY(), juce::jmax (0.0f, inner.getWidth() - 4.0f), 1.0f));

    if (selected)
    {
        g.setColour (outline.isTransparent() ? ThemeStore::get().getAccent() : outline);
        g.drawRoundedRectangle (inner, cardCornerSize, selectedOutlineThickness);
    }
    else
    {
        g.setColour (hovered ? darkOutlineHotColour() : darkOutlineColour());
        g.drawRoundedRectangle (inner, cardCornerSize, plainOutlineThickness);
    }
}

void VoiceStyle::drawWell (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour outline)
{
    const auto inner = cardInner (area);

    g.setColour (wellFillColour);
    g.fillRoundedRectangle (inner, cardCornerSize);

    // The transparency test has to come before withAlpha, which would otherwise turn a transparent
    // outline into a visible one.
    g.setColour (outline.isTransparent() ? darkOutlineColour() : outline.withAlpha (wellOutlineAlpha));
    g.drawRoundedRectangle (inner, cardCornerSize, plainOutlineThickness);
}

void VoiceStyle::drawSpacedLabel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                  float sizeFactor)
{
    const auto font = juraSemiBold (captionFontSize * sizeFactor);
    // Measured as drawn, upper case: lower-case text measured narrower would be cut short.
    const auto& spaced = recentCaption (text, true, [] (const juce::String& t) { return spacedOut (t).toUpperCase(); });
    // The cast drops the fraction and the two extra pixels below make up for it: 40.7 becomes 40,
    // drawn in a box of 42.
    const int textWidth = static_cast<int> (font.getStringWidthFloat (spaced));

    g.setFont (font);
    g.setColour (sectionLabelColour());
    g.drawText (spaced, juce::Rectangle<int> (area.getX(), area.getY(), textWidth + 2, area.getHeight()),
                juce::Justification::centredLeft, true);

    // The rule starts 8 pixels after the text and is left out unless it gets at least 7 pixels:
    // text 40 wide in an area of 55 gives a rule from 48 to 55.
    if (textWidth + 14 < area.getWidth())
    {
        g.setColour (VoiceStyle::captionRuleColour);
        fillRule (g, area.getX() + textWidth + 8, area.getRight(), area.getY() + area.getHeight() / 2);
    }
}

void VoiceStyle::drawRuledCaption (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                   float sizeFactor)
{
    const auto font = juraSemiBold (captionFontSize * sizeFactor);
    const auto& upper = recentCaption (text, false, [] (const juce::String& t) { return t.toUpperCase(); });
    const int textWidth = static_cast<int> (font.getStringWidthFloat (upper)) + 2;
    const int drawnWidth = juce::jmin (area.getWidth(), textWidth);
    // An odd pixel goes to the right: 101 wide with 40 drawn leaves margins of 30 and 31.
    const int leftMargin = (area.getWidth() - drawnWidth) / 2;
    const int rightMargin = area.getWidth() - drawnWidth - leftMargin;

    g.setFont (font);
    g.setColour (sectionLabelColour());
    g.drawText (upper, juce::Rectangle<int> (area.getX() + leftMargin, area.getY(), drawnWidth, area.getHeight()),
                juce::Justification::centred, true);

    const int gap = static_cast<int> (5.0f * sizeFactor);
    const int ruleY = area.getY() + area.getHeight() / 2;
    g.setColour (VoiceStyle::captionRuleColour);

    // At size factor 1 the gap is 5, so a margin of 30 gets a 25-pixel rule; one shorter than 3
    // pixels is not drawn.
    if (gap + 2 < leftMargin)
        fillRule (g, area.getX(), area.getX() + leftMargin - gap, ruleY);

    if (gap + 2 < rightMargin)
        fillRule (g, area.getX() + leftMargin + drawnWidth + gap, area.getRight(), ruleY);
}

// Runs clockwise from the top edge: the top-right and bottom-left corners are cut straight, the
// other two are rounded. Radius plus cut must not exceed the width or the height, or the sides
// would run backwards. With radius 4 and cut 10 on a 100 by 40 area at the origin, the top side
// runs from x 4 to 90.
juce::Path VoiceStyle::makeCutCornerPath (juce::Rectangle<float> area, float radius, float cutSize)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float r = radius, c = cutSize;

    juce::Path path;
    path.startNewSubPath (x + r, y);
    path.lineTo (x + w - c, y);
    path.lineTo (x + w, y + c);
    path.lineTo (x + w, y + h - r);
    path.quadraticTo (x + w, y + h, x + w - r, y + h);
    path.lineTo (x + c, y + h);
    path.lineTo (x, y + h - c);
    path.lineTo (x, y + r);
    path.quadraticTo (x, y, x + r, y);
    path.closeSubPath();
    return path;
}

//==============================================================================
namespace
{
struct HostedWindowQuery
{
    HostedWindowHelpers::WindowHandle peerWindow = 0;
    juce::Point<int> screenTopLeft;
};

// The placeholder's native top-level window and its corner in the windowing system's pixels.
std::optional<HostedWindowQuery> makeHostedWindowQuery (const juce::Component& component)
{
    // There is no peer while the component is not in a window on the desktop; the query is then
    // empty and the callers answer 0 or false without asking the platform.
    auto* peer = component.getPeer();

    if (peer == nullptr || peer->getNativeHandle() == nullptr)
        return std::nullopt;

    // Logical and physical positions differ on a scaled display: at 150% on a single screen, (100,
    // 50) becomes (150, 75).
    const auto corner = juce::Desktop::getInstance().getDisplays().logicalToPhysical (component.getScreenPosition());
    return HostedWindowQuery { reinterpret_cast<HostedWindowHelpers::WindowHandle> (peer->getNativeHandle()), corner };
}
} // namespace

// No handle is kept here: each call looks again from the component's current position, so an
// answer describes that moment.
HostedWindowHelpers::WindowHandle VoiceStyle::findHostedChildWindow (const juce::Component& component)
{
    const auto query = makeHostedWindowQuery (component);
    return query ? HostedWindowHelpers::forThisPlatform().findChildAt (query->peerWindow, query->screenTopLeft) : 0;
}

bool VoiceStyle::raiseHostedChildWindow (const juce::Component& component)
{
    const auto query = makeHostedWindowQuery (component);
    return query && HostedWindowHelpers::forThisPlatform().raiseChildAt (query->peerWindow, query->screenTopLeft);
}

bool VoiceStyle::hostedChildWindowHasFocus (const juce::Component& component)
{
    const auto query = makeHostedWindowQuery (component);
    return query && HostedWindowHelpers::forThisPlatform().childAtHasFocus (query->peerWindow, query->screenTopLeft);
}

//==============================================================================
juce::Colour darkOutlineColour()      { return juce::Colour (0xff252530); }
juce::Colour darkOutlineHotColour()   { return juce::Colour (0xff3a3a48); }
juce::Colour paleTextColour()         { return juce::Colour (0xffcbd5e1); }
juce::Colour sectionLabelColour()     { return juce::Colour (0xff555568); }
juce::Colour amberColour()            { return juce::Colour (0xfffbbf24); }
