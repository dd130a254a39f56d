/*
 * Plays one note by adding samples into the caller's stereo buffers. A note-on sets pitch,
 * envelopes and start phases. Each render call first works out block-wide values from the
 * settings, the expression and the route sums, then runs envelopes, oscillators, low-cut, filter
 * and output in short runs. Changes to the unison settings or the routes only set a stale flag,
 * which render and a fresh note-on clear by rebuilding the layout before they use it. Note-off and
 * kill only start a fade; the voice becomes inactive when render sees the amplitude envelope end.
 */
#include "instruments/BuiltInSynthVoice.h"

#include "instruments/VoiceRun.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.1415926535897932384626433832795;
/** Positive spread positions are pulled in by this factor. */
constexpr double kUpperSpreadScale = 0.97;
/** Offsets of the routes' detune (cents), blend and width below these leave the layout alone. */
constexpr double kDetuneOffsetTolerance = 0.001;
constexpr double kShapeOffsetTolerance = 0.0001;
/** Shorter glides than this jump straight to the note. */
constexpr double kMinGlideSeconds = 0.0001;
/** A filter mix this close to 1 is treated as fully filtered. */
constexpr double kFullMix = 0.999;
/** Side oscillators start this far apart (in cycles, per oscillator index / 7) on top of their
    random phase, so that even a randomness of 0 leaves them apart. */
constexpr double kPhaseStagger = 0.15;

// Takes the low 32 bits of the voice's own address, so voices side by side in memory draw
// different random phases.
std::uint32_t seedFromAddress (const void* address) noexcept
{
    const auto seed = (std::uint32_t) (reinterpret_cast<std::uintptr_t> (address) & 0xFFFFFFFFu) ^ 0xDEADBEEFu;
    return seed != 0 ? seed : 1u;
}

double curved (double value, double exponent) noexcept
{
    return exponent == 1.0 ? value : std::pow (value, exponent);
}
} // namespace

double unisonSpreadPosition (int index, int count) noexcept
{
    if (count <= 1)
        return 0.0;

    // Spaces the oscillators evenly over -1..1 before the upper half is pulled in: a count of 4
    // gives -1, -0.333, 0.323 and 0.97.
    const double p = (2.0 * index - (count - 1)) / (double) (count - 1);
    return p > 0.0 ? p * kUpperSpreadScale : p;
}

BuiltInSynthVoice::BuiltInSynthVoice()
    : randomState (seedFromAddress (this))
{
    filter.enabled = settings.filterOn;
    filter.type = settings.filterType;
}

// Every comparison needs the old settings, so all of them come before the copy. The filter's
// setters run only on a change, which spares its coefficients when the synth copies identical
// values in.
void BuiltInSynthVoice::applySettings (const Settings& s) noexcept
{
    if (s.unison != settings.unison || s.detune != settings.detune || s.blend != settings.blend
        || s.width != settings.width || s.macros != settings.macros)
        unisonStale = true;

    if (s.cutoff != settings.cutoff)
        filter.setCutoff (s.cutoff);

    const double resonance = s.resonance;
    const bool resonanceChanged = resonance != settings.resonance;

    if (s.drive != settings.drive)
        filter.setDrive (s.drive);

    settings = s;
    filter.enabled = s.filterOn;
    filter.type = s.filterType;

    // Has to follow the copy, because setResonance also writes the value into the settings.
    if (resonanceChanged)
        setResonance (resonance);
}

void BuiltInSynthVoice::setResonance (double value) noexcept
{
    settings.resonance = value;
    filter.setResonance (std::clamp (value, 0.0, 1.0));
}

void BuiltInSynthVoice::setRoutes (const SynthModRoute* newRoutes, int count) noexcept
{
    // A negative count becomes 0, and then the pointer is never read; routes past the limit are
    // dropped.
    const int used = std::clamp (count, 0, kMaxRoutes);
    routeCount = used;
    filterEnvelopeAsSource = false;

    for (int i = 0; i < used; ++i)
    {
        routes[(size_t) i] = newRoutes[i];

        // Counts a disabled route as well; that only keeps the filter envelope stepping in render.
        if (newRoutes[i].source == SynthModRoute::filterEnvelopeSource)
            filterEnvelopeAsSource = true;
    }

    unisonStale = true;
}

