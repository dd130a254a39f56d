// The voice panel's own painting below and above its controls: the page card and captions, the
// capture pills, the bus status line, the grip, the gate meter, the file strip, the calibration
// overlay, the TUNE tab's key chips and correction graph, the route rows and their fades. The
// numbers and texts come from PanelPaintMaths; the other painters are called in their place.
//
// Painting runs at 30 Hz while the voice is live, so everything it would build again each frame
// (texts, laid-out lines, shapes) is kept in paintKeep and rebuilt only when what it shows moves.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/paint/PanelPaintMaths.h"

#include <climits>

namespace VoiceSettingsComponentPaint
{
namespace maths = PanelPaintMaths;
using Keep = VoicePanelPaintKeep;

/** The fixed texts, made once: a text made from a literal takes memory on every paint. */
struct Texts
{
    juce::String dropPrompt { "Drop an audio file here, or click to browse" };
    juce::String noRoutes { "No routes yet. Add one to send part of your voice - loudness, pitch, vowel - to a synth parameter." };
    juce::String sweep { "SWEEP" };
    std::array<juce::String, 3> pillCaptions { "Notes", "Expression", "Trigger hits" };
    // Paired with the meter's ticks by order, not by value: paintGateMeter gives the first
    // labelled tick in kMeterTicks the first text and the second labelled tick the second. Moving
    // or adding a labelled tick means changing this list to match.
    std::array<juce::String, 2> tickLabels { "-18", "-6" };
    juce::String noInputTitle { "No input - check the mic below" };
    juce::String noInputHint { "Calibration needs the mic running to hear you" };
    juce::String capturing { "CAPTURING" }, waiting { "waiting" };
    // In the calibrator's own order: paintCalibrationOverlay compares the index of a box with
    // currentVowel and takes the name at that same index, so reordering the names alone would
    // label the wrong boxes.
    std::array<juce::String, Keep::kNumVowels> vowels { "OO", "OH", "AH", "EH", "EE" };
};

// Built on the first call and kept until the program ends, so a reference to one of its strings
// may be handed straight to the kept lines without copying it.
const Texts& texts()
{
    static const Texts t;
    return t;
}

juce::Colour white (float alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

// Opaque ARGB values. Where a fainter shade of one is needed, the painter lowers the alpha at the
// point of use, so these can also serve as solid fills.
constexpr juce::uint32 kGreen = 0xFF22C55E, kAmber = 0xFFEAB308, kRed = 0xFFEF4444, kOffSquare = 0xFF3A3A48,
                       kSlate = 0xFF64748B, kOverlayBox = 0xFF0F1A2B;

//==================================================================================================
// OUT: what each kind of output does, live and in takes.

void paintCapturePills (VoiceSettingsComponent& panel, juce::Graphics& g, juce::Colour accent)
{
    // The switches are gathered into arrays in the order notes, expression, hits, so that one
    // index picks a pill's area, its two states, its caption and its kept lines. All of these must
    // keep the same order.
    const auto& state = panel.getEditor().voicePanel;
    const std::array<bool, 3> monitor { state.monNotes, state.monExpr, state.monTrigs };
    const std::array<bool, 3> record { state.recNotes, state.recExpr, state.recTrigs };
    auto& keep = panel.paintKeep;

    for (size_t i = 0; i < 3; ++i)
    {
        const auto pill = panel.outPage.capturePills[i];

        // paint() looks at the first pill alone before it calls this painter, so a later pill that
        // the layout left empty has to be skipped here.
        if (pill.isEmpty())
            continue;

        // Either switch lights the pill: one that goes into takes but is not heard live still gets
        // the accent, and the state text below tells the two cases apart.
        const bool lit = monitor[i] || record[i];
        g.setColour (lit ? accent.withAlpha (0.16f) : juce::Colour (0x10FFFFFF));
        g.fillRoundedRectangle (pill.toFloat(), 4.0f);
        g.setColour (lit ? accent.withAlpha (0.55f) : juce::Colour (0xFF2A3240));
        // The stroke is centred on its rectangle, so drawing it half a pixel in puts the whole
        // one-pixel line on the pill's outermost pixels instead of half outside.
        g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 4.0f, 1.0f);

        // removeFromTop cuts the caption off inner itself. What remains afterwards is the box of
        // the state text, so the caption has to be taken before the state is drawn.
        auto inner = pill.reduced (panel.scaled (6), panel.scaled (2));
        const auto caption = inner.removeFromTop (panel.scaled (10));
        g.setColour (white (0.45f));
        keep.pillCaptions[i].drawLine (g, texts().pillCaptions[i], VoiceStyle::juraMedium (9.0f), caption.toFloat(),
                                       juce::Justification::centredLeft, true);
        g.setColour (lit ? juce::Colours::white : white (0.4f));
        keep.pillStates[i].drawLine (g, maths::captureStateText (monitor[i], record[i]), VoiceStyle::juraSemiBold (10.0f),
                                     inner.toFloat(), juce::Justification::centredLeft, true);
    }
}

//==================================================================================================
// The voice bus: one line, the most serious news first.

void paintBusStatus (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    // The facts are copied into one plain BusState first, so that the choice of line, its text and
    // its colour are all worked out from the same values within this paint.
    const auto& processor = panel.getEditor().processor;
    maths::BusState state;
    state.feedbackSuppressed = panel.feedbackSuppressed;
    state.alive = panel.busAlive;
    state.foreignBlock = panel.busForeignBlock;
    state.secondReader = panel.busSecondReader;
    state.rateMismatch = panel.busRateMismatch;
    state.streamRate = panel.busStreamRate;
    state.hostRate = processor.currentSampleRate;
    state.busIndex = processor.voiceBusIndex;

    const auto area = panel.frame.busStatusArea;
    const auto line = maths::chooseBusLine (state);
    g.setColour (juce::Colour (maths::busDotColour (state.alive)));
    // A dot 5 pixels across, centred 4 pixels in from the left edge: it covers 1.5 to 6.5. The
    // text starts scaled (12) from that edge, which at a scale of 1 leaves 5.5 pixels between
    // them.
    g.fillEllipse ((float) area.getX() + 4.0f - 2.5f, (float) (area.getY() + area.getHeight() / 2) - 2.5f, 5.0f, 5.0f);

    // Only the rate line shows the rates: a host rate that moves must not rebuild the others.
    const bool rates = line == maths::BusLine::rateMismatch;
    const Keep::BusKey key { (int) line, state.busIndex, rates ? state.streamRate : 0.0, rates ? state.hostRate : 0.0 };
    // The lambda runs inside get() and before it returns, so capturing the local state by
    // reference is fine. The returned reference points into busText and lasts until its key
    // changes. The colour is not part of the key because it is set afresh on every paint.
    const auto& text = panel.paintKeep.busText.get (key, [&state] { return maths::busLineText (state); });
    g.setColour (juce::Colour (maths::busLineColour (state)));
    panel.paintKeep.busLine.drawLine (g, text, VoiceStyle::juraSemiBold (9.0f),
                                      area.withTrimmedLeft (panel.scaled (12)).toFloat(),
                                      juce::Justification::centredLeft, true);
}

//==================================================================================================
void paintStripGrip (VoiceSettingsComponent& panel, juce::Graphics& g, juce::Colour accent)
{
    const auto grip = panel.frame.stripGrip.toFloat();
    const bool hot = panel.gripHovered || panel.gripDragging;
    const float centreY = grip.getY() + grip.getHeight() / 2.0f;
    g.setColour (juce::Colour (hot ? 0xFF3A3A48 : 0xFF1C1C26));
    g.fillRect (grip.getX(), centreY - 0.5f, grip.getWidth(), 1.0f);

    // The middle square is centred on the floored centre of the grip. With a centre of 100.4 it
    // runs from 98.5 to 101.5, and its neighbours start at 92.5 and 104.5, which leaves 3 pixels
    // between squares. The rule is drawn first so that the squares sit on top of it.
    const float left = std::floor (grip.getCentreX()) - 1.5f, top = std::floor (centreY) - 1.5f;
    g.setColour (hot ? accent : juce::Colour (0xFF555568));

    for (const float offset : { -6.0f, 0.0f, 6.0f })
        g.fillRect (left + offset, top, 3.0f, 3.0f);
}

//==================================================================================================
// The note gate meter: the input level against the two gates.

void paintGateMeter (VoiceSettingsComponent& panel, juce::Graphics& g, juce::Colour accent)
{
    const auto row = panel.frame.gateMeterRow.toFloat();

    if (row.isEmpty())
    {
        // No meter, nothing for the mouse to take.
        panel.gateOnHandleArea = panel.gateOffHandleArea = {};
        return;
    }

    auto& keep = panel.paintKeep;
    const auto& engine = panel.getEditor().processor.voiceEngine;
    VoiceStyle::drawWell (g, row, juce::Colours::transparentBlack);

    // The bar leaves the right scaled (52) of the row free, and the readout further down takes
    // that same width. The two numbers must change together or the digits would run over the bar.
    const auto bar = panel.meterBar();
    g.setColour (juce::Colour (0xFF05050A));
    g.fillRoundedRectangle (bar, 1.5f);

    // The gate handles: hot while dragged or under the mouse.
    const float gateOn = engine.gateOn.load(), gateOff = engine.gateOff.load();
    // The handle areas are worked out again on every paint from the gates' current values, so they
    // follow a gate that was moved by a knob or the scope as well as one dragged here.
    const float onX = panel.meterX (maths::levelDb (gateOn)), offX = panel.meterX (maths::levelDb (gateOff));
    panel.gateOnHandleArea = maths::gateHandleArea (onX, bar, panel.scaled (6), panel.scaled (3));
    panel.gateOffHandleArea = maths::gateHandleArea (offX, bar, panel.scaled (6), panel.scaled (3));
    // With the mouse elsewhere, a point far outside every handle stands in, so nothing lights up.
    // It is half of INT_MIN rather than INT_MIN itself so that adding or subtracting an ordinary
    // offset cannot overflow.
    const auto mouse = panel.isMouseOver (true) ? panel.getMouseXYRelative() : juce::Point<int> (INT_MIN / 2, INT_MIN / 2);

    const auto paintHandle = [&] (float x, juce::Rectangle<int> area, bool dragged, juce::uint32 colour)
    {
        // The hover test is wider than the stored area by scaled (3) on both sides, which makes a
        // thin line easier to meet. A dragged handle stays hot even when the mouse has left it.
        const bool hot = dragged || area.expanded (panel.scaled (3), 0).contains (mouse);
        g.setColour (juce::Colour (colour).withAlpha (hot ? 0.95f : 0.28f));
        g.fillRect (x - 0.5f, bar.getY() - 2.0f, hot ? 2.0f : 1.0f, bar.getHeight() + 4.0f);
    };

    // gateDragHandle names the handle being dragged: 1 is the note-on gate and 2 the note-off
    // gate. With another value neither is held, and the mouse position alone decides.
    paintHandle (onX, panel.gateOnHandleArea, panel.gateDragHandle == 1, kGreen);
    paintHandle (offX, panel.gateOffHandleArea, panel.gateDragHandle == 2, kAmber);

    // First the whole scale at low alpha, so that unlit zones stay visible. The lit parts come
    // later from the same table and through the same meterX, and so land exactly on their faint
    // counterparts.
    for (const auto& zone : maths::kMeterZones)
    {
        const float from = panel.meterX (zone.fromDb);
        g.setColour (juce::Colour (zone.colour).withAlpha (0.16f));
        g.fillRect (from, bar.getY(), panel.meterX (zone.toDb) - from, bar.getHeight());
    }

    // The level lights each zone it reaches in full, inside the bar's rounded ends.
    const float level = maths::levelDb (panel.inputLevel);
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The key holds the four numbers the shape is built from. Whatever the builder reads must
        // also be in the key, or the kept outline would go on clipping to the bar's old place
        // after a resize.
        g.reduceClipRegion (keep.meterOutline.get ({ bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight() },
                                                   [bar] (juce::Path& p) { p.addRoundedRectangle (bar, 1.5f); }));

        for (const auto& zone : maths::kMeterZones)
            if (maths::zoneLit (zone, level))
            {
                // The fill begins at the zone's own lower edge rather than at the bar's start, so
                // a level that reaches into a third zone shows three colours side by side instead
                // of one colour over all.
                const float from = panel.meterX (zone.fromDb);
                g.setColour (juce::Colour (zone.colour));
                g.fillRect (from, bar.getY(), panel.meterX (maths::zoneLitTopDb (zone, level)) - from, bar.getHeight());
            }

        g.setColour (juce::Colour (0x14FFFFFF));
        // A faint highlight along the top of the bar. It is drawn while the clip still holds, so
        // it too ends at the rounded corners.
        g.fillRect (bar.getX(), bar.getY(), bar.getWidth(), 1.0f);
    }

