#include "ServiceEndpoints.h"

#include "util/IniSettings.h"

#include <QDir>
#include <QMutexLocker>
#include <QSettings>
#include <QUrl>

#include <array>

namespace {

struct ServiceDefault {
    const char *name;
    const char *baseUrl;
};

// The services' own public hosts; the schemes are the ones each service is
// reached with.
constexpr std::array<ServiceDefault, 9> serviceDefaults{{
    {"tianditu", "http://map.tianditu.gov.cn"},
    // The documented search that a key opens (docs/tianditu.md).
    {"tiandituApi", "https://api.tianditu.gov.cn"},
    {"tencent", "https://apis.map.qq.com"},
    {"baidu", "https://map.baidu.com"},
    {"sogou", "http://map.sogou.com"},
    {"so360", "https://ditu.so.com"},
    {"mapbar", "http://www.mapbar.com"},
    {"amapApi", "https://webapi.amap.com"},
    {"amapWeb", "https://www.amap.com"},
}};

constexpr char settingsSection[] = "services";

} // namespace

ServiceEndpoints &ServiceEndpoints::instance() {
    static ServiceEndpoints endpoints;
    return endpoints;
}

QStringList ServiceEndpoints::serviceNames() {
    QStringList names;
    for (const ServiceDefault &service : serviceDefaults)
        names << QString::fromLatin1(service.name);
    return names;
}

bool ServiceEndpoints::isServiceName(const QString &name) {
    return !defaultBaseUrl(name).isEmpty();
}

QString ServiceEndpoints::defaultBaseUrl(const QString &name) {
    for (const ServiceDefault &service : serviceDefaults) {
        if (name == QLatin1String(service.name))
            return QString::fromLatin1(service.baseUrl);
    }
    return QString();
}

QString ServiceEndpoints::baseUrl(const QString &name) const {
    const QString fallback = defaultBaseUrl(name);
    if (fallback.isEmpty())
        return QString();
    QString file;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_overrides.constFind(name);
        if (found != m_overrides.constEnd())
            return *found;
        file = settingsFile();
    }
    // Read at the moment of use, so an edited file counts at the next request.
    QSettings settings(file, QSettings::IniFormat);
    const QString configured = normalizeBaseUrl(
        iniText(settings, QStringLiteral("%1/%2").arg(QLatin1String(settingsSection), name)));
    return configured.isEmpty() ? fallback : configured;
}

bool ServiceEndpoints::setOverride(const QString &name, const QString &url) {
    const QString normalized = normalizeBaseUrl(url);
    if (!isServiceName(name) || normalized.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(name, normalized);
    return true;
}

bool ServiceEndpoints::setOverrideForAll(const QString &url) {
    const QString normalized = normalizeBaseUrl(url);
    if (normalized.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    for (const QString &name : serviceNames())
        m_overrides.insert(name, normalized);
    return true;
}

void ServiceEndpoints::clearOverrides() {
    QMutexLocker lock(&m_mutex);
    m_overrides.clear();
}

void ServiceEndpoints::setSettingsFile(const QString &path) {
    QMutexLocker lock(&m_mutex);
    m_settingsFile = path;
}

QString ServiceEndpoints::settingsFile() const {
    return m_settingsFile.isEmpty() ? QDir::current().filePath(QStringLiteral("app/app.ini"))
                                    : m_settingsFile;
}

ServiceEndpoints::ParsedOverride ServiceEndpoints::parseOverride(const QString &text) {
    ParsedOverride parsed;
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) {
        parsed.error = QStringLiteral("expected NAME=URL, got \"%1\"").arg(text);
        return parsed;
    }
    parsed.name = text.left(equals).trimmed();
    if (!isServiceName(parsed.name)) {
        parsed.error = QStringLiteral("unknown service \"%1\"; known services: %2")
                           .arg(parsed.name, serviceNames().join(QStringLiteral(", ")));
        return parsed;
    }
    QString urlError;
    parsed.url = normalizeBaseUrl(text.mid(equals + 1).trimmed(), &urlError);
    if (parsed.url.isEmpty())
        parsed.error = QStringLiteral("service %1: %2").arg(parsed.name, urlError);
    return parsed;
}

QString ServiceEndpoints::normalizeBaseUrl(const QString &url, QString *error) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString text = url.trimmed();
    if (text.isEmpty())
        return fail(QStringLiteral("the address is empty"));
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return fail(QStringLiteral("\"%1\" must start with http:// or https://").arg(text));
    QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return fail(QStringLiteral("\"%1\" is not a valid address").arg(text));
    if (parsed.host().isEmpty())
        return fail(QStringLiteral("\"%1\" has no host").arg(text));
    if (!parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment() ||
        (!parsed.path().isEmpty() && parsed.path() != QLatin1String("/")))
        return fail(QStringLiteral("\"%1\" must be scheme, host and optional port only").arg(text));
    parsed.setPath(QString());
    return parsed.toString(QUrl::FullyEncoded);
}
