#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Serves one file to every GET on 127.0.0.1 with sendfile(2), so that the client, not the
// server, limits a loopback download.
class BenchFileServer {
public:
    explicit BenchFileServer(std::filesystem::path aFile); // throws std::runtime_error
    ~BenchFileServer();
    BenchFileServer(const BenchFileServer&) = delete;
    BenchFileServer& operator=(const BenchFileServer&) = delete;

    std::string Url() const; // "http://127.0.0.1:<port>/<file name>"

private:
    void AcceptLoop();
    void Serve(int aSocket);

    std::filesystem::path _file;
    std::uint16_t _port = 0;
    int _listener = -1;
    std::mutex _mutex;
    bool _stopping = false;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};
