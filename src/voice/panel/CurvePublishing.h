#pragma once

#include <functional>

class InputRecorder;
class ResponseCurveLut;

/** How a curve pad's samples reach the tables the engine reads on its own threads. Both tables are
    double-buffered: a publish the reader refuses (it still holds the half the previous publish
    retired) is tried again shortly with the newest curve, so a quick drag never leaves the engine on
    a stale curve. Free of the GUI; message thread only. */
namespace CurvePublishing
{
/** Writes count values into a table; false when the table refused them for now. */
using TablePublish = std::function<bool (const float* values, int count)>;
/** Takes a pad's samples (the shape of CurvePad::onCurveChanged). */
using CurveSink = std::function<void (const float* values, int count)>;
/** Runs a retry later on the message thread. */
using Schedule = std::function<void (std::function<void()> retry)>;

/** How long a refused publish waits: the reader holds a half for one frame or block, far less. */
constexpr int kRetryMs = 50;

/** The retry delay on the framework's timer. */
Schedule retryAfterDelay();

/** A sink that publishes through publish and, when refused, schedules one retry of the newest
    curve at a time. Values fewer than two are ignored. */
CurveSink withRetry (TablePublish publish, Schedule schedule = retryAfterDelay());

/** A route's response table: the 33 samples, clamped, into its free half. */
CurveSink toRouteTable (ResponseCurveLut& table, Schedule schedule = retryAfterDelay());

/** The recorder's input dynamics table: the samples resampled to its 65 points. */
CurveSink toInputDynamics (InputRecorder& recorder, Schedule schedule = retryAfterDelay());
} // namespace CurvePublishing
