#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/paint/PitchTraceMaths.h"
#include "voice/panel/paint/SpectrumMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The spectrum, the pitch trace and the pitch wheel painted by a real panel over a real processor
// into images: what they draw from the recorder's samples and the engine's histories, the state
// they keep, that bad input paints the empty state, and that painting again takes no memory.
// Sheets for a person to look at go to test-output/voice-paint (or $NV_VOICE_PAINT_DIR).

namespace VoiceDisplayPaintingTestFile
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kRate = 48000.0;
const juce::Colour kGround (0xff07070c);

struct Rig
{
    explicit Rig (int uiScalePercent = 100) : rig (uiScalePercent), editor (rig.open())
    {
        const float uiScale = (float) uiScalePercent / 100.0f;
        panel = std::make_unique<VoiceSettingsComponent> (editor, uiScale, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [uiScale] { return uiScale; };
    }

    VoiceEngine& engine() { return editor.processor.voiceEngine; }
    InputRecorder& recorder() { return editor.processor.recorder; }

    nvtest::EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
};

juce::Image ground (int w, int h, juce::Colour colour = kGround)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A sung "ah" on 220 Hz: harmonics falling off, a formant near 800 Hz, a little breath. */
void feedVoice (InputRecorder& recorder, int samples = 8192)
{
    ASSERT_TRUE (recorder.prepareForHostInput (kRate, false));
    std::vector<float> block ((size_t) samples);
    juce::Random noise (7);

    for (int n = 0; n < samples; ++n)
    {
        double v = 0.0;
        for (int k = 1; k <= 30; ++k)
        {
            const double f = 220.0 * k;
            const double formant = 1.0 + 3.0 * std::exp (-std::pow ((f - 800.0) / 300.0, 2.0));
            v += 0.25 / k * formant * std::sin (juce::MathConstants<double>::twoPi * f * n / kRate);
        }
        block[(size_t) n] = (float) (0.4 * v + 0.002 * (noise.nextFloat() - 0.5f));
    }

    const float* channels[] = { block.data() };
    recorder.processHostInput (channels, 1, samples);
}

struct Frame
{
    float raw = -1.0f, smooth = -1.0f;
    int held = -1;
};

/** Writes the frames into the engine's histories as the analysis thread does, oldest first. */
void writeFrames (VoiceEngine& engine, const std::vector<Frame>& frames)
{
    auto index = engine.traceWriteIndex.load();

    for (const auto& f : frames)
    {
        const auto slot = (size_t) (index % VoiceEngine::kTraceSize);
        engine.traceTracked[slot] = f.raw;
        engine.traceSounding[slot] = f.smooth;
        engine.traceHeld[slot] = (float) (f.held + 1);
        ++index;
    }

    engine.traceWriteIndex = index;
}

/** A voice on 62 with vibrato, a breath, then a glide up to 67 and a held note there. */
std::vector<Frame> phrase (int count)
{
    std::vector<Frame> frames;

    for (int i = 0; i < count; ++i)
    {
        const float t = (float) i / (float) count;
        Frame f;

        if (t < 0.45f)
        {
            f.raw = 62.0f + 0.35f * std::sin ((float) i * 0.25f) + 0.1f * std::sin ((float) i * 1.7f);
            f.held = 62;
        }
        else if (t > 0.5f)
        {
            const float glide = juce::jlimit (0.0f, 1.0f, (t - 0.5f) / 0.15f);
            f.raw = 62.0f + 5.0f * glide + 0.25f * std::sin ((float) i * 0.3f);
            f.held = glide < 0.5f ? 62 : 67;
        }

        f.smooth = f.raw < 0.0f ? -1.0f : std::round (f.raw) + 0.3f * (f.raw - std::round (f.raw));
        frames.push_back (f);
    }

    return frames;
}

juce::File sheetFolder()
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("NV_VOICE_PAINT_DIR", {});
    auto folder = chosen.isNotEmpty() ? juce::File (chosen) : nvtest::testOutputFolder().getChildFile ("voice-paint");
    folder.createDirectory();
    return folder;
}

