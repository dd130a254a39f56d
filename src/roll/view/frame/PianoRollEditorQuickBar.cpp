// The quick bar (paint pass step 19): eight action buttons floating at the grid's right edge, the
// Flip button with its slid-out twin, the Join length panel and the collapse tab. The painter
// moves the flyouts' slides on the high-resolution clock and repaints itself while one runs, so
// the animation does not wait for the roll's timer; it stores every rectangle it drew (and empties
// those of hidden parts) for the mouse code.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/RollQuickBar.h"
#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/KeptPath.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <array>

namespace
{
/** The colours of one frame, taken from the skin once. */
struct Palette
{
    // Picks between the light and dark variant of each fixed colour below; the accent comes from
    // the skin itself.
    bool light = false;
    juce::Colour accent;
};

/** The bar's icons as the painter last built them, each for its square: a bar repainted while the
    view scrolls draws them without building them again. */
struct QuickBarShapes
{
    // Indexed by the same k as paintActionIcon. Join and Arp draw plain rectangles and leave their
    // slots unused.
    std::array<KeptPath, RollQuickBarState::numActionButtons> actionIcons;
    /** The Flip button's icon and its twin's. */
    std::array<KeptPath, 2> flipIcons;
    KeptPath tabChevron;
};

QuickBarShapes& quickBarShapes()
{
    // One set per painting thread, so no lock is needed. It is shared by every roll painted on
    // that thread and holds no state beyond the shapes.
    thread_local QuickBarShapes shapes;
    return shapes;
}

// Scales the three colour channels and keeps alpha. The casts cut off the fraction, so 200 at
// 0.8333333 gives 166. Keep the factor between 0 and 1, or a channel may no longer fit its byte.
juce::Colour scaledRgb (juce::Colour c, float factor)
{
    return juce::Colour::fromRGBA ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                                   (juce::uint8) (c.getBlue() * factor), c.getAlpha());
}

// Paints the body of a button or panel in layers: shadow, gradient, edge lines, then the outline
// over them. Alpha is multiplied into each layer, so the whole face fades as one; the caller draws
// the icon or text afterwards and fades it separately.
void paintButtonFace (juce::Graphics& g, juce::Rectangle<float> b, float r, float alpha, bool accent, const Palette& p)
{
    // The shadow's strength follows the face: at alpha 0.35, 96 becomes 33.6 and rounds to 34. The
    // shadow call takes whole pixels, hence the rounded rectangle.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (96.0f * alpha)), 4, { 0, 3 })
        .drawForRectangle (g, b.toNearestInt());

    juce::Colour top, bottom, outline;

    if (accent)
    {
        top = scaledRgb (p.accent, 0.8333333f);
        bottom = scaledRgb (p.accent, 0.6451613f);
        outline = scaledRgb (p.accent, 0.5882353f);
    }
    else
    {
        top = juce::Colour (p.light ? 0xFFE2E8F0 : 0xFF0A0E18);
        bottom = juce::Colour (p.light ? 0xFFCBD5E1 : 0xFF050810);
        outline = juce::Colour (p.light ? 0xFF94A3B8 : 0xFF475569);
    }

    g.setGradientFill (keptLinearGradient (top.withMultipliedAlpha (alpha), { 0.0f, b.getY() },
                                           bottom.withMultipliedAlpha (alpha), { 0.0f, b.getBottom() }));
    g.fillRoundedRectangle (b, r);

    if (accent)
    {
        g.setColour (juce::Colours::white.withAlpha (0.18f * alpha));
        // Both lines stop r short of each side, so they do not stick out over the rounded corners.
        g.fillRect (b.getX() + r, b.getY(), b.getWidth() - 2.0f * r, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
        g.fillRect (b.getX() + r, b.getBottom() - 1.5f, b.getWidth() - 2.0f * r, 1.5f);
    }
    else
    {
        // These are byte alphas, 16 and 21 of 255, unlike the 0 to 1 fractions of the accent
        // branch.
        const auto line = p.light ? juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (16.0f * alpha))
                                  : juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (21.0f * alpha));
        g.setColour (line);
        g.fillRect (b.getX() + r, b.getY(), b.getWidth() - 2.0f * r, 1.0f);
    }

    g.setColour (outline.withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (b, r, 0.8f);
}

