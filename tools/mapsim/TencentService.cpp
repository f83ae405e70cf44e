#include "TencentService.h"

#include "CityTable.h"
#include "ListingGenerator.h"
#include "SimRefusals.h"
#include "SimSettings.h"
#include "SimWorld.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int maxPageSize = 20;
// What one search serves at most, however many places it counts; a page past
// them answers the last page again.
constexpr int servedPerSearch = 200;

// A key of the form the service issues: six groups of five letters or digits.
bool wellFormedKey(const QString &key) {
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{5}(-[A-Z0-9]{5}){5}$"));
    return form.match(key).hasMatch();
}

// The service puts status and message first; clients that look for
// "query ok" before parsing see it even in a cut-off answer.
QByteArray body(int status, const QString &message, const QByteArray &rest = QByteArray()) {
    QByteArray text = "{\"status\":" + QByteArray::number(status) + ",\"message\":";
    text += QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    text += rest;
    text += "}";
    return text;
}

// region(NAME,0) or region(NAME,0,lat,lng): NAME, or empty when malformed.
QString regionName(const QString &boundary) {
    if (!boundary.startsWith(QLatin1String("region(")) || !boundary.endsWith(u')'))
        return QString();
    const QString inside = boundary.mid(7).chopped(1);
    return inside.section(u',', 0, 0).trimmed();
}

// rectangle(south,west,north,east): the box, or nothing when malformed.
std::optional<SimBox> rectangleBox(const QString &boundary) {
    if (!boundary.startsWith(QLatin1String("rectangle(")) || !boundary.endsWith(u')'))
        return std::nullopt;
    return simBoxFromText(boundary.mid(10).chopped(1), true);
}

// The first index of the page asked for; a page past what the service serves
// answers the last page again.
int firstOfPage(int pageIndex, int pageSize, int served) {
    int first = (pageIndex - 1) * pageSize;
    if (first >= servedPerSearch && served == servedPerSearch)
        first = (served - 1) / pageSize * pageSize;
    return first;
}

QJsonObject placeObject(const SimListing &listing) {
    return {
        {QStringLiteral("id"), listing.id},
        {QStringLiteral("title"), listing.name},
        {QStringLiteral("address"), listing.address},
        {QStringLiteral("tel"), listing.phone},
        {QStringLiteral("category"), QStringLiteral("生活服务")},
        {QStringLiteral("type"), 0},
        {QStringLiteral("location"),
         QJsonObject{{QStringLiteral("lat"), coordinateText(listing.latitude).toDouble()},
                     {QStringLiteral("lng"), coordinateText(listing.longitude).toDouble()}}},
        {QStringLiteral("ad_info"),
         QJsonObject{{QStringLiteral("city"), listing.city}, {QStringLiteral("district"), listing.district}}},
    };
}

// The key's figures as the service states them with every answer.
QPair<QByteArray, QByteArray> limitHeader(const QString &key, const SimSettings &settings) {
    const SimKeyDay use = settings.tencentUseToday(key);
    const QByteArray value = "current_qps=" + QByteArray::number(use.inSecond) +
                             ";limit_qps=" + QByteArray::number(settings.tencentQps) +
                             ";current_pv=" + QByteArray::number(use.used) +
                             ";limit_pv=" + QByteArray::number(settings.tencentDailyLimit);
    return {"X-LIMIT", value};
}

bool accepted(const QString &key, const SimSettings &settings) {
    return settings.tencentKeys.contains(key) && !settings.tencentKeyStatus.contains(key);
}

} // namespace

void TencentService::countRequest(const SimRequest &request, SimSettings &live,
                                  const SimFaults &faults) const {
    const QString key = request.param(QStringLiteral("key"));
    // A key the service does not take, or a refusal of its own, uses nothing.
    if (!accepted(key, live) || faults.refusal.code != 0 || faults.refusal.httpStatus != 0)
        return;
    SimKeyDay use = live.tencentUseToday(key);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (use.second != now) {
        use.second = now;
        use.inSecond = 0;
    }
    ++use.inSecond;
    // A request refused for a limit is not counted against the day's.
    use.pastQps = use.inSecond > live.tencentQps;
    use.pastLimit = !use.pastQps && use.used >= live.tencentDailyLimit;
    if (!use.pastLimit && !use.pastQps)
        ++use.used;
    live.tencentUse.insert(live.tencentAccount(key), use);
}

