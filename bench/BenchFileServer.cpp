/*
 * Accepts connections on a loopback port the kernel picks and answers each on its own thread with
 * the same file, whatever path was asked for. The constructor starts the accepting thread; the
 * destructor ends it first and then joins the connection threads, with a mutex guarding the stop
 * flag and the thread list.
 */
#include "bench/BenchFileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

BenchFileServer::BenchFileServer(std::filesystem::path aFile) : _file(std::move(aFile)) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 16) != 0) {
        // The destructor does not run after a throwing constructor, so the socket is closed here.
        close(_listener);
        throw std::runtime_error("bench server cannot listen on 127.0.0.1");
    }
    // Port 0 was bound, so the real number is known only from getsockname.
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { AcceptLoop(); });
}

BenchFileServer::~BenchFileServer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Wakes the blocked accept4. The socket is closed only after the joins, so its number
        // cannot be reused while the acceptor may still use it.
        shutdown(_listener, SHUT_RDWR);
    }
    _acceptor.join();
    for (auto& connection : _connections) {
        connection.join();
    }
    close(_listener);
}

std::string BenchFileServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/" + _file.filename().string();
}

void BenchFileServer::AcceptLoop() {
    while (true) {
        int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(_mutex);
        if (_stopping || client < 0) {
            if (client >= 0) {
                close(client);
            }
            return;
        }
        _connections.emplace_back([this, client] { Serve(client); });
    }
}

void BenchFileServer::Serve(int aSocket) {
    std::string head;
    char buffer[4096];
    // The whole head is searched each time because the blank line may be split across two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t received = recv(aSocket, buffer, sizeof buffer, 0);
        if (received <= 0) {
            close(aSocket);
            return;
        }
        head.append(buffer, static_cast<std::size_t>(received));
    }
    int file = open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    off_t size = lseek(file, 0, SEEK_END);
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                        "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (send(aSocket, reply.data(), reply.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(reply.size())) {
        off_t offset = 0;
        // sendfile reads from offset and advances it by the bytes sent, so the file position that
        // lseek left at the end does not matter.
        while (offset < size && sendfile(aSocket, file, &offset, size - offset) > 0) {
        }
    }
    close(file);
    close(aSocket);
}
