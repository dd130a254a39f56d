// The MIDI Triggers dialog's painting and its tooltips. The paint lays the dialog out afresh and keeps
// that layout as the hot zones the mouse and the tooltips test until the next paint.

#include "live/MidiTriggerDialog.h"

#include "model/CurveEval.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <bitset>
#include <map>
#include <cmath>

namespace
{
namespace Zones = MidiTriggerDialogLayout;
using juce::Colour;
using juce::Justification;

// Colours are written as alpha, red, green, blue. A first byte below FF lets what lies beneath
// show through: the top highlight's 0x10 is 16 of 255, about 6 % white.
const Colour kBackgroundTop { 0xFF0A0D15 };
const Colour kBackgroundBottom { 0xFF11161F };
const Colour kBorder { 0xFF2A3548 };
const Colour kTopHighlight { 0x10FFFFFF };
const Colour kGripDot { 0x28FFFFFF };
const Colour kDimButton { 0xFF64748B };
const Colour kLabel { 0xFF94A3B8 };
const Colour kOffText { 0xFF555568 };
const Colour kCaption { 0xFF555568 };
const Colour kQuietCaption { 0xFF475569 };
const Colour kFieldText { 0xFFCBD5E1 };
const Colour kLearnRed { 0xFFEF4444 };
const Colour kLearnedGreen { 0xFF22C55E };
const Colour kCardTop { 0xFF141A26 };
const Colour kCardBottom { 0xFF0F141D };
const Colour kCardHotTop { 0xFF19202E };
const Colour kCardHotBottom { 0xFF121722 };
const Colour kCardOutline { 0xFF243040 };
const Colour kCardHotOutline { 0xFF33405A };
const Colour kScrollFade { 0xFF0A0E18 };
const Colour kMatrixTop { 0xF5080C16 };
const Colour kMatrixBottom { 0xF5050910 };
const Colour kMatrixRule { 0xFF1E293B };
const Colour kDisabledDot { 0xFF475569 };

// The symbols are built from their code points, so they do not depend on the encoding this source
// is saved or compiled with.
const juce::String kCross = juce::String::charToString ((juce::juce_wchar) 0x2715);
const juce::String kTick = juce::String::charToString ((juce::juce_wchar) 0x2713);
const juce::String kClosedTriangle = juce::String::charToString ((juce::juce_wchar) 0x25B6);
const juce::String kOpenTriangle = juce::String::charToString ((juce::juce_wchar) 0x25BC);

/** The face's font, or the fallback face for a symbol it lacks. Whether a face lacks a symbol is
    looked up once: the look-up traces glyph outlines, far too slow for every label of every tick. */
juce::Font triggerFont (bool semiBold, float size, const juce::String& text)
{
    const auto font = semiBold ? VoiceStyle::juraSemiBold (size) : VoiceStyle::juraMedium (size);

    // Keyed by weight and character but not by size, as a missing glyph is missing at every size.
    // The map has no lock, so two threads must not call this function at once.
    static std::map<std::pair<bool, juce::juce_wchar>, bool> lacksGlyph;

    for (const auto c : text)
    {
        // Plain ASCII is taken as present in the face, so ordinary labels never reach the map.
        if (c < 0x80)
            continue;

        const auto key = std::make_pair (semiBold, c);
        auto known = lacksGlyph.find (key);

        if (known == lacksGlyph.end())
        {
            const auto symbol = juce::String::charToString (c);
            // The fallback helper answering with a different typeface name is the sign that the
            // face lacks this symbol.
            known = lacksGlyph.emplace (key, VoiceStyle::withGlyphFallback (font, symbol).getTypefaceName() != font.getTypefaceName()).first;
        }

        // One missing symbol moves the whole text to the fallback font at the same height, so a
        // label is never drawn in two faces.
        if (known->second)
            return juce::Font (font.getHeight());
    }

    return font;
}

void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool semiBold, float size,
                 Colour colour, Justification justification = Justification::centred)
{
    g.setFont (triggerFont (semiBold, size, text));
    g.setColour (colour);
    // The last argument turns the ellipsis off: text that is too wide is cut, not ended with dots.
    g.drawText (text, area, justification, false);
}

/** The inset well of the fields, with an optional thin outline inside it. */
void drawField (juce::Graphics& g, juce::Rectangle<float> area, std::optional<Colour> outline)
{
    VoiceStyle::drawWell (g, area, Colour());

    if (outline.has_value())
    {
        g.setColour (*outline);
        // A stroke is centred on its path, so the half pixel inset keeps the 0.8 px line inside
        // the area.
        g.drawRoundedRectangle (area.reduced (0.5f), 2.0f, 0.8f);
    }
}

