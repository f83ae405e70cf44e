#include "AmapService.h"

#include "AmapApiScript.h"
#include "CityTable.h"
#include "ListingGenerator.h"
#include "SimRefusals.h"
#include "SimSettings.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int maxPageSize = 50;
// First-level entries of a city's area list; the first ones have business areas
// under them, the last one has none.
constexpr int areaDistricts = 3;
constexpr int districtsWithAreas = 2;
const QStringList areaSuffixes = {QStringLiteral("中心"), QStringLiteral("新城")};

// Where the areas the district search handed out lie: "lng,lat" -> (city, area).
struct AreaRegistry {
    QMutex mutex;
    QHash<QString, QPair<QString, QString>> byCentre;
};

AreaRegistry &areas() {
    static AreaRegistry registry;
    return registry;
}

QString centreText(double lng, double lat) {
    return coordinateText(lng) + u',' + coordinateText(lat);
}

// "lng,lat" as the API sends it, written the way centreText writes it.
QString normalizedCentre(const QString &location) {
    const QStringList parts = location.split(u',');
    if (parts.size() != 2)
        return QString();
    bool lngOk = false;
    bool latOk = false;
    const double lng = parts[0].toDouble(&lngOk);
    const double lat = parts[1].toDouble(&latOk);
    return lngOk && latOk ? centreText(lng, lat) : QString();
}

QJsonObject poiObject(const SimListing &listing) {
    // The address without the city and district in front: the page adds them.
    QString street = listing.address;
    if (street.startsWith(listing.city))
        street.remove(0, listing.city.size());
    if (street.startsWith(listing.district))
        street.remove(0, listing.district.size());
    return {
        {QStringLiteral("id"), listing.id},
        {QStringLiteral("name"), listing.name},
        {QStringLiteral("type"), QStringLiteral("餐饮服务")},
        {QStringLiteral("tel"), listing.phone},
        {QStringLiteral("cityname"), listing.city},
        {QStringLiteral("adname"), listing.district},
        {QStringLiteral("address"), street},
        {QStringLiteral("location"), centreText(listing.longitude, listing.latitude)},
    };
}

// Without citylimit the service answers from other cities too: here every
// fifth place lies in a city next door.
SimListing placeFor(const SimQuery &query, int index, bool cityLimited) {
    if (cityLimited || query.city.isEmpty() || index % 5 != 4)
        return simListing(query, index);
    const QString nextDoor =
        query.city == QStringLiteral("镇江市") ? QStringLiteral("扬州市") : QStringLiteral("镇江市");
    return simListing({nextDoor, QString(), query.keyword}, index);
}

QJsonObject placeAnswer(const SimQuery &query, int count, int total, const SimRequest &request,
                        bool emptyResults) {
    const int page = std::max(1, request.param(QStringLiteral("page")).toInt());
    const int offset = std::clamp(request.param(QStringLiteral("offset")).toInt(), 1, maxPageSize);
    QJsonArray pois;
    if (!emptyResults) {
        const int first = (page - 1) * offset;
        // The nearby search keeps to its circle; only the text search knows citylimit.
        const bool cityLimited = request.path != QLatin1String("/v3/place/text") ||
                                 request.param(QStringLiteral("citylimit")) == QLatin1String("true");
        for (int index = first; index < std::min(total, first + offset); ++index)
            pois.append(poiObject(placeFor(query, index, cityLimited)));
    }
    return {
        {QStringLiteral("status"), QStringLiteral("1")},
        {QStringLiteral("info"), QStringLiteral("OK")},
        {QStringLiteral("count"), QString::number(count)},
        {QStringLiteral("page"), page},
        {QStringLiteral("offset"), offset},
        {QStringLiteral("pois"), pois},
    };
}

QJsonObject districtEntry(const QString &name, const QString &level, double lng, double lat,
                          const QJsonArray &children = {}) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("level"), level},
            {QStringLiteral("center"), centreText(lng, lat)},
            {QStringLiteral("districts"), children}};
}

void recordArea(const QString &city, const QString &area, double lng, double lat) {
    QMutexLocker lock(&areas().mutex);
    areas().byCentre.insert(centreText(lng, lat), {city, area});
}

