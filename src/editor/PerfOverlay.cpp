/*
 * Turns one PerfFigures reading into the on-screen overlay or the plain-text report. Painting
 * counts the frame first, builds the text with the resulting FPS value, sizes the box from the
 * number of lines and keeps that box in the PerfHudState. The border colour comes from the same
 * reading as the text, so the two agree. Only the frame counter carries over from paint to paint;
 * the text builders keep no state.
 */
#include "editor/PerfOverlay.h"

#include "processor/BuildVersion.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <sstream>

namespace
{
const juce::Colour kBoxFill { 0xe8060a12 };
const juce::Colour kRed { 0xffef4444 };
const juce::Colour kAmber { 0xfff59e0b };
const juce::Colour kGreen { 0xff22c55e };
constexpr double kRedLoadPercent = 90.0;
constexpr double kAmberLoadPercent = 50.0;

// Indexed in step with paintSections, so the order must follow the one PerfFigures documents. Each
// label is padded to eight characters.
const char* const kOverlaySectionLabels[PerfFigures::kNumPaintSections] = {
    "  prep  ", "  grid  ", "  ghosts", "  spectr", "  image ", "  headnv",
    "  notes ", "  lfo   ", "  ctrl  ", "  expr  ", "  dialog"
};

// Same order as the overlay labels, but padded to fourteen characters, like the other timing
// labels in the report.
const char* const kReportSectionLabels[PerfFigures::kNumPaintSections] = {
    "paint.prep    ", "paint.grid    ", "paint.ghosts  ", "paint.spectro ", "paint.image   ", "paint.headnav ",
    "paint.notes   ", "paint.lfo     ", "paint.control ", "paint.expr    ", "paint.dialogs "
};

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String wrapperName (juce::AudioProcessor::WrapperType type)
{
    static const char* const names[] = { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    const auto index = (int) type;
    // Names are looked up by the enum's numeric value, so their order matters. A value outside the
    // table reads as "Undefined".
    return juce::isPositiveAndBelow (index, (int) std::size (names)) ? names[index] : names[0];
}

/** The sample rate as a standard output stream prints a double by default (six significant
    digits), so 48000 reads "48000" and 44100 "44100". */
juce::String streamNumber (double value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

juce::String reportLine (const juce::String& label, float value)
{
    // Adds no space between label and value: the label's own padding has to separate them.
    return label + fixed (value, 3) + " ms\n";
}
} // namespace

juce::String formatPerfLine (const juce::String& label, float value, const juce::String& suffix)
{
    // With the label "  synth " and 1.5 this gives "  synth  1.50 ms".
    return label + " " + fixed (value, 2) + " ms" + suffix + "\n";
}

namespace
{
/** The roll's paints since the overlay was shown and the millions of pixels they covered. */
juce::String paintCountSuffix (const PerfFigures& f)
{
    // 2,500,000 pixels read as "2.5 Mpx".
    return "  " + juce::String (f.rollPaints) + " / " + fixed ((double) f.rollPaintedPixels / 1.0e6, 1) + " Mpx";
}
} // namespace

juce::String buildPerfOverlayText (const PerfFigures& f, float fps)
{
    const int samples = f.blockSamples();
    juce::String text;

    // The percentage and the sample count rest on the same block length. A 2.67 ms peak with 512
    // samples at 48000 Hz reads "2.67 ms  (25.0% of 512smp @ 48.0k)".
    text << "AUDIO " << fixed (f.blockMs, 2) << " ms  (" << fixed (f.loadPercent(), 1) << "% of " << samples
         << "smp @ " << fixed (f.sampleRate / 1000.0, 1) << "k)\n";
    text << formatPerfLine ("  synth ", f.synthMs) << formatPerfLine ("  fx    ", f.fxMs)
         << formatPerfLine ("  engine", f.engineMs) << formatPerfLine ("  expand", f.expandMs);
    // The count and the tag come from separate figures: the tag goes once overrunLevel is down to
    // 0.5, while the count stays on show.
    text << "  overruns " << f.overrunCount << (f.overrunActive() ? "  (ACTIVE)" : "") << "\n";

    text << formatPerfLine ("PAINT  ", f.paintMs, paintCountSuffix (f));

    for (int i = 0; i < PerfFigures::kNumPaintSections; ++i)
        text << formatPerfLine (kOverlaySectionLabels[i], f.paintSections[(size_t) i]);

    text << formatPerfLine ("UITICK ", f.uiTickMs);
    text << "FPS    " << fixed (fps, 1) << "\n";
    text << "voices " << f.activeVoices << "  notes " << f.noteCount << "\n";

    // capture already clamps this; repeating it covers figures filled in by other means. At 48000
    // Hz, 480 samples read as 10.0 ms, and without a sample rate the time is "?".
    const int latency = std::max (0, f.reportedLatency);
    const juce::String latencyMs = f.sampleRate > 0.0 ? fixed (latency * 1000.0 / f.sampleRate, 1) : juce::String ("?");
    text << "PDC    " << latency << "smp (" << latencyMs << "ms)\n";
    // The effects' share is whatever the synth does not account for: 480 in total with 128 for the
    // synth leaves 352.
    text << "  synth " << f.synthLatency << "  fx " << (latency - f.synthLatency) << "\n";
    // Ends without a newline, which the line count in paintPerfOverlay relies on.
    text << "F10 close   C copy report";
    return text;
}

juce::Colour perfOverlayBorderColour (const PerfFigures& figures)
{
    // Both limits are exclusive: exactly 90 % is still amber and exactly 50 % still green. Without
    // a sample rate the load is 0, so only recent overruns can turn the border red.
    const double load = figures.loadPercent();

    if (figures.overrunActive() || load > kRedLoadPercent)
        return kRed;

    return load > kAmberLoadPercent ? kAmber : kGreen;
}

void countPerfOverlayFrame (PerfHudState& hud, double nowMs)
{
    // A start of zero means no window is open yet. The first paint opens one at its own time, so
    // elapsed is 0 and no figure is made from it.
    if (hud.fpsWindowStartMs <= 0.0)
    {
        hud.fpsWindowStartMs = nowMs;
        hud.fpsFrameCount = 0;
    }

    ++hud.fpsFrameCount;
    const double elapsed = nowMs - hud.fpsWindowStartMs;

    if (elapsed >= kPerfFpsWindowMs)
    {
        // The paint that closes a window belongs to it, and the next one starts from zero: 30
        // paints in 500 ms give 60. Dividing by the real elapsed time keeps the rate right when
        // the closing paint comes late.
        hud.fpsValue = (float) (hud.fpsFrameCount * 1000.0 / elapsed);
        hud.fpsWindowStartMs = nowMs;
        hud.fpsFrameCount = 0;
    }
}

juce::Rectangle<int> perfOverlayBox (juce::Rectangle<int> rollBounds, int numLines, float fontHeight, float s)
{
    const int width = (int) (260.0f * s);
    const int height = (int) ((float) numLines * fontHeight + 16.0f * s);
    const int x = rollBounds.getRight() - (int) (10.0f * s) - width;
    // At scale 1 with 24 lines of height 13 the box is 328 high. A roll bottom of 800 puts its top
    // at 420; a bottom of 300 would give -80, so 44 is used.
    const int y = std::max ((int) (44.0f * s), rollBounds.getBottom() - (int) (52.0f * s) - height);
    return { x, y, width, height };
}

void paintPerfOverlay (juce::Graphics& g, const PerfFigures& figures, PerfHudState& hud,
                       juce::Rectangle<int> rollBounds, double nowMs)
{
    // Must run before the text is built, or a newly closed window's FPS would show one paint late.
    countPerfOverlayFrame (hud, nowMs);

    const float s = VoiceStyle::uiScale();
    const auto font = VoiceStyle::juraMedium (11.0f);
    const auto text = buildPerfOverlayText (figures, hud.fpsValue);
    // Counts the newlines and adds one for the unterminated last line: 23 newlines make 24 lines.
    const int numLines = 1 + text.retainCharacters ("\n").length();
    const auto box = perfOverlayBox (rollBounds, numLines, font.getHeight(), s);
    hud.perfHudBounds = box;

    g.setColour (kBoxFill);
    g.fillRoundedRectangle (box.toFloat(), 4.0f);

    // Moving by half a pixel and shrinking by one puts the one-pixel stroke on pixel centres,
    // within the filled box. The clamps below keep a tiny box from getting a negative size.
    const auto outline = box.toFloat().translated (0.5f, 0.5f);
    g.setColour (perfOverlayBorderColour (figures));
    g.drawRoundedRectangle (outline.withSize (std::max (0.0f, outline.getWidth() - 1.0f),
                                              std::max (0.0f, outline.getHeight() - 1.0f)),
                            4.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font);
    // The y given here is the first line's baseline, not its top, hence the ascent on top of the 8
    // s padding.
    g.drawMultiLineText (text, box.getX() + (int) (8.0f * s), box.getY() + (int) font.getAscent() + (int) (8.0f * s),
                         box.getWidth() - (int) (16.0f * s), juce::Justification::left, 0.0f);
}

// Leaves out the FPS, latency and roll paint counts that the overlay shows, and gives times to
// three decimals instead of two.
juce::String buildPerfReport (const PerfFigures& f)
{
    juce::String text;
    text << "=== Norvalento perf report ===\n";
    text << "version " << kBuildVersion << "  wrapper " << wrapperName (f.wrapperType) << "\n";
    text << "buffer " << f.blockSamples() << " smp @ " << streamNumber (f.sampleRate) << " Hz  (budget "
         << fixed (f.budgetMs(), 2) << " ms)\n";

    text << reportLine ("audio.block   ", f.blockMs) << reportLine ("audio.synth   ", f.synthMs)
         << reportLine ("audio.fx      ", f.fxMs) << reportLine ("audio.engine  ", f.engineMs)
         << reportLine ("audio.expand  ", f.expandMs);
    text << "audio.overruns " << f.overrunCount << "\n";

    text << reportLine ("paint.total   ", f.paintMs);

    for (int i = 0; i < PerfFigures::kNumPaintSections; ++i)
        text << reportLine (kReportSectionLabels[i], f.paintSections[(size_t) i]);

    text << reportLine ("ui.tick       ", f.uiTickMs);
    text << "session: notes " << f.noteCount << "  voices " << f.activeVoices << "  editor " << f.editorWidth << "x"
         << f.editorHeight << "\n";
    // With no synth loaded, capture leaves the name empty and the line ends after its label.
    text << "synth: " << f.synthName << "\n";
    return text;
}
