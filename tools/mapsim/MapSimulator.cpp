#include "MapSimulator.h"

#include "SimRandom.h"

#include "AmapService.h"
#include "BaiduService.h"
#include "MapbarService.h"
#include "SimRefusals.h"
#include "SimTiles.h"
#include "So360Service.h"
#include "SogouService.h"
#include "TencentService.h"
#include "TiandituApiService.h"
#include "TiandituService.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>

namespace {

constexpr char controlPrefix[] = "/_sim/";
constexpr char plainText[] = "text/plain; charset=utf-8";

void send(httplib::Response &response, int status, const QByteArray &body, const char *contentType) {
    response.status = status;
    response.set_content(body.constData(), static_cast<size_t>(body.size()), contentType);
}

// A server that trickles its answer, or buries it under megabytes of blanks
// (which JSON allows before a value), sent without a length so that only the
// bytes themselves tell the client how much is coming.
void sendSlowOrHuge(httplib::Response &response, const SimAnswer &answer, const SimFaults &faults) {
    response.status = answer.status;
    auto body = std::make_shared<const std::string>(answer.body.toStdString());
    if (faults.trickleMs > 0) {
        const auto pace = std::chrono::milliseconds(faults.trickleMs);
        response.set_chunked_content_provider(answer.contentType.toStdString(),
                                              [body, pace](size_t offset, httplib::DataSink &sink) {
                                                  if (offset >= body->size()) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  std::this_thread::sleep_for(pace);
                                                  return sink.write(body->data() + offset, 1);
                                              });
        return;
    }
    const size_t padding = size_t(faults.hugeMegabytes) * 1024 * 1024;
    auto blanks = std::make_shared<const std::string>(64 * 1024, ' ');
    response.set_chunked_content_provider(
        answer.contentType.toStdString(), [body, blanks, padding](size_t offset, httplib::DataSink &sink) {
            if (offset < padding)
                return sink.write(blanks->data(), std::min(blanks->size(), padding - offset));
            if (offset - padding < body->size())
                return sink.write(body->data() + (offset - padding), body->size() - (offset - padding));
            sink.done();
            return true;
        });
}

QByteArray echoOf(const httplib::Request &request) {
    QJsonObject headers;
    for (const auto &[name, value] : request.headers)
        headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    const QJsonObject echo{
        {QStringLiteral("method"), QString::fromStdString(request.method)},
        {QStringLiteral("target"), QString::fromStdString(request.target)},
        {QStringLiteral("headers"), headers},
        // Lets clients check that bodies are read as UTF-8.
        {QStringLiteral("text"), QStringLiteral("天地图·腾讯地图 ✓ 𠀀")},
    };
    return QJsonDocument(echo).toJson(QJsonDocument::Compact);
}

// A fault limited to a number of requests wears off as they come in; one that
// waits for a number of requests first lets them through unharmed. Returns the
// faults that apply to the request at hand.
SimFaults consumeCountedFault(SimFaults &faults) {
    if (faults.healthyLeft > 0) {
        --faults.healthyLeft;
        return SimFaults();
    }
    if (faults.everyNth > 0 && ++faults.seen % faults.everyNth != 0)
        return SimFaults();
    const SimFaults current = faults;
    if (faults.http500 && faults.http500Left > 0 && --faults.http500Left == 0)
        faults.http500 = false;
    if (faults.refusal.any() && faults.refusal.left > 0 && --faults.refusal.left == 0)
        faults.refusal = SimRefusal();
    return current;
}

// Somewhere between the late fault's bounds, different from one request to the next.
int lateDelayMs(const SimFaults &faults) {
    static std::atomic<std::uint64_t> requests{0};
    SimRandom random(SimRandom::mix(0x1a7e, ++requests));
    return faults.lateMinMs + random.below(faults.lateMaxMs - faults.lateMinMs + 1);
}

constexpr char thrownError[] = "throw new Error('mapsim: simulated script error');";

// A page whose first script throws, or a script that throws before anything
// else; other answers stay as they are.
QByteArray withScriptError(const QByteArray &body, const QByteArray &contentType) {
    if (contentType.contains("javascript"))
        return thrownError + QByteArray("\n") + body;
    if (!contentType.contains("html"))
        return body;
    const QByteArray script = QByteArray("<script>") + thrownError + "</script>";
    QByteArray page = body;
    const qsizetype head = page.indexOf("<head>");
    return head >= 0 ? page.insert(head + 6, script) : page.prepend(script);
}

// A page that loads as usual and then freezes its browser: a script of its own
// that never ends, so that no other script of the page ever runs again.
QByteArray withFreeze(const QByteArray &body, const QByteArray &contentType) {
    if (!contentType.contains("html"))
        return body;
    return body + "<script>setTimeout(function(){for(;;){}},300);</script>";
}

// The embedded browser, or one of the program's own HTTP clients.
QString clientOf(const httplib::Request &request) {
    return QString::fromStdString(request.get_header_value("User-Agent"))
                   .contains(QLatin1String("QtWebEngine"))
               ? QStringLiteral("browser")
               : QStringLiteral("http");
}

std::unique_ptr<httplib::Server> makeServer(const SimSettings &settings) {
    if (settings.tlsCertFile.isEmpty() || settings.tlsKeyFile.isEmpty())
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(settings.tlsCertFile.toLocal8Bit().constData(),
                                                settings.tlsKeyFile.toLocal8Bit().constData());
}

} // namespace

