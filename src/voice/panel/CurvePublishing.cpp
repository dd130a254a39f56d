/*
 * Turns a table's publish call into a sink that keeps the newest curve and offers it again after a
 * refusal. The copies of a sink share one publisher and own it, while a waiting retry only
 * observes it, so dropping the last copy cancels the retry.
 */
#include "voice/panel/CurvePublishing.h"

#include "voice/InputRecorder.h"
#include "voice/ResponseCurveLut.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace CurvePublishing
{
namespace
{
/** The newest curve and whether a retry is on its way. Shared by the sink and a pending retry,
    which may outlive the pad; the table's owner (the processor) outlives both. */
class RetryingPublisher : public std::enable_shared_from_this<RetryingPublisher>
{
public:
    RetryingPublisher (TablePublish p, Schedule s) : publish (std::move (p)), schedule (std::move (s)) {}

    void offer (const float* values, int count)
    {
        latest.assign (values, values + count);
        attempt();
    }

private:
    void attempt()
    {
        // The publish runs even while a retry waits, so a newer curve can land early; the retry
        // then publishes the same curve again. With an empty schedule a refused curve is not
        // retried.
        if (publish (latest.data(), (int) latest.size()) || retryPending || ! schedule)
            return;

        // Set before the call, so that a schedule running its retry at once can still clear it.
        retryPending = true;
        std::weak_ptr<RetryingPublisher> weak = shared_from_this();

        schedule ([weak]
        {
            if (auto self = weak.lock())
            {
                // Cleared first, or another refusal would schedule no further retry.
                self->retryPending = false;
                self->attempt();
            }
        });
    }

    TablePublish publish;
    Schedule schedule;
    std::vector<float> latest;
    bool retryPending = false;
};
} // namespace

Schedule retryAfterDelay()
{
    return [] (std::function<void()> retry) { juce::Timer::callAfterDelay (kRetryMs, std::move (retry)); };
}

CurveSink withRetry (TablePublish publish, Schedule schedule)
{
    auto publisher = std::make_shared<RetryingPublisher> (std::move (publish), std::move (schedule));

    return [publisher] (const float* values, int count)
    {
        if (values != nullptr && count >= 2)
            publisher->offer (values, count);
    };
}

CurveSink toRouteTable (ResponseCurveLut& table, Schedule schedule)
{
    return withRetry ([&table] (const float* values, int count) { return table.publish (values, count); }, std::move (schedule));
}

CurveSink toInputDynamics (InputRecorder& recorder, Schedule schedule)
{
    return withRetry ([&recorder] (const float* values, int count) { return recorder.publishGainCurve (values, count); },
                      std::move (schedule));
}
} // namespace CurvePublishing