void BuiltInSynthVoice::reset (double newSampleRate) noexcept
{
    // Jumps to the set cutoff, so the smoothing doesn't sweep in from the last note's value.
    smoothedCutoff = settings.cutoff;
    sampleRate = newSampleRate;
    filter.setSampleRate (newSampleRate);
    amp.stop();
    filterEnvelope = {};
    active = false;
    filter.resetState();
    // Reseeding makes the same voice object repeat its sequence of start phases after each reset.
    randomState = seedFromAddress (this);
}

void BuiltInSynthVoice::updateUnison() noexcept
{
    unisonStale = false;
    const int n = std::clamp (settings.unison, 1, kMaxUnison);
    activeUnisonCount = n;

    // Cents to a frequency ratio: 25 cents give 2^(25/1200), about 1.0145. A route that pulls the
    // detune below 0 is held at 0, so the spread never turns over.
    const double spread = std::pow (2.0, std::max (0.0, settings.detune + detuneOffset) / 1200.0);
    const double b = std::clamp (settings.blend + blendOffset, 0.0, 1.0);
    // Equal-loudness fit: the centre fades and the sides rise as the blend opens.
    const double centreGain = 0.99785 - 0.55366 * b;
    const double sideGain = -0.73764 * b * b + 1.2841 * b + 0.044372;

    // An even count has two centre oscillators: 1 and 2 of 4, but only 2 of 5. With one or two
    // oscillators all are centre, so the blend cancels out in the normaliser.
    const auto isCentre = [n] (int i)
    {
        return n % 2 == 0 ? (i == n / 2 - 1 || i == n / 2) : i == (n - 1) / 2;
    };

    double sumOfSquares = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double g = isCentre (i) ? centreGain : sideGain;
        sumOfSquares += g * g;
    }

    // Scales the squared gains to a sum of 1, so that adding oscillators or moving the blend keeps
    // the power about level for unrelated phases.
    const double normaliser = sumOfSquares > 0.0 ? 1.0 / std::sqrt (sumOfSquares) : 1.0;
    const double w = std::clamp (settings.width + widthOffset, 0.0, 1.0);

    for (int i = 0; i < n; ++i)
    {
        auto& slot = unisonSlots[(size_t) i];
        const double p = unisonSpreadPosition (i, n);
        const double g = isCentre (i) ? centreGain : sideGain;
        // Constant-power pan: at full width p = -1 gives angle 0, all left, while p = 0 gives
        // pi/4, 0.7071 on each side. Since cos² + sin² = 1, the width doesn't disturb the
        // normalised power.
        const double theta = (w * p * 0.5 + 0.5) * kPi / 2.0;
        // Linear in frequency rather than in cents: with 25 cents the outer ratios are about
        // 0.9855 and 1.0141.
        slot.ratio = 1.0 + p * (spread - 1.0);
        slot.leftGain = (float) (std::cos (theta) * g * normaliser);
        slot.rightGain = (float) (std::sin (theta) * g * normaliser);
        slot.centre = isCentre (i);
    }
}

double BuiltInSynthVoice::nextRandomPhase() noexcept
{
    // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
    // generator repeat soonest, so the top 24 are used; dividing by 2^24 gives 0 up to, but not
    // including, 1.
    randomState = randomState * 1664525u + 1013904223u;
    return (randomState >> 8) * (1.0 / 16777216.0);
}

// audio thread: no allocation, no waiting
void BuiltInSynthVoice::noteOn (int midiNote, int midiVelocity) noexcept
{
    // Must be tested before the plain active case, since a releasing voice is active too. Phases,
    // filter state and glide note carry on, so the sound isn't cut and the pitch can glide from
    // where it is.
    if (active && amp.stage == AmpEnvelope::release)
    {
        note = midiNote;
        amp.resumeAttack();
        velocity = (float) midiVelocity / 127.0f;
        return;
    }

    if (active)
    {
        note = midiNote;
        velocity = (float) midiVelocity / 127.0f;
        return;
    }

    note = midiNote;
    active = true;
    amp.start();
    filterEnvelope = { AmpEnvelope::attack, 0.0 };
    velocity = (float) midiVelocity / 127.0f;
    glideNote = midiNote; // no glide out of silence
    filter.resetState();
    smoothedCutoff = settings.cutoff;

    // The loop below reads the oscillator count and the centre flags, so the layout has to be
    // current first.
    if (unisonStale)
        updateUnison();

    // Sets all seven phases, not just those in use, so an oscillator added by a higher unison
    // setting during the note starts from a defined phase.
    for (int i = 0; i < kMaxUnison; ++i)
    {
        double x = settings.startPhase;

        // With randomness 0 and start phase 0, oscillator 4 of 5 starts at 4 / 7 x 0.15, about
        // 0.086 cycles.
        if (i < activeUnisonCount && ! unisonSlots[(size_t) i].centre)
            x = nextRandomPhase() * settings.phaseRandomness + i / 7.0 * kPhaseStagger + settings.startPhase;

        phases[(size_t) i] = x - std::floor (x);
    }

    // The reset leaves these alone, so an old note's offset would otherwise leak into this one.
    lowCutStates = {};
}

