#include "editor/EditorTestRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/VoiceEngineTestRig.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/paint/PanelReadouts.h"

#include <cmath>
#include <limits>

// The card strip, the input row and the waveform meter painted into images from a real panel,
// recorder and engine: pixels probed where the painters put them, and sheets (VoiceCards*.png in
// the test output) for a person to look at.

namespace voicecardpaintingtest
{
using CardTab = voicelayout::Tab;
constexpr float kCardNaN = std::numeric_limits<float>::quiet_NaN();
const juce::Colour kCardGround { 0xff0a0a0f };

struct CardRig
{
    explicit CardRig (int uiScalePercent = 100) : rig (uiScalePercent), editor (rig.open())
    {
        const float uiScale = (float) uiScalePercent / 100.0f;
        panel = std::make_unique<VoiceSettingsComponent> (editor, uiScale, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [uiScale] { return uiScale; };
        panel->resized();
    }

    VoiceSettingsComponent& p() { return *panel; }
    InputRecorder& recorder() { return editor.processor.recorder; }
    VoiceEngine& engine() { return editor.processor.voiceEngine; }

    /** The top of the panel with only the input row and the cards on the panel's ground. */
    juce::Image paintStrip()
    {
        const auto& f = panel->frame;
        const auto area = f.sourceSwitch.getUnion (f.audioCard).getUnion (f.pitchCard).expanded (4);
        juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
        juce::Graphics g (image);
        g.fillAll (kCardGround);
        panel->paintInputRow (g);
        panel->paintCards (g);
        return image.getClippedImage (area);
    }

    /** Runs the recorder on the host's input at 48 kHz and sings into it with the engine
        following frame by frame, as the analysis thread would: rest, a note, rest, a note that
        moves up a fourth, so the window holds starts, an end and a switch. */
    void singPhrase()
    {
        recorder().prepareForHostInput (48000.0, false);
        engine().bendPolicy = 1; // plain notes: the fourth strikes a new note while one is held
        engine().setMidiSink (48000.0, nvtest::kVoiceHop, 48.0, [] (const juce::MidiMessage&) {});

        const struct
        {
            int frames;
            float pitch, amplitude;
        } phrase[] { { 20, 0.0f, 0.004f }, { 18, 69.0f, 0.35f }, { 12, 0.0f, 0.002f }, { 14, 69.0f, 0.55f },
                     { 14, 74.0f, 0.9f } };

        std::vector<float> block ((size_t) nvtest::kVoiceHop);
        double phase = 0.0;

        for (const auto& step : phrase)
            for (int frame = 0; frame < step.frames; ++frame)
            {
                const double hz = step.pitch > 0.0f ? 440.0 * std::pow (2.0, (step.pitch - 69.0) / 12.0) : 180.0;

                for (auto& s : block)
                {
                    s = step.amplitude * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * hz / 48000.0;
                }

                const float* channels[] { block.data() };
                recorder().processHostInput (channels, 1, nvtest::kVoiceHop);
                engine().capturePosition = recorder().capturedTotal.load();
                engine().processFrame (step.pitch > 0.0f ? nvtest::sungFrame (step.pitch, step.amplitude * 0.6f)
                                                         : nvtest::silentFrame());
            }

        recorder().lastLevel = 0.25f; // -12 dB
    }

    nvtest::EditorTestRig rig;
    NorvalentoAudioProcessorEditor& editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
};

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

/** A pixel of the panel-space point in an image that starts at the strip's corner. */
juce::Colour pixelAt (const juce::Image& strip, const VoiceSettingsComponent& panel, int x, int y)
{
    const auto& f = panel.frame;
    const auto origin = f.sourceSwitch.getUnion (f.audioCard).getUnion (f.pitchCard).expanded (4).getTopLeft();
    return strip.getPixelAt (x - origin.x, y - origin.y);
}

/** The centre of a card's status dot at scale 1: pad 6 and dot 5 into a 17 high header. */
juce::Colour dotOf (const juce::Image& strip, const VoiceSettingsComponent& panel, juce::Rectangle<int> card)
{
    return pixelAt (strip, panel, card.getX() + 8, card.getY() + 8);
}

juce::Image paintWaveformAlone (VoiceSettingsComponent& panel, juce::Rectangle<float> area, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    panel.paintWaveform (g, area);
    return image;
}

/** The image over the panel's ground, at three times its size, for a person to look at. */
juce::Image onGround (const juce::Image& image)
{
    juce::Image sheet (juce::Image::ARGB, image.getWidth() * 3, image.getHeight() * 3, true);
    juce::Graphics g (sheet);
    g.fillAll (kCardGround);
    g.drawImageTransformed (image, juce::AffineTransform::scale (3.0f));
    return sheet;
}

bool anyPixelDrawn (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

TEST (VoiceCardPainting, StatusDotsLightWithTheirPages)
{
    CardRig r;
    const auto accent = ThemeStore::get().getAccent();
    const juce::Colour unlit (0xff2a2a36);

    const struct
    {
        int tab;
        bool audio, vowel, pitch;
    } cases[] { { CardTab::kCal, false, false, false }, { CardTab::kInput, true, false, false },
                { CardTab::kTune, false, false, true },  { CardTab::kRoutes, false, true, false },
                { CardTab::kOut, false, false, true } };

    for (const auto& c : cases)
    {
        r.p().selectTab (c.tab);
        const auto strip = r.paintStrip();
        const auto& f = r.p().frame;
        EXPECT_TRUE (near (dotOf (strip, r.p(), f.audioCard), c.audio ? accent : unlit)) << c.tab;
        EXPECT_TRUE (near (dotOf (strip, r.p(), f.vowelCard), c.vowel ? accent : unlit)) << c.tab;
        EXPECT_TRUE (near (dotOf (strip, r.p(), f.pitchCard), c.pitch ? accent : unlit)) << c.tab;
    }
}

TEST (VoiceCardPainting, HeadersLevelBarAndDividers)
{
    CardRig r;
    auto& panel = r.p();
    const auto accent = ThemeStore::get().getAccent();
    const auto bar = panelreadouts::splitAudioBody (panel.frame.audioBody, panel.scale).levelBar;
    ASSERT_FALSE (bar.isEmpty());
    const int barX = bar.getCentreX();

    // Full scale: the bar is lit up to its top (red there); the header shows the level.
    r.recorder().prepareForHostInput (48000.0, false);
    r.recorder().lastLevel = 1.0f;
    r.engine().displaySoundingPitch = 69.12f;
    panel.hoveredDivider = 1;
    auto strip = r.paintStrip();
    EXPECT_EQ (panel.cardValueTexts.level, juce::String ("0 dB"));
    EXPECT_EQ (panel.cardValueTexts.pitch, juce::String ("A4 +12c"));
    EXPECT_GT (pixelAt (strip, panel, barX, bar.getY() + 3).getRed(), 150);

    // The hovered divider's grip takes the accent, the other stays dim.
    const auto gripOf = [&] (int i)
    {
        const auto d = panel.frame.cardDividers[(size_t) i];
        return pixelAt (strip, panel, (int) std::floor (d.getX() + d.getWidth() / 2.0f) - 1, d.getCentreY());
    };
    EXPECT_TRUE (near (gripOf (1), accent));
    EXPECT_TRUE (near (gripOf (0), juce::Colour (0xff555568)));
    nvtest::saveImageSnapshot (strip.rescaled (strip.getWidth() * 2, strip.getHeight() * 2), "VoiceCardsFullScale");

    // -60 dB: an empty bar; a stopped recorder shows no number whatever the level.
    r.recorder().lastLevel = 0.001f;
    strip = r.paintStrip();
    EXPECT_TRUE (near (pixelAt (strip, panel, barX, bar.getBottom() - 3), VoiceStyle::wellFillColour, 2));
    EXPECT_EQ (panel.cardValueTexts.level, juce::String ("-60 dB"));

    r.recorder().stop();
    r.recorder().lastLevel = 1.0f;
    strip = r.paintStrip();
    EXPECT_EQ (panel.cardValueTexts.level, juce::String ("--"));
    EXPECT_GT (pixelAt (strip, panel, barX, bar.getY() + 3).getRed(), 150) << "the bar follows the level regardless";
}

TEST (VoiceCardPainting, InputRowShowsTheSourceAndBothSwitches)
{
    CardRig r;
    auto& panel = r.p();
    const auto accent = ThemeStore::get().getAccent();
    const auto& f = panel.frame;
    const auto micSegment = panelreadouts::segmentBounds (f.sourceSwitch, 0, 2);
    const auto fileSegment = panelreadouts::segmentBounds (f.sourceSwitch, 1, 2);
    // A point on each segment's plate clear of its label.
    const auto plate = [&] (juce::Rectangle<int> s) { return juce::Point<int> (s.getX() + 5, s.getY() + 4); };
    const auto lamp = [&] (juce::Rectangle<int> b)
    { return juce::Point<int> (b.getX() + panel.scaled (13), b.getCentreY()); };

    const auto paintRow = [&]
    {
        auto strip = r.paintStrip();
        struct Seen { juce::Colour mic, file, monitor, record; };
        const auto at = [&] (juce::Point<int> p) { return pixelAt (strip, panel, p.x, p.y); };
        return Seen { at (plate (micSegment)), at (plate (fileSegment)), at (lamp (f.monitorPill)),
                      at (lamp (f.recordPill)) };
    };

    auto off = paintRow();
    EXPECT_TRUE (near (off.monitor, juce::Colour (0xff3a3a48)));
    EXPECT_TRUE (near (off.record, juce::Colour (0xff3a3a48)));
    EXPECT_GT (brightness (off.mic), brightness (off.file)) << "MIC is chosen";

    r.recorder().fileInputMode = true;
    r.editor.voiceInputEnabled = true;
    r.editor.recordArmed = true;
    auto on = paintRow();
    EXPECT_TRUE (near (on.monitor, accent));
    EXPECT_TRUE (near (on.record, juce::Colour (0xffef4444)));
    EXPECT_GT (brightness (on.file), brightness (on.mic)) << "FILE is chosen";

    auto strip = r.paintStrip();
    nvtest::saveImageSnapshot (strip.rescaled (strip.getWidth() * 2, strip.getHeight() * 2), "VoiceCardsInputRowOn");

    // An empty selector: the whole row is left out, switches too.
    panel.frame.sourceSwitch = {};
    juce::Image image (juce::Image::ARGB, panel.getWidth(), 80, true);
    juce::Graphics g (image);
    panel.paintInputRow (g);
    EXPECT_FALSE (anyPixelDrawn (image));
}

TEST (VoiceCardPainting, WaveformFollowsTheVoiceAndItsGate)
{
    CardRig r;
    auto& panel = r.p();
    r.singPhrase();

    VoiceEngine::NoteEvent events[VoiceEngine::kEventLogSize];
    const int count = r.engine().readNoteEvents (events);
    ASSERT_GE (count, 3) << "the phrase starts, ends, starts and switches";

    // A 300 x 100 well: centre 50, amplitude 46. The loud end of the phrase reaches about 0.9.
    const juce::Rectangle<float> area (0.0f, 0.0f, 300.0f, 100.0f);
    const auto image = paintWaveformAlone (panel, area, 300, 100);
    nvtest::saveImageSnapshot (onGround (image), "VoiceCardsWaveform");

    const auto columnTop = [&] (int x)
    {
        for (int y = 0; y < 100; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 60)
                return y;
        return 100;
    };
    // Sung columns reach well above the centre line; the rest before the first note is flat.
    EXPECT_LT (columnTop (290), 20);

    // Every start lies within the window: its green line runs down the whole height.
    const auto now = r.recorder().capturedTotal.load();
    int startsSeen = 0;

    for (int i = 0; i < count; ++i)
    {
        float ex = 0.0f;

        if (events[i].type == VoiceEngine::NoteEvent::noteOn
            && panelreadouts::gateEventX (now - events[i].time, 16800, 0.0f, 300.0f, ex) && ex >= 4.0f && ex < 296.0f)
        {
            const auto c = image.getPixelAt ((int) ex, 70);
            EXPECT_GT (c.getGreen(), c.getRed()) << ex;
            ++startsSeen;
        }
    }

    EXPECT_GE (startsSeen, 1);

    // The TRACK page's wide well, at the panel's full width.
    const auto wide = paintWaveformAlone (panel, { 0.0f, 0.0f, 440.0f, 140.0f }, 440, 140);
    nvtest::saveImageSnapshot (onGround (wide), "VoiceCardsWaveformWide");
}

TEST (VoiceCardPainting, GateLinesAndTheWindowEdges)
{
    CardRig r;
    auto& panel = r.p();
    const auto accent = ThemeStore::get().getAccent();
    const juce::Rectangle<float> area (0.0f, 0.0f, 300.0f, 100.0f);

    // Silence at an unknown rate: the fixed window draws flat columns, the centre line and the
    // gates. A gate above 1 draws at the full amplitude: 50 - 46 = row 4.
    r.engine().gateOn = 3.0f;
    r.engine().gateOff = kCardNaN;
    auto image = paintWaveformAlone (panel, area, 300, 100);
    EXPECT_TRUE (near (image.getPixelAt (1, 4), accent, 12));
    EXPECT_GT (image.getPixelAt (150, 50).getAlpha(), 0);

    // A rate whose 0.35 s is under two samples: not even the centre line.
    r.recorder().storeSampleRate (5.0);
    image = paintWaveformAlone (panel, area, 300, 100);
    EXPECT_FALSE (anyPixelDrawn (image));
}

// Bad live values paint the empty state: no number, no crash, nothing outside the well.
TEST (VoiceCardPainting, BadInputPaintsTheEmptyState)
{
    const struct
    {
        const char* name;
        std::function<void (CardRig&)> spoil;
    } cases[] {
        { "rate 0", [] (CardRig& r) { r.recorder().storeSampleRate (0.0); } },
        { "NaN level", [] (CardRig& r) { r.recorder().lastLevel = kCardNaN; } },
        { "NaN pitches", [] (CardRig& r) {
              r.engine().displaySoundingPitch = kCardNaN;
              r.engine().displayTrackedPitch = kCardNaN;
          } },
        { "NaN gates", [] (CardRig& r) {
              r.engine().gateOn = kCardNaN;
              r.engine().gateOff = -kCardNaN;
          } },
        { "empty ring, no events", [] (CardRig&) {} },
    };

    for (const auto& c : cases)
    {
        CardRig r;
        auto& panel = r.p();
        r.recorder().prepareForHostInput (48000.0, false);
        c.spoil (r);

        for (const bool spectrum : { false, true })
            for (const bool wheel : { false, true })
            {
                panel.showSpectrum = spectrum;
                panel.showPitchWheel = wheel;
                r.paintStrip();
                EXPECT_EQ (panel.cardValueTexts.level, juce::String ("--")) << c.name;
                EXPECT_EQ (panel.cardValueTexts.pitch, juce::String ("--")) << c.name;

                if (! spectrum)
                {
                    EXPECT_TRUE (panel.spectrumBounds.isEmpty()) << c.name;
                }
            }

        // The well of a waveform painted into a NaN or empty area stays untouched.
        for (const auto area : { juce::Rectangle<float> (kCardNaN, 0.0f, 100.0f, 50.0f),
                                 juce::Rectangle<float> (0.0f, 0.0f, 0.0f, 50.0f),
                                 juce::Rectangle<float> (0.0f, 0.0f, 100.0f, kCardNaN) })
            EXPECT_FALSE (anyPixelDrawn (paintWaveformAlone (panel, area, 100, 50))) << c.name;
    }

    // No card strip at all when the Audio card is empty.
    CardRig r;
    r.p().frame.audioCard = {};
    juce::Image image (juce::Image::ARGB, r.p().getWidth(), 200, true);
    juce::Graphics g (image);
    r.p().paintCards (g);
    EXPECT_FALSE (anyPixelDrawn (image));
}

// The panel repaints the strip at 30 Hz: once its texts and shapes are made, a repaint of any
// view takes nothing from the heap, whatever the level, pitch and events do meanwhile.
TEST (VoiceCardPainting, RepaintingTakesNothingFromTheHeap)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());

