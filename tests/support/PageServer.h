#pragma once

#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <map>
#include <string>
#include <thread>

// A server on 127.0.0.1 standing in for a service: fixed pages, or answers a
// handler makes (on the server's thread). Only for test programs that link
// quorvant_mapsim, which brings the HTTP library.
class PageServer {
public:
    explicit PageServer(const std::map<std::string, QByteArray> &pages) {
        for (const auto &page : pages) {
            m_server.Get(
                page.first, [html = page.second](const httplib::Request &, httplib::Response &response) {
                    response.set_content(html.constData(), size_t(html.size()), "text/html; charset=utf-8");
                });
        }
        listen();
    }
    // Every GET whose path matches the pattern goes to handler.
    PageServer(const std::string &pattern, httplib::Server::Handler handler) {
        m_server.Get(pattern, std::move(handler));
        listen();
    }
    ~PageServer() {
        m_server.stop();
        m_thread.join();
    }
    QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    // The same page under another origin: the host's name instead of its address.
    QString otherOriginUrl(const QString &path) const {
        return QStringLiteral("http://localhost:%1%2").arg(m_port).arg(path);
    }

private:
    void listen() {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Bound and listening already: a request made before the thread runs waits.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};
