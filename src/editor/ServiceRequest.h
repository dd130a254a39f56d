#pragma once

#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** One HTTP request to the maker's service (juce::URL, over libcurl on Linux), bounded in
    every way a server or the network could abuse: a connection time-out, a size cap read
    incrementally (never more than the cap plus one byte is held), an overall deadline and a
    stop flag, both tested between reads. A server that trickles bytes slowly enough to keep the
    connection's own low-speed guard content still cannot hold the thread past the deadline, or
    the host's exit past the next read.
*/
class ServiceRequest
{
public:
    enum class Outcome
    {
        received,       // the whole reply, as text
        noConnection,   // no stream, or the transfer broke off
        tooLarge,       // more than the cap
        timedOut,       // the overall deadline passed
        stopped,        // the stop flag was raised
        notText         // the bytes are not UTF-8
    };

    struct Reply
    {
        Outcome outcome = Outcome::noConnection;
        juce::String text;

        bool wasReceived() const noexcept { return outcome == Outcome::received; }
    };

    struct Limits
    {
        int connectionTimeoutMs = 4000;
        size_t maxBytes = 64000;
        juce::uint32 deadlineMs = 20000;
    };

    ServiceRequest() = delete;

    /** A GET of the address; the framework's default of at most 5 redirects. */
    static Reply get (const juce::String& address, const Limits& limits,
                      const std::atomic<bool>& stop, const MillisecondClock& clock);

    /** A POST of the JSON text's UTF-8 bytes with "Content-Type: application/json". The reply
        is not read; the stream is closed as soon as the server has answered. Returns whether a
        connection was made. */
    static bool postJson (const juce::String& address, const juce::String& json, int connectionTimeoutMs);
};
