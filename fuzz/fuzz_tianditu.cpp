// Tianditu answers: the raw body through parseTiandituPois, and answers built
// from fuzzed texts, which must come back without a character lost.
#include "FuzzSupport.h"

#include "sources/tianditu/TiandituPage.h"
#include "util/TextHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvant::fuzz;

namespace {

void checkPoi(const TiandituPoi &poi) {
    // The pieces of "lng lat" never carry the separating blank (one piece may be
    // empty: "113.1 " gives a longitude and an empty latitude).
    check(!poi.longitude.contains(QLatin1Char(' ')) && !poi.latitude.contains(QLatin1Char(' ')),
          "blank inside a coordinate", poi.longitude + QLatin1Char('|') + poi.latitude);
}

void rawBody(const QByteArray &bytes) {
    const QString body = QString::fromUtf8(bytes);
    const QList<TiandituPoi> pois = parseTiandituPois(body);
    for (const TiandituPoi &poi : pois) {
        checkPoi(poi);
    }
    const QJsonValue array = QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("pois"));
    check(pois.size() <= array.toArray().size(), "more pois than array elements");
}

void builtAnswer(FuzzedDataProvider &provider) {
    struct Expected {
        QString name, phone, address, lonlat;
        bool hasLonlat;
    };
    QList<Expected> expected;
    QJsonArray pois;
    const int count = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        if (provider.ConsumeBool()) {
            pois.append(QJsonValue::Null);
            continue;
        }
        Expected e{takeText(provider), takeText(provider), takeText(provider), takeText(provider, 40),
                   provider.ConsumeBool()};
        QJsonObject poi{{QStringLiteral("name"), e.name},
                        {QStringLiteral("phone"), e.phone},
                        {QStringLiteral("address"), e.address}};
        if (e.hasLonlat) {
            poi.insert(QStringLiteral("lonlat"), e.lonlat);
        }
        pois.append(poi);
        expected.append(e);
    }
    const QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("count"), count}, {QStringLiteral("pois"), pois}})
            .toJson(provider.ConsumeBool() ? QJsonDocument::Compact : QJsonDocument::Indented));
    const QList<TiandituPoi> parsed = parseTiandituPois(body);
    check(parsed.size() == expected.size(), "a poi lost or invented", body);
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const TiandituPoi &poi = parsed[i];
        const Expected &e = expected[i];
        check(poi.name == e.name && poi.phone == e.phone && poi.address == e.address, "text changed", body);
        checkPoi(poi);
        QString longitude, latitude;
        const bool pair = e.hasLonlat && splitLonLat(e.lonlat, &longitude, &latitude);
        check(poi.longitude == (pair ? longitude : QString()) &&
                  poi.latitude == (pair ? latitude : QString()),
              "coordinates differ from splitLonLat", body);
        if (pair) {
            // Nothing but blanks may go missing between the two pieces; in the
            // comma form, the comma and white space around the pieces.
            const bool comma = e.lonlat.contains(QLatin1Char(','));
            const auto kept = [comma](const QString &text) {
                QString out;
                for (const QChar c : text) {
                    if (c == QLatin1Char(' ') || (comma && (c == QLatin1Char(',') || c.isSpace())))
                        continue;
                    out += c;
                }
                return out;
            };
            check(kept(longitude + latitude) == kept(e.lonlat), "coordinate characters lost", e.lonlat);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureCoreApplication();
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        FuzzedDataProvider provider(data + 1, size - 1);
        builtAnswer(provider);
    } else {
        rawBody(toBytes(data + 1, size - 1));
    }
    return 0;
}
