/*
 * Checks the row list inside a TierPanel: its geometry at two UI scales, the row under a point,
 * guide colours, clicks, hovering and what is drawn. MpeTier fills a panel and paints its list, so
 * the layout and guideAreas are ready when a test reads them. Mouse events go straight to the
 * list's handlers in the list's own coordinates, and their effects are read from callbacks, fields
 * or the pixels of a snapshot. Expected positions build on the row pitch, which is the scaled row
 * height plus 2 pixels that do not scale.
 */
#include "hosting/scan/TierPanel.h"

#include "hosting/scan/SynthBrowserTestSupport.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    return nvtest::ToolbarMouse::event (c, p, nvtest::ToolbarMouse::left());
}

/** The panel as the browser's MPE tier has it, filled and painted once. */
struct MpeTier
{
    TierPanel panel;

    // The scale in force at this point is the one used, so a test creates its ScopedUiScale first.
    // The row height is set before the bounds and rows, so the layout is made with it.
    explicit MpeTier (const juce::Array<ScanResult>& rows, int width = 480, int height = 300)
    {
        panel.caption = "MPE COMPATIBLE";
        panel.list.rowHeight = 44.0f;
        panel.list.nameFontSize = 20.0f;
        panel.setBounds (0, 0, width, height);
        panel.setRows (rows);
        snapshot();
    }

    // Taken at a factor of 1, so a pixel of the image has the same coordinates as the point in the
    // list.
    juce::Image snapshot() { return panel.list.createComponentSnapshot (panel.list.getLocalBounds(), true, 1.0f); }
};
} // namespace

TEST (SynthListBox, RowsFollowTheUiScale)
{
    for (const int percent : { 100, 150 })
    {
        nvtest::ScopedUiScale scale (percent);
        MpeTier tier ({ nvtest::scanRow ("A", 0), nvtest::scanRow ("B", 0), nvtest::scanRow ("C", 0) });
        const float s = percent / 100.0f;
        auto& list = tier.panel.list;

        EXPECT_FLOAT_EQ (44.0f * s + 2.0f, list.rowPitch()) << percent;
        // The caption takes 28 scaled pixels at the top: 28 at 100 percent and 42 at 150 percent.
        EXPECT_EQ (juce::Rectangle<int> (0, (int) (28 * s), 480, 300 - (int) (28 * s)), tier.panel.viewport.getBounds());
        // The list is 8 pixels narrower than the panel at either scale.
        EXPECT_EQ (472, list.getWidth());
        // Three rows and 4 pixels of margin: 3 * 46 + 4 = 142 at 100 percent, 3 * 68 + 4 = 208 at
        // 150 percent.
        EXPECT_EQ ((int) (44 * s + 2) * 3 + 4, list.getHeight());
        EXPECT_EQ (3, (int) list.guideAreas.size());

        // Above the first row, at each row's first pixel, and past the last.
        EXPECT_EQ (-1, list.rowAt (1.0f));
        EXPECT_EQ (0, list.rowAt (2.0f));
        EXPECT_EQ (1, list.rowAt (2.0f + list.rowPitch()));
        EXPECT_EQ (-1, list.rowAt (2.0f + 3.0f * list.rowPitch()));
    }

    nvtest::ScopedUiScale scale (150);
    MpeTier tier ({ nvtest::scanRow ("A", 0), nvtest::scanRow ("B", 0) });
    EXPECT_FLOAT_EQ (68.0f, tier.panel.list.rowPitch());
    // The second row starts at 2 + 68 = 70.
    EXPECT_EQ (1, tier.panel.list.rowAt (70.0f));
    EXPECT_FLOAT_EQ (18.0f * 1.5f, tier.panel.list.guideAreas[0].getWidth());
    // The circle of 27 pixels is centred in the row's 66, without the 2 pixels of gap: 2 + 39 / 2
    // = 21.5.
    EXPECT_FLOAT_EQ (2.0f + (66.0f - 27.0f) / 2.0f, tier.panel.list.guideAreas[0].getY());
}

