/*
 * Turns the grid's area, the UI scale and the card's state into the rectangle of each control on
 * the Scan card. compute fixes the card's size and position first, then walks a row cursor down
 * it, skipping the content of folded sections and recording each section row for the painter. The
 * height comes from a separate table of section heights, so that table and the rows laid out in
 * compute have to change together. Nothing is kept between calls: a change of offset, fold or
 * scale needs a new layout.
 */
#include "roll/panels/scan/ScanPanelLayout.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
constexpr float kRightInset = 52.0f, kBottomInset = 12.0f;
constexpr float kTopMargin = 8.0f, kSidePad = 14.0f, kBottomMargin = 10.0f;
constexpr float kHeaderHeight = 22.0f, kSliderHeight = 30.0f, kSwitchHeight = 22.0f, kBoxHeight = 20.0f;
constexpr float kButtonHeight = 24.0f, kButtonGap = 6.0f;

/** Each section's rows below its header while it is open. */
constexpr float kSectionContent[ScanPanelLayout::kSections] {
    // Each sum has to equal what compute takes for that section, here 3 * 30 + 22 = 112, or the
    // buttons at the bottom would leave the card or float above its edge. The order is that of the
    // Section enum.
    3 * kSliderHeight + kSwitchHeight,  // SPECTROGRAM
    3 * kSliderHeight,                  // CLARITY
    5 * kBoxHeight,                     // ALIGN
    2 * kSwitchHeight,                  // PLAYBACK
    2 * kSliderHeight + kSwitchHeight,  // TRACE
};

// Indexed by MonitorMode, so the order has to follow that enum.
const char* const kMonitorTexts[] { "AUDIO", "MIDI", "BOTH" };

// Sections 5, binary 101, opens sections 0 and 2.
bool isOpen (int sections, int section) noexcept { return (sections >> section & 1) != 0; }
} // namespace

float ScanPanelLayout::expandedHeight (int sections, float s) noexcept
{
    // With all sections folded this is 30 + 8 + 5 * 22 + 2 * (6 + 24) + 10 = 218; opening only the
    // first adds 112 for 330, times s.
    float height = kTitleHeight + kTopMargin + kSections * kHeaderHeight + 2 * (kButtonGap + kButtonHeight) + kBottomMargin;

    for (int section = 0; section < kSections; ++section)
        if (isOpen (sections, section))
            height += kSectionContent[section];

    return height * s;
}

