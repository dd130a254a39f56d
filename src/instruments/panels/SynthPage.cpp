/*
 * Draws the synth page and works out which parts of it a timer tick has to redraw. paint keeps a
 * background image of the parts that stay put and lays the moving parts over it; both passes run
 * through paintCards, and paintingStill tells the drawing code which one it is in. Painting also
 * records geometry that later steps read, such as canvas, knobCentres, ringHandles and the clip
 * cells. A knob's id is its place in the order of paintKnob calls. takeTimedRepaintArea compares
 * the current settings with those noted at the last whole repaint.
 */
#include "instruments/panels/SynthPage.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/panels/SynthPageText.h"
#include "platform/SpaceKeyForwarder.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace SynthPageFrame
{
using namespace SynthPageGeometry;

constexpr float kCardMargin = 8.0f;
constexpr float kCardGap = 6.0f;
// Two margins of 8 and the gap of 6 take 22 units off the page width; each column gets half of the
// rest.
constexpr float kColumnWidth = (SynthPage::kWidth - 2.0f * kCardMargin - kCardGap) / 2.0f;
constexpr float kRightColumnX = kCardMargin + kColumnWidth + kCardGap;
constexpr float kKnobDiameter = 39.0f;
constexpr float kTrackRadius = 22.5f;
// Reaches past the track, whose outer edge is at 22.5 plus half its 2.6 stroke, 23.8 units from
// the centre.
constexpr float kHotRadius = 26.0f;
/** The knobs whose targets take routes; the grip overlay rings them. */
constexpr int kModulatableKnobs[] = { 3, 7, 8, 9, 15, 16, 17, 18 };
/** How far a knob's drawing reaches from its centre: the outer ring (28 + 2 x 3.4) with a hot
    handle on it (5.5 and its outline), and the text box below. */
constexpr float kKnobReach = 42.0f;
/** Around a live display: the envelope's playhead halo (6 units) may sit on the graph's edge,
    3 units inside the box. */
constexpr float kLiveMargin = 4.0f;
/** From the bottom of a section's display to its knob centres (row at 158 - 146 below it, centre
    26 below the row). */
constexpr float kKnobRowBelowDisplay = 158.0f - 146.0f + 26.0f;

const char* const kGearIcon =
    "M12 8.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7 M10.3 2h3.4l.5 2.6 1.9.8 2.2-1.5 2.4 2.4-1.5 2.2.8 1.9"
    " 2.6.5v3.4l-2.6.5-.8 1.9 1.5 2.2-2.4 2.4-2.2-1.5-1.9.8-.5 2.6h-3.4l-.5-2.6-1.9-.8-2.2 1.5-2.4-2.4"
    " 1.5-2.2-.8-1.9-2.6-.5v-3.4l2.6-.5.8-1.9-1.5-2.2 2.4-2.4 2.2 1.5 1.9-.8z";

// Fonts made here depend on the UI scale, so the background, which holds drawn text, has to be
// rebuilt when that scale changes.
juce::Font font (juce::Font scaled)
{
    return VoiceStyle::fontWithUiScaleRemoved (scaled);
}

/** A point at an angle measured clockwise from 12 o'clock. */
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// Angles are radians clockwise from 12 o'clock, as in onCircle. The butt ends stop the stroke
// exactly at the two angles; rounded ends would reach past the value shown.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The text call takes a box of whole numbers, so the box is rounded outward and the text does not
// lose room. The text stays on one line and is squeezed down to minimumScale at most.
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                     juce::Justification justification, float minimumScale)
{
    g.drawFittedText (text, box.getSmallestIntegerContainer(), justification, 1, minimumScale);
}
} // namespace SynthPageFrame

using namespace SynthPageFrame;

// The room reserved for ringHandles is the most a paint can add, three rings for each recorded
// knob, so that list does not grow while painting. now and keyPressed call the two functions set
// here, and both cope with an empty one.
SynthPage::SynthPage (juce::Component& ownerComponent)
    : owner (ownerComponent)
{
    ringHandles.reserve (kMaxKnobs * 3);
    paintRoutes.reserve (BuiltInSynth::kMaxRoutes);
    routeProbe.reserve (BuiltInSynth::kMaxRoutes);
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    forwardSpace = [this] (const juce::KeyPress&)
    {
        return SpaceKeyForwarder::forThisPlatform().forwardSpaceToTopLevel (owner);
    };
}

SynthPage::~SynthPage()
{
    // Turns the weak references to this page null before its members are destroyed, so a late
    // callback finds no page.
    masterReference.clear();
}

double SynthPage::now() const
{
    return clock != nullptr ? clock() : 0.0;
}

// Notes the shown values before asking for the paint, so that the next timer tick finds no
// difference and does not request the same whole repaint again.
void SynthPage::repaint()
{
    noteWholeRepaint();
    owner.repaint();
}

int SynthPage::routeCount() const
{
    return source != nullptr ? (int) source->getModRoutes().size() : 0;
}

// Two things change without any input: the help box, which appears after a delay, and the drawings
// that follow sounding voices.
bool SynthPage::wantsTimedRepaint() const noexcept
{
    return hover.target >= 0 || (source != nullptr && source->getTopActiveVoiceState() != 0);
}

//==================================================================================================
SynthPage::ShownValues SynthPage::readShownValues() const noexcept
{
    if (source == nullptr)
        return {};

    // The settings are flattened to numbers, with the filter switch as 1 or 0, so that one
    // comparison finds a change in any of them. A drawn setting missing from this list would bring
    // no timed repaint when something other than the page changes it.
    const auto& s = *source;
    return { (double) s.getWave(), (double) s.getOctave(), (double) s.getSemitones(), (double) s.getLevelDb(),
             s.getPhase(), s.getPhaseRandom(),
             (double) s.getUnison(), s.getDetune(), s.getBlend(), s.getWidth(),
             s.getAttack(), s.getHold(), s.getDecay(), s.getSustain(), s.getRelease(), s.getReleaseCurve(),
             s.getFilterOn() ? 1.0 : 0.0, (double) s.getFilterType(), s.getFilterCutoff(), s.getFilterResonance(),
             s.getFilterDrive(), s.getFilterMix(),
             s.getMacro (0), s.getMacro (1), s.getMacro (2), s.getMacro (3), s.getGlide(),
             s.getPressureToCutoff(), s.getPressureCurve(), s.getSlideToCutoff(), s.getSlideCurve(), s.getPan(),
             s.getVelocityAmount(), s.getVelocityCurve(), s.getVelocityToCutoff() };
}

