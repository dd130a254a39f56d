// The pattern browser, the body of the Stamp panel's Patterns tab: the search field, the tag chips,
// the two columns of cards with their thumbnails, the scroll bar and the footer. Everything is
// drawn from the one layout the presses, the wheel and the hover walk, and the footer's
// rectangles are emptied whenever the footer is not drawn.

#include "roll/panels/stamps/PatternBrowser.h"

#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPanelColours.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kBoxFill (0xff0a0e15);
const juce::Colour kPlaceholder (0xff64748b);
const juce::Colour kButtonFill (0xff1e293b);
const juce::Colour kButtonBorder (0xff475569);
const juce::Colour kButtonText (0xffcbd5e1);

// Takes alpha as 0 to 255. The cast selects JUCE's 8-bit overload; the float one, used for the
// selected chip's fill, expects a fraction from 0 to 1.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

void drawMagnifier (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour accent, float s)
{
    const float r = 3.3f * s;
    const juce::Point<float> centre (box.getX() + 13.4f * s, box.getY() + 7.0f * s + 4.4f * s);
    // The factor is the cosine of 45 degrees, so the handle starts on the lens's edge. At scale 1
    // that is about (15.7, 13.7) from the box's corner, and ending at (19, 17) keeps it on the
    // same diagonal.
    const juce::Point<float> handleStart (centre.x + r * 0.70710678f, centre.y + r * 0.70710678f);
    const juce::PathStrokeType stroke (1.4f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path lens;
    lens.addEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    juce::Path handle;
    handle.startNewSubPath (handleStart);
    handle.lineTo (box.getX() + 19.0f * s, box.getY() + 17.0f * s);

    g.setColour (alpha (accent, 115));
    g.strokePath (lens, stroke);
    g.strokePath (handle, stroke);
}

void drawTagChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool selected,
                  juce::Colour accent, float s)
{
    const float corner = 3.0f * s;

    if (selected)
    {
        g.setColour (accent.withAlpha (0.2f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (accent);
        // A stroke is centred on its path, so the outline is drawn inset by half its width and
        // stays inside the chip. The unselected chip does the same with 0.25 for its 0.5 wide
        // line.
        g.drawRoundedRectangle (area.reduced (0.5f * s), corner, s);
        g.setColour (StampPanelColours::lightened (accent));
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
    }
    else
    {
        g.setColour (StampPanelColours::chipFill);
        g.fillRoundedRectangle (area, corner);
        g.setColour (StampPanelColours::chipBorder);
        g.drawRoundedRectangle (area.reduced (0.25f * s), corner, 0.5f * s);
        g.setColour (StampPanelColours::greyText);
        g.setFont (VoiceStyle::juraMedium (12.0f));
    }
    g.drawText (text, area, juce::Justification::centred, false);
}

// Draws one card from top to bottom: thumbnail, name, tags. The pattern is not const because a
// stale thumbnail is rendered here, on the first paint that needs it.
void drawCard (juce::Graphics& g, juce::Rectangle<float> card, PatternStamp& pattern, bool current, juce::Colour accent,
               float s)
{
    const float corner = 3.0f * s;
    g.setColour (current ? alpha (accent, 31) : kBoxFill);
    g.fillRoundedRectangle (card, corner);
    const float border = current ? 1.5f * s : 0.5f * s;
    g.setColour (current ? alpha (accent, 178) : alpha (StampPanelColours::chipBorder, 102));
    g.drawRoundedRectangle (card.reduced (border / 2.0f), corner, border);

    // The thumbnail is drawn once at the card's size and then only scaled.
    const juce::Rectangle<float> image (card.getX() + 3.0f * s, card.getY() + 2.0f * s, card.getWidth() - 6.0f * s, 68.0f * s);

    // Asks for whole pixels while the image area may be fractional, and drawImage stretches over
    // the difference. A later change of card size alone does not render again; only the stale flag
    // does.
    if (pattern.thumbnailStale)
        pattern.renderThumbnail (juce::roundToInt (image.getWidth()), juce::roundToInt (image.getHeight()));

    // Without a usable image the card still shows its fill, border and text.
    if (pattern.thumbnail != nullptr && pattern.thumbnail->isValid())
        g.drawImage (*pattern.thumbnail, image, juce::RectanglePlacement::stretchToFit);

    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.setColour (current ? juce::Colours::white : alpha (juce::Colours::white, 217));
    // The name fills 74 to 94 and the tags 94 to 112 below the card's top at scale 1, so the two
    // lines meet without overlapping. Text too long for the card ends in an ellipsis.
    g.drawText (pattern.name, juce::Rectangle<float> (card.getX() + 6.0f * s, card.getY() + 74.0f * s, card.getWidth() - 12.0f * s, 20.0f * s),
                juce::Justification::centredLeft, true);

    if (pattern.tags.isEmpty())
        return;

    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (alpha (StampPanelColours::greyText, 178));
    g.drawText (pattern.tags.joinIntoString (", "),
                juce::Rectangle<float> (card.getX() + 6.0f * s, card.getY() + 94.0f * s, card.getWidth() - 12.0f * s, 18.0f * s),
                juce::Justification::centredLeft, true);
}

void drawFooterButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool hovered,
                       juce::Colour accent, float s)
{
    // The hover state changes fill, border and text together but no geometry, so the lit button
    // covers the same rectangle that is published for presses.
    g.setColour (hovered ? alpha (accent, 46) : kButtonFill);
    g.fillRoundedRectangle (area, 4.0f * s);
    g.setColour (hovered ? accent : kButtonBorder);
    g.drawRoundedRectangle (area.reduced (0.5f * s), 4.0f * s, s);
    g.setColour (hovered ? StampPanelColours::lightened (accent) : kButtonText);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText (text, area, juce::Justification::centred, false);
}

/** The search field, made once: every change and Escape send the list back to its top. */
std::unique_ptr<juce::TextEditor> makeSearchField (PianoRollEditor& roll, juce::Colour accent)
{
    auto field = std::make_unique<juce::TextEditor> ("stampSearch");
    field->setMultiLine (false);
    field->setTextToShowWhenEmpty ("Search patterns...", kPlaceholder);
    field->setFont (VoiceStyle::juraMedium (11.0f));
    // The background and outlines are transparent because paintPatternBrowser draws the box and
    // the magnifier beneath the field.
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::textColourId, StampPanelColours::brightText);
    field->setColour (juce::CaretComponent::caretColourId, accent);
    // The search text lives in the roll's stamp state, not in the field, so a newly made field
    // shows the filter that is already in force.
    field->setText (roll.stamp.stampSearchText, juce::dontSendNotification);

    // The callbacks belong to the field, so the plain pointer lives as long as they do. The roll
    // is captured by reference and must outlive the field.
    auto* raw = field.get();
    field->onTextChange = [&roll, raw] {
        roll.stamp.stampSearchText = raw->getText();
        // The old position was measured in a list of another length, so new results start from the
        // top.
        roll.stamp.stampBrowserScroll = 0.0f;
        roll.repaintRoll();
    };
    field->onEscapeKey = [&roll, raw] {
        // Cleared without notification, so onTextChange does not run as well; the lines below
        // therefore have to repeat its work on the stored text, the scroll and the repaint.
        raw->setText ({}, juce::dontSendNotification);
        roll.stamp.stampSearchText = {};
        roll.stamp.stampBrowserScroll = 0.0f;
        roll.repaintRoll();
    };
    return field;
}
} // namespace

