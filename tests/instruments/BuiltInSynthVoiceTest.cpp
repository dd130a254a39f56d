/*
 * Tests a single synth voice, its envelope and its unison layout directly, without MIDI or the
 * synth around them. A test fills in Settings, gets a prepared voice from makeVoice, sets
 * expression fields if needed, starts a note and renders into buffers of its own. Many checks
 * count samples, so they depend on the 48 kHz rate, where 1 ms is 48 samples. The voices share two
 * wavetable banks that are built once and stay alive for the whole run.
 */
#include "instruments/BuiltInSynthVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// The first call builds both banks, whichever is asked for. Being static they outlive the voices,
// which hold a plain pointer to them. Any number other than 0 selects the saw.
const WavetableBank& bank (int which)
{
    static const auto sine = std::make_unique<WavetableBank> (buildSineBank());
    static const auto saw = std::make_unique<WavetableBank> (buildSawBank());
    return which == 0 ? *sine : *saw;
}

std::unique_ptr<BuiltInSynthVoice> makeVoice (const BuiltInSynthVoice::Settings& settings, int wave = 0)
{
    auto voice = std::make_unique<BuiltInSynthVoice>();
    voice->applySettings (settings);
    voice->waveBank = &bank (wave);
    voice->reset (kRate);
    return voice;
}

// With the filter off, the output depends on oscillator, envelope and gains alone, which permits
// exact comparisons between voices.
BuiltInSynthVoice::Settings plainSettings()
{
    BuiltInSynthVoice::Settings s;
    s.filterOn = false;
    return s;
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo renderVoice (BuiltInSynthVoice& voice, int numSamples)
{
    // The vectors start at zero, so the result is the voice's own output whether render adds to
    // the buffer or overwrites it.
    Stereo out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    voice.render (out.left.data(), out.right.data(), numSamples);
    return out;
}

/** Renders sample by sample until the amp envelope reaches the stage (at most a second). */
void renderUntilStage (BuiltInSynthVoice& voice, int stage)
{
    // Single-sample steps stop at the first sample of the wanted stage. Larger blocks could run
    // past it, and a short stage might be missed altogether.
    for (int n = 0; n < (int) kRate && voice.amp.stage != stage; ++n)
        renderVoice (voice, 1);

    // A fatal assertion needs a function that returns void, and it leaves just this helper, not
    // the test that called it.
    ASSERT_EQ (voice.amp.stage, stage);
}

// Advances a fresh envelope until it leaves the attack and returns the number of steps. The last
// step counts too, so an attack of zero seconds takes 1. The upper limit ends the loop if the
// attack never finishes.
int samplesToFinishAttack (double sampleRate, double attackSeconds)
{
    AmpEnvelope::Shape shape;
    shape.attackSeconds = attackSeconds;
    const auto rates = AmpEnvelope::makeRates (shape, sampleRate);
    AmpEnvelope env;
    env.start();
    int samples = 0;

    while (env.stage == AmpEnvelope::attack && samples < 1000000)
    {
        env.advance (rates);
        ++samples;
    }

    return samples;
}
} // namespace

// The positions are spaced evenly from -1 to 1, and those above zero are then scaled by 0.97. For
// index 2 of 4 the even position is 2 * 2 / 3 - 1 = 1 / 3, which becomes 0.97 / 3. The slight
// imbalance keeps the upper and lower oscillators from being exact mirror images. A lone
// oscillator sits at 0.
TEST (BuiltInSynthVoice, UnisonSpreadPositions)
{
    EXPECT_EQ (unisonSpreadPosition (0, 1), 0.0);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (0, 4), -1.0);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (1, 4), -1.0 / 3.0);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (2, 4), 0.97 / 3.0);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (3, 4), 0.97);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (3, 7), 0.0);
    EXPECT_DOUBLE_EQ (unisonSpreadPosition (6, 7), 0.97);
}

