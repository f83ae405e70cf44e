#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// An answer's headers as received, names as the server spelled them.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
// The value of the header named name (in any case); empty when there is none.
QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name);

// The outcome of one GET.
struct HttpResponse {
    bool ok = false;       // transfer complete and a 2xx status
    int status = 0;        // HTTP status, 0 when no answer arrived
    QString body;          // decoded as UTF-8, also of an error status; empty when no answer arrived
    QString error;         // why it failed, for diagnostics only
    bool tooLarge = false; // an answer came, larger than any the service gives
    HttpHeaders headers;   // of the answer that came, also of an error status
};

// A GET client with the fixed header profile of the JSON sources: no redirects
// followed, no cookies kept, TLS with the platform's secure protocols and full
// certificate checks, the body decoded as UTF-8.
//
// A client belongs to the thread that created it and must be used there. Both
// forms are offered: the callback form never blocks (for the GUI thread), the
// blocking form spins a local event loop (for worker threads; on the GUI
// thread that loop would let timers and queued calls run inside the request).
//
// Destroying the client, or abortAll(), cancels what is in flight; the
// callbacks of cancelled requests are never called.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using ResponseCallback = std::function<void(const HttpResponse &)>;
    using BodyCallback = std::function<void(const QString &body)>;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Longest stretch without progress before a request fails; 10 s unless changed.
    void setTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }
    int transferTimeoutMs() const { return m_transferTimeoutMs; }
    // Longest a request may take in all; 30 s unless changed.
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    // Largest answer taken; a larger one fails as soon as it is seen to be. 4 MB unless changed.
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // Sent as the Referer header of every later request; empty sends none.
    void setReferer(const QString &referer) { m_referer = referer; }
    QString referer() const { return m_referer; }

    // One attempt. url must already be encoded (see urlEncode); it is sent as it stands.
    void get(const QString &url, ResponseCallback done);

    // Up to `attempts` tries without a pause. done gets the body of the first
    // success, after which the Referer is url, or the empty text when every try failed.
    void getWithRetry(const QString &url, int attempts, BodyCallback done);
    // The same, with the whole response: the first success, or the last failure.
    // A 4xx answer is not asked again.
    void getResponseWithRetry(const QString &url, int attempts, ResponseCallback done);

    // One attempt, waiting in a local event loop until it ends.
    HttpResponse getBlocking(const QString &url);

    bool hasPendingRequests() const { return !m_pending.isEmpty(); }
    void abortAll();

signals:
    // Emitted by abortAll() (and so on destruction) after cancelling.
    void aborted();

private:
    void finish(QNetworkReply *reply, const ResponseCallback &done);

    QNetworkAccessManager *m_network;
    QSet<QNetworkReply *> m_pending;
    QHash<QNetworkReply *, QByteArray> m_bodies; // what has been read of each answer so far
    QString m_referer;
    int m_transferTimeoutMs;
    int m_deadlineMs;
    qint64 m_maxAnswerBytes;
};
