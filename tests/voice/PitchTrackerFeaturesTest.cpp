/*
 * Tests the features a tracker frame carries besides its pitch, each against input whose answer
 * can be worked out by hand. Brightness, vowel match, jaw and tongue are read from frames of a
 * whole tracker fed with generated sound. The onset stage and the linear prediction are called
 * directly, with made-up flux and autocorrelation values that would be hard to get from audio.
 * Where templates are used, they are published before the samples are pushed, so that the frames
 * are matched against them.
 */
#include "voice/PitchTracker.h"

#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The timbre stages of the tracker's frame: brightness from the spectral centroid, the onset
// detector behind punch, the linear prediction behind the formants, the vowel-template match, and
// jaw and tongue waiting out the first voiced frames of a sound.

namespace
{
constexpr double kFeatureRate = 48000.0;

// Returns the frames completed by this push. The caller owns the tracker, so it can be prepared
// and given templates first.
std::vector<PitchTracker::Frame> trackedFrames (PitchTracker& tracker, const std::vector<float>& samples)
{
    std::vector<PitchTracker::Frame> frames;
    tracker.pushSamples (samples.data(), (int) samples.size(), frames);
    return frames;
}

/** An /a/: a 120 Hz sawtooth through resonators at 750 and 1200 Hz. */
std::vector<float> vowelA (int samples)
{
    return nvtest::throughResonators (nvtest::sawtoothWave ([] (double) { return 120.0; }, kFeatureRate, samples),
                                      kFeatureRate, { 750.0, 1200.0 });
}
} // namespace

