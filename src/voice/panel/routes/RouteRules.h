#pragma once

#include <juce_core/juce_core.h>

#include <array>

class NorvalentoAudioProcessor;

/** The ROUTES tab's names, texts and destination codes as plain values: what each route is
    called, what its switch and SMOOTH knob explain, and how a destination code and the
    destination box's items map to each other. The panel applies them to its controls; tests
    read them without a panel. */
namespace routerules
{
constexpr int kNumRoutes = 11;
constexpr int kLoud = 0, kJaw = 2, kTongue = 3, kNoise = 4, kBend = 8, kPunch = 10;

/** "LOUD" .. "PUNCH"; the index is clamped to 0..10, so a negative one reads "LOUD". */
const char* voiceRouteName (int index) noexcept;

/** The tooltip of a route's on/off switch: what the route measures and what to map it to. */
const char* routeToggleTip (int route) noexcept;
/** The tooltip of a route's SMOOTH knob (PUNCH's slot is its decay). */
const char* routeSmoothTip (int route) noexcept;
/** The caption label under a route's SMOOTH knob: "Smooth", "Decay" for PUNCH. */
const char* routeSmoothCaption (int route) noexcept;

/** The rows' "Learn" button tooltip. */
extern const char* const kLearnTip;
/** The destination boxes' tooltip. */
extern const char* const kTargetTip;

/** The destination box: item 1 "Pressure (Z)" and 2 "Slide CC74 (Y)" under "Per-note (MPE)",
    items 3..10 the global CCs under "Global CC". */
constexpr int kNumTargetItems = 10, kPressureItem = 1, kLastTargetItem = 10;
constexpr std::array<int, kNumTargetItems> kTargetCodes { -1, 74, 1, 2, 3, 11, 16, 10, 75, 76 };
extern const std::array<const char*, kNumTargetItems> kTargetTexts;

/** The code an item stores: ids 1..9 as listed, every other id CC76. */
int routeTargetCode (int itemId) noexcept;
/** The item a stored code shows: every negative code is per-note pressure, a listed code its
    item, any other code the last item, CC76 (the box has no place for it). */
int routeTargetItemId (int code) noexcept;
/** The destination's short name for messages: "Pressure (Z)" for any negative code, "Slide CC74
    (Y)", "CC10 Pan", "CC1 Mod", "CC2 Breath", else "CC" and the number. */
juce::String routeTargetName (int code);

/** Sends route's destination once with value 0..1, on the channels its "CC channel" choice
    picks (an index outside 0..9 sends PUNCH's destination on both channels). The messages go
    through the message thread's own live lane into the audio thread: the voice analysis thread
    is the one writer of the other, so a test value sent while the user sings loses nothing.
    Message thread. Returns the number of messages sent. */
int sendRouteTestValue (NorvalentoAudioProcessor& processor, int route, float value);
} // namespace routerules
