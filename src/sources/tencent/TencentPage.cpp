#include "sources/tencent/TencentPage.h"

#include "places/SearchArea.h"
#include "sources/JsonText.h"
#include "util/UrlEncode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Shortest general form with up to 15 significant digits; always a point, as
// the coordinates column joins the two values with a comma.
QString coordinateText(const QJsonValue &value) {
    if (value.isString()) {
        // Some answers quote their numbers; anything else is left for intake to refuse.
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? QString::number(number, 'g', 15) : value.toString();
    }
    return QString::number(value.toDouble(0), 'g', 15);
}

// The status of an answer that has no results for the query.
constexpr int noResultsStatus = 347;

} // namespace

namespace {

// encodedBoundary: the boundary value, percent-encoded already.
QString searchUrl(const QString &baseUrl, const QString &encodedBoundary, const QString &keyword,
                  const QString &key, int pageIndex) {
    // Keyword, region and key are values of their own: an "&" or a "+" in them must
    // neither start another parameter nor turn into a blank.
    return urlEncode(baseUrl + QStringLiteral("/ws/place/v1/search?keyword=")) +
           urlEncodeQueryValue(keyword) + urlEncodeText(QStringLiteral("&boundary=")) + encodedBoundary +
           urlEncodeText(QStringLiteral("&key=")) + urlEncodeQueryValue(key) +
           urlEncodeText(QStringLiteral("&page_size=20&page_index=") + QString::number(pageIndex) +
                         QStringLiteral("&orderby=_distance"));
}

QString degrees(double value) {
    return QString::number(value, 'f', 6);
}

} // namespace

QString tencentSearchUrl(const QString &baseUrl, const QString &region, const QString &keyword,
                         const QString &key, int pageIndex) {
    return searchUrl(baseUrl,
                     urlEncodeText(QStringLiteral("region(")) + urlEncodeQueryValue(region) +
                         urlEncodeText(QStringLiteral(",0)")),
                     keyword, key, pageIndex);
}

QString tencentAreaSearchUrl(const QString &baseUrl, const SearchArea &area, const QString &keyword,
                             const QString &key, int pageIndex) {
    // South-west corner, then north-east, each latitude first.
    const QString rectangle = QStringLiteral("rectangle(") + degrees(area.south) + u',' + degrees(area.west) +
                              u',' + degrees(area.north) + u',' + degrees(area.east) + u')';
    return searchUrl(baseUrl, urlEncodeText(rectangle), keyword, key, pageIndex);
}

TencentPage parseTencentPage(const QString &body) {
    TencentPage page;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    const QJsonObject answer = document.object();
    // Every answer carries a status; only 0 ("query ok") brings places.
    const QJsonValue status = answer.value(QStringLiteral("status"));
    if (status.isDouble() && status.toInt() == noResultsStatus) {
        page.accepted = true;
        page.count = 0;
        return page;
    }
    if (status.isDouble() && status.toInt() != 0) {
        page.status = status.toInt();
        page.message = jsonText(answer.value(QStringLiteral("message")));
        return page;
    }
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        page.unreadable = QStringLiteral("不是完整的 JSON：") + error.errorString();
        return page;
    }
    if (!body.contains(QStringLiteral("query ok"))) {
        page.unreadable = QStringLiteral("没有“query ok”");
        return page;
    }
    if (!answer.value(QStringLiteral("data")).isArray()) {
        page.unreadable = QStringLiteral("没有 data 列表");
        return page;
    }
    page.accepted = true;
    const QJsonValue count = answer.value(QStringLiteral("count"));
    if (!count.isUndefined())
        page.count = count.toInt(jsonText(count).toInt());
    const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
    page.places.reserve(data.size());
    for (const QJsonValue &element : data) {
        if (element.isNull())
            continue;
        const QJsonObject object = element.toObject();
        TencentPlace place;
        place.title = jsonText(object.value(QStringLiteral("title")));
        place.tel = jsonText(object.value(QStringLiteral("tel")));
        place.address = jsonText(object.value(QStringLiteral("address")));
        const QJsonValue location = object.value(QStringLiteral("location"));
        if (!location.isUndefined()) {
            const QJsonObject position = location.toObject();
            place.x = coordinateText(position.value(QStringLiteral("lng")));
            place.y = coordinateText(position.value(QStringLiteral("lat")));
        }
        page.places.append(place);
    }
    return page;
}

QString maskTencentKey(const QString &text) {
    static const QRegularExpression keyValue(QStringLiteral("([?&]key=)[^&#]*"));
    return QString(text).replace(keyValue, QStringLiteral("\\1***"));
}
