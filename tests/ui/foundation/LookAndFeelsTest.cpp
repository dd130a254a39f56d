/*
 * Checks the look-and-feel classes by calling their static measuring functions and by reading
 * pixels of small snapshots. Tooltip text passes through one chain: each line is classified, laid
 * out in the colours of its kind, measured for width and then height, and finally placed near the
 * pointer. The tests follow that chain in the same order. Expected sizes are for a fixed UI scale,
 * so it is set before anything is measured or painted. A gallery of styled widgets is saved as a
 * picture at the end.
 */
#include "ui/foundation/LookAndFeels.h"

#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
using Kind = VoiceStyleLnF::TipLnF::LineKind;

// Narrow enough to fall under the minimum tooltip width, while the long one exceeds the maximum.
// Together they reach both limits whatever the exact font widths.
const juce::String shortTip = "Tempo: the speed";
const juce::String longTip = juce::String ("A title line far too long for one row of a tooltip, ")
                             + "so that its natural width is well beyond the widest tooltip";

juce::Colour colourOf (const juce::AttributedString& text, int index)
{
    return text.getAttribute (index).colour;
}

juce::String textOf (const juce::AttributedString& text, int index)
{
    // An attribute stores only a range of the whole text, so the piece it colours has to be cut
    // out by start and end.
    return text.getText().substring (text.getAttribute (index).range.getStart(),
                                     text.getAttribute (index).range.getEnd());
}
} // namespace

TEST (TipLnF, LineKinds)
{
    // A line starting "TIP:" is a tip. Otherwise a first colon at index 13 or less makes a
    // heading, unless the line begins with TIP: "TIPS:" has its colon at 4 and is still a title.
    // Everything else is a title.
    struct Case { const char* line; Kind kind; };
    const Case cases[] = {
        { "TIP: hold Shift to snap", Kind::tip },
        { "TIP:", Kind::tip },
        { "Tempo: the speed", Kind::heading },
        { "Thirteen char: x", Kind::heading },             // first colon at index 13
        { "Fourteen chars: x", Kind::title },              // at index 14
        { "A sentence that explains: the rest", Kind::title },
        { "TIPS: not a tip", Kind::title },                // begins with TIP but not TIP:
        { "TIP - no colon", Kind::title },
        { "Pitch curve editor", Kind::title },
        { ": leading colon", Kind::heading },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VoiceStyleLnF::TipLnF::classifyLine (c.line), c.kind) << c.line;
}

TEST (TipLnF, LinesAreLaidOutInTheirKindsColours)
{
    nvtest::ScopedUiScale scale (100);

    const auto heading = VoiceStyleLnF::TipLnF::layoutTooltipText ("Tempo:   the speed ", Kind::heading);
    ASSERT_EQ (heading.getNumAttributes(), 2);
    // The heading is split after its colon into two runs. The spaces between them shrink to one,
    // which belongs to the label, and the rest is trimmed.
    EXPECT_EQ (textOf (heading, 0), "Tempo: ");
    EXPECT_EQ (colourOf (heading, 0), juce::Colour (0xff7c8aa0));
    EXPECT_EQ (textOf (heading, 1), "the speed");
    EXPECT_EQ (colourOf (heading, 1), juce::Colour (0xffcbd5e1));
    EXPECT_EQ (heading.getWordWrap(), juce::AttributedString::byWord);

    const auto tip = VoiceStyleLnF::TipLnF::layoutTooltipText ("TIP:  drag with Alt", Kind::tip);
    ASSERT_EQ (tip.getNumAttributes(), 1);
    // The "TIP:" mark decides the colour and is then dropped from the text.
    EXPECT_EQ (tip.getText(), "drag with Alt");
    EXPECT_EQ (colourOf (tip, 0), juce::Colour (0xffeab308));

    const juce::String sentence = "Drag the points now: the first colon stands at index 19";
    const auto title = VoiceStyleLnF::TipLnF::layoutTooltipText (sentence, VoiceStyleLnF::TipLnF::classifyLine (sentence));
    ASSERT_EQ (title.getNumAttributes(), 1);
    // With its colon at index 19 the line is a title, so it stays whole, in a single run.
    EXPECT_EQ (title.getText(), sentence);
    EXPECT_EQ (colourOf (title, 0), juce::Colours::white);
    EXPECT_FLOAT_EQ (title.getAttribute (0).font.getHeight(), VoiceStyle::juraSemiBold (12.0f).getHeight());
}