SimRequest simRequestOf(const httplib::Request &request) {
    SimRequest simRequest;
    simRequest.target = QString::fromUtf8(request.target);
    const qsizetype question = simRequest.target.indexOf(u'?');
    simRequest.path = question < 0 ? simRequest.target : simRequest.target.left(question);
    if (question >= 0)
        simRequest.query.setQuery(simRequest.target.mid(question + 1));
    QString host = QString::fromStdString(request.get_header_value("Host")).toLower();
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0 && !host.endsWith(u']'))
        host.truncate(colon);
    simRequest.host = host;
    return simRequest;
}

MapSimulator::MapSimulator(SimSettings settings)
    : m_server(makeServer(settings))
    , m_settings(std::move(settings)) {
    // A client that gave up (a time-out, a cancelled request) closes its end
    // while an answer is still being written; that must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    addService(std::make_unique<TiandituService>());
    addService(std::make_unique<TiandituApiService>());
    addService(std::make_unique<TencentService>());
    addService(std::make_unique<So360Service>());
    addService(std::make_unique<SogouService>());
    addService(std::make_unique<MapbarService>());
    addService(std::make_unique<AmapService>());
    addService(std::make_unique<BaiduService>());
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        handle(request, response);
    });
}

MapSimulator::~MapSimulator() {
    stop();
}

void MapSimulator::addService(std::unique_ptr<SimService> service) {
    m_services.push_back(std::move(service));
}

int MapSimulator::bind() {
    if (!m_server->is_valid())
        return -1; // e.g. an unreadable certificate
    const int wanted = settings().port;
    const std::string host = "127.0.0.1";
    if (wanted == 0)
        return m_server->bind_to_any_port(host);
    return m_server->bind_to_port(host, wanted) ? wanted : -1;
}

void MapSimulator::serve() {
    m_server->listen_after_bind();
}

int MapSimulator::start() {
    const int port = bind();
    if (port < 0)
        return -1;
    // Connections made before the thread listens wait in the socket backlog.
    m_thread = std::thread([this] { serve(); });
    return port;
}

