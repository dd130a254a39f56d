/*
 * Stacks the preference rows in content coordinates with a running y, whose end is the content
 * height. From that height it sizes the card and the scroll range, then moves the rows to their
 * place in the roll. The query methods read the rectangles and scroll values that make stored, so
 * they answer for the roll, scale and scroll of that one call.
 */
#include "roll/panels/settings/PreferencesLayout.h"

#include "processor/BuildVersion.h"

#include <algorithm>
#include <cmath>

PreferencesLayout PreferencesLayout::make (juce::Rectangle<float> roll, float s, const Fonts& fonts, float scroll,
                                           bool fullscreenOffered)
{
    PreferencesLayout l;
    // The 240 floor wins over the roll: one 200 wide still gets a card 240 wide. At scale 1 a roll
    // 1000 wide gives the cap, 400.
    const float width = std::min (std::max (roll.getWidth() - 32.0f * s, 240.0f), 400.0f * s);
    l.contentWidth = std::max (width - 44.0f * s, 40.0f);

    // The rows in content coordinates (0 at the body's top); they are moved into place below.
    float y = 0.0f;
    const float rowGap = 9.0f * s, headingGap = 12.0f * s;
    const float cw = l.contentWidth;
    // Hands out the next strip and moves y past it. Its width is 0, so the caller sets the width,
    // as line does.
    const auto take = [&y] (float height) { juce::Rectangle<float> r (0.0f, y, 0.0f, height); y += height; return r; };
    const auto line = [&take, cw] (float height) { return take (height).withWidth (cw); };
    const auto heading = [&] (bool first) {
        if (! first)
            y += headingGap;

        auto r = line (fonts.rowTitle);
        y += rowGap;
        return r;
    };
    const auto twoLineRow = [&] { auto r = line (fonts.rowTitle + fonts.small); y += rowGap; return r; };
    const float box = std::max (0.85f * fonts.rowTitle, 13.0f * s);
    const auto checkRow = [&] {
        CheckRow row;
        row.row = twoLineRow();
        // The box is centred on the title line, not on the whole row. With a 12 px title at scale
        // 1 the box is 13, so it starts half a pixel above the row.
        row.box = { row.row.getX(), row.row.getY() + (fonts.rowTitle - box) * 0.5f, box, box };
        return row;
    };

    l.rightClickHeading = heading (true);
    l.rightClickRows[0] = twoLineRow();
    l.rightClickRows[1] = twoLineRow();

    l.uiScaleHeading = heading (false);
    {
        // Rounded down so that each segment starts a whole number of pixels from the first. A
        // content width of 356 at scale 1 would give 71.2 each, so the cap of 56 applies.
        const float segmentWidth = std::floor (std::min (cw / 5.0f, 56.0f * s));
        const auto row = take (std::max (12.0f * s + fonts.rowTitle, 26.0f * s));
        y += rowGap;

        for (size_t i = 0; i < l.scales.size(); ++i)
            l.scales[i] = { (float) i * segmentWidth, row.getY(), segmentWidth, row.getHeight() };
    }

    l.speedHeading = heading (false);
    {
        const float r = std::max (0.6f * fonts.small, 7.0f * s);
        l.speedThumbRadius = r;
        l.speedHit = line (2.0f * r);
        // The track is inset by the thumb's radius at each end, so a thumb centred on either end
        // stays inside the hit area.
        l.speedTrack = { r, l.speedHit.getCentreY() - std::max (4.0f * s, 4.0f) * 0.5f, cw - 2.0f * r,
                         std::max (4.0f * s, 4.0f) };
        l.speedLabels = line (fonts.small);
        y += rowGap;
    }

    l.autoExpand = checkRow();
    l.hideGhosts = checkRow();
    l.viewBeforeBarOne = checkRow();
    l.usageData = checkRow();
    // checkRow reserved a title, a description and a gap, but this row keeps only its title.
    // Pulling y back to the row's bottom puts the note and the link directly below it.
    l.usageData.row.setHeight (fonts.rowTitle);
    y = l.usageData.row.getBottom();
    const float textIndent = box + 8.0f * s;
    l.usageNote = line (fonts.small).withTrimmedLeft (textIndent);
    l.privacyLink = line (fonts.small).withTrimmedLeft (textIndent);
    // Cut to the text's width so that the blank space right of the link does not count as a hit.
    l.privacyLink.setWidth (std::min (fonts.linkWidth, l.privacyLink.getWidth()));
    y += rowGap;

    // When not offered, the row takes no space and its rectangles stay empty, so hits cannot match
    // them.
    if (fullscreenOffered)
        l.fullscreen = checkRow();

    l.renderer = checkRow();

    l.assignWidthHeading = heading (false);
    {
        const auto row = take (std::max (12.0f * s + fonts.rowTitle, 26.0f * s));
        y += rowGap;

        for (size_t i = 0; i < l.assignWidth.size(); ++i)
            l.assignWidth[i] = { (float) i * cw / 4.0f, row.getY(), cw / 4.0f, row.getHeight() };
    }

    l.divider = line (std::max (s, 1.0f));
    y += rowGap;
    l.version = line (fonts.version);
    y += std::max (3.0f * s + fonts.version, 12.0f * s);
    l.contentHeight = y;

    // The card, sized to the content within the roll, and its body.
    l.titleRow = std::max (4.0f * s + fonts.title, 24.0f * s);
    const float header = l.titleRow + 28.0f * s;
    // Content height plus header and bottom margin, capped by the roll. At scale 1 with content
    // 700, a header of 52 and a roll 600 high, 768 is cut to 568; the body is then 500 high and
    // maxScroll is 200.
    const float height = std::min (std::max (roll.getHeight() - 32.0f * s, 160.0f * s), l.contentHeight + header + 16.0f * s);
    l.card = { roll.getX() + std::floor ((roll.getWidth() - width) * 0.5f), roll.getY() + std::floor ((roll.getHeight() - height) * 0.5f),
               width, height };

    const float side = std::max (l.titleRow, 24.0f * s);
    l.close = { l.card.getRight() - 22.0f * s - side, l.card.getY() + 18.0f * s + (l.titleRow - side) * 0.5f, side, side };
    l.body = { l.card.getX(), l.card.getY() + header, width, std::max (0.0f, height - header - 16.0f * s) };
    l.contentX = l.card.getX() + 22.0f * s;
    l.maxScroll = std::max (0.0f, l.contentHeight - l.body.getHeight());
    // The scroll passed in may exceed the range once the roll, scale or rows change, so the
    // clamped value is the one used from here on.
    l.scroll = std::clamp (scroll, 0.0f, l.maxScroll);

    // Every row into place: content x, body top less the scroll. A row this host does not show has
    // no height and stays empty.
    const auto place = [&l] (juce::Rectangle<float>& r) {
        if (r.getHeight() > 0.0f)
            r = r.translated (l.contentX, l.body.getY() - l.scroll);
    };

    // A row missing from these lists would stay in content coordinates, near the origin, and be
    // drawn and tested in the wrong place.
    for (auto* r : { &l.rightClickHeading, &l.uiScaleHeading, &l.speedHeading, &l.assignWidthHeading, &l.speedHit,
                     &l.speedTrack, &l.speedLabels, &l.usageNote, &l.privacyLink, &l.divider, &l.version })
        place (*r);

    for (auto& r : l.rightClickRows) place (r);
    for (auto& r : l.scales) place (r);
    for (auto& r : l.assignWidth) place (r);

    for (auto* row : { &l.autoExpand, &l.hideGhosts, &l.viewBeforeBarOne, &l.usageData, &l.fullscreen, &l.renderer })
    {
        place (row->row);
        place (row->box);
    }

    if (l.maxScroll > 0.0f)
    {
        const float bar = std::max (3.0f * s, 3.0f);
        l.track = { l.card.getRight() - 11.0f * s - bar * 0.5f, l.body.getY(), bar, l.body.getHeight() };
        l.hitTrack = l.track.expanded (5.0f * s, 0.0f);
        // The thumb takes the body's share of the content: body 500 of content 700 gives about
        // 357. The minimum keeps it large enough to grab when the content is long.
        const float thumbHeight = std::max (l.body.getHeight() / l.contentHeight * l.body.getHeight(), 20.0f * s);
        l.thumb = { l.track.getX(), l.body.getY() + l.scroll / l.maxScroll * (l.body.getHeight() - thumbHeight), bar, thumbHeight };
    }

    return l;
}

