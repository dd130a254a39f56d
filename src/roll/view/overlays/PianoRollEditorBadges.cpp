// The roll's small fixed elements: the audio scan's progress and failure boxes (paint pass step 35),
// the voice-pitch and sounding-pitch markers at the keyboard edge (39), the link and help buttons
// (45), the shortcuts button (46), the disabled overlay (51), the banner (52), the computer-keyboard
// warning (55) and the REC ARMED badge (65), with their hit rectangles. Their numbers are
// RollNotices'; every text is drawn with an ellipsis when it does not fit.

#include "roll/view/PianoRollEditor.h"

#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/frame/RollQuickBar.h"
#include "roll/view/overlays/RollNotices.h"
#include "ui/foundation/KeptPath.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kSlate { 0xFF475569 };
const juce::Colour kIconOnLight { 0xFF1E293B };
const juce::Colour kIconOnDark { 0xFFB0BEC5 };
const juce::Colour kVoiceGreen { 0xFF22C55E };
// The colour of kVoiceGreen at alpha 0x55, one third; change the two together.
const juce::Colour kVoiceBar { 0x5522C55E };
const juce::Colour kSecondPitchGrey { 0xAA94A3B8 };
const juce::Colour kRecRed { 0xFFEF4444 };
const juce::Colour kAmber { 0xFFFBBF24 };
/** Room left between the quick bar's column and the corner buttons moved beside it. */
constexpr float kCornerButtonGap = 6.0f;

/** Text in its rectangle taken to whole pixels, with an ellipsis when it does not fit. */
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification = juce::Justification::centred)
{
    g.drawText (text, area.toNearestInt(), justification, true);
}

/** A marker at the keyboard's edge: a thin bar into the grid and an outlined dot on the edge. */
void drawPitchMarker (juce::Graphics& g, float edge, float y, juce::Colour bar, float barLength, juce::Colour dot,
                      float outlineAlpha)
{
    g.setColour (bar);
    g.fillRect (edge, y - 0.75f, barLength, 1.5f);
    // The dot spans 10 to 2 pixels left of the edge, so it lies on the keys while the bar starts
    // at the edge and runs right; both are centred on y.
    const juce::Rectangle<float> disc (edge - 10.0f, y - 4.0f, 8.0f, 8.0f);
    g.setColour (dot);
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black.withAlpha (outlineAlpha));
    g.drawEllipse (disc, 1.0f);
}

/** The chain-link icon: a bar and two open links, on a 24-unit grid of unit u from (ox, oy). */
void addChainLink (juce::Path& path, float ox, float oy, float u)
{
    // Maps icon units to pixels, so the coordinates below stay those of the 24-unit grid at every
    // size.
    const auto p = [ox, oy, u] (float x, float y) { return juce::Point<float> (ox + x * u, oy + y * u); };

    path.startNewSubPath (p (8.0f, 12.0f));
    path.lineTo (p (16.0f, 12.0f));

    path.startNewSubPath (p (9.0f, 17.0f));
    path.lineTo (p (7.0f, 17.0f));
    // Two quarter circles of radius 5 around (7, 12). The control points lie 0.5523 of the radius
    // along the tangents: 7 - 5 * 0.5523 = 4.2385. The right link mirrors them around (17, 12).
    path.cubicTo (p (4.2385f, 17.0f), p (2.0f, 14.7615f), p (2.0f, 12.0f));
    path.cubicTo (p (2.0f, 9.2385f), p (4.2385f, 7.0f), p (7.0f, 7.0f));
    path.lineTo (p (9.0f, 7.0f));

    path.startNewSubPath (p (15.0f, 7.0f));
    path.lineTo (p (17.0f, 7.0f));
    path.cubicTo (p (19.7615f, 7.0f), p (22.0f, 9.2385f), p (22.0f, 12.0f));
    path.cubicTo (p (22.0f, 14.7615f), p (19.7615f, 17.0f), p (17.0f, 17.0f));
    path.lineTo (p (15.0f, 17.0f));
}

/** The text of the help buttons, made once: they are drawn every frame. */
const juce::String kQuestionMark ("?");

/** The help button's face: the framework's plain font at the button's size, made again only when
    the UI scale changes. */
const juce::Font& helpMarkFont (float height)
{
    // No real height is negative, so the first call on each thread makes the font. The returned
    // reference is to this thread's one font, which a later call with another height replaces.
    thread_local float madeHeight = -1.0f;
    thread_local juce::Font font;

    if (madeHeight != height)
    {
        font = juce::Font (height);
        madeHeight = height;
    }

    return font;
}
} // namespace

