// The relay the store tests and the responsiveness benchmark put between the
// program and PostgreSQL: bytes through unchanged and in order, each piece held
// the set time each way (not only the first), many connections at once, and a
// close passed on only after the bytes sent before it.

#include "LoopbackAddress.h"
#include "TcpProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Generous for a loaded machine; the lower bounds are exact.
constexpr milliseconds slack(80);

bool sendAll(int fd, const std::string &bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Up to `wanted` bytes (0: until the other end closes), giving up after 10 s.
std::string receive(int fd, size_t wanted = 0) {
    std::string got;
    char buffer[65536];
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while ((wanted == 0 || got.size() < wanted) && Clock::now() < deadline) {
        pollfd polled{fd, POLLIN, 0};
        if (::poll(&polled, 1, 100) <= 0)
            continue;
        const size_t room = wanted == 0 ? sizeof buffer : std::min(sizeof buffer, wanted - got.size());
        const ssize_t n = ::recv(fd, buffer, room, 0);
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
    }
    return got;
}

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends back whatever each connection sends, closes when the client has, and
// notes when each piece arrived.
class EchoServer {
public:
    EchoServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 64) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~EchoServer() {
        m_stop = true;
        m_acceptor.join();
        {
            const std::lock_guard lock(m_mutex);
            for (const int fd : m_connections)
                ::shutdown(fd, SHUT_RDWR);
        }
        for (std::thread &t : m_echoes)
            t.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    std::vector<Clock::time_point> arrivals() {
        const std::lock_guard lock(m_mutex);
        return m_arrivals;
    }

private:
    void accept() {
        while (!m_stop) {
            pollfd polled{m_listener, POLLIN, 0};
            if (::poll(&polled, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            const std::lock_guard lock(m_mutex);
            m_connections.push_back(fd);
            m_echoes.emplace_back([this, fd] { echo(fd); });
        }
    }
    void echo(int fd) {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            {
                const std::lock_guard lock(m_mutex);
                m_arrivals.push_back(Clock::now());
            }
            if (!sendAll(fd, std::string(buffer, size_t(n))))
                break;
        }
        ::shutdown(fd, SHUT_WR);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_echoes;
    std::vector<Clock::time_point> m_arrivals;
};

class TcpProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        ASSERT_TRUE(proxy.error().isEmpty()) << qPrintable(proxy.error());
    }
    void TearDown() override {
        for (const int fd : clients)
            ::close(fd);
    }
    int client() {
        const int fd = connectTo(proxy.port());
        clients.push_back(fd);
        return fd;
    }

    EchoServer server;
    TcpProxy proxy{server.port()};
    std::vector<int> clients;
};

// Megabytes one way while they come back the other; the client then closes its
// side, and the echo of its last bytes still arrives before the proxy closes.
TEST_F(TcpProxyTest, BytesPassUnchangedAndInOrderAndACloseComesAfterThem) {
    proxy.setDelay(20);
    std::mt19937 random(37);
    std::string sent(4 << 20, '\0');
    for (char &c : sent)
        c = char(random());
    const int fd = client();
    ASSERT_GE(fd, 0);
    std::thread writer([&] {
        for (size_t at = 0; at < sent.size(); at += 1000)
            sendAll(fd, sent.substr(at, 1000));
        ::shutdown(fd, SHUT_WR);
    });
    const std::string received = receive(fd);
    writer.join();
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "the same bytes in the same order";
}

class TcpProxyDelayTest : public TcpProxyTest, public ::testing::WithParamInterface<int> {};

// Every exchange on an open connection, not only its first, waits the delay
// on the way to the server and again on the way back.
TEST_P(TcpProxyDelayTest, EachPieceIsHeldTheSetTimeEachWay) {
    const milliseconds delay(GetParam());
    proxy.setDelay(GetParam());
    const int fd = client();
    ASSERT_GE(fd, 0);
    for (int round = 0; round < 4; ++round) {
        const std::string ping = "ping " + std::to_string(round);
        const auto sentAt = Clock::now();
        ASSERT_TRUE(sendAll(fd, ping));
        ASSERT_EQ(receive(fd, ping.size()), ping);
        const auto backAt = Clock::now();
        const std::vector<Clock::time_point> arrivals = server.arrivals();
        ASSERT_EQ(arrivals.size(), size_t(round + 1));
        const auto there = std::chrono::duration_cast<milliseconds>(arrivals.back() - sentAt);
        const auto back = std::chrono::duration_cast<milliseconds>(backAt - arrivals.back());
        EXPECT_GE(there, delay) << "round " << round;
        EXPECT_LT(there, delay + slack) << "round " << round;
        EXPECT_GE(back, delay) << "round " << round;
        EXPECT_LT(back, delay + slack) << "round " << round;
        std::this_thread::sleep_for(milliseconds(30));
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, TcpProxyDelayTest, ::testing::Values(0, 50, 100));

// Connections are relayed side by side, each with its own bytes: sixteen
// round trips take about one, not sixteen.
TEST_F(TcpProxyTest, ManyConnectionsAreRelayedAtOnceEachWithItsOwnBytes) {
    const milliseconds delay(100);
    proxy.setDelay(int(delay.count()));
    std::vector<int> fds;
    for (int i = 0; i < 16; ++i) {
        fds.push_back(client());
        ASSERT_GE(fds.back(), 0);
    }
    auto message = [](size_t i) {
        return std::string(3000, char('a' + i)) + std::to_string(i);
    };
    const auto start = Clock::now();
    for (size_t i = 0; i < fds.size(); ++i)
        ASSERT_TRUE(sendAll(fds[i], message(i)));
    for (size_t i = 0; i < fds.size(); ++i)
        EXPECT_EQ(receive(fds[i], message(i).size()), message(i)) << "connection " << i;
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_GE(took, 2 * delay);
    EXPECT_LT(took, 2 * delay + 2 * slack);
}

} // namespace
