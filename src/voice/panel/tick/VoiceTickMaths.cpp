/*
 * Turns plain input structs into the numbers, colours and texts the voice panel's tick shows,
 * without touching a control or the engine. The delay budget comes first: the trigger delay,
 * readout texts and tooltips are derived from it, so they share one rate and one block length.
 * Other functions pair a small key or comparison with a text builder, letting a caller skip the
 * building while nothing has moved. State that spans ticks sits in StreamRateWatch, LevelHold and
 * ClipState, which are updated in place and count in calls or milliseconds. Inputs may be zero,
 * negative or not finite, and are replaced or limited before they divide or reach a text.
 */
#include "voice/panel/tick/VoiceTickMaths.h"

#include "voice/DecibelFloor.h"
#include "voice/VoiceBusClient.h"
#include "voice/panel/TriggerPad.h"
#include "voice/panel/frame/VoicePanelLayout.h"
#include "voice/panel/paint/PanelReadouts.h"
#include "voice/panel/routes/RouteRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdio>

namespace voicetick
{
namespace tickmaths
{
// The measured rate may stray two percent either way before it counts as wrong: 1.01 passes, while
// 1.03 and 0.97 do not.
constexpr double kUpperRatio = 1.02, kLowerRatio = 0.98;
// In Hz, so 44100 and 44100.5 count as the same rate.
constexpr double kRateTolerance = 1.0;
constexpr int kSynthLatencyNoted = 2048;
// The floor stands in for the minus infinity of a silent level. A held peak above -1 dB, about
// 0.89 of full scale, already keeps the clip advice up.
constexpr float kClipFloorDb = -60.0f, kNearClipDb = -1.0f;
// Advice aims to bring the held peak down to -6 dB, asks for no less than 3 dB, and counts on the
// Gain knob going no lower than -12 dB.
constexpr float kHeadroomDb = 6.0f, kMinCutDb = 3.0f, kGainKnobBottomDb = -12.0f;

// Replaces NaN and both infinities but lets negative numbers through, so callers that need a lower
// limit add their own jmax. The replacement has to come first, because comparisons with NaN are
// false and a limit alone would not reliably remove it.
double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

juce::String oneDecimal (double value)
{
    return juce::String (finiteOr (value, 0.0), 1);
}

/** Up to six significant digits, no fixed decimals: 29.0249 ms, 50 ms. */
juce::String plainNumber (double value)
{
    char text[32];
    // %g switches to an exponent for very large or small values. Its longest result, such as
    // -1.23457e-308, fits the buffer with room to spare.
    std::snprintf (text, sizeof (text), "%g", finiteOr (value, 0.0));
    return text;
}
} // namespace tickmaths

// The result is always finite and above zero, so callers can divide by it. Zero, negative, NaN and
// infinite rates all become kFallbackRate; NaN already fails the first comparison.
double usableRate (double sampleRate) noexcept
{
    return sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : kFallbackRate;
}

//==================================================================================================
DelayBudget computeDelayBudget (const DelayInputs& in) noexcept
{
    DelayBudget b;
    b.standalone = in.standalone;

    // A standalone app without an open device takes the host branch, so the readout still has a
    // rate and a block to work with.
    if (in.standalone && in.deviceOpen)
    {
        b.rate = juce::jmax (1.0, tickmaths::finiteOr (in.deviceSampleRate, 1.0));
        // One buffer in milliseconds: 480 samples at 48000 Hz make 10 ms. A negative size counts
        // as 0.
        b.block = juce::jmax (0, in.deviceBufferSize) * 1000.0 / b.rate;
    }
    else
    {
        b.rate = juce::jmax (1.0, usableRate (in.hostSampleRate));
        // A block size of zero or less means the host has not given one, and kFallbackBlock takes
        // its place.
        b.block = (in.hostBlockSize > 0 ? in.hostBlockSize : kFallbackBlock) * 1000.0 / b.rate;
    }

    // The same block is paid for twice, once filling on the way in and once playing on the way
    // out. In a plugin the ring adds a third, so a 10 ms block costs 30 ms there and 20 ms
    // standalone.
    b.audioIn = b.block;
    b.audioOut = b.block;
    // The send on the microphone's track hands its block over one block later.
    b.fxRing = in.standalone ? 0.0 : b.block;
    // The window is a fixed number of samples, so its time halves when the rate doubles.
    b.analysis = kAnalysisWindow * 1000.0 / b.rate;
    b.entryFrames = in.entryFrames;
    b.framePeriodMs = juce::jmax (0.0, tickmaths::finiteOr (in.framePeriodMs, 0.0));
    // Takes the longer of the two waits, not their sum: a 20 ms velocity window against 4 frames
    // of 11.6 ms gives 46.4 ms. A negative or non-finite window counts as 0.
    b.onset = juce::jmax ((double) juce::jmax (0.0f, std::isfinite (in.velWindowMs) ? in.velWindowMs : 0.0f),
                          in.entryFrames * b.framePeriodMs);
    // The queue never counts as less than kMinQueueMs, even when the reported latency is 0 or not
    // a number.
    b.queue = juce::jmax (kMinQueueMs, tickmaths::finiteOr ((double) in.queueMs, 0.0));
    // Rounds once, after adding. Two legs of 10.4 ms make 20.8 and show as 21, where rounding each
    // first would give 20.
    b.total = (int) std::lround (b.fxRing + b.audioIn + b.analysis + b.onset + b.queue + b.audioOut);
    b.bufferTooLarge = b.block > kLargeBufferMs;
    return b;
}

juce::String delayReadoutText (const DelayBudget& budget)
{
    return "Delay  ~" + juce::String (budget.total) + " ms";
}

// Empty for a buffer within the limit, so the result can be appended to the delay text without a
// test. Otherwise the block is shown rounded: 2048 samples at 44100 Hz read as 46 ms.
juce::String bufferWarningText (const DelayBudget& budget)
{
    if (! budget.bufferTooLarge)
        return {};

    return "   -  buffer " + juce::String ((int) std::lround (budget.block)) + " ms/leg, set 128-256";
}

juce::uint32 delayReadoutColour (const DelayBudget& budget) noexcept
{
    return budget.bufferTooLarge ? kDelayWarningColour : kDelayReadoutColour;
}

// Lists the parts of the budget in signal order. The stream notes are appended last and bring
// their own blank lines, so an empty string leaves no gap at the end.
juce::String generalDelayTooltip (const DelayBudget& b, const juce::String& streamNotes)
{
    using panelreadouts::formatMilliseconds;
    juce::String text;
    text << "~" << b.total << " ms from your voice to the synth receiving MIDI."
         << "\n\nAudio in: " << formatMilliseconds (b.audioIn) << "\n";

    // Standalone has no ring and its value is 0, so the line is left out instead of showing a
    // zero.
    if (! b.standalone)
        text << "FX ring: " << formatMilliseconds (b.fxRing) << "\n";

    text << "Analysis: " << formatMilliseconds (b.analysis) << "\nOnset: " << formatMilliseconds (b.onset) << "   ("
         << b.entryFrames << " frames of " << tickmaths::oneDecimal (b.framePeriodMs) << " ms)\nQueue: "
         << formatMilliseconds (b.queue) << "\nAudio out: " << formatMilliseconds (b.audioOut)
         << "\n\nONSET - the one line you are buying rather than paying. It is how long the tracker watches before it "
            "commits, set by Note Entry on TRACKING and by Breath in Instant. It is what buys the right note instead "
            "of the pitch you were sliding through.\n\nTIP: a floor, not a worst case - that is a clean onset. A note "
            "still sliding commits later, and the synth's own attack sits on top of all of it."
         << streamNotes;
    return text;
}

//==================================================================================================
TriggerDelay computeTriggerDelay (const DelayBudget& budget, const TriggerDelayInputs& in)
{
    // The first two are pad type codes as stored in padType. kFastest belongs to another scale and
    // is compared only with trigWait.
    constexpr int kHiHat = 3, kClick = 4, kFastest = 2;
    TriggerDelay t;

    if (in.padSelected)
    {
        t.typeName = triggerTypeText (in.padType);
        // Short sounds are recognised a frame sooner.
        t.frames = in.padType == kHiHat || in.padType == kClick ? 2 : 3;
    }
    else
    {
        t.typeName = "pad";
        t.frames = 3;
    }

    // Comes after the choice by type, so a wait below 2 brings every pad down to two frames. From
    // 2 upwards the type's own count stands.
    if (in.trigWait < kFastest)
        t.frames = 2;

    // Uses the budget's rate, so both readouts describe the same device or host.
    t.analysis = (in.shortWindow ? kShortTriggerWindow : kAnalysisWindow) * 1000.0 / budget.rate;
    t.identity = t.frames * budget.framePeriodMs;
    // The identity time takes the place of the budget's onset, while the block legs, ring and
    // queue are shared. Three frames of 11.61 ms add about 34.8 ms.
    t.total = (int) std::lround (budget.fxRing + budget.audioIn + t.analysis + t.identity + budget.queue + budget.audioOut);
    return t;
}

juce::String triggerReadoutText (const TriggerDelay& trigger)
{
    return "Trigger delay  ~" + juce::String (trigger.total) + " ms   (hover for the sources)";
}

juce::String triggerDelayTooltip (const DelayBudget& b, const TriggerDelay& t)
{
    using tickmaths::oneDecimal;
    juce::String text;
    text << "~" << t.total << " ms from the hit reaching Norvalento to its MIDI and sample leaving."
         << "\n\nAudio in: " << oneDecimal (b.audioIn) << " ms\n";

    if (! b.standalone)
        text << "FX ring: " << oneDecimal (b.fxRing) << " ms   (mic track -> instrument)\n";

    text << "Analysis: " << oneDecimal (t.analysis) << " ms   (short window)\nIdentity: " << oneDecimal (t.identity)
         << " ms   (this " << t.typeName << ", " << t.frames << " frames - TYPE + SPEED)\nQueue: "
         << oneDecimal (b.queue) << " ms\nAudio out: " << oneDecimal (b.audioOut) << " ms\n\n"
         << (b.standalone ? "TIP: standalone talks to the interface directly, so this is the whole software chain."
                          : "TIP: your INTERFACE's driver latency is on top of this - no plugin can see it. Read it in "
                            "the DAW's audio settings, or measure the whole chain with a loopback recording.");
    return text;
}

//==================================================================================================
void StreamRateWatch::update (juce::uint32 nowMs, juce::int64 received, double inputRate) noexcept
{
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 512.
    const auto elapsed = nowMs - windowStartMs;

    // The first call has no window to measure, so its elapsed time means nothing and it only
    // records the starting point. Later calls return here until the window is over.
    if (started && elapsed <= kWindowMs)
        return;

    if (started)
    {
        // Samples that should have arrived: 2000 ms at 48000 Hz expect 96000. If 192000 came in,
        // the ratio is 2.0, as when two senders feed one instance.
        const double expected = elapsed * 0.001 * juce::jmax (1.0, tickmaths::finiteOr (inputRate, 1.0));

        // With one expected sample or fewer the quotient would say little, so the earlier ratio is
        // kept.
        if (expected > 1.0)
            ratio = (double) (received - receivedAtStart) / expected;
    }

    // The next window starts at this reading whether or not the ratio was updated, so windows
    // never overlap.
    started = true;
    windowStartMs = nowMs;
    receivedAtStart = received;
}

// Bit 1 marks a host and stream rate that differ, bit 2 a stream arriving at the wrong speed, and
// 3 means both. The number is cheap to compare, while the matching text is built by streamNotes().
int streamNoteFlags (const StreamNoteInputs& in) noexcept
{
    int flags = 0;

    // A host rate of 0 is unknown and raises nothing. A NaN input rate makes the comparison false
    // and raises nothing either.
    if (in.hostRate > 0.0 && std::abs (in.hostRate - in.inputRate) > tickmaths::kRateTolerance)
        flags |= 1;

    // A ratio of 0 means that nothing arrived, or nothing was measured yet, and is not called
    // wrong. A negative ratio, which appears when the received count restarts, passes for the same
    // reason.
    const bool ratioOff = in.ratio > tickmaths::kUpperRatio || (in.ratio > 0.0 && in.ratio < tickmaths::kLowerRatio);

    if (in.hostInputMode && (ratioOff || in.busRateUnusable))
        flags |= 2;

    return flags;
}

// Works the flags out from the same inputs, so the text cannot disagree with streamNoteFlags().
// Both notes can appear together, and with no flag set the result is empty.
juce::String streamNotes (const StreamNoteInputs& in)
{
    const int flags = streamNoteFlags (in);
    juce::String text;

    if ((flags & 1) != 0)
        text << "\n\nSAMPLE RATE MISMATCH - the voice stream is at " << tickmaths::oneDecimal (in.inputRate / 1000.0)
             << "k while the host runs at " << tickmaths::oneDecimal (in.hostRate / 1000.0)
             << "k. Timing is corrected for it, but check the FX and the host agree.";

    if ((flags & 2) != 0)
        text << "\n\nWRONG RATE - more than one Norvalento Audio Send may be feeding this instance. Note placement "
                "corrects for it, but the audio itself is wrong.";

    return text;
}

//==================================================================================================
bool InputStatusInputs::operator== (const InputStatusInputs& o) const noexcept
{
    // NaN is unequal to itself, so with a plain comparison a NaN rate would make unchanged inputs
    // look new on every tick and have the text built again.
    const auto same = [] (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); };
    // A field added to the struct must be added here too, or a change in it alone would pass as no
    // change.
    return standalone == o.standalone && deviceOpen == o.deviceOpen && activeInputChannels == o.activeInputChannels
           && inputDeviceName == o.inputDeviceName && deviceName == o.deviceName
           && deviceBufferSize == o.deviceBufferSize && same (deviceSampleRate, o.deviceSampleRate)
           && busAlive == o.busAlive && busIndex == o.busIndex && hostBlockSize == o.hostBlockSize
           && same (hostSampleRate, o.hostSampleRate);
}

