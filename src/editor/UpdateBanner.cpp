#include "editor/UpdateBanner.h"

#include "editor/MakerWebsite.h"
#include "editor/OnlineServices.h"
#include "editor/WhatsNewPainters.h"
#include "platform/WebBrowserSeam.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

UpdateBanner::UpdateBanner (OnlineServices& servicesToUse, WebBrowserSeam& browserToUse)
    : services (servicesToUse), browser (browserToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
}

UpdateBanner::~UpdateBanner() = default;

juce::String UpdateBanner::getTitleText() const
{
    const auto latest = services.getLatestVersion();
    return latest.isNotEmpty() ? "Update available: v" + latest : juce::String ("Update available");
}

juce::String UpdateBanner::getAddressToOpen() const
{
    const auto url = services.getUpdateUrl();
    return url.isNotEmpty() ? url : juce::String (kMakerWebsite.downloadPage);
}

bool UpdateBanner::hitTestGetUpdate (juce::Point<float> point) const
{
    return buttonBounds.contains (point);
}

//==============================================================================
void UpdateBanner::pointerMoved (juce::Point<float> point)
{
    const bool over = hitTestGetUpdate (point);

    if (over == hovered)
        return;

    hovered = over;
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void UpdateBanner::pointerExited()
{
    if (! hovered)
        return;

    hovered = false;
    repaint();
}

void UpdateBanner::pointerPressed()
{
    browser.openUrl (getAddressToOpen());
}

void UpdateBanner::mouseMove (const juce::MouseEvent& event)   { pointerMoved (event.position); }
void UpdateBanner::mouseEnter (const juce::MouseEvent& event)  { pointerMoved (event.position); }
void UpdateBanner::mouseExit (const juce::MouseEvent&)         { pointerExited(); }
void UpdateBanner::mouseDown (const juce::MouseEvent&)         { pointerPressed(); }

//==============================================================================
void UpdateBanner::paint (juce::Graphics& g)
{
    using WhatsNewPainters::scaleRgb;

    const float s = VoiceStyle::uiScale();
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto& theme = ThemeStore::get();
    const auto accent = theme.getAccent();

    g.fillAll (juce::Colour (0xff0f172a));
    g.setColour (accent);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, std::floor (std::max (3.0f * s, 2.0f)), h));

    const float bandHeight = 14.0f * s;
    const float bandY = (h - bandHeight) * 0.5f;
    const float buttonWidth = 88.0f * s;

    const auto titleFont = VoiceStyle::juraSemiBold (11.0f);
    const auto title = getTitleText();
    const float titleX = 10.0f * s;
    const float titleWidth = std::min (titleFont.getStringWidthFloat (title), std::max (20.0f * s, w - 20.0f * s - 102.0f * s));

    g.setColour (theme.getTextColour());
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (titleX, bandY, titleWidth, bandHeight), juce::Justification::centredLeft, true);

    float lastTextEnd = titleX + titleWidth;

    const auto hintFont = VoiceStyle::juraMedium (9.5f);
    const float hintWidth = hintFont.getStringWidthFloat (hintText);
    hintShown = w > titleWidth + hintWidth + 20.0f * s + 14.0f * s + buttonWidth + 8.0f * s;

    if (hintShown)
    {
        const float hintX = titleX + titleWidth + 10.0f * s;
        g.setColour (theme.getSecondaryTextColour());
        g.setFont (hintFont);
        g.drawText (hintText, juce::Rectangle<float> (hintX, bandY, hintWidth + 4.0f, bandHeight), juce::Justification::centredLeft);
        lastTextEnd = hintX + hintWidth + 4.0f;
    }

    buttonBounds = { std::min (w - buttonWidth - 8.0f * s, lastTextEnd + 14.0f * s), 4.0f * s, buttonWidth, h - 8.0f * s };
    const float radius = 5.0f * s;

    if (hovered)
    {
        g.setGradientFill (juce::ColourGradient (accent, 0.0f, buttonBounds.getY(), scaleRgb (accent, 1.0f / 1.42f), 0.0f,
                                                 buttonBounds.getBottom(), false));
        g.fillRoundedRectangle (buttonBounds, radius);
        g.setColour (juce::Colour (0x38ffffff));
        g.fillRect (juce::Rectangle<float> (buttonBounds.getX() + 5.0f * s, buttonBounds.getY(), buttonWidth - 10.0f * s, 1.0f));
        g.setColour (scaleRgb (accent, 1.0f / 1.55f));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b2438), 0.0f, buttonBounds.getY(), juce::Colour (0xff121a2b),
                                                 0.0f, buttonBounds.getBottom(), false));
        g.fillRoundedRectangle (buttonBounds, radius);
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x99)));
    }

    g.drawRoundedRectangle (buttonBounds.reduced (0.5f), radius, 1.0f);

    g.setColour (hovered ? juce::Colours::white : accent);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("Get update", buttonBounds, juce::Justification::centred);
}