TEST (TipLnF, WidthStaysBetweenItsLimitsAndTheParentArea)
{
    nvtest::ScopedUiScale scale (100);
    VoiceStyleLnF::TipLnF lnf;
    const juce::Rectangle<int> wide (0, 0, 1000, 800);

    // The limits at 100 percent are 170 and 340. An area 300 wide leaves 300 - 20 = 280, which
    // lies between them and so becomes the width.
    EXPECT_EQ (lnf.getTooltipBounds (shortTip, { 100, 100 }, wide).getWidth(), 170);
    EXPECT_EQ (lnf.getTooltipBounds (longTip, { 100, 100 }, wide).getWidth(), 340);
    EXPECT_EQ (lnf.getTooltipBounds (longTip, { 100, 100 }, { 0, 0, 300, 800 }).getWidth(), 280);
    // Never narrower than the minimum, but never wider than the area itself.
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipWidth (longTip, 150), 170);
    // The minimum wins in the width function, 150 - 20 = 130 being raised to 170, and placing the
    // tooltip then cuts it to the area's 150.
    EXPECT_EQ (lnf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 150, 800 }).getWidth(), 150);

    // In between the limits the widest line decides: headings measure in Jura Medium 11.
    const juce::String middle = "Resolution: how many points per beat";
    // The tooltip is 22 px wider than its widest line. The colon of this line stands at index 10,
    // so it is measured as a heading.
    const int expected = 22 + juce::roundToInt (VoiceStyle::juraMedium (11.0f).getStringWidthFloat (middle));
    // Guards the test itself: outside these limits the clamping would hide a wrong measurement.
    ASSERT_GT (expected, 170);
    ASSERT_LT (expected, 340);
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipWidth ("Title\n" + middle, 1000), expected);
}

TEST (TipLnF, WidthLimitsScaleWithTheUi)
{
    nvtest::ScopedUiScale scale (200);
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipWidth (shortTip, 2000), 340);
    // The text is doubled so that it surely passes the larger limit of 680.
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipWidth (longTip + longTip, 2000), 680);
}