// Active with a selection gives the strongest colour. Otherwise the base colour is used: full when
// active, 0.72 with only a selection and 0.28 with neither.
juce::Colour iconColour (bool active, bool noteSelected, const Palette& p)
{
    if (active && noteSelected)
        return p.light ? juce::Colour (0xFF0F172A) : juce::Colours::white;

    const juce::Colour base (p.light ? 0xFF1E293B : 0xFFCBD5E1);
    return base.withAlpha (active ? 1.0f : (noteSelected ? 0.72f : 0.28f));
}

/** The icon of action button k in the square q (side Q); its shape is kept for the next frame. */
void paintActionIcon (juce::Graphics& g, KeptPath& kept, int k, juce::Rectangle<float> q)
{
    const float Q = q.getWidth();
    // Some icons are laid out on a grid of 24 units: a square of side 16.5 gives 0.6875 pixels per
    // unit. The others use fractions of the side through at().
    const float v = Q / 24.0f;
    const auto at = [&q, Q] (float fx, float fy) { return juce::Point<float> (q.getX() + fx * Q, q.getY() + fy * Q); };
    // The key is the square alone, which is enough because the builders depend on nothing else
    // that changes. All cases of one button share this single slot, so a case may call shape only
    // once; a second shape would need its own KeptPath.
    const auto shape = [&kept, &q] (auto&& build) -> const juce::Path&
    { return kept.get ({ q.getX(), q.getY(), q.getWidth(), q.getHeight() }, build); };
    const auto roundStroke = [] (float width)
    { return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    // Builds one horizontal line per height. A single span serves all heights; with several spans
    // there must be at least as many as heights, or the iterator runs past the list.
    const auto strokes = [&] (std::initializer_list<std::pair<float, float>> spans,
                              std::initializer_list<float> heights) -> const juce::Path&
    {
        return shape ([&] (juce::Path& p)
        {
            auto span = spans.begin();
            for (const float y : heights)
            {
                p.startNewSubPath (at (span->first, y));
                p.lineTo (at (span->second, y));
                if (spans.size() > 1)
                    ++span;
            }
        });
    };

    switch (k)
    {
        case 0: // Ramp
            g.fillPath (shape ([&] (juce::Path& p)
            {
                p.addTriangle (q.getX() + 3 * v, q.getY() + 20 * v, q.getX() + 20 * v, q.getY() + 20 * v,
                               q.getX() + 20 * v, q.getY() + 5 * v);
            }));
            break;
        case 1: // LFO: one period, up then down.
        {
            // Both control points of a half wave sit 0.433 from the middle. A cubic of this form
            // reaches three quarters of that, so the crest lies at about 0.5 - 0.325 = 0.175 of
            // the side. Subtracting goes up, since y grows downwards.
            const float bulge = 0.34f * 1.2734f;
            const float half = 0.48f;
            g.strokePath (shape ([&] (juce::Path& p)
            {
                p.startNewSubPath (at (0.02f, 0.5f));
                p.cubicTo (at (0.02f + 0.3642f * half, 0.5f - bulge), at (0.02f + 0.6358f * half, 0.5f - bulge),
                           at (0.5f, 0.5f));
                p.cubicTo (at (0.5f + 0.3642f * half, 0.5f + bulge), at (0.5f + 0.6358f * half, 0.5f + bulge),
                           at (0.98f, 0.5f));
            }), roundStroke (2.3f));
            break;
        }
        case 2: // Strum
            // The lines share their right end at 0.875 and start further left from top to bottom.
            g.strokePath (strokes ({ { 0.625f, 0.875f }, { 0.375f, 0.875f }, { 0.125f, 0.875f } },
                                   { 0.208f, 0.5f, 0.792f }),
                          roundStroke (3.0f));
            break;
        case 3: // Join: two overlapping rounded squares.
        {
            const float side = 0.583f * Q;
            // The second square starts at about 0.416, and with its side of 0.583 it ends just
            // inside the icon's square.
            const float second = 0.083f + 1.0f / 3.0f;
            g.drawRoundedRectangle ({ at (0.083f, 0.083f).x, at (0.083f, 0.083f).y, side, side }, 1.5f, 1.8f);
            g.drawRoundedRectangle ({ at (second, second).x, at (second, second).y, side, side }, 1.5f, 1.8f);
            break;
        }
        case 4: // Chop: scissors and a dashed cut.
        {
            const float ring = 0.24f * Q;
            g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (at (0.2f, 0.3f)), 1.8f);
            g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (at (0.2f, 0.7f)), 1.8f);
            // The two crossing blades and the two dashes are separate subpaths of one path, so
            // they fit the one kept slot and share a stroke. The rings are drawn directly, with a
            // thinner line.
            g.strokePath (shape ([&] (juce::Path& p)
            {
                p.startNewSubPath (at (0.3f, 0.37f));
                p.lineTo (at (0.52f, 0.6f));
                p.startNewSubPath (at (0.3f, 0.63f));
                p.lineTo (at (0.52f, 0.4f));
                p.startNewSubPath (at (0.583f, 0.5f));
                p.lineTo (at (0.667f, 0.5f));
                p.startNewSubPath (at (0.833f, 0.5f));
                p.lineTo (at (0.917f, 0.5f));
            }), roundStroke (2.0f));
            break;
        }
        case 5: // Unison
            g.strokePath (strokes ({ { 0.125f, 0.875f } }, { 0.208f, 0.5f, 0.792f }), roundStroke (2.6f));
            break;
        case 6: // Arp: three steps rising to the right.
            // The corners are in the grid of 24 units. Their y falls from 15 to 4, which makes the
            // steps rise; the last one ends at 22.
            for (const auto& corner : { juce::Point<float> (2, 15), juce::Point<float> (9.5f, 9.5f), juce::Point<float> (17, 4) })
                g.fillRoundedRectangle (q.getX() + corner.x * v, q.getY() + corner.y * v, 5 * v, 4 * v, 1.2f * v);
            break;
        case 7: // Quantize: a line and two bars snapped to it.
        {
            g.strokePath (shape ([&] (juce::Path& p)
            {
                p.startNewSubPath (at (0.12f, 0.04f));
                p.lineTo (at (0.12f, 0.96f));
            }), roundStroke (2.6f));
            // Each bar is given by two opposite corners. Both start at 0.26, just right of the
            // line, and differ only in length.
            g.fillRoundedRectangle (juce::Rectangle<float> (at (0.26f, 0.12f), at (0.94f, 0.4f)), 2.0f);
            g.fillRoundedRectangle (juce::Rectangle<float> (at (0.26f, 0.58f), at (0.7f, 0.86f)), 2.0f);
            break;
        }
        default:
            break;
    }
}