    // One scale: the panel's own heap test paints every tab at both.
    {
        CardRig r;
        auto& panel = r.p();
        r.singPhrase();
        panel.selectTab (CardTab::kInput);
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);

        for (const bool alternate : { false, true })
        {
            panel.showSpectrum = alternate;
            panel.showPitchWheel = alternate;
            panel.paintInputRow (g);
            panel.paintCards (g); // the first paint makes the texts and the shapes

            nvtest::AllocationCounter::ownBlockSites();
            nvtest::AllocationCounter heap;

            for (int i = 0; i < 3; ++i)
            {
                // The same numbers shown: a level and pitch that move within their readouts.
                r.recorder().lastLevel = 0.25f + 0.001f * (float) i;
                panel.paintInputRow (g);
                panel.paintCards (g);
            }

            EXPECT_EQ (heap.ownBlocks(), 0u) << (alternate ? "spectrum and wheel" : "waveform and trace")
                                             << ", taken in:\n" << nvtest::AllocationCounter::ownBlockSites();
        }
    }
}

// Sheets of every card view: the waveform and roll, the spectrum and wheel, a quiet TUNE page
// and the strip at UI scale 2.
TEST (VoiceCardPainting, EveryCardViewAsASheet)
{
    for (const int percent : { 100, 200 })
    {
        CardRig r (percent);
        auto& panel = r.p();
        r.singPhrase();
        panel.selectTab (CardTab::kInput);

        const struct
        {
            const char* name;
            bool spectrum, wheel;
            int tab;
        } views[] { { "WaveRoll", false, false, CardTab::kInput }, { "FreqWheel", true, true, CardTab::kTune },
                    { "WaveWheel", false, true, CardTab::kRoutes }, { "FreqRoll", true, false, CardTab::kOut } };

        for (const auto& v : views)
        {
            panel.showSpectrum = v.spectrum;
            panel.showPitchWheel = v.wheel;
            panel.hoveredDivider = v.spectrum ? 0 : -1;
            panel.selectTab (v.tab);
            auto strip = r.paintStrip();
            EXPECT_GT (strip.getWidth(), 0);
            const int zoom = percent == 100 ? 2 : 1;
            nvtest::saveImageSnapshot (strip.rescaled (strip.getWidth() * zoom, strip.getHeight() * zoom),
                                       "VoiceCards" + juce::String (v.name) + juce::String (percent));
        }
    }

    // Nothing heard, the recorder stopped.
    CardRig quiet;
    quiet.p().selectTab (CardTab::kTune);
    auto strip = quiet.paintStrip();
    nvtest::saveImageSnapshot (strip.rescaled (strip.getWidth() * 2, strip.getHeight() * 2), "VoiceCardsQuiet");
}
} // namespace voicecardpaintingtest
