#pragma once
// A port of this computer where nothing listens, for as long as the object
// lives: it is bound and never listens, so a connection to it is refused,
// and no other program (a test running beside this one) can take it
// meanwhile, as it could a port that was only let go. A plain socket: Qt's
// sockets would ask the system's proxy settings, on a thread of their own.

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

class ClosedPort {
public:
    ClosedPort()
    {
        // Without SO_REUSEADDR: nobody may bind the port beside this socket.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            if (socket_ >= 0)
                ::close(socket_);
            throw std::runtime_error("no port of this computer could be held");
        }
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(socket_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    quint16 Port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};