// Collects the present panel, tags, filter, match count and scroll and computes a fresh layout on
// each call. It changes nothing in the roll: the limited scroll comes back in the layout, and
// paintPatternBrowser stores it.
PatternBrowserLayout PatternBrowser::layoutOf (const PianoRollEditor& roll)
{
    StampPanelLayout::PatternsInput in;
    in.panel = roll.stamp.stampPanelRect;
    in.scale = Settings::get().getUiScale();
    in.tags = StampLibrary::getInstance().getAllTags();
    in.activeTag = roll.stamp.stampTagFilter;
    // Only the count goes in. Cells are matched to patterns by position, so painting must list the
    // patterns with the same getMatchingPatterns call, under the same search and tag.
    in.matchingCount = static_cast<int> (roll.getMatchingPatterns().size());
    in.scroll = roll.stamp.stampBrowserScroll;
    // A measure set on the roll replaces the one using the panel's fonts. The explicit Measure
    // gives both branches the same type.
    return layoutPatternBrowser (in, roll.stampTextMeasure ? roll.stampTextMeasure
                                                           : StampPanelLayout::Measure (StampPanelLayout::measureWithPanelFonts));
}

// The stored search text is left alone, so a field made by a later paint starts with it.
void PatternBrowser::removeSearchField (PianoRollEditor& roll)
{
    removeChildAndDeleteAsync (roll.stampSearchEditor, roll.postAsync);
}

