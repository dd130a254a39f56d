/*
 * Turns raw gains, pitches, file positions and bus flags into the coordinates, colours and strings
 * that the panel draws. The functions keep no state between calls beyond a few constant strings,
 * so painting and hit testing can call them in any order. Groups lean on one shared step: meter
 * functions go through levelDb, bus text and colour through chooseBusLine, and file strip
 * functions through sanitised. Inputs are checked for NaN and infinity before clamping, because a
 * clamp alone lets NaN through. The overlay layout is the one larger routine; it carves a page
 * into rows from the top down.
 */
#include "voice/panel/paint/PanelPaintMaths.h"

#include "voice/VoiceBusClient.h"
#include "voice/panel/frame/VoicePanelLayout.h"

#include <cmath>

namespace PanelPaintMaths
{
namespace
{
// Both infinities become 0 like NaN, so an endless value reads as empty rather than full.
float clampUnit (double value) noexcept
{
    return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
}

/** A rate in kHz with one decimal; a rate not known reads 0.0. */
juce::String kiloHertz (double rate)
{
    return juce::String (std::isfinite (rate) ? rate / 1000.0 : 0.0, 1);
}
} // namespace

//==================================================================================================
float levelDb (float gain) noexcept
{
    // log10 of zero is minus infinity and of a negative number NaN, so both leave here. An
    // infinite gain also lands on the floor instead of pinning the meter at the top.
    if (! std::isfinite (gain) || gain <= 0.0f)
        return kMeterFloorDb;

    // There is no upper limit: a gain above 1 gives a positive dB value, and meterX does the
    // clamping when it is drawn.
    return juce::jmax (kMeterFloorDb, 20.0f * std::log10 (gain));
}

float meterX (float db, float barX, float barWidth) noexcept
{
    // The scale ends at 0 dB, so the negated floor is also its length of 60. At -18 dB the share
    // is 42 / 60 = 0.7, which on a bar at x 10 and 200 wide gives x 150.
    const float share = std::isfinite (db) ? juce::jlimit (0.0f, 1.0f, (db - kMeterFloorDb) / -kMeterFloorDb) : 0.0f;
    return share * juce::jmax (0.0f, barWidth) + barX;
}

float zoneLitTopDb (const MeterZone& zone, float levelDbValue) noexcept
{
    return juce::jmin (zone.toDb, levelDbValue);
}

bool zoneLit (const MeterZone& zone, float levelDbValue) noexcept
{
    // The comparison is strict, so a level exactly on a boundary lights the zone below it and not
    // the one above. At -10 dB the -18..-6 zone is lit up to -10, while for the -6..-3 zone -6 <
    // -10 fails.
    return zone.fromDb < zoneLitTopDb (zone, levelDbValue);
}

bool hasLevelReadout (float gain) noexcept
{
    // 1e-5 is -100 dB, well under the meter's floor. Gains between that and 0.001 therefore still
    // show a number, "-60.0".
    return std::isfinite (gain) && gain > 1.0e-5f;
}

int levelReadoutTenths (float gain) noexcept
{
    return (int) std::lround (levelDb (gain) * 10.0f);
}

juce::String levelReadoutText (float gain)
{
    if (! hasLevelReadout (gain))
        return "--";

    // Built from the rounded tenths: a level just under 0 dB reads 0.0, not -0.0.
    const int tenths = levelReadoutTenths (gain);
    // The sign is written separately because integer division drops it for small values: -4 tenths
    // divided by 10 is 0, yet the text must be "-0.4".
    const int magnitude = std::abs (tenths);
    return (tenths < 0 ? "-" : "") + juce::String (magnitude / 10) + "." + juce::String (magnitude % 10);
}

juce::uint32 levelReadoutColour (float gain) noexcept
{
    // Colour follows the exact level, not the rounded text, so -3.04 dB reads "-3.0" but is still
    // amber.
    const float db = levelDb (gain);

    if (db >= -3.0f)
        return 0xFFEF4444;
    if (db >= -6.0f)
        return 0xFFEAB308;
    if (db >= -18.0f)
        return 0xFF22C55E;
    if (db > -40.0f)
        return 0xFF38BDF8;

    return 0xFF94A3B8;
}

bool gateMarkerShown (float gain) noexcept
{
    return std::isfinite (gain) && gain > 0.0f && levelDb (gain) > -59.5f;
}

juce::Rectangle<int> gateHandleArea (float handleX, juce::Rectangle<float> bar, int width, int half) noexcept
{
    // The smallest whole-pixel container covers a bar with fractional edges completely, so its
    // border rows can be grabbed too.
    const auto rows = bar.getSmallestIntegerContainer();
    // Converting NaN or infinity to int is undefined, so such a handle falls back to the bar's
    // left edge.
    const int x = std::isfinite (handleX) ? (int) handleX : rows.getX();
    return { x - half, rows.getY(), juce::jmax (0, width), rows.getHeight() };
}

//==================================================================================================
BusLine chooseBusLine (const BusState& state) noexcept
{
    // The order of these tests is the priority. The alive flag is read last, so a warning still
    // shows when the send has gone quiet.
    if (state.feedbackSuppressed)
        return BusLine::feedbackSuppressed;
    if (state.foreignBlock)
        return BusLine::versionMismatch;
    if (state.secondReader)
        return BusLine::twoReaders;
    if (state.rateMismatch)
        return BusLine::rateMismatch;

    return state.alive ? BusLine::receiving : BusLine::addSend;
}

juce::String busLineText (const BusState& state)
{
    switch (chooseBusLine (state))
    {
        case BusLine::feedbackSuppressed:
            return "Feedback suppressed - pause singing to reset";
        case BusLine::versionMismatch:
            return "Norvalento / FX version mismatch - update BOTH plugins";
        case BusLine::twoReaders:
            return "Two Norvalentos reading bus " + makeVoiceBusLetter (state.busIndex)
                   + " - each gets half the audio. Use one bus per instance";
        case BusLine::rateMismatch:
            return "FX at " + kiloHertz (state.streamRate) + "k, host at " + kiloHertz (state.hostRate)
                   + "k - pitch and timing will be wrong";
        case BusLine::receiving:
            return "Receiving from Norvalento Audio Send";
        case BusLine::addSend:
        default:
            return "Add Norvalento Audio Send on bus " + makeVoiceBusLetter (state.busIndex);
    }
}

juce::uint32 busDotColour (bool alive) noexcept
{
    return alive ? 0xFF22C55E : 0xFFEAB308;
}

juce::uint32 busLineColour (const BusState& state) noexcept
{
    switch (chooseBusLine (state))
    {
        case BusLine::feedbackSuppressed:
        case BusLine::versionMismatch:
        case BusLine::twoReaders:
            return 0xFFEF4444;
        case BusLine::rateMismatch:
            return 0xFFEAB308;
        case BusLine::receiving:
        case BusLine::addSend:
        default:
            // For these two lines alive has already picked the line, so receiving is green and
            // addSend amber, matching the dot.
            return busDotColour (state.alive);
    }
}

//==================================================================================================
FileView sanitised (FileView view) noexcept
{
    if (! std::isfinite (view.start) || ! std::isfinite (view.end))
        return {};

    // Clamping comes before the order test, so a window wholly outside the file, such as 1.2..1.5,
    // collapses to 1..1 and becomes the whole file.
    view.start = juce::jlimit (0.0, 1.0, view.start);
    view.end = juce::jlimit (0.0, 1.0, view.end);
    return view.end > view.start ? view : FileView {};
}

float fileFractionToX (double fraction, FileView view, float stripX, float stripWidth) noexcept
{
    view = sanitised (view);

    if (! std::isfinite (fraction))
        fraction = view.start;

    // The result is not clamped: fraction 0.1 in a view of 0.25..0.75 has share -0.3 and lands
    // left of the strip. Callers must expect x values outside it.
    const double share = (fraction - view.start) / juce::jmax (view.end - view.start, 1.0e-9);
    return (float) (share * juce::jmax (0.0f, stripWidth)) + stripX;
}

double fileXToFraction (float x, FileView view, float stripX, float stripWidth) noexcept
{
    view = sanitised (view);
    // An x beyond either end of the strip gives that end of the view. With a view of 0.25..0.75
    // and a strip at 10, 200 wide, x 60 has share 0.25 and gives 0.375.
    const double share = clampUnit (((double) x - stripX) / juce::jmax (1.0f, stripWidth));
    return juce::jlimit (0.0, 1.0, view.start + (view.end - view.start) * share);
}

FileView zoomFileView (FileView view, double factor, float mouseX, float stripX, float stripWidth) noexcept
{
    view = sanitised (view);

    if (! std::isfinite (factor) || factor <= 0.0)
        return view;

    // A factor below 1 zooms in, above 1 zooms out.
    const double span = juce::jlimit (kMinFileViewSpan, 1.0, (view.end - view.start) * factor);
    const double share = clampUnit (((double) mouseX - stripX) / juce::jmax (1.0f, stripWidth));
    const double under = fileXToFraction (mouseX, view, stripX, stripWidth);
    // Placing the start share * span before the fraction under the mouse keeps that fraction at
    // the same x. Halving the full view with the mouse a quarter along gives under 0.25, span 0.5
    // and a window of 0.125..0.625.
    FileView zoomed { under - share * span, under - share * span + span };

    // The window is moved, not cut, so the span survives at the file's ends. Since the span is at
    // most 1, correcting one end cannot push the other outside.
    if (zoomed.start < 0.0)
        zoomed = { 0.0, span };
    if (zoomed.end > 1.0)
        zoomed = { 1.0 - span, 1.0 };

    return zoomed;
}

juce::Rectangle<float> zoomBar (FileView view, juce::Rectangle<float> strip) noexcept
{
    view = sanitised (view);
    const double span = view.end - view.start;

    if (span >= 0.999)
        return {};

    return { strip.getX() + (float) view.start * strip.getWidth(), strip.getY(),
             juce::jmax (2.0f, (float) span * strip.getWidth()), 1.5f };
}

float peakScale (float largestPeak) noexcept
{
    // A nearly silent file keeps scale 1, so its noise is not stretched to full height.
    return std::isfinite (largestPeak) && largestPeak > 0.001f ? 1.0f / largestPeak : 1.0f;
}

double sampleFraction (juce::int64 sample, juce::int64 length) noexcept
{
    return length < 1 ? 0.0 : (double) sample / (double) length;
}

//==================================================================================================
float gateFromScopeY (float y, float scopeY, float scopeHeight) noexcept
{
    const float centre = scopeY + scopeHeight / 2.0f;
    // The distance is absolute, so dragging above or below the centre sets the same gate. In a
    // scope 100 high, 24 pixels from the centre gives 24 / 48 = 0.5.
    const float level = std::abs (y - centre) / juce::jmax (1.0f, scopeHeight / 2.0f - 2.0f);
    return std::isfinite (level) ? juce::jlimit (0.00025f, 0.9f, level) : 0.00025f;
}

float gateKnobDb (float level) noexcept
{
    if (! std::isfinite (level) || level <= 0.0f)
        return -72.0f;

    return juce::jmax (-72.0f, 20.0f * std::log10 (level));
}

//==================================================================================================
juce::String captureStateText (bool monitor, bool record)
{
    // Kept once: a pill paints on every frame, and a text made from a literal takes memory.
    static const juce::String both ("Both"), monitorOnly ("Monitor"), recordOnly ("Record"), off ("Off");
    return monitor ? (record ? both : monitorOnly) : (record ? recordOnly : off);
}

juce::String keyChipText (int root, int mode)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    if (root < 0 || root > 11 || (mode != 2 && mode != 3))
        return {};

