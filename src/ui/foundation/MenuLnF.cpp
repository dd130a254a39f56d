/*
 * Paints popup menus row by row and can put that look in place as the framework's default. The
 * framework calls the background method for the whole menu and the item method for each row, and
 * both draw straight from their arguments, the theme's accent and the interface scale, keeping
 * nothing between calls. Within a row the space is used up from the outside in: the mark at the
 * right end, the picture at the left, then the text in what remains. The scoped holder shares one
 * look among its instances.
 */
#include "ui/foundation/MenuLnF.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
int rnd (float x) { return juce::roundToInt (x); }

const juce::Colour kSeparator (0xff252530);
const juce::Colour kMenuBorder (0xff475569);
} // namespace

VoiceStyleLnF::MenuLnF::MenuLnF()
{
    // Section headers and the framework's own fallbacks read these.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xf00a1018));
    // Rows take their colours from the constants directly, so changing this id alone does not
    // recolour them.
    setColour (juce::PopupMenu::textColourId, juce::Colour (kItemText));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff94a3b8));
}

void VoiceStyleLnF::MenuLnF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf00a1018), 0.0f, juce::Colour (0xf0040810),
                                                       (float) height));
    g.fillRect (0, 0, width, height);
    g.setColour (kMenuBorder);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void VoiceStyleLnF::MenuLnF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                const juce::String& text, const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour*)
{
    const float s = VoiceStyle::uiScale();

    // A separator row ends here, before any state or text is looked at. At scale 1.5 the inset is
    // 9, so a row 200 wide gets a line of 182.
    if (isSeparator)
    {
        const int inset = rnd (6.0f * s);
        g.setColour (kSeparator);
        g.fillRect (area.getX() + inset, area.getCentreY(), juce::jmax (0, area.getWidth() - 2 * inset), 1);
        return;
    }

    const auto accent = ThemeStore::get().getAccent();
    juce::Colour colour = isTicked ? accent : juce::Colour (kItemText);

    // Being inactive outranks both other states: the row loses a ticked item's accent and gets no
    // highlight under the pointer. Ticked rows differ by colour alone, as no tick is drawn.
    if (! isActive)
    {
        colour = juce::Colour (kInactiveText);
    }
    else if (isHighlighted)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        g.fillRect (area.reduced (rnd (2.0f * s), rnd (s)));
    }

    const int inset = rnd (10.0f * s);
    auto textArea = juce::Rectangle<int> (area.getX() + inset, area.getY(), juce::jmax (0, area.getWidth() - 2 * inset),
                                          juce::jmax (0, area.getHeight()));
    g.setColour (colour);

    // A submenu shows its arrow and a command its key at the right end, as the stock menu does.
    if (hasSubMenu)
    {
        const float size = 4.0f * s;
        const float x = (float) textArea.getRight() - size;
        const float y = (float) area.getCentreY();
        juce::Path arrow;
        arrow.startNewSubPath (x, y - size);
        arrow.lineTo (x + size * 0.8f, y);
        arrow.lineTo (x, y + size);
        g.strokePath (arrow, juce::PathStrokeType (1.3f * s));
        // Keeps the text off the arrow: at scale 1 the arrow starts 4 from the right end and 12
        // are taken, leaving a gap of 8.
        textArea.removeFromRight (rnd (12.0f * s));
    }
    else if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (VoiceStyle::juraMedium (10.0f));
        g.setColour (colour.withMultipliedAlpha (0.7f));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
        g.setColour (colour);
    }

    // A picture before the text (a drawn mark where the font has no glyph), as tall as the text.
    if (icon != nullptr)
    {
        // A row 22 high gives a picture of 13 by 13, centred in the row's height.
        const int side = juce::roundToInt ((float) area.getHeight() * 0.6f);
        const auto iconArea = textArea.removeFromLeft (side).withSizeKeepingCentre (side, side);
        icon->drawWithin (g, iconArea.toFloat(), juce::RectanglePlacement::centred, isActive ? 1.0f : 0.4f);
        textArea.removeFromLeft (rnd (6.0f * s));
    }

    g.setFont (VoiceStyle::juraMedium (11.5f));
    g.drawText (text, textArea, juce::Justification::centredLeft, true);
}

//==================================================================================================
VoiceStyleLnF::MenuLnF::ScopedDefault::ScopedDefault()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&look.get());
}

// This body runs before the member gives up its reference, so a count of 1 means no other holder
// is left. The second test leaves alone a default that someone else has set since.
VoiceStyleLnF::MenuLnF::ScopedDefault::~ScopedDefault()
{
    // The shared look dies with its last holder: the framework must not keep pointing at it.
    if (look.getReferenceCount() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == &look.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