    // Counts the labelled ticks met so far and indexes both the texts and their kept lines. The
    // size test below stops it at two, so a further labelled tick would get its line without a
    // text instead of reading past the arrays.
    size_t label = 0;

    for (const float tick : maths::kMeterTicks)
    {
        const float x = panel.meterX (tick);
        g.setColour (white (0.22f));
        g.fillRect (x, bar.getY(), 1.0f, bar.getHeight());

        if (maths::tickHasLabel (tick) && label < keep.tickLines.size())
        {
            g.setColour (white (0.45f));
            keep.tickLines[label].drawLine (g, texts().tickLabels[label], VoiceStyle::juraMedium (8.0f),
                                            { x + (float) panel.scaled (2), bar.getY(), (float) panel.scaled (20),
                                              bar.getHeight() },
                                            juce::Justification::centredLeft, false);
            ++label;
        }
    }

    // Drawn after the level so that a loud input cannot cover them. The flags point away from each
    // other, note-off to the left and note-on to the right, so two gates set close together can
    // still be told apart.
    panel.drawGateMarker (g, gateOff, juce::Colour (kAmber), false);
    panel.drawGateMarker (g, gateOn, accent, true);

    g.setColour (white (0.85f));
    g.fillRect (panel.meterX (level) - 0.5f, bar.getY(), 1.0f, bar.getHeight());