// Records what a whole repaint is about to show, as the reference for takeTimedRepaintArea.
// routeProbe is scratch space: paintRoutes must stay as the last paint left it, because
// ringHandles stores indexes into it.
void SynthPage::noteWholeRepaint()
{
    if (source == nullptr)
        return;

    wholeValues = readShownValues();
    auto seen = wholeRoutesVersion;
    source->refreshModRoutes (routeProbe, seen);
    wholeRoutesVersion = seen;
}

// Both corners are converted and the result is rounded outward, so partly covered pixels count: a
// span from 10.2 to 19.6 becomes 10 to 20.
juce::Rectangle<int> SynthPage::toComponentPixels (juce::Rectangle<float> design) const noexcept
{
    const auto topLeft = canvas.toComponent (design.getTopLeft());
    const auto bottomRight = canvas.toComponent (design.getBottomRight());
    return juce::Rectangle<float>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)
        .getSmallestIntegerContainer();
}

// Collects the regions that move while voices sound. It relies on the knob centres and routes of
// the last paint, and takeTimedRepaintArea does not call it until a whole paint has taken place.
juce::RectangleList<int> SynthPage::liveArea() const
{
    // The framework's coverage of a shape that a clip's left or right edge cuts through may differ
    // from the uncut shape's by a level: every region's sides run where the live layer draws
    // nothing (its top and bottom may cut, whole rows are exact).
    juce::RectangleList<int> area;
    area.add (toComponentPixels (envelopeDisplay.expanded (kLiveMargin)));
    area.add (toComponentPixels (filterDisplay.expanded (kLiveMargin)));

    for (const auto& pad : pads)
        area.add (toComponentPixels (pad.expanded (kLiveMargin)));

    // Macro values stay put while voices sound (a moved macro is a changed value, which repaints
    // the whole page): only rings fed by a per-voice source move. Neighbouring knobs reach into
    // each other's rings, so a moving ring repaints its card's whole knob row.
    for (int k = 0; k < numKnobs; ++k)
    {
        const int target = targetOfKnob (k);
        int rings = 0;
        bool moves = false;

        // Follows the rule of paintRings, where the first three routes to a target are drawn. The
        // counter is reached only by matching routes, so a fourth one cannot mark the knob as
        // moving. Source numbers below kNumMacros are the macros.
        for (const auto& route : paintRoutes)
            if (target >= 0 && route.target == target && rings++ < 3)
                moves = moves || route.source >= BuiltInSynth::kNumMacros;

        if (! moves)
            continue;

        // The band starts below the display above it: the display's one-unit lines end 2 units
        // above its bottom, and the framework fills a one-pixel column that a clip's top cuts
        // with a slightly different coverage.
        const float cardX = (k <= randKnob || (k >= attackKnob && k <= releaseKnob)) ? kCardMargin : kRightColumnX;
        const auto centre = knobCentres[(size_t) k];
        const float displayBottom = centre.y - kKnobRowBelowDisplay;
        // For a centre at y = 400 the reach gives 358, while the display ends at 362 and allows
        // 360. The larger value wins, so the band runs from 360 to 442.
        const float top = std::max (centre.y - kKnobReach, displayBottom - 2.0f);
        area.add (toComponentPixels (juce::Rectangle<float>::leftTopRightBottom (cardX + kLiveMargin, top, cardX + kColumnWidth - kLiveMargin,
                                                                                 centre.y + kKnobReach)));
    }

    return area;
}

// Returns an empty list when nothing needs redrawing, and also before the first paint that covered
// the whole canvas, since there are no noted values to compare with until then.
juce::RectangleList<int> SynthPage::takeTimedRepaintArea (juce::Rectangle<int> bounds)
{
    juce::RectangleList<int> area;

    if (source == nullptr || ! shownWhole)
        return area;

    const bool live = source->getTopActiveVoiceState() != 0;
    // A copy of the version goes into the check, so that the stored one moves only in
    // noteWholeRepaint.
    auto seenRoutes = wholeRoutesVersion;

    // The routes are asked about only when the plain values match. A difference in either repaints
    // everything, and noting the new state at once keeps the next tick from asking for the same
    // paint again.
    if (readShownValues() != wholeValues || source->refreshModRoutes (routeProbe, seenRoutes))
    {
        noteWholeRepaint();
        liveLastTick = live;
        area.add (bounds);
        return area;
    }

    // Runs once more after the last voice has ended: live is then false but liveLastTick still
    // true, and that pass wipes the final dots and playhead.
    if (live || liveLastTick)
        area = liveArea();

    liveLastTick = live;

    // Across the whole canvas, so that its sides cut through nothing (it is repainted once).
    if (hover.target >= 0 && ! helpShown)
    {
        // How many lines the text takes is not worked out here, so the area covers the box for one
        // line as well as the box for two. The extra unit leaves room for its edge.
        const auto help = helpBox (hover.pointer, 1).getUnion (helpBox (hover.pointer, 2)).expanded (1.0f);
        area.add (toComponentPixels ({ 0.0f, help.getY(), kWidth, help.getHeight() }));
    }

    return area;
}

//==================================================================================================
void SynthPage::probeClip (const juce::Graphics& g)
{
    // Marks the cells of a coarse grid in design units that the clip touches. The graphics context
    // must not carry the canvas transform yet, because toComponentPixels already gives component
    // pixels; paint calls this before adding it.
    clipCells.reset();

    for (int row = 0; row < kClipRows; ++row)
        for (int column = 0; column < kClipColumns; ++column)
            if (g.clipRegionIntersects (toComponentPixels ({ (float) column * kClipCell, (float) row * kClipCell, kClipCell, kClipCell })))
                clipCells.set ((size_t) (row * kClipColumns + column));

    // A clip of pieces that touch every cell counts as whole: everything is drawn then, and the
    // values the timer compares with were checked by it just before it asked for this paint.
    wholeCanvasInClip = clipCells.all();
}

