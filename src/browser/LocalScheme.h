#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

// The "local" scheme: pages may refer to the program's own files through it,
// as local:/relative/path under the folder of the executable.

// Registers the scheme; must run before the QApplication is built.
void registerLocalScheme();

// Where an address's path leads under root: the canonical path of an existing
// file or folder inside root, or empty for anything else (a ".." segment, a path
// that leaves root through a link, a missing file).
QString localSchemeTarget(const QString &root, const QString &urlPath);

// Serves GET requests for files under root; a folder gets a plain listing of its
// entries, everything else fails as not found.
class LocalSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static QByteArray schemeName() { return QByteArrayLiteral("local"); }

    explicit LocalSchemeHandler(const QString &root, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_root;
};
