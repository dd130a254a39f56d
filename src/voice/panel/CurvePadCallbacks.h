#pragma once

#include "voice/panel/VoicePanelState.h"

#include <array>
#include <functional>

class CurvePad;
class InputRecorder;
class VoiceEngine;

/** What the voice panel's twelve curve pads are wired to: the input dynamics pad (`PadDyn`) feeds
    the recorder's 65-point dynamics table and shows the NOTE ON and NOTE OFF gates as markers; the
    eleven route pads feed their route's response table and show the route's live input and, for
    the first eight routes, the output the engine holds while no note sounds.

    Every curve reaches the analysis thread only through those double-buffered tables. A publish the
    reader refuses (it still holds the half the last one retired) is tried again 50 ms later with the
    newest curve, so a quick drag never leaves the engine on a stale curve. Message thread only. */
namespace CurvePadCallbacks
{
constexpr int kNumPads = VoicePanelState::kNumPads;
/** The pads in the editor's `curvePadPoints` order; 0 is `PadDyn`. */
enum PadIndex
{
    padDyn, padLoud, padMouth, padNoise, padTongue, padJaw, padPitch, padGrowl, padReso, padBend, padClip, padPunch
};

/** The voice route a pad shapes (VoiceEngine's route index), -1 for `PadDyn`. */
int routeForPad (int padIndex) noexcept;

/** Whether a route's pad shows the held output: the first eight routes (LOUD .. RESO); BEND, CLIP
    and PUNCH show their input only. */
bool routeShowsHeldOutput (int route) noexcept;

/** A linear level as the input pad's 0..1 axis: -60 dB (floor 0.001) .. 0 dB. */
float levelToPadUnit (float linearLevel) noexcept;
/** A gate level on that axis; 0 for a gate of 0 (off). */
float gateToPadUnit (float gate) noexcept;
/** A position on that axis as the NOTE ON / NOTE OFF knob's dB value. */
float padUnitToDb (float unit) noexcept;

/** Moves the NOTE ON (which 0) or NOTE OFF (1) knob to a dB value with a synchronous notification,
    so that the knob's own callback stores the gate. */
using MoveGateKnob = std::function<void (int which, float db)>;

/** The input pad: curve to the recorder's dynamics table, live input from the recorder's level,
    markers from the engine's gates, marker drags through moveGateKnob. Sets the axis labels. */
void installInputPad (CurvePad& pad, InputRecorder& recorder, VoiceEngine& engine, MoveGateKnob moveGateKnob);

/** A route pad (route 0..10): curve to the route's response table, live input and, for the first
    eight routes, holding while no note sounds and the route's output. */
void installRoutePad (CurvePad& pad, VoiceEngine& engine, int route);

/** The panel's wiring of all twelve pads in order: the callbacks first, then each pad bound to its
    list of `curvePadPoints`, so a list holding a loaded curve reaches the engine at once. */
void installAll (const std::array<CurvePad*, kNumPads>& pads, std::array<VoicePanelState::PadCurve, kNumPads>& curvePadPoints,
                 InputRecorder& recorder, VoiceEngine& engine, MoveGateKnob moveGateKnob);

/** Resets the input pad to the five points of the response-curve box's item (ids 1..6, others
    clamped), which publishes the curve. */
void applyInputCurvePreset (CurvePad& inputPad, int presetItemId);
} // namespace CurvePadCallbacks