// Takes a fractional pitch, so a marker can stand between two rows; the half row moves it from the
// value of pitchToYFractional to the middle of the row.
float PianoRollEditor::rowCentreY (double pitch) const noexcept
{
    return pitchToYFractional (pitch) + getRowHeight() * 0.5f;
}

// Draws one line twice: first a black shadow two scaled pixels right and down, then the white text
// over it. The shadow takes 0.7 of the line's alpha, so both fade together.
void PianoRollEditor::drawBannerLine (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                      float centreX, float top, float width, float alpha)
{
    const float s = Settings::get().getUiScale();
    const juce::Rectangle<float> area (centreX - width / 2.0f, top, width, font.getHeight());

    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.7f * alpha));
    drawText (g, text, area.translated (2.0f * s, 2.0f * s));
    g.setColour (juce::Colours::white.withAlpha (alpha));
    drawText (g, text, area);
}

//==================================================================================================
void PianoRollEditor::paintScanStatus (juce::Graphics& g)
{
    // Emptied before any return, so that a scan that has ended leaves no cancel rectangle behind;
    // only the importing branch sets it again.
    notices.scanCancelRect = {};

    if (audioScan == nullptr)
        return;

    const auto centre = getGridArea().getCentre();

    // A running import comes before any failure: this branch returns, so the failure box below is
    // reached only when nothing is being imported.
    if (audioScan->isImporting())
    {
        const float progress = audioScan->getProgress();
        const auto box = RollNotices::scanProgressBox (centre, progress);

        g.setColour (juce::Colour (0xEE0A1520));
        g.fillRoundedRectangle (box.box, 8.0f);
        g.setColour (juce::Colour (0x44FFFFFF));
        g.drawRoundedRectangle (box.box, 8.0f, 1.0f);

        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        g.setColour (juce::Colour (0xFF7DD3FC));
        drawText (g, RollNotices::scanProgressText (progress), box.textArea);

        g.setColour (juce::Colour (0x33FFFFFF));
        g.fillRoundedRectangle (box.track, 4.0f);

        if (! box.fill.isEmpty())
        {
            g.setColour (juce::Colour (0xFF22D3EE));
            g.fillRoundedRectangle (box.fill, 4.0f);

            // The shimmer moves only while something repaints the roll (the scan's tick does).
            const double t = clocks.getHighResolutionMs();
            // The sine is moved to 0..1 and scaled, so the white layer's alpha swings between 0
            // and 0.3. One swing takes 2 pi / 0.004, about 1571 ms.
            const float shimmer = 0.3f * (0.5f + 0.5f * static_cast<float> (std::sin (t * 0.004)));
            g.setColour (juce::Colours::white.withAlpha (shimmer));
            // Covers only the left half of the filled part, so it widens along with the progress.
            g.fillRoundedRectangle (box.fill.withWidth (box.fill.getWidth() / 2.0f).withHeight (12.0f), 4.0f);
        }

        notices.scanCancelRect = box.cancel;
        g.setColour (juce::Colour (0x66FFFFFF));
        g.fillRoundedRectangle (box.cancel, 3.0f);
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (10.0f));
        drawText (g, "X", box.cancel);
        return;
    }

    // There are two kinds of failure: hasFailed selects the fixed memory text, otherwise
    // getImportFailure supplies the detail line. An empty string there means that nothing failed,
    // and no box is drawn.
    const bool outOfMemory = audioScan->hasFailed();
    const auto failure = outOfMemory ? juce::String() : audioScan->getImportFailure();

    if (! outOfMemory && failure.isEmpty())
        return;

    // Half of the fixed 300 by 40 box on each side of the grid's centre. The sizes here are plain
    // pixels, not multiplied by the UI scale.
    const float left = centre.x - 150.0f;
    const float top = centre.y - 20.0f;
    const juce::Rectangle<float> box (left, top, 300.0f, 40.0f);

    g.setColour (juce::Colour (0xEE1A0A0A));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (0xAAEF4444));
    g.drawRoundedRectangle (box, 8.0f, 1.0f);

    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    g.setColour (juce::Colour (0xFFFCA5A5));
    // The dash is not ASCII, so both texts have to pass through fromUTF8 instead of the plain
    // String constructor.
    drawText (g, juce::String::fromUTF8 (outOfMemory ? "Scan failed \xe2\x80\x94 not enough memory"
                                                     : "Scan failed \xe2\x80\x94 the file could not be read"),
              { left, top, 300.0f, 22.0f });
    g.setFont (VoiceStyle::juraMedium (7.5f));
    g.setColour (juce::Colour (0xAAEF4444));
    // The second line's area starts 4 pixels above the end of the first one's and closes at the
    // box's bottom: 18 + 22 = 40.
    drawText (g, outOfMemory ? juce::String ("Try a larger FFT size or shorter audio file") : failure,
              { left, top + 18.0f, 300.0f, 22.0f });
}

