#include "editor/ServiceRequest.h"
#include "editor/ServiceRequestInFlight.h"

#include <algorithm>
#include <chrono>

namespace
{
// A read returns only when its whole chunk has arrived. Reads start small, so that a trickling
// server is noticed within a fraction of a second, double while each read comes back within
// kSlowRead and halve when one does not. Every read also has a fixed cost (the framework moves its
// buffered reply down by each read): a limit near that cost, or a fall back to the smallest size
// after one slow read, would pin a loaded machine at 32-byte reads and make a large reply
// quadratic.
constexpr size_t kSmallestChunk = 32;
constexpr size_t kLargestChunk = 64 * 1024;
constexpr auto kSlowRead = std::chrono::milliseconds (100);

ServiceRequest::Reply decode (const juce::MemoryBlock& body)
{
    auto* data = static_cast<const char*> (body.getData());
    auto size = body.getSize();

    if (size >= 3 && static_cast<unsigned char> (data[0]) == 0xef
        && static_cast<unsigned char> (data[1]) == 0xbb && static_cast<unsigned char> (data[2]) == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    if (size == 0)
        return { ServiceRequest::Outcome::received, {} };

    if (! juce::CharPointer_UTF8::isValidString (data, static_cast<int> (size)))
        return { ServiceRequest::Outcome::notText, {} };

    return { ServiceRequest::Outcome::received, juce::String::fromUTF8 (data, static_cast<int> (size)) };
}

bool transferBrokeOff (juce::InputStream& stream)
{
    auto* web = dynamic_cast<juce::WebInputStream*> (&stream);
    return web != nullptr && web->isError();
}

/** Opens the stream: a local file as the framework does, a web address as a WebInputStream
    made here so that track sees it before it connects. */
std::unique_ptr<juce::InputStream> openStream (const juce::URL& url, const ServiceRequest::Limits& limits,
                                               const ServiceRequestInFlight::Track& track, bool& tracked,
                                               bool& refused, int* statusCode)
{
    if (url.isLocalFile() || ! track)
    {
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (limits.connectionTimeoutMs)
                                 .withStatusCode (statusCode);
        return url.createInputStream (options);
    }

    auto web = std::make_unique<juce::WebInputStream> (url, false);

    if (limits.connectionTimeoutMs != 0)
        web->withConnectionTimeout (limits.connectionTimeoutMs);

    web->withNumRedirectsToFollow (5);  // the framework's default for a URL's stream

    if (! track (web.get()))
    {
        refused = true;
        return nullptr;
    }

    tracked = true;

    const bool connected = web->connect (nullptr);

    if (statusCode != nullptr)
        *statusCode = web->getStatusCode();

    if (! connected || web->isError())
    {
        tracked = false;
        track (nullptr);  // before the stream goes, so that no cancel can reach it
        return nullptr;
    }

    return web;
}

ServiceRequest::Reply fetch (const juce::String& address, const ServiceRequest::Limits& limits,
                             const std::atomic<bool>& stop, const MillisecondClock& clock,
                             const ServiceRequestInFlight::Track& track, int* statusCode)
{
    using Outcome = ServiceRequest::Outcome;

    if (statusCode != nullptr)
        *statusCode = 0;

    const auto started = clock.getMillisecondCounter();
    auto pastDeadline = [&] { return clock.getMillisecondCounter() - started > limits.deadlineMs; };

    if (stop.load())
        return { Outcome::stopped, {} };

    // A cancelled stream reads as one that ended or broke off: the stop flag tells them apart.
    const bool breakable = static_cast<bool> (track);
    bool tracked = false, refused = false;
    auto stream = openStream (juce::URL (address), limits, track, tracked, refused, statusCode);

    // Whatever happens from here, the caller stops tracking the stream before it is deleted.
    struct Untrack
    {
        const ServiceRequestInFlight::Track& track;
        const bool& tracked;
        ~Untrack() { if (tracked) track (nullptr); }
    } untrack { track, tracked };

    if (refused || (breakable && stream == nullptr && stop.load()))
        return { Outcome::stopped, {} };

    if (stream == nullptr)
        return { Outcome::noConnection, {} };

    juce::MemoryBlock body;
    juce::HeapBlock<char> buffer (kLargestChunk);
    size_t chunk = kSmallestChunk;

    for (;;)
    {
        if (stop.load())
            return { Outcome::stopped, {} };

        if (pastDeadline())
            return { Outcome::timedOut, {} };

        // One byte more than the cap is enough to know that a reply is too large.
        const auto wanted = std::min (chunk, limits.maxBytes + 1 - body.getSize());
        const auto readStarted = std::chrono::steady_clock::now();
        const int got = stream->read (buffer.get(), static_cast<int> (wanted));
        const auto readTook = std::chrono::steady_clock::now() - readStarted;

        if (got <= 0)
            break;

        body.append (buffer.get(), static_cast<size_t> (got));

        if (body.getSize() > limits.maxBytes)
            return { Outcome::tooLarge, {} };

        if (static_cast<size_t> (got) < wanted)
            break;  // the stream ended inside this read

        chunk = readTook < kSlowRead ? std::min (chunk * 2, kLargestChunk) : std::max (chunk / 2, kSmallestChunk);
    }

    if (breakable && stop.load())
        return { Outcome::stopped, {} };

    if (transferBrokeOff (*stream))
        return { Outcome::noConnection, {} };

    return decode (body);
}
} // namespace

ServiceRequest::Reply ServiceRequest::get (const juce::String& address, const Limits& limits,
                                           const std::atomic<bool>& stop, const MillisecondClock& clock)
{
    return fetch (address, limits, stop, clock, {}, nullptr);
}

ServiceRequest::Reply ServiceRequestInFlight::get (const juce::String& address, const ServiceRequest::Limits& limits,
                                                   const std::atomic<bool>& stop, const MillisecondClock& clock,
                                                   const Track& track, int* statusCode)
{
    return fetch (address, limits, stop, clock, track, statusCode);
}

bool ServiceRequest::postJson (const juce::String& address, const juce::String& json, int connectionTimeoutMs)
{
    // The UTF-8 bytes alone: no terminating zero goes on the wire.
    juce::MemoryBlock bytes (json.toRawUTF8(), json.getNumBytesAsUTF8());

    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withExtraHeaders ("Content-Type: application/json")
                             .withConnectionTimeoutMs (connectionTimeoutMs);

    auto stream = juce::URL (address).withPOSTData (bytes).createInputStream (options);
    return stream != nullptr;
}
