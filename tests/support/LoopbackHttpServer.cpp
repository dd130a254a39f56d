/*
 * Answers HTTP requests with canned replies, using one accept thread and one further thread per
 * connection. A connection is read to the end of its body, recorded, matched to a reply by path
 * and answered, then its socket is closed. One mutex guards the replies, the recorded requests and
 * the sent-byte totals, and one condition variable announces every change to them that a waiter
 * looks for, as well as the stop. The loops poll in short steps and look at the stop flag in
 * between, which lets stop() join the threads.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace nvtest
{
namespace
{
// The longest a polling loop sleeps before it looks at the stop flag again.
constexpr int kPollMs = 20;
constexpr int kRequestReadLimitMs = 5000;
constexpr size_t kMaxRequestBytes = 1 << 20;

bool waitReadable (int socket, int timeoutMs)
{
    // A timeout and a poll error both give false. A peer that hung up counts as readable, and the
    // recv that follows then reports the end.
    pollfd fd { socket, POLLIN, 0 };
    return ::poll (&fd, 1, timeoutMs) > 0;
}

const char* reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    listener = ::socket (AF_INET, SOCK_STREAM, 0);

    if (listener < 0)
        throw std::runtime_error ("socket() failed");

    const int yes = 1;
    ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port

    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (listener, 16) != 0)
    {
        ::close (listener);
        throw std::runtime_error ("bind() or listen() failed");
    }

    // The address was bound with port 0, so the real port has to be asked for. It is stored before
    // the accept thread starts and does not change afterwards.
    socklen_t length = sizeof (address);
    ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    port = ntohs (address.sin_port);

    acceptThread = std::thread ([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

juce::String LoopbackHttpServer::getBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LoopbackHttpServer::setReply (const juce::String& path, Reply reply)
{
    // Replaces an earlier reply for the path. A connection copies its reply under this lock, so
    // one already being sent is not affected.
    const std::lock_guard<std::mutex> lock (mutex);
    replies[path] = std::move (reply);
}

LoopbackHttpServer::Reply LoopbackHttpServer::text (const juce::String& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::trickle (const juce::String& body, int bytesPerSecond)
{
    auto reply = text (body);
    reply.mode = Reply::Mode::trickle;
    reply.bytesPerSecond = bytesPerSecond;
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::stall()
{
    Reply reply;
    reply.mode = Reply::Mode::stall;
    return reply;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

int LoopbackHttpServer::countRequests (const juce::String& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    int count = 0;

    for (const auto& request : requests)
        if (request.path == path)
            ++count;

    return count;
}

bool LoopbackHttpServer::waitForRequests (const juce::String& path, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // The condition is tested before the first sleep, so requests that arrived before the call
    // count too. False means that the time ran out first.
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] {
        int found = 0;

        for (const auto& request : requests)
            if (request.path == path)
                ++found;

        return found >= count;
    });
}

bool LoopbackHttpServer::waitForBodyBytesSent (const juce::String& path, size_t bytes, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] {
        const auto found = bodyBytesSent.find (path);
        return found != bodyBytesSent.end() && found->second >= bytes;
    });
}

void LoopbackHttpServer::stop()
{
    {
        // The flag is set under the mutex that the waiters hold while they test it. Without that,
        // a stalled connection could test the flag, miss the notification and then sleep for good.
        // The exchange makes a second call, such as the destructor's after an explicit stop(),
        // return at once.
        const std::lock_guard<std::mutex> lock (mutex);

        if (stopping.exchange (true))
            return;
    }

    changed.notify_all();

    if (acceptThread.joinable())
        acceptThread.join();

    // The accept thread has ended by now, so no connection can be added after the list is taken.
    std::vector<std::thread> taken;

    {
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        taken.swap (connections);
    }

    for (auto& connection : taken)
        connection.join();

    ::close (listener);
}

//==============================================================================
void LoopbackHttpServer::acceptLoop()
{
    while (! stopping.load())
    {
        if (! waitReadable (listener, kPollMs))
            continue;

        const int socket = ::accept (listener, nullptr, nullptr);

        if (socket < 0)
            continue;

        // A thread per connection keeps a stalled client from holding up the others. Finished
        // threads stay in the list until stop() joins them.
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        connections.emplace_back ([this, socket] {
            serve (socket);
            ::close (socket);
        });
    }
}

void LoopbackHttpServer::serve (int socket)
{
    juce::MemoryBlock received;
    int headerEnd = -1;
    // One time limit covers the head and the body together, so a client that sends a byte now and
    // then cannot extend it.
    const auto started = std::chrono::steady_clock::now();
    auto timeLeft = [&] {
        return std::chrono::steady_clock::now() - started < std::chrono::milliseconds (kRequestReadLimitMs);
    };

    // False ends the connection without a reply: the peer closed, the read failed, or the request
    // grew past 1048576 bytes. True may also mean that nothing came, so the callers test their own
    // condition again.
    auto readMore = [&] {
        if (! waitReadable (socket, kPollMs))
            return true;  // nothing yet: not an error

        char buffer[4096];
        const auto got = ::recv (socket, buffer, sizeof (buffer), 0);

        if (got <= 0)
            return false;

        received.append (buffer, static_cast<size_t> (got));
        return received.getSize() <= kMaxRequestBytes;
    };

    while (headerEnd < 0)
    {
        if (stopping.load() || ! timeLeft() || ! readMore())
            return;

        headerEnd = received.toString().indexOf ("\r\n\r\n");
    }

    const auto headText = received.toString().substring (0, headerEnd);
    auto lines = juce::StringArray::fromLines (headText);

    Request request;
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
    request.method = requestLine[0];
    request.path = requestLine[1];

    for (int i = 1; i < lines.size(); ++i)
        if (const int colon = lines[i].indexOfChar (':'); colon > 0)
            request.headers.set (lines[i].substring (0, colon).trim().toLowerCase(), lines[i].substring (colon + 1).trim());

    // The 4 skips the blank line's "\r\n\r\n". With headerEnd 50 and a content length of 10, the
    // body starts at 54 and reading goes on until 64 bytes are in. A request without the header
    // gives length 0 and an empty body.
    const auto bodyStart = static_cast<size_t> (headerEnd + 4);
    const auto contentLength = static_cast<size_t> (request.headers["content-length"].getLargeIntValue());

    while (received.getSize() < bodyStart + contentLength)
        if (stopping.load() || ! timeLeft() || ! readMore())
            return;

    request.body = juce::MemoryBlock (static_cast<const char*> (received.getData()) + bodyStart, contentLength);

    Reply reply;
    reply.status = 404;

    {
        // The request is recorded before any answer goes out, so a client that has its reply can
        // rely on finding the request in the list.
        const std::lock_guard<std::mutex> lock (mutex);
        requests.push_back (request);

        if (const auto found = replies.find (request.path); found != replies.end())
            reply = found->second;
    }

    changed.notify_all();
    respond (socket, request.path, reply);
}

void LoopbackHttpServer::respond (int socket, const juce::String& path, const Reply& reply)
{
    if (reply.mode == Reply::Mode::stall)
    {
        // Nothing is sent, not even a status line. Notifications about other requests wake this
        // thread too, but the predicate sends it back to sleep until the stop.
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return stopping.load(); });
        return;
    }

    const auto head = "HTTP/1.1 " + juce::String (reply.status) + " " + reasonPhrase (reply.status) + "\r\n"
                    + "Content-Type: application/json\r\n"
                    + "Content-Length: " + juce::String (static_cast<juce::int64> (reply.body.getSize())) + "\r\n"
                    + "Connection: close\r\n\r\n";

    if (! sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    auto* data = static_cast<const char*> (reply.body.getData());
    const auto size = reply.body.getSize();

    if (reply.mode == Reply::Mode::whole)
    {
        // A whole body is counted once, after its last byte; a trickled one is counted slice by
        // slice.
        if (sendAll (socket, data, size))
            noteSent (path, size);

        return;
    }

    // Ten small slices a second: slow enough to hold a reader that waits for whole chunks.
    const auto slice = static_cast<size_t> (std::max (1, reply.bytesPerSecond / 10));

    for (size_t sent = 0; sent < size; sent += slice)
    {
        // The last slice may be shorter: at 200 bytes a second a 50-byte body goes out as 20, 20
        // and 10. The minimum slice of 1 keeps the loop moving at rates below 10.
        const auto count = std::min (slice, size - sent);

        if (! sendAll (socket, data + sent, count))
            return;

        noteSent (path, count);

        // Waiting on the condition instead of sleeping lets stop() cut the pause short.
        std::unique_lock<std::mutex> lock (mutex);

        if (changed.wait_for (lock, std::chrono::milliseconds (100), [this] { return stopping.load(); }))
            return;
    }
}

bool LoopbackHttpServer::sendAll (int socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (stopping.load())
            return false;

        pollfd fd { socket, POLLOUT, 0 };

        if (::poll (&fd, 1, kPollMs) <= 0)
            continue;

        // MSG_NOSIGNAL turns a write to a client that has gone into an error; the default SIGPIPE
        // would end the whole test process. A send may take only part of the data, so the rest
        // goes round the loop again.
        const auto written = ::send (socket, bytes, size, MSG_NOSIGNAL);

        if (written <= 0)
            return false;

        bytes += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

void LoopbackHttpServer::noteSent (const juce::String& path, size_t bytes)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Counts bytes handed to the system, which the client may not have read yet.
        bodyBytesSent[path] += bytes;
    }

    changed.notify_all();
}
} // namespace nvtest
