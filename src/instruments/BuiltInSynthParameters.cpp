/*
 * Carries values between the threads that edit or display the synth and the thread that renders
 * it. Parameters travel as single atomics plus a generation counter; when the counter has moved,
 * the render thread rereads the set and hands it to the voices. Modulation routes live in a vector
 * under a mutex, and each published change sends a numbered, fixed-size table through the snapshot
 * publisher. In the other direction, the render leaves per-voice values and key masks in atomics,
 * which the panel getters read without touching the voices.
 */
#include "instruments/BuiltInSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The parameter setters, the route list and what the synth publishes for its panel.

namespace
{
// Marks an open end of a range passed to storeDouble. It is never stored itself, because
// storeDouble rejects non-finite values before it clamps.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// Enough for the single values here: parameters get their ordering from the generation counter,
// and display values need none among themselves.
constexpr auto kRelaxed = std::memory_order_relaxed;

// Guards the macro array against a bad index. getModSourceValues also uses it to tell macro
// sources from per-voice ones, since the lowest source numbers are the macro indices.
bool isValidMacroIndex (int index) noexcept
{
    return index >= 0 && index < BuiltInSynth::kNumMacros;
}
} // namespace

// Must come after the value is stored; bumped first, a render could record the new generation with
// the old value and not look again. The atomic add keeps setters on several threads from losing
// each other's counts.
void BuiltInSynth::markParametersChanged() noexcept
{
    // Release: the render that sees the new generation also sees the value stored before it.
    parameterGeneration.fetch_add (1, std::memory_order_release);
}

// Shared path of the floating-point setters. A rejected value leaves both the field and the
// generation alone, so the last good value stays in force. For example, setTune (500.0) stores
// 480.0, while setTune with NaN changes nothing.
void BuiltInSynth::storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept
{
    // Has to precede the clamp: NaN fails both of clamp's comparisons and would come out
    // unchanged, and an infinity would pass wherever the range is open.
    if (! std::isfinite (value))
        return;

    field.store (std::clamp (value, low, high), kRelaxed);
    markParametersChanged();
}

// Does no range check of its own; setters that need limits clamp before calling.
void BuiltInSynth::storeInt (std::atomic<int>& field, int value) noexcept
{
    field.store (value, kRelaxed);
    markParametersChanged();
}

// Gathers the parameters the voices need into one plain struct. Wave and output level are not in
// it: the wave becomes a bank pointer in applyPendingParameters, and the level acts through
// targetGain. The loads are separate, so a setter running meanwhile may be caught or missed; its
// generation bump brings another full read at a later render. A new voice parameter needs a line
// here, or its setter has no effect on the voices.
BuiltInSynthVoice::Settings BuiltInSynth::readSettings() const noexcept
{
    BuiltInSynthVoice::Settings s;
    s.amp.attackSeconds = stored.attack.load (kRelaxed);
    s.amp.holdSeconds = stored.hold.load (kRelaxed);
    s.amp.decaySeconds = stored.decay.load (kRelaxed);
    s.amp.sustainLevel = stored.sustain.load (kRelaxed);
    s.amp.releaseSeconds = stored.release.load (kRelaxed);
    s.amp.releaseCurve = stored.releaseCurve.load (kRelaxed);
    s.octave = stored.octave.load (kRelaxed);
    s.semitones = stored.semitones.load (kRelaxed);
    s.unison = stored.unison.load (kRelaxed);
    s.detune = stored.detune.load (kRelaxed);
    s.blend = stored.blend.load (kRelaxed);
    s.width = stored.width.load (kRelaxed);
    s.phaseRandomness = stored.phaseRandom.load (kRelaxed);
    s.startPhase = stored.phase.load (kRelaxed);
    s.tuningReference = stored.tune.load (kRelaxed);
    s.glideSeconds = stored.glide.load (kRelaxed);
    s.basePan = stored.pan.load (kRelaxed);
    s.filterOn = stored.filterOn.load (kRelaxed);
    s.filterType = stored.filterType.load (kRelaxed);
    s.cutoff = stored.filterCutoff.load (kRelaxed);
    s.resonance = stored.filterResonance.load (kRelaxed);
    s.drive = stored.filterDrive.load (kRelaxed);
    s.filterMix = stored.filterMix.load (kRelaxed);
    s.pressureToCutoff = stored.pressureToCutoff.load (kRelaxed);
    s.slideToCutoff = stored.slideToCutoff.load (kRelaxed);
    s.velocityToCutoff = stored.velocityToCutoff.load (kRelaxed);
    s.velocityAmount = stored.velocityAmount.load (kRelaxed);
    s.pressureCurve = stored.pressureCurve.load (kRelaxed);
    s.slideCurve = stored.slideCurve.load (kRelaxed);
    s.velocityCurve = stored.velocityCurve.load (kRelaxed);
    s.filterEnvAmount = stored.filterEnvAmount.load (kRelaxed);
    s.filterEnvAttack = stored.filterEnvAttack.load (kRelaxed);
    s.filterEnvDecay = stored.filterEnvDecay.load (kRelaxed);
    s.filterEnvSustain = stored.filterEnvSustain.load (kRelaxed);
    s.filterEnvRelease = stored.filterEnvRelease.load (kRelaxed);

    for (int i = 0; i < kNumMacros; ++i)
        s.macros[(size_t) i] = stored.macros[(size_t) i].load (kRelaxed);

    return s;
}

