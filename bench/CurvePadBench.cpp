#include "support/FrameEnvironment.h"
#include "support/UiScaleGuard.h"
#include "voice/VoiceEngine.h"
#include "voice/panel/CurvePad.h"
#include "voice/panel/CurvePadCallbacks.h"
#include "voice/panel/VowelMap.h"

#include <benchmark/benchmark.h>

// What a musician waits for on the voice panel's curve pads and vowel map, at UI scale 1 and 2
// (the panel scales its widgets' sizes: a 200 x 200 pad is 400 x 400 at scale 2).
// BM_CurvePadDragFrame: one step of a point drag on a route pad wired to a real engine: the drag
// moves the point, samples the curve and publishes it into the route's double-buffered table,
// then the pad repaints whole into an image of its size: well, grid, live fill, bent curve,
// guides, handles, points, SNAP box and meter.
// BM_InputPadFrame: the INPUT pad's 50 ms tick at scale, markers and captions included (no drag).
// BM_VowelMapFrame: one repaint of the vowel map (its 50 ms timer) with every layer on: reference
// vowels, trail, tuning pull, matched template, output dot and the three boxes.
// Target: each under 0.5 ms at scale 2.
namespace
{
juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

void paintInto (juce::Component& c, juce::Image& image)
{
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
}

void BM_CurvePadDragFrame (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const int scale = (int) state.range (0);
    nvbench::UiScaleGuard guard (scale);
    VoiceEngine engine;
    engine.routeIn[(size_t) VoiceEngine::jawRoute] = 0.55f;
    CurvePad pad;
    pad.setSize (200 * scale, 200 * scale);
    CurvePadCallbacks::installRoutePad (pad, engine, VoiceEngine::jawRoute);
    pad.resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.05f, 0.3f, 0.45f, 0.8f, 0.95f });
    juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);

    pad.mouseDown (dragEvent (pad, pad.toPixel (0.5f, 0.45f)));
    int step = 0;

    for (auto _ : state)
    {
        const float t = (float) (step++ % 64) / 64.0f;
        pad.mouseDrag (dragEvent (pad, pad.toPixel (0.3f + 0.4f * t, 0.2f + 0.6f * t)));
        paintInto (pad, image);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    pad.mouseUp (dragEvent (pad, {}));
}
BENCHMARK (BM_CurvePadDragFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_InputPadFrame (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const int scale = (int) state.range (0);
    nvbench::UiScaleGuard guard (scale);
    CurvePad pad;
    pad.setSize (200 * scale, 200 * scale);
    pad.showAxisLabels = true;
    pad.resetPoints ({ 0.0f, 0.125f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f });
    pad.liveInput = [] { return 0.62f; };
    pad.markerLevel = [] (int which) { return which == 0 ? 0.55f : 0.3f; };
    pad.setMarkerLevel = [] (int, float) {};
    juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);

    for (auto _ : state)
    {
        pad.tickMeter();
        paintInto (pad, image);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_InputPadFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_VowelMapFrame (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const int scale = (int) state.range (0);
    nvbench::UiScaleGuard guard (scale);
    VoiceEngine engine;
    engine.vowelTune = 0.5f;
    engine.measuredJaw = 0.2f;
    engine.measuredTongue = 0.8f;
    engine.frameVowelIndex = 2;
    engine.frameVowelMargin = 0.7f;
    engine.jawOut = 0.5f;
    engine.tongueOut = 0.4f;
    VowelMap map (engine);
    map.setSize (170 * scale, 190 * scale);
    juce::Image image (juce::Image::ARGB, map.getWidth(), map.getHeight(), true);
    int step = 0;

    for (auto _ : state)
    {
        const float t = (float) (step++ % 48) / 48.0f;
        engine.jawIn = 0.3f + 0.4f * t;
        engine.tongueIn = 0.6f - 0.3f * t;
        paintInto (map, image);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_VowelMapFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace
