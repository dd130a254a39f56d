// The voice engine's frame step: from one analysis frame to note starts and ends, the bend, and
// the hand-over to the routes (VoiceEngineRoutes.cpp).

#include "voice/VoiceEngine.h"
#include "voice/VoiceEngineFrameView.h"
#include "voice/VoiceEngineMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace VoiceEngineMaths;

// A pitch at or below this is no sung note (and the tracker's 0 means none).
constexpr float kLowestVoicePitch = 20.0f;
// The window the tracker analyses: note events are dated back from the end of it.
constexpr juce::int64 kWindowSamples = PitchTracker::kWindowSize;

// Loudness of a voiceless sound (weighted by its noise) above which it may start a note.
constexpr float kVoicelessStartLoudness = 0.22f;
constexpr float kVoicelessMaxConfidence = 0.35f;
// A held note's bend follows the voice, and plain notes switch, only this far above the gate.
constexpr float kBendGateFactor = 1.6f;
// Cool-down after a released note, before a new note may start.
constexpr double kCooldownMs = 45.0;
// The largest jump tracked at once; a larger one must be confirmed on a second frame.
constexpr double kFreeTrackingSemitones = 3.0;
// A quiet voice may rise only this much a frame: a weak frame that jumps up is most often an
// overtone the tracker caught.
constexpr double kWeakRisePerFrame = 0.05;
// A steady tone: within this many semitones over the window, at this mean confidence.
constexpr double kSteadyWindowMs = 900.0;
constexpr float kSteadyRange = 0.05f, kSteadyConfidence = 0.88f;


/** Element k/2 of the k values sorted, where k ≤ 64. */
float medianOf (const float* values, int k) noexcept
{
    std::array<float, 64> sorted {};
    std::copy (values, values + k, sorted.begin());
    std::nth_element (sorted.begin(), sorted.begin() + k / 2, sorted.begin() + k);
    return sorted[(size_t) (k / 2)];
}
} // namespace

//==================================================================================================
// analysis thread: no allocation, no waiting
void VoiceEngine::processFrame (const PitchTracker::Frame& frame) noexcept
{
    publishFrameCopies (frame);

    FrameView f { frame };
    // A broken analysis value (not a number, infinite) counts as nothing: no pitch, no level.
    f.pitch = finiteOrZero (frame.pitch);
    f.confidence = finiteOrZero (frame.confidence);
    f.rms = std::max (finiteOrZero (frame.rms), 0.0f);
    f.peak = std::max (finiteOrZero (frame.peak), 0.0f);
    f.peakOffset = frame.peakOffset;
    f.transpose = transpose();

    // The percussive trigger detector runs here when it is switched on; without one, nothing.
    watchRange (f.pitch, f.confidence);

    if (resetRequested.exchange (false))
    {
        flushHeldNote (kWindowSamples);
        renoteFlag = false;
        renoteCount = 0;
        jumpCandidate = 0.0;
        entryCount = 0;
        noiseCount = 0;
    }

    if (flushRequested.exchange (false))
        flushHeldNote (flushRequestSamplesBack.load());

    levelRing[(size_t) levelRingWrite] = f.peak;
    levelRingWrite = (levelRingWrite + 1) % kLevelRingSize;
    f1Hz = frame.f1Hz;
    f2Hz = frame.f2Hz;

    if (suspended.load())
    {
        if (heldNote.load() >= 0)
            flushHeldNote (kWindowSamples);

        return;
    }

    if (! sink)
        return;

    countDownRouteReleases();

    const float clarity = sensitivity.load();
    f.canStart = f.confidence > clarity && f.peak > gateOn.load() && f.pitch > kLowestVoicePitch;
    f.voiced = f.confidence > 0.55f * clarity && f.peak > gateOff.load() && f.pitch > kLowestVoicePitch;
    f.holding = f.voiced || (offOnGateOffOnly.load() && heldNote.load() >= 0 && f.peak > gateOff.load());
    f.noiseWeight = clamp01 (frame.noise) * (1.0f - 0.75f * clamp01 ((f.confidence - 0.55f) / 0.35f));

    if (heldNote.load() < 0)
        processWithoutNote (f);
    else if (f.holding)
        processHeldVoiced (f);
    else
        processHeldUnvoiced (f);
}

