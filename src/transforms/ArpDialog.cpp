/*
 * Lets the user turn a set of notes into an arpeggio by ear, with two knobs for rate and gate and
 * two strips of segments for type and pattern. A knob turn or a segment press ends in pushPreview,
 * which runs the arpeggiator over the source notes with the current settings and hands the result
 * to onPreview. Apply and Cancel just call the owner's callbacks, so keeping or dropping the
 * previewed notes is the owner's work. The resized method stores the rectangles that painting and
 * hit testing both read, so layout has to come before either has anything to work with.
 */
#include "transforms/ArpDialog.h"

#include "transforms/Arpeggiator.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace
{
// One stop of the rate knob; the knob's value is the index into kRates, so reordering the table
// changes what a knob position means.
struct RateStep
{
    const char* label;
    double beats; // 0: a bar
};

constexpr std::array<RateStep, 7> kRates { { { "1 Bar", 0.0 }, { "1/2", 2.0 }, { "1/4", 1.0 }, { "1/8", 0.5 },
                                             { "1/16", 0.25 }, { "1/32", 0.125 }, { "1/64", 0.0625 } } };

// Clamps the index into the table, so a position of -1 reads "1 Bar" and 9 reads "1/64" instead of
// running past the array.
int ratePosition (int position) noexcept
{
    return juce::jlimit (0, (int) kRates.size() - 1, position);
}
} // namespace

// Draws from the outside in: halo, disc, arc, thumb, then the hub. The position is the slider's
// place in its range as 0..1, so the rate knob at 3 of 0..6 arrives as 0.5.
void ArpKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider&)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto centre = area.getCentre();
    // A 68 px knob gets a radius of about 28.6 px, which leaves a margin for the halo and the
    // thumb's glow.
    const float r = 0.42f * std::min (area.getWidth(), area.getHeight());
    const auto disc = [&centre] (float radius) { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    g.setColour (accent.withAlpha ((juce::uint8) 0x0F));
    g.fillEllipse (disc (r + 6.0f));

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0E1220), centre.y - r, juce::Colour (0xFF060A12), centre.y + r));
    g.fillEllipse (disc (r));
    g.setColour (juce::Colour (0xFF334155));
    g.drawEllipse (disc (r), 1.0f);

    // With a 4 px stroke centred here, the arc covers r - 6 to r - 2 and so stays inside the
    // disc's outline.
    const float arcRadius = r - 4.0f;
    const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xFF1E293B));
    g.strokePath (track, stroke);

    // Linear between the two ends: position 0.5 lies halfway along the track.
    const float angle = startAngle + position * (endAngle - startAngle);

    // At the lowest value the arc has no length to show, so the thumb alone marks the position.
    if (angle > startAngle + 0.01f)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setGradientFill (juce::ColourGradient::vertical (accent.darker (0.2f), centre.y - arcRadius, accent.brighter (0.1f),
                                                           centre.y + arcRadius));
        g.strokePath (value, stroke);
    }

    const auto thumb = centre.getPointOnCircumference (arcRadius, angle);
    const auto dot = [&g, &thumb] (float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (thumb));
    };

    // Largest first, because each later dot is painted over the middle of the one before: glow,
    // body, highlight.
    dot (16.0f, accent.withAlpha ((juce::uint8) 0x4C));
    dot (8.0f, accent);
    dot (4.0f, juce::Colours::white.withAlpha ((juce::uint8) 0x99));

    g.setColour (juce::Colour (0xFF080C14));
    g.fillEllipse (disc (0.52f * r));
    g.setColour (juce::Colour (0xFF1E293B));
    g.drawEllipse (disc (0.52f * r), 0.8f);
}

juce::String ArpDialog::rateLabel (int position)
{
    return kRates[(size_t) ratePosition (position)].label;
}

// The bar entry is stored as 0 because its length depends on the meter: position 0 returns
// barBeats, for example 3 in 3/4, while position 3 returns 0.5 in any meter.
double ArpDialog::rateBeats (int position, double barBeats) noexcept
{
    const double beats = kRates[(size_t) ratePosition (position)].beats;
    return beats > 0.0 ? beats : barBeats;
}