SimAnswer TencentService::answer(const SimRequest &request, const SimSettings &settings,
                                 bool emptyResults) const {
    SimAnswer answer;
    const QString key = request.param(QStringLiteral("key"));
    if (!settings.knowsTencentKey(key)) {
        // 190 无效的KEY for a key of the right form the service does not know,
        // 311 key格式错误 for anything else.
        const int status = wellFormedKey(key) ? 190 : 311;
        answer.body = body(status, SimRefusals::tencentMessage(status));
        return answer;
    }
    if (const int status = settings.tencentKeyStatus.value(key)) {
        answer.body = body(status, SimRefusals::tencentMessage(status));
        return answer;
    }
    answer.headers.append(limitHeader(key, settings));
    // 此key每秒请求量已达到上限: more requests in one second than the key may make.
    if (settings.tencentUseToday(key).pastQps) {
        answer.body = body(120, SimRefusals::tencentMessage(120));
        return answer;
    }
    if (settings.tencentUseToday(key).pastLimit) {
        answer.body = body(121, SimRefusals::tencentMessage(121));
        return answer;
    }
    const QString keyword = request.param(QStringLiteral("keyword")).trimmed();
    const QString boundary = request.param(QStringLiteral("boundary"));
    const QString region = regionName(boundary);
    const std::optional<SimBox> rectangle = rectangleBox(boundary);
    if (keyword.isEmpty() || (region.isEmpty() && !rectangle)) {
        answer.body = body(310, SimRefusals::tencentMessage(310));
        return answer;
    }
    const QString sizeText = request.param(QStringLiteral("page_size"));
    const QString indexText = request.param(QStringLiteral("page_index"));
    const int pageSize = std::clamp(sizeText.isEmpty() ? 10 : sizeText.toInt(), 1, maxPageSize);
    const int pageIndex = std::max(1, indexText.isEmpty() ? 1 : indexText.toInt());
    const int perQuery = settings.totalFor(keyword);

    QJsonArray places;
    int total = perQuery;
    if (rectangle) {
        // Every listing of the keyword in the rectangle, whichever search by
        // name would find it.
        const QList<QPair<SimQuery, int>> inside = simListingsInBox(keyword, perQuery, *rectangle);
        total = static_cast<int>(inside.size());
        if (!emptyResults) {
            const int served = std::min(total, servedPerSearch);
            const int first = firstOfPage(pageIndex, pageSize, served);
            for (int i = first; i < std::min(served, first + pageSize); ++i)
                places.append(placeObject(simListing(inside.at(i).first, inside.at(i).second)));
        }
    } else if (!emptyResults) {
        SimQuery query;
        query.keyword = keyword;
        splitRegion(region, &query.city, &query.district);
        const int served = std::min(total, servedPerSearch);
        const int first = firstOfPage(pageIndex, pageSize, served);
        for (int index = first; index < std::min(served, first + pageSize); ++index)
            places.append(placeObject(simListing(query, index)));
    }
    QByteArray rest = ",\"count\":" + QByteArray::number(total) + ",\"request_id\":\"mapsim\",\"data\":";
    rest += QJsonDocument(places).toJson(QJsonDocument::Compact);
    answer.body = body(0, QStringLiteral("query ok"), rest);
    return answer;
}

std::optional<SimAnswer> TencentService::faultAnswer(const SimRequest &request, const SimSettings &settings,
                                                     const SimFaults &faults) const {
    // The key is checked first: a key that is unknown or has a status of its
    // own answers as it always does.
    // HTTP 400, 客户端请求的语法错误 in the status page's table of HTTP statuses.
    if (faults.refusal.httpStatus == 400)
        return SimRefusals::statusPage(400, "Bad Request");
    const QString key = request.param(QStringLiteral("key"));
    if (faults.refusal.code == 0 || !settings.tencentKeys.contains(key) ||
        settings.tencentKeyStatus.contains(key))
        return std::nullopt;
    SimAnswer answer;
    answer.body = body(faults.refusal.code, SimRefusals::tencentMessage(faults.refusal.code));
    answer.headers.append(limitHeader(key, settings));
    return answer;
}