InputStatus inputStatus (const InputStatusInputs& in)
{
    const auto bufferText = [] (int size, double rate)
    {
        // Written as a negated test so that a NaN rate fails it as well. The empty result leaves
        // the device name standing alone; 480 samples at 48000 Hz add "buffer 480 (10.0 ms)".
        if (! (size > 0 && rate > 0.0 && std::isfinite (rate)))
            return juce::String();

        return "   buffer " + juce::String (size) + " (" + tickmaths::oneDecimal (size * 1000.0 / rate) + " ms)";
    };

    InputStatus s;

    if (in.standalone)
    {
        // This text stands unless a device is open with at least one active input channel. A
        // device opened for output only therefore reads as no mic.
        s.text = "No mic detected - click to select";

        if (in.deviceOpen && in.activeInputChannels > 0)
        {
            s.text = "Mic: " + (in.inputDeviceName.isNotEmpty() ? in.inputDeviceName : in.deviceName)
                     + bufferText (in.deviceBufferSize, in.deviceSampleRate);
            s.ok = true;
        }

        return s;
    }

    const auto letter = makeVoiceBusLetter (in.busIndex);
    // In a plugin the bus alone decides. Host block and rate only add detail to the text and
    // cannot turn the status bad.
    s.ok = in.busAlive;
    s.text = s.ok ? "Audio in: Norvalento Audio Send  bus " + letter + bufferText (in.hostBlockSize, in.hostSampleRate)
                  : "No audio - add Norvalento Audio Send on bus " + letter;
    return s;
}

