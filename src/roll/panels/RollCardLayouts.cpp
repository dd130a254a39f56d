#include "roll/panels/RollCardLayouts.h"

#include <algorithm>

namespace RollCardLayouts
{
namespace
{
using Rect = juce::Rectangle<float>;

/** A card of the size, centred in the roll and kept inside it. */
Rect centredCard (Rect roll, float width, float height) noexcept
{
    width = std::min (width, roll.getWidth());
    height = std::min (height, roll.getHeight());
    return { roll.getCentreX() - width * 0.5f, roll.getCentreY() - height * 0.5f, width, height };
}

/** A close button of the size at the card's top right, inset by the margin. */
Rect closeButton (Rect card, float size, float margin) noexcept
{
    return { card.getRight() - margin - size, card.getY() + margin, size, size };
}

/** count buttons side by side from x, each width wide with gap between them. */
template <size_t N>
std::array<Rect, N> buttonRow (float x, float y, float width, float height, float gap) noexcept
{
    std::array<Rect, N> row;

    for (size_t i = 0; i < N; ++i)
        row[i] = { x + static_cast<float> (i) * (width + gap), y, width, height };

    return row;
}
} // namespace

HelpOverlay helpOverlay (Rect roll, float s, bool rendererOptionShown) noexcept
{
    HelpOverlay help;
    help.card = centredCard (roll.reduced (20.0f), 640.0f * s, 480.0f * s);
    const auto& card = help.card;
    help.close = closeButton (card, 24.0f * s, 12.0f * s);

    const float inset = 16.0f * s;
    const float tabWidth = (card.getWidth() - 2.0f * inset) / 7.0f;
    help.tabs = buttonRow<7> (card.getX() + inset, card.getY() + 52.0f * s, tabWidth, 26.0f * s, 0.0f);

    const float bottomRow = card.getBottom() - 44.0f * s;
    help.scales = buttonRow<5> (card.getX() + inset + 70.0f * s, bottomRow, 52.0f * s, 24.0f * s, 6.0f * s);
    help.themeToggle = { card.getRight() - inset - 70.0f * s, bottomRow, 70.0f * s, 24.0f * s };

    const float secondRow = card.getBottom() - 76.0f * s;
    help.showOnStartup = { card.getX() + inset, secondRow, 150.0f * s, 20.0f * s };
    help.rendererLink = { card.getRight() - inset - 140.0f * s, secondRow, 140.0f * s, 20.0f * s };

    if (rendererOptionShown)
        help.rendererToggle = { card.getX() + inset, card.getBottom() - 104.0f * s, card.getWidth() - 2.0f * inset, 20.0f * s };

    return help;
}

Preferences preferences (Rect roll, float scroll, bool fullscreenOffered) noexcept
{
    Preferences card;
    card.card = centredCard (roll.reduced (20.0f), 420.0f, 520.0f);
    const auto& c = card.card;
    card.close = closeButton (c, 24.0f, 12.0f);
    card.view = { c.getX(), c.getY() + 48.0f, c.getWidth(), c.getHeight() - 60.0f };

    const float x = c.getX() + 20.0f, w = c.getWidth() - 52.0f;
    float y = card.view.getY() + 8.0f - scroll;
    const auto row = [&y, x, w] (float height, float gapAfter) { Rect r (x, y, w, height); y += height + gapAfter; return r; };

    y += 22.0f;   // "Right-Click Behavior"
    auto choices = row (26.0f, 16.0f);
    card.rightClickMenu = choices.removeFromLeft (w * 0.5f - 4.0f);
    card.rightClickDelete = choices.withTrimmedLeft (8.0f);
    y += 22.0f;   // "UI Scale"
    card.scales = buttonRow<5> (x, y, (w - 24.0f) / 5.0f, 26.0f, 6.0f);
    y += 42.0f;
    y += 22.0f;   // "Trackpad Scroll Speed"
    card.trackpadSpeed = row (16.0f, 20.0f);
    // Each switch has a line of explanation under it.
    constexpr float switchHeight = 26.0f, explanation = 22.0f;
    card.autoExpand = row (switchHeight, explanation);
    card.hideGhosts = row (switchHeight, explanation);
    card.viewBeforeBarOne = row (switchHeight, explanation);
    card.usageData = row (switchHeight, 4.0f);
    card.privacyLink = row (18.0f, 12.0f).withWidth (140.0f);

    if (fullscreenOffered)
        card.fullscreen = row (switchHeight, explanation);

    card.renderer = row (switchHeight, explanation);
    y += 22.0f;   // "Assign Width"
    card.assignWidth = buttonRow<4> (x, y, (w - 18.0f) / 4.0f, 26.0f, 6.0f);
    y += 26.0f + 12.0f;

    card.contentHeight = y + scroll - card.view.getY();
    card.scrollMax = std::max (0.0f, card.contentHeight - card.view.getHeight());

    if (card.scrollMax > 0.0f)
    {
        card.track = { c.getRight() - 14.0f, card.view.getY() + 4.0f, 8.0f, card.view.getHeight() - 8.0f };
        const float thumbHeight = std::max (24.0f, card.track.getHeight() * card.view.getHeight() / card.contentHeight);
        const float travel = card.track.getHeight() - thumbHeight;
        const float at = std::clamp (scroll / card.scrollMax, 0.0f, 1.0f);
        card.thumb = { card.track.getX(), card.track.getY() + travel * at, card.track.getWidth(), thumbHeight };
    }

    return card;
}

CameraSettings cameraSettings (Rect roll) noexcept
{
    CameraSettings card;
    card.card = centredCard (roll, 360.0f, 340.0f);
    const auto& c = card.card;
    card.close = { c.getX() + 316.0f, c.getY() + 20.0f, 28.0f, 28.0f };
    card.followToggle = { c.getX() + 20.0f, c.getY() + 80.0f, 320.0f, 28.0f };
    card.smoothSlider = { c.getX() + 20.0f, c.getY() + 160.0f, 320.0f, 24.0f };
    card.shakeSlider = { c.getX() + 20.0f, c.getY() + 240.0f, 320.0f, 24.0f };
    return card;
}

ScanAudio scanAudio (Rect roll) noexcept
{
    ScanAudio card;
    card.card = centredCard (roll, 420.0f, 300.0f);
    const auto& c = card.card;
    card.matchTempo = { c.getX() + 20.0f, c.getY() + 96.0f, 200.0f, 24.0f };
    card.channels = buttonRow<3> (c.getX() + 20.0f, c.getY() + 150.0f, 80.0f, 26.0f, 6.0f);
    card.details = buttonRow<6> (c.getX() + 20.0f, c.getY() + 204.0f, 58.0f, 26.0f, 5.0f);
    card.cancel = { c.getRight() - 232.0f, c.getBottom() - 46.0f, 100.0f, 30.0f };
    card.scan = { c.getRight() - 120.0f, c.getBottom() - 46.0f, 100.0f, 30.0f };
    return card;
}

} // namespace RollCardLayouts