TEST (BuiltInSynthVoice, UnisonLayout)
{
    // One oscillator sits in the centre at equal power, whatever the blend.
    for (const double blend : { 0.0, 0.3, 0.75, 1.0 })
    {
        auto s = plainSettings();
        s.blend = blend;
        auto voice = makeVoice (s);
        // Called directly so that the layout can be inspected without playing a note.
        voice->updateUnison();
        const auto& slot = voice->getUnisonSlots()[0];
        // Equal power in the centre means a gain of sqrt (0.5) on both sides, so that the squares
        // add up to 1.
        EXPECT_NEAR (slot.leftGain, 0.70710678f, 1e-6f) << blend;
        EXPECT_NEAR (slot.rightGain, 0.70710678f, 1e-6f) << blend;
        EXPECT_EQ (slot.ratio, 1.0);
        EXPECT_TRUE (slot.centre);
    }

    // Two are both centre oscillators, at the ends of the detune spread.
    auto s = plainSettings();
    s.unison = 2;
    s.detune = 100.0;
    auto two = makeVoice (s);
    two->updateUnison();
    // The detune of 100 cents gives c = 1.059463. The spread is linear in the frequency ratio, not
    // in cents: the lower oscillator gets 1 - 0.059463 = 0.940537, not 1 / c = 0.943874, and the
    // upper one 1 + 0.97 * 0.059463 = 1.057679.
    const double c = std::pow (2.0, 100.0 / 1200.0);
    EXPECT_TRUE (two->getUnisonSlots()[0].centre && two->getUnisonSlots()[1].centre);
    EXPECT_DOUBLE_EQ (two->getUnisonSlots()[0].ratio, 1.0 - (c - 1.0));
    EXPECT_DOUBLE_EQ (two->getUnisonSlots()[1].ratio, 1.0 + 0.97 * (c - 1.0));

    // Five: one centre, the gains normalised to unit power, width 0 puts every oscillator in the
    // middle of the stereo field.
    s.unison = 5;
    s.width = 0.0;
    auto five = makeVoice (s);
    five->updateUnison();
    EXPECT_EQ (five->getActiveUnisonCount(), 5);
    double power = 0.0;

    for (int i = 0; i < 5; ++i)
    {
        const auto& slot = five->getUnisonSlots()[(size_t) i];
        // With an odd count just the middle index, here 2, is the centre.
        EXPECT_EQ (slot.centre, i == 2) << i;
        EXPECT_NEAR (slot.leftGain, slot.rightGain, 1e-6f) << i;
        // Power is summed over both sides of all five oscillators, so changing the count does not
        // change the loudness by this measure.
        power += (double) slot.leftGain * slot.leftGain + (double) slot.rightGain * slot.rightGain;
    }

    EXPECT_NEAR (power, 1.0, 1e-5);
}

