#include "voice/VoiceEngine.h"

namespace
{
struct RouteDefault
{
    bool on;
    int target;
    float amount;
};

// A new engine drives loudness (target -1) and mouth shape (CC74); the rest start switched off.
constexpr RouteDefault kRouteDefaults[VoiceEngine::kNumRoutes] = {
    { true, -1, 0.35f },  // loud
    { true, 74, 0.1f },   // mouth
    { false, 76, 0.1f },  // jaw
    { false, 75, 0.1f },  // tongue
    { false, 2, 0.25f },  // noise
    { false, 11, 0.15f }, // pitch
    { false, 16, 0.15f }, // growl
    { false, 3, 0.3f },   // reso
    { false, 1, 0.25f },  // bend
    { false, 2, 0.35f },  // clip
    { false, 16, 0.2f },  // punch
};
}

VoiceEngine::VoiceEngine()
{
    for (int i = 0; i < kNumRoutes; ++i)
    {
        routes[(size_t) i].on = kRouteDefaults[i].on;
        routes[(size_t) i].target = kRouteDefaults[i].target;
        routes[(size_t) i].amount = kRouteDefaults[i].amount;
    }
}
