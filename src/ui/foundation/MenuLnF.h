#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VoiceStyleLnF
{
/** The program's popup menus: a dark glass list with the theme's accent on the highlighted row,
    drawn with the style kit's font, in the framework's own sizes (a menu opens where it did). Only the menu's methods are restyled; everything else keeps
    the framework's V4 look, so the class can stand as the default look-and-feel and every menu
    without a look of its own (the window's File, Settings and record menus, the mixer's slot
    menus, the roll's menus) takes it. */
class MenuLnF : public juce::LookAndFeel_V4
{
public:
    MenuLnF();
    ~MenuLnF() override = default;

    static constexpr juce::uint32 kItemText = 0xffcbd5e1;
    static constexpr juce::uint32 kInactiveText = 0xff555568;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** While one lives, the shared menu look is the default look-and-feel; the last one to go
        gives the framework its own default back. Each editor window holds one. */
    class ScopedDefault
    {
    public:
        ScopedDefault();
        ~ScopedDefault();

        MenuLnF& get() noexcept { return *look; }

    private:
        juce::SharedResourcePointer<MenuLnF> look;

        JUCE_DECLARE_NON_COPYABLE (ScopedDefault)
    };
};
} // namespace VoiceStyleLnF