// Painting also updates state: it stores the limited scroll, creates, places and hides the search
// field, renders stale thumbnails and publishes the list and footer rectangles. Presses that use
// those rectangles therefore see the places of the last paint.
void PianoRollEditor::paintPatternBrowser (juce::Graphics& g, float x, float y, float w, float h)
{
    const juce::Rectangle<float> area (x, y, w, h);
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    auto& library = StampLibrary::getInstance();

    // The layout is walked from the panel; the rectangle handed over is the same body.
    const auto layout = PatternBrowser::layoutOf (*this);
    // The comparison is exact, so a caller has to pass the very body rectangle the layout derives
    // from the panel, not one rounded on the way.
    jassert (layout.area == area);
    juce::ignoreUnused (area);

    // The scroll the wheel left past the end is taken back here.
    stamp.stampBrowserScroll = layout.scroll;

    g.setColour (kBoxFill);
    g.fillRoundedRectangle (layout.searchRow, 3.0f * s);
    g.setColour (StampPanelColours::chipBorder);
    g.drawRoundedRectangle (layout.searchRow.reduced (0.25f * s), 3.0f * s, 0.5f * s);
    drawMagnifier (g, layout.searchRow, accent, s);

    // Made on the first paint that finds none and then kept, so typed text, caret and focus
    // survive repaints.
    if (stampSearchEditor == nullptr)
    {
        stampSearchEditor = makeSearchField (*this, accent);
        addAndMakeVisible (*stampSearchEditor);
    }

    auto* field = stampSearchEditor.get();

    // Bounds are set only when they differ, because moving a child from inside a paint asks for
    // another repaint.
    if (const auto bounds = layout.searchField.toNearestInt(); field->getBounds() != bounds)
        field->setBounds (bounds);

    // Under the Save-as-Pattern card's veil the field would still take clicks and keys: it hides.
    if (field->isVisible() == panels.saveAsPatternOpen)
        field->setVisible (! panels.saveAsPatternOpen);

    // An empty filter means that no tag is chosen, and this chip shows that state as selected.
    if (! layout.allChip.isEmpty())
        drawTagChip (g, layout.allChip, "All", stamp.stampTagFilter.isEmpty(), accent, s);

    for (const auto& chip : layout.tagChips)
        drawTagChip (g, chip.area, chip.text, chip.text == stamp.stampTagFilter, accent, s);

    const auto matching = getMatchingPatterns();

    // Covers an empty library as well as a search or tag that matches nothing. The list bounds are
    // cleared along with the footer's rectangles, so none from an earlier paint remains.
    if (matching.empty())
    {
        stamp.patternOpenFolderRect = {};
        stamp.patternRescanRect = {};
        stamp.patternListBounds = {};

        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.setColour (alpha (StampPanelColours::greyText, 153));
        g.drawText ("No patterns yet", layout.emptyTitle, juce::Justification::centred, false);
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.setColour (alpha (StampPanelColours::greyText, 102));
        g.drawText ("Select notes > Right Click > Save as Pattern", layout.emptyHint, juce::Justification::centred, false);
        return;
    }

    stamp.patternListBounds = { layout.area.getX(), layout.gridTop, layout.area.getWidth(), layout.gridBottom - layout.gridTop };
    {
        // The clip ends with this block; otherwise the footer, drawn after it, would be cut off by
        // the list's band.
        juce::Graphics::ScopedSaveState clip (g);
        // The clip takes whole pixels and is rounded outward: a band from 100.4 to 300.2 is
        // clipped to 100 to 301, so no partly covered edge row is lost.
        g.reduceClipRegion (stamp.patternListBounds.getSmallestIntegerContainer());

        // Stops at the shorter of the two lists, so neither is read past its end if they differ in
        // length.
        for (size_t i = 0; i < layout.cells.size() && i < matching.size(); ++i)
        {
            const auto card = layout.cells[i];

            // Cards wholly outside the band are not drawn, nor are their thumbnails made.
            if (card.getBottom() <= layout.gridTop || card.getY() >= layout.gridBottom)
                continue;

            // The position i only picks the cell; matching[i] is the pattern's index in the
            // library. With matches {2, 5} the second card shows pattern 5 and is current when
            // stampPatternIndex is 5. An index for which the library returns null leaves its cell
            // blank.
            if (auto* pattern = library.getStamp (matching[i]))
                drawCard (g, card, *pattern, matching[i] == stamp.stampPatternIndex, accent, s);
        }

        // Drawn after the cards so that it lies over them, and inside the same clip; an empty
        // thumb draws nothing.
        if (const auto thumb = layout.scrollThumb(); ! thumb.isEmpty())
        {
            g.setColour (alpha (accent, 76));
            g.fillRoundedRectangle (thumb, 1.5f * s);
        }
    }

    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (alpha (StampPanelColours::greyText, 128));
    g.drawText ("Right Click notes > Save as Pattern  |  Drop .nvkstamp files into folder", layout.footerHint,
                juce::Justification::centred, false);

    // Published from the layout drawn just below, so the pressed area and the visible button
    // agree.
    stamp.patternOpenFolderRect = layout.openFolder;
    stamp.patternRescanRect = layout.rescan;
    // The button under the pointer (its last place with the Stamp tool) is lit.
    const juce::Point<float> pointer (stamp.stampMouseX, stamp.stampMouseY);
    // Hover is worked out from the stored pointer at paint time, so a button lights up or goes
    // dark only when the roll is painted again.
    drawFooterButton (g, layout.openFolder, "Open Folder", layout.openFolder.contains (pointer), accent, s);
    drawFooterButton (g, layout.rescan, "Rescan", layout.rescan.contains (pointer), accent, s);
}