//==================================================================================================
int tuneBindCaptionKey (bool learnArmed, int bindSource, int learnedKey) noexcept
{
    constexpr int kMidiKeySource = 0;

    // An armed learn wins over everything else, so the prompt shows even if the source is not a
    // key.
    if (learnArmed)
        return kPressAKey;
    if (bindSource != kMidiKeySource)
        return kNotAKey;

    // A learned key is returned as its own note number. The three special keys must therefore lie
    // outside 0 to 127, or they would be mistaken for notes in tuneBindCaption().
    return learnedKey >= 0 && learnedKey <= 127 ? learnedKey : kLearn;
}

juce::String tuneBindCaption (int captionKey)
{
    switch (captionKey)
    {
        case kPressAKey: return "press a key...";
        case kNotAKey: return "-";
        case kLearn: return "Learn";
        // Notes are named with sharps and middle C as octave 4: 60 reads C4 and 61 reads C#4. The
        // limit keeps an unknown key within the MIDI range.
        default: return juce::MidiMessage::getMidiNoteName (juce::jlimit (0, 127, captionKey), true, true, 4);
    }
}

bool tuningActive (bool tuneGate, float autoTuneAmount) noexcept
{
    // An amount of 0.001 or less counts as off, and so does NaN, since the comparison is then
    // false.
    return tuneGate && autoTuneAmount > 0.001f;
}

