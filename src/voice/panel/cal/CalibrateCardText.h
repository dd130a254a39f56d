#pragma once

#include "voice/calibration/VoiceProfile.h"

#include <juce_core/juce_core.h>

#include <optional>

class VoiceCalibrator;

/** The CALIBRATE card without the panel: the texts it shows and the panel's watch over a running
    calibration (a still input, the run's end, the finished profile). Plain functions and one small
    class, so tests check them as values and drive the watch against a calibrator fed from another
    thread. Message thread only; the calibrator's state is only loaded here. */
namespace calibratecard
{
/** Ticks in a row without a processed frame after which a running calibration is said to hear
    nothing: about a quarter of a second at the panel's 30 Hz, longer than any gap between two
    analysis frames of a working input. */
constexpr int kStallTicks = 7;
/** How far the shown formant span reaches beyond the measured vowels, as the vowel axes do. */
constexpr float kSpanMargin = 1.12f;

inline constexpr const char* kCalibrateCaption = "CALIBRATE";
inline constexpr const char* kCancelCaption = "CANCEL";
inline constexpr const char* kNoProfileText = "No voice profile - CALIBRATE measures your own formant range";
inline constexpr const char* kNoInputText = "No input - check the mic below";
/** The name a finished calibration takes when none was typed. */
inline constexpr const char* kUnnamedProfile = "My Voice";

/** low and high, each truncated toward zero, joined by "-": 267.9 and 784.0 read "267-784".
    A value that is no number reads 0. */
juce::String formatHzSpan (float low, float high);

/** The low and high shape of the five vowels that hold a measurement (takes and a pitch): 0..10. */
int countTemplates (const VoiceProfile& profile) noexcept;

/** The status between runs: the profile's F1 and F2 span widened by kSpanMargin, its templates
    and its level calibration; the no-profile text unless all five vowels are measured. */
juce::String profileStatus (const VoiceProfile& profile);

/** The name a calibrated profile is saved under: what the name field holds, trimmed, unless that
    is blank or is only the name of the profile the calibration replaces (the field shows the
    current profile's name; a fresh measurement is not that profile), then kUnnamedProfile. */
juce::String calibratedProfileName (const juce::String& typedName, const juce::String& previousName);

/** The panel's watch over the calibrator, polled once a tick. */
class CalibrationWatch
{
public:
    struct Poll
    {
        /** The finished profile, taken over: the calibrator has been cancelled (idle). */
        std::optional<VoiceProfile> result;
        /** The card shows a run, or the run ended this tick: its texts are due. */
        bool refreshCard = false;
    };

    /** One tick: counts still ticks while a run goes on, takes a raised result over (and clears it
        in the calibrator) and says whether the card needs its texts again. A run that began since
        the last poll starts the count afresh. */
    Poll poll (VoiceCalibrator& calibrator);

    /** Starts the count afresh for a run that begins now; the card calls it before it first shows
        a run, so a stall of the run before never shows on the new one. */
    void restart() noexcept;

    /** Consecutive ticks in which the running calibration processed no frame. */
    int stallTicks() const noexcept { return stall; }
    bool stalled() const noexcept { return stall >= kStallTicks; }
    /** The calibrator ran at the last poll. */
    bool wasRunning() const noexcept { return runningLastTick; }

private:
    /** The calibrator's processed-frame count at the last poll; -1 until a run's first poll. */
    int lastFrames = -1;
    int stall = 0;
    bool runningLastTick = false;
};
} // namespace calibratecard