void writeSheet (const juce::Image& image, const juce::String& name)
{
    auto file = sheetFolder().getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

/** Pixels outside the area that differ from the ground. */
int paintedOutside (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour = kGround)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! area.contains (x, y) && image.getPixelAt (x, y) != colour)
                ++count;

    return count;
}

bool sameColumn (const juce::Image& a, const juce::Image& b, int x)
{
    for (int y = 0; y < a.getHeight(); ++y)
        if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            return false;
    return true;
}

bool allFinite (const VoiceSettingsComponent& panel)
{
    for (const float level : panel.spectrumBandDb)
        if (! std::isfinite (level))
            return false;

    return panel.spectrumBounds.isFinite() && std::isfinite (panel.tunerCentre) && std::isfinite (panel.pitchCardCentre) && std::isfinite (panel.wheelAngle)
           && (panel.wheelAngle == -1.0f || (panel.wheelAngle >= 0.0f && panel.wheelAngle < 12.0f));
}

TEST (VoiceDisplayPainting, SpectrumDrawsInsideItsWellAndKeepsTheMarkerZones)
{
    for (const int percent : { 100, 125 })
    {
        Rig r (percent);
        auto& panel = *r.panel;
        feedVoice (r.recorder());
        r.recorder().highPassHz = 100.0f;
        r.recorder().lowPassHz = 5000.0f;

        const juce::Rectangle<float> area (40.0f, 30.0f, 400.0f, 120.0f);

        // Nothing reaches past the well; the readout box of a band at either edge meets the
        // well's edge on that side.
        const int boxMiddle = 30 + 2 + (percent == 100 ? 15 : 19) / 2;

        for (const int band : { 0, 20, 39 })
        {
            panel.hoveredBand = band;
            const juce::Colour grey (0xff808080);
            auto image = ground (480, 180, grey);
            juce::Graphics g (image);
            panel.paintSpectrum (g, area);
            EXPECT_EQ (paintedOutside (image, area.toNearestInt(), grey), 0) << percent << "% band " << band;

            // The box's dark fill, just inside the well's edge (the markers stay clear of it).
            const int edgeX = band == 0 ? 42 : (band == 39 ? 437 : -1);
            if (edgeX >= 0)
            {
                EXPECT_LT (image.getPixelAt (edgeX, boxMiddle).getRed(), 0x30) << percent << "% band " << band;
            }
        }

        EXPECT_EQ (panel.spectrumBounds, area);

        // Each marker's grab zone: round(10 s) wide, from round(5 s) left of its line.
        const int half = percent == 100 ? 5 : 6, width = percent == 100 ? 10 : 13;
        const auto low = SpectrumMaths::frequencyToX (100.0, area.getX(), area.getWidth());
        const auto high = SpectrumMaths::frequencyToX (5000.0, area.getX(), area.getWidth());
        EXPECT_EQ (panel.lowCutMarkerBounds, juce::Rectangle<int> ((int) low - half, 30, width, 120)) << percent;
        EXPECT_EQ (panel.highCutMarkerBounds, juce::Rectangle<int> ((int) high - half, 30, width, 120)) << percent;

        // A filter moved out of its range loses its marker and its zone.
        r.recorder().lowPassHz = 0.0f;
        auto image = ground (480, 180);
        juce::Graphics g (image);
        panel.paintSpectrum (g, area);
        EXPECT_FALSE (panel.lowCutMarkerBounds.isEmpty());
        EXPECT_TRUE (panel.highCutMarkerBounds.isEmpty());
    }
}