// Errs towards true: sharing a cell with the clip is enough, even if the two do not touch. A false
// therefore means the part can be left out. Parts beyond the canvas are counted with the cells
// along its border.
bool SynthPage::inClip (juce::Rectangle<float> design) const noexcept
{
    if (wholeCanvasInClip)
        return true;

    const int left = juce::jlimit (0, kClipColumns - 1, (int) std::floor (design.getX() / kClipCell));
    // A right edge that falls exactly on a cell border counts the next cell as well, which can
    // cost some extra drawing but misses nothing.
    const int right = juce::jlimit (0, kClipColumns - 1, (int) std::floor (design.getRight() / kClipCell));
    const int top = juce::jlimit (0, kClipRows - 1, (int) std::floor (design.getY() / kClipCell));
    const int bottom = juce::jlimit (0, kClipRows - 1, (int) std::floor (design.getBottom() / kClipCell));

    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            if (clipCells[(size_t) (row * kClipColumns + column)])
                return true;

    return false;
}

// Tells whether a part needs drawing and, in a partial paint, narrows the clip to it. The caller
// owns the saved state: the narrowing lasts until the optional is reset or goes out of scope. In a
// whole paint the optional stays empty and the clip is left alone.
bool SynthPage::enterPart (juce::Graphics& g, juce::Rectangle<float> design,
                           std::optional<juce::Graphics::ScopedSaveState>& part) const
{
    if (! inClip (design))
        return false;

    if (! wholeCanvasInClip)
    {
        // The state is saved before the clip is narrowed; the other way round, the narrow clip
        // would stay in force for the parts drawn afterwards.
        part.emplace (g);
        g.reduceClipRegion (design.getSmallestIntegerContainer());
    }

    return true;
}

// Knobs that take no routes give -1, and paintRings and liveArea skip them. A knob added here also
// needs its id in kModulatableKnobs, or the overlay would not ring it as a possible target during
// a grip drag.
int SynthPage::targetOfKnob (int knob) noexcept
{
    switch (knob)
    {
        case levelKnob:     return SynthModRoute::levelTarget;
        case detuneKnob:    return SynthModRoute::detuneTarget;
        case blendKnob:     return SynthModRoute::blendTarget;
        case widthKnob:     return SynthModRoute::widthTarget;
        case cutoffKnob:    return SynthModRoute::cutoffTarget;
        case resonanceKnob: return SynthModRoute::resonanceTarget;
        case driveKnob:     return SynthModRoute::driveTarget;
        case mixKnob:       return SynthModRoute::filterMixTarget;
        default:            return -1;
    }
}

//==================================================================================================
SynthPage::Canvas SynthPage::Canvas::fit (float designWidth, float designHeight, float width, float height) noexcept
{
    Canvas fitted;
    // The smaller ratio lets the entire design fit, and the space left over is split evenly. A 100
    // x 200 design in 300 x 400 has ratios 3 and 2, so the scale is 2, offsetX is 50 and offsetY
    // is 0.
    fitted.scale = std::min (width / designWidth, height / designHeight);
    fitted.offsetX = (width - designWidth * fitted.scale) / 2.0f;
    fitted.offsetY = (height - designHeight * fitted.scale) / 2.0f;
    return fitted;
}

juce::Point<float> SynthPage::Canvas::toDesign (juce::Point<float> position) const noexcept
{
    // The floor prevents a division by zero when the scale is 0. From 0.001 upward this is the
    // exact reverse of toComponent.
    const float safeScale = std::max (scale, 0.001f);
    return { (position.x - offsetX) / safeScale, (position.y - offsetY) / safeScale };
}

juce::Point<float> SynthPage::Canvas::toComponent (juce::Point<float> design) const noexcept
{
    return { design.x * scale + offsetX, design.y * scale + offsetY };
}

SynthPage::Canvas SynthPage::fitCanvas (float width, float height) noexcept
{
    return Canvas::fit (kWidth, kHeight, width, height);
}

juce::Point<float> SynthPage::toDesign (juce::Point<float> position) const noexcept
{
    return canvas.toDesign (position);
}

juce::Point<float> SynthPage::toComponent (juce::Point<float> design) const noexcept
{
    return canvas.toComponent (design);
}

// While a knob is dragged it alone is hot, even if the pointer is over another one. Otherwise the
// distance to the pointer decides. An id of -1 never matches a drag but can still be hot by
// hovering.
bool SynthPage::isKnobHot (int id, juce::Point<float> centre) const noexcept
{
    return (knobDrag.knob >= 0 && knobDrag.knob == id)
        || (knobDrag.knob < 0 && hover.pointer.getDistanceFrom (centre) < kHotRadius);
}

