/*
 * Draws the oscilloscope window and, while doing so, records in the shared layout state where its
 * controls ended up. A paint takes one of two paths: a bare overlay of the trace, or the full
 * window with title, tabs, mode controls, display, info row, grip and, when open, the colour
 * picker. Later steps read rectangles that earlier steps stored, so the order of calls matters:
 * the wave controls need the display area, and the picker needs the swatch. Each paint also
 * updates decaying timing peaks, which the wave mode's info row can report as a warning line.
 */
#include "editor/Oscilloscope.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Applied once per paint, so a peak fades by paint count and not by time. A 10 ms peak followed by
// a 2 ms paint becomes 9.95 ms, and it takes about 138 fast paints to halve.
constexpr double kTimingPeakDecay = 0.995;

const juce::Colour kWindowFill { 0xff0a1520 };
const juce::Colour kWindowOutline { 0x30ffffff };
const juce::Colour kDisplayFill { 0xff060e18 };
const juce::Colour kInfoText { 0xff94a3b8 };
const juce::Colour kSlowText { 0xffef4444 };
const juce::Colour kLockedText { 0xaaf59e0b };
const juce::Colour kGripColour { 0x44ffffff };

// The tab and source tables are indexed by the loop counter, which is also compared with the enum
// cast to int. Their order must therefore follow DisplayMode and PitchSource, or the wrong button
// lights up.
const char* const kTabNames[] = { "Wave", "XY", "XYZ", "Groove" };
const char* const kSourceNames[] = { "Follow", "MIDI", "Snap", "Free" };
const char* const kFollowNames[] = { "Low", "High" };

/** The close and hide marks are a multiplication cross and a fisheye; the interface typefaces
    have no glyphs for them, so they are drawn as shapes the size the glyphs would have. */
enum class Mark { cross, fisheye };