// Draws two triangles that mirror each other across the centre of a 256 unit square, one above the
// other when vertical and side by side otherwise.
void paintFlipIcon (juce::Graphics& g, KeptPath& kept, juce::Rectangle<float> q, bool vertical)
{
    const float u = q.getWidth() / 256.0f;
    const auto pt = [&] (float x, float y) { return juce::Point<float> (q.getX() + x * u, q.getY() + y * u); };

    // The direction is part of the key because the same square shows either icon; without it, a
    // change of direction would keep drawing the old shape.
    const auto place = { q.getX(), q.getY(), q.getWidth(), q.getHeight(), vertical ? 1.0f : 0.0f };

    g.fillPath (kept.get (place, [&] (juce::Path& p)
    {
        if (vertical)
        {
            // Mirrored about y = 128: the bases at 104 and 152 and the tips at 40 and 216 lie
            // equally far from it. The other branch does the same with x.
            p.addTriangle (pt (56, 104), pt (216, 104), pt (56, 40));
            p.addTriangle (pt (56, 152), pt (216, 152), pt (56, 216));
        }
        else
        {
            p.addTriangle (pt (40, 200), pt (104, 200), pt (104, 40));
            p.addTriangle (pt (152, 200), pt (216, 200), pt (152, 40));
        }
    }));
}
} // namespace