ScanPanelLayout ScanPanelLayout::compute (juce::Rectangle<float> grid, float s, const Inputs& in)
{
    ScanPanelLayout l;
    l.scale = s;

    if (grid.isEmpty())
        return l;

    const float w = kWidth * s;
    // The home position is measured from the card's bottom, so without a drag offset folding moves
    // the top edge down and leaves the bottom where it is.
    const float h = in.collapsed ? kTitleHeight * s : expandedHeight (in.sections, s);

    // At home in the lower right corner, moved by the drag, never outside the grid (its left and
    // top edges win when the grid is smaller than the card).
    float x = grid.getRight() - kRightInset * s - w + in.offset.x;
    float y = grid.getBottom() - kBottomInset * s - h + in.offset.y;
    x = std::max (grid.getX(), std::min (x, grid.getRight() - w));
    y = std::max (grid.getY(), std::min (y, grid.getBottom() - h));

    l.card = { x, y, w, h };
    l.visible = l.card.getIntersection (grid);
    l.title = { x, y, w, kTitleHeight * s };

    // The card, its visible part and its title are set by now; the pill, controls and rows stay
    // empty, so a collapsed card offers only its title.
    if (in.collapsed)
        return l;

    const auto pillFont = VoiceStyle::withGlyphFallback (VoiceStyle::sairaSemiBold (9.5f), in.pillText);
    const float pillH = std::max (pillFont.getHeight() + 4.0f * s, 18.0f * s);
    // The width follows the text, and as the right edge is fixed 12 s inside the card, a longer
    // text grows the pill to the left.
    const float pillW = pillFont.getStringWidthFloat (in.pillText) + 18.0f * s;
    l.pill = { x + w - 12.0f * s - pillW, y + (kTitleHeight * s - pillH) * 0.5f, pillW, pillH };

    const float rowX = x + kSidePad * s;
    const float rowW = w - 2.0f * kSidePad * s;
    float rowY = y + (kTitleHeight + kTopMargin) * s;

    // The cursor moves by exactly the height taken, so the order of the calls below is the order
    // of the rows on the card.
    const auto takeRow = [&] (float height) {
        const juce::Rectangle<float> row (rowX, rowY, rowW, height * s);
        rowY += height * s;
        return row;
    };

    const auto addSlider = [&] (int id) {
        const auto row = takeRow (kSliderHeight);
        // From 6 s above the 4 s track (18 s below the row's top), 16 s high.
        l.sliders[(size_t) id] = { row.getX(), row.getY() + 12.0f * s, row.getWidth(), 16.0f * s };
        l.rows.push_back ({ Row::slider, id, row });
    };

    const auto addSwitch = [&] (Row::Kind kind) {
        const auto row = takeRow (kSwitchHeight);
        // The 30 by 15 track grows to a 38 by 21 press area, which still fits the 22 high row and
        // so does not reach into the next one.
        const juce::Rectangle<float> track (row.getRight() - 30.0f * s, row.getCentreY() - 7.5f * s, 30.0f * s, 15.0f * s);
        (kind == Row::overlaySwitch ? l.overlaySwitch : l.traceSwitch) = track.expanded (4.0f * s, 3.0f * s);
        l.rows.push_back ({ kind, 0, row });
    };

    const auto boxAtRight = [&] (juce::Rectangle<float> row, float right, float width) {
        // The box is inset 2 s above and below, so a 20 high row holds a 16 high box.
        return juce::Rectangle<float> (right - width * s, row.getY() + 2.0f * s, width * s, row.getHeight() - 4.0f * s);
    };

    const auto addValueBox = [&] (Row::Kind kind, float width, juce::Rectangle<float>& box) {
        const auto row = takeRow (kBoxHeight);
        box = boxAtRight (row, row.getRight(), width);
        l.rows.push_back ({ kind, 0, row });
    };

    const auto addStepper = [&] (Row::Kind kind, float valueWidth, juce::Rectangle<float>& minus,
                                 juce::Rectangle<float>& value, juce::Rectangle<float>& plus) {
        const auto row = takeRow (kBoxHeight);
        // Placed from the right, each part from the left edge of the one before it: plus, value,
        // minus. With a 40 wide value the whole takes 18 + 2 + 40 + 2 + 18 = 80 s.
        plus = boxAtRight (row, row.getRight(), 18.0f);
        value = boxAtRight (row, plus.getX() - 2.0f * s, valueWidth);
        minus = boxAtRight (row, value.getX() - 2.0f * s, 18.0f);
        l.rows.push_back ({ kind, 0, row });
    };

    for (int section = 0; section < kSections; ++section)
    {
        const auto header = takeRow (kHeaderHeight);
        // The press area is 4 s wider on each side than the row given to the painter, staying
        // within the card's 14 s side padding.
        l.headers[(size_t) section] = header.expanded (4.0f * s, 0.0f);
        l.rows.push_back ({ Row::header, section, header });

        // A folded section keeps its header, while its controls keep their empty rectangles and
        // cannot be hit.
        if (! isOpen (in.sections, section))
            continue;

        switch (section)
        {
            case spectrogram:
                for (const int id : { thresholdSlider, opacitySlider, brightnessSlider })
                    addSlider (id);
                addSwitch (Row::overlaySwitch);
                break;

            case clarity:
                for (const int id : { blurSlider, focusSlider, chokeSlider })
                    addSlider (id);
                break;

            case align:
                addValueBox (Row::bpm, 56.0f, l.bpmBox);
                addValueBox (Row::offset, 68.0f, l.offsetBox);
                addStepper (Row::octave, 40.0f, l.octaveMinus, l.octaveValue, l.octavePlus);
                addStepper (Row::tune, 52.0f, l.tuneMinus, l.tuneValue, l.tunePlus);
                addValueBox (Row::channel, 64.0f, l.channelBox);
                break;

            case playback:
            {
                const auto row = takeRow (kSwitchHeight);
                const auto font = VoiceStyle::sairaSemiBold (9.5f);
                float right = row.getRight();

                // Laid from the right edge leftwards: BOTH, MIDI, AUDIO.
                for (int mode = monitorBoth; mode >= monitorAudio; --mode)
                {
                    const float pw = font.getStringWidthFloat (kMonitorTexts[mode]) + 14.0f * s;
                    l.monitor[(size_t) mode] = { right - pw, row.getCentreY() - 8.0f * s, pw, 16.0f * s };
                    // The next pill to the left ends 4 s before this one starts.
                    right -= pw + 4.0f * s;
                }

                l.rows.push_back ({ Row::monitor, 0, row });

                const auto volumeRow = takeRow (kSwitchHeight);
                const float labelW = VoiceStyle::sairaSemiBold (11.0f).getStringWidthFloat ("Audio vol");
                const float trackX = volumeRow.getX() + labelW + 12.0f * s;
                // The track takes what the label leaves of the row; the lower bound of 0 keeps a
                // wide label from giving a negative width.
                const float trackW = std::max (0.0f, volumeRow.getRight() - trackX);
                l.audioVolumeTrack = { trackX, volumeRow.getCentreY() - 2.0f * s, trackW, 4.0f * s };
                // Set here and not through addSlider, because this slider shares its row with the
                // label and does not span the full width.
                l.sliders[audioVolumeSlider] = { trackX, volumeRow.getCentreY() - 8.0f * s, trackW, 16.0f * s };
                l.rows.push_back ({ Row::audioVolume, audioVolumeSlider, volumeRow });
                break;
            }

            case trace:
                addSwitch (Row::traceSwitch);
                addSlider (smoothingSlider);
                addSlider (quantizeSlider);
                break;

            default:
                break;
        }
    }

    // The two buttons stand below the last section, whichever are open, and are not entered in
    // rows, so they are reached only through their own rectangles.
    rowY += kButtonGap * s;
    l.extractButton = takeRow (kButtonHeight);
    rowY += kButtonGap * s;
    l.clearButton = takeRow (kButtonHeight);
    return l;
}

// Controls of folded sections come along as empty rectangles, which contain no point. The others
// are not cut to the grid, so on a card taller than the grid a caller also has to test the visible
// part.
std::vector<juce::Rectangle<float>> ScanPanelLayout::handControls() const
{
    std::vector<juce::Rectangle<float>> controls { pill, bpmBox, channelBox, offsetBox, octaveMinus, octavePlus,
                                                   tuneMinus, tunePlus, overlaySwitch, traceSwitch, clearButton };
    controls.insert (controls.end(), monitor.begin(), monitor.end());
    controls.insert (controls.end(), headers.begin(), headers.end());
    return controls;
}