    const float gain = panel.inputLevel;
    // Gains that give the same number of tenths share a key, so the small changes of a live input
    // do not remake the text. A level too low for a readout gets INT_MIN, which keeps that text
    // apart from the ordinary numbers.
    const int readoutKey = maths::hasLevelReadout (gain) ? maths::levelReadoutTenths (gain) : INT_MIN;
    const auto& readout = keep.readout.get (readoutKey, [gain] { return maths::levelReadoutText (gain); });
    const auto readoutArea = row.withTrimmedLeft (juce::jmax (0.0f, row.getWidth() - (float) panel.scaled (52)));
    g.setColour (juce::Colour (maths::levelReadoutColour (gain)));
    keep.readoutLine.drawLine (g, readout, VoiceStyle::juraSemiBold (9.0f), readoutArea.reduced (3.0f, 0.0f),
                               juce::Justification::centredRight, false);

    // The clip light is a 3-pixel strip at the right end of the bar, as tall as the row. It is
    // drawn last, over the zones, the level and the markers, and stays for as long as the hold
    // count is above zero.
    if (panel.clipHoldTicks > 0)
    {
        g.setColour (juce::Colour (kRed));
        g.fillRect (bar.getRight() - 3.0f, row.getY(), 3.0f, row.getHeight());
    }
}

//==================================================================================================
// The loaded file: its peaks, the scrub region, the play position and the zoomed window.

void paintFileStrip (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    const auto strip = panel.frame.fileStrip.toFloat();
    const auto& recorder = panel.getEditor().processor.recorder;
    auto& keep = panel.paintKeep;
    const juce::int64 length = recorder.getFileLength();

    g.setColour (juce::Colour (0xFF0B1322));
    g.fillRoundedRectangle (strip, 2.0f);

    // Drawing goes on after the prompt: the peaks depend on filePeaks and not on this length,
    // while the loop region below asks for a length of its own.
    if (length < 1)
    {
        g.setColour (juce::Colour (0xFF334155));
        g.drawRoundedRectangle (strip.reduced (0.5f), 2.0f, 1.0f);
        g.setColour (juce::Colour (kSlate));
        keep.dropPrompt.drawLine (g, texts().dropPrompt, VoiceStyle::juraSemiBold (8.5f), strip,
                                  juce::Justification::centred, true);
    }

    if (! panel.filePeaks.empty())
    {
        // The largest peak is found first because one scale applies to the whole strip: bars keep
        // their proportions to each other, and a quiet file can still be drawn at a readable
        // height.
        float largest = 0.0f;

        for (const float p : panel.filePeaks)
            largest = juce::jmax (largest, maths::unitValue (p));

        const float scale = maths::peakScale (largest);
        // The list is known not to be empty here, so the division is sound. A strip of 600 pixels
        // with 200 peaks gives a step of 3 and bars 2.5 wide. With 1200 peaks the step is 0.5, and
        // the width is held at 1 so that the bars do not vanish.
        const float step = strip.getWidth() / (float) panel.filePeaks.size();
        const float half = strip.getHeight() / 2.0f - 1.0f, centre = strip.getCentreY();
        const float width = juce::jmax (1.0f, step - 0.5f);
        g.setColour (juce::Colour (0x6638BDF8));

        for (size_t i = 0; i < panel.filePeaks.size(); ++i)
        {
            // Half the bar's height, at least 0.5, so that a silent stretch still shows as a line
            // one pixel high through the middle.
            const float a = juce::jmax (0.5f, scale * maths::unitValue (panel.filePeaks[i]) * half);
            g.fillRect (strip.getX() + (float) i * step, centre - a, width, 2.0f * a);
        }
    }

    if (recorder.previewLoop.load() && length >= 1)
    {
        const float x0 = panel.fileFractionToX (maths::sampleFraction (recorder.loopStartSample.load(), length));
        const float x1 = panel.fileFractionToX (maths::sampleFraction (recorder.loopEndSample.load(), length));
        // A zoomed view can put either end outside the strip, so the region is cut to it: from
        // -200 to 200 on a strip from 0 to 400 leaves 0 to 200. The minimum width of 1 keeps a
        // very short loop visible, and a loop wholly out of view gives an empty region and is
        // skipped.
        const auto region = juce::Rectangle<float> (x0, strip.getY(), juce::jmax (1.0f, x1 - x0), strip.getHeight())
                                .getIntersection (strip);

        if (! region.isEmpty())
        {
            g.setColour (juce::Colour (0x2CEAB308));
            g.fillRect (region);
            g.setColour (juce::Colour (kAmber));
            // The edge marks sit inside the cut region, so a loop that runs on beyond the view is
            // marked at the strip's edge.
            g.fillRect (region.getX(), region.getY(), 1.5f, region.getHeight());
            g.fillRect (region.getRight() - 1.5f, region.getY(), 1.5f, region.getHeight());
        }
    }

    const float x = panel.fileFractionToX (maths::sampleFraction (recorder.filePlayPosition.load(), length));

    // The played part and the line at the play position are tested separately. When the position
    // lies to the right of a zoomed view, the whole strip is tinted but no line is drawn; when it
    // lies to the left, neither appears.
    if (x > strip.getX())
    {
        g.setColour (juce::Colour (0x3322C55E));
        g.fillRoundedRectangle (strip.withRight (juce::jmin (strip.getRight(), x)), 2.0f);
    }

    if (x >= strip.getX() && x <= strip.getRight())
    {
        g.setColour (white (0.9f));
        g.fillRect (x - 0.75f, strip.getY(), 1.5f, strip.getHeight());
    }

    const auto zoom = maths::zoomBar ({ panel.fileViewStart, panel.fileViewEnd }, strip);

    if (! zoom.isEmpty())
    {
        g.setColour (juce::Colour (0x8838BDF8));
        g.fillRect (zoom);
    }
}