ArpDialog::ArpDialog()
{
    // Both functions are replaceable members; pushPreview and mouseDown test them before calling,
    // so clearing one is allowed.
    arpeggiator = arpeggiateNotes;
    drawSeed = [] { return juce::Random::getSystemRandom().nextInt(); };

    const auto setUpKnob = [this] (juce::Slider& knob, double low, double high, double initial)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Has to precede setValue, which clamps to the range in force. The interval of 1 keeps
        // both knobs on whole numbers, which pushPreview relies on when it casts to int.
        knob.setRange (low, high, 1.0);
        knob.setLookAndFeel (&knobLook);
        knob.onValueChange = [this] { pushPreview(); };
        // Announced on the message loop, so the first preview reaches callbacks installed after this.
        knob.setValue (initial, juce::sendNotificationAsync);
        addAndMakeVisible (knob);
    };

    // The range 0..6 matches the seven entries of kRates and has to change with them; 3 starts at
    // "1/8".
    setUpKnob (rateKnob, 0.0, 6.0, 3.0);
    // Gate in per cent, 5 to 100; pushPreview turns it into a fraction.
    setUpKnob (gateKnob, 5.0, 100.0, 80.0);

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Font font, juce::uint32 colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, juce::Colour (colour));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    };

    setUpLabel (rateTitle, "Rate", VoiceStyle::juraMedium (13.0f), 0xFFCBD5E1);
    setUpLabel (gateTitle, "Gate", VoiceStyle::juraMedium (13.0f), 0xFFCBD5E1);
    // The two value texts are written out to agree with the initial knob values 3 and 80, since
    // pushPreview replaces them only once the queued change arrives.
    setUpLabel (rateValue, "1/8", VoiceStyle::juraSemiBold (13.0f), 0xFF94A3B8);
    setUpLabel (gateValue, "80%", VoiceStyle::juraSemiBold (13.0f), 0xFF94A3B8);

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (0xFF22C55E));
    applyButton.setMode (1);
    // The callback is looked up at the click, so the owner may install it after construction or
    // leave it empty.
    applyButton.onClick = [this] { if (onApply) onApply(); };
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xFFEF4444));
    cancelButton.setMode (2);
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
}

// The knobs refer to knobLook without owning it, so they let go of it here, before the members are
// destroyed in their own order.
ArpDialog::~ArpDialog()
{
    rateKnob.setLookAndFeel (nullptr);
    gateKnob.setLookAndFeel (nullptr);
}

// Works from sourceNotes on every call and not from the last result, so repeated changes never
// arpeggiate an arpeggio. It refreshes the value texts as well, and is the common end of the knob
// and segment handlers.
void ArpDialog::pushPreview()
{
    const int position = (int) rateKnob.getValue();
    const int gatePercent = (int) gateKnob.getValue();

    rateValue.setText (rateLabel (position), juce::dontSendNotification);
    gateValue.setText (juce::String (gatePercent) + "%", juce::dontSendNotification);

    // The gate goes over as a fraction, so 80 becomes 0.8. Without an arpeggiator the list is
    // empty, and it is still passed on to onPreview.
    auto notes = arpeggiator ? arpeggiator (sourceNotes, rateBeats (position, barLengthBeats), noteType, gatePercent / 100.0,
                                            pattern, seed)
                             : std::vector<Note>();

    if (onPreview)
        onPreview (std::move (notes));
}