// Finds the nearest centre closer than kKnobSearchRadius, or -1 if there is none. The strict
// comparison gives a tie to the lower id. The centres are those recorded by the last paint.
int SynthPage::knobAt (juce::Point<float> design) const noexcept
{
    int best = -1;
    float bestDistance = kKnobSearchRadius;

    for (int i = 0; i < numKnobs; ++i)
    {
        const float distance = knobCentres[(size_t) i].getDistanceFrom (design);

        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

//==================================================================================================
void SynthPage::paint (juce::Graphics& g, int width, int height)
{
    if (width < kMinimumPaintWidth)
        return;

    // Comes before everything that converts positions: toComponentPixels, and through it
    // probeClip, reads the canvas.
    canvas = fitCanvas ((float) width, (float) height);
    const bool withCards = source != nullptr;
    // The still layer's texts carry the UI scale divided back out of their fonts.
    const float uiScale = Settings::get().getUiScale();
    const auto toCanvas = juce::AffineTransform::scale (canvas.scale).translated (canvas.offsetX, canvas.offsetY);

    // The UI scale matters only with cards, because without them the background holds no text.
    if (background.getWidth() != width || background.getHeight() != height || backgroundHasCards != withCards
        || (withCards && backgroundUiScale != uiScale))
    {
        // RGB though the Linux window paints into an ARGB back buffer: the framework copies RGB
        // onto ARGB with a plain conversion per pixel, cheaper than blending ARGB onto ARGB (only
        // RGB onto RGB is a block copy).
        background = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics fill (background);
        fill.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0C1120), 0.0f, 0.0f,
                                                    juce::Colour (0xFF090D18), 0.0f, (float) height, false));
        // The image was created uncleared, so this fill has to cover all of it.
        fill.fillAll();
        backgroundHasCards = withCards;
        backgroundUiScale = uiScale;

        // Starts over together with the image, so that the n-th knob of the still pass uses the
        // same slot as the n-th knob of the live pass. Without cards it stays 0 and no patches are
        // put back.
        stillKnobs = 0;

        if (withCards)
        {
            // paintKnob needs this to turn a knob's design area into pixels of the image when it
            // copies a patch.
            stillTransform = toCanvas;
            fill.addTransform (toCanvas);
            paintCardBodies (fill);
            // The flag has to be true for exactly this call. The same functions draw the live
            // layer when it is false, and would leave that layer without its moving parts if it
            // stayed set.
            paintingStill = true;
            paintCards (fill);
            paintingStill = false;
        }
    }

    g.drawImageAt (background, 0, 0);

    if (source == nullptr)
        return;

    probeClip (g);

    // Only a paint that touches the whole canvas can serve as the reference for the timer; after a
    // partial one, older values may still be on show elsewhere.
    if (wholeCanvasInClip)
    {
        noteWholeRepaint();
        shownWhole = true;
    }

    helpShown = false;

    // A hot knob's body differs from the one in the still layer: the pixels under it are put back
    // as they were before the still layer drew it, so that it is drawn over what it always was.
    restoredKnobs.reset();

    // Works with the ids and centres of the previous paint, as numKnobs is reset further down. The
    // patches are placed in component pixels, so this has to come before the canvas transform is
    // added.
    for (int id = 0; id < std::min (numKnobs, stillKnobs); ++id)
    {
        if (isKnobHot (id, knobCentres[(size_t) id]) && knobPatches[(size_t) id].isValid())
        {
            g.drawImageAt (knobPatches[(size_t) id], knobPatchOrigins[(size_t) id].x, knobPatchOrigins[(size_t) id].y);
            restoredKnobs.set ((size_t) id);
        }
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (toCanvas);

    // Ids are handed out again from 0 in every paint, and the ring handles hold indexes into
    // paintRoutes, so both are rebuilt along with the refreshed routes.
    numKnobs = 0;
    ringHandles.clear();
    source->refreshModRoutes (paintRoutes, paintRoutesVersion);

    // The order matters: the overlay reads the centres and the count that paintCards has just
    // filled in, and the help box comes last so that it lies on top.
    paintCards (g);
    paintAssignmentOverlay (g);
    paintHelp (g);
}

// Both passes draw the cards in this sequence, which fixes the knob ids that targetOfKnob and
// helpFor rely on. The rectangles appear again in paintCardBodies and have to match. Rows are 6
// units apart: 44 + 264 + 6 = 314 and 314 + 264 + 6 = 584.
void SynthPage::paintCards (juce::Graphics& g)
{
    paintHeader (g);
    paintCard (g, { kCardMargin, 44.0f, kColumnWidth, 264.0f }, "OSCILLATOR", juce::Colour (0xFF22C55E), 0);
    paintCard (g, { kRightColumnX, 44.0f, kColumnWidth, 264.0f }, "UNISON", juce::Colour (0xFF22D3EE), 1);
    paintCard (g, { kCardMargin, 314.0f, kColumnWidth, 264.0f }, "ENVELOPE", juce::Colour (0xFFFBBF24), 2);
    paintCard (g, { kRightColumnX, 314.0f, kColumnWidth, 264.0f }, "FILTER", juce::Colour (0xFF38BDF8), 3);
    paintCard (g, { kCardMargin, 584.0f, kWidth - 2.0f * kCardMargin, 150.0f }, "MODULATION", juce::Colour (0xFFA78BFA), 4);
    paintFooter (g);
}

void SynthPage::paintHeader (juce::Graphics& g)
{
    // The gear's colours follow the pointer, so it belongs to the live pass; the rest of the
    // header is drawn into the background.
    if (! paintingStill)
    {
        paintGear (g);
        return;
    }

    const auto badgeFont = font (VoiceStyle::sairaSemiBold (8.5f));
    g.setFont (badgeFont);
    const float badgeWidth = std::max (badgeFont.getStringWidthFloat ("EARLY BETA") + 18.0f, 74.0f);
    const float badgeHeight = std::max (badgeFont.getHeight() + 6.0f, 18.0f);
    // Centres the badge in a strip 34 units high and moves it down by 4: at the minimum height of
    // 18 its top is at 12.
    const juce::Rectangle<float> badge { 14.0f, (34.0f - badgeHeight) / 2.0f + 4.0f, badgeWidth, badgeHeight };
    g.setColour (juce::Colour (0x24F59E0B));
    g.fillRoundedRectangle (badge, 9.0f);
    g.setColour (juce::Colour (0x5CF59E0B));
    g.drawRoundedRectangle (badge, 9.0f, 1.0f);
    g.setColour (juce::Colour (0xFFF5B04B));
    g.drawText ("EARLY BETA", badge, juce::Justification::centred, true);

    const juce::String wip ("WORK IN PROGRESS");
    g.setColour (juce::Colour (0xFF5B6C84));
    drawFittedLine (g, wip, { badge.getRight() + 8.0f, badge.getY(), badgeFont.getStringWidthFloat (wip) + 4.0f, badgeHeight },
                    juce::Justification::centredLeft, 0.7f);

    const auto pillFont = font (VoiceStyle::sairaSemiBold (11.0f));
    g.setFont (pillFont);
    const auto synthPill = getSynthPill();
    const auto samplerPill = getSamplerPill();
    const juce::Colour green (0xFF22C55E);

    juce::Path left;
    // The left pill rounds its left corners and the right pill its right ones. The flags run top
    // left, top right, bottom left, bottom right.
    left.addRoundedRectangle (synthPill.getX(), synthPill.getY(), synthPill.getWidth(), synthPill.getHeight(), 6.0f, 6.0f,
                              true, false, true, false);
    g.setColour (green.withAlpha (0.18f));
    g.fillPath (left);
    g.setColour (green.withAlpha (0.85f));
    g.strokePath (left, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("SYNTH", synthPill, juce::Justification::centred, true);

    juce::Path right;
    right.addRoundedRectangle (samplerPill.getX(), samplerPill.getY(), samplerPill.getWidth(), samplerPill.getHeight(), 6.0f, 6.0f,
                               false, true, false, true);
    g.setColour (juce::Colour (0x10FFFFFF));
    g.fillPath (right);
    g.setColour (juce::Colour (0x24FFFFFF));
    g.strokePath (right, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0xFF8FA0B5));
    g.drawText ("SAMPLER", samplerPill, juce::Justification::centred, true);
}