void drawMark (juce::Graphics& g, Mark mark, juce::Rectangle<float> box, const juce::Font& font, juce::Colour colour)
{
    const auto centre = box.getCentre();
    // The font supplies only the size; no text is drawn. A font height of 12 gives a 6 pixel mark,
    // and for the fisheye a 3 pixel dot inside the ring.
    const float size = font.getHeight() * 0.5f;
    g.setColour (colour);

    if (mark == Mark::cross)
    {
        const float h = size * 0.5f;
        g.drawLine (centre.x - h, centre.y - h, centre.x + h, centre.y + h, 1.2f);
        g.drawLine (centre.x - h, centre.y + h, centre.x + h, centre.y - h, 1.2f);
        return;
    }

    g.drawEllipse (juce::Rectangle<float> (size, size).withCentre (centre), 1.0f);
    g.fillEllipse (juce::Rectangle<float> (size * 0.5f, size * 0.5f).withCentre (centre));
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

// Lets a row of buttons share one width that fits its longest label; an empty list gives 0.
float widestOf (const juce::Font& font, std::initializer_list<const char*> texts)
{
    float widest = 0.0f;

    for (const auto* text : texts)
        widest = std::max (widest, textWidth (font, text));

    return widest;
}

/** A rounded button: filled, optionally outlined, text centred. */
void paintButton (juce::Graphics& g, juce::Rectangle<float> box, float corner, juce::Colour fill,
                  std::optional<juce::Colour> outline, const juce::Font& font, const juce::String& text,
                  juce::Colour textColour)
{
    g.setColour (fill);
    g.fillRoundedRectangle (box, corner);

    if (outline.has_value())
    {
        g.setColour (*outline);
        g.drawRoundedRectangle (box, corner, 1.0f);
    }

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

/** Feeds the paint's duration into the window's peak on every way out of paint. */
class PaintTimeScope
{
public:
    // Keeps references to the peak and the clock, so both must outlive the scope. A lambda passed
    // straight in would become a temporary std::function that dies at the end of the declaration.
    PaintTimeScope (double& peakToFeed, const std::function<double()>& clockToRead, double startMs)
        : peak (peakToFeed), clock (clockToRead), start (startMs)
    {
    }

    // The new time replaces the peak only if it exceeds the decayed old one. This runs after the
    // drawing is done, so a peak shown during a paint comes from earlier paints.
    ~PaintTimeScope() { peak = std::max (peak * kTimingPeakDecay, clock() - start); }

    // A copy would feed the same peak a second time when it is destroyed.
    PaintTimeScope (const PaintTimeScope&) = delete;
    PaintTimeScope& operator= (const PaintTimeScope&) = delete;

private:
    double& peak;
    const std::function<double()>& clock;
    double start;
};
} // namespace

//==================================================================================================

void Oscilloscope::paint (juce::Graphics& g)
{
    const double now = nowMs();

    // On the first paint there is no earlier one to measure from, and the gap would otherwise be
    // the whole clock reading.
    if (timing.lastPaintMs > 0.0)
        timing.paintGapPeakMs = std::max (timing.paintGapPeakMs * kTimingPeakDecay, now - timing.lastPaintMs);

    timing.lastPaintMs = now;
    // Must stay a named variable declared before the scope: locals are destroyed in reverse order,
    // so the clock still exists when the scope's destructor reads it.
    const std::function<double()> readClock = [this] { return nowMs(); };
    PaintTimeScope timed (timing.paintPeakMs, readClock, now);

    if (view.controlsHidden)
        paintOverlayMode (g);
    else
        paintWithControls (g);
}

void Oscilloscope::paintOverlayMode (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The display takes the whole component here, with no background fill and no control rows. It
    // is painted first so that the mark or the LOCKED label lies on top.
    layout.displayArea = getLocalBounds().toFloat();
    paintDisplay (g, layout.displayArea, false);

    // Both rectangles are stored before the locked check, so they are up to date even when LOCKED
    // is shown in place of the mark.
    layout.hideButton = { w - 28.0f * s, h - 24.0f * s, 20.0f * s, 18.0f * s };
    layout.resizeGrip = { w - 17.0f * s, h - 17.0f * s, 14.0f * s, 14.0f * s };

    if (! view.locked)
    {
        drawMark (g, Mark::fisheye, layout.hideButton, VoiceStyle::juraMedium (13.0f), juce::Colour (0x22ffffff));
        return;
    }

    const auto font = VoiceStyle::juraSemiBold (9.0f);
    const juce::String text ("LOCKED");
    const float boxWidth = textWidth (font, text) + 6.0f * s;
    g.setColour (kLockedText);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (w - 4.0f * s - boxWidth, 4.0f * s, boxWidth, 14.0f * s),
                juce::Justification::centredRight, false);
}

void Oscilloscope::paintWithControls (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.fillAll (kWindowFill);
    g.setColour (kWindowOutline);
    g.drawRect (getLocalBounds(), 1);

    const auto titleFont = VoiceStyle::juraSemiBold (12.0f);
    const juce::String title ("Visualizer");
    // Sized from the measured text because the tabs start at its right edge; a wider title pushes
    // them along.
    const juce::Rectangle<float> titleBox (12.0f * s, 6.0f * s, textWidth (titleFont, title) + 4.0f * s, 20.0f * s);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (titleFont);
    g.drawText (title, titleBox, juce::Justification::centredLeft, false);

    paintTabs (g, titleBox.getRight());
    paintWindowButtons (g);

    // Controls that only exist while their row is drawn answer the mouse only then.
    layout.learnButton = {};
    layout.sourceButtons = {};
    layout.snapButtons = {};
    layout.lowHighButtons = {};
    layout.xySliders = {};
    layout.xyzSliders = {};
    layout.fadeSlider = {};

    juce::Rectangle<float> area (8.0f * s, 32.0f * s, w - 16.0f * s, h - 60.0f * s);
    const float rowY = 32.0f * s;
    // Stored before the switch because paintWaveControls lays out its buttons from
    // layout.displayArea. The final value, with the control row cut off, is stored further down.
    layout.displayArea = area;

    switch (view.displayMode)
    {
        case DisplayMode::xy:
            drawXYControls (g, area.getX(), rowY, area.getWidth());
            area.removeFromTop (18.0f * s);
            break;

        case DisplayMode::xyz:
            drawXYZControls (g, area.getX(), rowY, area.getWidth());
            area.removeFromTop (18.0f * s);
            break;

        case DisplayMode::wave:
            paintWaveControls (g);
            area.removeFromTop (20.0f * s);
            break;

        case DisplayMode::groove:
            break;
    }

    // A window less than 60 scaled units high makes the starting height negative. Clamping it
    // gives the fill and the clip an empty rectangle instead of an inverted one.
    area = area.withHeight (std::max (0.0f, area.getHeight()));
    layout.displayArea = area;
    g.setColour (kDisplayFill);
    g.fillRect (area);

    {
        // The clip keeps the drawing inside the display and is rounded outwards to whole pixels,
        // so fractional edges are not cut off. The block ends before the info row, which lies
        // below the area and would otherwise be clipped away.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        paintDisplay (g, area, true);
    }

    // Control rows are cut from the top, so the area's bottom and this row stay put when the mode
    // changes. With a height of 300 at scale 1 the area ends at 272 and the row spans 276 to 292.
    paintInfoRow (g, { 12.0f * s, area.getBottom() + 4.0f * s, area.getWidth() - 8.0f * s, 16.0f * s });
    paintResizeGrip (g);

    // Drawn last because the panel has to cover whatever lies beneath it.
    if (view.pickerOpen)
        paintPicker (g);
}

