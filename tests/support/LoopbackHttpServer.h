#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace nvtest
{
/** A small HTTP/1.1 server on 127.0.0.1 inside the test's own process, on a port the system
    picks. It serves canned replies by path, records every request it received, and can play a
    bad server: one that accepts and then never answers, or one that trickles its reply a few
    bytes at a time. Each connection is answered once and closed.

    Stopping (the destructor) releases stalled and trickling connections at once.
*/
class LoopbackHttpServer
{
public:
    struct Reply
    {
        enum class Mode { whole, stall, trickle };

        Mode mode = Mode::whole;
        int status = 200;
        juce::MemoryBlock body;
        int bytesPerSecond = 200;   // trickle only
    };

    struct Request
    {
        juce::String method;
        juce::String path;
        juce::StringPairArray headers;   // names in lower case
        juce::MemoryBlock body;

        juce::String bodyText() const { return body.toString(); }
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    int getPort() const noexcept            { return port; }

    /** "http://127.0.0.1:<port>". */
    juce::String getBaseAddress() const;

    /** The reply for a path such as "/news"; a path without one gets 404. */
    void setReply (const juce::String& path, Reply reply);

    static Reply text (const juce::String& body, int status = 200);
    static Reply trickle (const juce::String& body, int bytesPerSecond);
    static Reply stall();

    std::vector<Request> getRequests() const;
    int countRequests (const juce::String& path) const;

    /** Waits, at most the given time, until at least count requests for the path arrived. */
    bool waitForRequests (const juce::String& path, int count, int timeoutMs) const;

    /** Waits, at most the given time, until at least that many body bytes went out for the path. */
    bool waitForBodyBytesSent (const juce::String& path, size_t bytes, int timeoutMs) const;

    /** Stops accepting, releases every waiting connection and joins the threads. */
    void stop();

private:
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<juce::String, Reply> replies;
    std::vector<Request> requests;
    std::map<juce::String, size_t> bodyBytesSent;

    std::thread acceptThread;
    std::mutex connectionsMutex;
    std::vector<std::thread> connections;

    void acceptLoop();
    void serve (int socket);
    void respond (int socket, const juce::String& path, const Reply& reply);
    bool sendAll (int socket, const void* data, size_t size);
    void noteSent (const juce::String& path, size_t bytes);
};
} // namespace nvtest