void SynthPage::paintGear (juce::Graphics& g)
{
    const auto gear = getGearButton();
    std::optional<juce::Graphics::ScopedSaveState> part;

    if (! enterPart (g, gear.expanded (1.0f), part))
        return;

    const bool gearHot = gear.contains (hover.pointer);
    g.setColour (juce::Colour (gearHot ? 0x2EFFFFFFu : 0x10FFFFFFu));
    g.fillRoundedRectangle (gear, 6.0f);
    g.setColour (juce::Colour (0x24FFFFFF));
    g.drawRoundedRectangle (gear.reduced (0.5f), 6.0f, 1.0f);
    VoiceStyle::drawIcon (g, kGearIcon, gear.reduced (4.5f), gearHot ? juce::Colours::white : juce::Colour (0xFF8FA0B5), 1.8f);
}

void SynthPage::paintCard (juce::Graphics& g, juce::Rectangle<float> card, const juce::String& title, juce::Colour accent,
                           int section)
{
    // The coloured bar is drawn by paintCardBodies, which has its own copy of these colours.
    juce::ignoreUnused (accent);
    const float x = card.getX(), y = card.getY(), w = card.getWidth();

    // Needed in both passes: the still one draws the title, and the live one measures it to place
    // the filter toggle.
    const auto titleFont = font (VoiceStyle::sairaSemiBold (11.5f));

    if (paintingStill)
    {
        g.setFont (titleFont);
        g.setColour (juce::Colour (0xFFA8B8CE));
        g.drawText (title, juce::Rectangle<float> { x + 22.0f, y + 2.0f, w - 30.0f, 20.0f }, juce::Justification::centredLeft, true);
    }

    // Set before the clip is tested, so the area stays current even when the toggle is not
    // redrawn. It is the 13-unit box with 4 units around it: after a title 40 wide the area starts
    // at x + 68 and the box at x + 72.
    if (section == 3 && ! paintingStill)
        filterToggle = { x + 22.0f + titleFont.getStringWidthFloat (title) + 10.0f - 4.0f, y + 0.5f, 21.0f, 21.0f };

    std::optional<juce::Graphics::ScopedSaveState> togglePart;

    if (section == 3 && ! paintingStill && enterPart (g, filterToggle, togglePart))
    {
        const bool on = source->getFilterOn();
        const float bx = filterToggle.getX() + 4.0f;
        const juce::Rectangle<float> box { bx, y + 4.5f, 13.0f, 13.0f };
        g.setColour (juce::Colour (on ? 0xFF22C55Eu : 0xFF2D3A4Fu));
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (juce::Colour (0xFF475569));
        g.drawRoundedRectangle (box, 2.5f, 1.0f);

        if (on)
        {
            juce::Path tick;
            tick.startNewSubPath (bx + 2.5f, y + 11.0f);
            tick.lineTo (bx + 5.2f, y + 14.5f);
            tick.lineTo (bx + 10.5f, y + 7.0f);
            g.setColour (juce::Colours::white);
            g.strokePath (tick, juce::PathStrokeType (1.5f));
        }

        // Restores the clip before the card's content is drawn; otherwise the filter section would
        // be cut down to the toggle's area.
        togglePart.reset();
    }

    const float contentTop = y + 28.0f;
    float contentHeight = 0.0f;

    switch (section)
    {
        case 0:  contentHeight = paintOscillator (g, x, w, contentTop); break;
        case 1:  contentHeight = paintUnison (g, x, w, contentTop); break;
        case 2:  contentHeight = paintEnvelope (g, x, w, contentTop); break;
        case 3:  contentHeight = paintFilter (g, x, w, contentTop); break;
        default: contentHeight = paintModulation (g, x, w, contentTop); break;
    }

    if (paintingStill)
    {
        // 34 is the 28 units above the content plus 6 below it. The outline meets the 264-unit
        // body when the content returns 230, and the 150-unit one when it returns 116.
        g.setColour (juce::Colour (0xFF242F47));
        g.drawRoundedRectangle (juce::Rectangle<float> { x, y, w, contentHeight + 34.0f }.reduced (0.5f), 8.0f, 1.0f);
    }
}

// Runs before paintCards in the still pass, so that titles and outlines lie over these fills.
void SynthPage::paintCardBodies (juce::Graphics& g)
{
    const std::pair<juce::Rectangle<float>, juce::uint32> cards[] = {
        { { kCardMargin, 44.0f, kColumnWidth, 264.0f }, 0xFF22C55E },
        { { kRightColumnX, 44.0f, kColumnWidth, 264.0f }, 0xFF22D3EE },
        { { kCardMargin, 314.0f, kColumnWidth, 264.0f }, 0xFFFBBF24 },
        { { kRightColumnX, 314.0f, kColumnWidth, 264.0f }, 0xFF38BDF8 },
        { { kCardMargin, 584.0f, kWidth - 2.0f * kCardMargin, 150.0f }, 0xFFA78BFA }
    };

    for (const auto& [card, accent] : cards)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0D1322), 0.0f, card.getY(), juce::Colour (0xFF0A0E18), 0.0f,
                                                 card.getBottom(), false));
        g.fillRoundedRectangle (card, 8.0f);
        g.setColour (juce::Colour (accent));
        g.fillRoundedRectangle ({ card.getX() + 12.0f, card.getY() + 7.0f, 3.0f, 10.0f }, 1.5f);
    }
}