//==================================================================================================
int destinationOf (int code) noexcept
{
    // All negative codes fold into -1, so sameDestination() treats -1 and -5 as equal. Codes from
    // 0 up stay as they are.
    return code < 0 ? -1 : code;
}

bool sameDestination (int codeA, int codeB) noexcept
{
    return destinationOf (codeA) == destinationOf (codeB);
}

juce::String collisionTitle (const Collision& c)
{
    return juce::String (voicelayout::routeName (c.switchedOff)) + " turned off";
}

// The title names the route that was switched off, this text the one that stays. keptCode must be
// the target of the kept route, as it supplies the destination's name.
juce::String collisionText (const Collision& c, int keptCode)
{
    return juce::String (voicelayout::routeName (c.kept)) + " already sends " + routerules::routeTargetName (keptCode)
           + ". Two routes on one destination interleave into noise - pick a different CC for one of them.";
}

//==================================================================================================
bool DeviceNoteInputs::operator== (const DeviceNoteInputs& o) const noexcept
{
    // As with the input status, two NaN rates count as equal, so an unusable rate does not look
    // like a change on each tick.
    return standalone == o.standalone && deviceOpen == o.deviceOpen && deviceType == o.deviceType
           && feedbackSuspected == o.feedbackSuspected && hostedSynthLoaded == o.hostedSynthLoaded
           && hostedSynthLatency == o.hostedSynthLatency
           && (inputRate == o.inputRate || (std::isnan (inputRate) && std::isnan (o.inputRate)));
}