void Oscilloscope::paintTabs (juce::Graphics& g, float titleRight)
{
    const float s = VoiceStyle::uiScale();
    const auto font = VoiceStyle::juraSemiBold (10.0f);
    const auto accent = ThemeStore::get().getAccent();
    float x = titleRight + 12.0f * s;

    for (int i = 0; i < 4; ++i)
    {
        // Each tab is as wide as its own label plus padding, so the positions have to be
        // accumulated from left to right and cannot be computed from the index.
        const juce::Rectangle<float> tab (x, 6.0f * s, textWidth (font, kTabNames[i]) + 14.0f * s, 20.0f * s);
        layout.tabs[(size_t) i] = tab;

        if ((int) view.displayMode == i)
            paintButton (g, tab, 3.0f * s, accent.withAlpha (0.35f), accent, font, kTabNames[i], juce::Colours::white);
        else
            paintButton (g, tab, 3.0f * s, juce::Colour (0x18ffffff), {}, font, kTabNames[i], juce::Colour (0x88ffffff));

        x = tab.getRight() + 3.0f * s;
    }
}

void Oscilloscope::paintWindowButtons (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto w = (float) getWidth();

    layout.closeButton = { w - 28.0f * s, 6.0f * s, 20.0f * s, 20.0f * s };
    layout.hideButton = { w - 52.0f * s, 8.0f * s, 18.0f * s, 16.0f * s };
    layout.swatch = { w - 74.0f * s, 8.0f * s, 16.0f * s, 16.0f * s };

    drawMark (g, Mark::cross, layout.closeButton, VoiceStyle::juraSemiBold (12.0f), juce::Colour (0x66ffffff));
    drawMark (g, Mark::fisheye, layout.hideButton, VoiceStyle::juraMedium (12.0f), juce::Colour (0x77ffffff));

    // The swatch falls back to the theme's accent until a custom colour is set. Its rectangle also
    // anchors the picker panel, so this has to run before paintPicker.
    g.setColour (colours.hasCustomColour ? colours.customColour : ThemeStore::get().getAccent());
    g.fillRect (layout.swatch);
    g.setColour (view.pickerOpen ? juce::Colours::white : juce::Colour (0x66ffffff));
    g.drawRect (layout.swatch, 1.0f);
}