TEST (VoiceDisplayPainting, SpectrumBarsFollowTheInputAndSilenceDrawsNothing)
{
    Rig r;
    auto& panel = *r.panel;
    r.recorder().highPassHz = 0.0f;
    r.recorder().lowPassHz = 0.0f;
    const juce::Rectangle<float> area (0.0f, 0.0f, 400.0f, 140.0f);

    // Silence: every band at the floor, no bar, nothing at all drawn.
    auto silent = ground (400, 140);
    {
        juce::Graphics g (silent);
        panel.paintSpectrum (g, area);
    }
    EXPECT_TRUE (nvtest::sameImages (silent, ground (400, 140)));
    EXPECT_TRUE (panel.lowCutMarkerBounds.isEmpty() && panel.highCutMarkerBounds.isEmpty());
    EXPECT_FLOAT_EQ (panel.spectrumBandDb[20], -21.0f);   // from 0 toward -70 by 30 %

    // The voice's 220 Hz fundamental lights band 9 (205..234 Hz); its bar is the accent, the
    // hovered one green (under the hovered column's faint white).
    feedVoice (r.recorder());
    panel.hoveredBand = 9;
    const int barX = 9 * 10 + 5;
    auto voiced = ground (400, 140);
    {
        juce::Graphics g (voiced);
        panel.paintSpectrum (g, area);
    }
    EXPECT_GT (voiced.getPixelAt (barX, 138).getGreen(), 0xD8);
    EXPECT_LT (voiced.getPixelAt (barX, 138).getRed(), 0x68);
    panel.hoveredBand = -1;
    voiced = ground (400, 140);
    {
        juce::Graphics g (voiced);
        panel.paintSpectrum (g, area);
    }
    const auto bar = voiced.getPixelAt (barX, 138);
    const auto accent = ThemeStore::get().getAccent();
    EXPECT_NEAR (bar.getRed(), accent.getRed() * 0xBF / 255 + kGround.getRed() * 0x40 / 255, 2);
    EXPECT_NEAR (bar.getGreen(), accent.getGreen() * 0xBF / 255 + kGround.getGreen() * 0x40 / 255, 2);
    EXPECT_GT (panel.spectrumBandDb[9], -30.0f);
}

TEST (VoiceDisplayPainting, TraceLanesFollowTheScaleAndCLabelsAreGreen)
{
    Rig r;
    auto& panel = *r.panel;
    auto& engine = r.engine();
    const juce::Colour grey (0xff404040);
    const juce::Rectangle<float> area (0.0f, 0.0f, 300.0f, 240.0f);   // 24 lanes of 10 px: 48 .. 72
    const auto laneCentre = [&] (int note) { return (int) PitchTraceMaths::pitchToY ((float) note, 0.0f, 240.0f, 48.0f, 24.0f); };

    const auto paint = [&] (unsigned mask, int root)
    {
        engine.tuneScaleMask = (std::uint16_t) mask;
        engine.tuneRoot = root;
        auto image = ground (300, 240, grey);
        juce::Graphics g (image);
        float centre = 60.0f;
        panel.paintPitchTrace (g, area, 24.0f, centre, true, false, false);
        EXPECT_FLOAT_EQ (centre, 60.0f);   // no voiced frame: the view keeps still
        return image;
    };

    // All twelve notes, root C: no lane darkened, every C lane and label green.
    const auto all = paint (0x0FFF, 0);

    for (int note = 49; note < 72; ++note)
    {
        const auto lane = all.getPixelAt (250, laneCentre (note));
        EXPECT_GE (lane.getRed(), 0x30) << note;

        if (note % 12 == 0)
        {
            EXPECT_GT (lane.getGreen(), lane.getRed() + 8) << note;
            bool greenText = false;
            for (int y = laneCentre (note) - 4; y <= laneCentre (note) + 4; ++y)
                for (int x = 3; x < 35; ++x)
                    greenText |= all.getPixelAt (x, y).getGreen() > 0x90 && all.getPixelAt (x, y).getRed() < 0x60;
            EXPECT_TRUE (greenText) << note;
        }
        else
        {
            EXPECT_NEAR (lane.getGreen(), lane.getRed(), 2) << note;
        }
    }

    // D major: the five notes outside it are darker than any inside.
    const auto major = paint (0b101010110101, 2);

    for (int note = 49; note < 72; ++note)
    {
        const bool inside = PitchTraceMaths::inScale (note % 12, 2, 0b101010110101);
        const auto lane = major.getPixelAt (250, laneCentre (note));
        if (inside)
        {
            EXPECT_GE (lane.getRed(), 0x30) << note;
        }
        else
        {
            EXPECT_LT (lane.getRed(), 0x28) << note;
        }
    }
}