TEST (BuiltInSynthVoice, AttackLastsItsTimeInSamples)
{
    struct Case { double rate; double seconds; int samples; };
    // The expected count is rate times seconds, rounded up to a whole sample, and never less than
    // one.
    const Case cases[] = {
        { 48000.0, 0.005, 240 },
        { 48000.0, 0.01, 480 },
        { 96000.0, 0.005, 480 },
        { 44100.0, 0.01, 441 },
        { 44100.0, 0.005, 221 }, // 220.5 samples: the level passes 1 on the 221st
        { 48000.0, 0.0, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (samplesToFinishAttack (c.rate, c.seconds), c.samples) << c.rate << " Hz, " << c.seconds << " s";
}

TEST (BuiltInSynthVoice, ZeroHoldStartsTheDecayOnTheSecondSampleAfterTheAttack)
{
    AmpEnvelope::Shape shape;
    const auto rates = AmpEnvelope::makeRates (shape, kRate);
    AmpEnvelope env;
    env.start();

    while (env.stage == AmpEnvelope::attack)
        env.advance (rates);

    // The last attack step lands on exactly 1 and leaves the attack stage. The next step just
    // passes through the empty hold into decay without touching the level, and the one after that
    // is the first to lower it.
    EXPECT_EQ (env.level, 1.0);
    env.advance (rates);
    EXPECT_EQ (env.stage, AmpEnvelope::decay);
    EXPECT_EQ (env.level, 1.0);
    env.advance (rates);
    EXPECT_LT (env.level, 1.0);
}

TEST (BuiltInSynthVoice, ReleaseFollowsItsCurve)
{
    struct Case { double curve; double levelHalfway; };
    // Halfway through, the level is the starting level times 0.5^curve. From 0.8 that is 0.4 for
    // curve 1, 0.025 for curve 5 and about 0.566 for curve 0.5.
    const Case cases[] = { { 1.0, 0.5 }, { 5.0, std::pow (0.5, 5.0) }, { 0.5, std::sqrt (0.5) } };

    for (const auto& c : cases)
    {
        AmpEnvelope::Shape shape;
        shape.releaseSeconds = 0.01; // 480 samples
        shape.releaseCurve = c.curve;
        const auto rates = AmpEnvelope::makeRates (shape, kRate);
        AmpEnvelope env;
        // The level is set by hand, without an attack, because a release falls from wherever the
        // level stands when it begins.
        env.level = 0.8;
        env.beginRelease();

        for (int n = 0; n < 240; ++n)
            env.advance (rates);

        EXPECT_NEAR (env.level, 0.8 * c.levelHalfway, 1e-9) << c.curve;
    }
}

TEST (BuiltInSynthVoice, NoteOnDuringReleaseResumesTheAttackFromTheCurrentLevel)
{
    auto s = plainSettings();
    // Both releases are much longer than the 2000 samples rendered below, so both envelopes are
    // still falling when the second note arrives.
    s.filterEnvAmount = 1.0; // the filter envelope runs
    s.filterEnvRelease = 1.0;
    s.amp.releaseSeconds = 0.5;
    auto voice = makeVoice (s);
    voice->noteOn (60, 100);
    renderUntilStage (*voice, AmpEnvelope::sustain);

    voice->noteOff();
    renderVoice (*voice, 2000);
    const double level = voice->amp.level;
    // A copy by value, so the second note cannot change what it is compared with.
    const auto filterEnvelope = voice->filterEnvelope;
    ASSERT_GT (level, 0.01);
    ASSERT_LT (level, 0.7);
    ASSERT_EQ (filterEnvelope.stage, AmpEnvelope::release);

    voice->noteOn (64, 20);
    EXPECT_EQ (voice->amp.stage, AmpEnvelope::attack);
    EXPECT_EQ (voice->amp.level, level);
    // The two envelopes are treated differently: the amp envelope goes back to its attack, while
    // the filter envelope carries on with its release.
    EXPECT_EQ (voice->filterEnvelope.stage, filterEnvelope.stage);
    EXPECT_EQ (voice->filterEnvelope.level, filterEnvelope.level);
    EXPECT_EQ (voice->note, 64);
    EXPECT_FLOAT_EQ (voice->velocity, 20.0f / 127.0f);

    renderVoice (*voice, 1);
    // The attack adds a fixed 1 / 240 per sample, so from a raised level it reaches the top sooner
    // than a full attack would. Starting again from zero would be heard as a click.
    EXPECT_NEAR (voice->amp.level, level + 1.0 / 240.0, 1e-12);
}

TEST (BuiltInSynthVoice, NoteOnDuringSustainOnlyMovesThePitch)
{
    auto s = plainSettings();
    s.glideSeconds = 0.1;
    auto voice = makeVoice (s);
    voice->noteOn (60, 100);
    renderUntilStage (*voice, AmpEnvelope::sustain);
    const double phase = voice->getPhase (0);

    voice->noteOn (72, 50);
    EXPECT_EQ (voice->amp.stage, AmpEnvelope::sustain);
    // An unchanged phase means the oscillator runs on without a jump in the waveform.
    EXPECT_EQ (voice->getPhase (0), phase);
    EXPECT_EQ (voice->note, 72);

    renderVoice (*voice, 480); // 10 ms of a 100 ms glide
    // The glide closes the distance exponentially, with the glide time as its time constant. After
    // 10 of 100 ms, 12 * e^-0.1 = 10.858 semitones remain, which puts the pitch at 61.142.
    EXPECT_NEAR (voice->getGlideNote(), 72.0 - 12.0 * std::exp (-0.1), 1e-9);
    EXPECT_EQ (voice->amp.stage, AmpEnvelope::sustain);
}

TEST (BuiltInSynthVoice, AnEnvelopeEndingMidBlockLeavesTheRestSilent)
{
    auto s = plainSettings();
    s.amp.releaseSeconds = 0.001; // 48 samples
    auto voice = makeVoice (s, 1);
    voice->noteOn (57, 100);
    renderUntilStage (*voice, AmpEnvelope::sustain);
    voice->noteOff();

    const auto out = renderVoice (*voice, 512);
    EXPECT_FALSE (voice->active);
    EXPECT_EQ (voice->amp.stage, AmpEnvelope::idle);
    // Sample 10 lies within the 48-sample release and must still sound, so the zeros further on
    // come from the envelope's end and not from a silent voice.
    EXPECT_NE (out.left[10], 0.0f);

    for (size_t n = 48; n < out.left.size(); ++n)
    {
        ASSERT_EQ (out.left[n], 0.0f) << n;
        ASSERT_EQ (out.right[n], 0.0f) << n;
    }
}

TEST (BuiltInSynthVoice, KillFadesWithinAFewMilliseconds)
{
    auto voice = makeVoice (plainSettings());
    // Killing an idle voice must leave it idle. Starting a fade here would mark a silent voice as
    // active.
    voice->kill();
    EXPECT_EQ (voice->amp.stage, AmpEnvelope::idle);
    EXPECT_FALSE (voice->active);

    voice->noteOn (60, 100);
    renderUntilStage (*voice, AmpEnvelope::sustain);
    voice->kill();
    EXPECT_TRUE (voice->amp.fastRelease);
    EXPECT_EQ (voice->filterEnvelope.stage, AmpEnvelope::idle);

    // Leaves some room beyond the short fade. The flag has to be cleared when the fade ends, so
    // that it does not carry over to the next note.
    renderVoice (*voice, 240); // 5 ms
    EXPECT_FALSE (voice->active);
    EXPECT_FALSE (voice->amp.fastRelease);
}

TEST (BuiltInSynthVoice, RoutesReachTheirTargets)
{
    auto s = plainSettings();
    s.macros[0] = 1.0;
    auto plain = makeVoice (s);
    auto routed = makeVoice (s);
    auto ignored = makeVoice (s);

    // A +1 level contribution (source value 1, depth 1, not bipolar) is two octaves of gain: x 4.
    const SynthModRoute level { SynthModRoute::macro1, SynthModRoute::levelTarget, 1.0, false, true };
    routed->setRoutes (&level, 1);

    // Targets 9 and -1 lie outside the known targets and must be skipped without being used as an
    // index. The third route is valid apart from being switched off.
    const SynthModRoute nowhere[] = {
        { SynthModRoute::macro1, 9, 1.0, false, true },
        { SynthModRoute::macro1, -1, 1.0, false, true },
        { SynthModRoute::macro1, SynthModRoute::levelTarget, 1.0, false, false }, // disabled
    };
    ignored->setRoutes (nowhere, 3);

    for (auto* voice : { plain.get(), routed.get(), ignored.get() })
        voice->noteOn (69, 100);

    const auto a = renderVoice (*plain, 512);
    const auto b = renderVoice (*routed, 512);
    const auto c = renderVoice (*ignored, 512);

    for (size_t n = 0; n < 512; ++n)
    {
        // Exact equality is possible because a factor of 4 changes just the exponent of a float
        // and causes no rounding. It also relies on the three fresh voices starting at the same
        // phase.
        ASSERT_EQ (b.left[n], 4.0f * a.left[n]) << n;
        ASSERT_EQ (c.left[n], a.left[n]) << n;
    }

    // Bipolar: a source of 0.5 adds nothing, so the level stays.
    auto half = s;
    half.macros[0] = 0.5;
    auto centred = makeVoice (half);
    // A bipolar route maps the source by 2 * value - 1, so 0.5 becomes 0 and the gain stays at 2^0
    // = 1 whatever the depth.
    const SynthModRoute bipolar { SynthModRoute::macro1, SynthModRoute::levelTarget, 0.5, true, true };
    centred->setRoutes (&bipolar, 1);
    auto reference = makeVoice (half);
    centred->noteOn (69, 100);
    reference->noteOn (69, 100);
    EXPECT_EQ (renderVoice (*centred, 64).left, renderVoice (*reference, 64).left);
}

TEST (BuiltInSynthVoice, RoutesFlagTheFilterEnvelopeAndMarkTheLayoutStale)
{
    auto voice = makeVoice (plainSettings());
    voice->updateUnison();
    EXPECT_FALSE (voice->isUnisonStale());

    // Twenty routes exceed the sixteen a voice can take, and the rest are dropped. The
    // filter-envelope route sits at index 3, among those kept.
    std::vector<SynthModRoute> many (20, SynthModRoute { SynthModRoute::pressureSource, SynthModRoute::cutoffTarget, 0.5, false, true });
    many[3].source = SynthModRoute::filterEnvelopeSource;
    voice->setRoutes (many.data(), (int) many.size());
    EXPECT_EQ (voice->getRouteCount(), 16);
    EXPECT_TRUE (voice->readsFilterEnvelope());
    // A new list can change what feeds detune or width, so the layout computed before no longer
    // counts as current.
    EXPECT_TRUE (voice->isUnisonStale());

    many[3].source = 12; // reads the envelope too, but only source 7 starts it running
    // The second list has to take the flag back as well. A flag that could just be set would keep
    // the envelope running for nothing.
    voice->setRoutes (many.data(), 4);
    EXPECT_FALSE (voice->readsFilterEnvelope());
}

TEST (BuiltInSynthVoice, VelocityAsARouteSource)
{
    auto s = plainSettings();
    s.velocityCurve = 2.0;
    s.velocityAmount = 0.5;
    auto voice = makeVoice (s);
    voice->noteOn (60, 64);
    const double v = 64.0 / 127.0;
    // The curve is the exponent, so v = 64 / 127 becomes 0.254. The amount then blends between
    // full level and that value: 1 - 0.746 * 0.5 = 0.627.
    EXPECT_NEAR (voice->getVelocityModValue(), 1.0 - (1.0 - v * v) * 0.5, 1e-6);
}

TEST (BuiltInSynthVoice, AFreshNoteKeepsTheExpressionSentBeforeIt)
{
    auto voice = makeVoice (plainSettings());
    // MPE controllers send a note's expression just before its note-on. If noteOn reset these
    // fields, the note would begin with the wrong pitch and timbre.
    voice->pitchBend = 0.25;
    voice->pressure = 0.6;
    voice->slide = 0.3;
    voice->noteOn (69, 100);
    EXPECT_EQ (voice->pitchBend, 0.25);
    EXPECT_EQ (voice->pressure, 0.6);
    EXPECT_EQ (voice->slide, 0.3);
}

TEST (BuiltInSynthVoice, PanSumsBaseAndExpression)
{
    struct Case { double basePan; double expressionPan; bool leftSilent; bool rightSilent; };
    // The two pans use different scales: the base runs from -1 to 1, the expression from 0 to 1
    // with 0.5 in the middle. The sum is basePan + 2 * expressionPan - 1, so 0.5 with 0.25 gives
    // 0.5 - 0.5 = 0, the centre.
    const Case cases[] = {
        { 0.0, 0.5, false, false },
        { 1.0, 0.5, true, false },
        { 0.0, 0.0, false, true },
        { -0.5, 0.25, false, true },  // both halfway left: -1
        { 0.5, 0.25, false, false },  // they cancel
    };

    for (const auto& c : cases)
    {
        auto s = plainSettings();
        s.basePan = c.basePan;
        auto voice = makeVoice (s);
        voice->expressionPan = c.expressionPan;
        voice->noteOn (69, 100);
        const auto out = renderVoice (*voice, 256);
        // The largest value is enough without taking magnitudes: 256 samples hold more than two
        // cycles of the 440 Hz sine, so a sounding side has positive samples.
        const auto peak = [] (const std::vector<float>& x) { return *std::max_element (x.begin(), x.end()); };
        EXPECT_EQ (peak (out.left) == 0.0f, c.leftSilent) << c.basePan << ", " << c.expressionPan;
        EXPECT_EQ (peak (out.right) == 0.0f, c.rightSilent) << c.basePan << ", " << c.expressionPan;
    }
}

TEST (BuiltInSynthVoice, CutoffFollowsEnvelopeExpressionAndVelocity)
{
    struct Case { double envAmount; double pressure; double slide; double velocityToCutoff; int velocity; double octaves; };
    // The last field is the expected shift in octaves from the base cutoff of 500 Hz. Pressure 0.5
    // times two octaves gives 1, or 1000 Hz; slide 0.4 times 2.5 also gives 1; an envelope amount
    // of -1 halves the cutoff to 250 Hz.
    const Case cases[] = {
        { 0.0, 0.0, 0.0, 0.0, 100, 0.0 },
        { 2.0, 0.0, 0.0, 0.0, 100, 2.0 },  // the filter envelope holds at its sustain of 1
        { -1.0, 0.0, 0.0, 0.0, 100, -1.0 },
        { 0.0, 0.5, 0.0, 0.0, 100, 1.0 },  // two octaves at full pressure
        { 0.0, 0.0, 0.4, 0.0, 100, 1.0 },  // two and a half at full slide
        { 0.0, 0.0, 0.0, 1.5, 127, 1.5 },
    };

    for (const auto& c : cases)
    {
        auto s = plainSettings();
        s.filterOn = true;
        s.cutoff = 500.0;
        s.filterEnvAmount = c.envAmount;
        s.filterEnvSustain = 1.0;
        s.velocityToCutoff = c.velocityToCutoff;
        auto voice = makeVoice (s);
        voice->pressure = c.pressure;
        voice->slide = c.slide;
        voice->noteOn (60, c.velocity);
        renderVoice (*voice, 48); // past the filter envelope's attack

        // 40 blocks of 240 samples are 200 ms, about 13 times the smoothing time, so what is left
        // of the difference is far below the tolerance.
        for (int block = 0; block < 40; ++block) // 15 ms smoothing: 200 ms settles it
            renderVoice (*voice, 240);

        EXPECT_NEAR (std::log2 (voice->getSmoothedCutoff() / 500.0), c.octaves, 1e-3)
            << c.envAmount << " " << c.pressure << " " << c.slide << " " << c.velocityToCutoff;
        // The filter receives the smoothed value limited to 20 to 20000 Hz. These cases stay
        // between 250 and 2000 Hz, so the two must be equal here.
        EXPECT_EQ (voice->filter.getCutoff(), std::clamp (voice->getSmoothedCutoff(), 20.0, 20000.0));
    }
}
