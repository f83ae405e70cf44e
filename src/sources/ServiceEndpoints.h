#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

// The base address (scheme, host and optional port) of every map service.
//
// Lookup order: a per-process override (from --service NAME=URL, never saved),
// then the key NAME in section [services] of app/app.ini under the working
// folder, then the service's public default. A value in the file that is not a
// valid base address is ignored. Safe to use from any thread.
class ServiceEndpoints {
public:
    static ServiceEndpoints &instance();

    // tianditu, tiandituApi, tencent, baidu, sogou, so360, mapbar, amapApi, amapWeb.
    static QStringList serviceNames();
    static bool isServiceName(const QString &name);
    // The public address of a service; empty for an unknown name.
    static QString defaultBaseUrl(const QString &name);

    // "scheme://host[:port]" without a trailing slash, or empty for an unknown name.
    QString baseUrl(const QString &name) const;

    // Returns false (and changes nothing) for an unknown name or an invalid address.
    bool setOverride(const QString &name, const QString &url);
    // Points every service at one address, e.g. the local simulator.
    bool setOverrideForAll(const QString &url);
    void clearOverrides();

    // The settings file to read; app/app.ini under the working folder unless set.
    void setSettingsFile(const QString &path);

    struct ParsedOverride {
        QString name;
        QString url;   // normalised, see normalizeBaseUrl
        QString error; // empty when the text is valid
        bool isValid() const { return error.isEmpty(); }
    };
    // Reads "NAME=URL" as given on the command line.
    static ParsedOverride parseOverride(const QString &text);

    // An http or https address with a host, optional port and nothing after it
    // but an optional "/". Returns it without the slash, or empty (with *error
    // set when given) when it is not such an address.
    static QString normalizeBaseUrl(const QString &url, QString *error = nullptr);

private:
    ServiceEndpoints() = default;
    QString settingsFile() const;

    mutable QMutex m_mutex;
    QHash<QString, QString> m_overrides;
    QString m_settingsFile;
};
