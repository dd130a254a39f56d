#pragma once

#include "editor/ServiceRequest.h"

#include <functional>

/** ServiceRequest::get for a caller that must be able to break off a request blocked inside the
    network library. The stop flag is tested only between reads: a server that accepts the
    connection and never answers keeps the connect, or a read, waiting for its time-out.

    The stream is handed to `track` before it connects and nullptr once the request is done with
    it; between the two the caller may cancel() it from another thread, under a lock of its own
    that `track` takes too. A cancelled request ends as stopped when the stop flag is up, else as
    noConnection. `track` returning false for the stream (the caller is stopping) ends the request
    at once as stopped.

    statusCode, when given, receives the reply's HTTP status (0 when none arrived).
*/
namespace ServiceRequestInFlight
{
using Track = std::function<bool (juce::WebInputStream*)>;

ServiceRequest::Reply get (const juce::String& address, const ServiceRequest::Limits& limits,
                           const std::atomic<bool>& stop, const MillisecondClock& clock,
                           const Track& track, int* statusCode = nullptr);
} // namespace ServiceRequestInFlight
