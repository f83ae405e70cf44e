#include "sources/tianditu/TiandituPage.h"

#include "sources/JsonText.h"
#include "util/TextHelpers.h"
#include "util/UrlEncode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The service answers in the frame of this box whatever the city; the city
// travels in the search text only.
const QString mapBound = QStringLiteral("110.87265,21.82071,114.38828,22.27131");

// The search text as the content of a JSON string: a quote or a backslash in a
// city or keyword must not end the value early. Ordinary text is unchanged.
QString jsonStringContent(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
} // namespace

QString tiandituQueryUrl(const QString &baseUrl, const QString &searchText, int start, int count) {
    // Written by hand: the service expects exactly this key order and no white space.
    const QString postStr =
        QStringLiteral("{\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"") + jsonStringContent(searchText) +
        QStringLiteral("\",\"level\":10,\"mapBound\":\"") + mapBound +
        QStringLiteral("\",\"queryType\":1,\"start\":") + QString::number(start) +
        QStringLiteral(",\"count\":") + QString::number(count) + QStringLiteral(",\"queryTerminal\":10000}");
    // postStr is one query value: an "&" or a "+" in the search text is escaped with it.
    return urlEncode(baseUrl + QStringLiteral("/data/qpoi?postStr=")) + urlEncodeQueryValue(postStr) +
           QStringLiteral("&type=query");
}

bool splitLonLat(const QString &lonlat, QString *longitude, QString *latitude) {
    // The documented search writes "lng,lat".
    if (lonlat.contains(QLatin1Char(','))) {
        const QStringList pieces = lonlat.split(QLatin1Char(','));
        // Two numbers, each without a blank inside.
        if (pieces.size() != 2)
            return false;
        for (const QString &piece : pieces) {
            if (piece.trimmed().isEmpty() || piece.trimmed().contains(QLatin1Char(' ')))
                return false;
        }
        *longitude = pieces.at(0).trimmed();
        *latitude = pieces.at(1).trimmed();
        return true;
    }
    const QStringList pieces =
        splitString(QString(lonlat).replace(QStringLiteral("  "), QStringLiteral(" ")), QStringLiteral(" "));
    if (pieces.size() != 2)
        return false;
    *longitude = pieces.at(0);
    *latitude = pieces.at(1);
    return true;
}

namespace {

QList<TiandituPoi> poisOf(const QJsonArray &elements) {
    QList<TiandituPoi> result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (element.isNull())
            continue;
        const QJsonObject object = element.toObject();
        TiandituPoi poi;
        poi.name = jsonText(object.value(QStringLiteral("name")));
        poi.phone = jsonText(object.value(QStringLiteral("phone")));
        poi.address = jsonText(object.value(QStringLiteral("address")));
        const QJsonValue lonlat = object.value(QStringLiteral("lonlat"));
        if (!lonlat.isUndefined())
            splitLonLat(jsonText(lonlat), &poi.longitude, &poi.latitude);
        result.append(poi);
    }
    return result;
}

} // namespace

TiandituPoiPage readTiandituPoiPage(const QString &body) {
    TiandituPoiPage page;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        page.unreadable = QStringLiteral("不是完整的 JSON：") + error.errorString();
        return page;
    }
    const QJsonObject answer = document.object();
    page.infocode =
        jsonText(answer.value(QStringLiteral("status")).toObject().value(QStringLiteral("infocode"))).toInt();
    const QJsonValue pois = answer.value(QStringLiteral("pois"));
    if (!pois.isUndefined() && !pois.isNull() && !pois.isArray()) {
        page.unreadable = QStringLiteral("pois 不是列表");
        return page;
    }
    page.pois = poisOf(pois.toArray());
    return page;
}

QList<TiandituPoi> parseTiandituPois(const QString &body) {
    return poisOf(QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("pois")).toArray());
}