void MapSimulator::stop() {
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

SimSettings MapSimulator::settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

QStringList MapSimulator::requestLog() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

QByteArray MapSimulator::servedLog() const {
    std::lock_guard lock(m_mutex);
    return m_served;
}

const SimService *MapSimulator::serviceFor(const SimRequest &request) const {
    for (const auto &service : m_services) {
        if (service->handles(request))
            return service.get();
    }
    return nullptr;
}

void MapSimulator::handle(const httplib::Request &request, httplib::Response &response) {
    const SimRequest simRequest = simRequestOf(request);
    if (simRequest.path == QLatin1String("/_sim/echo")) {
        // The cookie lets clients show that they do not keep cookies.
        response.set_header("Set-Cookie", "mapsim=1; Path=/");
        send(response, 200, echoOf(request), "application/json; charset=utf-8");
        return;
    }
    // The map view's background: no service of the program's, so neither
    // logged nor touched by faults.
    if (simRequest.path.startsWith(QLatin1String(SimTiles::pathPrefix))) {
        if (const std::optional<QByteArray> tile = SimTiles::tileFor(simRequest.path)) {
            response.set_header("Cache-Control", "max-age=86400");
            send(response, 200, *tile, "image/png");
        } else {
            send(response, 404, "no such tile\n", plainText);
        }
        return;
    }
    if (simRequest.path.startsWith(QLatin1String(controlPrefix))) {
        if (!handleControl(simRequest, response))
            send(response, 404, "unknown control path\n", plainText);
        return;
    }
    const SimService *service = serviceFor(simRequest);
    SimSettings snapshot;
    SimFaults faults;
    {
        std::lock_guard lock(m_mutex);
        m_log.append(simRequest.target);
        if (service) {
            faults = consumeCountedFault(m_settings.faults[service->name()]);
            // A request that is dropped or fails with HTTP 500 never reaches the service.
            if (!faults.dropConnection && !faults.http500)
                service->countRequest(simRequest, m_settings, faults);
        }
        snapshot = m_settings;
        // The snapshot is read outside the lock while the next request updates
        // the live settings in place: it must share no container with them.
        snapshot.detachContainers();
    }
    if (!service) {
        send(response, 404, "not found\n", plainText);
        return;
    }
    if (faults.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    if (faults.lateMaxMs > 0 && !service->isPage(simRequest))
        std::this_thread::sleep_for(std::chrono::milliseconds(lateDelayMs(faults)));
    if (faults.dropConnection) {
        // Promise a body, then give up: the client sees the connection close early.
        response.set_content_provider(4096, "application/json",
                                      [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
    if (faults.http500) {
        send(response, 500, "Internal Server Error\n", plainText);
        return;
    }
    SimServedListings served;
    const std::optional<SimAnswer> refused = service->faultAnswer(simRequest, snapshot, faults);
    SimAnswer answer = refused ? *refused : service->answer(simRequest, snapshot, faults.emptyResults);
    if (faults.malformedJson)
        answer.body.truncate(answer.body.size() / 2);
    if (faults.scriptError)
        answer.body = withScriptError(answer.body, answer.contentType);
    if (faults.freeze)
        answer.body = withFreeze(answer.body, answer.contentType);
    if (!faults.any() && answer.status == 200)
        noteServed(service->name(), clientOf(request), served.entries());
    if (!answer.location.isEmpty())
        response.set_header("Location", answer.location.toStdString());
    for (const auto &[name, value] : answer.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (faults.trickleMs > 0 || faults.hugeMegabytes > 0) {
        sendSlowOrHuge(response, answer, faults);
        return;
    }
    send(response, answer.status, answer.body, answer.contentType.constData());
}

void MapSimulator::noteServed(const QString &service, const QString &client,
                              const QList<SimServedListings::Entry> &entries) {
    if (entries.isEmpty())
        return;
    QByteArray lines;
    for (const auto &[query, listing] : entries) {
        const QJsonObject line{
            {QStringLiteral("service"), service},       {QStringLiteral("client"), client},
            {QStringLiteral("city"), query.city},       {QStringLiteral("district"), query.district},
            {QStringLiteral("keyword"), query.keyword}, {QStringLiteral("name"), listing.name},
            {QStringLiteral("phone"), listing.phone},   {QStringLiteral("address"), listing.address},
        };
        lines += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    std::lock_guard lock(m_mutex);
    m_served += lines;
}

QString MapSimulator::configure(const QString &option, const QString &value) {
    std::lock_guard lock(m_mutex);
    return m_settings.apply(option, value);
}

bool MapSimulator::handleControl(const SimRequest &request, httplib::Response &response) {
    const QString command = request.path.mid(static_cast<qsizetype>(sizeof(controlPrefix) - 1));
    if (command == QLatin1String("requests")) {
        const QStringList log = requestLog();
        send(response, 200, log.isEmpty() ? QByteArray() : (log.join(u'\n') + u'\n').toUtf8(), plainText);
    } else if (command == QLatin1String("requests/clear")) {
        std::lock_guard lock(m_mutex);
        m_log.clear();
        m_served.clear();
        send(response, 200, "ok\n", plainText);
    } else if (command == QLatin1String("served")) {
        send(response, 200, servedLog(), "application/x-ndjson; charset=utf-8");
    } else if (command == QLatin1String("config")) {
        std::lock_guard lock(m_mutex);
        for (const auto &[option, value] : request.query.queryItems(QUrl::FullyDecoded)) {
            const QString error = m_settings.apply(option, value);
            if (!error.isEmpty()) {
                send(response, 400, (error + u'\n').toUtf8(), plainText);
                return true;
            }
        }
        send(response, 200, "ok\n", plainText);
    } else if (request.path == QLatin1String(SimRefusals::verifyPath)) {
        send(response, 200,
             SimRefusals::verificationPage(request.param(QStringLiteral("service")),
                                           request.param(QStringLiteral("back"))),
             "text/html; charset=utf-8");
    } else if (request.path == QLatin1String(SimRefusals::verifyPassPath)) {
        {
            // A solved captcha: the service lets the client in again.
            std::lock_guard lock(m_mutex);
            const auto fault = m_settings.faults.find(request.param(QStringLiteral("service")));
            if (fault != m_settings.faults.end() && fault->refusal.verify)
                fault->refusal = SimRefusal();
        }
        response.set_redirect(
            SimRefusals::localTarget(request.param(QStringLiteral("back"))).toUtf8().toStdString(), 302);
    } else if (command == QLatin1String("redirect")) {
        response.set_redirect(request.param(QStringLiteral("to")).toStdString(), 302);
    } else {
        return false;
    }
    return true;
}