//==================================================================================================
// The calibration overlay: what to sing now, whether it is heard, and the vowels so far.

void paintHoldSquares (juce::Graphics& g, float x, float y, float size, float pitch, int filled, int current,
                       bool levelGood, int count)
{
    // The first filled squares are green and the rest grey. The ring goes round square number
    // current, 1.5 pixels outside it, and needs a current from 0 to count - 1: callers pass -1 for
    // no ring, and a value equal to count also draws none. It comes after the loop so that the
    // next square cannot cover it.
    for (int i = 0; i < count; ++i)
    {
        g.setColour (juce::Colour (i < filled ? kGreen : kOffSquare));
        g.fillRoundedRectangle (x + (float) i * pitch, y, size, size, 1.5f);
    }

    if (current >= 0 && current < count)
    {
        g.setColour (white (levelGood ? 0.95f : 0.4f));
        g.drawRoundedRectangle (x + (float) current * pitch - 1.5f, y - 1.5f, size + 3.0f, size + 3.0f, 2.0f, 1.0f);
    }
}

// Nothing here changes the calibrator. Its published values are read near the top and then reused,
// so the squares, the hold text and the vowel boxes of one paint agree even if the run moves on
// meanwhile.
void paintCalibrationOverlay (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    const auto& calibrator = panel.getEditor().processor.voiceCalibrator;
    const auto step = calibrator.getStep();
    const bool holding = step == VoiceCalibrator::vowels;
    // A few frames without input are let pass: the count has to go above 6 before the title turns
    // red and the level row stops reporting a capture.
    const bool noInput = panel.noInputFrames > 6;
    const auto o = maths::layoutCalibrationOverlay (panel.frame.pageArea, panel.scale, holding);

    if (o.panel.isEmpty())
        return;

    auto& keep = panel.paintKeep;
    g.setColour (juce::Colour (0xFF0B1322));
    g.fillRoundedRectangle (o.panel.toFloat(), 3.0f);
    g.setColour (juce::Colour (0xFF252530));
    g.drawRoundedRectangle (o.panel.toFloat().reduced (0.5f), 3.0f, 1.0f);

    const int holds = juce::jlimit (0, VoiceCalibrator::kTakesPerVowel, calibrator.takesDone.load());
    const int vowel = calibrator.currentVowel.load();
    const bool levelGood = calibrator.voiceActive.load();
    const float level = calibrator.meterLevel.load();

    if (holding)
    {
        // holds is passed twice, as the number filled and as the current square, since the hold
        // being sung is the one after those finished. With every hold done it equals the count,
        // and the ring disappears.
        paintHoldSquares (g, o.holdSquaresX, o.holdSquaresY, o.holdSquare, o.holdPitch, holds, holds, levelGood,
                          VoiceCalibrator::kTakesPerVowel);
        // The number of the hold being sung, counted from 1: none done reads as hold 1. When all
        // are done it stays at the last number instead of going one past the total.
        const int shown = juce::jmin (holds, VoiceCalibrator::kTakesPerVowel - 1) + 1;
        const auto& text = keep.holdText.get (shown, [shown]
                                              { return "hold " + juce::String (shown) + " of "
                                                       + juce::String (VoiceCalibrator::kTakesPerVowel); });
        g.setColour (white (0.75f));
        keep.holdLine.drawLine (g, text, VoiceStyle::juraSemiBold (10.0f), o.holdText.toFloat(),
                                juce::Justification::centredRight, false);
    }

    // One key serves both the title and the hint. The calibrator is asked for its words again only
    // when one of these five values changes, so a text that comes to depend on something else
    // needs that value in StepKey too, or the old words would stay.
    const Keep::StepKey key { (int) step, vowel, holds, calibrator.tooNoisy.load(), noInput };
    const auto& title = keep.titleText.get (key, [&] { return noInput ? texts().noInputTitle : calibrator.getStepText(); });
    g.setColour (noInput ? juce::Colour (kRed) : juce::Colours::white);
    keep.titleLine.drawLine (g, title, VoiceStyle::juraSemiBold (14.0f), o.title.toFloat(),
                             juce::Justification::centredLeft, true);

    if (! o.hint.isEmpty())
    {
        const auto& hint = keep.hintText.get (key, [&]
                                              { return noInput ? texts().noInputHint : calibrator.getInstructionText(); });
        g.setColour (white (0.55f));
        keep.hintLine.drawLine (g, hint, VoiceStyle::juraMedium (10.0f), o.hint.toFloat(),
                                juce::Justification::centredLeft, true);
    }

    if (! o.levelRow.isEmpty())
    {
        const bool good = levelGood && ! noInput;
        const auto row = o.levelRow.toFloat();
        g.setColour (juce::Colour (good ? kGreen : 0xFF475569));
        g.fillEllipse (row.getX(), row.getCentreY() - o.levelDot / 2.0f, o.levelDot, o.levelDot);

        // The bar's left edge is held within the row, so on a narrow panel the label shrinks and
        // the meter ends up with no width rather than a negative one.
        const float barLeft = juce::jmin (o.levelBarLeft, row.getWidth());
        const juce::Rectangle<float> label (row.getX() + o.levelLabelLeft, row.getY(),
                                            juce::jmax (0.0f, barLeft - o.levelLabelLeft), row.getHeight());
        g.setColour (juce::Colour (good ? kGreen : kSlate));
        keep.levelLabel.drawLine (g, good ? texts().capturing : texts().waiting, VoiceStyle::juraSemiBold (9.0f), label,
                                  juce::Justification::centredLeft, false);

        const auto meter = row.withTrimmedLeft (barLeft);
        g.setColour (juce::Colour (kOverlayBox));
        g.fillRoundedRectangle (meter, 2.0f);
        g.setColour (juce::Colour (good ? kGreen : 0xFF38BDF8));
        g.fillRoundedRectangle (meter.withWidth (meter.getWidth() * maths::calibrationLevelFraction (level)), 2.0f);
    }

    // Read once before the loop: it belongs to the step and not to a vowel, and it is shown in the
    // current vowel's box alone.
    const float progress = maths::unitValue (calibrator.stepProgress.load());

    for (size_t j = 0; j < o.vowelBoxes.size(); ++j)
    {
        const auto box = o.vowelBoxes[j];

        if (box.isEmpty())
            continue;

        // The calibrator publishes where it is, not what it measured: the vowels before the
        // current one are done with all their holds.
        const bool captured = holding && (int) j < vowel;
        const bool current = holding && (int) j == vowel;
        // With vowel 2 and one hold done, OO and OH show all their holds, AH shows one, and EH and
        // EE show none. Outside the holding step captured and current are both false, so all the
        // boxes are drawn as not yet reached.
        const int shownHolds = captured ? VoiceCalibrator::kTakesPerVowel : current ? holds : 0;

        g.setColour (juce::Colour (kOverlayBox));
        g.fillRoundedRectangle (box, 3.0f);

        if (current)
        {
            g.setColour (juce::Colour (0x3322C55E));
            g.fillRoundedRectangle (box.withWidth (progress * box.getWidth()), 3.0f);
            g.setColour (juce::Colour (0x8022C55E));
            g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
        }

        const float lineHeight = juce::jmin (o.nameHeight, box.getHeight() - 2.0f);
        // The inner width is shared between the name and the squares, squares first. A box 60 wide
        // with an inset of 4 and squares of 24 has 52 of room: the name gets 28, and the squares
        // start where it ends. In a box too narrow for both, the name loses its width first.
        const float room = box.getWidth() - 2.0f * o.nameInset;
        const float squaresWidth = juce::jmax (0.0f, juce::jmin (o.vowelSquaresWidth, room));
        const juce::Rectangle<float> nameArea (box.getX() + o.nameInset, box.getY() + 1.0f,
                                               juce::jmax (0.0f, room - squaresWidth), juce::jmax (0.0f, lineHeight));
        g.setColour (captured ? juce::Colour (kGreen) : current ? juce::Colours::white : juce::Colour (kSlate));
        keep.vowelNames[j].drawLine (g, texts().vowels[j], VoiceStyle::juraSemiBold (10.0f), nameArea,
                                     juce::Justification::centredLeft, false);

        // As many squares as the room keeps whole.
        const float spare = o.vowelPitch - o.vowelSquare;
        // A row of n squares needs n pitches less the one gap after the last, so that gap is added
        // before dividing. With squares of 6 at a pitch of 8, a width of 22 gives (22 + 2) / 8 =
        // 3, while 21 gives 2.
        const int fitting = juce::jlimit (0, VoiceCalibrator::kTakesPerVowel, (int) ((squaresWidth + spare) / o.vowelPitch));
        // The count is the number that fits, not the number of holds, so on a narrow box the later
        // squares are left out, and so is the ring once the current hold is among them.
        paintHoldSquares (g, nameArea.getRight(), nameArea.getCentreY() - o.vowelSquare / 2.0f, o.vowelSquare, o.vowelPitch,
                          shownHolds, current ? shownHolds : -1, levelGood, fitting);

        if (box.getHeight() >= o.formantBoxHeight)
        {
            // F1 and F2 are not published while a run goes on: a captured vowel shows "--" until
            // the profile is taken over.
            const Keep::FormantKey formantKey { captured, 0.0f, 0.0f };
            const auto& formants = keep.formantTexts[j].get (formantKey, [captured]
                                                             { return maths::vowelFormantText (captured, 0.0f, 0.0f); });
            g.setColour (white (captured ? 0.7f : 0.28f));
            keep.formantLines[j].drawLine (g, formants, VoiceStyle::juraMedium (9.0f), box.withTrimmedTop (o.formantTop),
                                           juce::Justification::centred, false);
        }
    }
}