TEST (SynthListBox, AnEmptyTierShowsItsFrameCaptionAndZero)
{
    nvtest::ScopedUiScale scale (100);
    TierPanel panel;
    panel.caption = "BASIC MIDI ONLY";
    panel.tierColour = juce::Colour (0xFFF59E0B);
    panel.setBounds (0, 0, 300, 200);
    panel.setRows ({});
    // An empty list has a fixed height instead of the 4 pixels the row formula would give.
    EXPECT_EQ (20, panel.list.getHeight());

    const auto image = nvtest::saveComponentSnapshot (panel, "synth-list-empty-tier");
    EXPECT_GT (nvtest::pixelsNear (image, { 4, 0, 120, 24 }, panel.tierColour, 40), 20) << "caption";
    EXPECT_GT (nvtest::pixelsNear (image, { 250, 0, 44, 24 }, juce::Colour (0xFF64748B), 30), 5) << "the count 0";
    // The area has 20000 pixels, so three quarters of it must have the fill colour.
    EXPECT_GT (nvtest::pixelsNear (image, { 20, 60, 200, 100 }, juce::Colour (0xFF0A1018), 2), 15000) << "the frame's fill";
}

TEST (SynthListBox, GuideColourComesFromTheNotes)
{
    // Each case pairs notes with the colour of their "?". The order of the tests matters: the
    // first notes also contain "crash", and "No MPE support" also contains "MPE", yet neither may
    // fall through to a later colour.
    const struct
    {
        const char* notes;
        juce::uint32 colour;
    } cases[] = {
        { "Effect plugin - may crash as a synth", 0xFF38BDF8 },   // the effect test comes first
        { "No MPE support", 0xFFEF4444 },
        { "Not supported", 0xFFEF4444 },
        { "Basic MIDI only", 0xFFEF4444 },
        { "Known to crash", 0xFFEF4444 },
        { "Load the MPE Presets bank", 0xFF22C55E },              // any letter case
        { "MPE ready", 0xFF22C55E },
        { "Works out of the box", 0xFF22C55E },
        { "Enable MPE in its settings", 0xFFF59E0B },
        { "", 0xFF64748B },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::Colour (c.colour), SynthListBox::guideColourFor (c.notes)) << c.notes;
}

// Only mouseUp is sent, since the list acts on the release. The guide's target reaches a little
// past the circle: at 3.5 pixels away a click still opens it, at 5 it loads the row.
TEST (SynthListBox, ClicksOnReleaseOpenTheGuideNearTheButtonElseLoad)
{
    nvtest::ScopedUiScale scale (100);
    MpeTier tier ({ nvtest::scanRow ("Nameless", 0), nvtest::scanRow ("Ready", 0, "MPE ready") });
    auto& list = tier.panel.list;

    juce::StringArray loaded, guides;
    list.onRowClick = [&] (const juce::String& path, const juce::String&) { loaded.add (path); };
    list.onGuideClick = [&] (const ScanResult& row, const juce::String& text) { guides.add (row.name + "|" + text); };

    const auto guide = list.guideAreas[0];
    list.mouseUp (mouseAt (list, { guide.getRight() + 3.5f, guide.getCentreY() }));  // beside the circle
    list.mouseUp (mouseAt (list, { guide.getX() - 3.5f, guide.getY() - 3.5f }));
    list.mouseUp (mouseAt (list, { guide.getRight() + 5.0f, guide.getCentreY() }));  // too far: the row
    list.mouseUp (mouseAt (list, { 30.0f, 2.0f + list.rowPitch() + 5.0f }));
    list.mouseUp (mouseAt (list, { 30.0f, 1.0f }));                                  // between rows: nothing
    list.mouseUp (mouseAt (list, { list.guideAreas[1].getCentreX(), list.guideAreas[1].getCentreY() }));

    const juce::String generic = "Nameless|Nameless may or may not be MPE compatible.\nPlease refer to Nameless's "
                                 "documentation for MPE setup instructions.";
    // Clicks one, two and six open a guide. Empty notes are replaced by a general text that
    // contains the row's name.
    EXPECT_EQ ((juce::StringArray { generic, generic, "Ready|MPE ready" }), guides);
    // Clicks three and four load their rows; the fifth, above the first row, adds to neither list.
    EXPECT_EQ ((juce::StringArray { "/plugins/Nameless.vst3", "/plugins/Ready.vst3" }), loaded);
}

