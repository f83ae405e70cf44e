#include "HttpClient.h"

#include "HttpProfile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

QNetworkRequest profileRequest(const QString &url, const QString &referer, int transferTimeoutMs) {
    // fromEncoded keeps the caller's percent escapes byte for byte.
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8()));
    request.setRawHeader("Accept", HttpProfile::accept);
    request.setRawHeader("Accept-Language", HttpProfile::acceptLanguage);
    request.setRawHeader("Content-Type", HttpProfile::contentType);
    request.setRawHeader("User-Agent", HttpProfile::userAgent);
    if (!referer.isEmpty())
        request.setRawHeader("Referer", referer.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(transferTimeoutMs);
    // The default configuration means the system's secure protocols (no TLS 1.0)
    // and peer verification against the system's certificate store.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return request;
}

// Why a request was cut off by us, kept on the reply for its response.
constexpr char cutOffProperty[] = "quorvantCutOff";
// Set when the cut was for the answer's size: an answer, not a network fault.
constexpr char tooLargeProperty[] = "quorvantTooLarge";

// How much the network thread takes in ahead of reading.
constexpr qint64 readBufferBytes = 64 * 1024;

HttpResponse responseOf(QNetworkReply *reply, QByteArray bytes) {
    HttpResponse response;
    const QString cutOff = reply->property(cutOffProperty).toString();
    if (!cutOff.isEmpty()) {
        // Whatever arrived is dropped: the answer is incomplete or unwanted.
        response.error = cutOff;
        response.tooLarge = reply->property(tooLargeProperty).toBool();
        return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A refusal's body says why (a JSON code and message, say).
    if (response.status > 0) {
        response.headers = reply->rawHeaderPairs();
        bytes += reply->readAll();
    } else {
        bytes.clear();
    }
    response.body = QString::fromUtf8(bytes);
    if (reply->error() != QNetworkReply::NoError) {
        response.error = reply->errorString();
        return response;
    }
    // A connection cut mid-answer can still end without an error (Qt may
    // resend the request on its own and lose track); the promised length tells.
    const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
    if (promised.isValid() && bytes.size() < promised.toLongLong()) {
        response.error =
            QStringLiteral("answer cut short (%1 of %2 bytes)").arg(bytes.size()).arg(promised.toLongLong());
        return response;
    }
    // A redirect that is not followed, like any other non-2xx answer, is a failure.
    if (response.status < 200 || response.status > 299) {
        response.error = QStringLiteral("HTTP status %1").arg(response.status);
        return response;
    }
    response.ok = true;
    return response;
}

} // namespace

QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name) {
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_transferTimeoutMs(HttpProfile::transferTimeoutMs)
    , m_deadlineMs(HttpProfile::deadlineMs)
    , m_maxAnswerBytes(HttpProfile::maxAnswerBytes) {}

HttpClient::~HttpClient() {
    abortAll();
}

void HttpClient::get(const QString &url, ResponseCallback done) {
    QNetworkReply *reply = m_network->get(profileRequest(url, m_referer, m_transferTimeoutMs));
    m_pending.insert(reply);
    const auto cutOff = [reply](const QString &why) {
        if (reply->property(cutOffProperty).isValid() || reply->isFinished())
            return;
        reply->setProperty(cutOffProperty, why);
        reply->abort(); // finishes the reply, which reports why
    };
    // A server that trickles its answer byte by byte never trips the transfer
    // time-out; the deadline ends it all the same.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [cutOff, ms = m_deadlineMs] {
        cutOff(QStringLiteral("%1 秒内没有收到完整的回答").arg(QString::number(ms / 1000.0)));
    });
    deadline->start(m_deadlineMs);
    // The network thread would otherwise take in a whole answer, however big,
    // before the size is looked at: it waits while this much is unread, and
    // the answer is read here piece by piece.
    reply->setReadBufferSize(readBufferBytes);
    const qint64 maxBytes = m_maxAnswerBytes;
    const QString tooLarge = QStringLiteral("回答超过 %1 字节").arg(maxBytes);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, cutOff, maxBytes, tooLarge] {
        QByteArray &body = m_bodies[reply];
        body += reply->readAll();
        const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
        if (body.size() > maxBytes || (promised.isValid() && promised.toLongLong() > maxBytes)) {
            body.clear();
            reply->setProperty(tooLargeProperty, true);
            cutOff(tooLarge);
        }
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, done = std::move(done)] { finish(reply, done); });
}

void HttpClient::finish(QNetworkReply *reply, const ResponseCallback &done) {
    m_pending.remove(reply);
    reply->deleteLater();
    const HttpResponse response = responseOf(reply, m_bodies.take(reply));
    if (done)
        done(response);
}

void HttpClient::getWithRetry(const QString &url, int attempts, BodyCallback done) {
    getResponseWithRetry(url, attempts, [done = std::move(done)](const HttpResponse &response) {
        if (done)
            done(response.ok ? response.body : QString());
    });
}

void HttpClient::getResponseWithRetry(const QString &url, int attempts, ResponseCallback done) {
    get(url, [this, url, attempts, done = std::move(done)](const HttpResponse &response) {
        if (response.ok) {
            m_referer = url;
            if (done)
                done(response);
        } else if (attempts > 1 && HttpProfile::secondAttemptMayHelp(response.status)) {
            getResponseWithRetry(url, attempts - 1, done);
        } else if (done) {
            done(response);
        }
    });
}

HttpResponse HttpClient::getBlocking(const QString &url) {
    QEventLoop loop;
    HttpResponse result;
    bool finished = false;
    get(url, [&](const HttpResponse &response) {
        result = response;
        finished = true;
        loop.quit();
    });
    // A cancel leaves result failed and must not leave the loop running.
    connect(this, &HttpClient::aborted, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

void HttpClient::abortAll() {
    const QSet<QNetworkReply *> pending = std::exchange(m_pending, {});
    m_bodies.clear();
    for (QNetworkReply *reply : pending) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (!pending.isEmpty())
        emit aborted();
}