// Measures the bar once for the frame, then paints the buttons, the two flyouts and the tab from
// those measures. Each rectangle is stored as it is computed, so what the mouse code sees matches
// the last paint.
void PianoRollEditor::paintQuickBar (juce::Graphics& g)
{
    auto& bar = quickBar;
    auto& shapes = quickBarShapes();
    const int width = getWidth();
    const float u = Settings::get().getUiScale();
    // The help overlay's top limits the layout only while the overlay is open; the huge value
    // otherwise stands for no limit.
    const auto m = RollQuickBar::computeMeasures (getGridArea(), getGridBottom(),
                                                  panels.helpOverlayOpen ? bar.helpOverlayTop : 1.0e9f, width, u);
    const float s = m.s, r = m.gap;

    Palette p;
    p.light = ThemeStore::get().isCurrentSkinLight();
    p.accent = ThemeStore::get().getAccent();
    // A focus note counts as a selection even when the set of selected notes is empty.
    const bool selected = ! selection.selectedNoteIds.empty() || selection.focusNoteId >= 0;
    const float iconSide = 16.5f * s;
    const auto iconSquare = [iconSide] (juce::Rectangle<float> b)
    { return juce::Rectangle<float> (iconSide, iconSide).withCentre (b.getCentre()); };

    // 1. Collapsed: only the tab.
    if (tools.quickBarCollapsed)
    {
        // Emptied so that rectangles from the last expanded frame do not stay behind for parts no
        // longer drawn. The flyouts are not stepped while the bar is collapsed.
        bar.quickBarButtonBounds = {};
        bar.flipButtonBounds = {};
        bar.joinFlyoutBounds = {};
    }
    else
    {
        // 2. Action buttons.
        for (int k = 0; k < RollQuickBarState::numActionButtons; ++k)
        {
            const auto b = m.button (k);
            // Stored for every button, also when it is drawn faintly because nothing is selected.
            bar.quickBarButtonBounds[(size_t) k] = b;
            const auto look = RollQuickBar::actionButtonLook (k, bar, selected);
            paintButtonFace (g, b, r, look.alpha, look.accent, p);
            g.setColour (iconColour (look.active, selected, p));
            paintActionIcon (g, shapes.actionIcons[(size_t) k], k, iconSquare (b));
        }

        // The clock is read only while a flyout moves, so an idle bar costs no clock read.
        const bool atRest = RollQuickBar::isFlyoutAtRest (bar.flipFlyout) && RollQuickBar::isFlyoutAtRest (bar.joinFlyout);
        // The 0 is never used as a time, since both steps below are skipped at rest. While one
        // moves, both flyouts are stepped with this same reading.
        const double now = atRest ? 0.0 : clocks.getHighResolutionMs();
        bool keepSliding = false;

        // 3. Flip group.
        {
            auto& flip = bar.flipFlyout;
            if (! atRest)
                keepSliding = RollQuickBar::stepFlyout (flip, now) || keepSliding;
            const auto b = m.button (RollQuickBar::kFlipRow);
            bar.flipButtonBounds[0] = b;
            // The two factors multiply: without a selection, closed and at a bar opacity of 0.8,
            // alpha is 0.35 * 0.6 = 0.21.
            const float alpha = (selected ? 1.0f : 0.35f) * (flip.open ? bar.quickBarOpacity : bar.quickBarOpacity * 0.75f);
            paintButtonFace (g, b, r, alpha, flip.open && selected, p);
            g.setColour (iconColour (flip.open, selected, p));
            paintFlipIcon (g, shapes.flipIcons[0], iconSquare (b), bar.flipVertical);

            // Below this threshold the twin counts as hidden: it is not drawn and its rectangle is
            // emptied.
            if (flip.anim > 0.01f)
            {
                // The left edge moves from m.x to m.x - m.width - r as anim goes from 0 to 1. At 1
                // the twin leaves a gap of r before the bar; at 0.5 it has gone half the way.
                const auto twin = b.withX (m.x - (m.width + r) * flip.anim);
                bar.flipButtonBounds[1] = twin;
                paintButtonFace (g, twin, r, flip.anim * alpha, false, p);
                g.setColour (iconColour (false, true, p).withMultipliedAlpha (flip.anim));
                // The twin offers the direction the main button does not show, hence the negation.
                paintFlipIcon (g, shapes.flipIcons[1], iconSquare (twin), ! bar.flipVertical);
            }
            else
            {
                bar.flipButtonBounds[1] = {};
            }
        }

        // 4. Join panel.
        {
            auto& join = bar.joinFlyout;
            // The step must stay on the left of the ||. On the right it would be skipped whenever
            // Flip is still sliding, and the Join panel would stand still until then.
            if (! atRest)
                keepSliding = RollQuickBar::stepFlyout (join, now) || keepSliding;

            if (join.anim > 0.01f)
            {
                const float a = join.anim;
                const float panelWidth = 118.0f * s;
                // Slides left like the Flip twin, but over its own width plus the gap, and stays
                // level with the Join button's row.
                const auto panel = juce::Rectangle<float> (m.x - (panelWidth + r) * a, m.rowTop (RollQuickBar::kJoinButton),
                                                           panelWidth, m.height);
                // The two arrow areas take 22 units at each end. At scale 1 that leaves 118 - 44 =
                // 74 for the label between them.
                const auto left = panel.withWidth (22.0f * s);
                const auto right = panel.withTrimmedLeft (panelWidth - 22.0f * s);
                // The order is panel, left arrow, right arrow. Both arrow areas lie inside the
                // panel, so a point on an arrow is in the panel too.
                bar.joinFlyoutBounds = { panel, left, right };
                paintButtonFace (g, panel, r, a, false, p);

                g.setColour (juce::Colour (p.light ? 0xFF1E293B : 0xFFCBD5E1).withAlpha (a));
                drawChevron (g, left, true);
                drawChevron (g, right, false);
                g.setFont (VoiceStyle::sairaSemiBold (10.5f));
                const auto textBox = juce::Rectangle<float> (std::max (0.0f, panelWidth - 44.0f * s), m.height)
                                         .withCentre (panel.getCentre());
                // The last argument shortens a label that does not fit with an ellipsis.
                g.drawText (getJoinLengthLabel(), textBox.toNearestInt(), juce::Justification::centred, true);
            }
            else
            {
                bar.joinFlyoutBounds = {};
            }
        }

        // Asks for the next frame from within this one, which keeps the slide running. The chain
        // ends once neither step reports movement.
        if (keepSliding)
            repaintRoll();
    }

    // 5. Collapse tab.
    const auto tab = RollQuickBar::tabBounds (m, width, tools.quickBarCollapsed);
    // Set in both states, since the tab is the one part that is also drawn while the bar is
    // collapsed.
    bar.quickBarTabBounds = tab;

    if (bar.quickBarTabHover)
    {
        g.setColour (juce::Colour (0xCC1E293B));
        g.fillRoundedRectangle (tab, 3.0f);
        g.setColour (juce::Colour (0xFF334155));
        g.drawRoundedRectangle (tab, 3.0f, 0.7f);
    }

    const float cx = tab.getCentreX(), cy = tab.getCentreY();
    // A positive tip lies below the centre, so the chevron points down when collapsed and up when
    // expanded.
    const float tip = tools.quickBarCollapsed ? 3.6f : -3.6f;
    // The sign of tip is part of the key, so collapsing the bar rebuilds the chevron even if its
    // centre stays put. For a tip of 3.6 the arms end 2.4 above the centre, and for -3.6
    // everything is mirrored.
    const auto& chevron = shapes.tabChevron.get ({ cx, cy, tip }, [cx, cy, tip] (juce::Path& path)
    {
        path.startNewSubPath (cx - 9.0f, cy - tip * 2.4f / 3.6f);
        path.lineTo (cx, cy + tip);
        path.lineTo (cx + 9.0f, cy - tip * 2.4f / 3.6f);
    });
    // The chevron is drawn faintly even without hover, so the tab can be found when its background
    // is not painted.
    g.setColour (juce::Colour (0xFFCBD5E1).withAlpha (bar.quickBarTabHover ? 0.85f : 0.22f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
