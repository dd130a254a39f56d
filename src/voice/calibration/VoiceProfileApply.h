#pragma once

#include "voice/PitchTracker.h"
#include "voice/calibration/VoiceProfile.h"

#include <array>

class InputRecorder;
class VoiceEngine;

/** How a VoiceProfile becomes live settings: the formant axes the analyser scales its jaw and
    tongue readings to, the brightness-to-F2 curve, the vowel map's points, the template bank, the
    trusted pitch range and, for a calibrated signal chain, the gates, the loudness range and the
    input gain. The numbers are plain functions so they can be checked without an engine; apply
    writes them all. Message thread. */
namespace VoiceProfileApply
{
/** The axes used while a profile has not every vowel measured: a population-wide span. */
constexpr float kDefaultF1Low = 250.0f, kDefaultF1High = 900.0f;
constexpr float kDefaultF2Low = 700.0f, kDefaultF2High = 2500.0f;
/** Measured formants are widened by this factor so a vowel sung a little wider still lands on the map. */
constexpr double kSpanWidening = 1.12;
/** Engine slot (oo, ee, eh, ah, oh) of each profile vowel (OO, OH, AH, EH, EE). */
constexpr std::array<int, VoiceProfile::kNumVowels> kEngineSlotOfVowel { 0, 4, 3, 2, 1 };

struct VowelSpan
{
    float f1Low = kDefaultF1Low, f1High = kDefaultF1High;
    float f2Low = kDefaultF2Low, f2High = kDefaultF2High;
};

/** The F2 range that brightness 0..1 is mapped onto, with the brightness values at its ends. */
struct BrightnessMap
{
    float f2Low = kDefaultF2Low, f2High = kDefaultF2High;
    float brightLow = 0.0f, brightHigh = 1.0f;
};

/** A vowel holds a measurement: takes, and both formants above 0. */
bool isMeasured (const VoiceProfile::VowelTemplate& vowel) noexcept;

/** Where v lies between lo and hi on a logarithmic scale, 0..1, in double precision. */
double normalisedPosition (double v, double lo, double hi) noexcept;

/** The measured formants widened by 1.12 when every vowel is measured; the defaults otherwise. */
VowelSpan vowelSpan (const VoiceProfile& profile) noexcept;

/** The brightness-to-F2 mapping: a least-squares fit of ln(f2) over brightness, kept only when it
    spans a plausible voice (more than 1.5 times, above 200 and below 4500 Hz); the full default
    range otherwise. */
BrightnessMap brightnessMapping (const VoiceProfile& profile) noexcept;

/** Each register that holds takes, of each measured vowel, as a template at its map position;
    empty unless every vowel is measured. */
VowelTemplateSet templateBank (const VoiceProfile& profile, const VowelSpan& span) noexcept;

/** The trusted pitch range: the profile's when it spans more than a semitone, else 36..84. */
std::pair<float, float> trustedRange (const VoiceProfile& profile) noexcept;

/** A gate level in dB as the engine's linear gate: 0 at -100 dB and below (no gate). */
float gateGain (float db) noexcept;

/** Writes everything above into the engine and the recorder, each value one atomic store; the
    new bank goes into the half of the analyser's double buffer it does not read, or the bank is
    withdrawn when empty. */
void apply (const VoiceProfile& profile, VoiceEngine& engine, InputRecorder& recorder);
} // namespace VoiceProfileApply
