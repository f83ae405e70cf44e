#include "TcpProxy.h"

#include "LoopbackAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void nonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

struct Chunk {
    std::vector<char> bytes;
    size_t sent = 0;
    Clock::time_point due;
};

// One direction of a connection: what was read from one end, waiting for its
// time to be written to the other.
struct Flow {
    int from = -1;
    int to = -1;
    std::deque<Chunk> waiting;
    bool ended = false;    // the sending end closed its side
    bool shutDown = false; // and that close was passed on, after the bytes before it
};

struct Link {
    int client = -1;
    int server = -1;
    Flow up;   // client to server
    Flow down; // server to client
    bool closed = false;
    void close() {
        ::close(client);
        ::close(server);
        closed = true;
    }
};

// Reads what the sending end has, and passes on what is due, in order; an end
// that closes its side is closed at the other end once the bytes it sent
// before have gone, as late as they are.
void forward(Link &link, Flow &flow, Clock::time_point readAt, std::chrono::milliseconds delay) {
    if (!flow.ended) {
        char buffer[65536];
        const ssize_t got = ::recv(flow.from, buffer, sizeof buffer, 0);
        if (got == 0)
            flow.ended = true;
        else if (got > 0)
            flow.waiting.push_back({std::vector<char>(buffer, buffer + got), 0, readAt + delay});
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            return link.close(); // reset: both ends go at once
    }
    while (!flow.waiting.empty() && flow.waiting.front().due <= Clock::now()) {
        Chunk &chunk = flow.waiting.front();
        const ssize_t sent =
            ::send(flow.to, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                link.close();
            return;
        }
        chunk.sent += size_t(sent);
        if (chunk.sent < chunk.bytes.size())
            return;
        flow.waiting.pop_front();
    }
    if (flow.ended && flow.waiting.empty() && !flow.shutDown) {
        ::shutdown(flow.to, SHUT_WR);
        flow.shutDown = true;
    }
}

} // namespace

TcpProxy::TcpProxy(quint16 targetPort)
    : m_targetPort(targetPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        m_error = QStringLiteral("proxy not listening: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_port = ntohs(address.sin_port);
    nonBlocking(m_listener);
    m_thread = std::thread([this] { relay(); });
}

TcpProxy::~TcpProxy() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void TcpProxy::relay() {
    std::vector<Link> links;
    while (!m_stop) {
        if (m_dropRequested.exchange(false)) {
            for (Link &link : links)
                link.close();
            links.clear();
        }
        const bool cut = m_cut;
        const auto now = Clock::now();
        // What to wait for: reads until an end closes its side (unless cut),
        // writes when a chunk is due.
        std::vector<pollfd> polled;
        polled.push_back({m_listener, short(cut ? 0 : POLLIN), 0});
        int timeoutMs = 20;
        for (Link &link : links) {
            for (Flow *flow : {&link.up, &link.down}) {
                short events = cut || flow->ended ? 0 : POLLIN;
                if (!cut && !flow->waiting.empty()) {
                    // Rounded up: waking before a chunk is due would only spin.
                    const auto wait =
                        std::chrono::ceil<std::chrono::milliseconds>(flow->waiting.front().due - now).count();
                    if (wait <= 0)
                        events |= POLLOUT;
                    else
                        timeoutMs = std::min<int>(timeoutMs, int(wait));
                }
                polled.push_back({flow->from, short(events & POLLIN), 0});
                polled.push_back({flow->to, short(events & POLLOUT), 0});
            }
        }
        ::poll(polled.data(), nfds_t(polled.size()), timeoutMs);
        if (cut)
            continue;
        if (polled[0].revents & POLLIN) {
            for (;;) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    break;
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in target = loopbackAddress(m_targetPort);
                if (::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
                    ::close(client);
                    ::close(server);
                    continue;
                }
                nonBlocking(client);
                nonBlocking(server);
                Link link;
                link.client = client;
                link.server = server;
                link.up.from = link.down.to = client;
                link.up.to = link.down.from = server;
                links.push_back(std::move(link));
            }
        }
        const auto readNow = Clock::now();
        const std::chrono::milliseconds delay(m_delayMs);
        for (Link &link : links) {
            for (Flow *flow : {&link.up, &link.down}) {
                if (!link.closed)
                    forward(link, *flow, readNow, delay);
            }
            if (!link.closed && link.up.shutDown && link.down.shutDown)
                link.close();
        }
        std::erase_if(links, [](const Link &link) { return link.closed; });
    }
    for (Link &link : links)
        link.close();
}