// While docked, it draws a frame with an arrow leaving through the corner; once popped out, a full
// box with a line running from the corner back to its centre.
void drawPopOutGlyph (juce::Graphics& g, juce::Rectangle<float> button, bool poppedOut, Colour colour)
{
    const auto box = button.reduced (7.0f);
    g.setColour (colour);

    if (poppedOut)
    {
        g.drawRect (box, 1.2f);
        g.drawLine (box.getRight(), box.getY(), box.getCentreX(), box.getCentreY(), 1.2f);
        return;
    }

    // The frame gives up 30 % at the top and right to make room for the arrow: in a 10 px box it
    // is 7 px square in the lower left corner.
    const auto frame = box.withTrimmedTop (box.getHeight() * 0.3f).withTrimmedRight (box.getWidth() * 0.3f);
    g.drawRect (frame, 1.2f);
    const auto tip = box.getTopRight();
    g.drawLine (box.getCentreX(), box.getCentreY(), tip.x, tip.y, 1.2f);
    g.drawLine (tip.x - 4.0f, tip.y, tip.x, tip.y, 1.2f);
    g.drawLine (tip.x, tip.y, tip.x, tip.y + 4.0f, 1.2f);
}
} // namespace

// The box behind the loop and MONO/POLY switches. Being on wins over being hovered, so a switch
// that is on looks the same under the mouse. It draws no text; callers put the label on top.
void drawToggleBox (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool hover, juce::Colour accent)
{
    // Half a pixel off each side keeps most of the outline within the area.
    const auto box = area.withTrimmedLeft (0.5f).withTrimmedTop (0.5f).withTrimmedRight (0.5f).withTrimmedBottom (0.5f);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x29) : (hover ? Colour (0xFF19202E) : Colour (0xFF141A26)));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0xA6) : (hover ? Colour (0xFF33405A) : Colour (0xFF243040)));
    g.drawRoundedRectangle (box, 4.0f, on ? 1.1f : 0.8f);
}