// The close cross and the scroll bar lie outside the scrolled rows and are tested directly; the
// rest go through hits, so a row scrolled out of the body does not count.
bool PreferencesLayout::isOnControl (juce::Point<float> p) const noexcept
{
    if (close.contains (p) || hitTrack.contains (p))
        return true;

    for (const auto& r : { rightClickRows[0], rightClickRows[1], speedHit, privacyLink, autoExpand.row, hideGhosts.row,
                           viewBeforeBarOne.row, usageData.row, fullscreen.row, renderer.row })
        if (hits (r, p))
            return true;

    return std::any_of (scales.begin(), scales.end(), [&] (const auto& r) { return hits (r, p); })
        || std::any_of (assignWidth.begin(), assignWidth.end(), [&] (const auto& r) { return hits (r, p); });
}

float PreferencesLayout::speedAt (float x) const noexcept
{
    // The track's middle gives 3, and positions beyond its ends give 1 or 5. The divisor is at
    // least 1, so an empty track cannot cause a division by zero.
    return 1.0f + 4.0f * std::clamp ((x - speedTrack.getX()) / std::max (1.0f, speedTrack.getWidth()), 0.0f, 1.0f);
}

float PreferencesLayout::scrollForThumbAt (float y, float grab) const noexcept
{
    // Inverts the thumb position computed in make: with a track of 500, a thumb of 357 and a
    // maxScroll of 200, a thumb top 71.5 below the track's top gives 100. Without a scroll bar
    // maxScroll is 0, and so is the result.
    return std::clamp ((y - grab - track.getY()) / std::max (1.0f, track.getHeight() - thumb.getHeight()) * maxScroll,
                       0.0f, maxScroll);
}

juce::String PreferencesLayout::versionText()
{
    return juce::String ("Norvalento v") + kBuildVersion;
}