    return juce::String (names[root]) + (mode == 3 ? " minor" : " major");
}

juce::String keyListeningText (int notesHeard)
{
    return "Listening - " + juce::String (notesHeard) + (notesHeard == 1 ? " note" : " notes")
           + " heard. Press again when done.";
}

juce::String tuneZoomText (float spanSemitones)
{
    const double span = std::isfinite (spanSemitones) ? std::round ((double) spanSemitones * 100.0) / 100.0 : 0.0;
    // Two decimals are always written, then trimmed: "9.60" becomes "9.6" and "12.00" becomes
    // "12". Trimming stops once the point is gone, so the zero of "120" stays.
    auto number = juce::String (span, 2);

    // "12", "9.6": the span as a person would write it, not "12.00".
    while (number.containsChar ('.') && (number.endsWithChar ('0') || number.endsWithChar ('.')))
        number = number.dropLastCharacters (1);

    return number + " st  (scroll to zoom)";
}

juce::String tuneTargetText (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // A negative note would give a negative remainder and index before the table. Note 69 has
    // remainder 9 and octave 69 / 12 - 1 = 4, so it reads A4.
    if (note < 0)
        return {};

    return juce::String::fromUTF8 ("\xe2\x86\x92 ") + names[note % 12] + juce::String (note / 12 - 1);
}

