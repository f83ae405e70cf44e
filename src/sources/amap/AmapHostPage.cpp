#include "sources/amap/AmapHostPage.h"

#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapSettings.h"
#include "util/JsEscape.h"

#include <QFile>

bool isAmapHostPage(const QUrl &url) {
    return url.isLocalFile() && url.fileName() == QLatin1String(amapHostPageName);
}

QString fillAmapHostPage(const QString &pageText, const QString &apiBase, const QString &key,
                         const QString &securityCode) {
    QString page = pageText;
    page.replace(QStringLiteral("{{AMAP_API}}"), apiBase.toHtmlEscaped());
    page.replace(QStringLiteral("{{AMAP_KEY}}"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    page.replace(QStringLiteral("{{AMAP_SECURITY_CODE}}"), jsStringContent(securityCode));
    return page;
}

QString amapHostPageHtml(const QUrl &url) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return fillAmapHostPage(QString::fromUtf8(file.readAll()),
                            ServiceEndpoints::instance().baseUrl(QStringLiteral("amapApi")),
                            AmapSettings::amapKey(), AmapSettings::amapSecurityCode());
}