// The notes are independent and can appear together, one to a line. An empty result clears the
// label that shows them.
juce::String deviceNotes (const DeviceNoteInputs& in, const char* lowLatencyType)
{
    juce::String text;

    if (in.standalone && in.deviceOpen && in.deviceType != lowLatencyType)
        text << ">>> Not on " << lowLatencyType << " - switch device type in Audio Settings for low latency.\n";

    if (in.feedbackSuspected)
        text << "FEEDBACK SUSPECTED - use headphones or raise the gates.\n";

    // Exactly 2048 samples is still passed over. A latency of 4096 at 44100 Hz reads as 92.8798
    // ms, and usableRate() supplies a divisor when the input rate is missing.
    if (in.hostedSynthLoaded && in.hostedSynthLatency > tickmaths::kSynthLatencyNoted)
        text << "Hosted synth adds " << tickmaths::plainNumber (in.hostedSynthLatency * 1000.0 / usableRate (in.inputRate))
             << " ms internal latency.\n";

    return text;
}

//==================================================================================================
juce::String noteEntryTooltip (int itemId)
{
    // The order must follow the combo's item ids, which start at 1: id 1 picks the first text and
    // id 4 the last.
    static const char* const texts[] = {
        "INSTANT - fires the moment it hears you and sends the slide with the note, so the scoop becomes part of the "
        "performance. The pitch is committed mid-slide, which is why it can land sharp.",
        "SMOOTH - waits about 46 ms, holds the attack back, and takes the note from where you landed rather than "
        "where you started. Still feels live.",
        "MELODY - waits about 93 ms, the longest wait and the most likely to give you the note you actually meant. "
        "For writing lines rather than playing along.",
        "STACCATO - a different rule, not a longer wait: one gate is one note, flat, with no bend at all. For "
        "percussive singing where every hit should be its own clean note."
    };

    // Ids outside 1 to 4 are limited to the nearest text, so 0 gives the first and 9 the fourth.
    // The whole string is built on each call, which is why it is worth calling only when the
    // selection changes.
    return juce::String ("How long to wait before believing your pitch. Humming SLIDES INTO a note, so the start of "
                         "one is approach, not intent.")
           + "\n\n" + texts[juce::jlimit (0, 3, itemId - 1)]
           + "\n\nTIP: the Delay readout at the bottom shows what this costs here. Live play only - recorded takes "
             "are always re-analysed at full accuracy.";
}

//==================================================================================================
void LevelHold::update (float level) noexcept
{
    // An infinite level would raise the hold to infinity, and multiplying by the fall factor would
    // never bring it down again.
    if (! std::isfinite (level))
        level = 0.0f;

    // An equal level also restarts the wait, so a steady tone is held for as long as it lasts.
    if (level >= hold)
    {
        hold = level;
        ticksSinceRaise = 0;
        return;
    }

    // Held for 1.5 s, then falling by 4 % a tick.
    if (++ticksSinceRaise > kHoldTicks)
        hold *= kFall;
}