//==================================================================================================
void MidiTriggerDialog::paint (juce::Graphics& g)
{
    // Everything below reads the layout made here, so it has to come first: rows, buttons and
    // tooltips then agree on the same rectangles.
    const float w = (float) getWidth(), h = (float) getHeight();
    zones = Zones::layout (w, h, cues, (int) routes().size(), isMatrixOpen(), Settings::get().getUiScale(), cueScroll);
    laidOut = true;
    // The route rows depend on the layout just replaced, so their flag is cleared here;
    // paintRoutes fetches them again through getRouteLayout.
    routesLaidOut = false;
    // Takes back the clamped scroll. If cues were removed and 100 was asked for where only 40 is
    // possible, the dialog goes on from 40 and does not keep a surplus.
    cueScroll = zones.cueScroll;
    const auto& l = zones;
    const float s = l.scale;
    const auto accent = ThemeStore::get().getAccent();
    // With the mouse elsewhere the point is moved far outside, so every contains test below fails
    // by itself and no hover check needs a second condition.
    const auto mouse = isMouseOver (true) ? getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);

    // 1. Background, and 11. the matrix panel below the list (the two never overlap what lies
    // between them): both are gradients over most of the dialog, drawn once per size into an image.
    paintChrome (g);

    // 2. Title. 3. Grip.
    drawTextIn (g, "MIDI Trigger Setup", l.title, true, 16.0f, juce::Colours::white, Justification::centredLeft);

    // The grip shows only while docked. It is three columns of two dots: at scale 1 in a 492 px
    // wide dialog their left edges are 238, 245 and 252, which centres them to within a pixel.
    if (! poppedOut)
    {
        g.setColour (kGripDot);

        for (int i = -1; i <= 1; ++i)
            for (int j = 0; j < 2; ++j)
                g.fillEllipse (w / 2.0f + (7.0f * (float) i - 1.0f) * s, (12.0f + 5.0f * (float) j) * s, 2.5f * s, 2.5f * s);
    }

    // 4. Close and pop-out buttons.
    drawTextIn (g, kCross, l.closeButton, true, 15.0f, l.closeButton.contains (mouse) ? juce::Colours::white : kDimButton);
    drawPopOutGlyph (g, l.popOutButton, poppedOut, l.popOutButton.contains (mouse) ? juce::Colours::white : kDimButton);

    // 5. Loop While Held.
    drawTextIn (g, "Loop While Held", l.loopLabel, false, 11.0f, kLabel, Justification::centredLeft);
    drawToggleBox (g, l.loopToggle, loopWhileHeld, l.loopToggle.contains (mouse), accent);
    drawTextIn (g, loopWhileHeld ? "ON" : "OFF", l.loopToggle, true, 9.5f, loopWhileHeld ? juce::Colours::white : kOffText);

    // 6. MONO / POLY.
    const bool poly = processor != nullptr && processor->triggerPolyMode.load() == 1;
    // Each half gives up a pixel at the middle, leaving a 2 px gap between the boxes. Hovering
    // tests the untrimmed halves, so the gap itself still reacts. Without a processor, MONO is
    // shown as on.
    drawToggleBox (g, l.mono().withTrimmedRight (1.0f), ! poly, l.mono().contains (mouse), accent);
    drawToggleBox (g, l.poly().withTrimmedLeft (1.0f), poly, l.poly().contains (mouse), accent);
    drawTextIn (g, "MONO", l.mono(), true, 9.5f, ! poly ? juce::Colours::white : kOffText);
    drawTextIn (g, "POLY", l.poly(), true, 9.5f, poly ? juce::Colours::white : kOffText);

    // 7. Caption.
    VoiceStyle::drawSpacedLabel (g, l.triggersCaption.toNearestInt(), "TRIGGERS", 1.0f);

    // 8. The cues that play now.
    std::bitset<TriggerCue::kMaxCues> playing;

    // The voice fields are atomics read one after the other, so active and cueIndex need not
    // belong to the same moment. The index is therefore checked before use; bitset::set throws
    // when it is out of range. Two voices on one cue simply set the same bit twice.
    if (processor != nullptr)
        for (const auto& status : processor->triggerPlayback.triggerVoiceStatus)
            if (status.active.load())
                if (const int cue = status.cueIndex.load(); cue >= 0 && cue < TriggerCue::kMaxCues)
                    playing.set ((size_t) cue);

    // 9. Rows and "+ Add Trigger", clipped to the list.
    {
        // The clip ends with this block, so the scroll hint and the matrix below are drawn without
        // it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (l.cueList.toNearestInt());

        // Row i belongs to cue i, which holds because the layout was made from the same cues at
        // the top of this paint. Rows scrolled out of the list are skipped.
        for (int i = 0; i < (int) l.rows.size(); ++i)
            if (l.rows[(size_t) i].row.intersects (l.cueList))
                paintRow (g, i, i < TriggerCue::kMaxCues && playing.test ((size_t) i), mouse, accent);

        // The rectangle is empty when the list is full, and then there is no button.
        if (! l.addTrigger.isEmpty())
        {
            const bool hot = l.addTrigger.contains (mouse);
            const auto b = l.addTrigger;
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (hot ? 0.2f : 0.12f), 0.0f, b.getY(),
                                                     accent.withAlpha (hot ? 0.1f : 0.06f), 0.0f, b.getY() + 28.0f * s, false));
            g.fillRoundedRectangle (b, 4.0f);
            g.setColour (accent.withAlpha (hot ? 0.8f : 0.5f));
            g.drawRoundedRectangle (b, 4.0f, hot ? 1.1f : 0.8f);
            drawTextIn (g, "+ Add Trigger", b, true, 11.0f, accent);
        }
    }

    // 10. Scroll hint.
    if (l.showsScrollHint())
    {
        // Covers the lowest 16 px of the list, on top of the rows already drawn. The layout allows
        // 1 px of slack: with a maxScroll of 40 the fade goes once the scroll reaches 39.
        const juce::Rectangle<float> fade (l.cueList.getX(), l.cueList.getBottom() - 16.0f * s, l.cueList.getWidth(), 16.0f * s);
        g.setGradientFill (juce::ColourGradient (kScrollFade.withAlpha (0.0f), 0.0f, fade.getY(), kScrollFade, 0.0f, fade.getBottom(), false));
        g.fillRect (fade);
    }

    // 12. Matrix header.
    {
        const bool open = isMatrixOpen();
        // The text sits in the top 16 px of the header, while hovering and the tooltip use the
        // header's full height.
        const auto header = l.matrixHeader.withHeight (16.0f * s);
        drawTextIn (g, (open ? kOpenTriangle : kClosedTriangle) + "  MOD MATRIX", header, true, 10.0f,
                    l.matrixHeader.contains (mouse) ? kFieldText : kLabel, Justification::centredLeft);
        // The box starts 94 px from the right edge and is 80 px wide, so the right-aligned text
        // ends 14 px from the edge.
        drawTextIn (g, "All Triggers", { w - 94.0f * s, l.matrixHeader.getY(), 80.0f * s, 16.0f * s }, false, 9.0f,
                    kQuietCaption, Justification::centredRight);
    }

    // 13. Route rows.
    if (isMatrixOpen())
        paintRoutes (g, mouse, accent);

    // 14. Footer.
    drawTextIn (g, "Note-On = Start  |  Note-Off = Stop  |  Drag markers to set range", l.footer, false, 9.0f, kDimButton);
}

