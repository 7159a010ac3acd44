#include "platform/device/Reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform::device {
namespace {

// A loopback listener on a free port, closed when the test ends.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST(Reachability, ConnectsToAListeningPortOnly) {
    Listener listener;
    ASSERT_NE(listener.Port(), 0);
    EXPECT_TRUE(Reachability::CanConnect("127.0.0.1", listener.Port()));
    EXPECT_TRUE(Reachability::CanConnect("localhost", listener.Port()));
    listener.Close();
    EXPECT_FALSE(Reachability::CanConnect("127.0.0.1", listener.Port()));
    EXPECT_FALSE(Reachability::CanConnect("", 80));
    EXPECT_FALSE(Reachability::CanConnect("127.0.0.1", 0));
}

}  // namespace
}  // namespace platform::device