// Moves two countdowns by one tick: the clip light, and the advice that outlasts it. Call it once
// a tick, after the hold has been updated with the same level, because the advice is measured from
// the hold.
ClipStep updateClip (ClipState& state, float level, float hold, float gainDb, bool autoGain) noexcept
{
    using namespace tickmaths;
    ClipStep step;
    const bool clipsNow = level >= ClipState::kClipLevel;

    // A clip restarts the full countdown, and ticks without one shorten it by one, stopping at 0.
    if (clipsNow)
        state.clipHoldTicks = ClipState::kClipHoldTicks;
    else if (state.clipHoldTicks > 0)
        --state.clipHoldTicks;

    const float holdDb = gainToDecibelsFloor (hold, kClipFloorDb);

    // Any one of three causes keeps the advice alive: a clip now, a recent clip still counting
    // down, or a held peak above -1 dB. Only when all are gone does the advice begin to run out.
    if (! (clipsNow || state.clipHoldTicks > 0 || holdDb > kNearClipDb))
    {
        // Layout is asked for only on the tick that reaches 0, when the advice goes away. A count
        // that is already 0 is not lowered further, so quiet ticks cost no layout.
        if (state.clipAdviceTicks > 0 && --state.clipAdviceTicks == 0)
            step.layoutNeeded = true;

        return step;
    }

    // A held peak of 0 dB asks for 6 dB. At 0.5, about -6 dB, the sum is near 0 and is raised to
    // 3; this happens while a recent clip is still counting down.
    const float over = juce::jmax (holdDb + kHeadroomDb, kMinCutDb);

    if (autoGain)
    {
        // Auto-Gain sets the level itself, so there is no manual cut to offer and the amount is
        // cleared.
        state.clipFixDb = 0.0f;
        step.advice = { ClipAdvice::autoGainDriving, 0 };
    }
    else
    {
        const float gain = std::isfinite (gainDb) ? gainDb : 0.0f;
        const float room = juce::jmax (gain - kGainKnobBottomDb, 0.0f);
        // The cut cannot exceed what the knob has left above -12 dB. With 6 dB wanted, a gain of
        // +4 has 16 to spare and gives all 6, while a gain of -8 gives only 4.
        state.clipFixDb = juce::jmin (room, over);

        // The 0.05 dB margin absorbs rounding. If the knob falls short, a gain above 0.5 dB is
        // sent to zero first: at +2 it has 14 dB left, too little for a wanted 16. Otherwise, as
        // at -8 with 6 wanted, the advice is to turn the interface down by the full 6.
        if (state.clipFixDb >= over - 0.05f)
            step.advice = { ClipAdvice::lowerGainBy, (int) std::lround (state.clipFixDb) };
        else if (gain > 0.5f)
            step.advice = { ClipAdvice::lowerGainToZero, 0 };
        else
            step.advice = { ClipAdvice::interfaceDown, (int) std::lround (over) };
    }

    step.refreshed = true;
    // Must be read before the next line refills the count. Layout is needed only when the advice
    // appears, not while it is being renewed.
    step.layoutNeeded = state.clipAdviceTicks <= 0;
    state.clipAdviceTicks = ClipState::kAdviceTicks;
    return step;
}

// Two of the kinds use the amount in db; the others carry 0 there and show a fixed sentence. No
// advice gives an empty text.
juce::String clipAdviceText (const ClipAdvice& advice)
{
    switch (advice.kind)
    {
        case ClipAdvice::lowerGainBy: return "Clipping - lower Gain by about " + juce::String (advice.db) + " dB";
        case ClipAdvice::lowerGainToZero: return "Clipping - lower Gain to 0 dB, then turn your interface down";
        case ClipAdvice::interfaceDown:
            return "Clipping before Norvalento - turn your interface's input down about " + juce::String (advice.db) + " dB";
        case ClipAdvice::autoGainDriving:
            return "Clipping - Auto-Gain is driving it. Turn Auto-Gain off to set the level by hand.";
        case ClipAdvice::none:
        default: return {};
    }
}
} // namespace voicetick
