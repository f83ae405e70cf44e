#include "sources/baidu/BaiduPaging.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
constexpr int listingsPerPage = 10;
constexpr qint64 chinaOffsetSeconds = 8 * 3600;
} // namespace

QString baiduPageUrl(const QString &url, int pageNumber, qint64 secondsStamp) {
    static const QRegularExpression pageParameter(QStringLiteral("&pn=\\d+&"));
    static const QRegularExpression offsetParameter(QStringLiteral("&nn=\\d+&"));
    static const QRegularExpression stampParameter(QStringLiteral("&t=\\d+"));

    QString paged = url;
    // Every copy of the text first found is replaced, as the page writes it.
    if (const QRegularExpressionMatch found = pageParameter.match(paged); found.hasMatch())
        paged.replace(found.captured(0), QStringLiteral("&pn=%1&").arg(pageNumber));
    if (const QRegularExpressionMatch found = offsetParameter.match(paged); found.hasMatch())
        paged.replace(found.captured(0), QStringLiteral("&nn=%1&").arg(listingsPerPage * pageNumber));
    if (const QRegularExpressionMatch found = stampParameter.match(paged); found.hasMatch()) {
        paged.remove(found.captured(0));
        paged += QStringLiteral("&t=") + QString::number(secondsStamp) + QStringLiteral("000");
    }
    return paged;
}

qint64 baiduTimeStampSeconds() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toSecsSinceEpoch() + now.offsetFromUtc() - chinaOffsetSeconds;
}

bool isBaiduFirstPageRequest(const QString &url) {
    return url.contains(QStringLiteral("searchBox")) && url.contains(QStringLiteral("nn=0"));
}

bool isBaiduPagingRequest(const QString &url) {
    return url.contains(QStringLiteral("pn=1")) && url.contains(QStringLiteral("nn="));
}