void VoiceEngine::publishFrameCopies (const PitchTracker::Frame& frame) noexcept
{
    // Odd while the copy is written: the panel's reader retries.
    shapeSequence.fetch_add (1);

    for (int i = 0; i < kShapeBands; ++i)
        shapeCopy[(size_t) i].store (frame.shape[(size_t) i], std::memory_order_relaxed);

    shapeSequence.fetch_add (1);

    frameVowelIndex = frame.vowelIndex;
    frameVowelMargin = frame.vowelMargin;

    if (frame.vowelJaw >= 0.0f)
        frameVowelJaw = frame.vowelJaw;

    if (frame.vowelTongue >= 0.0f)
        frameVowelTongue = frame.vowelTongue;
}

void VoiceEngine::watchRange (float pitch, float confidence) noexcept
{
    if (! (pitch > 12.0f && pitch < 127.0f && confidence > 0.55f))
        return;

    if (pitchSeenLo.load() == 0.0f || pitch < pitchSeenLo.load())
        pitchSeenLo = pitch;

    if (pitch > pitchSeenHi.load())
        pitchSeenHi = pitch;

    // The panel's RANGE warning waits for more than three frames outside, in one direction.
    const int side = pitch > pitchRangeHi.load() + 0.5f ? 1 : (pitch < pitchRangeLo.load() - 0.5f ? -1 : 0);

    if (side == 0)
    {
        rangeRun = 0;
        rangeFlag = 0;
        return;
    }

    rangeRun = (rangeRun * side > 0) ? rangeRun + side : side;

    if (std::abs (rangeRun) > 3)
        rangeFlag = side;
}

//==================================================================================================
void VoiceEngine::processWithoutNote (const FrameView& f) noexcept
{
    if (retrigGuardFrames > 0)
        --retrigGuardFrames;

    if (cooldownFrames > 0)
    {
        --cooldownFrames;
        entryCount = 0;
        return;
    }

    if (pitchEntryBlock > 0)
    {
        --pitchEntryBlock;
        entryCount = 0;
        noiseCount = 0;
        return;
    }

    if (startVoicelessNote (f))
        return;

    const float clarity = sensitivity.load();

    if (! (f.canStart && f.confidence > (1.0f + 0.2f * breathGuard.load()) * clarity))
    {
        entryCount = 0;
        maxRms = sumRms = 0.0f;
        candidateFrames = 0;
        return;
    }

    maxRms = std::max (maxRms, f.rms);
    sumRms += f.rms;
    ++candidateFrames;

    if (pitchHistoryCount == kPitchHistorySize)
        std::copy (pitchHistory.begin() + 1, pitchHistory.end(), pitchHistory.begin());
    else
        ++pitchHistoryCount;

    pitchHistory[(size_t) pitchHistoryCount - 1] = f.pitch;

    if (retrigGuardFrames > 0)
        return;

    const int mode = noteEntryMode.load();
    const bool staccato = mode == staccatoEntry;
    const int n = getEntryDelayFrames();
    const double period = std::max (periodMs(), 0.5);
    const int needed = staccato ? n : std::max (n, (int) std::ceil (velLookaheadMs.load() / period));

    if (entryCount == 0)
        firstCandidateOffset = f.peakOffset;

    if (++entryCount < needed)
        return;

    // The newest pitches must agree before a note commits to one.
    const int k = std::min (n, pitchHistoryCount);
    const float* newest = pitchHistory.data() + pitchHistoryCount - k;
    const auto [lo, hi] = std::minmax_element (newest, newest + k);
    const float limit = mode == instantEntry ? 1.6f - 1.2f * breathGuard.load() : (staccato ? 0.35f : 0.6f);

    if (*hi - *lo > limit)
    {
        ++spreadWaits;
        entryCount = n - 1;

        // A staccato note would rather start a little off than not at all.
        if (! (staccato && spreadWaits >= juce::roundToInt (90.0 / period)))
            return;
    }

    spreadWaits = 0;
    startPitchNote (f, n);
}