TEST (TipLnF, PlacedAwayFromThePointerTowardsTheMiddle)
{
    nvtest::ScopedUiScale scale (100);
    VoiceStyleLnF::TipLnF lnf;
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const int w = 170;
    // The height depends on the width through word wrap, so it must be measured for the same 170
    // that the placement will use.
    const int h = VoiceStyleLnF::TipLnF::getTooltipHeight (shortTip, w);

    struct Case { const char* name; juce::Point<int> mouse; juce::Point<int> expected; };
    // Left of the middle the tooltip starts 14 px right of the pointer, otherwise it ends 10 px
    // left of it. In the upper half it starts 18 px below, in the lower it ends 6 px above. For x
    // = 900 that gives 900 - 170 - 10 = 720. A pointer exactly in the centre counts as upper left.
    const Case cases[] = {
        { "upper left",  { 100, 100 },  { 114, 118 } },
        { "upper right", { 900, 100 },  { 900 - w - 10, 118 } },
        { "lower left",  { 100, 700 },  { 114, 700 - h - 6 } },
        { "lower right", { 900, 700 },  { 900 - w - 10, 700 - h - 6 } },
        { "right edge",  { 1000, 100 }, { 1000 - w - 10, 118 } },
        { "centre",      { 500, 400 },  { 514, 418 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (lnf.getTooltipBounds (shortTip, c.mouse, area), juce::Rectangle<int> (c.expected.x, c.expected.y, w, h));
    }

    // A tooltip wider than the room beside the pointer is pushed back into the area.
    const auto clamped = lnf.getTooltipBounds (longTip, { 150, 60 }, { 100, 50, 400, 300 });
    EXPECT_EQ (clamped.getX(), 160);
    EXPECT_EQ (clamped.getRight(), 500);
}

TEST (TipLnF, BlankLinesTakeNoRoomAndTipLinesAddTheirRule)
{
    nvtest::ScopedUiScale scale (100);
    const int w = 200;
    const int titleOnly = VoiceStyleLnF::TipLnF::getTooltipHeight ("Pitch curve", w);

    // A line of spaces counts as blank, just like an empty one.
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipHeight ("Pitch curve\n\n   \n", w), titleOnly);

    juce::TextLayout tipLayout;
    // Laid out at the inner text width rather than the full 200, so that the line wraps as it does
    // inside the tooltip.
    tipLayout.createLayout (VoiceStyleLnF::TipLnF::layoutTooltipText ("TIP: drag", Kind::tip),
                            (float) VoiceStyleLnF::TipLnF::getTextWidth (w));
    const int tipHeight = (int) std::ceil (tipLayout.getHeight());

    // Above the tip line a rule with 3 px on each side, below it 8 px.
    EXPECT_EQ (VoiceStyleLnF::TipLnF::getTooltipHeight ("Pitch curve\nTIP: drag", w), titleOnly + 6 + 8 + tipHeight);
}

TEST (AudioSetupLnF, FontsFollowTheWidgetHeightAndScale)
{
    struct Case { int percent; int boxHeight; float expectedHeight; };
    // The font is limited to 12 at 100 percent, so a box 40 high gets no more than one 24 high.
    // The limit grows with the scale, to 24 at 200 percent.
    for (const auto& c : { Case { 100, 24, 12.0f }, Case { 100, 10, 10.0f }, Case { 100, 40, 12.0f },
                           Case { 200, 48, 24.0f } })
    {
        nvtest::ScopedUiScale scale (c.percent);
        juce::ComboBox box;
        box.setSize (120, c.boxHeight);
        EXPECT_FLOAT_EQ (VoiceStyleLnF::AudioSetupLnF::getShared().getComboBoxFont (box).getHeight(), c.expectedHeight)
            << c.percent << "% " << c.boxHeight;
    }

    nvtest::ScopedUiScale scale (100);
    juce::Label label;
    label.setSize (100, 30);      // 30 x 0.62 = 18.6, limited to 12.5
    EXPECT_FLOAT_EQ (VoiceStyleLnF::AudioSetupLnF::getShared().getLabelFont (label).getHeight(), 12.5f);
}

TEST (LinkLnF, AnOnToggleDrawsTheLinkInGreen)
{
    nvtest::ScopedUiScale scale (100);
    VoiceStyleLnF::LinkLnF lnf;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&lnf);
    toggle.setSize (50, 50);

    // Paints a new snapshot at each call, so the same pixel can be read again after the state
    // changes.
    auto centre = [&]
    {
        const auto image = toggle.createComponentSnapshot (toggle.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (25, 25);   // the middle of the link's bar
    };

    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centre(), juce::Colour (0xff22c55e));

    toggle.setToggleState (false, juce::dontSendNotification);
    // An off toggle is recognised by its opacity: 0x73 is 115 of 255, about 45 percent.
    EXPECT_EQ (centre().getAlpha(), 0x73);
    toggle.setLookAndFeel (nullptr);
}

TEST (ModalBtnLF, ADisabledButtonIsDimmed)
{
    nvtest::ScopedUiScale scale (100);
    VoiceStyleLnF::ModalBtnLF lnf (juce::Colour (0xff22c55e), true);
    EXPECT_FLOAT_EQ (lnf.getFontSize(), 11.0f);

    juce::Component parent;
    juce::TextButton button ("OK");
    parent.addAndMakeVisible (button);
    button.setLookAndFeel (&lnf);
    button.setSize (100, 30);

    // The accent outline on the left edge, halfway down.
    auto edge = [&] { return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f).getPixelAt (0, 15); };

    const auto enabled = edge();
    parent.setEnabled (false);       // disabled through an ancestor
    const auto disabled = edge();
    EXPECT_LT (disabled.getGreen(), enabled.getGreen());
    // Makes sure the outline was really sampled; two nearly black pixels could satisfy the
    // comparison above. Green is the strongest channel of the accent colour.
    EXPECT_GT (enabled.getGreen(), 0x60);
    button.setLookAndFeel (nullptr);
}