// Copies the dialog's background and matrix panel from an image that is redrawn only when its size
// or the matrix height changes. It reads zones, so paint must have made the layout first.
void MidiTriggerDialog::paintChrome (juce::Graphics& g)
{
    const auto& l = zones;
    const float w = (float) getWidth(), h = (float) getHeight(), s = l.scale;
    // The image is made in physical pixels so that it stays sharp on dense displays: at a factor
    // of 2, a dialog of 492 x 374 gets an image of 984 x 748.
    const float pixels = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int imageW = juce::roundToInt (w * pixels), imageH = juce::roundToInt (h * pixels);

    // These are the only inputs that may change the picture, since its colours are constants.
    // Anything variable added to the drawing below, such as the accent, must join this test or the
    // old image stays. The exact float comparison is enough, as equal inputs give the same
    // product.
    if (chrome.isNull() || chrome.getWidth() != imageW || chrome.getHeight() != imageH || chromeMatrix != l.matrix * s)
    {
        // The image starts out transparent, so the area outside the rounded corners lets through
        // what is behind the dialog.
        chrome = juce::Image (juce::Image::ARGB, imageW, imageH, true);
        chromeMatrix = l.matrix * s;
        juce::Graphics c (chrome);
        // From here on drawing uses the dialog's own coordinates, as the rest of the paint does.
        c.addTransform (juce::AffineTransform::scale (pixels));

        c.setGradientFill (juce::ColourGradient (kBackgroundTop, 0.0f, 0.0f, kBackgroundBottom, 0.0f, h, false));
        c.fillRoundedRectangle (l.bounds, 2.0f);
        c.setColour (kBorder);
        c.drawRoundedRectangle (l.bounds.reduced (0.5f), 2.0f, 1.0f);
        c.setColour (kTopHighlight);
        // The line stops 2 px short of each side, which is the radius of the rounded corners.
        c.fillRect (2.0f, 0.0f, w - 4.0f, 1.0f);

        const auto p = l.matrixPanel;
        juce::Path panel;
        // The four flags round only the two bottom corners; the top ones stay square.
        panel.addRoundedRectangle (p.getX(), p.getY(), p.getWidth(), p.getHeight(), 5.0f, 5.0f, false, false, true, true);
        c.setGradientFill (juce::ColourGradient (kMatrixTop, 0.0f, p.getY(), kMatrixBottom, 0.0f, p.getBottom(), false));
        c.fillPath (panel);
        c.setColour (kMatrixRule);
        // At scale 1 in a dialog of 492 x 374 with the matrix closed (36), the rule lies at 374 -
        // 36 - 20 = 318 and runs from x 14 to 478.
        c.fillRect (14.0f * s, h - l.matrix * s - 20.0f * s, w - 28.0f * s, 1.0f);
    }

    // Undoes the pixel factor, so about one image pixel lands on one physical pixel.
    g.drawImageTransformed (chrome, juce::AffineTransform::scale (1.0f / pixels));
}