bool VoiceEngine::startVoicelessNote (const FrameView& f) noexcept
{
    const float loudness = normaliseLoudness (f.rms);

    if (! (noiseStartsNotes.load() && f.peak > gateOn.load() && f.confidence < kVoicelessMaxConfidence
           && loudness * f.noiseWeight > kVoicelessStartLoudness))
    {
        if (f.peak < gateOff.load())
            noiseCount = 0;

        return false;
    }

    if (++noiseCount < 2)
        return false;

    noiseCount = 0;

    // A consonant has no pitch of its own: it sounds the last note sung.
    const double pitch = lastNote >= 0 ? (double) (lastNote - f.transpose) : (refPitch > kLowestVoicePitch ? refPitch : 48.0);
    const int note = juce::jlimit (0, 127, (int) std::lround (pitch + f.transpose));
    const double bend = bendPolicy.load() == 1 ? 0.0 : pitch + f.transpose - note;
    bendState = bend;
    sendBend (bend);

    const int velocity = juce::jlimit (25, 127, (int) (25.0f + 90.0f * loudness));
    emit (juce::MidiMessage (0x9F, note, velocity), sink);
    logEvent (capturePosition.load() - (kWindowSamples - f.peakOffset), NoteEvent::noteOn);

    heldNote = note;
    unvoicedFrames = 0;
    routeState[loudRoute].value = std::max (0.25f, loudness);
    routeState[openRoute].value = clamp01 (f.frame.brightness);
    routeState[noiseRoute].value = clamp01 (loudness * f.noiseWeight);
    resetRouteSends();
    refPitch = trackedPitch = pitch;
    jumpCandidate = 0.0;
    peakTracker = f.rms;
    inDip = false;
    entryCount = 0;
    noiseStarted = true;
    restartSteadyWindow();
    return true;
}

float VoiceEngine::velocityOfRun() const noexcept
{
    const float meanRms = candidateFrames > 0 ? sumRms / (float) candidateFrames : 0.0f;
    const float loud = normaliseLoudness (0.65f * maxRms + 0.35f * meanRms);
    float value = loud;

    if (const int source = velSource.load(); source > 0)
    {
        // How fast the attack rose: frames back to the last level at a quarter of the peak.
        const float threshold = 0.25f * std::max (maxRms, 0.0001f);
        int back = kLevelRingSize - 1;

        for (int l = 1; l < kLevelRingSize; ++l)
        {
            const int index = (levelRingWrite - 1 - l + 2 * kLevelRingSize) % kLevelRingSize;

            if (levelRing[(size_t) index] <= threshold)
            {
                back = l;
                break;
            }
        }

        const double ms = std::max (std::max (periodMs(), 0.5) * back, 6.0);
        const float speed = clamp01 ((float) (1.0 - (std::log (ms) - std::log (12.0)) / (std::log (150.0) - std::log (12.0))));
        value = source == 1 ? speed : (speed + loud) / 2.0f;
    }

    return (float) juce::jlimit (25, 127, (int) (25.0f + 102.0f * value));
}

void VoiceEngine::startPitchNote (const FrameView& f, int n) noexcept
{
    const int mode = noteEntryMode.load();
    const int k = (mode == instantEntry || n < 3) ? n : std::max (3, n / 3);
    const int count = std::min (k, pitchHistoryCount);
    const double m = medianOf (pitchHistory.data() + pitchHistoryCount - count, count);

    lastSnapped = INT_MIN;
    framesNearTarget = 0;
    const double d = snapWithHold (m) - m;
    correctionState = d;
    tuneFade = tuneGate.load() ? 1.0 : 0.0;
    const double v = f.transpose + m + tuneFade * autoTuneAmount.load() * flexWeight (d) * d;

    const int note = noteSnapKey.load() ? juce::jlimit (0, 127, snapFree (v))
                                        : juce::jlimit (0, 127, (int) juce::jlimit (-1.0e6, 1.0e6, std::round (v)));
    const double bend = (mode == staccatoEntry || bendPolicy.load() == 1) ? 0.0 : v - note;
    bendState = bend;
    sendBend (bend);
    stacBend = 0.0;

    lastVelocity = (int) velocityOfRun();
    emit (juce::MidiMessage (0x9F, note, lastVelocity), sink);
    const auto backFromCapture = (kWindowSamples - firstCandidateOffset) + (juce::int64) std::max (0, entryCount - 1) * frameHop.load();
    logEvent (capturePosition.load() - backFromCapture, renoteFlag ? NoteEvent::switchedNoteOn : NoteEvent::noteOn);
    renoteFlag = false;
    lastNote = note;
    noiseStarted = false;
    heldNote = note;

    routeState[loudRoute].value = std::max (0.3f, normaliseLoudness (f.rms));
    routeState[openRoute].value = clamp01 (f.frame.brightness);
    routeState[noiseRoute].value = 0.0f;
    resetRouteSends();
    peakTracker = f.rms;
    inDip = false;

    // A voice beyond the trusted range is more likely an octave error than a note out there: the
    // reference starts an octave or two inside and must be confirmed to move out.
    double reference = m;
    const double lo = pitchRangeLo.load() - 0.5, hi = pitchRangeHi.load() + 0.5;

    if (m < lo || m > hi)
    {
        const double step = m > hi ? -12.0 : 12.0;

        for (const double candidate : { m + step, m + 2.0 * step })
        {
            if (candidate > lo && candidate < hi)
            {
                reference = candidate;
                break;
            }
        }
    }

    refPitch = trackedPitch = reference;
    jumpCandidate = 0.0;
    framesSinceOn = 0;
    unvoicedFrames = 0;
    maxRms = sumRms = 0.0f;
    candidateFrames = 0;
    // The median of the sounding pitch starts afresh with the note, not from the one before.
    smoothRingCount = 0;
    restartSteadyWindow();
}