void Oscilloscope::paintWaveControls (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto accent = ThemeStore::get().getAccent();
    const auto area = layout.displayArea;
    const float corner = 3.0f * s;

    const auto sourceFont = VoiceStyle::juraSemiBold (8.5f);
    const float buttonWidth = std::max (44.0f * s, widestOf (sourceFont, { "Follow", "MIDI", "Snap", "Free" }) + 12.0f * s);
    const float gap = 3.0f * s;
    // Lays the four buttons out from the right edge. With a right edge of 392, buttons 44 wide and
    // gaps of 3, the first starts at 207 and the last ends exactly at 392.
    const float firstX = area.getRight() - 4.0f * buttonWidth - 3.0f * gap;

    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> button (firstX + (float) i * (buttonWidth + gap), 34.0f * s, buttonWidth, 16.0f * s);
        layout.sourceButtons[(size_t) i] = button;

        if ((int) wave.pitchSource == i)
            paintButton (g, button, corner, accent.withAlpha (0.3f), accent, sourceFont, kSourceNames[i], juce::Colours::white);
        else
            paintButton (g, button, corner, juce::Colour (0x22ffffff), {}, sourceFont, kSourceNames[i], juce::Colour (0x88ffffff));
    }

    if (wave.pitchSource == PitchSource::midi)
    {
        const juce::String learn ("LEARN");
        // Measured from LEARN even when a note name is shown, so the button keeps its width when a
        // note is locked.
        const float width = std::max (textWidth (sourceFont, learn) + 12.0f * s, 48.0f * s);
        const auto label = learnButtonText();
        const juce::Rectangle<float> button (firstX - 6.0f * s - width, 34.0f * s, width, 16.0f * s);
        layout.learnButton = button;

        if (wave.learnArmed)
        {
            // The pulse follows the clock and not a paint counter, so its speed does not depend on
            // the repaint rate. Alpha swings between 0.4 and 0.8, with a full cycle about every
            // 785 ms.
            const double t = nowMs();
            const auto pulse = accent.withAlpha ((float) (0.4 + 0.4 * (0.5 + 0.5 * std::sin (t * 0.008))));
            paintButton (g, button, corner, accent.withAlpha (0.3f), pulse, sourceFont, learn, pulse);
        }
        else if (label != learn)
        {
            paintButton (g, button, corner, accent.withAlpha (0.2f), accent, sourceFont, label, accent);
        }
        else
        {
            paintButton (g, button, corner, juce::Colour (0x15ffffff), {}, sourceFont, learn, juce::Colour (0x88ffffff));
        }
    }
    else if (wave.pitchSource == PitchSource::snap)
    {
        const auto font = VoiceStyle::juraSemiBold (8.0f);
        // The width comes from the labels listed here, while the text drawn comes from
        // snapDivisionLabel. A changed or added division label has to be entered here too, or it
        // does not count towards the width.
        const float width = std::max (32.0f * s, widestOf (font, { "1/16", "1/8", "1/4", "1/2", "1 bar" }) + 8.0f * s);

        for (int i = 0; i < OscilloscopeMaths::kNumSnapDivisions; ++i)
        {
            const juce::Rectangle<float> button (area.getX() + (float) i * (width + 2.0f * s), 34.0f * s, width, 16.0f * s);
            layout.snapButtons[(size_t) i] = button;
            const bool current = wave.snapDivision == i;
            paintButton (g, button, corner, current ? accent.withAlpha (0.25f) : juce::Colour (0x15ffffff), {}, font,
                         OscilloscopeMaths::snapDivisionLabel (i), current ? juce::Colours::white : juce::Colour (0x77ffffff));
        }
    }
    else if (wave.pitchSource == PitchSource::follow)
    {
        const auto font = VoiceStyle::juraSemiBold (9.0f);
        const float width = std::max (44.0f * s, widestOf (font, { "Low", "High" }) + 12.0f * s);

        for (int i = 0; i < 2; ++i)
        {
            const juce::Rectangle<float> button (area.getX() + (float) i * (width + gap), 33.0f * s, width, 18.0f * s);
            layout.lowHighButtons[(size_t) i] = button;
            // Index 0 is Low and index 1 is High, so exactly one of the two is lit for either
            // value of followHigh.
            const bool current = wave.followHigh == (i == 1);
            // The cast selects the overload taking 0 to 255, so 64 is about a quarter opaque; the
            // float overload expects 0 to 1.
            paintButton (g, button, corner, current ? accent.withAlpha ((juce::uint8) 64) : juce::Colour (0x15ffffff), {},
                         font, kFollowNames[i], current ? juce::Colours::white : juce::Colour (0x77ffffff));
        }
    }
}

