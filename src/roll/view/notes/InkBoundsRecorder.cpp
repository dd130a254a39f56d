/*
 * Shadows the transform, clip and font of a drawing context so that a shape's device pixels can be
 * worked out with or without a target. Drawing calls map the shape's bounding box through the
 * current transform, cut it to the current clip, join it to the ink gathered so far and then
 * forward the call. Clip calls only ever narrow the box held in the state; restoring a saved state
 * is what widens it again. The ink is kept outside that state, so it outlives a restore and lasts
 * until it is taken.
 */
#include "roll/view/notes/InkBoundsRecorder.h"

namespace
{
/** Antialiasing reaches into the pixels around a shape's exact bounds. */
constexpr int kAntialiasMargin = 1;
/** A glyph is drawn at its baseline origin; no glyph of a font reaches further from it than this
    many font heights left, right, up or down. */
constexpr float kGlyphReach = 2.0f;

// Rounds outwards and adds the margin: 2.3 to 5.6 becomes 2 to 6, then 1 to 7. A box without
// height still gets an area: at y 3 it covers rows 2 and 3, so addInk does not drop it as empty.
juce::Rectangle<int> devicePixels (juce::Rectangle<float> bounds)
{
    return bounds.getSmallestIntegerContainer().expanded (kAntialiasMargin);
}
} // namespace

InkBoundsRecorder::InkBoundsRecorder (juce::Rectangle<int> clipArea, juce::LowLevelGraphicsContext* targetToDrawOn)
    : target (targetToDrawOn), state (blankState())
{
    state.clip = clipArea;
    auto& spares = spareStacks();

    // A spare may still hold states if its last owner saved more often than it restored. Clearing
    // drops them but keeps the capacity, which is what is being reused.
    if (! spares.empty())
    {
        saved = std::move (spares.back());
        spares.pop_back();
        saved.clear();
    }
}

InkBoundsRecorder::~InkBoundsRecorder()
{
    // A stack that never allocated has nothing worth handing on.
    if (saved.capacity() > 0)
        spareStacks().push_back (std::move (saved));
}

const InkBoundsRecorder::State& InkBoundsRecorder::blankState()
{
    thread_local const State blank;
    return blank;
}

std::vector<std::vector<InkBoundsRecorder::State>>& InkBoundsRecorder::spareStacks()
{
    thread_local std::vector<std::vector<State>> spares;
    return spares;
}

juce::Rectangle<int> InkBoundsRecorder::takeInk() noexcept
{
    // Only the ink is reset. Transform, clip and saved states carry on, so one recorder can
    // measure several items in turn.
    const auto result = ink;
    ink = {};
    return result;
}

void InkBoundsRecorder::addInk (juce::Rectangle<float> userBounds, const juce::AffineTransform& extra)
{
    // The extra transform acts first, then the context's: with an extra scale of 2 and a context
    // shift of 10, x 3 goes to 6 and then 16. Under a rotation the result is the box around the
    // turned corners.
    const auto area = devicePixels (userBounds.transformedBy (extra.followedBy (state.transform)))
                          .getIntersection (state.clip);

    // The first area replaces the empty ink outright, so the empty rectangle's position at the
    // origin cannot stretch the union.
    if (! area.isEmpty())
        ink = ink.isEmpty() ? area : ink.getUnion (area);
}

void InkBoundsRecorder::narrowClip (juce::Rectangle<float> userBounds, const juce::AffineTransform& extra)
{
    // The margin keeps the pixels that the edge of a path or image covers only partly.
    state.clip = state.clip.getIntersection (devicePixels (userBounds.transformedBy (extra.followedBy (state.transform))));
}

//==================================================================================================
void InkBoundsRecorder::setOrigin (juce::Point<int> origin)
{
    // The new origin is given in user space, so it goes before the current transform: under a
    // scale of 2, an origin of (5, 0) moves later drawing by 10 device pixels.
    state.transform = juce::AffineTransform::translation (origin).followedBy (state.transform);

    if (target != nullptr)
        target->setOrigin (origin);
}

void InkBoundsRecorder::addTransform (const juce::AffineTransform& t)
{
    state.transform = t.followedBy (state.transform);

    if (target != nullptr)
        target->addTransform (t);
}

float InkBoundsRecorder::getPhysicalPixelScaleFactor()
{
    // The determinant is the factor by which areas grow, so its root is a mean scale: 2 across and
    // 8 down give 4. A mirrored or collapsed transform has no positive determinant and answers 1.
    return target != nullptr ? target->getPhysicalPixelScaleFactor() : state.transform.getDeterminant() > 0.0f
                                                                           ? std::sqrt (state.transform.getDeterminant())
                                                                           : 1.0f;
}

//==================================================================================================
bool InkBoundsRecorder::clipToRectangle (const juce::Rectangle<int>& r)
{
    // An exact rectangle clip is no wider than its own pixels.
    state.clip = state.clip.getIntersection (r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer());
    return target != nullptr ? target->clipToRectangle (r) : ! state.clip.isEmpty();
}