//==================================================================================================
void VoiceEngine::endNoteHere (int note, int peakOffset, bool logIt) noexcept
{
    if (heldNote.exchange (-1) != note)
        return;

    emit (juce::MidiMessage (0x8F, note, 0), sink);
    framesSinceOn = -1;
    // This frame is the first of the next note's entry.
    firstCandidateOffset = peakOffset;
    entryCount = 1;

    if (logIt)
        logEvent (capturePosition.load() - kWindowSamples, NoteEvent::noteOff);
}

void VoiceEngine::processHeldVoiced (const FrameView& f) noexcept
{
    const int note = heldNote.load();
    unvoicedFrames = 0;
    ++framesSinceOn;

    // A voiceless start learns its pitch from the first sung frames and moves when it is elsewhere.
    if (noiseStarted)
    {
        noiseConfirm = (f.voiced && f.confidence > sensitivity.load()) ? noiseConfirm + 1 : 0;

        if (noiseConfirm >= 2)
        {
            noiseStarted = false;
            noiseConfirm = 0;
            refPitch = trackedPitch = f.pitch;

            if (std::abs (f.pitch + f.transpose - note) > 1.5)
            {
                endNoteHere (note, f.peakOffset, false);
                return;
            }
        }
    }

    // A dip in level and a rise out of it is a new syllable: the note starts again.
    peakTracker = std::max (0.995f * peakTracker, f.rms);

    if (! inDip && f.rms < 0.3f * peakTracker)
    {
        inDip = true;
        dipMin = f.rms;
    }
    else if (inDip)
    {
        dipMin = std::min (dipMin, f.rms);

        if (f.rms > std::max (0.45f * peakTracker, 2.5f * dipMin))
        {
            inDip = false;
            peakTracker = f.rms;
            endNoteHere (note, f.peakOffset, true);
            return;
        }
    }

    float pitch = f.pitch;

    if (! trackPitch (f, pitch))
        return;

    watchSteadyTone (pitch, f.confidence);

    double corrected = correctPitch (trackedPitch);
    nearestScaleNote = snapWithHold (trackedPitch);
    writeTrace ((float) (trackedPitch + f.transpose), (float) (corrected + f.transpose), (float) (note + 1));
    displayTrackedPitch = (float) (trackedPitch + f.transpose);
    displaySoundingPitch = (float) (corrected + f.transpose);
    double sounding = corrected + f.transpose;

    // Outside Instant entry the attack sits on the note's centre, then blends into the voice.
    const int holdMs = attackHoldMs.load();

    if (noteEntryMode.load() != instantEntry && holdMs > 0)
    {
        const double t = framesSinceOn * std::max (periodMs(), 0.5);

        if (t < holdMs)
        {
            const double a = juce::jlimit (0.0, 1.0, 2.0 * (t / holdMs - 0.5));
            sounding = note + (sounding - note) * a * a * (3.0 - 2.0 * a);
        }
    }

    if (! bendOrSwitch (f, sounding))
        return;

    sendRoutes (f);
}