namespace
{
/** A board of restyled widgets and a tooltip, for a person to look at. */
class Gallery : public juce::Component
{
public:
    Gallery()
    {
        // Item ids begin at 1 because a JUCE combo box reserves 0 for no selection, so id 1 is the
        // first entry.
        combo.addItemList ({ "Built-in Output", "USB Audio Interface" }, 1);
        combo.setSelectedId (1);
        combo.setLookAndFeel (&VoiceStyleLnF::AudioSetupLnF::getShared());
        tick.setLookAndFeel (&VoiceStyleLnF::AudioSetupLnF::getShared());
        tick.setToggleState (true, juce::dontSendNotification);
        tick.setButtonText ("Enable");
        setupButton.setLookAndFeel (&VoiceStyleLnF::AudioSetupLnF::getShared());
        link.setLookAndFeel (&linkLnf);
        link.setToggleState (true, juce::dontSendNotification);
        accentButton.setLookAndFeel (&accentLnf);
        plainButton.setLookAndFeel (&plainLnf);
        disabledButton.setLookAndFeel (&plainLnf);
        disabledButton.setEnabled (false);
        slider.setLookAndFeel (&sliderLnf);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setValue (0.35);

        // Being children matters beyond showing them: the destructor finds the widgets to detach
        // through the child list.
        for (auto* c : std::initializer_list<juce::Component*> { &combo, &tick, &setupButton, &link, &accentButton,
                                                                 &plainButton, &disabledButton, &slider })
            addAndMakeVisible (c);

        combo.setBounds (10, 10, 200, 24);
        tick.setBounds (220, 10, 100, 24);
        setupButton.setBounds (330, 10, 90, 24);
        link.setBounds (430, 8, 28, 28);
        accentButton.setBounds (10, 50, 100, 30);
        plainButton.setBounds (120, 50, 100, 30);
        disabledButton.setBounds (230, 50, 100, 30);
        slider.setBounds (340, 50, 120, 30);
        setSize (480, 260);
    }

    // The look-and-feel members are declared after the widgets and so are destroyed before them.
    // Each child must let go of its look first, since JUCE expects no component to be using one
    // when it is deleted. A widget added later is covered as long as it is a child.
    ~Gallery() override
    {
        for (auto* c : getChildren())
            c->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff090d18));
        // Holds one line of each kind: a title, a heading with its colon at index 10, and a tip.
        const juce::String tip = "Pitch curve\nResolution: points per beat of the drawn curve\nTIP: hold Shift to snap to the grid";
        // At 100 percent the pointer at (20, 100) asks for a corner at (34, 118), below the widget
        // rows, which end at y = 80.
        const auto bounds = tipLnf.getTooltipBounds (tip, { 20, 100 }, getLocalBounds());
        g.saveState();
        // The tooltip is drawn from (0, 0) with only a width and height, so the origin has to move
        // to its place. Saving and restoring the state keeps that shift from outlasting the
        // drawing.
        g.setOrigin (bounds.getPosition());
        tipLnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
        g.restoreState();
    }

    juce::ComboBox combo;
    juce::ToggleButton tick, link;
    juce::TextButton setupButton { "Test" }, accentButton { "Apply" }, plainButton { "Cancel" }, disabledButton { "Disabled" };
    juce::Slider slider;
    VoiceStyleLnF::LinkLnF linkLnf;
    VoiceStyleLnF::ModalBtnLF accentLnf { juce::Colour (0xff22c55e), true };
    VoiceStyleLnF::ModalBtnLF plainLnf { juce::Colour (0xff22c55e), false };
    VoiceStyleLnF::TipLnF tipLnf;
    PitchPointSliderLookAndFeel sliderLnf;
};
} // namespace

TEST (LookAndFeels, RenderForAReviewer)
{
    for (int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        // Built after the scale is set, and anew for each percentage, so that construction and
        // painting both see the same scale.
        Gallery gallery;
        // The percentage in the name keeps the two pictures apart.
        const auto image = nvtest::saveComponentSnapshot (gallery, "LookAndFeels_" + juce::String (percent));
        // The gallery's bounds are fixed numbers, so the width stays 480 at 200 percent as well;
        // only what the looks draw inside can grow.
        EXPECT_EQ (image.getWidth(), 480);
    }
}