// The city with a few of its districts and their business areas.
QJsonObject districtAnswer(const QString &keywords, bool emptyResults) {
    QJsonArray found;
    if (!emptyResults && !keywords.trimmed().isEmpty()) {
        const SimCity city = simCityNamed(keywords.trimmed());
        QJsonArray districts;
        const int count = std::min<int>(areaDistricts, int(city.districts.size()));
        for (int i = 0; i < count; ++i) {
            const QString &district = city.districts[i];
            const double lng = city.longitude + 0.03 * (i + 1);
            const double lat = city.latitude + 0.02 * (i % 3 - 1);
            QJsonArray bizAreas;
            if (i < districtsWithAreas) {
                for (int j = 0; j < int(areaSuffixes.size()); ++j) {
                    const QString area = district.left(2) + areaSuffixes[j];
                    const double areaLng = lng + 0.01 * (j + 1);
                    const double areaLat = lat + 0.01;
                    recordArea(city.name, area, areaLng, areaLat);
                    bizAreas.append(districtEntry(area, QStringLiteral("biz_area"), areaLng, areaLat));
                }
            } else {
                recordArea(city.name, district, lng, lat);
            }
            districts.append(districtEntry(district, QStringLiteral("district"), lng, lat, bizAreas));
        }
        found.append(
            districtEntry(city.name, QStringLiteral("city"), city.longitude, city.latitude, districts));
    }
    return {{QStringLiteral("status"), QStringLiteral("1")},
            {QStringLiteral("info"), QStringLiteral("OK")},
            {QStringLiteral("count"), QString::number(found.size())},
            {QStringLiteral("districts"), found}};
}

// The REST form of a refusal: {"status":"0","info":INFO,"infocode":"…"}.
QJsonObject refusal(const QString &info) {
    return {{QStringLiteral("status"), QStringLiteral("0")},
            {QStringLiteral("info"), info},
            {QStringLiteral("infocode"), SimRefusals::amapInfocode(info)}};
}

QByteArray wrapped(const QJsonObject &answer, const QString &callback, QByteArray *contentType) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    if (!plainName.match(callback).hasMatch())
        return json;
    *contentType = "application/javascript; charset=utf-8";
    return callback.toUtf8() + '(' + json + ");";
}

} // namespace

bool AmapService::isBigCity(const QString &city) {
    static const QStringList big = {QStringLiteral("北京市"), QStringLiteral("上海市"),
                                    QStringLiteral("广州市"), QStringLiteral("深圳市")};
    return big.contains(simCityNamed(city).name);
}

SimAnswer AmapService::answer(const SimRequest &request, const SimSettings &settings,
                              bool emptyResults) const {
    SimAnswer answer;
    if (request.path == QLatin1String("/maps")) {
        answer.contentType = "application/javascript; charset=utf-8";
        answer.body = amapApiScript();
        return answer;
    }
    const QString callback = request.param(QStringLiteral("callback"));
    if (request.param(QStringLiteral("key")).isEmpty()) {
        answer.body = wrapped(refusal(QStringLiteral("INVALID_USER_KEY")), callback, &answer.contentType);
        return answer;
    }
    const QString keyword = request.param(QStringLiteral("keywords")).trimmed();
    QJsonObject body;
    if (request.path == QLatin1String("/v3/config/district")) {
        body = districtAnswer(request.param(QStringLiteral("keywords")), emptyResults);
    } else if (request.path == QLatin1String("/v3/place/text")) {
        SimQuery query;
        query.city = request.param(QStringLiteral("city")).trimmed();
        query.keyword = keyword;
        const int total = settings.totalFor(keyword);
        const int count = isBigCity(query.city) ? std::max(total, bigCityCount) : total;
        const int served = settings.amapCap > 0 ? std::min(total, settings.amapCap) : total;
        body = placeAnswer(query, keyword.isEmpty() ? 0 : count, keyword.isEmpty() ? 0 : served, request,
                           emptyResults);
    } else {
        QPair<QString, QString> area;
        {
            QMutexLocker lock(&areas().mutex);
            area = areas().byCentre.value(normalizedCentre(request.param(QStringLiteral("location"))));
        }
        SimQuery query;
        query.city = area.first;
        query.district = area.second;
        query.keyword = keyword;
        // A point no area lies at finds nothing.
        const int total = area.first.isEmpty() || keyword.isEmpty() ? 0 : settings.totalFor(keyword);
        body = placeAnswer(query, total, total, request, emptyResults);
    }
    answer.body = wrapped(body, callback, &answer.contentType);
    return answer;
}

std::optional<SimAnswer> AmapService::faultAnswer(const SimRequest &request, const SimSettings & /*settings*/,
                                                  const SimFaults &faults) const {
    const bool script = request.path == QLatin1String("/maps");
    if (script && faults.refusal.apiScript) {
        // A refused script: the CDN answers with an error page, the browser
        // runs nothing and the page has no AMap.
        return SimRefusals::statusPage(403, "Forbidden");
    }
    if (script || faults.refusal.info.isEmpty())
        return std::nullopt;
    SimAnswer answer;
    answer.body =
        wrapped(refusal(faults.refusal.info), request.param(QStringLiteral("callback")), &answer.contentType);
    return answer;
}