// Draws cue i into the rectangles of row i. The index must be valid for both lists and is not
// checked here. The order matters: the card is filled first and everything else goes on top of it.
void MidiTriggerDialog::paintRow (juce::Graphics& g, int i, bool playing, juce::Point<float> mouse, juce::Colour accent)
{
    const auto& row = zones.rows[(size_t) i];
    const auto& cue = cues[(size_t) i];
    const float s = zones.scale;
    const auto colour = Colour (TriggerCue::colourArgb (cue.colorIndex));

    // 1.-2. States and the row's accent.
    const bool learning = i == learningCue;
    // Playing, learning and selected rows share the bright card and the thicker outline. Hovering
    // brings the bright card alone.
    const bool emphasised = playing || learning || i == selectedCue;
    const bool hovered = row.row.contains (mouse);
    // Learning wins over playing. With neither, the outline falls back to the theme accent for a
    // selected row, then to the hover colour, then to the plain one.
    const std::optional<Colour> rowAccent = learning ? std::optional<Colour> (kLearnRed)
                                                     : (playing ? std::optional<Colour> (colour) : std::nullopt);

    // 3. Card.
    const auto card = row.row.withTrimmedLeft (0.5f).withTrimmedTop (0.5f).withSize (std::max (0.0f, row.row.getWidth() - 1.0f),
                                                                                     std::max (0.0f, row.row.getHeight() - 1.0f));
    const bool hot = hovered || emphasised;
    g.setGradientFill (juce::ColourGradient (hot ? kCardHotTop : kCardTop, 0.0f, card.getY(), hot ? kCardHotBottom : kCardBottom,
                                             0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 5.0f);
    g.setColour (rowAccent.has_value() ? rowAccent->withAlpha (0.55f)
                                       : (emphasised ? accent.withAlpha (0.45f) : (hovered ? kCardHotOutline : kCardOutline)));
    g.drawRoundedRectangle (card, 5.0f, emphasised ? 1.2f : 1.0f);

    // 4. Mute dot.
    g.setColour (cue.enabled ? colour : kDisabledDot);
    g.fillEllipse (row.muteDot);

    // A muted cue keeps its dot, grey and without the tick, so there is still something to click.
    if (cue.enabled)
        drawTextIn (g, kTick, row.muteDot, true, 10.0f, juce::Colours::white);

    // 5. Name.
    drawTextIn (g, cue.displayName (i), row.name, true, 12.0f,
                playing ? colour : (cue.enabled ? juce::Colours::white : kLabel), Justification::centredLeft);

    // 6. Learn zone.
    if (learning)
    {
        // The learn zone is drawn only while its cue is listening or was just learned. At other
        // times it is blank, yet it stays a zone that answers the mouse with a tooltip.
        g.setColour (kLearnRed.withAlpha (0.15f));
        g.fillRoundedRectangle (row.learnZone, 3.0f);
        g.setColour (kLearnRed.withAlpha (0.5f));
        g.drawRoundedRectangle (row.learnZone, 3.0f, 0.8f);
        drawTextIn (g, "WAITING", row.learnZone, true, 10.0f, kLearnRed);
    }
    else if (i == learnedCue)
    {
        drawTextIn (g, "Learned", row.learnZone, true, 9.0f, kLearnedGreen);
    }

    // 7. Delete.
    drawTextIn (g, kCross, row.deleteButton, true, 14.0f, kLearnRed.withMultipliedAlpha (0.5f));

    // 8. Captions.
    const auto caption = [&row] (juce::Rectangle<float> field) { return field.withY (row.captionY).withHeight (row.captionHeight); };
    // A caption takes its left edge and width from the field it names, and its height and position
    // from the row's caption band.
    const auto keyCaption = caption (row.noteBox);
    drawTextIn (g, "KEY", keyCaption, true, 8.5f, kCaption, Justification::centredLeft);
    drawTextIn (g, "START", caption (row.start), true, 8.5f, kCaption, Justification::centredLeft);
    drawTextIn (g, "END", caption (row.end), true, 8.5f, kCaption, Justification::centredLeft);
    // This caption and SYNC light up when the value differs from the default. For loop back 0
    // counts as set, since it is a real beat and only negative values mean Auto; for sync 0 is
    // "Off".
    drawTextIn (g, "LOOP BACK", caption (row.loopBack), false, 10.0f, cue.loopBack >= 0.0 ? accent : kQuietCaption,
                Justification::centredLeft);
    drawTextIn (g, "SYNC", caption (row.sync), false, 10.0f, cue.sync > 0 ? accent : kQuietCaption, Justification::centredLeft);

    // A cue that fires from any key has no octave to choose, so the caption goes along with the
    // box, whose rectangle is empty then. The caption's x is measured from the dialog's left edge,
    // not from the box.
    if (! cue.anyKey)
        drawTextIn (g, "OCT", { 102.0f * s, row.captionY, 24.0f * s, row.captionHeight }, false, 10.0f, kDimButton);

    // 9. Note box.
    if (learning)
    {
        // Swings between 0 and 1 about once a second: 2 pi / 0.006 is roughly 1047 ms. The fill's
        // alpha moves between 0.1 and 0.2, the outline's between 0.5 and 0.9. The phase comes from
        // the clock, so the speed does not depend on how often the row is painted, but nothing
        // here asks for the next paint.
        const float p = 0.5f + 0.5f * std::sin ((float) juce::Time::getMillisecondCounterHiRes() * 0.006f);
        g.setColour (kLearnRed.withAlpha (0.1f + 0.1f * p));
        g.fillRoundedRectangle (row.noteBox, 4.0f);
        g.setColour (kLearnRed.withAlpha (0.5f + 0.4f * p));
        g.drawRoundedRectangle (row.noteBox, 4.0f, 1.2f);
        drawTextIn (g, "LISTENING...", row.noteBox, true, 9.5f, kLearnRed);
    }
    else if (cue.anyKey)
    {
        g.setColour (colour.withAlpha (0.12f));
        g.fillRoundedRectangle (row.noteBox, 4.0f);
        g.setColour (colour.withAlpha (0.5f));
        g.drawRoundedRectangle (row.noteBox, 4.0f, 0.8f);
        drawTextIn (g, "ANY KEY", row.noteBox, true, 11.0f, colour);
    }
    else
    {
        // The outline in the cue's colour disappears when the cue is muted, in line with the grey
        // dot and the dimmer text.
        drawField (g, row.noteBox, cue.enabled ? std::optional<Colour> (colour.withAlpha (0.45f)) : std::nullopt);
        drawTextIn (g, TriggerCue::noteName (cue.note, cue.allOctaves), row.noteBox, true, 12.0f,
                    cue.enabled ? juce::Colours::white : kLabel);
    }

    // 10. OCT box.
    if (! cue.anyKey)
    {
        VoiceStyle::drawCard (g, row.octBox, cue.allOctaves, row.octBox.contains (mouse), Colour());

        if (cue.allOctaves)
            drawTextIn (g, kTick, row.octBox, true, 12.0f, accent);
    }

    // 11.-14. Fields.
    const auto fieldOutline = accent.withAlpha (0.35f);
    drawField (g, row.start, std::nullopt);
    drawTextIn (g, formatBarBeat (cue.beat), row.start, false, 11.0f, kFieldText);

    drawField (g, row.end, std::nullopt);
    // Negative values are markers, not positions, so they must be turned into words before
    // formatBarBeat sees them. The same goes for loop back below.
    drawTextIn (g, cue.endBeat < 0.0 ? juce::String ("Loop End") : formatBarBeat (cue.endBeat), row.end, false, 11.0f, kFieldText);

    drawField (g, row.loopBack, cue.loopBack >= 0.0 ? std::optional<Colour> (fieldOutline) : std::nullopt);
    drawTextIn (g, cue.loopBack < 0.0 ? juce::String ("Auto") : formatBarBeat (cue.loopBack), row.loopBack, false, 11.0f,
                cue.loopBack < 0.0 ? kDimButton : juce::Colours::white.withAlpha (0.85f));

    drawField (g, row.sync, cue.sync > 0 ? std::optional<Colour> (fieldOutline) : std::nullopt);
    drawTextIn (g, MidiTriggerDialogLayout::syncLabel (cue.sync), row.sync, false, 11.0f, cue.sync > 0 ? kFieldText : kLabel);
}

//==================================================================================================
namespace
{
const Colour kRouteCell { 0xFF141A26 };
const Colour kRouteCellHot { 0xFF1E293B };
const Colour kRouteCellOutline { 0xFF33405A };
const Colour kDisabledRoute { 0xFF64748B };
const Colour kRouteArrow { 0xFF475569 };
const Colour kCurveCell { 0xFF0A0E16 };
const Colour kCurveCellHot { 0xFF1A2030 };
const Colour kCurveCellOutline { 0xFF334155 };
const Colour kSwitchOff { 0xFF0E1220 };
const Colour kRouteGreen { 0xFF22C55E };
const Colour kRemoveHot { 0xFFEF4444 };
const juce::String kDownTriangle = juce::String::charToString ((juce::juce_wchar) 0x25BE);
const juce::String kRightArrow = juce::String::charToString ((juce::juce_wchar) 0x2192);

// The text of a route's target cell: a controller target shows its number, so controller 74 reads
// "CC74". A value outside the known targets reads "None" instead of failing.
juce::String targetText (const TriggerModRoute& route)
{
    switch (route.target)
    {
        case TriggerModRoute::kTgtNone:       return "None";
        case TriggerModRoute::kTgtPitch:      return "Pitch";
        case TriggerModRoute::kTgtPressure:   return "Pressure";
        case TriggerModRoute::kTgtSlide:      return "Slide";
        case TriggerModRoute::kTgtController: return "CC" + juce::String (route.targetController);
        case TriggerModRoute::kTgtVelocity:   return "Velocity";
        default:                              return "None";
    }
}

void fillCell (juce::Graphics& g, juce::Rectangle<float> cell, bool hot, Colour accent)
{
    g.setColour (hot ? kRouteCellHot : kRouteCell);
    g.fillRoundedRectangle (cell, 4.0f);
    g.setColour (hot ? accent.withAlpha (0.45f) : kRouteCellOutline);
    g.drawRoundedRectangle (cell, 4.0f, hot ? 1.0f : 0.7f);
}

/** A half of the override switch: rounded on its outer side only. */
void fillHalf (juce::Graphics& g, juce::Rectangle<float> half, bool left, Colour fill, Colour outline, float lineWidth)
{
    // The flags round the two corners on the outer side, so the inner edges of both halves stay
    // straight and meet in the middle.
    juce::Path path;
    path.addRoundedRectangle (half.getX(), half.getY(), half.getWidth(), half.getHeight(), 4.0f, 4.0f, left, ! left, left, ! left);
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (lineWidth));
}
} // namespace