TEST (VoiceDisplayPainting, RangeShadesOutsideTheSingersNotesAndMovesWithTheOctave)
{
    Rig r;
    auto& panel = *r.panel;
    auto& engine = r.engine();
    const juce::Rectangle<float> area (0.0f, 0.0f, 200.0f, 1040.0f);   // notes 24 .. 128, 10 px each

    const auto paint = [&] (float low, float high, int octave)
    {
        engine.pitchRangeLo = low;
        engine.pitchRangeHi = high;
        engine.octaveShift = octave;
        auto image = ground (200, 1040);
        juce::Graphics g (image);
        float centre = 76.0f;
        panel.paintPitchTrace (g, area, 104.0f, centre, false, false, false);
        return image;
    };

    const auto open = paint (0.0f, 127.0f, 0);
    const auto shadedAt = [&] (const juce::Image& image, float pitch)
    {
        const int y = (int) PitchTraceMaths::pitchToY (pitch, 0.0f, 1040.0f, 24.0f, 104.0f);
        return image.getPixelAt (150, y) != open.getPixelAt (150, y);
    };

    const auto plain = paint (36.0f, 84.0f, 0);
    EXPECT_TRUE (shadedAt (plain, 35.3f));
    EXPECT_FALSE (shadedAt (plain, 35.7f));
    EXPECT_FALSE (shadedAt (plain, 84.3f));
    EXPECT_TRUE (shadedAt (plain, 84.7f));

    const auto octaveUp = paint (36.0f, 84.0f, 1);
    EXPECT_TRUE (shadedAt (octaveUp, 47.3f));
    EXPECT_FALSE (shadedAt (octaveUp, 47.7f));
    EXPECT_FALSE (shadedAt (octaveUp, 96.3f));
    EXPECT_TRUE (shadedAt (octaveUp, 96.7f));
}

TEST (VoiceDisplayPainting, TraceFollowsJumpsAndHeldOnlyHidesUnheldColumns)
{
    Rig r;
    auto& panel = *r.panel;
    auto& engine = r.engine();
    const juce::Rectangle<float> area (0.0f, 0.0f, 202.0f, 140.0f);   // 200 columns

    // The newest voiced frame sits 12 semitones above the centre: 8 % of the excess a paint.
    writeFrames (engine, std::vector<Frame> (200, Frame { 72.0f, 72.0f, 71 }));
    auto image = ground (202, 140);
    juce::Graphics g (image);
    float centre = 60.0f;
    panel.paintPitchTrace (g, area, 12.0f, centre, false, false, false);
    EXPECT_FLOAT_EQ (centre, 60.0f + 0.08f * (72.0f - 0.17f * 12.0f - 60.0f));

    // Half the frames held, half not: held-only shows dots in the held half alone.
    std::vector<Frame> frames (200, Frame { 60.0f, 60.0f, 59 });
    for (size_t i = 100; i < 200; ++i)
        frames[i].held = -1;
    writeFrames (engine, frames);

    const auto paint = [&] (bool heldOnly)
    {
        auto shot = ground (202, 140);
        juce::Graphics sg (shot);
        float c = 60.0f;
        panel.paintPitchTrace (sg, area, 12.0f, c, false, false, heldOnly);
        return shot;
    };

    const auto all = paint (false);
    const auto held = paint (true);
    EXPECT_FLOAT_EQ (panel.pitchColumns[0][50], 60.0f);
    EXPECT_FLOAT_EQ (panel.pitchColumns[0][150], -1.0f);
    EXPECT_TRUE (sameColumn (all, held, 2 + 50));
    EXPECT_FALSE (sameColumn (all, held, 2 + 150));

    // Wider than 512 columns: the newest column still ends at the right edge.
    auto wide = ground (700, 140);
    {
        juce::Graphics wg (wide);
        float c = 60.0f;
        panel.paintPitchTrace (wg, { 50.0f, 0.0f, 600.0f, 140.0f }, 12.0f, c, false, false, false);
    }
    const auto laneOf60 = wide.getPixelAt (60, 70);   // mid-height: 60's lane, no dot this far left
    EXPECT_NE (wide.getPixelAt (649, 70), laneOf60);    // the newest dot, in the last pixel column
    EXPECT_EQ (wide.getPixelAt (137, 70), laneOf60);    // left of the oldest column

    // Fewer than four columns: only the clip, nothing drawn.
    auto narrow = ground (20, 140);
    {
        juce::Graphics ng (narrow);
        float c = 60.0f;
        panel.paintPitchTrace (ng, { 5.0f, 0.0f, 5.9f, 140.0f }, 12.0f, c, true, true, false);
    }
    EXPECT_TRUE (nvtest::sameImages (narrow, ground (20, 140)));
}

