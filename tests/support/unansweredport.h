#pragma once
// A port of this computer where a connection is never answered, for as long
// as the object lives, as at an address whose packets are lost: it listens
// with room for one waiting connection, which it takes itself and never
// accepts, so the system drops every later attempt to connect and the caller
// waits. A plain socket, as in closedport.h.

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

class UnansweredPort {
public:
    UnansweredPort()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ok = listener_ >= 0 && filler_ >= 0 &&
                        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                        ::listen(listener_, 0) == 0 &&
                        ::connect(filler_, reinterpret_cast<sockaddr*>(&address), size) == 0;
        if (!ok) {
            Close();
            throw std::runtime_error("no unanswered port could be made");
        }
        port_ = ntohs(address.sin_port);
    }
    ~UnansweredPort() { Close(); }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    quint16 Port() const { return port_; }

private:
    void Close()
    {
        for (const int s : {filler_, listener_})
            if (s >= 0)
                ::close(s);
    }
    int listener_ = -1;
    int filler_ = -1;
    quint16 port_ = 0;
};
