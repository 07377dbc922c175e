/*
 * Runs a scripted HTTP server for tests with one accepting thread and a detached thread per
 * connection. A connection reads one request head, records it, looks up the path, and sends one
 * reply from its own copy of the resource, so a reply under way is largely unaffected by later
 * changes to the map. One mutex guards the resources, the request log, the open sockets and the
 * counters. Shutting down relies on order: raise the stop flag, wake everything that blocks, join
 * the acceptor, wait for the connection count to reach zero, then close the listener.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace Testing {

namespace {

// Largest piece of an in-memory body passed to one SendAll call; SendBody cuts a piece shorter
// where a hold or close offset falls inside it.
constexpr std::size_t CHUNK_BYTES = 64 * 1024;

// Taken from the steady clock, so differences between recorded requests are not disturbed by
// changes to the wall clock.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Loops because send may accept only part of the data. MSG_NOSIGNAL turns a vanished client into a
// false result instead of a SIGPIPE that would end the test process.
bool SendAll(int aSocket, const char* aData, std::size_t aSize) {
    while (aSize > 0) {
        ssize_t sent = send(aSocket, aData, aSize, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        aData += sent;
        aSize -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::string Lower(std::string aText) {
    std::transform(aText.begin(), aText.end(), aText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aText;
}

// aName must be in lower case, because the search runs on a lowered copy of the head. Lowering
// keeps the length, so the offsets found there also fit aHead, from which the value is cut with
// its case intact.
std::string HeaderValue(const std::string& aHead, const std::string& aName) {
    const std::string lower = Lower(aHead);
    auto at = lower.find("\r\n" + aName + ":");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the line break, the name and the colon: for "range" that is 5 + 3 = 8 characters.
    at += aName.size() + 3;
    auto end = aHead.find("\r\n", at);
    std::string value = aHead.substr(at, end - at);
    // With nothing but spaces the search gives npos, and the erase then empties the value.
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

// Sends bytes [aStart, aEnd) of an open file; false when the client went away.
bool SendFileRange(int aSocket, int aFile, std::size_t aStart, std::size_t aEnd) {
    auto offset = static_cast<off_t>(aStart);
    while (static_cast<std::size_t>(offset) < aEnd) {
        // sendfile advances offset itself, so a short send resumes where it stopped, and the
        // descriptor's own position, left at the end by lseek in SendReply, plays no part.
        if (sendfile(aSocket, aFile, &offset, aEnd - static_cast<std::size_t>(offset)) <= 0) {
            return false;
        }
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(std::uint16_t aPort) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    // Lets a server take a fixed port again while connections of an earlier one still linger in
    // TIME_WAIT.
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(aPort);
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 64) != 0) {
        // The destructor does not run when a constructor throws, so the socket has to be closed
        // here.
        close(_listener);
        throw std::runtime_error("loopback server cannot listen on port " + std::to_string(aPort));
    }
    socklen_t length = sizeof address;
    // Port 0 lets the system choose; reading the address back gives the real port that Url needs.
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, since the thread uses the listener at once.
    _acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

std::string LoopbackHttpServer::Url(const std::string& aPath) const {
    return "http://127.0.0.1:" + std::to_string(_port) + aPath;
}

// Replaces any resource already at the path. Replies that have copied the old one keep its body
// and offsets, but a held reply looks at the new HoldAt.
void LoopbackHttpServer::Serve(const std::string& aPath, Resource aResource) {
    std::lock_guard lock(_mutex);
    _resources[aPath] = std::move(aResource);
}

void LoopbackHttpServer::Release() {
    std::lock_guard lock(_mutex);
    for (auto& [path, resource] : _resources) {
        resource.HoldAt = NONE;
    }
    _released.notify_all();
}

// The lock is dropped before the join because AcceptLoop needs it to see the flag. A connection
// accepted meanwhile is either already in _openSockets and shut down here, or closed by the
// acceptor.
void LoopbackHttpServer::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return;
        }
        _stopping = true;
        // shutdown wakes the blocked accept4 while the descriptor stays reserved; it is closed
        // only after the acceptor has ended, so its number cannot be reused under that thread.
        shutdown(_listener, SHUT_RDWR);
        for (int socket : _openSockets) {
            shutdown(socket, SHUT_RDWR);
        }
        _released.notify_all();
    }
    _acceptor.join();
    std::unique_lock lock(_mutex);
    // Connection threads are detached but use this object, so it must outlive the last of them.
    _connectionEnded.wait(lock, [this] { return _openConnections == 0; });
    close(_listener);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::size_t LoopbackHttpServer::HeldReplies() const {
    std::lock_guard lock(_mutex);
    return _held;
}

void LoopbackHttpServer::AcceptLoop() {
    while (true) {
        int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken after accept4 returns, never while it blocks, and held until the socket is
        // registered, so that Stop cannot miss a connection.
        std::lock_guard lock(_mutex);
        if (_stopping) {
            if (client >= 0) {
                close(client);
            }
            return;
        }
        if (client < 0) {
            continue;
        }
        _openSockets.push_back(client);
        ++_openConnections;
        // Detached, so that a long run (the benchmarks' thousands of files) keeps no ended
        // threads; Stop waits for the count instead.
        std::thread([this, client] { HandleConnection(client); }).detach();
    }
}

void LoopbackHttpServer::HandleConnection(int aSocket) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, or until the client hangs up. A head cut
    // short is still answered if it holds the two spaces around the path.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t received = recv(aSocket, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(received));
    }
    auto firstSpace = head.find(' ');
    auto secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace != std::string::npos && secondSpace != std::string::npos) {
        const Request request{head.substr(firstSpace + 1, secondSpace - firstSpace - 1),
                              HeaderValue(head, "range"), HeaderValue(head, "if-range"), Now()};
        {
            // Recorded before the reply starts, so a test can see a request whose reply is held.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
        }
        SendReply(aSocket, request);
    }
    std::lock_guard lock(_mutex);
    // Removed and closed under the same lock, so Stop never shuts down a descriptor number that
    // has since been given to something else.
    _openSockets.erase(std::find(_openSockets.begin(), _openSockets.end(), aSocket));
    close(aSocket);
    --_openConnections;
    // Notified with the lock held: Stop cannot return, and the object cannot go away, before this
    // call is done.
    _connectionEnded.notify_all();
}

void LoopbackHttpServer::SendReply(int aSocket, const Request& aRequest) {
    const std::string& aPath = aRequest.Path;
    Resource resource;
    {
        std::lock_guard lock(_mutex);
        auto found = _resources.find(aPath);
        if (found == _resources.end()) {
            const std::string reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                      "Connection: close\r\n\r\nnot found";
            SendAll(aSocket, reply.data(), reply.size());
            return;
        }
        // The copy comes before the countdown, so the reply that uses up the count is itself still
        // cut. With CloseTimes 2 the first two replies carry CloseAt and the third runs to the
        // end. Each request for the path counts, even one whose range begins beyond CloseAt.
        resource = found->second;
        if (found->second.CloseTimes > 0 && --found->second.CloseTimes == 0) {
            found->second.CloseAt = NONE;
        }
    }
    int file = -1;
    std::size_t size = resource.Body.size();
    if (!resource.File.empty()) {
        file = open(resource.File.c_str(), O_RDONLY | O_CLOEXEC);
        // A file that cannot be opened gives size 0 and is answered like an empty body.
        size = file < 0 ? 0 : static_cast<std::size_t>(lseek(file, 0, SEEK_END));
    }
    SendBody(aSocket, aRequest, resource, file, size);
    if (file >= 0) {
        close(file);
    }
}

void LoopbackHttpServer::SendBody(int aSocket, const Request& aRequest, const Resource& aResource,
                                  int aFile, std::size_t aSize) {
    const std::string& aPath = aRequest.Path;
    const std::string validator = aResource.ETag.empty() ? "" : "ETag: " + aResource.ETag + "\r\n";
    if (aResource.Status != 0) {
        const std::string location =
            aResource.Location.empty() ? "" : "Location: " + aResource.Location + "\r\n";
        const std::string reply = "HTTP/1.1 " + std::to_string(aResource.Status) +
                                  " Test\r\nContent-Length: 0\r\n" + validator + location +
                                  "Connection: close\r\n\r\n";
        SendAll(aSocket, reply.data(), reply.size());
        return;
    }
    // A request without If-Range passes. A validator that fails does not cause an error but drops
    // the range, and the client gets the whole body with 200.
    const bool validatorMatches =
        !aResource.HonourIfRange || aRequest.IfRange.empty() ||
        (aRequest.IfRange == aResource.ETag && !aResource.ETag.starts_with("W/"));
    const bool partial =
        aResource.HonourRange && validatorMatches && aRequest.Range.starts_with("bytes=");
    // Skips the six characters of "bytes="; the number ends at the dash, so "bytes=100-" gives
    // 100.
    std::size_t start = partial ? std::stoull(aRequest.Range.substr(6)) : 0;
    std::string reply;
    if (partial && start >= aSize) {
        reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                std::to_string(aSize) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(aSocket, reply.data(), reply.size());
        return;
    }
    // Applied after the 416 check, which therefore judges the offset the client asked for.
    if (partial && aResource.RangeStartsAt != NONE) {
        start = aResource.RangeStartsAt;
    }
    if (!partial) {
        reply = "HTTP/1.1 200 OK\r\n";
    } else {
        reply = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(start) +
                "-" + std::to_string(aSize - 1) + "/" + std::to_string(aSize) + "\r\n";
    }
    if (aResource.SendLength) {
        reply += "Content-Length: " + std::to_string(aSize - start) + "\r\n";
    }
    reply += validator;
    reply += "Content-Type: " + aResource.ContentType + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(aSocket, reply.data(), reply.size())) {
        return;
    }
    if (aFile >= 0) {
        SendFileRange(aSocket, aFile, start, aSize);
        return;
    }
    // Positions count from the start of the whole body, not of the range. A range that begins past
    // CloseAt or HoldAt never meets that offset; one that begins exactly at CloseAt gets headers
    // only.
    std::size_t position = start;
    while (position < aSize) {
        if (position == aResource.CloseAt) {
            return;
        }
        if (position == aResource.HoldAt && !WaitAtHold(aSocket, aPath)) {
            return;
        }
        std::size_t end = std::min(aSize, position + CHUNK_BYTES);
        // Ends the piece at the nearer boundary so that the equality tests above can hit it. For
        // 200000 bytes and HoldAt 70000 the pieces end at 65536, 70000, 135536 and 200000. NONE is
        // the largest size_t and never shortens a piece.
        for (std::size_t boundary : {aResource.HoldAt, aResource.CloseAt}) {
            if (boundary > position && boundary < end) {
                end = boundary;
            }
        }
        if (!SendAll(aSocket, aResource.Body.data() + position, end - position)) {
            return;
        }
        position = end;
    }
}

// Returns true when the reply may go on. HoldAt is read from the map rather than the reply's copy,
// so a release that came before the reply got here also counts.
bool LoopbackHttpServer::WaitAtHold(int aSocket, const std::string& aPath) {
    std::unique_lock lock(_mutex);
    ++_held;
    bool hungUp = false;
    while (!_stopping && _resources[aPath].HoldAt != NONE && !hungUp) {
        // Gives up the lock while waiting. The 10 ms limit is needed because a client hanging up
        // does not signal the condition variable.
        _released.wait_for(lock, std::chrono::milliseconds(10));
        char probe;
        // Peeking leaves any data in place; 0 means the client closed its side, while -1 for no
        // data yet means it is still there.
        hungUp = recv(aSocket, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    --_held;
    return !_stopping && !hungUp;
}

} // namespace Testing
