/*
 * Draws the progress notice for a file job and passes on its Cancel press. The job writes the
 * fraction through an atomic, and the editor's tick calls refresh(), which repaints when the whole
 * percentage has changed. Painting reads the fraction again, so text and bar follow the newest
 * value rather than the one refresh() saw. Sizes are multiplied by the UI scale at each use.
 */
#include "editor/FileJobNotice.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Sizes in pixels at a UI scale of 1.
constexpr int kNoticeWidth = 320;
constexpr int kNoticeHeight = 64;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 26;
constexpr int kPadding = 10;
} // namespace

FileJobNotice::FileJobNotice (const juce::File& shownFile)
    : file (shownFile)
{
    cancelButton.setText ("Cancel");
    cancelButton.onClick = [this]
    {
        // The handler may be unset, and calling an empty std::function would throw. The notice
        // does not hide itself; that is left to the handler.
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (cancelButton);

    // The notice takes its presses: nothing under it reacts while it shows.
    setInterceptsMouseClicks (true, true);
}

void FileJobNotice::setFile (const juce::File& newFile)
{
    if (newFile != file)
    {
        file = newFile;
        repaint();
    }
}

juce::String FileJobNotice::getNoticeText() const
{
    // The cast drops the decimals, so 0.426 reads 42% and 100% appears only once the fraction
    // reaches 1. The limit keeps an out-of-range report from showing.
    const int percent = juce::jlimit (0, 100, (int) (fraction.load() * 100.0f));
    return verb + " " + file.getFileName() + " ... " + juce::String (percent) + "%";
}

void FileJobNotice::refresh()
{
    const int percent = (int) (fraction.load() * 100.0f);

    // Small steps within one percent cost no repaint. shownPercent starts at -1, so the first
    // refresh at 0% still paints.
    if (percent != shownPercent)
    {
        shownPercent = percent;
        repaint();
    }
}

juce::Point<int> FileJobNotice::noticeSize()
{
    const float scale = Settings::get().getUiScale();
    return { juce::roundToInt (kNoticeWidth * scale), juce::roundToInt (kNoticeHeight * scale) };
}

void FileJobNotice::paint (juce::Graphics& g)
{
    const float scale = Settings::get().getUiScale();
    const auto& skin = ThemeStore::get().getSkin (ThemeStore::get().getSkinIndex());
    // The inset leaves room for the outline, which is drawn half outside this edge.
    const auto area = getLocalBounds().toFloat().reduced (1.0f);

    g.setColour (skin.headerBg.withAlpha (0.96f));
    g.fillRoundedRectangle (area, 8.0f * scale);
    g.setColour (skin.accent);
    g.drawRoundedRectangle (area, 8.0f * scale, 1.5f * scale);

    // The bar of how far the job got, along the bottom edge.
    const auto bar = area.reduced (kPadding * scale, 0.0f).removeFromBottom (6.0f * scale).translated (0.0f, -6.0f * scale);
    g.setColour (skin.gridLine);
    g.fillRoundedRectangle (bar, 2.0f * scale);
    g.setColour (skin.accent);
    // Clamped like the text, or a fraction above 1 would draw the bar past its track.
    g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * juce::jlimit (0.0f, 1.0f, fraction.load())), 2.0f * scale);

    auto textArea = getLocalBounds().reduced (juce::roundToInt (kPadding * scale));
    // Keeps the text clear of the button and the bar: at scale 1 it is 214 wide and ends at y =
    // 46, above the bar's top at 51.
    textArea.removeFromRight (juce::roundToInt ((kButtonWidth + kPadding) * scale));
    textArea.removeFromBottom (juce::roundToInt (8 * scale));
    g.setColour (ThemeSkin::isLight (skin) ? juce::Colours::black : juce::Colours::white);
    g.setFont (VoiceStyle::sairaRegular (13.0f * scale));
    g.drawFittedText (getNoticeText(), textArea, juce::Justification::centredLeft, 2);
}

void FileJobNotice::resized()
{
    const float scale = Settings::get().getUiScale();
    const int width = juce::roundToInt (kButtonWidth * scale);
    const int height = juce::roundToInt (kButtonHeight * scale);
    const int pad = juce::roundToInt (kPadding * scale);
    // Centred, then raised by 3 to clear the bar: at scale 1 the button sits at x = 234, y = 16
    // and ends at y = 42.
    cancelButton.setBounds (getWidth() - pad - width, (getHeight() - height) / 2 - juce::roundToInt (3 * scale), width, height);
}
