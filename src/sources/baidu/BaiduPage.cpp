#include "sources/baidu/BaiduPage.h"

#include "sources/JsonText.h"
#include "sources/baidu/BaiduMercator.h"
#include "util/TextHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

BaiduPage parseBaiduPage(const QString &body) {
    BaiduPage page;
    QString text;
    try {
        text = decodeUnicodeEscapes(body);
    } catch (const ConversionError &) {
        page.complete = false;
        return page;
    }
    text.remove(QStringLiteral("\\\""));
    text.remove(QStringLiteral("\\/"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        page.failure = QStringLiteral("不是完整的 JSON：") + error.errorString();
        return page;
    }
    const QJsonObject answer = document.object();
    const QJsonObject result = answer.value(QStringLiteral("result")).toObject();
    if (const QJsonValue stated = result.value(QStringLiteral("error"));
        !stated.isUndefined() && jsonText(stated) != QLatin1String("0")) {
        page.failure = QStringLiteral("服务返回错误 ") + jsonText(stated);
        return page;
    }
    // Search results are of type 11; a city choice or a single place is another kind.
    if (const QJsonValue type = result.value(QStringLiteral("type"));
        !type.isUndefined() && jsonText(type) != QLatin1String("11"))
        return page;
    const QJsonValue content = answer.value(QStringLiteral("content"));
    if (!content.isArray())
        return page;
    const QJsonArray elements = content.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isNull())
            continue;
        const QJsonObject object = element.toObject();
        BaiduListing listing;
        listing.name = jsonText(object.value(QStringLiteral("name")));
        listing.tel = jsonText(object.value(QStringLiteral("tel")));
        listing.address = jsonText(object.value(QStringLiteral("addr")));
        listing.x = jsonText(object.value(QStringLiteral("x")));
        listing.y = jsonText(object.value(QStringLiteral("y")));
        if (!listing.x.isEmpty() && !listing.y.isEmpty()) {
            QString converted;
            try {
                converted = convertMercator(listing.x, listing.y);
            } catch (const std::invalid_argument &) {
                page.complete = false;
                return page;
            }
            listing.x = converted.section(QLatin1Char('@'), 0, 0);
            listing.y = converted.section(QLatin1Char('@'), 1);
        }
        page.listings.append(listing);
    }
    return page;
}