// Draws the voice's marker first and then one marker for each sounding channel, so the channels'
// dots cover the voice's where they meet. The voice part needs no processor; the channel part
// does.
void PianoRollEditor::paintPitchMarkers (juce::Graphics& g)
{
    const float edge = static_cast<float> (view.keyboardWidth);
    const float top = static_cast<float> (view.gridTop);
    const float bottom = static_cast<float> (getHeight());
    // A marker is judged by its centre line alone, with both limits excluded: one that lies
    // exactly on the grid's top is not drawn.
    const auto visible = [top, bottom] (float y) { return y > top && y < bottom; };

    // Index 1 holds the main pitch and index 0 the second one. A value of 0 or less means that
    // there is no pitch to mark.
    const float second = voice.voicePitchMarker[0];
    const float live = voice.voicePitchMarker[1];

    if (live > 0.0f)
    {
        if (const float y = rowCentreY (live); visible (y))
        {
            // The grey dot appears only beside a main marker and only when the two differ by more
            // than 0.03: 60.00 and 60.02 show one dot, 60.00 and 60.20 show two. It is drawn
            // first, so the green dot stays on top.
            if (second > 0.0f && std::abs (second - live) > 0.03f)
            {
                g.setColour (kSecondPitchGrey);
                g.fillEllipse (edge - 9.0f, rowCentreY (second) - 3.0f, 6.0f, 6.0f);
            }

            drawPitchMarker (g, edge, y, kVoiceBar, 26.0f, kVoiceGreen, 0.5f);
        }
    }

    if (processor == nullptr)
        return;

    const auto& monitoring = processor->monitoring;
    // The mask is loaded once, so the early return and the loop agree on the channels. Each pitch
    // is loaded on its own later and may be newer than the mask.
    const juce::int32 channels = monitoring.displayPitchChannels.load();

    if (channels == 0)
        return;

    const auto accent = ThemeStore::get().getAccent();

    for (int channel = 0; channel < 16; ++channel)
    {
        // Bit n stands for channel n, counted from 0: a mask of 5 draws channels 0 and 2.
        if ((channels & (1 << channel)) == 0)
            continue;

        const float y = rowCentreY (monitoring.channelDisplayPitch[(size_t) channel].load());

        if (! visible (y))
            continue;

        drawPitchMarker (g, edge, y, accent.withAlpha (0.3f), 22.0f, accent, 0.55f);
    }
}