// Draws the open matrix: the add button, the visible route rows inside their clip, then the scroll
// thumb. Its rectangles come from getRouteLayout, so the zones shown are the ones the layout gives
// out.
void MidiTriggerDialog::paintRoutes (juce::Graphics& g, juce::Point<float> mouse, juce::Colour accent)
{
    const auto& rl = getRouteLayout();
    const float s = zones.scale;
    // Taken by reference, because drawing may give a route its default curve.
    auto& list = routes();
    // With a full list the add button turns dark and no longer reacts to the mouse.
    const bool full = (int) list.size() >= TriggerModRoute::kMaxRoutes;

    // "+ Add Route".
    {
        const auto b = rl.addRoute;
        const bool hot = ! full && b.contains (mouse);
        g.setColour (full ? Colour (0xFF0A0D14) : (hot ? Colour (0xFF1A2334) : Colour (0xFF141A26)));
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (hot ? accent.withAlpha (0.55f) : (full ? Colour (0xFF1E293B) : Colour (0xFF33405A)));
        g.drawRoundedRectangle (b, 4.0f, hot ? 1.0f : 0.7f);
        drawTextIn (g, "+ Add Route", b, true, 9.0f, hot ? accent : (full ? Colour (0xFF334155) : kLabel));
    }

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (rl.list.toNearestInt());

        // Bounded by both lists, so a layout with more rows than there are routes cannot read past
        // the end.
        for (int i = 0; i < (int) rl.rows.size() && i < (int) list.size(); ++i)
        {
            const auto& row = rl.rows[(size_t) i];

            // The layout leaves the rectangles of a row scrolled out of view empty.
            if (row.row.isEmpty())
                continue;

            auto& route = list[(size_t) i];
            // Painting writes to the route here: one without a curve gets the default before its
            // thumbnail is drawn.
            route.addDefaultCurveIfEmpty();
            const bool on = route.enabled;

            // Source, arrow and target.
            fillCell (g, row.source, row.source.contains (mouse), accent);
            // The text is inset by 8 px at scale 1, while hovering uses the whole cell.
            drawTextIn (g, getRouteSourceLabel (route) + "  " + kDownTriangle, row.source.withTrimmedLeft (8.0f * s).withTrimmedRight (8.0f * s),
                        false, 11.0f, on ? juce::Colours::white : kDisabledRoute, Justification::centredLeft);
            drawTextIn (g, kRightArrow, row.arrow, false, 13.0f, kRouteArrow);
            fillCell (g, row.target, row.target.contains (mouse), accent);
            drawTextIn (g, targetText (route) + " " + kDownTriangle, row.target.withTrimmedLeft (6.0f * s).withTrimmedRight (6.0f * s),
                        false, 11.0f, on ? accent : kDisabledRoute);

            // Curve thumbnail with the live input on it.
            const auto c = row.curve;
            const bool curveHot = c.contains (mouse);
            g.setColour (curveHot ? kCurveCellHot : kCurveCell);
            g.fillRoundedRectangle (c, 3.0f);
            g.setColour (kCurveCellOutline);
            g.drawRoundedRectangle (c, 3.0f, 0.6f);

            // Turns an input of 0 to 1 into a y in the thumbnail. The curve's value is clamped, so
            // a curve that overshoots stays in its cell: at scale 1 a value of 0 lies 24 px below
            // the cell's top and a value of 1 lies 2 px below it.
            const auto yAt = [&route, &c, s] (double x)
            {
                const double v = juce::jlimit (0.0, 1.0, evaluatePitchPointCurve (route.curve, x));
                return c.getY() + 26.0f * s - 2.0f * s - 22.0f * s * (float) v;
            };

            // A line needs two points; with fewer, no curve is drawn and the dot below follows a
            // straight diagonal instead.
            if (route.curve.size() >= 2)
            {
                // One sample per pixel of width, 38 at scale 1.
                const int n = (int) (Zones::kCurveCellWidth * s);
                juce::Path path;

                for (int k = 0; k < n; ++k)
                {
                    const float x = c.getX() + (float) k;
                    // Dividing by n - 1 makes the last sample fall on input 1 exactly; a single
                    // sample would divide by zero and uses 0 instead.
                    const float y = yAt (n > 1 ? (double) k / (n - 1) : 0.0);
                    k == 0 ? path.startNewSubPath (x, y) : path.lineTo (x, y);
                }

                g.setColour (on ? juce::Colours::white : kDisabledRoute);
                g.strokePath (path, juce::PathStrokeType (1.4f));
            }

            // The live dot appears for enabled routes only.
            if (on)
            {
                const double input = getRouteInputValue (i);
                // The travel is one pixel less than the cell's width, which puts input 1 on the
                // curve's last sample: at scale 1 the dot runs from 0 to 37 px, with an input of
                // 0.5 at 18.5.
                const float x = c.getX() + (Zones::kCurveCellWidth * s - 1.0f) * (float) input;
                // The straight fallback uses the same 24 and 22 px as yAt, as if the curve
                // returned its input.
                const float y = route.curve.size() >= 2 ? yAt (input) : c.getY() + 24.0f * s - 22.0f * s * (float) juce::jlimit (0.0, 1.0, input);
                g.setColour (kRouteGreen);
                g.fillEllipse (juce::Rectangle<float> (6.0f * s, 6.0f * s).withCentre ({ x, y }));
            }

            // Override switch.
            const auto ovr = row.overrideHalf(), add = row.addHalf();
            // The half that is not chosen looks the same on either side, so only its rectangle and
            // its rounded side vary.
            const auto quiet = [] (juce::Graphics& gr, juce::Rectangle<float> half, bool left)
            {
                fillHalf (gr, half, left, kSwitchOff, kCurveCellOutline, 0.6f);
            };

            // Exactly one half is lit: "Ovr" in the theme accent or "Add" in green, and the labels
            // below follow the same choice.
            if (route.overrideMode)
            {
                fillHalf (g, ovr, true, accent.withAlpha (0.25f), accent.withAlpha (0.5f), 0.6f);
                quiet (g, add, false);
            }
            else
            {
                quiet (g, ovr, true);
                fillHalf (g, add, false, kRouteGreen.withAlpha (0.25f), kRouteGreen.withAlpha (0.5f), 0.6f);
            }

            drawTextIn (g, "Ovr", ovr, true, 9.0f, route.overrideMode ? accent : kDisabledRoute);
            drawTextIn (g, "Add", add, true, 9.0f, route.overrideMode ? kDisabledRoute : kRouteGreen);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            // The divider's x is cut to a whole pixel so that the 1 px line is not smeared over
            // two: at scale 1.1, 422.4 becomes 422.
            g.fillRect ((float) (int) (384.0f * s), row.overrideSwitch.getY() + 2.0f, 1.0f, row.overrideSwitch.getHeight() - 4.0f);

            // Anchor slider.
            if (! row.anchor.isEmpty())
            {
                const auto a = row.anchor;
                const float trackY = a.getY() + 12.0f * s - 2.5f * s;
                const juce::Rectangle<float> track (a.getX(), trackY, a.getWidth(), 5.0f * s);
                // Clamped for drawing only; the route keeps its stored value.
                const float anchor = (float) juce::jlimit (0.0, 1.0, route.anchor);
                g.setColour (kCurveCellHot);
                g.fillRoundedRectangle (track, 2.5f);
                g.setColour (kRouteGreen.withAlpha (0.3f));
                g.fillRoundedRectangle (track.withWidth (track.getWidth() * anchor), 2.5f);
                g.setColour (kCurveCellOutline);

                // Marks at the start, middle and end stick out 1 px above and below the track.
                for (const float f : { 0.0f, 0.5f, 1.0f })
                    g.fillRect (a.getX() + a.getWidth() * f, trackY - 1.0f, 1.0f, track.getHeight() + 2.0f);

                g.setColour (kRouteGreen);
                // The handle is 9 px high around the 5 px track, 2 px over on each side, and
                // centred on the anchor: 0.5 on a 52 px slider puts its centre at 26. At either
                // end half of it reaches past the track.
                g.fillEllipse (a.getX() + anchor * a.getWidth() - 3.0f * s, trackY - 2.0f * s, 6.0f * s, 9.0f * s);
            }

            // Remove.
            drawTextIn (g, kCross, row.remove, true, 12.0f, row.remove.contains (mouse) ? kRemoveHot : kRouteArrow);
        }
    }

    // Drawn after the clip has ended, and only when there is something to scroll: the rectangle is
    // empty while every row fits.
    if (! rl.thumb.isEmpty())
    {
        g.setColour (kRouteArrow.withAlpha (0.5f));
        g.fillRoundedRectangle (rl.thumb, 1.5f);
    }
}