bool VoiceEngine::trackPitch (const FrameView& f, float& pitch) noexcept
{
    const double period = periodMs();

    // A pitch that moves faster than a voice can, at a confidence that does not vouch for it, is
    // held back from the second such frame on.
    if (std::abs (pitch - refPitch) * 1000.0 / std::max (period, 1.0) > styleMaxSlew.load()
        && f.confidence < styleSolidClarity.load())
    {
        if (++slewCount >= 2)
        {
            jumpCandidate = 0.0;
            pitch = (float) refPitch;
        }
    }
    else
    {
        slewCount = 0;
    }

    const bool strong = f.rms >= 0.5f * peakTracker;

    if (pitch <= kLowestVoicePitch || ((double) pitch != refPitch && f.confidence < 0.8f * sensitivity.load()))
    {
        jumpCandidate = 0.0;
        return true;
    }

    const double jump = pitch - refPitch;

    if (std::abs (jump) <= kFreeTrackingSemitones)
    {
        const double next = (! strong && jump > kWeakRisePerFrame) ? refPitch + kWeakRisePerFrame : (double) pitch;
        refPitch = trackedPitch = next;
        return true;
    }

    if (jump > 0.0 && ! strong)
        return true;

    if (jumpCandidate != 0.0 && std::abs (pitch - jumpCandidate) < 1.0 && strong)
    {
        refPitch = trackedPitch = pitch;
        jumpCandidate = 0.0;

        if (std::abs (jump) > splitInterval.load())
        {
            endNoteHere (heldNote.load(), f.peakOffset, true);
            return false;
        }

        return true;
    }

    jumpCandidate = pitch;
    return true;
}

void VoiceEngine::watchSteadyTone (float pitch, float confidence) noexcept
{
    const int window = (int) (kSteadyWindowMs / std::max (periodMs(), 1.0));
    steadyMin = std::min (steadyMin, pitch);
    steadyMax = std::max (steadyMax, pitch);
    steadyConf += (confidence - steadyConf) * 0.05f;

    if (++steadyCount < window)
        return;

    if (steadyMax - steadyMin < kSteadyRange && steadyConf > kSteadyConfidence)
        steadyTone = true;

    restartSteadyWindow();
}

void VoiceEngine::restartSteadyWindow() noexcept
{
    steadyCount = 0;
    steadyMin = 1.0e9f;
    steadyMax = -1.0e9f;
    steadyConf = 0.0f;
}

double VoiceEngine::correctPitch (double sung) noexcept
{
    const double period = periodMs();
    tuneFade += ((tuneGate.load() ? 1.0 : 0.0) - tuneFade) * 0.25;
    const double strength = autoTuneAmount.load() * tuneFade;
    double corrected = sung;

    if (strength > 0.001)
    {
        const double d = snapWithHold (sung) - sung;
        framesNearTarget = std::abs (d) < 0.25 ? std::min (framesNearTarget + 1, 1000) : 0;

        // A note that has sat on its target a while is corrected more gently, as a singer would.
        const double a = juce::jlimit (0.0, 1.0, (framesNearTarget * period - 250.0) / 200.0);
        const double tau = std::max ((double) retuneMs.load(), 5.0) * (1.0 + 4.0 * humanizeAmt.load() * a * a * (3.0 - 2.0 * a));
        correctionState += (d - correctionState) * (1.0 - std::exp (-period / tau));
        corrected = sung + flexWeight (d) * strength * correctionState;
        periodCopy = (float) period;
    }

    const int window = juce::jlimit (1, kSmoothRingSize, pitchSmoothWin.load());

    if (smoothRingCount == kSmoothRingSize)
        std::copy (smoothRing.begin() + 1, smoothRing.end(), smoothRing.begin());
    else
        ++smoothRingCount;

    smoothRing[(size_t) smoothRingCount - 1] = corrected;

    if (window > 1 && smoothRingCount >= window)
    {
        std::array<double, kSmoothRingSize> sorted {};
        std::copy (smoothRing.begin() + smoothRingCount - window, smoothRing.begin() + smoothRingCount, sorted.begin());
        std::nth_element (sorted.begin(), sorted.begin() + window / 2, sorted.begin() + window);
        corrected = sorted[(size_t) (window / 2)];
    }

    return corrected;
}

