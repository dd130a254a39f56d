/*
 * Supplies the fixed texts of the voice routes, translates between a target box's item ids and the
 * codes the engine stores, and sends one test value out along a route. Text lookups clamp the
 * route number before indexing a table, so a bad number still yields a string. Target codes are
 * negative for pressure and otherwise shown as a controller number. The test send reads the
 * route's current target and scope from the engine, lets panelcallbacks build the messages and
 * pushes them to the processor.
 */
#include "voice/panel/routes/RouteRules.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"

namespace routerules
{
namespace
{
// The controller numbers that routeTargetName shows with a worded label instead of a bare number.
constexpr int kSlideCode = 74, kPanCode = 10, kModCode = 1, kBreathCode = 2;

// Indexed by route number, in the same order as both tip tables below. A new route needs an entry
// in each, because a std::array given too few initialisers fills the rest with null pointers.
const std::array<const char*, kNumRoutes> kNames { "LOUD", "OPEN", "JAW", "TONGUE", "NOISE", "PITCH",
                                                   "GROWL", "RESO", "BEND", "CLIP", "PUNCH" };

const std::array<const char*, kNumRoutes> kToggleTips {
    "Loudness (dB-mapped) drives MPE channel pressure.",
    "Spectral brightness centroid (oo=0, ee=1) - the simple 1-D vowel dial. Use JAW+TONGUE for the true 2-D vowel space; all three are mappable at once.",
    "LPC formant F1 - jaw openness, ABSOLUTE 250-900 Hz (formants don't follow pitch). Map to a bandpass over that range, KEYTRACK OFF. Pairs with TONGUE/F2 for the full vowel space.",
    "LPC formant F2 - tongue front/back, ABSOLUTE 700-2500 Hz (formants don't follow pitch - that's why vowels survive a melody). Map to a bandpass sweeping that range, KEYTRACK OFF. With JAW on F1 (250-900 Hz) the two recreate the vowel space.",
    "Voicelessness - breath, /s/ /sh/ /f/, anything loud but unpitched - drives CC2. Map CC2 to your synth's noise oscillator level; map it INVERTED to osc A/B level for a pitched<->noise crossfade.",
    "Absolute register: where the performance sits between C2 and C6 (transpose applied). Map to anything that should follow how HIGH you are - brightness, width, sample morph.",
    "Period-doubling depth - vocal fry / false-fold growl. The tracker already measures it (it's what octave-error logic fights); map to ring-mod amount, FM depth or drive and SNARL.",
    "Formant prominence: pressed/twangy phonation = sharp resonances (high), breathy/relaxed = wide (low). Map to your formant filter resonance or the inverse-bed's notch gain - vowels get MORE pronounced exactly when you pronounce them more.",
    "How far the voice is bent from the note it is sounding, +/-2 semitones with the middle meaning in tune. Different from PITCH, which is absolute register: PITCH says you are on a low A, BEND says you are pulling it down a semitone. Vibrato, scoops and falls all become modulation without caring what note they happen on.",
    "How hard you are driving the input into the ceiling - leaning into the mic as a performance gesture. Measured as the mean excess above a -3 dB knee rather than a clip count, so it rises smoothly instead of switching on. Our gain is floating point, so driving this parameter does NOT damage the recording: the take stays clean while the control reads hot. Map it to distortion drive or saturation.",
    "Plosive bursts - the release of /p/ /t/ /k/ - as an impulse. Detected by closure, then a broadband transient, then a return to silence: a fricative like /s/ is just as bright and just as unvoiced, and is rejected because it SUSTAINS rather than bursting. Map it to a transient shaper, distortion drive or filter envelope amount and sing \"puh puh puh\" for percussion with no drum programming. Set this route's record rate to Hard attacks or faster."
};

// The last entry describes a decay, not a lag, which matches the caption routeSmoothCaption gives
// kPunch.
const std::array<const char*, kNumRoutes> kSmoothTips {
    "Lag on the Pressure output: low = tight dynamics, high = steady macro control.",
    "Lag on the Mouth/Slide output: low = fast vowel articulation, high = smooth sweeps.",
    "Lag on the Jaw output. Keep LOW - consonant identity lives in fast formant movement.",
    "Lag on the Tongue output. Keep LOW - consonant identity lives in fast formant movement.",
    "Lag on the Noise output: low = crisp consonant bursts, high = washy swells.",
    "Lag on the Pitch route output.",
    "Lag on the Growl route output.",
    "Lag on the Reso output.",
    "Lag on the Bend output.",
    "Lag on the Clip output.",
    "How long each punch rings, 20 ms to 400 ms. An impulse has no meaningful lag-smoothing, so this slot is a decay rather than a Smooth: short is a click, long is a swell."
};

// Pulls a route number into the tables' range: -1 becomes 0, and kNumRoutes becomes kNumRoutes -
// 1.
size_t clampedRoute (int route) noexcept
{
    return (size_t) juce::jlimit (0, kNumRoutes - 1, route);
}
} // namespace

const char* const kLearnTip = "Put your synth in MIDI Learn, then click this. It sweeps this route's CC full range so the synth can see it - a route otherwise only moves when your voice moves it. Click again to stop.  In Serum: right-click a Macro knob, MIDI Learn, click this, then use that Macro as a mod-matrix source.";
const char* const kTargetTip = "Where this route's value goes - mix and match freely (noise to Slide, mouth to Pressure, anything).";

// The order matters: routeTargetName picks entries 0, 1, 2, 3 and 7 by literal index, so moving a
// text here means changing those indices too.
const std::array<const char*, kNumTargetItems> kTargetTexts { "Pressure (Z)", "Slide CC74 (Y)", "CC1 Mod", "CC2 Breath", "CC3",
                                                              "CC11 Expr", "CC16", "CC10 Pan", "CC75", "CC76" };

const char* voiceRouteName (int index) noexcept
{
    return kNames[clampedRoute (index)];
}

const char* routeToggleTip (int route) noexcept
{
    return kToggleTips[clampedRoute (route)];
}

const char* routeSmoothTip (int route) noexcept
{
    return kSmoothTips[clampedRoute (route)];
}

// Compares after clamping, so an out-of-range route gets the caption belonging to the same entry
// as its tip.
const char* routeSmoothCaption (int route) noexcept
{
    return clampedRoute (route) == (size_t) kPunch ? "Decay" : "Smooth";
}

// The forward mapping lives in panelcallbacks, while its inverse is the search below; the two must
// agree or a selection would not survive a round trip.
int routeTargetCode (int itemId) noexcept
{
    return panelcallbacks::routeTargetCode (itemId);
}

int routeTargetItemId (int code) noexcept
{
    // Every negative code is pressure to the engine, so the box must say so too.
    if (code < 0)
        return kPressureItem;

    // Item ids are one-based, so a code found at index 3 gives item 4. If a code were listed
    // twice, the first entry would win.
    for (size_t i = 0; i < kTargetCodes.size(); ++i)
        if (kTargetCodes[i] == code)
            return (int) i + 1;

    // A code that is not in the table still selects an item, the last one.
    return kLastTargetItem;
}

// Unlike the item lookup, this names a code that is not in the table by its own number.
juce::String routeTargetName (int code)
{
    if (code < 0)
        return kTargetTexts[0];

    // Code 74 gives "Slide CC74 (Y)", while 11 has no case and gives plain "CC11", without the
    // "Expr" of the table.
    switch (code)
    {
        case kSlideCode: return kTargetTexts[1];
        case kPanCode: return kTargetTexts[7];
        case kModCode: return kTargetTexts[2];
        case kBreathCode: return kTargetTexts[3];
        default: return "CC" + juce::String (code);
    }
}

// Returns how many messages were pushed; zero means nothing went out.
int sendRouteTestValue (NorvalentoAudioProcessor& processor, int route, float value)
{
    auto& engine = processor.voiceEngine;
    // A route below zero or above kPunch uses kPunch's target. This differs from clampedRoute,
    // which sends negative numbers to route 0.
    const auto index = (size_t) (route >= 0 && route < kPunch ? route : kPunch);
    // The scope is looked up with the route as given, so the range check must come before the
    // index; an out-of-range route gets scope 0.
    const int scope = juce::isPositiveAndBelow (route, kNumRoutes) ? engine.routeCcScope[(size_t) route].load() : 0;
    // Room for two messages, so the count returned by routeTestMessages must not exceed two.
    std::array<juce::MidiMessage, 2> messages;
    const int count = panelcallbacks::routeTestMessages (engine.routes[index].target.load(), scope, value, messages);

    // Pushed in the order they were built, and only the filled entries.
    for (int i = 0; i < count; ++i)
        processor.pushInterfaceLiveMidi (messages[(size_t) i]);

    return count;
}
} // namespace routerules