void SynthPage::paintFooter (juce::Graphics& g)
{
    if (! paintingStill)
        return;

    g.setFont (font (VoiceStyle::sairaSemiBold (8.5f)));
    g.setColour (juce::Colour (0xFF54627A));
    drawFittedLine (g, "Pitch bend: +/-48st  |  Drag knobs  |  Fully MPE compatible", { 0.0f, 738.0f, kWidth, 18.0f },
                    juce::Justification::centred, 0.7f);
}

//==================================================================================================
void SynthPage::paintKnob (juce::Graphics& g, float centreX, float rowY, const juce::String& label,
                           const juce::String& valueText, double position)
{
    // The centre lies 26 units below the top of the row, and kKnobRowBelowDisplay counts on that
    // same distance.
    const juce::Point<float> centre { centreX, rowY + 26.0f };
    const auto body = juce::Rectangle<float> (kKnobDiameter, kKnobDiameter).withCentre (centre);

    // Both looks go through the same shapes, so the hot body covers exactly the pixels that were
    // saved for it.
    const auto paintBodyAndTrack = [&g, &body, centre] (bool hot)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xFF141B2Au : 0xFF111726u), 0.0f, centre.y - 24.0f,
                                                 juce::Colour (hot ? 0xFF232C3Eu : 0xFF1B2232u), 0.0f, centre.y + 24.0f, false));
        g.fillEllipse (body);
        g.setColour (juce::Colour (hot ? 0xFF46546Eu : 0xFF2C3750u));
        g.drawEllipse (body, 1.0f);
        g.setColour (juce::Colour (0xFF10151F));
        strokeArc (g, centre, kTrackRadius, kArcStart, kArcEnd, 2.6f);
    };

    if (paintingStill)
    {
        // The patch slots end at kMaxKnobs; a knob beyond that is drawn without a saved patch.
        if (stillKnobs < kMaxKnobs)
        {
            // The pixels the body and the track will cover, kept to put back under a hot body.
            const float reach = kTrackRadius + 2.0f;
            // The reach is 24.5 units while the track's outer edge is at 23.8. The pixel box is
            // widened by one for soft edges and then cut to the image.
            const auto area = juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (centre)
                                  .transformedBy (stillTransform).getSmallestIntegerContainer().expanded (1)
                                  .getIntersection (background.getBounds());
            const auto id = (size_t) stillKnobs++;
            // A clipped image shares its pixels with the background, so without the copy the patch
            // would take on the body drawn just below.
            knobPatches[id] = area.isEmpty() ? juce::Image() : background.getClippedImage (area).createCopy();
            knobPatchOrigins[id] = area.getPosition();
        }

        paintBodyAndTrack (false);
        return;
    }

    int id = -1;

    // The id and centre are recorded before the clip test, so that a skipped knob does not shift
    // the ids of those after it. Past kMaxKnobs the id stays -1 and the knob gets no rings.
    if (numKnobs < kMaxKnobs)
    {
        id = numKnobs++;
        knobCentres[(size_t) id] = centre;
    }

    const float theta = valueAngle (position);
    std::optional<juce::Graphics::ScopedSaveState> part;

    if (! enterPart (g, juce::Rectangle<float> (2.0f * kKnobReach, 2.0f * kKnobReach).withCentre (centre), part))
    {
        // The handles are still recorded without drawing; ringHandles was emptied for this paint,
        // and a partial repaint would otherwise lose the grab points of the knobs outside its
        // clip.
        if (id >= 0)
            paintRings (g, id, centre, theta, false);

        return;
    }

    const bool hot = isKnobHot (id, centre);

    if (hot)
    {
        if (id >= 0 && restoredKnobs[(size_t) id])
        {
            paintBodyAndTrack (true);
        }
        else
        {
            // Not put back (the first frame after a resize): drawn over the still body.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF141B2Au), 0.0f, centre.y - 24.0f,
                                                     juce::Colour (0xFF232C3Eu), 0.0f, centre.y + 24.0f, false));
            g.fillEllipse (body);
            g.setColour (juce::Colour (0xFF46546Eu));
            g.drawEllipse (body, 1.0f);
        }
    }

    // At the lowest position the arc has no length and is left out.
    if (theta - kArcStart > 0.001f)
    {
        g.setColour (knobAccent.withMultipliedAlpha (hot ? 1.0f : 0.85f));
        strokeArc (g, centre, kTrackRadius, kArcStart, theta, 2.6f);
    }

    if (id >= 0)
        paintRings (g, id, centre, theta, true);

    g.setColour (hot ? juce::Colours::white : juce::Colour (0xFFDFE7F2));
    g.drawLine ({ onCircle (centre, 14.5f, theta), onCircle (centre, 20.5f, theta) }, 1.7f);

    // The text ends 41 units below the centre, just inside the kKnobReach of 42 that the clip was
    // opened for.
    const juce::Rectangle<float> textBox { centre.x - 36.0f, centre.y + 27.0f, 72.0f, 14.0f };

    if (hot)
    {
        g.setFont (font (VoiceStyle::juraSemiBold (10.0f)));
        g.setColour (knobAccent);
        drawFittedLine (g, valueText, textBox, juce::Justification::centred, 0.7f);
    }
    else
    {
        g.setFont (font (VoiceStyle::sairaSemiBold (9.0f)));
        g.setColour (juce::Colour (0xFF8496AD));
        drawFittedLine (g, label, textBox, juce::Justification::centred, 0.7f);
    }
}

