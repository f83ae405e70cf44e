// Tencent WebService answers: the raw body through parseTencentPage, and answers
// built from fuzzed texts, which must come back unchanged.
#include "FuzzSupport.h"

#include "collect/ListingValues.h"
#include "sources/tencent/TencentPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace quorvant::fuzz;

namespace {

bool isCoordinateText(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && !text.contains(QLatin1Char(','));
}

void rawBody(const QByteArray &bytes) {
    const QString body = QString::fromUtf8(bytes);
    const TencentPage page = parseTencentPage(body);
    if (!page.accepted) {
        check(page.places.isEmpty() && !page.count, "a refused answer still yields something");
        return;
    }
    // Status 347 ("查询无结果") is accepted without "query ok", and brings nothing.
    check(body.contains(QStringLiteral("query ok")) || page.places.isEmpty(),
          "accepted without \"query ok\"");
    for (const TencentPlace &place : page.places) {
        // A coordinate written as a text that is no number reaches intake as
        // it stands, and intake keeps no coordinates of it.
        const CheckedCoordinates kept = checkedCoordinates(place.x, place.y);
        if (kept.cleared)
            continue;
        check(place.x.isEmpty() == place.y.isEmpty(), "half a coordinate pair",
              place.x + QLatin1Char('|') + place.y);
        if (!place.x.isEmpty()) {
            check(isCoordinateText(place.x) && isCoordinateText(place.y), "coordinate is not a plain number",
                  place.x + QLatin1Char('|') + place.y);
        }
    }
}

void builtAnswer(FuzzedDataProvider &provider) {
    QJsonArray data;
    QList<TencentPlace> expected;
    const int count = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        if (provider.ConsumeBool()) {
            data.append(QJsonValue::Null);
            continue;
        }
        TencentPlace place{takeText(provider), takeText(provider), takeText(provider), {}, {}};
        QJsonObject object{{QStringLiteral("title"), place.title},
                           {QStringLiteral("tel"), place.tel},
                           {QStringLiteral("address"), place.address}};
        if (provider.ConsumeBool()) {
            const double lng = provider.ConsumeFloatingPointInRange<double>(-180, 180);
            const double lat = provider.ConsumeFloatingPointInRange<double>(-90, 90);
            object.insert(QStringLiteral("location"),
                          QJsonObject{{QStringLiteral("lat"), lat}, {QStringLiteral("lng"), lng}});
            place.x = QString::number(lng, 'g', 15);
            place.y = QString::number(lat, 'g', 15);
        }
        data.append(object);
        expected.append(place);
    }
    const int total = provider.ConsumeIntegralInRange(0, 100000);
    const QJsonObject answer{{QStringLiteral("status"), 0},
                             {QStringLiteral("message"), QStringLiteral("query ok")},
                             {QStringLiteral("count"), total},
                             {QStringLiteral("data"), data}};
    const QString body = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    const TencentPage page = parseTencentPage(body);
    check(page.accepted, "a well-formed answer refused", body);
    check(page.count && *page.count == total, "total lost", body);
    check(page.places.size() == expected.size(), "a place lost or invented", body);
    for (qsizetype i = 0; i < page.places.size(); ++i) {
        const TencentPlace &got = page.places[i];
        const TencentPlace &want = expected[i];
        check(got.title == want.title && got.tel == want.tel && got.address == want.address, "text changed",
              body);
        if (!want.x.isEmpty()) {
            // Written with 15 significant digits, read back: the same double.
            check(got.x.toDouble() == want.x.toDouble() && got.y.toDouble() == want.y.toDouble(),
                  "coordinates changed", body);
        } else {
            check(got.x.isEmpty() && got.y.isEmpty(), "coordinates invented", body);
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
