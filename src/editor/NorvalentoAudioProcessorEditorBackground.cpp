// What lies behind the editor's children (the window and toolbar backgrounds, the widgets'
// shadows, the transport cluster's backdrop, the logo, the version with its badge and the
// transport chip), the logo's mouse, and what is drawn over the children.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/EditorBackground.h"
#include "editor/EditorFramePainting.h"
#include "editor/EditorLogo.h"
#include "editor/MakerWebsite.h"
#include "processor/BuildVersion.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kShadow { 0x20000000 };
const juce::Colour kClusterTop { 0xE0080C14 };
const juce::Colour kClusterBottom { 0xF0040810 };
const juce::Colour kClusterSheen { 0x15FFFFFF };
const juce::Colour kClusterBorder { 0xFF475569 };
// The cast picks the 0 to 255 overload of withAlpha: a plain int would be ambiguous between that
// one and the float one. 0x38 is 56 of 255, about 22 percent white.
const juce::Colour kClusterSeparator = juce::Colours::white.withAlpha ((juce::uint8) 0x38);
const juce::Colour kBadge { 0xFFFBBF24 };
// Typed as uint8 so that withAlpha reads it on the 0 to 255 scale: 0xD9 is 217, about 85 percent
// opaque.
constexpr juce::uint8 kChipTextAlpha = 0xD9;
constexpr float kCutCornerRadius = 4.0f;
constexpr float kCutCornerCut = 7.0f;
/** A cluster body this high or lower has no room for its separators. */
constexpr float kSeparatorInset = 11.0f;

// The one outline shared by the widget shadows, the pill's shadow and the cluster, so a change to
// the radius or cut reaches all of them.
juce::Path cutCorner (juce::Rectangle<float> area)
{
    return VoiceStyle::makeCutCornerPath (area, kCutCornerRadius, kCutCornerCut);
}
} // namespace

//==================================================================================================
void NorvalentoAudioProcessorEditor::paintToolbarBand (juce::Graphics& g, juce::Rectangle<float> fill,
                                                       juce::Rectangle<float> gradient) const
{
    const auto bg = editorBackgroundColour (ThemeStore::get().getBackground());
    // The colour stops come from `gradient`, not `fill`, so a small patch gets the same shades as
    // the full band has at that height.
    g.setGradientFill (juce::ColourGradient::vertical (bg.brighter (0.028f), gradient.getY(), bg.darker (0.042f),
                                                       gradient.getBottom()));
    g.fillRect (fill);
}

// Runs before the children paint, so the widget covers most of its own shadow. The 2 pixel drop is
// fixed and does not follow the UI scale.
void NorvalentoAudioProcessorEditor::paintWidgetShadow (juce::Graphics& g, const juce::Component& widget) const
{
    if (! widget.isVisible())
        return;

    g.setColour (kShadow);
    g.fillPath (cutCorner (widget.getBounds().toFloat().translated (0.0f, 2.0f)));
}