// Shared by both paint paths. The flag matters only in wave mode, where it turns the grid on; the
// other modes draw the same either way.
void Oscilloscope::paintDisplay (juce::Graphics& g, juce::Rectangle<float> area, bool withGridAndInfo)
{
    switch (view.displayMode)
    {
        case DisplayMode::wave:
            if (withGridAndInfo)
                drawWaveGrid (g, area);

            drawWaveTrace (g, area, colours.traceColour, wave.windowStart, wave.windowLength);
            break;

        case DisplayMode::xy:      drawXY (g, area); break;
        case DisplayMode::xyz:     drawXYZ (g, area); break;
        case DisplayMode::groove:  drawGroove (g, area); break;
    }
}

//==================================================================================================
// Info rows

void Oscilloscope::paintInfoRow (juce::Graphics& g, juce::Rectangle<float> row)
{
    // Font and colour are set before the groove branch because paintGrooveInfo reads the current
    // font back from the context and draws its first label in this colour.
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.setColour (kInfoText);

    if (view.displayMode == DisplayMode::groove)
    {
        paintGrooveInfo (g, row);
        return;
    }

    g.drawText (infoLeftText(), row, juce::Justification::centredLeft, false);
    g.drawText (infoRightText(), row, juce::Justification::centredRight, false);

    if (view.displayMode == DisplayMode::wave)
        paintSlowLine (g, row);
}

juce::String Oscilloscope::infoLeftText() const
{
    using namespace OscilloscopeMaths;

    switch (view.displayMode)
    {
        case DisplayMode::xy:      return "XY Lissajous";
        case DisplayMode::xyz:     return "XYZ Phase";
        case DisplayMode::groove:  return "FADE";
        case DisplayMode::wave:    break;
    }

    switch (wave.pitchSource)
    {
        case PitchSource::follow:
            if (wave.followHz > kMinPitchHz)
                return juce::String (wave.followHz, 1) + " Hz" + (wave.followHigh ? " (top)" : " (root)");

            return "---";

        case PitchSource::midi:
        {
            // The order of the checks sets the priority: a locked note with a usable display pitch
            // wins, then a remembered note frequency, and only then the prompt or "No note".
            const float shown = getDisplayPitchHz();

            if (wave.lockedNoteId >= 0 && shown > kMinPitchHz)
                return juce::String (shown, 1) + " Hz (locked)";

            if (wave.lockedNoteHz > kMinPitchHz)
                return juce::String (wave.lockedNoteHz, 1) + " Hz (MIDI)";

            return wave.learnArmed ? "Click a note..." : "No note";
        }

        case PitchSource::snap:
            return "Snap: " + snapDivisionLabel (wave.snapDivision);

        case PitchSource::free:
            break;
    }

    return "Free";
}

juce::String Oscilloscope::infoRightText() const
{
    switch (view.displayMode)
    {
        case DisplayMode::wave:
            // Measures the same window start and length that paintDisplay hands to the trace, so
            // the level belongs to the wave on screen.
            return juce::String (OscilloscopeMaths::rmsDecibels (windowRms (wave.windowStart, wave.windowLength)), 1) + " dB";

        // A gain of 4 means a peak of a quarter of full scale, shown as -12.0 dB. A gain of zero
        // or below has no usable logarithm and shows -80.0 dB.
        case DisplayMode::xy:
        {
            // The window's peak in dBFS: the gain is one over it.
            const float level = phase.xyGain > 0.0f ? -20.0f * std::log10 (phase.xyGain) : -80.0f;
            return juce::String (level, 1) + " dB";
        }

        case DisplayMode::xyz:     return "Drag to orbit";
        case DisplayMode::groove:  break;
    }

    return "down / up / sync";
}