// Handles up to three rings for a knob, taken in route order. With drawn false it works out the
// handle positions and nothing else, so the pointer can find them either way.
void SynthPage::paintRings (juce::Graphics& g, int knob, juce::Point<float> centre, float theta, bool drawn)
{
    const int target = targetOfKnob (knob);

    if (target < 0)
        return;

    // A source whose grip is being dragged takes precedence over the one under the pointer; a
    // negative value means no highlight.
    const int highlighted = gripDrag.source >= 0 ? gripDrag.source : hover.source;
    int ring = 0;

    for (int r = 0; r < (int) paintRoutes.size() && ring < 3; ++r)
    {
        const auto& route = paintRoutes[(size_t) r];

        if (route.target != target)
            continue;

        // The radii are 28, 31.4 and 34.8. The counter moves only for routes that match, so the
        // others leave no gap between rings.
        const float radius = 28.0f + 3.4f * (float) ring++;
        const float sweep = ringSweep (target, route.depth);
        const auto arc = ringArc (theta, sweep, route.bipolar);
        if (! drawn)
        {
            const auto handle = onCircle (centre, radius, arc.handle);
            ringHandles.push_back ({ handle.x, handle.y, r, route.source });
            continue;
        }

        const auto colour = SynthPageText::sourceColour (route.source);

        float thickness = 0.0f, opacity = 0.0f;

        // Without a highlight the brightness shows whether a route is enabled. With one, it shows
        // only whether the route belongs to that source, and disabled routes of the source light
        // up too.
        if (highlighted < 0)
        {
            thickness = route.enabled ? 2.2f : 1.2f;
            opacity = route.enabled ? 0.85f : 0.18f;
        }
        else
        {
            const bool mine = route.source == highlighted;
            thickness = mine ? 3.0f : 1.6f;
            opacity = mine ? 1.0f : 0.22f;
        }

        g.setColour (colour.withAlpha (opacity));

        if (arc.to - arc.from > 0.0001f)
            strokeArc (g, centre, radius, arc.from, arc.to, thickness);

        if (route.bipolar)
        {
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (onCircle (centre, radius, theta)));
        }

        // There is room for 16 values, and count says how many of them to draw as dots.
        std::array<double, 16> values {};
        const int count = source->getModSourceValues (route.source, values);

        for (int i = 0; i < count; ++i)
        {
            // A bipolar route maps 0 to 1 onto -1 to 1: 0.5 stays on the knob's own angle and 0.75
            // moves half a sweep. For a unipolar route 0.5 is already half a sweep.
            const double u = route.bipolar ? 2.0 * values[(size_t) i] - 1.0 : values[(size_t) i];
            // The limits keep a dot on the knob's arc when the value angle plus the sweep would
            // run past either end.
            const float angle = juce::jlimit (kArcStart, kArcEnd, theta + (float) u * sweep);
            const auto dot = onCircle (centre, radius, angle);
            g.setColour (colour);
            g.drawEllipse (juce::Rectangle<float> (5.2f, 5.2f).withCentre (dot), 1.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (dot));
        }

        const auto handle = onCircle (centre, radius, arc.handle);
        // A handle being dragged keeps its larger look even when the pointer has moved off it.
        const bool hotHandle = depthDrag.route == r || hover.pointer.getDistanceFrom (handle) <= kHandleRadius;
        const float handleRadius = hotHandle ? 5.5f : 4.5f;
        const auto handleBox = juce::Rectangle<float> (handleRadius * 2.0f, handleRadius * 2.0f).withCentre (handle);
        g.setColour (juce::Colour (0xFF0D1322));
        g.fillEllipse (handleBox);
        g.setColour (colour.withAlpha (hotHandle ? 1.0f : opacity));
        g.drawEllipse (handleBox, 1.6f);
        // The cast selects the overload whose alpha runs from 0 to 255, where 204 is 80 percent.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hotHandle ? 255 : 204)));
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (handle));

        // r is the index into paintRoutes, not the number of the ring.
        ringHandles.push_back ({ handle.x, handle.y, r, route.source });
    }
}

void SynthPage::paintGrip (juce::Graphics& g, juce::Rectangle<float> grip, bool hot, juce::Colour hotFill)
{
    g.setColour (hot ? hotFill : juce::Colour (0x12FFFFFF));
    g.fillRoundedRectangle (grip, 3.5f);
    VoiceStyle::drawIcon (g, "M12 2v20 M2 12h20 M5 9l-3 3 3 3 M9 5l3-3 3 3 M15 19l-3 3-3-3 M19 9l3 3-3 3",
                          grip.reduced (2.0f), hot ? juce::Colours::white : juce::Colour (0xFF8496AD), 2.4f);
}

//==================================================================================================
void SynthPage::paintAssignmentOverlay (juce::Graphics& g)
{
    // First rings the knobs that the shown source already feeds. During a grip drag it goes on to
    // ring the knobs that can take the source and draws a cable from the grip to the pointer.
    const int shown = gripDrag.source >= 0 ? gripDrag.source : hover.source;

    if (shown < 0)
        return;

    const auto colour = SynthPageText::sourceColour (shown);

    for (const auto& route : paintRoutes)
    {
        if (route.source != shown)
            continue;

        for (int k = 0; k < numKnobs; ++k)
        {
            if (targetOfKnob (k) == route.target)
            {
                g.setColour (colour.withAlpha (0.55f));
                g.drawEllipse (juce::Rectangle<float> (58.0f, 58.0f).withCentre (knobCentres[(size_t) k]), 1.6f);
            }
        }
    }

    if (gripDrag.source < 0)
        return;

    for (const int k : kModulatableKnobs)
    {
        // An id that was not drawn in this paint has no current centre, so it is passed over.
        if (k >= numKnobs)
            continue;

        const auto centre = knobCentres[(size_t) k];
        const bool inReach = gripDrag.point.getDistanceFrom (centre) < 30.0f;
        g.setColour (colour.withAlpha (inReach ? 0.95f : 0.28f));
        g.drawEllipse (juce::Rectangle<float> (58.0f, 58.0f).withCentre (centre), inReach ? 2.4f : 1.2f);
    }

    juce::Rectangle<float> grip;

    // Macro sources are numbered 0 to 3 and index their grips directly. Any source that is neither
    // a macro, pressure nor slide starts its cable at the velocity grip.
    if (juce::isPositiveAndBelow (gripDrag.source, 4))
        grip = macroGrips[(size_t) gripDrag.source];
    else if (gripDrag.source == SynthModRoute::pressureSource)
        grip = padGrips[pressurePad];
    else if (gripDrag.source == SynthModRoute::slideSource)
        grip = padGrips[slidePad];
    else
        grip = padGrips[velocityPad];

    const auto from = grip.getCentre();
    const auto to = gripDrag.point;
    juce::Path cable;
    cable.startNewSubPath (from);
    // The control point sits midway and 24 units above the higher end, so the cable arches upward.
    // From (100, 600) to (200, 400) it is at (150, 376).
    cable.quadraticTo ((to.x + from.x) / 2.0f, std::min (to.y, from.y) - 24.0f, to.x, to.y);
    g.setColour (colour.withAlpha (0.9f));
    g.strokePath (cable, juce::PathStrokeType (2.0f));
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (to));
}

