#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

/** The voice panel spectrum's numbers, free of the GUI so tests read them as numbers: the
    logarithmic frequency axis and the level axis, which FFT bins feed each of the 40 bands, a
    band's level, the input filters' response curve, the hovered band's readout and where its box
    sits, and the windowed 1024-point transform itself.

    The axis spans 60 Hz to 14 kHz; levels span -70 dB (the floor: silence, bad samples) to 0 dB.
    Rates below 8 kHz, unknown (0) or not finite are drawn as 8 kHz, so a missing rate still
    gives a sane axis and never divides by zero. */
namespace SpectrumMaths
{
constexpr int kFftOrder = 10;
constexpr int kFftSize = 1 << kFftOrder;
/** Bins 0 .. kNumBins - 1 hold the magnitudes below the Nyquist frequency. */
constexpr int kNumBins = kFftSize / 2;
constexpr int kNumBands = 40;
constexpr double kLowHz = 60.0, kHighHz = 14000.0;
constexpr float kFloorDb = -70.0f;
constexpr double kMinRate = 8000.0;
/** A band's shown readout moves this part of the way to the new level on each paint. */
constexpr float kBandFollow = 0.3f;
/** Band magnitudes are divided by this before they become decibels. */
constexpr float kMagnitudeDivisor = 64.0f;
/** The low cut is drawn for 20..2000 Hz; the high cut from 200 Hz to this part of the rate. */
constexpr double kLowCutMinHz = 20.0, kLowCutMaxHz = 2000.0, kHighCutMinHz = 200.0, kHighCutMaxShare = 0.45;

/** The rate the axis and the filter curve use: max(8000, rate); 8000 when not finite. */
double displayRate (double sampleRate) noexcept;

/** 60 · (14000/60)^position: the frequency at a position 0..1 along the axis. */
double axisFrequency (double position) noexcept;
/** Band j covers axisFrequency (j / 40) to axisFrequency ((j + 1) / 40). */
double bandLowHz (int band) noexcept;
double bandHighHz (int band) noexcept;
/** The geometric centre √(low · high). */
double bandCentreHz (int band) noexcept;

/** The bins first .. end - 1 of a band at a rate: the bin of its lower edge (at least 1, at most
    511), through the bin of its upper edge when that lies higher (at most 512), else that one bin.
    Low bands narrower than a bin thus each read the one bin below their edges. */
struct BinRange
{
    int first = 1, end = 2;
};
BinRange bandBins (int band, double rate) noexcept;

/** 20 · log10 (magnitude), not below -70; -70 for a magnitude not above 0 or not finite. */
float levelDb (double magnitude) noexcept;

/** The band's level from a magnitude spectrum of kNumBins values: the largest of its bins,
    divided by 64, in dB. */
float bandLevelDb (const float* magnitudes, int band, double rate) noexcept;

/** The readout's level after one paint: previous moved 30 % of the way to level. A previous
    value that is not finite starts over from level. */
float followBand (float previous, float level) noexcept;

/** x + w · the frequency's place on the logarithmic axis, limited to the area. */
float frequencyToX (double frequency, float x, float w) noexcept;
/** The level's height in an area y .. y + h: -70 dB at the bottom, 0 dB at the top, limited. */
float dbToY (float db, float y, float h) noexcept;

/** The magnitude at frequency of the second-order high-pass or low-pass with Q 1/√2 that the
    audio-EQ cookbook gives for that cut-off at that rate. */
double biquadMagnitude (double cutoff, double frequency, bool highPass, double rate) noexcept;

/** Which input filters the spectrum shows: a cut outside its range (0 = off) is neither drawn
    nor applied to the curve. */
struct ShownFilters
{
    bool lowCut = false, highCut = false;

    bool any() const noexcept { return lowCut || highCut; }
};
ShownFilters shownFilters (double lowCutHz, double highCutHz, double rate) noexcept;

/** The response of the shown filters at frequency: the high-pass of the low cut times the
    low-pass of the high cut, each 1 when hidden. */
double filterResponseAt (double frequency, double lowCutHz, double highCutHz, double rate) noexcept;

/** The frequency of the curve's column c of an area w wide: the axis at c / max(w, 1). */
double columnFrequency (int column, float width) noexcept;

/** The hovered band's text: its centre frequency ("981 Hz", "1.12 kHz"), three blanks, its level
    with one decimal and " dB". Painters draw it from the three parts below. */
juce::String bandReadoutText (int band, float levelDb);

/** The readout's parts, from tables made on first use so that painting a readout again takes
    nothing from the heap, however its level moves: the band's centre frequency, the gap, and a
    level with one decimal and " dB" (tables cover -70.0 .. +60.0 dB; only a level past them,
    far beyond full scale, is written anew). */
const juce::String& bandFrequencyText (int band);
const juce::String& readoutGap();
const juce::String& levelText (float levelDb);

/** The readout box's left edge for a box boxWidth wide over band of a spectrum at x, w wide:
    centred on the band, kept inside the area, at its left edge when it is wider than the area. */
float readoutBoxLeft (int band, float x, float w, float boxWidth) noexcept;

/** The 1024-point spectrum of the newest samples: a Hann window scaled to sum to 1024, zero
    padding in the buffer's second half and the magnitudes of a real forward transform. The window
    and the transform's plan are made once, in the constructor; a transform allocates nothing. */
class SpectrumTransform
{
public:
    SpectrumTransform();
    ~SpectrumTransform();

    /** samples: kFftSize values, oldest first. buffer: 2 · kFftSize values; on return buffer[k]
        is bin k's magnitude for k = 0 .. kNumBins. Samples that are not finite count as 0. */
    void magnitudes (const float* samples, float* buffer) const noexcept;

    float windowAt (int i) const noexcept { return window[(size_t) i]; }

private:
    struct Plan;
    std::unique_ptr<Plan> plan;
    std::array<float, kFftSize> window {};
};
} // namespace SpectrumMaths