// Gives the locked note's name only when learning is not armed and both the note id and the MIDI
// number are set. paintWaveControls compares the result with LEARN to choose the button's style.
juce::String Oscilloscope::learnButtonText() const
{
    if (! wave.learnArmed && wave.lockedNoteId >= 0 && wave.lockedMidiNote >= 0)
        return OscilloscopeMaths::midiNoteName (wave.lockedMidiNote);

    return "LEARN";
}

void Oscilloscope::paintGrooveInfo (juce::Graphics& g, juce::Rectangle<float> row)
{
    const float s = VoiceStyle::uiScale();
    const auto font = g.getCurrentFont();
    const auto fade = infoLeftText();
    const float fadeWidth = textWidth (font, fade);

    g.drawText (fade, row.withWidth (fadeWidth + 6.0f * s), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> slider (row.getX() + fadeWidth + 8.0f * s, row.getY() + 5.0f * s, 86.0f * s, 6.0f * s);
    layout.fadeSlider = slider;
    g.setColour (juce::Colour (0x30ffffff));
    g.fillRoundedRectangle (slider, 3.0f * s);
    // Maps 0.15 to 4.0 seconds onto the 86 unit track: 2.075 s fills half of it, 43 units. The
    // minimum of 4 units keeps a sliver visible at the shortest fade. Code that turns a drag into
    // seconds has to use the same range.
    const float fill = std::max ((groove.fadeSeconds - 0.15f) / 3.85f * 86.0f * s, 4.0f * s);
    g.setColour (ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (slider.withWidth (fill), 3.0f * s);

    g.setColour (kInfoText);
    const float valueX = slider.getRight() + 6.0f * s;
    g.drawText (juce::String (groove.fadeSeconds, 1) + " s", row.withLeft (valueX), juce::Justification::centredLeft, false);
    g.drawText (infoRightText(), row, juce::Justification::centredRight, false);
}

void Oscilloscope::paintSlowLine (juce::Graphics& g, juce::Rectangle<float> row)
{
    OscilloscopeMaths::TimingPeaks peaks;
    peaks.timerMs = timing.timerPeakMs;
    peaks.paintMs = timing.paintPeakMs;
    peaks.paintGapMs = timing.paintGapPeakMs;

    // Without a processor its three peaks keep their defaults and only the window's own timings
    // count. Relaxed loads are enough, since each value is a separate readout and no other data is
    // read on the strength of it.
    if (processor != nullptr)
    {
        peaks.blockMs = processor->perf.peakBlockMs.load (std::memory_order_relaxed);
        peaks.uiTickMs = processor->perfUiTickPeakMs.load (std::memory_order_relaxed);
        peaks.rollPaintMs = processor->perfPaintPeakMs.load (std::memory_order_relaxed);
    }

    const auto text = OscilloscopeMaths::slowTimingText (peaks);

    if (text.isEmpty())
        return;

    const float s = VoiceStyle::uiScale();
    g.setColour (kSlowText);
    g.setFont (VoiceStyle::juraSemiBold (9.0f));
    // The line sits directly above the info row and so overlaps the bottom 10 units of the
    // display. It relies on being painted after the display and outside its clip.
    g.drawText (text, row.withY (row.getY() - 14.0f * s).withHeight (14.0f * s), juce::Justification::centredRight, false);
}

//==================================================================================================
// Grip and picker

void Oscilloscope::paintResizeGrip (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto w = (float) getWidth(), h = (float) getHeight();
    layout.resizeGrip = { w - 17.0f * s, h - 17.0f * s, 14.0f * s, 14.0f * s };

    const float right = layout.resizeGrip.getRight(), bottom = layout.resizeGrip.getBottom();
    g.setColour (kGripColour);

    for (int k = 1; k <= 2; ++k)
    {
        // Two parallel diagonals across the corner, cutting it off 4 and 8 units from the grip's
        // bottom right.
        const float reach = 4.0f * (float) k * s;
        g.drawLine (right - reach, bottom, right, bottom - reach, 1.0f);
    }
}

// Saturation grows from left to right and brightness falls from top to bottom. The returned
// reference is to the cached member, which the next call with another hue or size replaces.
juce::Image& Oscilloscope::pickerSquareImage (int width, int height)
{
    // The square only changes with the hue or the size: keep it between paints.
    if (pickerImage.getWidth() == width && pickerImage.getHeight() == height && pickerImageHue == colours.pickerHue)
        return pickerImage;

    // Left uncleared because the loops below write each pixel.
    pickerImage = juce::Image (juce::Image::RGB, std::max (1, width), std::max (1, height), false);
    pickerImageHue = colours.pickerHue;
    // Colours are computed per block of this many pixels, so the steps grow with the interface
    // scale. At scale 2.5 a cell is 2 pixels, and x = 5 takes the colour of x = 4.
    const int cell = std::max (1, (int) std::floor (VoiceStyle::uiScale()));
    // Write access ends when this object is destroyed on return, before the caller draws the
    // image.
    juce::Image::BitmapData pixels (pickerImage, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < pickerImage.getHeight(); ++y)
    {
        const int cellY = y - y % cell;

        for (int x = 0; x < pickerImage.getWidth(); ++x)
        {
            const int cellX = x - x % cell;
            pixels.setPixelColour (x, y, juce::Colour::fromHSV (colours.pickerHue, (float) cellX / (float) width,
                                                                1.0f - (float) cellY / (float) height, 1.0f));
        }
    }

    return pickerImage;
}

void Oscilloscope::paintPicker (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    // Placed from the swatch rectangle that paintWindowButtons stored earlier in the same paint.
    const auto panel = OscilloscopeMaths::pickerBounds (layout.swatch, (float) getWidth(), s);
    layout.pickerPanel = panel;

    g.setColour (juce::Colour (0xf0101824));
    g.fillRect (panel);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRect (panel, 1.0f);

    // The 38 units cover what surrounds the square vertically: 4 above it, then a gap of 4, the
    // strip of 12, a gap of 3, the button of 14, and 1 left at the bottom.
    const juce::Rectangle<float> square (panel.getX() + 4.0f * s, panel.getY() + 4.0f * s, panel.getWidth() - 8.0f * s,
                                         panel.getHeight() - 38.0f * s);
    layout.pickerSquare = square;
    g.drawImageAt (pickerSquareImage ((int) square.getWidth(), (int) square.getHeight()), (int) square.getX(),
                   (int) square.getY());

    g.setColour (juce::Colours::white);
    // The reverse of the image's mapping: saturation 0.25 at full brightness puts the marker a
    // quarter of the way along the top edge. Change both together.
    const juce::Point<float> marker (square.getX() + colours.pickerSaturation * square.getWidth(),
                                     square.getY() + (1.0f - colours.pickerBrightness) * square.getHeight());
    g.drawEllipse (juce::Rectangle<float> (8.0f * s, 8.0f * s).withCentre (marker), 1.5f);

    const juce::Rectangle<float> strip (square.getX(), square.getBottom() + 4.0f * s, square.getWidth(), 12.0f * s);
    layout.pickerStrip = strip;

    // One pixel wide columns, each with the hue of its left edge. The hue marker below uses the
    // same linear scale, so it sits on the colour it stands for.
    for (int column = 0; column < (int) strip.getWidth(); ++column)
    {
        g.setColour (juce::Colour::fromHSV ((float) column / strip.getWidth(), 1.0f, 1.0f, 1.0f));
        g.fillRect (strip.getX() + (float) column, strip.getY(), 1.0f, strip.getHeight());
    }

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (4.0f * s, 14.0f * s)
                    .withCentre ({ strip.getX() + colours.pickerHue * strip.getWidth(), strip.getCentreY() }),
                1.5f);

    const auto font = VoiceStyle::juraSemiBold (8.0f);
    const juce::String reset ("Reset");
    const float resetWidth = std::max (textWidth (font, reset) + 10.0f * s, 40.0f * s);
    layout.pickerReset = { panel.getRight() - 4.0f * s - resetWidth, strip.getBottom() + 3.0f * s, resetWidth, 14.0f * s };
    paintButton (g, layout.pickerReset, 3.0f * s, juce::Colour (0x22ffffff), {}, font, reset, juce::Colour (0x88ffffff));
}