//==================================================================================================
CalibrationOverlay layoutCalibrationOverlay (juce::Rectangle<int> pageArea, float scale, bool holding) noexcept
{
    const auto sc = [scale] (int length) { return voicelayout::scaled (scale, length); };
    const auto scf = [&sc] (int length) { return (float) sc (length); };

    CalibrationOverlay o;
    o.holdSquare = scf (7);
    o.holdPitch = scf (11);
    o.levelDot = scf (7);
    o.levelLabelLeft = scf (11);
    o.levelBarLeft = scf (80);
    o.nameInset = scf (4);
    o.nameHeight = scf (12);
    o.vowelSquare = scf (6);
    o.vowelPitch = scf (9);
    o.vowelSquaresWidth = scf (33);
    o.formantTop = scf (13);
    o.formantBoxHeight = scf (24);

    o.panel = pageArea.reduced (sc (10));
    o.inner = o.panel.reduced (sc (10), sc (6));
    // Unscaled, the rows above the boxes take 45 with the hint and 32 without it. At either
    // threshold, 70 or 57, the boxes keep 25, just over the 24 that the formants' line needs.
    o.tall = o.inner.getHeight() >= sc (70);
    o.medium = o.inner.getHeight() >= sc (57);

    auto rest = o.inner;
    auto header = rest.removeFromTop (sc (16));

    if (holding)
    {
        // Four hold squares at pitch 11 and 7 wide span 3 * 11 + 7 = 40. Pieces come off the right
        // in turn, so the title gets what remains.
        const auto squares = header.removeFromRight (sc (40));
        o.holdSquaresX = (float) squares.getX();
        o.holdSquaresY = (float) squares.getCentreY() - o.holdSquare / 2.0f;
        header.removeFromRight (sc (6));
        o.holdText = header.removeFromRight (juce::jmin (sc (58), header.getWidth()));
    }

    o.title = header;

    if (o.tall)
        o.hint = rest.removeFromTop (juce::jmin (sc (13), rest.getHeight()));

    if (o.medium)
    {
        rest.removeFromTop (sc (2));
        o.levelRow = rest.removeFromTop (sc (11));
        rest.removeFromTop (sc (3));
    }

    const float column = (float) o.inner.getWidth() / 5.0f;
    const float gap = scf (2);
    const float boxHeight = (float) juce::jmin (sc (26), rest.getHeight());

    // Columns stay fractional so five of them fill the width exactly. At width 300 each is 60, and
    // a gap of 2 on both sides leaves boxes 56 wide.
    for (size_t j = 0; j < o.vowelBoxes.size(); ++j)
        o.vowelBoxes[j] = { (float) o.inner.getX() + (float) j * column + gap, (float) rest.getY(),
                            juce::jmax (0.0f, column - 2.0f * gap), boxHeight };

    return o;
}

float calibrationLevelFraction (float level) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (levelDb (level) - kMeterFloorDb) / -kMeterFloorDb);
}

juce::String vowelFormantText (bool captured, float f1, float f2)
{
    static const juce::String none ("--");

    if (! captured || ! std::isfinite (f1) || ! std::isfinite (f2) || f1 <= 0.0f || f2 <= 0.0f)
        return none;

    return juce::String ((int) f1) + " / " + juce::String ((int) f2);
}

//==================================================================================================
juce::uint32 routeColour (int kind) noexcept
{
    static constexpr juce::uint32 colours[] = { 0xFF22C55E, 0xFF38BDF8, 0xFFF97316, 0xFFA78BFA, 0xFFEAB308, 0xFF06B6D4,
                                                0xFFEF4444, 0xFFEC4899, 0xFF14B8A6, 0xFFF43F5E, 0xFFFBBF24 };
    // The upper bound is the table's last index and must change along with the table.
    return colours[juce::jlimit (0, 10, kind)];
}

float unitValue (float value) noexcept
{
    return clampUnit (value);
}

RouteFades routeFades (int scroll, int maxScroll) noexcept
{
    if (maxScroll <= 0)
        return {};

    // With a maximum of 50, scroll 0 shows the bottom fade, 25 shows both and 50 shows the top
    // one.
    return { scroll >= 1, scroll < maxScroll };
}
} // namespace PanelPaintMaths