//==================================================================================================
namespace
{
// Scales a design measure to pixels and drops the fraction: 26 at a scale of 1.25 gives 32, not
// 32.5.
int scaled (float s, float units) noexcept
{
    return (int) (units * s);
}

// Places a caption on the left and divides the rest of the row into N segments.
template <size_t N>
void layRow (std::array<juce::Rectangle<int>, N>& segments, juce::Rectangle<int>& caption, float s, int width, int y)
{
    const int rowHeight = scaled (s, 26.0f);
    const int left = scaled (s, 71.0f);
    const int right = width - scaled (s, 12.0f);
    caption = { scaled (s, 12.0f), y, scaled (s, 55.0f), rowHeight };

    for (size_t i = 0; i < N; ++i)
    {
        // Both edges come from the same formula, so neighbours meet without a gap and the last one
        // ends exactly at the right margin. For width 300, scale 1 and four segments the edges are
        // 71, 125, 179, 233 and 288; the spare pixel goes to the last segment.
        const int x0 = left + (int) ((right - left) * (int) i / (int) N);
        const int x1 = left + (int) ((right - left) * ((int) i + 1) / (int) N);
        segments[i] = { x0, y, x1 - x0, rowHeight };
    }
}

// Returns the index of the segment under the point, or -1. A rectangle excludes its right edge, so
// a point on a shared edge belongs to the right-hand segment; segments not yet laid out are empty
// and never match.
template <size_t N>
int segmentAt (const std::array<juce::Rectangle<int>, N>& segments, juce::Point<int> p)
{
    for (size_t i = 0; i < N; ++i)
        if (segments[i].contains (p))
            return (int) i;

    return -1;
}

/** One strip of segments: rounded only at its outer ends, the chosen one lit in the accent. */
template <size_t N>
void paintStrip (juce::Graphics& g, const std::array<juce::Rectangle<int>, N>& segments, const char* const* labels, int chosen,
                 juce::Colour accent)
{
    // First and last segment span the strip because layRow places them from left to right.
    const auto whole = segments.front().getUnion (segments.back()).toFloat();
    constexpr float kCorner = 3.0f;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (whole.translated (0.0f, 2.0f), 4.0f);

    for (size_t i = 0; i < N; ++i)
    {
        const auto area = segments[i].toFloat();
        const bool first = i == 0, last = i == N - 1, selected = (int) i == chosen;
        juce::Path shape;
        // The four flags round top left, top right, bottom left and bottom right, hence first and
        // last twice.
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), kCorner, kCorner,
                                   first, last, first, last);

        g.setGradientFill (selected ? juce::ColourGradient::vertical (accent.darker (0.1f), area.getY(), accent.darker (0.4f), area.getBottom())
                                    : juce::ColourGradient::vertical (juce::Colour (0xE0080C14), area.getY(), juce::Colour (0xF0040810),
                                                                      area.getBottom()));
        g.fillPath (shape);
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : juce::Colour (0x15FFFFFF));
        // The highlight is shortened by the corner radius at the outer ends, so it does not stick
        // out past the rounding.
        g.drawHorizontalLine ((int) area.getY() + 1, area.getX() + (first ? kCorner : 0.0f), area.getRight() - (last ? kCorner : 0.0f));
        g.setColour (selected ? accent.darker (0.5f) : juce::Colour (0xFF475569));
        g.strokePath (shape, juce::PathStrokeType (selected ? 0.8f : 1.0f));

        if (! last)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawVerticalLine ((int) area.getRight(), area.getY() + 1.0f, area.getBottom() - 1.0f);
        }

        const auto font = selected ? VoiceStyle::juraSemiBold (14.0f) : VoiceStyle::juraMedium (14.0f);
        g.setFont (font);
        // A dark copy one pixel lower acts as the text's shadow, so it has to be drawn before the
        // text itself.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (labels[i], area.translated (0.0f, 1.0f), juce::Justification::centred);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.drawText (labels[i], area, juce::Justification::centred);
    }
}
} // namespace