//==================================================================================================
// TUNE: the detected keys and the correction graph.

void paintKeyResults (VoiceSettingsComponent& panel, juce::Graphics& g, juce::Colour accent)
{
    // The row shows one of two things: while listening, a line with the number of notes heard so
    // far, otherwise a chip for each result. The listening branch returns early so that earlier
    // results do not show through its text.
    const auto row = panel.tunePage.keyResultsRow;
    auto& keep = panel.paintKeep;

    if (panel.keyListening)
    {
        const int heard = panel.keyNotesHeard;
        const auto& text = keep.listeningText.get (heard, [heard] { return maths::keyListeningText (heard); });
        g.setColour (juce::Colour (0xFF8B97A8));
        keep.listeningLine.drawLine (g, text, VoiceStyle::juraMedium (10.0f), row.withTrimmedLeft (panel.scaled (44)).toFloat(),
                                     juce::Justification::centredLeft, true);
        return;
    }

    // The published count is held within the results array. The same index then picks the chip's
    // area, its kept text and its kept line, so those arrays need room for as many entries as
    // there are results.
    const int count = juce::jlimit (0, (int) panel.keyResults.size(), panel.keyResultCount);

    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto chip = panel.tunePage.keyChips[i].toFloat();

        if (chip.isEmpty())
            continue;

        const bool first = i == 0;
        g.setColour (accent.withAlpha (first ? 0.2f : 0.1f));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (accent.withAlpha (first ? 0.7f : 0.3f));
        g.drawRoundedRectangle (chip.reduced (0.5f), 4.0f, 1.0f);

        const auto result = panel.keyResults[i];
        // Packs both values into one number. The mode stays below 16, so different pairs within
        // the limits never meet: root 9 with mode 1 gives 145, and root 9 with mode 2 gives 146.
        // The limits apply to the key alone; the text is made from the values as they are.
        const int key = juce::jlimit (-1, 12, result.root) * 16 + juce::jlimit (0, 15, result.mode);
        const auto& text = keep.chipTexts[i].get (key, [result] { return maths::keyChipText (result.root, result.mode); });
        g.setColour (first ? juce::Colours::white : white (0.75f));
        keep.chipLines[i].drawLine (g, text, VoiceStyle::juraSemiBold (10.0f), chip, juce::Justification::centred, false);
    }
}