TEST (VoiceDisplayPainting, WheelShowsTheNearestNoteAmberAndDimOffTune)
{
    Rig r;
    auto& panel = *r.panel;
    auto& engine = r.engine();
    const juce::Rectangle<float> area (0.0f, 0.0f, 160.0f, 160.0f);
    const auto accent = ThemeStore::get().getAccent();

    const auto paint = [&] (float pitch)
    {
        engine.displaySoundingPitch = pitch;
        engine.displayTrackedPitch = pitch;
        auto image = ground (160, 160);
        juce::Graphics g (image);
        panel.paintPitchWheel (g, area);
        return image;
    };

    // 71.6: 40 cents under C. The needle (at the top, just left of 12 o'clock) is amber.
    const auto offTune = paint (71.6f);
    EXPECT_NEAR (panel.wheelAngle, 11.6f, 1.0e-4f);
    bool amber = false;
    for (int y = 4; y < 50; ++y)
        for (int x = 60; x < 80; ++x)
            amber |= offTune.getPixelAt (x, y) == juce::Colour (PitchTraceMaths::kNeedleOff);
    EXPECT_TRUE (amber);

    // The C sector is lit more while the voice is on it than 40 cents off (the pixel off the
    // needle's path, right of 12 o'clock).
    const auto probe = juce::Point<int> (88, 14);
    panel.wheelAngle = -1.0f;
    const auto onTune = paint (72.0f);
    const auto dim = offTune.getPixelAt (probe.x, probe.y), lit = onTune.getPixelAt (probe.x, probe.y);
    const auto towardAccent = [&] (juce::Colour c)
    { return std::abs (c.getRed() - accent.getRed()) + std::abs (c.getGreen() - accent.getGreen()) + std::abs (c.getBlue() - accent.getBlue()); };
    EXPECT_LT (towardAccent (lit), towardAccent (dim));

    // Then 35 % a paint toward a new pitch, the shorter way round.
    paint (60.5f);
    EXPECT_NEAR (panel.wheelAngle, 0.175f, 1.0e-4f);

    // No pitch: the needle forgets its place.
    paint (-1.0f);
    EXPECT_EQ (panel.wheelAngle, -1.0f);

    // Too small a wheel draws nothing at all.
    engine.displaySoundingPitch = 60.0f;
    auto tiny = ground (40, 40);
    {
        juce::Graphics g (tiny);
        panel.paintPitchWheel (g, { 0.0f, 0.0f, 27.9f, 27.9f });
    }
    EXPECT_TRUE (nvtest::sameImages (tiny, ground (40, 40)));
}