// Stacks the rows from the top, each position built on the one before, and derives the dialog's
// height from the result. The owner decides the width. At scale 1 the rules fall at 158, 200 and
// 244, the rows at 166 and 208, the buttons at 254, and the height comes to 300.
void ArpDialog::resized()
{
    const float s = Settings::get().getUiScale();
    const int width = getWidth();
    const int knob = scaled (s, 68.0f);
    const int knobY = scaled (s, 54.0f);

    // Centres the knobs at a quarter and three quarters of the width: at width 300 and scale 1
    // they start at 41 and 191, with centres at 75 and 225.
    rateKnob.setBounds (width / 4 - scaled (s, 34.0f), knobY, knob, knob);
    gateKnob.setBounds (rateKnob.getX() + width / 2, knobY, knob, knob);

    for (auto [knobOf, caption, value] : { std::tuple { &rateKnob, &rateTitle, &rateValue }, std::tuple { &gateKnob, &gateTitle, &gateValue } })
    {
        caption->setBounds (knobOf->getX() - 10, knobY + knob + 2, knob + 20, scaled (s, 16.0f));
        value->setBounds (knobOf->getX() - 10, knobY + knob + scaled (s, 16.0f), knob + 20, scaled (s, 14.0f));
    }

    rulePositions[0] = knobY + knob + scaled (s, 36.0f);
    const int typeRow = rulePositions[0] + scaled (s, 8.0f);
    layRow (typeSegments, typeCaptionArea, s, width, typeRow);

    rulePositions[1] = typeRow + scaled (s, 26.0f) + scaled (s, 8.0f);
    const int patternRow = rulePositions[1] + scaled (s, 8.0f);
    layRow (patternSegments, patternCaptionArea, s, width, patternRow);

    rulePositions[2] = patternRow + scaled (s, 26.0f) + scaled (s, 10.0f);
    const int buttonY = rulePositions[2] + scaled (s, 10.0f);
    const int buttonWidth = scaled (s, 100.0f);
    const int buttonHeight = scaled (s, 34.0f);
    // Cancel goes first because it is anchored to the right margin and Apply is placed from its
    // left edge.
    cancelButton.setBounds (width - scaled (s, 12.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);
    applyButton.setBounds (cancelButton.getX() - scaled (s, 6.0f) - buttonWidth, buttonY, buttonWidth, buttonHeight);

    const int height = buttonY + buttonHeight + scaled (s, 12.0f);

    // The size change calls resized again. The height depends on the scale and not on the current
    // height, so the second pass finds them equal and the recursion stops.
    if (getHeight() != height)
        setSize (width, height);
}

void ArpDialog::mouseMove (const juce::MouseEvent& event)
{
    // The same band as the test in mouseDown, so the hand cursor appears where a press can start a
    // drag.
    setMouseCursor (event.y <= headerHeight - 1 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void ArpDialog::mouseDown (const juce::MouseEvent& event)
{
    // Drops any drag left over from an earlier press before this one is judged.
    headerDrag.end();

    // Begun provisionally: the segment tests below end it again if the press turns out to be on a
    // segment.
    if (event.y < headerHeight)
        headerDrag.begin (*this, event);

    // A segment press chooses it and never moves the dialog, even up in the header.
    if (const int type = segmentAt (typeSegments, event.getPosition()); type >= 0)
    {
        headerDrag.end();
        // The segment's index is the value itself: it is passed unchanged to the arpeggiator and
        // to paintStrip.
        noteType = type;
        repaint();
        pushPreview();
        return;
    }

    if (const int chosen = segmentAt (patternSegments, event.getPosition()); chosen >= 0)
    {
        headerDrag.end();

        // Every press on "Rand" rolls a new order, also when it is already chosen.
        if (chosen == randPattern && drawSeed)
            seed = drawSeed();

        // The seed is settled before pushPreview reads it. Knob turns and type changes leave it
        // alone, so they reuse the last roll and do not draw a new one.
        pattern = chosen;
        repaint();
        pushPreview();
    }
}

void ArpDialog::mouseDrag (const juce::MouseEvent& event)
{
    headerDrag.follow (*this, event);
}

void ArpDialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

// Draws the panel, header, rules and strips; the knobs, labels and buttons are child components
// that paint themselves on top.
void ArpDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();
    const float width = (float) getWidth();
    const auto panel = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20E1220), 0.0f, juce::Colour (0xF2060A12), panel.getBottom()));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.drawHorizontalLine (1, 5.0f, width - 5.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    g.drawText ("Arpeggiate", juce::Rectangle<float> (12.0f, 4.0f * s, width - 24.0f, 26.0f * s), juce::Justification::centredLeft);

    // The grip: two rows of three dots near the top right corner.
    const float dot = 3.0f * s;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (width - 16.0f * s - (float) column * 6.0f * s, 12.0f * s + (float) row * 6.0f * s, dot, dot);

    g.setColour (accent);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("Select notes to arpeggiate  |  Live preview", juce::Rectangle<float> (12.0f, 32.0f * s, width - 24.0f, 14.0f * s),
                juce::Justification::centredLeft);

    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    for (const int y : rulePositions)
    {
        if (y < 1)
            continue;

        g.drawHorizontalLine (y, 12.0f * s, width - 12.0f * s);
        g.drawHorizontalLine (y + 2, 12.0f * s, width - 12.0f * s);
    }

    g.setColour (accent);
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText ("TYPE", typeCaptionArea, juce::Justification::centredLeft);
    g.drawText ("PATTERN", patternCaptionArea, juce::Justification::centredLeft);

    // Before the first layout the segments are empty and there is nothing to draw. Testing the
    // type strip covers both, since resized fills them together.
    if (! typeSegments.front().isEmpty())
    {
        // paintStrip reads one label per segment by index, so the name arrays need at least as
        // many entries as their strips have segments.
        paintStrip (g, typeSegments, typeNames, noteType, accent);
        paintStrip (g, patternSegments, patternNames, pattern, accent);
    }
}