// Draws with whatever colour the caller has set on `g`; paint() sets it once before the run of
// separators.
void NorvalentoAudioProcessorEditor::paintClusterSeparator (juce::Graphics& g, float x) const
{
    // The same half-pixel inset as the body in paint(); the two must stay equal or the lines drift
    // from the backdrop. The clamp to 0 keeps a sliver of a cluster from giving a negative size.
    const auto body = transportClusterRect.translated (0.5f, 0.5f)
                          .withSize (std::max (0.0f, transportClusterRect.getWidth() - 1.0f),
                                     std::max (0.0f, transportClusterRect.getHeight() - 1.0f));

    if (body.getHeight() <= 2.0f * kSeparatorInset)
        return;

    // Truncating x puts the line on a whole pixel column; a fractional x would smear it faintly
    // over two.
    g.fillRect (juce::Rectangle<float> ((float) (int) x, body.getY() + kSeparatorInset, 1.0f,
                                        body.getHeight() - 2.0f * kSeparatorInset));
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Theme and scale are read afresh on each paint, so a change of either shows at the next
    // repaint. Positions then build up from left to right: the logo sets x0, x0 and the measured
    // text set X, and X decides whether the chip fits.
    const auto& theme = ThemeStore::get();
    const float s = Settings::get().getUiScale();
    // Truncated to whole pixels: a scale of 1.25 gives 60, while 1.1 gives 52 from 52.8. halfBand
    // is taken from the truncated value, so the row centres on the band as drawn.
    const int TB = (int) (48.0f * s);
    const float W = (float) getWidth(), H = (float) getHeight();
    const float halfBand = (float) TB / 2.0f;
    const auto accent = theme.getAccent();
    const auto bg = editorBackgroundColour (theme.getBackground());
    const auto text = editorLogoTextColour (bg);

    // 1, 2.
    g.fillAll (bg);
    const juce::Rectangle<float> band (0.0f, 0.0f, W, std::min (H, (float) TB));
    paintToolbarBand (g, band, band);

    // 3, 4. The microphone and mixer buttons sit flush and cast none.
    for (const juce::Component* widget : { static_cast<juce::Component*> (&soundButton), static_cast<juce::Component*> (&playButton),
                                           static_cast<juce::Component*> (&recordButton), static_cast<juce::Component*> (&metronomeButton),
                                           static_cast<juce::Component*> (&bpmDisplay), static_cast<juce::Component*> (&followButton),
                                           static_cast<juce::Component*> (&revealButton), static_cast<juce::Component*> (&undoButton),
                                           static_cast<juce::Component*> (&redoButton), static_cast<juce::Component*> (&fileButton),
                                           static_cast<juce::Component*> (&synthTab), static_cast<juce::Component*> (&settingsButton),
                                           static_cast<juce::Component*> (&fullscreenButton) })
        paintWidgetShadow (g, *widget);

    if (outputModePill.isVisible())
    {
        g.setColour (kShadow);
        g.fillPath (cutCorner (outputModePill.getBounds().toFloat().translated (0.0f, 2.0f)));
    }

    // 5. One backdrop behind the five transport buttons.
    if (transportClusterRect.getWidth() > 0.0f && transportClusterRect.getHeight() > 0.0f)
    {
        const auto& c = transportClusterRect;
        g.setColour (kShadow);
        g.fillPath (cutCorner (c.translated (0.0f, 2.0f)));

        const juce::Rectangle<float> body (c.getX() + 0.5f, c.getY() + 0.5f, std::max (0.0f, c.getWidth() - 1.0f),
                                           std::max (0.0f, c.getHeight() - 1.0f));
        // One path serves both the fill and the border, so the stroke follows the edge of the fill
        // exactly.
        const auto shape = cutCorner (body);
        g.setGradientFill (juce::ColourGradient::vertical (kClusterTop, body.getY(), kClusterBottom, body.getBottom()));
        g.fillPath (shape);
        g.setColour (kClusterSheen);
        // With a body 200 wide the highlight runs from 4 to 195, stopping short of the corners at
        // both ends.
        g.fillRect (juce::Rectangle<float> (body.getX() + 4.0f, body.getY(), body.getWidth() - 9.0f, 1.0f));
        g.setColour (kClusterBorder);
        g.strokePath (shape, juce::PathStrokeType (0.8f));

        g.setColour (kClusterSeparator);
        // Measured from the body's left edge by the button's width, whereas the separators below
        // take their button's right edge in editor coordinates.
        paintClusterSeparator (g, body.getX() + (float) soundButton.getWidth());

        for (const juce::Component* button : { static_cast<juce::Component*> (&playButton),
                                               static_cast<juce::Component*> (&micButton),
                                               static_cast<juce::Component*> (&recordButton) })
            paintClusterSeparator (g, (float) button->getRight());
    }

    // 6. The logo is made again only when its colours change (a skin switch), never per paint.
    if (logoDrawable == nullptr || logoAccentColour != accent.getARGB() || logoTextColour != text.getARGB()
        || logoBackgroundColour != bg.getARGB())
    {
        logoDrawable = buildEditorLogo (accent, text, bg);
        logoAccentColour = accent.getARGB();
        logoTextColour = text.getARGB();
        logoBackgroundColour = bg.getARGB();
        ++logoBuildCount;
    }

    // 7. The artwork's anchor lands at (18 s, TB / 2).
    const float e = EditorLogo::kScaleNumerator * s / EditorLogo::kScaleDenominator;
    // Left edge of the version text when there is no logo: 32 at scale 1. With a logo it becomes
    // 38 plus the artwork's scaled width.
    float x0 = 18.0f * s + 14.0f * s;

    if (logoDrawable != nullptr)
    {
        // Scaling comes first, so the translation is in window pixels: the anchor goes to kAnchorX
        // * e, and adding 18 s - kAnchorX * e leaves it at 18 s.
        logoDrawable->draw (g, 1.0f, juce::AffineTransform::scale (e).translated (18.0f * s - EditorLogo::kAnchorX * e,
                                                                                  halfBand - EditorLogo::kAnchorY * e));
        // mouseMove and mouseDown test against this rectangle, so the clickable area follows the
        // scale only once the logo has been painted at it.
        logoHitRect = editorLogoHitRect (s, TB);
        x0 = 18.0f * s + 6.0f * s + EditorLogo::kDesignWidth * e + 8.0f * s + 6.0f * s;
    }

    // 8. The version line with its badge centred below it.
    const bool standalone = isStandalone();
    const auto versionFont = VoiceStyle::juraSemiBold (12.5f).withExtraKerningFactor (0.12f);
    const auto prefixFont = VoiceStyle::juraMedium (11.0f);
    const auto badgeFont = VoiceStyle::juraMedium (8.0f).withExtraKerningFactor (standalone ? 0.16f : 0.34f);
    const juce::String badge (editorBadgeText (standalone));
    const juce::String version (kBuildVersion);
    const float F = prefixFont.getStringWidthFloat ("v");
    const float N = versionFont.getStringWidthFloat (version) + 2.0f * s;
    const float Lb = badgeFont.getStringWidthFloat (badge);
    const float hA = versionFont.getHeight(), hC = badgeFont.getHeight();
    // Centres the two lines and their gap as one block. At scale 1 with heights 12 and 8 the block
    // is 23 high, so y0 is 24 - 11.5 = 12.5 and the badge starts at 27.5.
    const float y0 = halfBand - (hA + 3.0f * s + hC) / 2.0f;

    // 9.
    g.setColour (kBadge);
    g.setFont (badgeFont);
    // Half the difference between the version row and the badge: a row of 58 over a badge of 38
    // shifts it right by 10, and a wider badge starts left of x0. The extra 4 s of width makes up
    // for truncating Lb, which could otherwise bring on an ellipsis.
    g.drawText (badge, (int) ((F + 2.0f * s + N - Lb) / 2.0f + x0), (int) (hA + y0 + 3.0f * s),
                (int) Lb + (int) (4.0f * s), (int) hC, juce::Justification::centredLeft, true);

    // 10.
    g.setColour (accent);
    g.setFont (prefixFont);
    // Adding 1 before truncating rounds the width up, so the letter is not cut short.
    g.drawText ("v", (int) (x0 - 2.0f * s), (int) y0, (int) (F + 1.0f), (int) hA, juce::Justification::centredLeft, true);
    g.setColour (text);
    g.setFont (versionFont);
    g.drawText (version, (int) (F + x0 + 2.0f * s), (int) y0, (int) N, (int) hA, juce::Justification::centredLeft, true);

    // 11. The transport chip, unless the pill is in its way.
    const float X = x0 + F + 2.0f * s + N + 8.0f * s + 16.0f * s;

    // Cleared first, so a chip that no longer fits leaves an empty rectangle and not its last
    // position.
    statusChipBounds = {};

    if (editorStatusChipFits ((float) outputModePill.getX(), X, s))
    {
        // Both flags are loaded once per paint, so the text and the colour come from the same pair
        // of values.
        const auto chip = editorStatusChip (processor.transport.transportPlaying.load(), processor.transport.hostPlaying.load(),
                                            theme.getBackground(), theme.getCurrentSkin().playColor);
        // Encloses all that the chip draws: the dot starts at X and the text box ends at X + 100
        // s, with 2 pixels to spare on each side.
        statusChipBounds = { X - 2.0f, halfBand - 11.0f * s, 100.0f * s + 4.0f, 22.0f * s };
        // Passes the whole band as the gradient; using the chip's own height would squeeze the
        // full range of shades into it and show as a box.
        paintToolbarBand (g, statusChipBounds, { 0.0f, 0.0f, W, (float) TB });
        g.setColour (chip.colour);
        // The dot spans -2 s to 4 s around halfBand and the text box -6 s to 8 s, so both centre
        // on the same height, s below the middle.
        g.fillEllipse (X, halfBand - 2.0f * s, 6.0f * s, 6.0f * s);
        g.setColour (chip.colour.withAlpha (kChipTextAlpha));
        g.setFont (VoiceStyle::juraSemiBold (9.0f));
        g.drawText (chip.text, (int) (X + 10.0f * s), (int) (halfBand - 6.0f * s), (int) (90.0f * s), (int) (14.0f * s),
                    juce::Justification::centredLeft, true);
    }
}

void NorvalentoAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();

    // Every paint of the window passes here with the repainted area as its clip.
    const auto shown = [] (const juce::Component& c) { return c.isVisible() ? c.getBounds() : juce::Rectangle<int>(); };
    // A hidden component counts as an empty rectangle, and a union with an empty one returns the
    // other, so the last region is just the page on show.
    paintRegions.count (g, { getLocalBounds(), { 0, 0, W, roll.getY() }, shown (roll), shown (statusBar), shown (mixerPanel),
                             shown (hostedPage).getUnion (shown (builtInShell)) },
                        juce::Time::currentTimeMillis());
    // From here on, later drawing covers earlier: the bevel, the performance overlay, the
    // compatibility panel, then the rendering notice on top.
    paintEditorBevel (g, W, H);

    if (perfHud.perfHudVisible)
        paintPerfOverlay (g, capturePerfFigures(), perfHud, roll.getBounds(), juce::Time::getMillisecondCounterHiRes());

    if (quickStartPane.quickStartShown)
        paintSynthCompatibilityPanel (g);

    if (audioExport.renderInProgress)
        paintRenderingNotice (g, W, H);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    const bool hover = logoHitRect.contains (e.position);

    // The cursor is set only when the pointer crosses the logo's edge, not on each move.
    if (hover == logoHovered)
        return;

    logoHovered = hover;
    setMouseCursor (hover ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void NorvalentoAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // While the panel is up it takes every click; without the return, a click over the logo would
    // also open the product page behind it.
    if (quickStartPane.quickStartShown)
    {
        const auto p = e.getPosition();
        handleSynthInfoOverlayClick ((float) p.x, (float) p.y);
        return;
    }

    if (logoHitRect.contains (e.position))
        browser().openUrl (kMakerWebsite.productPage);
}

bool NorvalentoAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The result goes back to JUCE: true ends the key's journey here, false lets it pass on to the
    // parent component.
    return keyHandler.keyPressed (key);
}