TEST (PitchTrackerFeatures, BrightnessSpansTheCentroidsFrom450To1500Hz)
{
    // 300 and 3000 Hz lie outside the range and show that brightness stops at 0 and 1.
    struct Case
    {
        double hz;
        float brightness;
    };
    // The sine's centroid is its own frequency; sqrt (450 x 1500) is the middle of the log scale.
    const Case cases[] = { { 300.0, 0.0f }, { 450.0, 0.0f }, { 821.6, 0.5f }, { 1500.0, 1.0f }, { 3000.0, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        PitchTracker tracker;
        ASSERT_TRUE (tracker.prepare (kFeatureRate, 1024));
        // Two hops of sound; the last frame is the one judged.
        const auto frames = trackedFrames (tracker, nvtest::sineWave (c.hz, kFeatureRate, 2048));
        EXPECT_NEAR (frames.back().brightness, c.brightness, 0.02f);
        EXPECT_NEAR (frames.back().noise, 0.0f, 0.01f);
    }
}

TEST (PitchTrackerFeatures, OnsetCompletesOnTheFluxFallAndThenRests)
{
    struct Case
    {
        const char* name;
        float confidence;
        std::vector<float> flux;
        // Indices into flux: the frames at which a punch is reported, which is at the fall and not
        // at the peak.
        std::vector<int> punchFrames;
    };

    // Frame 2 completes the first onset, frames 3 to 20 are the rest, frame 21 begins the next
    // onset and frame 22 completes it.
    std::vector<float> restThenAgain { 0.0f, 0.6f, 0.02f };
    restThenAgain.insert (restThenAgain.end(), 18, 0.6f); // the 18 frames after a punch begin nothing
    restThenAgain.insert (restThenAgain.end(), { 0.6f, 0.02f });

    const Case cases[] = {
        { "a rise, its peak, the fall", 0.3f, { 0.0f, 0.6f, 0.8f, 0.02f }, { 3 } },
        { "a clear pitch is no onset", 0.4f, { 0.0f, 0.6f, 0.8f, 0.02f }, {} },
        { "a flux that never falls is given up", 0.3f, std::vector<float> (20, 0.6f), {} },
        { "18 frames of rest, then the next onset", 0.3f, restThenAgain, { 2, 22 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One stage for the whole sequence, since an onset is built up over several frames.
        PitchTracker::OnsetStage onset;
        std::vector<int> punched;
        for (int i = 0; i < (int) c.flux.size(); ++i)
        {
            PitchTracker::Frame frame;
            frame.confidence = c.confidence;
            // The centroid rises by 1 Hz a frame, so it tells which frame it came from: in the
            // first case the strongest flux, 0.8, is at frame 2, or 1002 Hz. Frame 0's 1000 Hz
            // would mean the wrong frame was kept.
            onset.update (c.flux[(size_t) i], 1000.0f + (float) i, 0, frame);
            if (frame.punch > 0.0f)
            {
                punched.push_back (i);
                EXPECT_LE (frame.punch, 1.0f);
                EXPECT_GT (frame.punchCentroidHz, 1000.0f) << "the centroid of the strongest frame";
            }
        }
        EXPECT_EQ (punched, c.punchFrames);
    }
}

TEST (PitchTrackerFeatures, LinearPredictionFailsOnAutocorrelationsNoVoiceHas)
{
    struct Case
    {
        const char* name;
        // Autocorrelation at lags 0 to 4, which makes a predictor of order 4.
        std::vector<double> r;
        bool solves;
    };
    // With r[1] = r[0] the first step leaves a prediction error of 1 - 1 = 0, nothing to divide by
    // in the next. With 1.2 it would be 1 - 1.44, below zero, which no real signal gives.
    const Case cases[] = {
        { "first-order decay", { 1.0, 0.9, 0.81, 0.729, 0.6561 }, true },
        { "a reflection of 1", { 1.0, 1.0, 1.0, 1.0, 1.0 }, false },
        { "more alike than itself", { 1.0, 1.2, 0.5, 0.1, 0.0 }, false },
        { "no energy", { 0.0, 0.0, 0.0, 0.0, 0.0 }, false },
        { "negative energy", { -1.0, 0.0, 0.0, 0.0, 0.0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // As long as r: the order's coefficients plus the leading one at index 0.
        std::vector<double> a (c.r.size());
        EXPECT_EQ (PitchTracker::solveLinearPrediction (c.r.data(), (int) c.r.size() - 1, a.data()), c.solves);
        // The coefficients are read only after success; after a failure they mean nothing here.
        if (c.solves)
        {
            // x[n] = 0.9 x[n - 1] + e[n]: the predictor is 1 - 0.9 z^-1.
            EXPECT_NEAR (a[1], -0.9, 1e-12);
            // One past sample explains the decay fully, so the higher coefficients must vanish.
            for (size_t i = 2; i < a.size(); ++i)
                EXPECT_NEAR (a[i], 0.0, 1e-12);
        }
    }
}

TEST (PitchTrackerFeatures, VowelMatchAgainstThePublishedTemplates)
{
    // The shape this /a/ gives, to build templates from.
    std::array<float, PitchTracker::kBands> shapeOfA {};
    {
        // In a scope of its own, so the cases share the shape but no tracker state.
        PitchTracker tracker;
        ASSERT_TRUE (tracker.prepare (kFeatureRate, 1024));
        const auto frames = trackedFrames (tracker, vowelA (8192));
        ASSERT_TRUE (frames.back().hasShape);
        shapeOfA = frames.back().shape;
    }
    // The exact opposite of the sung shape, for templates that must lose the match.
    auto negated = shapeOfA;
    for (auto& v : negated)
        v = -v;

    struct Template
    {
        std::array<float, PitchTracker::kBands> shape;
        int vowel;
        float tongue, jaw;
    };
    // Index and coordinates of -1 mean no match. The margin expected is 1 when all templates
    // belong to one vowel, however many there are, and 0 when another vowel fits equally well.
    struct Case
    {
        const char* name;
        std::vector<Template> templates;
        int vowelIndex;
        float tongue, jaw, margin;
    };
    const Case cases[] = {
        { "no templates", {}, -1, -1.0f, -1.0f, 0.0f },
        { "one template: its own coordinates", { { shapeOfA, 2, 0.3f, 0.8f } }, 2, 0.3f, 0.8f, 1.0f },
        // A runner-up as alike as the best weighs as much: halfway, and no margin between them.
        { "two vowels alike", { { shapeOfA, 0, 0.0f, 0.0f }, { shapeOfA, 4, 1.0f, 1.0f } }, 0, 0.5f, 0.5f, 0.0f },
        // The unlike runner-up weighs e^-20 at most: the coordinates stay the best's.
        { "every template on one vowel", { { negated, 1, 0.9f, 0.9f }, { shapeOfA, 1, 0.2f, 0.4f }, { negated, 1, 0.7f, 0.1f } },
          1, 0.2f, 0.4f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker;
        ASSERT_TRUE (tracker.prepare (kFeatureRate, 1024));
        if (! c.templates.empty())
        {
            // The lambda fills the set in place. Its arrays run in parallel: entry t of each
            // describes the same template, and count says how many entries are valid. A refused
            // publish ends the test, since the match would then run on other templates.
            ASSERT_TRUE (tracker.getTemplateSets().tryPublishWith ([&c] (VowelTemplateSet& set) {
                set.count = (int) c.templates.size();
                for (size_t t = 0; t < c.templates.size(); ++t)
                {
                    set.shapes[t] = c.templates[t].shape;
                    set.vowelIndex[t] = c.templates[t].vowel;
                    set.tongue[t] = c.templates[t].tongue;
                    set.jaw[t] = c.templates[t].jaw;
                }
            }));
        }

        // Twelve hops, so that the stability has time to reach its full value by the last frame.
        const auto f = trackedFrames (tracker, vowelA (12 * 1024)).back();
        EXPECT_EQ (f.vowelIndex, c.vowelIndex);
        EXPECT_NEAR (f.vowelTongue, c.tongue, 1e-3f);
        EXPECT_NEAR (f.vowelJaw, c.jaw, 1e-3f);
        EXPECT_NEAR (f.vowelMargin, c.margin, 1e-3f);
        EXPECT_FLOAT_EQ (f.vowelStability, c.vowelIndex >= 0 ? 1.0f : 0.0f) << "eleven frames on one vowel";
        EXPECT_GE (f.jaw, 0.0f) << "the formants give the jaw with or without templates";
    }
}

TEST (PitchTrackerFeatures, JawAndTongueWaitOutTheFirstThreeVoicedFramesAfterAReset)
{
    PitchTracker tracker;
    ASSERT_TRUE (tracker.prepare (kFeatureRate, 1024));

    // A sound from construction, nine silent frames (a reset at the next voiced one), the sound again.
    std::vector<float> samples = vowelA (6 * 1024);
    samples.insert (samples.end(), 9 * 1024, 0.0f);
    const auto again = vowelA (6 * 1024);
    samples.insert (samples.end(), again.begin(), again.end());
    const auto frames = trackedFrames (tracker, samples);
    // One frame per hop: 6 voiced, 9 silent, 6 voiced. The indices below rely on this count.
    ASSERT_EQ (frames.size(), 21u);

    // The first frame of each sound: 0, and 6 + 9 = 15.
    for (const size_t first : { size_t { 0 }, size_t { 15 } })
    {
        SCOPED_TRACE (first);
        // The formants are there from the first frame, so a jaw and tongue of -1 come from the
        // wait and not from missing input.
        for (size_t i = first; i < first + 3; ++i)
        {
            EXPECT_GT (frames[i].f1Hz, 0.0f);
            EXPECT_GT (frames[i].f2Hz, 0.0f);
            EXPECT_EQ (frames[i].jaw, -1.0f);
            EXPECT_EQ (frames[i].tongue, -1.0f);
        }
        // The fourth voiced frame is the first to have both.
        EXPECT_GE (frames[first + 3].jaw, 0.0f);
        EXPECT_GE (frames[first + 3].tongue, 0.0f);
    }
}