TEST (VoiceDisplayPainting, BadInputPaintsTheEmptyStateWithFiniteGeometry)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> spoil;
        juce::Rectangle<float> area { 4.0f, 4.0f, 300.0f, 120.0f };
    };

    const Case cases[] = {
        { "sample rate 0", [] (Rig&) {} },
        { "NaN samples",
          [] (Rig& r)
          {
              ASSERT_TRUE (r.recorder().prepareForHostInput (kRate, false));
              std::vector<float> block (4096, kNaN);
              const float* channels[] = { block.data() };
              r.recorder().processHostInput (channels, 1, 4096);
          } },
        { "NaN pitches",
          [] (Rig& r)
          {
              writeFrames (r.engine(), std::vector<Frame> (600, Frame { kNaN, kNaN, 60 }));
              r.engine().displaySoundingPitch = kNaN;
              r.engine().displayTrackedPitch = kNaN;
              r.engine().pitchRangeLo = kNaN;
          } },
        { "infinite pitches and wild range",
          [] (Rig& r)
          {
              writeFrames (r.engine(), std::vector<Frame> (600, Frame { std::numeric_limits<float>::infinity(), 1.0e30f, 255 }));
              r.engine().displaySoundingPitch = std::numeric_limits<float>::infinity();
              r.engine().pitchRangeLo = -1.0e30f;
              r.engine().pitchRangeHi = 1.0e30f;
              r.engine().rangeFlag = 1;
          } },
        { "empty ring", [] (Rig& r) { r.engine().traceWriteIndex = 0; } },
        { "NaN area", [] (Rig&) {}, { kNaN, 4.0f, kNaN, 120.0f } },
        { "empty area", [] (Rig&) {}, { 4.0f, 4.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        Rig r;
        auto& panel = *r.panel;
        c.spoil (r);
        panel.hoveredBand = 39;
        panel.tunerCentre = kNaN;

        auto image = ground (320, 140);
        juce::Graphics g (image);

        for (int paint = 0; paint < 3; ++paint)
        {
            panel.paintSpectrum (g, c.area);
            panel.paintPitchTrace (g, c.area, panel.tunerSpan, panel.tunerCentre, true, true, false);
            panel.paintPitchTrace (g, c.area, 14.0f, panel.pitchCardCentre, false, true, true);
            panel.paintPitchWheel (g, c.area);
        }

        EXPECT_TRUE (allFinite (panel)) << c.name;
        EXPECT_EQ (panel.wheelAngle, -1.0f) << c.name;
        EXPECT_LE (panel.tunerCentre, PitchTraceMaths::kMaxPitch) << c.name;

        // Nothing voiced reached the trace: no dots, the view where it starts.
        for (int i = 0; i < PitchTraceMaths::columnCount (c.area.getWidth()); ++i)
            EXPECT_EQ (panel.pitchColumns[0][(size_t) i], -1.0f) << c.name;

        for (const float level : panel.spectrumBandDb)
            EXPECT_LE (level, -21.0f) << c.name;   // nothing above the floor was heard
    }

    // A broken span draws nothing past the clip.
    Rig r;
    auto image = ground (320, 140);
    {
        juce::Graphics g (image);
        float centre = 60.0f;
        r.panel->paintPitchTrace (g, { 4.0f, 4.0f, 300.0f, 120.0f }, kNaN, centre, true, true, false);
        r.panel->paintPitchTrace (g, { 4.0f, 4.0f, 300.0f, 120.0f }, 0.0f, centre, true, true, false);
        EXPECT_EQ (centre, 60.0f);
    }
    EXPECT_TRUE (nvtest::sameImages (image, ground (320, 140)));
}

TEST (VoiceDisplayPainting, PaintingAgainTakesNothingFromTheHeap)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());

    Rig r (200);
    auto& panel = *r.panel;
    auto& engine = r.engine();
    feedVoice (r.recorder());
    r.recorder().highPassHz = 90.0f;
    r.recorder().lowPassHz = 6000.0f;
    writeFrames (engine, phrase (1024));
    engine.displaySoundingPitch = 71.6f;
    engine.bendPolicy = 1;
    engine.rangeFlag = -1;
    panel.hoveredBand = 12;

    auto image = ground (1100, 700);
    juce::Graphics g (image);

    const auto paintAll = [&]
    {
        panel.paintSpectrum (g, { 10.0f, 10.0f, 460.0f, 150.0f });
        panel.paintPitchTrace (g, { 10.0f, 170.0f, 1040.0f, 300.0f }, panel.tunerSpan, panel.tunerCentre, true, true, false);
        panel.paintPitchTrace (g, { 480.0f, 10.0f, 300.0f, 150.0f }, 14.0f, panel.pitchCardCentre, false, true, true);
        panel.paintPitchWheel (g, { 800.0f, 10.0f, 200.0f, 150.0f });
    };

    paintAll();   // the first paint makes the plan, the window, the texts and the paths

    nvtest::AllocationCounter::ownBlockSites();
    nvtest::AllocationCounter heap;
    for (int i = 0; i < 3; ++i)
        paintAll();

    EXPECT_EQ (heap.ownBlocks(), 0u) << "taken in:\n" << nvtest::AllocationCounter::ownBlockSites();
}