// audio thread: no allocation, no waiting
void BuiltInSynthVoice::noteOff() noexcept
{
    if (! active)
        return;

    amp.beginRelease();
    filterEnvelope.stage = AmpEnvelope::release;
}

// audio thread: no allocation, no waiting
void BuiltInSynthVoice::kill() noexcept
{
    if (! active)
    {
        amp.stop();
        return;
    }

    // The voice stays active so that render can play the fade out. The filter envelope drops to
    // idle at level 0 at once; the cutoff smoothing softens that step.
    amp.beginFastRelease();
    filterEnvelope = {};
}

double BuiltInSynthVoice::getVelocityModValue() const noexcept
{
    // An amount of 0 always yields 1, making velocity irrelevant. Velocity 0.5 with curve 2 and
    // amount 0.5 gives 1 - 0.75 x 0.5 = 0.625. Render applies no velocity gain of its own, so
    // loudness follows velocity only through a level route.
    return 1.0 - (1.0 - curved (velocity, settings.velocityCurve)) * settings.velocityAmount;
}

double BuiltInSynthVoice::routeSourceValue (int source) const noexcept
{
    switch (source)
    {
        case SynthModRoute::macro1:
        case SynthModRoute::macro2:
        case SynthModRoute::macro3:
        // The source number itself is the index into the macros.
        case SynthModRoute::macro4:         return settings.macros[(size_t) source];
        case SynthModRoute::velocitySource: return getVelocityModValue();
        case SynthModRoute::pressureSource: return pressure;
        case SynthModRoute::slideSource:    return slide;
        default:                            return filterEnvelope.level;
    }
}

BuiltInSynthVoice::TargetSums BuiltInSynthVoice::evaluateRoutes() const noexcept
{
    TargetSums sums {};

    for (int i = 0; i < routeCount; ++i)
    {
        const auto& route = routes[(size_t) i];

        if (! route.enabled || route.target < 0 || route.target >= SynthModRoute::numTargets)
            continue;

        double v = routeSourceValue (route.source);

        // Maps 0..1 to -1..1: a source at 0.25 becomes -0.5, and a depth of 0.5 then adds -0.25.
        // Routes to one target add up unclamped; the users of the sums do the limiting.
        if (route.bipolar)
            v = 2.0 * v - 1.0;

        sums[(size_t) route.target] += v * route.depth;
    }

    return sums;
}

void BuiltInSynthVoice::advanceFilterEnvelope (double attackStep, double decayFactor, double releaseFactor) noexcept
{
    auto& env = filterEnvelope;

    switch (env.stage)
    {
        case AmpEnvelope::attack:
            env.level += attackStep;

            if (env.level >= 1.0 - AmpEnvelope::kAttackEndTolerance)
            {
                env.level = 1.0;
                env.stage = AmpEnvelope::decay;
            }
            break;

        case AmpEnvelope::decay:
            env.level = settings.filterEnvSustain + (env.level - settings.filterEnvSustain) * decayFactor;

            // Also true when the sustain setting is raised above the current level during the
            // decay; the level then jumps to the sustain.
            if (env.level - settings.filterEnvSustain <= AmpEnvelope::kDecayEndDistance)
            {
                env.level = settings.filterEnvSustain;
                env.stage = AmpEnvelope::sustain;
            }
            break;

        case AmpEnvelope::sustain:
            // Read again each sample, so a changed sustain setting takes effect on a held note.
            env.level = settings.filterEnvSustain;
            break;

        case AmpEnvelope::release:
            env.level *= releaseFactor;

            // Multiplying alone only approaches 0, so a threshold ends the release and returns the
            // envelope to idle.
            if (env.level <= AmpEnvelope::kSilenceLevel)
                env = {};
            break;

        default:
            break;
    }
}