//==================================================================================================
SynthPage::HelpText SynthPage::helpFor (int target)
{
    // The row number is the knob id, so the rows have to follow the order in which the knobs are
    // drawn; a row inserted in the middle would shift every text after it.
    static const char* const knobs[][2] = {
        { "Wave", "Drag to cycle the oscillator shape - Sine, Saw, Triangle, Square, Pulse." },
        { "Octave", "Transpose the oscillator in octaves." },
        { "Semi", "Transpose in semitones, +/-24." },
        { "Level", "Master output level, after the filter. High settings push the soft clipper; use DRIVE to saturate the filter. Double-click resets." },
        { "Phase", "Where each note starts in the waveform cycle." },
        { "Rand", "Phase randomness per note. 0 = every attack identical, 100 = free." },
        { "Voices", "Unison - stacked copies of the oscillator, up to 7." },
        { "Detune", "Spread of the outermost unison pair, in cents. The center voice stays in tune." },
        { "Blend", "Center voice against the sides. Low = focused lead, high = full supersaw wash." },
        { "Width", "Stereo spread of the unison pairs. 0 = mono." },
        { "Attack", "Time to full level after note-on." },
        { "Hold", "Time held at full level before the decay." },
        { "Decay", "Time to fall from full level to sustain." },
        { "Sustain", "Level held while the note is down." },
        { "Release", "Fade-out time after note-off." },
        { "Cutoff", "Filter frequency. Drawn Slide and Pressure curves push it open from here." },
        { "Res", "Resonance - emphasis at the cutoff." },
        { "Drive", "Saturation into the filter. Warmth at low settings, grit at high." },
        { "Mix", "Filter dry/wet. Below 100% the raw oscillator blends back in." },
    };

    if (juce::isPositiveAndBelow (target, (int) std::size (knobs)))
        return { knobs[target][0], knobs[target][1] };

    if (target >= macro1Knob && target <= macro4Knob)
    {
        // The number shown counts from 1, and the lane name adds 8: the first macro is Param 9 and
        // the fourth is Param 12.
        const int n = target - macro1Knob + 1;
        return { "Macro " + juce::String (n),
                 "Drag the grip onto any knob to map it. Drawable in the expression lane as Param " + juce::String (n + 8) + "." };
    }

    switch (target)
    {
        case glideKnob:          return { "Porta", "Glide between keyboard notes. Drawn pitch curves are never affected." };
        case filterToggleTarget: return { "Filter", "Enable or bypass the filter for every voice." };
        case filterTypeTarget:   return { "Filter Type", "Click the arrows: LP 12/24, HP, BP, Notch." };
        case velocityPadTarget:
            return { "Velocity curve", "Shapes velocity: in (soft-hard) -> out. No target of its own - route it with the grip, or right-click a knob, Modulate by Velocity." };
        case pressurePadTarget:
            return { "Pressure", "Per voice. End handle: depth. Drag mid-curve: bend the response. Dots = each note." };
        case slidePadTarget:     return { "Slide", "Per voice. End handle: depth. Drag mid-curve: bend the response." };
        case panPadTarget:
            return { "Pan", "Where each note's Pan lane lands - auto-wired per voice. Drag: base pan (up = R)." };
        default:                 return {};
    }
}

void SynthPage::paintHelp (juce::Graphics& g)
{
    // The box waits until the pointer has been on its target for longer than kHelpDelayMs, and it
    // stays away while a knob is being dragged.
    if (hover.target < 0 || knobDrag.knob >= 0 || now() - hover.enteredMs <= kHelpDelayMs)
        return;

    const auto help = helpFor (hover.target);

    // helpFor gives an empty title for a target it does not know, and then nothing is drawn.
    if (help.title.isEmpty())
        return;

    const auto bodyFont = font (VoiceStyle::juraMedium (10.5f));
    // The line count comes from the width of the unwrapped text and sets both the height of the
    // box and the room for the wrapped text.
    const int lines = helpLines (bodyFont.getStringWidthFloat (help.description));
    const auto box = helpBox (hover.pointer, lines);
    std::optional<juce::Graphics::ScopedSaveState> part;

    if (! enterPart (g, box.expanded (1.0f), part))
        return;

    // Set only once the box has reached the clip, so takeTimedRepaintArea keeps asking for its
    // area until it has been drawn.
    helpShown = true;

    g.setColour (juce::Colour (0xF20D1322));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

    g.setFont (font (VoiceStyle::sairaSemiBold (10.5f)));
    g.setColour (juce::Colour (0xFFC4D0E2));
    g.drawText (help.title, juce::Rectangle<float> { box.getX() + 10.0f, box.getY() + 5.0f, 212.0f, 13.0f },
                juce::Justification::centredLeft, true);

    g.setFont (bodyFont);
    g.setColour (juce::Colour (0xFF9FB0C8));
    // The description starts 20 units below the top with 13 units for each line, so two lines end
    // at 46.
    g.drawFittedText (help.description,
                      juce::Rectangle<float> { box.getX() + 10.0f, box.getY() + 20.0f, 212.0f, 13.0f * (float) lines }
                          .getSmallestIntegerContainer(),
                      juce::Justification::topLeft, lines, 0.9f);
}

//==================================================================================================
bool SynthPage::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::spaceKey)
        return false;

    // Answering true uses the key up, so with the setting off the space bar goes no further than
    // this page.
    if (! Settings::get().isSynthSpaceLock())
        return true;

    // The function set in the constructor hands the key to the owner's top-level window, and its
    // result decides whether the key counts as used.
    return forwardSpace != nullptr && forwardSpace (key);
}