TEST (VoiceDisplayPainting, SheetsForAPersonToLookAt)
{
    for (const int percent : { 100, 200 })
    {
        Rig r (percent);
        auto& panel = *r.panel;
        auto& engine = r.engine();
        feedVoice (r.recorder());
        r.recorder().highPassHz = 100.0f;
        r.recorder().lowPassHz = 5000.0f;

        const float k = (float) percent / 100.0f;
        const juce::String suffix = percent == 100 ? "" : "-" + juce::String (percent);
        const auto at = [k] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * k; };

        // Paints repeated until the eased state settles, each into a fresh image, and the last kept.
        const auto settle = [k] (int paints, int w, int h, const std::function<void (juce::Graphics&)>& paint)
        {
            auto image = ground ((int) ((float) w * k), (int) ((float) h * k));
            for (int i = 0; i < paints; ++i)
            {
                image = ground (image.getWidth(), image.getHeight());
                juce::Graphics g (image);
                paint (g);
            }
            return image;
        };

        // The spectrum at the Audio well's size and larger, both cuts shown, band 21 hovered.
        panel.hoveredBand = 21;
        writeSheet (settle (12, 520, 300, [&] (juce::Graphics& g)
                            {
                                panel.paintSpectrum (g, at (10.0f, 10.0f, 236.0f, 78.0f));
                                panel.paintSpectrum (g, at (10.0f, 110.0f, 500.0f, 180.0f));
                            }),
                    "spectrum" + suffix);

        writeFrames (engine, phrase (1024));
        engine.tuneScaleMask = 0b101010110101;   // D major
        engine.tuneRoot = 2;
        engine.pitchRangeLo = 50.0f;
        engine.pitchRangeHi = 65.0f;

        // The TUNE page's trace: labels, the smoothed pitch, every frame; below it a closer view
        // while the voice went under the range.
        writeSheet (settle (80, 460, 470, [&] (juce::Graphics& g)
                            {
                                engine.rangeFlag = 1;
                                panel.paintPitchTrace (g, at (10.0f, 10.0f, 440.0f, 220.0f), 18.0f, panel.tunerCentre, true,
                                                       true, false);
                                engine.rangeFlag = -1;
                                float centre = panel.tunerCentre;
                                panel.paintPitchTrace (g, at (10.0f, 240.0f, 440.0f, 220.0f), 12.0f, centre, true, false, false);
                            }),
                    "tune-trace" + suffix);

        // The Pitch card's trace: held frames only; the second with plain notes as bars.
        writeSheet (settle (80, 330, 100, [&] (juce::Graphics& g)
                            {
                                engine.bendPolicy = 0;
                                panel.paintPitchTrace (g, at (5.0f, 5.0f, 150.0f, 90.0f), 14.0f, panel.pitchCardCentre, false,
                                                       true, true);
                                engine.bendPolicy = 1;
                                float centre = panel.pitchCardCentre;
                                panel.paintPitchTrace (g, at (170.0f, 5.0f, 150.0f, 90.0f), 14.0f, centre, false, true, true);
                            }),
                    "card-trace" + suffix);

        // The wheel 40 cents under C, in tune on D, and without a pitch.
        auto wheels = ground ((int) (480 * k), (int) (170 * k));
        {
            juce::Graphics g (wheels);
            engine.displaySoundingPitch = 71.6f;
            panel.paintPitchWheel (g, at (5.0f, 5.0f, 150.0f, 150.0f));
            engine.displaySoundingPitch = 62.05f;
            panel.wheelAngle = -1.0f;
            panel.paintPitchWheel (g, at (165.0f, 5.0f, 150.0f, 150.0f));
            engine.displaySoundingPitch = -1.0f;
            engine.displayTrackedPitch = -1.0f;
            panel.paintPitchWheel (g, at (325.0f, 5.0f, 150.0f, 150.0f));
        }
        writeSheet (wheels, "wheel" + suffix);
    }
}

} // namespace VoiceDisplayPaintingTestFile