// More than a drawing: paintPitchTrace takes tunerCentre by reference and moves it to follow the
// voice, so each paint sets the view that the next one starts from. The zoom and target texts come
// after the trace so that its lanes do not cover them.
void paintCorrectionGraph (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    const auto area = panel.tunePage.tuneGraphArea;
    auto& keep = panel.paintKeep;
    const auto& engine = panel.getEditor().processor.voiceEngine;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    VoiceStyle::drawWell (g, area.toFloat(), juce::Colours::transparentBlack);
    // Inset by one pixel so that the trace leaves the well's edge visible. The three flags ask for
    // note names, the smoothed trace if the panel shows it, and all frames rather than just those
    // with a held note.
    panel.paintPitchTrace (g, area.toFloat().reduced (1.0f), panel.tunerSpan, panel.tunerCentre, true,
                           panel.showSmoothedPitch, false);

    // The texts' boxes follow the scale as their fonts do.
    const auto sc = [&panel] (int length) { return (float) panel.scaled (length); };
    const float right = (float) area.getRight() - sc (4);
    const float span = panel.tunerSpan;
    const auto& zoom = keep.zoomText.get (span, [span] { return maths::tuneZoomText (span); });
    g.setColour (juce::Colour (0xFF475569));
    keep.zoomLine.drawLine (g, zoom, VoiceStyle::juraMedium (9.0f), { right - sc (108), (float) area.getY() + sc (1), sc (108), sc (10) },
                            juce::Justification::centredRight, false);

    // The target is the note the correction aims at, shifted as the sung pitch is shown.
    const int aimed = engine.nearestScaleNote.load();
    // A negative note means there is no target. Otherwise note 60 with a shift of +2 semitones and
    // -1 octave gives 60 + 2 - 12 = 50. A shift that takes the result below 0 also draws nothing,
    // because of the test that follows.
    const int target = aimed >= 0 ? aimed + engine.semitoneShift.load() + 12 * engine.octaveShift.load() : -1;

    if (target >= 0)
    {
        // The arrow may not be in the panel's face: the font falls back for it, once per text.
        const auto& text = keep.targetText.get (target, [&keep, target]
                                                {
                                                    auto t = maths::tuneTargetText (target);
                                                    // The font is chosen from the finished text, so the
                                                    // two are made together under one key. get()
                                                    // therefore has to run before targetFont is read for
                                                    // drawing, as it does here.
                                                    keep.targetFont = VoiceStyle::withGlyphFallback (
                                                        VoiceStyle::juraSemiBold (12.0f), t);
                                                    return t;
                                                });
        g.setColour (juce::Colour (kGreen));
        keep.targetLine.drawLine (g, text, keep.targetFont, { right - sc (70), (float) area.getBottom() - sc (16), sc (70), sc (14) },
                                  juce::Justification::centredRight, false);
    }
}

//==================================================================================================
// ROUTES: one row per listed route, its live input and what it sends.

