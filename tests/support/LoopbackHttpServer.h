#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

// A small HTTP/1.1 server on 127.0.0.1 for download tests: GET of in-memory bodies, "Range:
// bytes=N-" answered with 206 (416 with "bytes */SIZE" past the end), "If-Range" compared with
// the resource's ETag, 404 for unknown paths, one thread per connection, "Connection: close"
// on every reply. It misbehaves on request: replies can be held (a stall) or cut (a drop) at a
// byte offset, answer ranges from the wrong offset, ignore If-Range, answer a fixed status, send
// another Content-Type, or redirect. A weak ETag ("W/...") never matches If-Range.
// Every request is recorded with its Range and If-Range headers. A resource can also be a file
// on disk, sent with sendfile(2) so that the client, not the server, limits a loopback download
// (the benchmarks' use); a file is sent without holds or drops.
class LoopbackHttpServer {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    struct Resource {
        std::string Body = {};
        std::size_t HoldAt = NONE;        // file offset at which replies wait for Release()
        std::size_t CloseAt = NONE;       // file offset at which replies drop the connection
        bool SendLength = true;           // false: no Content-Length, the body ends at the close
        bool HonourRange = true;          // false: Range is ignored, the reply is a full 200
        std::string ETag = {};            // sent when not empty; If-Range compares with it
        bool HonourIfRange = true;        // false: If-Range is ignored
        std::size_t RangeStartsAt = NONE; // a lie: every range is answered from this offset
        int Status = 0;                   // not 0: every request gets this status, no body
        std::filesystem::path File = {};  // not empty: the body is this file, read per request
        int CloseTimes = -1;              // replies cut at CloseAt: -1 every one, else the first N
        std::string ContentType = "application/octet-stream";
        std::string Location = {}; // with Status 301-308: the Location header
    };

    struct Request {
        std::string Path;
        std::string Range;   // value of the Range header, empty when absent
        std::string IfRange; // value of the If-Range header, empty when absent
        double Time = 0;     // seconds on the steady clock
    };

    // Listens on aPort, or on a free port for 0; throws std::runtime_error if it cannot.
    explicit LoopbackHttpServer(std::uint16_t aPort = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return _port; }
    std::string Url(const std::string& aPath) const; // "http://127.0.0.1:<port><aPath>"
    void Serve(const std::string& aPath, Resource aResource);
    // Lets held replies go on; later replies of these resources are no longer held.
    void Release();
    // Closes the listener and every open connection at once; idempotent.
    void Stop();

    std::vector<Request> Requests() const;
    // Replies waiting at their hold right now; one whose client hangs up stops waiting.
    std::size_t HeldReplies() const;

private:
    void AcceptLoop();
    void HandleConnection(int aSocket);
    void SendReply(int aSocket, const Request& aRequest);
    // aFile: the resource's open file, or -1 to send its Body; aSize: the body's length.
    void SendBody(int aSocket, const Request& aRequest, const Resource& aResource, int aFile,
                  std::size_t aSize);
    bool WaitAtHold(int aSocket, const std::string& aPath);

    std::uint16_t _port = 0;
    int _listener = -1;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    std::map<std::string, Resource> _resources;
    std::vector<Request> _requests;
    std::vector<int> _openSockets;
    std::size_t _openConnections = 0;
    std::condition_variable _connectionEnded;
    std::size_t _held = 0;
    bool _stopping = false;
    std::thread _acceptor;
};

} // namespace Testing