void BuiltInSynthVoice::updateFilterCutoff (double cutoffContribution, int numSamples) noexcept
{
    // All sources add in octaves, so they scale the cutoff by the same ratio wherever it is set.
    // Amount 2 at envelope level 0.5 adds one octave: 1000 Hz becomes 2000 Hz. The envelope level
    // is the one left by the previous render call.
    const double octaves = settings.filterEnvAmount * filterEnvelope.level
                         + 2.0 * curved (pressure, settings.pressureCurve) * settings.pressureToCutoff
                         + 2.5 * curved (slide, settings.slideCurve) * settings.slideToCutoff
                         + cutoffContribution
                         + getVelocityModValue() * settings.velocityToCutoff;

    const double target = std::clamp (settings.cutoff * std::exp2 (octaves), SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz);
    // The exponential takes the block length into account, so the speed doesn't depend on the
    // block size. For 480 samples at 48 kHz it covers 1 - exp (-0.01 / 0.015), about 49 % of the
    // way.
    smoothedCutoff += (target - smoothedCutoff) * (1.0 - std::exp (-numSamples / (sampleRate * kCutoffSmoothingSeconds)));
    filter.setCutoff (std::clamp (smoothedCutoff, SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz));
}

// audio thread: no allocation, no waiting
void BuiltInSynthVoice::render (float* left, float* right, int numSamples) noexcept
{
    // Without a wave bank the envelopes stand still too, so the note waits instead of running out.
    if (! active || waveBank == nullptr || numSamples <= 0)
        return;

    if (unisonStale)
        updateUnison();

    const double fs = sampleRate;

    if (settings.glideSeconds > kMinGlideSeconds)
        glideNote = note + (glideNote - note) * std::exp (-numSamples / (settings.glideSeconds * fs));
    else
        glideNote = note;

    const double frequency = std::exp2 ((settings.octave * 12 + glideNote + pitchBend + settings.semitones - 69) / 12.0)
                           * settings.tuningReference;

    const int numOscillators = activeUnisonCount;
    std::array<double, kMaxUnison> increments {};
    std::array<int, kMaxUnison> tableLevels {};

    // Audible pitches advance less than a cycle per sample, so the wrap is one subtraction;
    // only extreme transpositions or detunes need the general floor.
    bool incrementsBelowOneCycle = true;

    for (int i = 0; i < numOscillators; ++i)
    {
        const double increment = frequency * unisonSlots[(size_t) i].ratio / fs;
        increments[(size_t) i] = increment;
        tableLevels[(size_t) i] = WavetableBank::levelForIncrement (increment);
        incrementsBelowOneCycle = incrementsBelowOneCycle && increment >= 0.0 && increment < 1.0;
    }

    // Coefficient of a one-pole low-pass at the fundamental, whose output is subtracted further
    // down; 440 Hz at 48 kHz gives about 0.056. A single oscillator has no beating to remove and
    // skips it.
    const double lowCut = numOscillators >= 2 ? 1.0 - std::exp (-2.0 * kPi * frequency / fs) : 0.0;

    const auto sums = evaluateRoutes();
    const double detuneContribution = 100.0 * sums[SynthModRoute::detuneTarget];
    const double blendContribution = sums[SynthModRoute::blendTarget];
    const double widthContribution = sums[SynthModRoute::widthTarget];

    // Compares with the offsets last applied, not last seen, so a slow drift adds up until it
    // crosses the tolerance instead of being missed.
    if (std::abs (detuneContribution - detuneOffset) > kDetuneOffsetTolerance
        || std::abs (blendContribution - blendOffset) > kShapeOffsetTolerance
        || std::abs (widthContribution - widthOffset) > kShapeOffsetTolerance)
    {
        detuneOffset = detuneContribution;
        blendOffset = blendContribution;
        widthOffset = widthContribution;
        updateUnison(); // new gains at once; this call keeps the increments above
    }

    filter.setResonance (std::clamp (settings.resonance + sums[SynthModRoute::resonanceTarget], 0.0, 1.0));
    filter.setDrive (std::clamp (settings.drive + sums[SynthModRoute::driveTarget], 0.0, 1.0));

    const double levelContribution = sums[SynthModRoute::levelTarget];
    // A contribution of 1 means four times the gain, -0.5 means half. Modulation alone never
    // reaches silence.
    const float levelFactor = levelContribution == 0.0 ? 1.0f : (float) std::exp2 (2.0 * levelContribution);

    const double pan = std::clamp ((expressionPan - 0.5) * 2.0 + settings.basePan, -1.0, 1.0);
    // Balance, not constant power: the centre leaves both channels at 1, and pan 0.5 halves the
    // left while the right stays at 1.
    const float leftPan = (float) std::min (1.0 - pan, 1.0);
    const float rightPan = (float) std::min (1.0 + pan, 1.0);

    if (filter.enabled)
        updateFilterCutoff (4.0 * sums[SynthModRoute::cutoffTarget], numSamples);

    const float mix = (float) std::clamp (settings.filterMix + sums[SynthModRoute::filterMixTarget], 0.0, 1.0);
    const bool fullyFiltered = mix >= kFullMix;

    const auto ampRates = AmpEnvelope::makeRates (settings.amp, fs);
    // Steps the envelope only if the cutoff or a route can read it.
    const bool filterEnvelopeRuns = settings.filterEnvAmount != 0.0 || filterEnvelopeAsSource;
    double envAttackStep = 0.0, envDecayFactor = 0.0, envReleaseFactor = 0.0;

    if (filterEnvelopeRuns)
    {
        envAttackStep = AmpEnvelope::linearStep (settings.filterEnvAttack, fs);
        envDecayFactor = AmpEnvelope::exponentialFactor (settings.filterEnvDecay, fs);
        envReleaseFactor = AmpEnvelope::exponentialFactor (settings.filterEnvRelease, fs);
    }

    const auto& bank = *waveBank;

    // The block goes through in short runs, stage by stage (envelopes, oscillators, low-cut,
    // filter, output), so the filter's integrators stay in registers over a run instead of
    // travelling through memory every sample. Each sample sees the same arithmetic in the same
    // order as one sample at a time would.
    for (int runStart = 0; runStart < numSamples; runStart += kRunLength)
    {
        // The last run takes the rest: 150 samples go as 64, 64 and 22.
        const int runLength = std::min (kRunLength, numSamples - runStart);
        VoiceRun::Samples<kRunLength> gains, l, r;

        // Envelopes first: they decide how many samples of the run still sound.
        int sounding = 0;
        bool ended = false;

        for (; sounding < runLength; ++sounding)
        {
            const bool stillSounding = amp.advance (ampRates);

            if (filterEnvelopeRuns)
                advanceFilterEnvelope (envAttackStep, envDecayFactor, envReleaseFactor);

            if (! stillSounding)
            {
                // The sample on which the envelope ends is not played; `sounding` counts only
                // those before it and can be 0.
                ended = true;
                break;
            }

            gains[(size_t) sounding] = (float) amp.level * levelFactor;
        }

        for (int k = 0; k < sounding; ++k)
        {
            float sumLeft = 0.0f, sumRight = 0.0f;

            for (int i = 0; i < numOscillators; ++i)
            {
                auto& phase = phases[(size_t) i];
                // Advances before reading, so the first sample lies one increment past the start
                // phase.
                phase += increments[(size_t) i];

                if (incrementsBelowOneCycle)
                    phase = phase >= 1.0 ? phase - 1.0 : phase;
                else
                    phase -= std::floor (phase);
                const float s = bank.read (tableLevels[(size_t) i], phase);
                sumLeft += unisonSlots[(size_t) i].leftGain * s;
                sumRight += unisonSlots[(size_t) i].rightGain * s;
            }

            if (numOscillators >= 2)
            {
                // The state follows the slow part of the sum; subtracting it leaves the rest. Each
                // channel has its own state, kept between calls.
                lowCutStates[0] += (sumLeft - lowCutStates[0]) * lowCut;
                sumLeft = (float) (sumLeft - lowCutStates[0]);
                lowCutStates[1] += (sumRight - lowCutStates[1]) * lowCut;
                sumRight = (float) (sumRight - lowCutStates[1]);
            }

            l[(size_t) k] = sumLeft;
            r[(size_t) k] = sumRight;
        }

        VoiceRun::throughFilter (filter, l, r, sounding, mix, fullyFiltered);
        VoiceRun::addTo (left + runStart, right + runStart, gains, l, r, sounding, leftPan, rightPan);

        // Checked after the output step, so the last audible samples are still added. The rest of
        // the buffers stays as it was.
        if (ended)
        {
            active = false;
            return;
        }
    }
}