void paintRouteArrow (VoiceSettingsComponent& panel, juce::Graphics& g, size_t row, juce::Rectangle<float> box,
                      bool inverted, juce::Colour colour)
{
    // The direction is the fifth number of the key: without it, inverting a route whose box stays
    // put would go on showing the old arrow. The colour is left out because it is set at the
    // stroke and does not alter the shape.
    const auto& arrow = panel.paintKeep.arrows[row].get (
        { box.getX(), box.getY(), box.getWidth(), box.getHeight(), inverted ? 1.0f : 0.0f },
        [box, inverted] (juce::Path& p)
        {
            // An open shaft and an open head, made to be stroked and not filled. In a box from 10
            // to 34 the shaft runs from 12 to 32. Pointing right, the tip is at 32 and the head's
            // arms start at 28.5; inverted, the tip is at 12 and they start at 15.5.
            const float y = box.getCentreY(), left = box.getX() + 2.0f, right = box.getRight() - 2.0f;
            const float tip = inverted ? left : right, back = inverted ? 3.5f : -3.5f;
            p.startNewSubPath (left, y);
            p.lineTo (right, y);
            p.startNewSubPath (tip + back, y - 3.0f);
            p.lineTo (tip, y);
            p.lineTo (tip + back, y + 3.0f);
        });

    g.setColour (inverted ? colour : juce::Colour (0xFFCBD5E1).withAlpha (0.75f));
    g.strokePath (arrow, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Two indices run through this painter. The row number picks what the layout made (areas, boxes,
// kept arrows), while the route's kind picks its colour and the engine's values. Mixing them up
// would show one route's levels in another's row.
void paintRouteRows (VoiceSettingsComponent& panel, juce::Graphics& g)
{
    const auto& slots = panel.getEditor().voicePanel.routeSlots;
    const auto& engine = panel.getEditor().processor.voiceEngine;
    const auto& page = panel.routesPage;
    auto& keep = panel.paintKeep;
    // The kept arrows are sized by the keep's own kNumRoutes, so this cap must not be larger than
    // that.
    const size_t rows = juce::jmin ((size_t) VoiceSettingsComponent::kNumRoutes, slots.size());

    if (rows == 0 && ! page.noRoutesArea.isEmpty())
    {
        g.setColour (juce::Colour (kSlate));
        keep.noRoutesLines.drawFitted (g, texts().noRoutes, VoiceStyle::juraMedium (11.0f),
                                       page.noRoutesArea.reduced (panel.scaled (4), 0), juce::Justification::centredLeft, 2, 0.0f);
    }

    // The clip lasts until the function returns and keeps partly scrolled rows inside the list.
    // The text for an empty list is drawn before it and is not cut by it.
    juce::Graphics::ScopedSaveState saved (g);

    if (! page.routeListArea.isEmpty())
        g.reduceClipRegion (page.routeListArea);

    for (size_t i = 0; i < rows; ++i)
    {
        const auto row = page.routeRowAreas[i].toFloat();

        if (row.isEmpty())
            continue;

        // Held to the valid range because it indexes the engine's arrays further down; a stray
        // value in the list then shows as the nearest route instead of reading past them.
        const int kind = juce::jlimit (0, VoiceSettingsComponent::kNumRoutes - 1, slots[i]);
        const auto colour = juce::Colour (maths::routeColour (kind));
        const bool selected = kind == panel.selectedRoute;
        // Selection goes with the route and hovering with the row, so the two comparisons use
        // different numbers. A selected route stays selected when its row moves in the list.
        VoiceStyle::drawCard (g, row, selected, (int) i == panel.hoveredRouteRow, colour);

        if (selected)
        {
            g.setColour (colour.withAlpha (0.1f));
            g.fillRoundedRectangle (row.reduced (1.0f), 2.0f);
        }

        g.setColour (colour.withAlpha (selected ? 0.95f : 0.35f));
        g.fillRoundedRectangle (row.getX() + 2.0f, row.getY() + 2.0f, (float) panel.scaled (3),
                                juce::jmax (0.0f, row.getHeight() - 4.0f), 1.0f);

        const bool sweeping = kind == panel.routeSweepIndex;

        if (sweeping)
        {
            g.setColour (juce::Colour (kAmber));
            g.drawRoundedRectangle (row.reduced (0.5f), 2.0f, 1.5f);
        }

        const auto menu = page.routeMenuBoxes[i].toFloat();

        if (! menu.isEmpty())
        {
            // The distance between the dots grows with the box but stays at 4 or more, which keeps
            // a gap of one pixel between dots 3 wide. A box 30 high gives 6.6; one 14 high would
            // give 3.08 and gets 4.
            const float spread = juce::jmax (4.0f, menu.getHeight() * 0.22f);
            g.setColour (juce::Colour (0xFFCBD5E1).withAlpha (0.8f));

            for (const float dy : { -spread, 0.0f, spread })
                g.fillEllipse (menu.getCentreX() - 1.5f, menu.getCentreY() + dy - 1.5f, 3.0f, 3.0f);
        }

        const auto direction = page.routeDirectionBoxes[i].toFloat();

        if (! direction.isEmpty())
            paintRouteArrow (panel, g, i, direction, engine.routeInvert[(size_t) kind].load(), colour);

        const auto bar = page.routeBarAreas[i].toFloat();

        // The fill loses 2 pixels at each end, so below a width of 8 too little would be left to
        // read, and neither the well nor the values are drawn.
        if (bar.getWidth() >= 8.0f)
        {
            VoiceStyle::drawWell (g, bar, colour);
            const float alpha = engine.routes[(size_t) kind].on.load() ? 1.0f : 0.35f;
            const juce::Rectangle<float> fill (bar.getX() + 2.0f, bar.getY() + 1.5f, bar.getWidth() - 4.0f,
                                               juce::jmax (0.0f, bar.getHeight() - 3.0f));
            const float in = maths::unitValue (engine.routeIn[(size_t) kind].load());
            const float out = maths::unitValue (engine.routeOut[(size_t) kind].load());
            // The input is a faint fill of the full height, and the output a strong one over the
            // lower half, drawn second so that it stays on top. In a fill 100 wide, an input of
            // 0.8 and an output of 0.5 reach 80 and 50. A route switched off keeps its live values
            // but shows them dimmer.
            g.setColour (colour.withAlpha (alpha * 0.28f));
            g.fillRoundedRectangle (fill.withWidth (fill.getWidth() * in), 1.0f);
            g.setColour (colour.withAlpha (alpha));
            g.fillRoundedRectangle (fill.withTrimmedTop (fill.getHeight() / 2.0f).withWidth (fill.getWidth() * out), 1.0f);
        }

        // Over the value bar, which would otherwise cover it: the row sweeping its destination
        // says so where its values are.
        if (sweeping && ! bar.isEmpty())
        {
            g.setColour (juce::Colour (kAmber));
            keep.sweepLine.drawLine (g, texts().sweep, VoiceStyle::juraSemiBold (8.0f), bar, juce::Justification::centred, false);
        }
    }
}
} // namespace VoiceSettingsComponentPaint

//==================================================================================================
void VoiceSettingsComponent::paint (juce::Graphics& g)
{
    namespace painting = VoiceSettingsComponentPaint;
    const auto accent = ThemeStore::get().getAccent();

    // 1-2. The input row and the cards.
    paintInputRow (g);
    paintCards (g);

    // 3-4. The page and its section captions.
    if (! frame.pageArea.isEmpty())
        VoiceStyle::drawCard (g, frame.pageArea.toFloat(), true, false, accent.withAlpha (0.45f));

    for (const auto& head : sectionHeads)
        VoiceStyle::drawRuledCaption (g, head.area, head.text, 1.0f);

    // 5-6. OUT.
    if (currentTab == voicelayout::kOut && ! outPage.capturePills[0].isEmpty())
        painting::paintCapturePills (*this, g, accent);

    for (const auto& card : outCards)
        VoiceStyle::drawSpacedLabel (g, card.area.withHeight (juce::jmin (card.area.getHeight(), scaled (13))), card.text, 1.0f);

    // 7-8. The guided-setup page with its vowel grid (CAL) and the trigger page (TRIG) paint
    // themselves with their own parts.
    if (currentTab == voicelayout::kCal)
        paintGuidedSetupPage (g);
    if (currentTab == voicelayout::kTrig)
        paintTriggerTeachingPage (g);

    // 9. TRACK: the scope, larger than the card's.
    if (currentTab == voicelayout::kTrack && ! trackPage.trackScopeArea.isEmpty())
    {
        const auto well = trackPage.trackScopeArea;
        VoiceStyle::drawWell (g, well.toFloat(), juce::Colours::transparentBlack);
        // The well is drawn before the clip is narrowed, so its edge stays whole. The saved state
        // ends with this block, and the parts painted after it get the full clip back.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (well.reduced (2));
        paintWaveform (g, well.reduced (2).toFloat());
    }

    // 10-13. The input row's status, the grip, the gate meter and the file strip.
    if (! frame.busStatusArea.isEmpty())
        painting::paintBusStatus (*this, g);

    if (! frame.stripGrip.isEmpty())
        painting::paintStripGrip (*this, g, accent);

    // Called without testing for an empty row, unlike its neighbours: it has to run even then, to
    // clear the handle areas that an earlier layout may have left.
    painting::paintGateMeter (*this, g, accent);

    if (isFileMode() && ! frame.fileStrip.isEmpty())
        painting::paintFileStrip (*this, g);

    // 14. A calibration run covers the page.
    const auto calibration = editor.processor.voiceCalibrator.getStep();

    if (calibration != VoiceCalibrator::idle && calibration != VoiceCalibrator::done)
        painting::paintCalibrationOverlay (*this, g);

    // 15-16. TUNE and ROUTES.
    if (currentTab == voicelayout::kTune)
    {
        if (! tunePage.keyResultsRow.isEmpty())
            painting::paintKeyResults (*this, g, accent);

        if (! tunePage.tuneGraphArea.isEmpty())
            painting::paintCorrectionGraph (*this, g);
    }

    if (currentTab == voicelayout::kRoutes)
        painting::paintRouteRows (*this, g);

    // 17. Rules that set three controls apart from what is above them.
    g.setColour (juce::Colour (0x14FFFFFF));
    // drawRuleAbove sets no colour of its own, so the setColour just before has to stay ahead of
    // these calls.
    drawRuleAbove (g, voicePresetCombo);
    drawRuleAbove (g, roundTripButton);
    drawRuleAbove (g, inputDeviceButton);
}

// The framework calls this after the child components have painted, so the fades also lie over
// controls inside the rows, which paint() could not reach.
void VoiceSettingsComponent::paintOverChildren (juce::Graphics& g)
{
    const auto list = routesPage.routeListArea;

    if (currentTab != voicelayout::kRoutes || routesPage.routeListMaxScroll <= 0 || list.isEmpty())
        return;

    // The rows that scroll out of the list fade under its edges, so a cut row reads as more.
    const auto fades = PanelPaintMaths::routeFades (routeListScroll, routesPage.routeListMaxScroll);
    // A list shorter than the usual depth is faded over its own height, so neither gradient
    // reaches outside the list.
    const float depth = (float) juce::jmin (scaled (14), list.getHeight());
    const auto area = list.toFloat();
    // Both ends share the same red, green and blue and differ in alpha alone, so the fade changes
    // in strength without drifting toward another colour on the way.
    const juce::Colour dark (0xF207070C), clear (0x0007070C);

    if (fades.top)
    {
        g.setGradientFill (keptLinearGradient (dark, area.getTopLeft(), clear, { area.getX(), area.getY() + depth }));
        g.fillRect (area.withHeight (depth));
    }

    if (fades.bottom)
    {
        g.setGradientFill (keptLinearGradient (clear, { area.getX(), area.getBottom() - depth }, dark, area.getBottomLeft()));
        g.fillRect (area.withTrimmedTop (area.getHeight() - depth));
    }
}

//==================================================================================================
juce::Rectangle<float> VoiceSettingsComponent::meterBar() const noexcept
{
    // The one definition of the bar, used for painting and for placing the gates alike. At a scale
    // of 1, a row 300 wide starting at 0 gives 300 - 52 = 248, then a bar from 2 to 246.
    const auto row = frame.gateMeterRow.toFloat();
    return row.withTrimmedRight ((float) scaled (52)).reduced (2.0f, 2.5f);
}

// Zones, ticks, level, handles and markers all get their position from here, so they stay lined up
// with each other when the bar moves or changes width.
float VoiceSettingsComponent::meterX (float db) const noexcept
{
    const auto bar = meterBar();
    return PanelPaintMaths::meterX (db, bar.getX(), bar.getWidth());
}

void VoiceSettingsComponent::drawGateMarker (juce::Graphics& g, float gain, juce::Colour colour, bool pointsRight)
{
    if (! PanelPaintMaths::gateMarkerShown (gain))
        return;

    const auto bar = meterBar();
    const float x = meterX (PanelPaintMaths::levelDb (gain));
    // The flag is 0.55 of the bar's height, up to 4 pixels: a bar 5 high gives 2.75, and one 10
    // high gives 4 instead of 5.5.
    const float d = juce::jmin (bar.getHeight() * 0.55f, 4.0f);
    // The cast picks the overload that takes alpha from 0 to 255, where 0xF2 is about 0.95; the
    // other overload expects a fraction from 0 to 1.
    g.setColour (colour.withAlpha ((juce::uint8) 0xF2));
    g.fillRect (x - 0.5f, bar.getY(), 1.0f, bar.getHeight());

    const float y = bar.getY(), side = pointsRight ? d : -d;
    // Each direction has its own kept path, so drawing both markers in one paint does not make
    // them rebuild each other's. The signed side carries direction and size into the key. At x
    // 100, y 10 and side -4 the corners are (100, 10), (96, 10) and (100, 14).
    const auto& flag = paintKeep.gateMarkers[pointsRight ? 1 : 0].get (
        { x, y, side }, [x, y, side] (juce::Path& p) { p.addTriangle (x, y, x + side, y, x, y + std::abs (side)); });
    g.fillPath (flag);
}

// The result may lie outside the strip when the view is zoomed in, so painters cut or test it
// themselves. It takes the same view and strip as fileXToFraction: change one and the other must
// follow, or clicks would land beside what is drawn.
float VoiceSettingsComponent::fileFractionToX (double fraction) const noexcept
{
    const auto strip = frame.fileStrip.toFloat();
    return PanelPaintMaths::fileFractionToX (fraction, { fileViewStart, fileViewEnd }, strip.getX(), strip.getWidth());
}

double VoiceSettingsComponent::fileXToFraction (float x) const noexcept
{
    const auto strip = frame.fileStrip.toFloat();
    return PanelPaintMaths::fileXToFraction (x, { fileViewStart, fileViewEnd }, strip.getX(), strip.getWidth());
}

void VoiceSettingsComponent::zoomFileView (double factor, float mouseX)
{
    const auto strip = frame.fileStrip.toFloat();
    const auto view = PanelPaintMaths::zoomFileView ({ fileViewStart, fileViewEnd }, factor, mouseX, strip.getX(),
                                                     strip.getWidth());
    fileViewStart = view.start;
    fileViewEnd = view.end;
    // Two pixels more than the strip, because the play position's line is centred on its x and can
    // reach 0.75 pixels past the edge.
    repaint (frame.fileStrip.expanded (2));
}

// Sets a gate from a drag in the scope, with the height giving the level. The engine gets the
// level itself and the knob the same setting in dB, so the two must be written together to stay in
// step.
void VoiceSettingsComponent::setGateFromScopeY (float y)
{
    auto& engine = editor.processor.voiceEngine;
    const auto scope = activeScopeArea.toFloat();
    const float level = PanelPaintMaths::gateFromScopeY (y, scope.getY(), scope.getHeight());
    const double knobDb = PanelPaintMaths::gateKnobDb (level);

    if (scopeDragRightHalf)
    {
        engine.gateOff.exchange (level);
        // Moved without a notification: the engine already has the level, and a callback from the
        // knob would send it back a second time after a detour through dB.
        noteOffKnob.setValue (knobDb, juce::dontSendNotification);
    }
    else
    {
        engine.gateOn.exchange (level);
        noteOnKnob.setValue (knobDb, juce::dontSendNotification);
    }

    repaint (activeScopeArea);
}

// Paints in the caller's current colour. The position is read in the parent's coordinates, so the
// control has to be a direct child of the panel. For a control at y 100 the rule fills the pixel
// row at 97 and leaves two rows free below it.
void VoiceSettingsComponent::drawRuleAbove (juce::Graphics& g, const juce::Component& component)
{
    // A rule above a hidden control would set apart nothing.
    if (component.isVisible() && component.getWidth() > 0 && component.getHeight() > 0)
        g.fillRect (component.getX(), component.getY() - 3, component.getWidth(), 1);
}