//==================================================================================================
juce::String MidiTriggerDialog::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat());
}

// Finds the text for a point by testing zones in turn; the first hit wins. It needs only the point
// and the layout, so it can be asked without a mouse over the dialog.
juce::String MidiTriggerDialog::tooltipAt (juce::Point<float> p)
{
    const auto& l = getLayout();
    const bool inList = l.cueList.contains (p);
    // Takes the zone as a pointer to a Row member, so one loop serves every kind of field. Rows
    // scrolled partly out of the list keep their full rectangles, so a point outside the list is
    // turned away first; otherwise a hidden field would answer over the header or the matrix.
    const auto anyRow = [&] (juce::Rectangle<float> Zones::Row::*zone)
    {
        if (! inList)
            return false;

        for (const auto& row : l.rows)
            if ((row.*zone).contains (p))
                return true;

        return false;
    };

    if (anyRow (&Zones::Row::noteBox))
        return "Which MIDI note fires this trigger.\nClick to pick a note.  Right-click: LEARN - play a key and it assigns itself.\n"
               "TIP: ANY KEY fires from every note - right for a single one-shot cue.";
    // For a cue that fires from any key this box is empty and contains no point, so its tooltip
    // never shows there.
    if (anyRow (&Zones::Row::octBox))
        return "Fire from this note in EVERY octave.\nOff, only the exact note fires.";
    if (anyRow (&Zones::Row::start))
        return "Where this cue starts playing.\nClick to type a bar:beat, or drag its marker in the ruler.";
    if (anyRow (&Zones::Row::end))
        return "Where this cue stops.\nLoop End follows the pattern's own loop marker.";
    if (anyRow (&Zones::Row::loopBack))
        return "Where a held loop jumps back to - which need not be the start.\nAuto returns to Start.\n"
               "TIP: put it after the attack to loop a sustain without re-striking it.";
    if (anyRow (&Zones::Row::sync))
        return "Keep this phrase locked to the song's bars.\n\nOff:  every trigger starts the phrase from its top.\n"
               "Synced:  the phrase runs with the bar grid and the key GATES it - trigger mid-bar and you drop in mid-phrase, always in time.\n\n"
               "TIP: match the sync length to the phrase length (4-bar phrase - 4 bars). Click cycles, right-click lists.";
    if (anyRow (&Zones::Row::muteDot))
        return "Mute or unmute this trigger.";
    if (anyRow (&Zones::Row::learnZone))
        return "Listen for the next note you play and assign it.";
    if (anyRow (&Zones::Row::deleteButton))
        return "Delete this trigger.";
    // The zones from here on belong to no row; the loop and MONO/POLY switches need no list check.
    if (l.loopToggle.contains (p))
        return "Hold the key and the cue repeats until you release it.";
    if (l.monoPoly.contains (p))
        return "MONO: one cue at a time - a new one replaces it.\nPOLY: cues overlap, each with its own playhead.";
    // The button is painted clipped to the list, so the part that is cut off must not answer
    // either.
    if (l.addTrigger.contains (p) && inList)
        return "Add a trigger.\nTIP: it takes its range from the red ruler selection if there is one, otherwise from the selected notes.";
    if (l.matrixHeader.contains (p))
        return "Live modulation while triggering.\nRoute wheels, pressure, slide or the trigger key's velocity onto pitch, pressure, "
               "slide or any CC - on top of what the sketch already plays.";

    // Zones without a text, such as the title, the close button and the route rows, end up here
    // and show no tooltip.
    return {};
}