TEST (SynthListBox, HoverTooltipAndBadges)
{
    nvtest::ScopedUiScale scale (100);
    // The path is a blank because scanRow would replace an empty one. The two rows named Pad
    // differ only in format, so any difference between them comes from the badge.
    MpeTier tier ({ nvtest::scanRow ("Norvalento Synth", 0, "MPE ready out of the box", " "),
                    nvtest::scanRow ("Pad", 0, "", {}, ScanResult::formatAu), nvtest::scanRow ("Pad", 0) });
    auto& list = tier.panel.list;

    list.mouseMove (mouseAt (list, { 30.0f, 10.0f }));
    EXPECT_EQ (0, list.hoverRow);
    EXPECT_EQ (juce::String ("MPE Guide: MPE ready out of the box"), list.getTooltip());
    list.mouseMove (mouseAt (list, { 30.0f, 2.0f + list.rowPitch() + 1.0f }));
    EXPECT_EQ (1, list.hoverRow);
    EXPECT_EQ (juce::String(), list.getTooltip()) << "no notes, no tooltip";
    list.mouseExit (mouseAt (list, { 0.0f, 0.0f }));
    EXPECT_EQ (-1, list.hoverRow);

    // Hovers over the first row again, because the exit above cleared it and the picture needs a
    // highlighted row.
    list.mouseMove (mouseAt (list, { 30.0f, 10.0f }));
    const auto image = nvtest::saveImageSnapshot (tier.snapshot(), "synth-list-badges");

    // The AU badge sits between the name and the "?", which moves right by the badge's width.
    const auto auGuide = list.guideAreas[1], plainGuide = list.guideAreas[2];
    // The names are equally wide, so the shift is the badge's 26 pixels and a gap of 4.
    EXPECT_FLOAT_EQ (plainGuide.getX() + 4.0f + 26.0f, auGuide.getX());
    const juce::Rectangle<int> badge ((int) plainGuide.getX() - 2, (int) (list.rowPitch() + 2 + 15), 26, 14);
    EXPECT_GT (nvtest::pixelsNear (image, badge, juce::Colour (0xFF818CF8), 40), 4) << "the AU letters";
    // The same place one row lower, where the VST3 row must have no badge.
    EXPECT_EQ (0, nvtest::pixelsNear (image, badge.translated (0, (int) list.rowPitch()), juce::Colour (0xFF818CF8), 40));

    // Only the product's own synth says it is not finished, right of its "?".
    const auto own = list.guideAreas[0];
    // Starts 6 pixels right of the circle to leave the "?" out of the count.
    const juce::Rectangle<int> wip ((int) own.getRight() + 6, 2, 120, 44);
    EXPECT_GT (nvtest::pixelsNear (image, wip, juce::Colour (0xFFF59E0B), 30), 40);
    // Two rows lower is the VST3 Pad, which must have no such label.
    EXPECT_EQ (0, nvtest::pixelsNear (image, wip.translated (0, 2 * (int) list.rowPitch()), juce::Colour (0xFFF59E0B), 30));
    EXPECT_GT (nvtest::pixelsNear (image, { 100, 4, 300, 36 }, juce::Colour (0xFF18283D), 2), 1000) << "the hovered row";
}
