// The Audio card's spectrum: 40 bands of the newest input on a logarithmic axis, the response of
// the input filters with their draggable cut-off markers, and the hovered band's readout.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/paint/SpectrumMaths.h"
#include "voice/panel/paint/VoiceDisplayKeep.h"

#include <cmath>

namespace VoiceSpectrumPainting
{
using namespace SpectrumMaths;

static_assert (VoiceSettingsComponent::kSpectrumSamples == kFftSize);
static_assert (VoiceSettingsComponent::kSpectrumBands == kNumBands);

constexpr juce::uint32 kHoveredBar = 0xFF4ADE80, kCurve = 0x73EAB308, kMarker = 0xFFEAB308,
                       kHoveredColumn = 0x1AFFFFFF, kBoxFill = 0xE60A0D12, kBoxText = 0xEBFFFFFF;
constexpr juce::uint8 kBarAlpha = 0xBF, kBoxOutlineAlpha = 0x80;
/** Bars thinner than this are not drawn: silence leaves the well empty. */
constexpr float kMinBarHeight = 0.6f;
/** A well wider than any display is drawn as this many curve columns at most. */
constexpr int kMaxCurveColumns = 8192;

bool isDrawable (juce::Rectangle<float> area) noexcept
{
    return std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getWidth())
           && std::isfinite (area.getHeight()) && area.getWidth() > 0.0f && area.getHeight() > 0.0f;
}
} // namespace VoiceSpectrumPainting

void VoiceSettingsComponent::paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace VoiceSpectrumPainting;

    auto& keep = DisplayKeep::of (*this);
    auto& recorder = editor.processor.recorder;

    // 1. The newest samples, windowed and transformed into bin magnitudes.
    recorder.copyLatestSamples (spectrumSamples.data(), kSpectrumSamples);

    if (fftBuffer.size() < (size_t) (2 * kFftSize))
        fftBuffer.assign ((size_t) (2 * kFftSize), 0.0f);

    keep.transform.magnitudes (spectrumSamples.data(), fftBuffer.data());

    // 2. The area is recorded for the hover before anything can stop the paint (an area that is
    //    not finite or empty as an empty one); the grab zones are empty until a shown filter
    //    gives them back.
    const double rate = displayRate (recorder.getSampleRate());
    const bool drawable = isDrawable (area);
    spectrumBounds = drawable ? area : juce::Rectangle<float>();   // the hover never divides by NaN
    lowCutMarkerBounds = {};
    highCutMarkerBounds = {};

    // The curve's stroke and the markers' ends would reach half a pixel past the well otherwise.
    const juce::Graphics::ScopedSaveState saved (g);

    if (drawable)
        g.reduceClipRegion (area.getSmallestIntegerContainer());

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float bandWidth = w / kNumBands;
    const auto accent = ThemeStore::get().getAccent();

    // 3. Each band shows its level now; its readout follows more calmly.
    for (int j = 0; j < kNumBands; ++j)
    {
        const float level = bandLevelDb (fftBuffer.data(), j, rate);
        auto& shown = spectrumBandDb[(size_t) j];
        shown = followBand (shown, level);

        if (! drawable)
            continue;

        const float top = dbToY (level, y, h);
        const float barHeight = y + h - top;

        if (barHeight > kMinBarHeight)
        {
            g.setColour (j == hoveredBand ? juce::Colour (kHoveredBar) : accent.withAlpha (kBarAlpha));
            g.fillRect (x + (float) j * bandWidth + 0.5f, top, juce::jmax (0.0f, bandWidth - 1.0f), barHeight);
        }
    }

    if (! drawable)
        return;

    // 4. The filters' response, column by column, built again only when the well or a filter moves.
    const double lowCut = recorder.highPassHz.load(), highCut = recorder.lowPassHz.load();
    const auto filters = shownFilters (lowCut, highCut, rate);

    if (filters.any())
    {
        const auto& curve = keep.filterCurve.get ({ x, y, w, h, (float) lowCut, (float) highCut, (float) rate },
                                                  [&] (juce::Path& path)
                                                  {
                                                      const int columns = juce::jmin ((int) w, kMaxCurveColumns);

                                                      for (int c = 0; c <= columns; ++c)
                                                      {
                                                          const double f = columnFrequency (c, w);
                                                          const float level = levelDb (filterResponseAt (f, lowCut, highCut, rate));
                                                          const juce::Point<float> at { x + (float) c, dbToY (level, y, h) };

                                                          if (c == 0)
                                                              path.startNewSubPath (at);
                                                          else
                                                              path.lineTo (at);
                                                      }
                                                  });
        g.setColour (juce::Colour (kCurve));
        g.strokePath (curve, juce::PathStrokeType (1.0f));
    }

    // 6. The cut-off markers and the zones the mouse grabs them by.
    const auto drawMarker = [&] (double cutoff, juce::Rectangle<int>& grabZone)
    {
        const float mx = frequencyToX (cutoff, x, w);
        grabZone = { (int) mx - scaled (5), (int) y, scaled (10), (int) h };
        g.setColour (juce::Colour (kMarker));
        g.fillRect (mx - 0.75f, y, 1.5f, h);
        g.fillRoundedRectangle (mx - 3.0f, y + 1.0f, 6.0f, 6.0f, 1.5f);
    };

    if (filters.lowCut)
        drawMarker (lowCut, lowCutMarkerBounds);

    if (filters.highCut)
        drawMarker (highCut, highCutMarkerBounds);

    // 7. The hovered band: its column lit, and a box with its centre frequency and level.
    if (hoveredBand < 0 || hoveredBand >= kNumBands)
        return;

    const int band = hoveredBand;
    g.setColour (juce::Colour (kHoveredColumn));
    g.fillRect (x + (float) band * bandWidth, y, bandWidth, h);

    // The text is drawn from its parts, which come from tables: a moving level builds no string.
    const auto font = VoiceStyle::juraSemiBold (10.0f);
    const auto& frequency = bandFrequencyText (band);
    const auto& level = levelText (spectrumBandDb[(size_t) band]);
    const float frequencyWidth = font.getStringWidthFloat (frequency);
    const float textWidth = frequencyWidth + font.getStringWidthFloat (readoutGap()) + font.getStringWidthFloat (level);

    const int boxWidth = juce::jmax (scaled (96), scaled (12) + (int) std::ceil (textWidth));
    const int boxHeight = scaled (15);
    const juce::Rectangle<float> box { readoutBoxLeft (band, x, w, (float) boxWidth), y + 2.0f, (float) boxWidth,
                                       (float) boxHeight };

    g.setColour (juce::Colour (kBoxFill));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (accent.withAlpha (kBoxOutlineAlpha));
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, box.getWidth() - 1.0f),
                            juce::jmax (0.0f, box.getHeight() - 1.0f), 3.0f, 1.0f);

    // Centred in the box as one line: the frequency from its left end, the level to its right.
    const float textLeft = box.getCentreX() - textWidth / 2.0f;
    g.setColour (juce::Colour (kBoxText));
    g.setFont (font);
    g.drawText (frequency, box.withLeft (textLeft), juce::Justification::centredLeft, false);
    g.drawText (level, box.withRight (textLeft + textWidth), juce::Justification::centredRight, false);
}
