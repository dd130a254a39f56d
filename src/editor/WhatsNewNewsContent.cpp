/*
 * Lays the news out as a column of cards and turns presses on their buttons into opened web pages.
 * layoutForWidth measures each entry and stores a row and a button rectangle under the entry's
 * index; painting and hit testing then read those lists, so it has to run before cards appear or
 * buttons respond. The mouse handlers keep one hovered button index, which paintCard uses for the
 * highlight. With no entries, a fixed-height hint takes the place of the cards.
 */
#include "editor/WhatsNewNewsContent.h"

#include "editor/WhatsNewPainters.h"
#include "platform/WebBrowserSeam.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr float kTextLeft = 16.0f;
constexpr float kTitleTop = 35.0f;
constexpr float kTitleGap = 6.0f;
constexpr float kButtonSpace = 40.0f;
constexpr float kCardBottomPad = 14.0f;
constexpr float kCardGap = 10.0f;
constexpr float kButtonHeight = 28.0f;
constexpr float kButtonMaxWidth = 190.0f;

const juce::Colour kTitleColour { 0xffffffff };
const juce::Colour kBodyColour { 0xffb6c2d4 };
const juce::Colour kDateColour { 0xff6b7c94 };
const juce::Colour kEmptyTitleColour { 0xff5b6b82 };
const juce::Colour kEmptyHintColour { 0xff44536b };
const juce::Colour kCardFill { 0x59000000 };
const juce::Colour kCardOutline { 0x24ffffff };

// Used both for measuring and for drawing, so the stored height matches the painted text as long
// as both calls pass the same width.
juce::TextLayout titleLayout (const NewsEntry& entry, float width)
{
    return WhatsNewPainters::layoutWrappedText (entry.title, VoiceStyle::juraSemiBold (14.5f), kTitleColour, width);
}

juce::TextLayout bodyLayout (const NewsEntry& entry, float width)
{
    return WhatsNewPainters::layoutWrappedText (entry.body, VoiceStyle::juraMedium (12.5f), kBodyColour, width);
}
} // namespace

WhatsNewDialog::NewsContent::NewsContent (std::vector<NewsEntry> newsEntries, std::vector<bool> isNew,
                                          WebBrowserSeam& browserToUse)
    : entries (std::move (newsEntries)), newFlags (std::move (isNew)), browser (browserToUse)
{
    // Gives each entry a flag, as paintCard indexes without a check: missing ones count as not
    // new, surplus ones are dropped.
    newFlags.resize (entries.size(), false);
}

WhatsNewDialog::NewsContent::~NewsContent() = default;

void WhatsNewDialog::NewsContent::layoutForWidth (int width)
{
    rows.clear();
    ctaBounds.clear();

    if (entries.empty())
    {
        setSize (width, emptyHeight);
        return;
    }

    // Leaves 16 pixels of margin on each side; paintCard must subtract the same 32 or the text
    // would wrap differently from the measured heights.
    const float textWidth = static_cast<float> (width) - 32.0f;
    float y = 2.0f;

    for (const auto& entry : entries)
    {
        Row row;
        row.y = y;
        row.titleHeight = titleLayout (entry, textWidth).getHeight();
        row.bodyHeight = entry.body.isNotEmpty() ? bodyLayout (entry, textWidth).getHeight() : 0.0f;
        // With a title of 20, a body of 40 and a button, the height is 20 + 6 + 35 + 40 + 40 + 14
        // = 155. At y = 2 the card ends at 157 and the next one starts at 167.
        row.height = row.titleHeight + kTitleGap + kTitleTop + row.bodyHeight
                   + (entry.ctaLabel.isNotEmpty() ? kButtonSpace : 0.0f) + kCardBottomPad;

        // An entry without a button still adds an empty rectangle, so that indices stay in step
        // with entries. The 42 is the button's 28 plus the bottom pad of 14: in the 155 high card
        // at y = 2 the button spans 115 to 143.
        ctaBounds.push_back (entry.ctaLabel.isNotEmpty()
                                 ? juce::Rectangle<float> (kTextLeft, y + row.height - 42.0f,
                                                           std::min (textWidth, kButtonMaxWidth), kButtonHeight)
                                 : juce::Rectangle<float>());
        rows.push_back (row);
        y += row.height + kCardGap;
    }

    // y already includes the gap after the last card, so a single 155 high card gives 169.
    setSize (width, std::max (10, static_cast<int> (y + 2.0f)));
}

int WhatsNewDialog::NewsContent::ctaIndexAt (juce::Point<float> point) const
{
    for (size_t i = 0; i < ctaBounds.size(); ++i)
        if (! ctaBounds[i].isEmpty() && ctaBounds[i].contains (point))
            return static_cast<int> (i);

    return -1;
}

//==============================================================================
void WhatsNewDialog::NewsContent::pointerMoved (juce::Point<float> point)
{
    const int index = ctaIndexAt (point);

    // Mouse moves within the same button end here, without a repaint.
    if (index == hoveredCta)
        return;

    hoveredCta = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WhatsNewDialog::NewsContent::pointerExited()
{
    if (hoveredCta == -1)
        return;

    hoveredCta = -1;
    repaint();
}

void WhatsNewDialog::NewsContent::pointerPressed (juce::Point<float> point)
{
    const int index = ctaIndexAt (point);

    if (index < 0)
        return;

    // Tested again at the press: the address must still lead to the maker's own site.
    const auto& url = entries[static_cast<size_t> (index)].ctaUrl;

    // An address that fails the test is ignored; one that passes is opened exactly as received.
    if (isTrustedLinkUrl (url))
        browser.openUrl (url);
}

void WhatsNewDialog::NewsContent::mouseMove (const juce::MouseEvent& event)  { pointerMoved (event.position); }
void WhatsNewDialog::NewsContent::mouseExit (const juce::MouseEvent&)        { pointerExited(); }
void WhatsNewDialog::NewsContent::mouseDown (const juce::MouseEvent& event)  { pointerPressed (event.position); }

//==============================================================================
void WhatsNewDialog::NewsContent::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());

    if (entries.empty())
    {
        g.setColour (kEmptyTitleColour);
        g.setFont (VoiceStyle::juraMedium (13.0f));
        g.drawText (emptyTitle, juce::Rectangle<float> (0.0f, 34.0f, width, 20.0f), juce::Justification::centred);

        g.setColour (kEmptyHintColour);
        g.setFont (VoiceStyle::juraMedium (11.5f));
        g.drawText (emptyHint, juce::Rectangle<float> (0.0f, 56.0f, width, 18.0f), juce::Justification::centred);
        return;
    }

    // rows is empty until the first layout, so the second bound keeps an early paint from reading
    // past its end.
    for (size_t i = 0; i < entries.size() && i < rows.size(); ++i)
        paintCard (g, i);
}

void WhatsNewDialog::NewsContent::paintCard (juce::Graphics& g, size_t index)
{
    const auto& entry = entries[index];
    const auto& row = rows[index];
    const float width = static_cast<float> (getWidth());
    const float textWidth = width - 32.0f;
    const float y = row.y;
    const float h = row.height;
    const auto accent = ThemeStore::get().getAccent();
    const bool isNew = newFlags[index];

    const juce::Rectangle<float> card (2.0f, y, width - 4.0f, h);
    g.setColour (kCardFill);
    g.fillRoundedRectangle (card, 5.0f);
    // The integer overload of withAlpha takes 0 to 255, so 115 is about 45%; 115.0f would be read
    // as a proportion.
    g.setColour (isNew ? accent.withAlpha (static_cast<juce::uint8> (115)) : kCardOutline);
    g.drawRoundedRectangle (card.reduced (0.5f), 5.0f, 1.0f);

    float dateLeft = kTextLeft;
    float dateWidth = textWidth;

    if (isNew)
    {
        g.setColour (accent);
        g.fillRoundedRectangle ({ 2.0f, y + 8.0f, 2.5f, h - 16.0f }, 1.25f);

        const juce::Rectangle<float> badge (kTextLeft, y + 14.0f, 38.0f, 15.0f);
        g.fillRoundedRectangle (badge, 2.5f);
        g.setColour (juce::Colour (0xff07101c));
        g.setFont (VoiceStyle::juraSemiBold (9.5f));
        g.drawText ("NEW", badge, juce::Justification::centred);

        // Past the badge: 16 + 38 + a gap of 8 = 62. The width shrinks by the same 46, which
        // leaves the right edge where it was.
        dateLeft = 62.0f;
        dateWidth = textWidth - 46.0f;
    }

    if (entry.dateLabel.isNotEmpty())
    {
        g.setColour (kDateColour);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.drawText (entry.dateLabel, juce::Rectangle<float> (dateLeft, y + 14.0f, dateWidth, 15.0f),
                    juce::Justification::centredLeft, true);
    }

    // The layouts are built again at each paint; only their heights are kept in the row.
    titleLayout (entry, textWidth).draw (g, { kTextLeft, y + kTitleTop, textWidth, row.titleHeight });

    if (entry.body.isNotEmpty())
        bodyLayout (entry, textWidth).draw (g, { kTextLeft, y + kTitleTop + row.titleHeight + kTitleGap, textWidth, row.bodyHeight });

    if (entry.ctaLabel.isNotEmpty())
        paintButton (g, entry, ctaBounds[index], hoveredCta == static_cast<int> (index));
}

void WhatsNewDialog::NewsContent::paintButton (juce::Graphics& g, const NewsEntry& entry, juce::Rectangle<float> area,
                                               bool hovered)
{
    using WhatsNewPainters::scaleRgb;
    const auto accent = ThemeStore::get().getAccent();

    // Hovering swaps only the upper colour; the lower one is the same in both states.
    g.setGradientFill (juce::ColourGradient (hovered ? accent : scaleRgb (accent, 1.0f / 1.15f), 0.0f, area.getY(),
                                             scaleRgb (accent, 2.0f / 3.0f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 4.0f);

    g.setColour (juce::Colour (0x2effffff));
    g.fillRect (juce::Rectangle<float> (area.getX() + 5.0f, area.getY(), area.getWidth() - 10.0f, 1.0f));

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText (entry.ctaLabel, area, juce::Justification::centred);

    // This text lies outside the rectangle in ctaBounds, so a press on it opens nothing.
    if (entry.ctaDestLabel.isNotEmpty())
    {
        g.setColour (kEmptyTitleColour);
        g.setFont (VoiceStyle::juraMedium (10.5f));
        g.drawText ("opens " + entry.ctaDestLabel,
                    juce::Rectangle<float> (area.getRight() + 10.0f, area.getY(), 150.0f, area.getHeight()),
                    juce::Justification::centredLeft);
    }
}
