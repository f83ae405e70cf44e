#include "sources/TiandituPage.h"

#include "sources/JsonText.h"
#include "util/TextHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The service answers in the frame of this box whatever the city; the city
// travels in the search text only.
const QString mapBound = QStringLiteral("110.87265,21.82071,114.38828,22.27131");
} // namespace

QString tiandituQueryUrl(const QString &baseUrl, const QString &searchText, int start, int count) {
    // Written by hand: the service expects exactly this key order and no white space.
    const QString postStr = QStringLiteral("{\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"") + searchText +
                            QStringLiteral("\",\"level\":10,\"mapBound\":\"") + mapBound +
                            QStringLiteral("\",\"queryType\":1,\"start\":") + QString::number(start) +
                            QStringLiteral(",\"count\":") + QString::number(count) +
                            QStringLiteral(",\"queryTerminal\":10000}");
    return baseUrl + QStringLiteral("/data/qpoi?postStr=") + postStr + QStringLiteral("&type=query");
}

bool splitLonLat(const QString &lonlat, QString *longitude, QString *latitude) {
    const QStringList pieces =
        splitString(QString(lonlat).replace(QStringLiteral("  "), QStringLiteral(" ")), QStringLiteral(" "));
    if (pieces.size() != 2)
        return false;
    *longitude = pieces.at(0);
    *latitude = pieces.at(1);
    return true;
}

QList<TiandituPoi> parseTiandituPois(const QString &body) {
    const QJsonValue pois = QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("pois"));
    QList<TiandituPoi> result;
    const QJsonArray elements = pois.toArray();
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
