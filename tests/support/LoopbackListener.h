#pragma once

// A socket listening on 127.0.0.1 at a port the system picks, for the tests'
// local servers; closed with the object. Until something accepts on it, a
// client that connects waits for a first word that never comes.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bvst::test {

class LoopbackListener {
public:
    LoopbackListener()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(socket_, 8) == 0
            && ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    bool listening() const { return port_ != 0; }
    int socket() const { return socket_; }
    quint16 port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};

} // namespace bvst::test