bool VoiceEngine::bendOrSwitch (const FrameView& f, double sounding) noexcept
{
    const int note = heldNote.load();
    const double period = std::max (periodMs(), 0.5);
    const double offset = f.peak >= kBendGateFactor * gateOn.load() ? sounding - note : bendState;
    double target = 0.0;

    if (noteEntryMode.load() == staccatoEntry)
    {
        const bool preview = stacPreviewBend.load();

        if (preview && framesSinceOn * period < std::max (attackHoldMs.load(), 20))
            stacBend = juce::jlimit (-2.0, 2.0, sounding - note);

        target = preview ? stacBend : 0.0;
    }
    else if (bendPolicy.load() == 0)
    {
        // Past the bend range the synth cannot follow: the note ends and a new one takes the pitch.
        if (std::abs (offset) > 0.9 * bendRange.load())
        {
            if (heldNote.exchange (-1) == note)
                emit (juce::MidiMessage (0x8F, note, 0), sink);

            renoteFlag = true;
            framesSinceOn = -1;
            return false;
        }

        target = offset;
    }
    else if (! switchPlainNote (f, sounding))
    {
        return false;
    }

    glideBend (target);
    return true;
}

bool VoiceEngine::switchPlainNote (const FrameView& f, double sounding) noexcept
{
    const int note = heldNote.load();
    const int candidate = noteSnapKey.load() ? juce::jlimit (0, 127, snapFree (sounding))
                                             : juce::jlimit (0, 127, (int) std::lround (sounding));
    const double fromHeld = std::abs (sounding - note);
    const bool wanted = f.peak >= kBendGateFactor * gateOn.load() && candidate != note
                     && fromHeld > std::abs (sounding - candidate) + 0.2 && framesSinceOn >= 4
                     && fromHeld >= renoteCents.load() / 100.0;
    bool switchNow = false;

    if (const double step = renoteStepBeats.load(); step > 0.0)
    {
        double position = 0.0;

        if (transportPlaying.load())
        {
            position = beatPosition.load();
        }
        else
        {
            ownBeatClock += std::max (periodMs(), 0.5) / 1000.0 * std::max (tempoBpm.load(), 20.0) / 60.0;
            position = ownBeatClock;
        }

        const auto stepIndex = (long long) std::floor (position / step);
        switchNow = wanted && framesSinceOn >= 2 && stepIndex != renoteStepIndex;
        renoteStepIndex = stepIndex;
    }
    else
    {
        // Two frames in a row must want the other note: one is a wobble.
        renoteCount = wanted ? renoteCount + 1 : 0;
        switchNow = renoteCount >= 2;
    }

    if (! switchNow)
        return true;

    renoteCount = 0;

    if (renoteLegato.load())
    {
        emit (juce::MidiMessage (0x9F, candidate, lastVelocity), sink);
        emit (juce::MidiMessage (0x8F, note, 0), sink);
        logEvent (capturePosition.load() - kWindowSamples, NoteEvent::switchedNoteOn);
        heldNote = candidate;
        lastNote = candidate;
        framesSinceOn = 0;
        return false;
    }

    if (heldNote.exchange (-1) == note)
        emit (juce::MidiMessage (0x8F, note, 0), sink);

    renoteFlag = true;
    framesSinceOn = -1;
    return false;
}

//==================================================================================================
void VoiceEngine::processHeldUnvoiced (const FrameView& f) noexcept
{
    const int note = heldNote.load();
    writeTrace (-1.0f, -1.0f, (float) (note + 1));
    displayTrackedPitch = -1.0f;
    displaySoundingPitch = -1.0f;
    nearestScaleNote = -1;
    publishRouteInputs (f);

    if (! inDip)
    {
        inDip = true;
        dipMin = f.rms;
    }
    else
    {
        dipMin = std::min (dipMin, f.rms);
    }

    const double period = periodMs();
    auto& loud = routeState[loudRoute];

    // Pressure fades with the voice rather than stopping at once.
    if (pressureEnabled.load() && loud.lastSent > 12)
    {
        loud.value *= (float) std::exp (-period / std::max (0.3 * releaseMs.load(), 10.0));
        sendRouteValue (loud.value, loudRoute, sink);
        publishRouteOut (loudRoute, loud.value);
    }

    ++unvoicedFrames;

    if (unvoicedFrames * period > std::max ((double) releaseMs.load(), 10.0))
    {
        cooldownFrames = (int) (kCooldownMs / std::max (period, 1.0));
        // The note-off belongs where the silence began.
        flushHeldNote ((juce::int64) unvoicedFrames * frameHop.load() + kWindowSamples);
    }
}