// Works in a fixed order: place the buttons, move them clear of the quick bar, store their
// rectangles, and only then decide whether to draw. The stored rectangles therefore match the
// drawn places, and anything that moves a button belongs before the storing.
void PianoRollEditor::paintLinkAndHelpButtons (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    auto buttons = RollNotices::cornerButtons (getGridArea(), getGridBottom(), s);

    // A short grid (a small window with the EXPRESSION panel open) squeezes the quick bar's column
    // down to the buttons' rows: they then stand left of the column instead of on its last icons.
    if (! tools.quickBarCollapsed)
    {
        // With the help overlay closed its top is passed as 1.0e9, far below any window. The
        // measures must come from the same grid and scale as the buttons, or the overlap test
        // below compares unlike places.
        const auto bar = RollQuickBar::computeMeasures (getGridArea(), getGridBottom(),
                                                        panels.helpOverlayOpen ? quickBar.helpOverlayTop : 1.0e9f,
                                                        getWidth(), s);
        // The union of the first button and the tab also covers whatever lies between them, so one
        // rectangle stands for the whole column.
        const auto column = bar.button (0).getUnion (RollQuickBar::tabBounds (bar, getWidth(), false));

        // Only the link button is tested, but both are moved by the same amount, which keeps their
        // spacing.
        if (column.getBottom() > buttons.link.getY() && column.getX() < buttons.link.getRight())
        {
            // Brings the link button's right edge to one gap left of the column: with that edge at
            // 900, the column at 880 and a scale of 1, the shift is 26 and the edge lands at 874.
            const float shift = buttons.link.getRight() - column.getX() + kCornerButtonGap * s;
            buttons.link.translate (-shift, 0.0f);
            buttons.help.translate (-shift, 0.0f);
        }
    }

    // Stored also while hidden: the mouse code may still take a click there.
    notices.linkButtonRect = buttons.link;
    notices.helpButtonRect = buttons.help;

    if (panels.helpOverlayOpen)
        return;

    const auto& theme = ThemeStore::get();
    const auto accent = theme.getAccent();
    // Without a processor there is nothing to count against, so the number is 0 and only an open
    // link panel lights the button.
    const int others = processor != nullptr ? InstanceRegistry::get().countOtherInstances (processor) : 0;
    const bool active = panels.linkPanelOpen || others > 0;
    const auto colour = active ? accent : kSlate;

    g.setColour (colour.withAlpha (active ? 0.2f : 0.12f));
    g.fillRoundedRectangle (buttons.link, 6.0f * s);
    g.setColour (colour.withAlpha (active ? 0.6f : 0.35f));
    g.drawRoundedRectangle (buttons.link, 6.0f * s, s);

    // The 24 units of the icon take 14 scaled pixels. Starting 12 units left of and above the
    // centre puts the middle of the icon's grid on the middle of the button.
    const float u = 14.0f * s / 24.0f;
    const auto centre = buttons.link.getCentre();
    g.setColour (active ? accent : (theme.isCurrentSkinLight() ? kIconOnLight : kIconOnDark));
    // The icon stands still while the roll scrolls: built once for its place and kept.
    thread_local KeptPath chainLink;
    const float ox = centre.x - 12.0f * u, oy = centre.y - 12.0f * u;
    // The path is kept under the key (ox, oy, u), which is all that the lambda uses. An icon that
    // came to depend on another value would need it in the key too, or an outdated path would be
    // drawn.
    g.strokePath (chainLink.get ({ ox, oy, u }, [ox, oy, u] (juce::Path& path) { addChainLink (path, ox, oy, u); }),
                  juce::PathStrokeType (2.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (others > 0)
    {
        // At scale 1 the badge is 14 pixels wide and starts 8 inside the button's right edge, so
        // it sticks out 6 to the right and 1 above. Drawn after the icon, it lies on top.
        const juce::Rectangle<float> badge (buttons.link.getRight() - 8.0f * s, buttons.link.getY() - s, 14.0f * s, 14.0f * s);
        g.setColour (accent);
        g.fillEllipse (badge);
        g.setColour (juce::Colours::white);
        g.setFont (VoiceStyle::juraSemiBold (8.0f));
        drawText (g, juce::String (others), badge);
    }

    g.setColour (accent.withAlpha (0.15f));
    g.fillRoundedRectangle (buttons.help, 6.0f * s);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (buttons.help, 6.0f * s, s);
    g.setColour (accent);
    g.setFont (helpMarkFont (14.0f * s));
    drawText (g, kQuestionMark, buttons.help);
}

void PianoRollEditor::paintShortcutsButton (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    // Unlike the link and help rectangles this one is not stored here; it follows from the grid
    // and the scale alone.
    const auto button = RollNotices::shortcutsButton (getGridArea(), s);

    g.setColour (panels.shortcutsPanelOpen ? ThemeStore::get().getAccent() : kSlate);
    g.fillRoundedRectangle (button, 4.0f * s);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (VoiceStyle::juraSemiBold (9.5f));
    drawText (g, kQuestionMark, button);
}

void PianoRollEditor::paintDisabledOverlay (juce::Graphics& g)
{
    // A missing flag counts as enabled, so an editor without one never shows the overlay.
    if (pluginDisabledFlag == nullptr || ! pluginDisabledFlag->load())
        return;

    const float s = Settings::get().getUiScale();
    const auto grid = getGridArea();
    const juce::String title ("NORVALENTO DISABLED");
    const juce::String detail ("Re-enable the plugin in your DAW to resume");
    const auto titleFont = VoiceStyle::juraSemiBold (22.0f);
    const auto detailFont = VoiceStyle::juraMedium (11.0f);

    g.setColour (juce::Colour (0xCC0A0A14));
    g.fillRect (grid);

    // The box is sized from the measured texts, so the fonts measured here must be the ones set
    // for drawing below; a larger one could end in an ellipsis.
    const auto box = RollNotices::disabledBox (grid, titleFont.getStringWidthFloat (title),
                                               detailFont.getStringWidthFloat (detail), s);
    g.setColour (juce::Colour (0xEE1A1A2E));
    g.fillRoundedRectangle (box, 12.0f * s);
    g.setColour (juce::Colour (0x66FF4444));
    g.drawRoundedRectangle (box, 12.0f * s, 1.5f * s);

    g.setFont (titleFont);
    g.setColour (juce::Colour (0xFFFF6666));
    // At scale 1 the title takes 12 to 40 pixels below the box's top and the detail 44 to 64,
    // which leaves 4 between them.
    drawText (g, title, { box.getX(), box.getY() + 12.0f * s, box.getWidth(), 28.0f * s });
    g.setFont (detailFont);
    g.setColour (juce::Colour (0xBB94A3B8));
    drawText (g, detail, { box.getX(), box.getY() + 44.0f * s, box.getWidth(), 20.0f * s });
}

void PianoRollEditor::paintBanner (juce::Graphics& g)
{
    // Reads the state that showBanner sets and fadeBanner steps, and changes none of it, so extra
    // repaints do not speed up the fade.
    if (! notices.bannerActive || notices.bannerAlpha <= 0.0f)
        return;

    const float s = Settings::get().getUiScale();
    const float alpha = notices.bannerAlpha;
    const auto titleFont = VoiceStyle::juraSemiBold (18.0f);
    const auto detailFont = VoiceStyle::juraMedium (13.0f);
    const auto layout = RollNotices::bannerLayout (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                                   notices.bannerRise,
                                                   titleFont.getStringWidthFloat (notices.bannerLine1),
                                                   detailFont.getStringWidthFloat (notices.bannerLine2), s);

    // The box keeps its height with an empty detail line.
    g.setColour (juce::Colours::black.withAlpha (alpha * 0.65f));
    g.fillRoundedRectangle (layout.box, 10.0f * s);

    drawBannerLine (g, notices.bannerLine1, titleFont, layout.centreX, layout.textTop, layout.textWidth, alpha);
    // The detail is dimmer than the title throughout the fade: at a banner alpha of 0.5 the title
    // has 0.5, the detail 0.375 and the detail's shadow about 0.26.
    drawBannerLine (g, notices.bannerLine2, detailFont, layout.centreX, layout.textTop + 34.0f * s, layout.textWidth,
                    alpha * 0.75f);
}

void PianoRollEditor::paintComputerKeyboardWarning (juce::Graphics& g)
{
    // Emptied before the test, so that a hidden warning keeps no rectangle from an earlier frame.
    notices.keyboardWarningRect = {};

    // Any one of these four open panels hides the warning, even while the computer keyboard is
    // still on.
    if (! tools.computerKeyboardMidiOn || panels.shortcutsPanelOpen || panels.designPanelOpen
        || panels.helpOverlayOpen || panels.preferencesPanelOpen)
        return;

    const float s = Settings::get().getUiScale();
    const auto text = juce::String::fromUTF8 ("  Some Shortcuts disabled \xe2\x80\x94 Computer Keyboard active  ");
    const auto font = VoiceStyle::juraSemiBold (11.0f);

    // The embedded face has no warning sign: the signs at both ends are drawn.
    const float signWidth = font.getHeight() * 0.8f;
    const float textWidth = font.getStringWidthFloat (text);
    // One sign at each end. The spaces at both ends of the text are part of its measured width and
    // keep the signs off the words.
    const float lineWidth = textWidth + 2.0f * signWidth;
    const auto area = RollNotices::keyboardWarning (getGridArea(), lineWidth, s);
    notices.keyboardWarningRect = area;

    g.setColour (juce::Colour (0xE00F172A));
    g.fillRoundedRectangle (area, 6.0f * s);
    g.setColour (kAmber.withAlpha (0.3f));
    g.drawRoundedRectangle (area, 6.0f * s, s);

    // Centres the line in the box, but starts at the box's left edge when the line is wider than
    // the box.
    const float left = std::max (area.getX(), area.getCentreX() - lineWidth / 2.0f);
    // In a narrow box the text gives way, not the signs: with signs of 10, a text of 280 and a box
    // of 200, the text gets 180 and the right sign still ends at the box's edge.
    const float textArea = std::min (textWidth, area.getWidth() - 2.0f * signWidth);
    const auto signAt = [&] (float x)
    {
        // A box 0.9 times as high as wide, centred in the warning's height, holds the triangle.
        const auto box = juce::Rectangle<float> (x, area.getY(), signWidth, area.getHeight())
                             .withSizeKeepingCentre (signWidth, signWidth * 0.9f);
        juce::Path sign;
        sign.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
        g.strokePath (sign, juce::PathStrokeType (1.2f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // The stroke of the exclamation mark runs from 35 to 67 percent of the sign's height; the
        // square dot below it starts at 78 percent.
        g.fillRect (juce::Rectangle<float> (box.getCentreX() - 0.6f * s, box.getY() + box.getHeight() * 0.35f, 1.2f * s,
                                            box.getHeight() * 0.32f));
        g.fillRect (juce::Rectangle<float> (box.getCentreX() - 0.6f * s, box.getBottom() - box.getHeight() * 0.22f,
                                            1.2f * s, 1.2f * s));
    };

    g.setColour (kAmber);
    g.setFont (font);
    // signAt sets no colour of its own and draws with the amber set above, as does the text
    // between the signs.
    signAt (left);
    drawText (g, text, { left + signWidth, area.getY(), textArea, area.getHeight() });
    signAt (left + signWidth + textArea);
}

// Returns whether the badge was drawn. The bounds are written only after the guard, so they stay
// as the pass left them when the result is false.
bool PianoRollEditor::paintRecArmedBadge (juce::Graphics& g)
{
    // The pass empties the bounds first and calls this only while armed with a processor.
    if (processor == nullptr || ! processor->midiTakeRecorder.recordMidiNotes.load())
        return false;

    const float s = Settings::get().getUiScale();
    const juce::String rec ("REC ARMED");
    const auto action = RollNotices::recArmedActionWord (panels.capturePanelOpen);
    const auto recFont = VoiceStyle::juraSemiBold (11.0f);
    const auto actionFont = VoiceStyle::juraMedium (10.0f);
    // The spare two scaled pixels are needed because drawText rounds its rectangle to whole
    // pixels: a width rounded down to less than the text would bring on the ellipsis.
    const float recWidth = recFont.getStringWidthFloat (rec) + 2.0f * s;
    const float actionWidth = actionFont.getStringWidthFloat (action) + 2.0f * s;
    const auto badge = RollNotices::recArmedBadge (static_cast<float> (getWidth()), static_cast<float> (view.gridTop),
                                                   recWidth, actionWidth, s);
    tick.recArmedBadgeBounds = badge;

    g.setColour (juce::Colour (0xE8140A0C));
    g.fillRoundedRectangle (badge, 13.0f * s);
    g.setColour (kRecRed.withAlpha (0.85f));
    g.drawRoundedRectangle (badge, 13.0f * s, s);

    // The dot's alpha follows the clock and not a frame count, so the pulse keeps its pace however
    // often the roll is painted.
    g.setColour (kRecRed.withAlpha (RollNotices::recArmedDotAlpha (clocks.getHighResolutionMs())));
    // The dot is 10 high and starts at 8, which centres it in the 26 that the texts use: 8 + 5 =
    // 13. It ends at 19, and the first text starts at 26.
    g.fillEllipse (badge.getX() + 9.0f * s, badge.getY() + 8.0f * s, 10.0f * s, 10.0f * s);

    g.setColour (juce::Colours::white);
    g.setFont (recFont);
    drawText (g, rec, { badge.getX() + 26.0f * s, badge.getY(), recWidth, 26.0f * s }, juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xFF94A3B8));
    g.setFont (actionFont);
    // Placed from the right edge, 8 scaled pixels inside it, so a change of the action word leaves
    // the first text where it is.
    drawText (g, action, { badge.getRight() - 8.0f * s - actionWidth, badge.getY(), actionWidth, 26.0f * s },
              juce::Justification::centredRight);
    return true;
}

//==================================================================================================
void PianoRollEditor::refitCustomNoteSettingsDialog (int newHeight)
{
    auto* dialog = dialogs.customNoteSettingsDialog.get();

    if (dialog == nullptr)
        return;

    const float top = RollNotices::customNoteDialogTop (static_cast<float> (dialog->getY()), static_cast<float> (newHeight),
                                                        static_cast<float> (getHeight()), static_cast<float> (view.gridTop));
    dialog->setBounds (dialog->getX(), juce::roundToInt (top), dialog->getWidth(), newHeight);
}
