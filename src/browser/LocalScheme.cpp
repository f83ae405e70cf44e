#include "browser/LocalScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void registerLocalScheme() {
    QWebEngineUrlScheme scheme(LocalSchemeHandler::schemeName());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString localSchemeTarget(const QString &root, const QString &urlPath) {
    const QStringList segments = urlPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.contains(QStringLiteral("..")))
        return {};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    // The path always counts from the root, so "/etc/passwd" means root/etc/passwd.
    const QString target =
        QFileInfo(QDir(canonicalRoot).filePath(segments.join(QLatin1Char('/')))).canonicalFilePath();
    if (target.isEmpty())
        return {};
    // A link may point outside the root.
    if (target != canonicalRoot && !target.startsWith(canonicalRoot + QLatin1Char('/')))
        return {};
    return target;
}

namespace {

QByteArray folderListing(const QString &path) {
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><ul>\n";
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName() + (entry.isDir() ? QStringLiteral("/") : QString());
        const QString href = QString::fromUtf8(QUrl::toPercentEncoding(entry.fileName())) +
                             (entry.isDir() ? QStringLiteral("/") : QString());
        html += "<li><a href=\"" + href.toHtmlEscaped().toUtf8() + "\">" + name.toHtmlEscaped().toUtf8() +
                "</a></li>\n";
    }
    html += "</ul></body></html>\n";
    return html;
}

} // namespace

LocalSchemeHandler::LocalSchemeHandler(const QString &root, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_root(root) {}

void LocalSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString target = localSchemeTarget(m_root, job->requestUrl().path());
    if (target.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (QFileInfo(target).isDir()) {
        auto *buffer = new QBuffer(job);
        buffer->setData(folderListing(target));
        buffer->open(QIODevice::ReadOnly);
        job->reply("text/html", buffer);
        return;
    }
    auto *file = new QFile(target, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(QMimeDatabase().mimeTypeForFile(target).name().toUtf8(), file);
}
