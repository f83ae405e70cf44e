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
    // An answer of another kind, whatever else it carries.
    if (body.startsWith(QLatin1String("{\"result\":")))
        return page;
    QString text;
    try {
        text = decodeUnicodeEscapes(body);
    } catch (const ConversionError &) {
        page.complete = false;
        return page;
    }
    text.remove(QStringLiteral("\\\""));
    text.remove(QStringLiteral("\\/"));
    const QJsonValue content =
        QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("content"));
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