bool InkBoundsRecorder::clipToRectangleList (const juce::RectangleList<int>& list)
{
    // Gaps between the rectangles stay inside the clip: 0 to 10 and 90 to 100 leave 0 to 100.
    state.clip = state.clip.getIntersection (
        list.getBounds().toFloat().transformedBy (state.transform).getSmallestIntegerContainer());
    return target != nullptr ? target->clipToRectangleList (list) : ! state.clip.isEmpty();
}

void InkBoundsRecorder::excludeClipRectangle (const juce::Rectangle<int>& r)
{
    // Keeping the whole box only overstates the ink.
    if (target != nullptr)
        target->excludeClipRectangle (r);
}

void InkBoundsRecorder::clipToPath (const juce::Path& path, const juce::AffineTransform& t)
{
    narrowClip (path.getBounds(), t);

    if (target != nullptr)
        target->clipToPath (path, t);
}

void InkBoundsRecorder::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t)
{
    narrowClip (image.getBounds().toFloat(), t);

    if (target != nullptr)
        target->clipToImageAlpha (image, t);
}

bool InkBoundsRecorder::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    if (target != nullptr)
        return target->clipRegionIntersects (r);

    // The margin leans towards yes: a rectangle ending at x 100 still meets a clip that starts
    // there, so a painter does not skip a shape whose soft edge could show.
    return state.clip.intersects (devicePixels (r.toFloat().transformedBy (state.transform)));
}

juce::Rectangle<int> InkBoundsRecorder::getClipBounds() const
{
    if (target != nullptr)
        return target->getClipBounds();

    // Rounded outwards in user space: under a scale of 2, a clip from 3 to 7 maps to 1.5 to 3.5
    // and is reported as 1 to 4.
    return state.clip.toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

bool InkBoundsRecorder::isClipEmpty() const
{
    return target != nullptr ? target->isClipEmpty() : state.clip.isEmpty();
}

//==================================================================================================
void InkBoundsRecorder::saveState()
{
    saved.push_back (state);

    if (target != nullptr)
        target->saveState();
}

void InkBoundsRecorder::restoreState()
{
    // A restore without a matching save leaves the recorder's own state as it is.
    if (! saved.empty())
    {
        state = saved.back();
        saved.pop_back();
    }

    if (target != nullptr)
        target->restoreState();
}

void InkBoundsRecorder::beginTransparencyLayer (float opacity)
{
    saveState();

    if (target != nullptr)
        target->beginTransparencyLayer (opacity);
}

void InkBoundsRecorder::endTransparencyLayer()
{
    if (target != nullptr)
        target->endTransparencyLayer();

    // The layer's own save, taken by beginTransparencyLayer; the target's was undone above.
    if (! saved.empty())
    {
        state = saved.back();
        saved.pop_back();
    }
}

// Fill and opacity do not affect the measure: a fully transparent fill still counts as ink.
void InkBoundsRecorder::setFill (const juce::FillType& fill)
{
    if (target != nullptr)
        target->setFill (fill);
}

void InkBoundsRecorder::setOpacity (float opacity)
{
    if (target != nullptr)
        target->setOpacity (opacity);
}

void InkBoundsRecorder::setInterpolationQuality (juce::Graphics::ResamplingQuality quality)
{
    if (target != nullptr)
        target->setInterpolationQuality (quality);
}

//==================================================================================================
void InkBoundsRecorder::fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents)
{
    addInk (r.toFloat());

    if (target != nullptr)
        target->fillRect (r, replaceExistingContents);
}

void InkBoundsRecorder::fillRect (const juce::Rectangle<float>& r)
{
    addInk (r);

    if (target != nullptr)
        target->fillRect (r);
}

void InkBoundsRecorder::fillRectList (const juce::RectangleList<float>& list)
{
    // One box around the whole list, so the gaps between its rectangles count as ink too.
    addInk (list.getBounds());

    if (target != nullptr)
        target->fillRectList (list);
}

void InkBoundsRecorder::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    addInk (path.getBounds(), t);

    if (target != nullptr)
        target->fillPath (path, t);
}

void InkBoundsRecorder::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    addInk (image.getBounds().toFloat(), t);

    if (target != nullptr)
        target->drawImage (image, t);
}

void InkBoundsRecorder::drawLine (const juce::Line<float>& line)
{
    addInk (juce::Rectangle<float> (line.getStart(), line.getEnd()));

    if (target != nullptr)
        target->drawLine (line);
}

void InkBoundsRecorder::setFont (const juce::Font& font)
{
    // Kept even when there is a target, because drawGlyph sizes its box from this copy.
    state.font = font;

    if (target != nullptr)
        target->setFont (font);
}

const juce::Font& InkBoundsRecorder::getFont()
{
    return target != nullptr ? target->getFont() : state.font;
}

void InkBoundsRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    // A font 10 high and stretched by 1.5 reaches 30 each way, a box 60 wide. The lower limit of 1
    // stops a condensed font from shrinking the vertical reach as well.
    const float reach = kGlyphReach * state.font.getHeight() * std::max (1.0f, state.font.getHorizontalScale());
    addInk ({ -reach, -reach, 2.0f * reach, 2.0f * reach }, t);

    if (target != nullptr)
        target->drawGlyph (glyphNumber, t);
}