// audio thread: no allocation, no waiting
void BuiltInSynth::applyPendingParameters() noexcept
{
    // The generation is read before the values. A setter that stores during the copy bumps the
    // counter beyond this number, so the next call copies again and no change is lost. The acquire
    // pairs with the release in markParametersChanged.
    const auto generation = parameterGeneration.load (std::memory_order_acquire);

    // The counter starts at 1 and the applied number at 0, so the first call always copies the
    // defaults into the voices.
    if (generation == appliedParameterGeneration)
        return;

    appliedParameterGeneration = generation;
    const auto settings = readSettings();
    // The stored wave may be any integer; getWaveTable turns an unknown one into the sine, so the
    // pointer always names a real bank.
    const auto* bank = &getWaveTable (stored.wave.load (kRelaxed));

    // Idle voices and the spare are updated too, so a voice started later already has the current
    // settings.
    for (int i = 0; i < kNumAllVoices; ++i)
    {
        auto& voice = voiceAt (i);
        voice.applySettings (settings);
        voice.waveBank = bank;
    }
}

//==================================================================================================
void BuiltInSynth::setWave (int index) noexcept                 { storeInt (stored.wave, index); }
// Returns the index exactly as it was set, even one that names no wave and therefore sounds as the
// sine.
int BuiltInSynth::getWave() const noexcept                      { return stored.wave.load (kRelaxed); }
// Integer limits are applied here because storeInt stores what it gets: setOctave (5) is kept as
// 3.
void BuiltInSynth::setOctave (int octaves) noexcept             { storeInt (stored.octave, std::clamp (octaves, -3, 3)); }
int BuiltInSynth::getOctave() const noexcept                    { return stored.octave.load (kRelaxed); }
void BuiltInSynth::setSemitones (int semitones) noexcept        { storeInt (stored.semitones, std::clamp (semitones, -24, 24)); }
int BuiltInSynth::getSemitones() const noexcept                 { return stored.semitones.load (kRelaxed); }
// The lower limit of 1 keeps at least one oscillator per voice; the upper one is the voice's own
// maximum.
void BuiltInSynth::setUnison (int oscillators) noexcept         { storeInt (stored.unison, std::clamp (oscillators, 1, BuiltInSynthVoice::kMaxUnison)); }
int BuiltInSynth::getUnison() const noexcept                    { return stored.unison.load (kRelaxed); }
// Open at both ends, so negative cents are kept, but NaN and infinities are still dropped by
// storeDouble.
void BuiltInSynth::setDetune (double cents) noexcept            { storeDouble (stored.detune, cents, -kUnbounded, kUnbounded); }
double BuiltInSynth::getDetune() const noexcept                 { return stored.detune.load (kRelaxed); }
void BuiltInSynth::setBlend (double blend) noexcept             { storeDouble (stored.blend, blend, 0.0, 1.0); }
double BuiltInSynth::getBlend() const noexcept                  { return stored.blend.load (kRelaxed); }
void BuiltInSynth::setWidth (double width) noexcept             { storeDouble (stored.width, width, 0.0, 1.0); }
double BuiltInSynth::getWidth() const noexcept                  { return stored.width.load (kRelaxed); }
void BuiltInSynth::setPhase (double cycles) noexcept            { storeDouble (stored.phase, cycles, 0.0, 1.0); }
double BuiltInSynth::getPhase() const noexcept                  { return stored.phase.load (kRelaxed); }
void BuiltInSynth::setPhaseRandom (double amount) noexcept      { storeDouble (stored.phaseRandom, amount, 0.0, 1.0); }
double BuiltInSynth::getPhaseRandom() const noexcept            { return stored.phaseRandom.load (kRelaxed); }
void BuiltInSynth::setTune (double hz) noexcept                 { storeDouble (stored.tune, hz, 400.0, 480.0); }
double BuiltInSynth::getTune() const noexcept                   { return stored.tune.load (kRelaxed); }
// Like the other envelope times, limited only from below: a negative time becomes 0, and a long
// one is kept as given.
void BuiltInSynth::setAttack (double seconds) noexcept          { storeDouble (stored.attack, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getAttack() const noexcept                 { return stored.attack.load (kRelaxed); }
void BuiltInSynth::setHold (double seconds) noexcept            { storeDouble (stored.hold, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getHold() const noexcept                   { return stored.hold.load (kRelaxed); }
void BuiltInSynth::setDecay (double seconds) noexcept           { storeDouble (stored.decay, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getDecay() const noexcept                  { return stored.decay.load (kRelaxed); }
void BuiltInSynth::setSustain (double level) noexcept           { storeDouble (stored.sustain, level, 0.0, 1.0); }
double BuiltInSynth::getSustain() const noexcept                { return stored.sustain.load (kRelaxed); }
void BuiltInSynth::setRelease (double seconds) noexcept         { storeDouble (stored.release, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getRelease() const noexcept                { return stored.release.load (kRelaxed); }
void BuiltInSynth::setReleaseCurve (double exponent) noexcept   { storeDouble (stored.releaseCurve, exponent, 0.5, 8.0); }
double BuiltInSynth::getReleaseCurve() const noexcept           { return stored.releaseCurve.load (kRelaxed); }
void BuiltInSynth::setGlide (double seconds) noexcept           { storeDouble (stored.glide, seconds, 0.0, 2.0); }
double BuiltInSynth::getGlide() const noexcept                  { return stored.glide.load (kRelaxed); }
void BuiltInSynth::setPan (double pan) noexcept                 { storeDouble (stored.pan, pan, -1.0, 1.0); }
double BuiltInSynth::getPan() const noexcept                    { return stored.pan.load (kRelaxed); }
// Not clamped: the number reaches the voices through readSettings just as it was given.
void BuiltInSynth::setFilterType (int type) noexcept            { storeInt (stored.filterType, type); }
int BuiltInSynth::getFilterType() const noexcept                { return stored.filterType.load (kRelaxed); }
// The limits come from SynthFilter, so the parameter's range follows the filter's if those
// constants change.
void BuiltInSynth::setFilterCutoff (double hz) noexcept         { storeDouble (stored.filterCutoff, hz, SynthFilter::kMinCutoffHz, SynthFilter::kMaxCutoffHz); }
double BuiltInSynth::getFilterCutoff() const noexcept           { return stored.filterCutoff.load (kRelaxed); }
void BuiltInSynth::setFilterResonance (double amount) noexcept  { storeDouble (stored.filterResonance, amount, 0.0, 1.0); }
double BuiltInSynth::getFilterResonance() const noexcept        { return stored.filterResonance.load (kRelaxed); }
void BuiltInSynth::setFilterDrive (double amount) noexcept      { storeDouble (stored.filterDrive, amount, 0.0, 1.0); }
double BuiltInSynth::getFilterDrive() const noexcept            { return stored.filterDrive.load (kRelaxed); }
void BuiltInSynth::setFilterMix (double mix) noexcept           { storeDouble (stored.filterMix, mix, 0.0, 1.0); }
double BuiltInSynth::getFilterMix() const noexcept              { return stored.filterMix.load (kRelaxed); }
void BuiltInSynth::setPressureToCutoff (double amount) noexcept { storeDouble (stored.pressureToCutoff, amount, 0.0, 1.0); }
double BuiltInSynth::getPressureToCutoff() const noexcept       { return stored.pressureToCutoff.load (kRelaxed); }
void BuiltInSynth::setSlideToCutoff (double amount) noexcept    { storeDouble (stored.slideToCutoff, amount, 0.0, 1.0); }
double BuiltInSynth::getSlideToCutoff() const noexcept          { return stored.slideToCutoff.load (kRelaxed); }
void BuiltInSynth::setVelocityToCutoff (double octaves) noexcept { storeDouble (stored.velocityToCutoff, octaves, 0.0, 4.0); }
double BuiltInSynth::getVelocityToCutoff() const noexcept       { return stored.velocityToCutoff.load (kRelaxed); }
void BuiltInSynth::setVelocityAmount (double amount) noexcept   { storeDouble (stored.velocityAmount, amount, 0.0, 1.0); }
double BuiltInSynth::getVelocityAmount() const noexcept         { return stored.velocityAmount.load (kRelaxed); }
void BuiltInSynth::setPressureCurve (double exponent) noexcept  { storeDouble (stored.pressureCurve, exponent, 0.3, 3.5); }
double BuiltInSynth::getPressureCurve() const noexcept          { return stored.pressureCurve.load (kRelaxed); }
void BuiltInSynth::setSlideCurve (double exponent) noexcept     { storeDouble (stored.slideCurve, exponent, 0.3, 3.5); }
double BuiltInSynth::getSlideCurve() const noexcept             { return stored.slideCurve.load (kRelaxed); }
void BuiltInSynth::setVelocityCurve (double exponent) noexcept  { storeDouble (stored.velocityCurve, exponent, 0.3, 3.5); }
double BuiltInSynth::getVelocityCurve() const noexcept          { return stored.velocityCurve.load (kRelaxed); }
// Signed, unlike setVelocityToCutoff, whose range starts at 0: the envelope amount may be
// negative, down to -4 octaves.
void BuiltInSynth::setFilterEnvAmount (double octaves) noexcept { storeDouble (stored.filterEnvAmount, octaves, -4.0, 4.0); }
double BuiltInSynth::getFilterEnvAmount() const noexcept        { return stored.filterEnvAmount.load (kRelaxed); }
void BuiltInSynth::setFilterEnvAttack (double seconds) noexcept { storeDouble (stored.filterEnvAttack, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getFilterEnvAttack() const noexcept        { return stored.filterEnvAttack.load (kRelaxed); }
void BuiltInSynth::setFilterEnvDecay (double seconds) noexcept  { storeDouble (stored.filterEnvDecay, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getFilterEnvDecay() const noexcept         { return stored.filterEnvDecay.load (kRelaxed); }
void BuiltInSynth::setFilterEnvSustain (double level) noexcept  { storeDouble (stored.filterEnvSustain, level, 0.0, 1.0); }
double BuiltInSynth::getFilterEnvSustain() const noexcept       { return stored.filterEnvSustain.load (kRelaxed); }
void BuiltInSynth::setFilterEnvRelease (double seconds) noexcept { storeDouble (stored.filterEnvRelease, seconds, 0.0, kUnbounded); }
double BuiltInSynth::getFilterEnvRelease() const noexcept       { return stored.filterEnvRelease.load (kRelaxed); }

// Does by hand what storeInt does for integers, in the same order: value first, then the
// generation.
void BuiltInSynth::setFilterOn (bool on) noexcept
{
    stored.filterOn.store (on, kRelaxed);
    markParametersChanged();
}

bool BuiltInSynth::getFilterOn() const noexcept { return stored.filterOn.load (kRelaxed); }

// Leaves the generation alone, since the level is not among the voices' settings. The decibel
// value is kept for getLevelDb, and the linear gain derived from it goes to targetGain: -20 dB
// gives 0.1, -59 dB gives 0.
void BuiltInSynth::setLevelDb (float decibels) noexcept
{
    if (! std::isfinite (decibels))
        return;

    stored.levelDb.store (decibels, kRelaxed);
    targetGain.exchange (gainForLevelDb (decibels));
}

float BuiltInSynth::getLevelDb() const noexcept   { return stored.levelDb.load (kRelaxed); }
float BuiltInSynth::getTargetGain() const noexcept { return targetGain.load (kRelaxed); }

// With a bad index nothing is stored and the generation stays put, so no needless copy to the
// voices follows.
void BuiltInSynth::setMacro (int index, double value) noexcept
{
    if (isValidMacroIndex (index))
        storeDouble (stored.macros[(size_t) index], value, 0.0, 1.0);
}

double BuiltInSynth::getMacro (int index) const noexcept
{
    return isValidMacroIndex (index) ? stored.macros[(size_t) index].load (kRelaxed) : 0.0;
}

// Kept outside the generation scheme because readSettings does not include it. With the processor
// writing it before every block, a bump here would make every render copy all parameters again.
void BuiltInSynth::setMemberPitchBendRange (double semitones) noexcept
{
    if (std::isfinite (semitones))
        memberBendRange.store (semitones, kRelaxed);
}

double BuiltInSynth::getMemberPitchBendRange() const noexcept { return memberBendRange.load (kRelaxed); }

//==================================================================================================
std::vector<SynthModRoute> BuiltInSynth::getModRoutes() const
{
    // Held until the returned copy is built, so an edit on another thread cannot change the vector
    // halfway through.
    const std::lock_guard<std::mutex> lock (routeMutex);
    return routeList;
}

// The version moves with every publish, even one that leaves the list as it was, so true means
// "published since" rather than "different". Each destination vector needs its own seenVersion. A
// counter of 0 before the first publish matches routeVersion's start and copies nothing.
bool BuiltInSynth::refreshModRoutes (std::vector<SynthModRoute>& into, std::uint64_t& seenVersion) const
{
    const std::lock_guard<std::mutex> lock (routeMutex);

    if (seenVersion == routeVersion)
        return false;

    // assign reuses the capacity already there, which is what keeps a vector with reserved room
    // from allocating. List and version are read under one lock, so they belong together.
    into.assign (routeList.begin(), routeList.end());
    seenVersion = routeVersion;
    return true;
}

// Source and target together act as the key of a route, so adding an existing pair updates it in
// place. The enabled flag is not touched then: a route that was switched off stays off.
int BuiltInSynth::addModRoute (int source, int target, double depth, bool bipolar)
{
    if (! std::isfinite (depth))
        return -1;

    const std::lock_guard<std::mutex> lock (routeMutex);

    // Searched before the size check, so an existing pair can still be updated when the list is
    // full.
    for (size_t i = 0; i < routeList.size(); ++i)
    {
        auto& route = routeList[i];

        if (route.source == source && route.target == target)
        {
            route.depth = depth;
            route.bipolar = bipolar;
            publishRoutesLocked();
            return (int) i;
        }
    }

    // The limit equals the size of RouteTable's array, so a published table can hold the whole
    // list.
    if ((int) routeList.size() >= kMaxRoutes)
        return -1;

    routeList.push_back ({ source, target, depth, bipolar, true });
    publishRoutesLocked();
    return (int) routeList.size() - 1;
}

// Common path of the single-route edits. The index is checked under the lock, since the list could
// shrink between an earlier check and the edit. A bad index publishes nothing and leaves the
// version unchanged.
template <typename Edit>
void BuiltInSynth::editModRoute (int index, Edit&& edit)
{
    const std::lock_guard<std::mutex> lock (routeMutex);

    if (index >= 0 && index < (int) routeList.size())
    {
        // The edit runs with routeMutex held, so it must not call a method that locks it again;
        // std::mutex is not recursive.
        edit (routeList[(size_t) index]);
        publishRoutesLocked();
    }
}

void BuiltInSynth::setModRouteEnabled (int index, bool enabled)
{
    editModRoute (index, [enabled] (SynthModRoute& route) { route.enabled = enabled; });
}

void BuiltInSynth::setModRouteDepth (int index, double depth)
{
    // Tested before the clamp, which would let NaN through. A rejected depth neither takes the
    // lock nor publishes.
    if (std::isfinite (depth))
        editModRoute (index, [depth] (SynthModRoute& route) { route.depth = std::clamp (depth, -1.0, 1.0); });
}

void BuiltInSynth::setModRouteFlag (int index, bool bipolar)
{
    editModRoute (index, [bipolar] (SynthModRoute& route) { route.bipolar = bipolar; });
}

void BuiltInSynth::clearModRoutes()
{
    const std::lock_guard<std::mutex> lock (routeMutex);
    routeList.clear();
    // Publishes a table with a count of 0, which is how the voices learn to drop the routes they
    // had.
    publishRoutesLocked();
}

void BuiltInSynth::removeModRoute (int index)
{
    const std::lock_guard<std::mutex> lock (routeMutex);

    if (index < 0 || index >= (int) routeList.size())
        return;

    // Indices held by a caller go stale here: after removing route 1 of three, the former route 2
    // answers to index 1.
    routeList.erase (routeList.begin() + index);
    publishRoutesLocked();
}

void BuiltInSynth::publishModRoutes()
{
    const std::lock_guard<std::mutex> lock (routeMutex);
    publishRoutesLocked();
}

// The caller must already hold routeMutex, which guards both the list and routeVersion. It
// allocates a table each time, so it belongs to the editing side and not to the render path.
void BuiltInSynth::publishRoutesLocked()
{
    auto table = std::make_unique<RouteTable>();
    // Incremented before use, so the first published table carries version 1 and differs from the
    // render's initial appliedRouteVersion of 0.
    table->version = ++routeVersion;
    // Bounds the copy below to the fixed array; slots past the count keep their defaults and are
    // not to be read.
    table->count = std::min ((int) routeList.size(), kMaxRoutes);
    std::copy_n (routeList.begin(), table->count, table->routes.begin());
    // Ownership passes to the publisher, so the table must be complete by now and is not touched
    // afterwards.
    routePublisher.publish (std::move (table));
}

// audio thread: no allocation, no waiting
void BuiltInSynth::applyPendingRoutes() noexcept
{
    // The result is used without a null test, so acquire has to yield a table even before the
    // first edit.
    const auto* table = routePublisher.acquire();

    // Several edits between two renders collapse into one: only the latest table is seen, and its
    // version differs from the applied one. An unchanged version skips the work for every voice.
    if (table->version != appliedRouteVersion)
    {
        appliedRouteVersion = table->version;

        for (int i = 0; i < kNumAllVoices; ++i)
            voiceAt (i).setRoutes (table->routes.data(), table->count);
    }

    // Runs on both paths, matching each acquire with one release; the table is read only between
    // the two.
    routePublisher.release();
}

//==================================================================================================
// audio thread: no allocation, no waiting
void BuiltInSynth::publishVoiceDisplay() noexcept
{
    // The masks are built locally and stored once at the end, so a reader never sees a half-filled
    // one. They remain two separate stores, so a reader may briefly pair a new low mask with an
    // old high one.
    std::uint64_t low = 0, high = 0;

    for (int i = 0; i < kNumAllVoices; ++i)
    {
        const auto& voice = voiceAt (i);
        auto& out = published[(size_t) i];
        // Each field is its own atomic, so a reader may mix values from two renders. That suits a
        // display, but nothing should depend on the fields agreeing.
        out.active.store (voice.active, kRelaxed);
        out.ampStage.store (voice.amp.stage, kRelaxed);
        out.fastRelease.store (voice.amp.fastRelease, kRelaxed);
        // Kept apart from the plain velocity stored below: this one feeds getModSourceValues, the
        // other getVoiceDisplay.
        out.velocityModValue.store (voice.getVelocityModValue(), kRelaxed);
        out.pressure.store (voice.pressure, kRelaxed);
        out.slide.store (voice.slide, kRelaxed);
        out.filterEnvelopeLevel.store (voice.filterEnvelope.level, kRelaxed);
        out.ampLevel.store (voice.amp.level, kRelaxed);
        out.releaseProgress.store (voice.amp.releaseProgress, kRelaxed);
        out.cutoff.store (voice.getSmoothedCutoff(), kRelaxed);
        out.expressionPan.store (voice.expressionPan, kRelaxed);
        out.velocity.store ((double) voice.velocity, kRelaxed);

        // The range test also keeps the shifts valid, as shifting by a negative count or by 64 and
        // more is undefined. Key 60 sets bit 60 of the low mask, key 69 bit 5 of the high one; two
        // voices on one key set the same bit.
        if (voice.active && juce::isPositiveAndBelow (voice.note, 128))
        {
            if (voice.note < 64)
                low |= std::uint64_t { 1 } << voice.note;
            else
                high |= std::uint64_t { 1 } << (voice.note - 64);
        }
    }

    soundingKeysLow.store (low, kRelaxed);
    soundingKeysHigh.store (high, kRelaxed);
}

int BuiltInSynth::getModSourceValues (int source, std::array<double, 16>& values) const noexcept
{
    // Macros come from the stored parameters, not from the last render, so a new value shows at
    // once and with no voice sounding.
    if (isValidMacroIndex (source))
    {
        values[0] = getMacro (source);
        return 1;
    }

    int count = 0;

    // The fifteen voices fit in the sixteen slots; the second condition keeps the writes in bounds
    // if the voice count grows.
    for (int i = 0; i < kNumAllVoices && count < (int) values.size(); ++i)
    {
        const auto& voice = published[(size_t) i];

        // Skipped voices leave no gap: with voices 3 and 14 active, their values land in slots 0
        // and 1 and the result is 2. Slots from the count on are left untouched.
        if (! voice.active.load (kRelaxed))
            continue;

        switch (source)
        {
            case SynthModRoute::velocitySource:       values[(size_t) count] = voice.velocityModValue.load (kRelaxed); break;
            case SynthModRoute::pressureSource:       values[(size_t) count] = voice.pressure.load (kRelaxed); break;
            case SynthModRoute::slideSource:          values[(size_t) count] = voice.slide.load (kRelaxed); break;
            case SynthModRoute::filterEnvelopeSource: values[(size_t) count] = voice.filterEnvelopeLevel.load (kRelaxed); break;
            // An unknown source still gives one entry per active voice, each 0.
            default:                                  values[(size_t) count] = 0.0; break;
        }

        ++count;
    }

    return count;
}

int BuiltInSynth::getTopActiveVoiceState() const noexcept
{
    // Walks down from the highest ordinary voice and stops at the first active one: with voices 2
    // and 7 active, voice 7's stage is returned.
    for (int i = kNumVoices - 1; i >= 0; --i)
        if (published[(size_t) i].active.load (kRelaxed))
            return published[(size_t) i].ampStage.load (kRelaxed);

    const auto& spare = published[kSpareVoice];
    return spare.active.load (kRelaxed) ? spare.ampStage.load (kRelaxed) : 0;
}

BuiltInSynth::VoiceDisplay BuiltInSynth::getVoiceDisplay (int index) const noexcept
{
    // A bad index is pulled to the nearest voice instead of being refused: -1 shows voice 0, and
    // 99 shows the spare.
    const auto& voice = published[(size_t) std::clamp (index, 0, kSpareVoice)];
    VoiceDisplay shown;
    shown.active = voice.active.load (kRelaxed);
    shown.ampStage = voice.ampStage.load (kRelaxed);
    shown.fastRelease = voice.fastRelease.load (kRelaxed);
    shown.ampLevel = voice.ampLevel.load (kRelaxed);
    shown.releaseProgress = voice.releaseProgress.load (kRelaxed);
    shown.cutoff = voice.cutoff.load (kRelaxed);
    shown.expressionPan = voice.expressionPan.load (kRelaxed);
    shown.velocity = voice.velocity.load (kRelaxed);
    return shown;
}
