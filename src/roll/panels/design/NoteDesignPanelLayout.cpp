/*
 * Lays out the Note Design panel from the top down and maps pointers back to values on the same
 * rectangles. The header, colour square and buttons beside it stand still; below them a running y
 * moves down row by row through the chosen tab, while Cancel and Apply hang from the panel's
 * bottom edge. Parts of the other tabs, or of a state that is off, keep their empty rectangles and
 * lists.
 */
#include "roll/panels/design/NoteDesignPanelLayout.h"

#include <cmath>

// The padding, square, hue strip and bottom buttons grow with s, while the rows inside the tabs
// keep plain pixel heights at every scale.
NoteDesignPanelLayout NoteDesignPanelLayout::compute (juce::Rectangle<float> panel, float s, const Inputs& in)
{
    NoteDesignPanelLayout l;
    const float pad = 14.0f * s;
    const float L = panel.getX() + pad, T = panel.getY() + pad, Wi = panel.getWidth() - 2.0f * pad, R = L + Wi;
    l.panel = panel;
    l.left = L;
    l.top = T;
    l.innerWidth = Wi;
    l.right = R;

    l.defaultSwitch = { R - 84.0f * s, T + 1.0f, 84.0f * s, 26.0f * s };
    const float tw = (Wi - 8.0f) / 3.0f;

    for (int i = 0; i < 3; ++i)
        l.tabs[(size_t) i] = { L + i * (tw + 4.0f), T + 48.0f, tw, 30.0f };

    // One square for the painter, the press and the drag alike.
    const float Y0 = T + 86.0f;
    // At scale 1 an inner width of 300 gives a 126 px square; from about 310 up it stays at 130.
    const float Q = std::min (0.42f * Wi, 130.0f * s);
    l.square = { L, Y0, Q, Q };
    l.hueStrip = { L + Q + 8.0f * s, Y0, 16.0f * s, Q };

    // The 36 is the 8 gap and 16 strip, plus 12 more before the column.
    const float X1 = L + Q + 36.0f * s, Cw = R - X1, Bw = (Cw - 4.0f) / 2.0f;
    l.solidButton = { X1, Y0 + 50.0f, Bw, 28.0f };
    l.gradientButton = { X1 + Bw + 4.0f, Y0 + 50.0f, Bw, 28.0f };

    if (in.gradient)
    {
        l.topButton = { X1, Y0 + 82.0f, Bw, 28.0f };
        l.bottomButton = { X1 + Bw + 4.0f, Y0 + 82.0f, Bw, 28.0f };
    }

    // The swatches need their 22 px above the square's bottom edge. With a 130 px square the limit
    // is 108: a solid design's row at 82 fits, a gradient's at 114 is left out.
    if (const float ys = in.gradient ? Y0 + 114.0f : Y0 + 82.0f; ys < Y0 + Q - 22.0f)
    {
        const float sw = (Cw - 10.0f) / 6.0f;

        for (int k = 0; k < kSwatchPairs; ++k)
            l.swatches.push_back ({ X1 + k * (sw + 2.0f), ys, sw, 22.0f });
    }

    // Only what is placed from C scrolls; a larger scroll moves it up.
    float C = Y0 + Q + 10.0f * s - in.scroll;

    if (in.tab == 0)
    {
        const float cw = (Wi - 12.0f) / 3.0f;

        // Three to a row: k = 4 lands in the second column of the second row.
        for (int k = 0; k < kSwatchPairs; ++k)
            l.palette[(size_t) k] = { L + (k % 3) * (cw + 6.0f), C + (k / 3) * 42.0f, cw, 36.0f };

        C += 88.0f;
        l.designSaveButton = { R - 42.0f, C - 1.0f, 42.0f, 16.0f };
        C += 18.0f;

        // The naming row pushes the saved designs down 24 px, so presses must use a layout
        // computed with the same flag.
        if (in.designNaming)
        {
            l.designConfirmButton = { R - 38.0f, C + 2.0f, 36.0f, 16.0f };
            C += 24.0f;
        }

        for (int k = 0; k < in.savedDesignCount; ++k)
        {
            l.savedDesignRows.push_back ({ L, C, Wi, 28.0f });
            l.savedDesignDeletes.push_back ({ R - 22.0f, C + 5.0f, 18.0f, 18.0f });
            C += 31.0f;
        }
    }
    else if (in.tab == 1)
    {
        C += 14.0f;
        l.lineWidthSlider = { L, C, Wi, 20.0f };
        l.lineWidthSwitch = { R - 70.0f, C + 16.0f, 70.0f, 26.0f };
        C += 60.0f;
        l.pointAutoButton = { R - 104.0f, C, 50.0f, 26.0f };
        l.pointCustomButton = { R - 50.0f, C, 50.0f, 26.0f };
        C += 30.0f;

        if (in.customPointColour)
            for (int k = 0; k < kPointSwatches; ++k)
                l.pointSwatches.push_back ({ L + 1.0f + k * Wi / 8.0f, C, Wi / 8.0f - 2.0f, 26.0f });
    }
    else
    {
        l.exprOffButton = { R - 84.0f, C, 40.0f, 24.0f };
        l.exprOnButton = { R - 40.0f, C, 40.0f, 24.0f };

        // With colouring off the tab ends at its two buttons.
        if (in.colouringCode != 0)
        {
            C += 28.0f;
            const float mw = (Wi - 10.0f) / 6.0f;

            for (int k = 0; k < kMappings; ++k)
                l.mappingButtons.push_back ({ L + k * (mw + 2.0f), C, mw, 26.0f });

            C += 30.0f;

            // Codes 3 and 7 each add one 20 px row; for other codes the presets move up into that
            // space.
            if (in.colouringCode == 3)
            {
                l.relativeButton = { R - 114.0f, C, 55.0f, 16.0f };
                l.globalButton = { R - 55.0f, C, 55.0f, 16.0f };
                C += 20.0f;
            }
            else if (in.colouringCode == 7)
            {
                l.ccLaneRow = { L, C, Wi, 16.0f };
                C += 20.0f;
            }

            C += 18.0f;
            const float pw = (Wi - 9.0f) / 4.0f;

            for (int k = 0; k < in.presetCount; ++k)
                l.presetButtons.push_back ({ L + (k % 4) * (pw + 3.0f), C + (k / 4) * 29.0f, pw, 26.0f });

            // Adding 3 rounds up to whole rows of four: 5 presets take 2 rows, 58 px, plus 4.
            C += static_cast<float> ((in.presetCount + 3) / 4) * 29.0f + 4.0f;

            if (! in.stopPositions.empty())
            {
                l.resetStopsButton = { R - 48.0f, C - 1.0f, 48.0f, 18.0f };
                C += 20.0f;
                l.stopBar = { L, C, Wi, 22.0f };

                // Handles keep the order of the stop positions, so a handle's index is its stop's.
                // Taking off 7, half the width, centres each on its position.
                for (const float position : in.stopPositions)
                    l.stopHandles.push_back ({ L + Wi * position - 7.0f, C + 24.0f, 14.0f, 12.0f });

                C += 56.0f;
            }

            l.gradientSaveButton = { R - 42.0f, C, 42.0f, 14.0f };
            C += 18.0f;

            if (in.gradientNaming)
            {
                l.gradientConfirmButton = { R - 34.0f, C + 1.0f, 32.0f, 16.0f };
                C += 22.0f;
            }

            for (int k = 0; k < in.savedGradientCount; ++k)
            {
                l.savedGradientRows.push_back ({ L, C, Wi, 18.0f });
                l.savedGradientDeletes.push_back ({ R - 16.0f, C + 3.0f, 12.0f, 12.0f });
                C += 20.0f;
            }
        }
    }

    const float bw = (Wi - 8.0f * s) / 2.0f;
    l.cancelButton = { L, panel.getBottom() - 50.0f * s, bw, 32.0f * s };
    l.applyButton = { L + bw + 8.0f * s, panel.getBottom() - 50.0f * s, bw, 32.0f * s };
    // The band runs from 4 px below the square to 4 px above the bottom buttons, with no height
    // when the panel is too short. Rows are laid out beyond it too, so users of the layout must
    // test against it.
    l.contentBand = { panel.getX(), l.square.getBottom() + 4.0f, panel.getWidth(),
                      std::max (0.0f, l.cancelButton.getY() - 4.0f - (l.square.getBottom() + 4.0f)) };
    return l;
}

std::pair<float, float> NoteDesignPanelLayout::squareValues (juce::Point<float> p) const noexcept
{
    // Screen y grows downwards, so brightness is flipped: 26 px below the top of a 130 px square
    // gives 0.8.
    const float side = std::max (1.0f, square.getWidth());
    return { juce::jlimit (0.0f, 1.0f, (p.x - square.getX()) / side),
             juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - square.getY()) / side) };
}

float NoteDesignPanelLayout::hueValue (float y) const noexcept
{
    return juce::jlimit (0.0f, 1.0f, (y - hueStrip.getY()) / std::max (1.0f, hueStrip.getHeight()));
}

float NoteDesignPanelLayout::barPosition (float x) const noexcept
{
    // The inverse of the handle placement in compute. The bar is empty when there are no stops,
    // and the floor of 1 then keeps the division defined.
    return juce::jlimit (0.0f, 1.0f, (x - stopBar.getX()) / std::max (1.0f, stopBar.getWidth()));
}
