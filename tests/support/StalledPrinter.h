// A network printer that accepts the connection and never reads, with
// little room to buffer: a printer out of paper, or a wrong address.
#pragma once

#include <QtGlobal>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace vantrell::test {

// Its port on loopback, and the socket to close.
inline std::pair<quint16, int> stalledPrinter()
{
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(stalled, 1), 0);
    ::getsockname(stalled, reinterpret_cast<sockaddr*>(&address), &length);
    return {ntohs(address.sin_port), stalled};
}

} // namespace vantrell::test
