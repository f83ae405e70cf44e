#include "TiandituApiService.h"

#include "ListingGenerator.h"
#include "SimAreas.h"
#include "SimRefusals.h"
#include "SimSettings.h"
#include "SimWorld.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace {

constexpr int maxStart = 300;
constexpr int maxCount = 300;
constexpr char countryPrefix[] = "156";

QJsonObject statusObject(int infocode, const QString &description) {
    return {{QStringLiteral("infocode"), infocode}, {QStringLiteral("cndesc"), description}};
}

SimAnswer statusOnly(int infocode, const QString &description) {
    SimAnswer answer;
    answer.body = QJsonDocument(QJsonObject{{QStringLiteral("status"), statusObject(infocode, description)}})
                      .toJson(QJsonDocument::Compact);
    return answer;
}

SimAnswer badRequest() {
    return statusOnly(1001, QStringLiteral("参数错误"));
}

// The documentation types every member as a string; clients send numbers too.
std::optional<QString> member(const QJsonObject &post, const QString &name) {
    const QJsonValue value = post.value(name);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return std::nullopt;
}

std::optional<int> integerMember(const QJsonObject &post, const QString &name) {
    const std::optional<QString> text = member(post, name);
    bool ok = false;
    const int number = text ? text->trimmed().toInt(&ok) : 0;
    return ok ? std::optional<int>(number) : std::nullopt;
}

const SimArea *areaOf(const QString &specify) {
    const SimAreas &areas = SimAreas::bundled();
    if (specify.size() == 9 && specify.startsWith(QLatin1String(countryPrefix))) {
        if (const SimArea *area = areas.byCode(specify.mid(3)))
            return area;
    }
    return areas.byName(specify);
}

QString lonlatText(double longitude, double latitude) {
    return coordinateText(longitude) + u',' + coordinateText(latitude);
}

QJsonObject poiObject(const SimListing &listing, const SimArea &leaf, const QString &keyword) {
    QJsonObject poi{
        {QStringLiteral("name"), listing.name},
        {QStringLiteral("address"), listing.address},
        {QStringLiteral("lonlat"), lonlatText(listing.longitude, listing.latitude)},
        {QStringLiteral("poiType"), QStringLiteral("101")},
        {QStringLiteral("hotPointID"), listing.id},
        {QStringLiteral("source"), QStringLiteral("0")},
        {QStringLiteral("province"), leaf.province},
        {QStringLiteral("city"), leaf.city},
        {QStringLiteral("county"), leaf.name},
        {QStringLiteral("countyCode"), QLatin1String(countryPrefix) + leaf.code},
        {QStringLiteral("typeName"), keyword},
    };
    // Left out when the place has no number, as the service does.
    if (!listing.phone.isEmpty())
        poi.insert(QStringLiteral("phone"), listing.phone);
    return poi;
}

// An answer of points: the page's places and the count of the whole search.
QJsonObject pointsObject(int total, const QString &keyword, const QJsonArray &pois) {
    return {
        {QStringLiteral("resultType"), 1},
        {QStringLiteral("count"), total},
        {QStringLiteral("keyword"), keyword},
        {QStringLiteral("pois"), pois},
        {QStringLiteral("status"), statusObject(1000, QStringLiteral("服务正常"))},
    };
}

QJsonObject pointsAnswer(const SimArea &area, const QString &keyword, int start, int count,
                         const SimSettings &settings, bool emptyResults) {
    const QList<const SimArea *> leaves = SimAreas::bundled().leavesOf(area);
    const int perLeaf = settings.totalFor(keyword);
    const int total = perLeaf * static_cast<int>(leaves.size());
    QJsonArray pois;
    if (!emptyResults) {
        for (int index = start; index < std::min(total, start + count); ++index) {
            const SimArea &leaf = *leaves.at(index / perLeaf);
            const SimQuery query{leaf.city, leaf.district, keyword.trimmed()};
            pois.append(poiObject(simListing(query, index % perLeaf), leaf, keyword.trimmed()));
        }
    }
    return pointsObject(total, keyword, pois);
}

// The view search: every listing of the division list's leaves inside the box.
QJsonObject viewAnswer(const SimBox &box, const QString &keyword, int start, int count,
                       const SimSettings &settings, bool emptyResults) {
    const QList<QPair<SimQuery, int>> inside =
        simListingsInBox(keyword.trimmed(), settings.totalFor(keyword), box, SimWorldKind::DivisionLeaves);
    const int total = static_cast<int>(inside.size());
    QJsonArray pois;
    if (!emptyResults) {
        const SimAreas &areas = SimAreas::bundled();
        for (int i = start; i < std::min(total, start + count); ++i) {
            const SimQuery &query = inside.at(i).first;
            const SimArea *leaf =
                query.district.isEmpty() ? areas.byName(query.city) : areas.byName(query.district);
            if (!leaf)
                leaf = areas.byName(query.city);
            if (leaf)
                pois.append(poiObject(simListing(query, inside.at(i).second), *leaf, keyword.trimmed()));
        }
    }
    return pointsObject(total, keyword, pois);
}

// Counts per area directly under this one, leaving out areas without results.
QJsonObject statisticsAnswer(const SimArea &area, const QString &keyword, const SimSettings &settings,
                             bool emptyResults) {
    const SimAreas &areas = SimAreas::bundled();
    const int perLeaf = settings.totalFor(keyword);
    QJsonArray admins;
    int total = 0;
    for (const int index : area.children) {
        const SimArea &child = areas.at(index);
        const int count = perLeaf * static_cast<int>(areas.leavesOf(child).size());
        if (count == 0)
            continue;
        total += count;
        admins.append(QJsonObject{
            {QStringLiteral("name"), child.name},
            {QStringLiteral("adminCode"), (QLatin1String(countryPrefix) + child.code).toInt()},
            {QStringLiteral("count"), count},
            {QStringLiteral("lonlat"), lonlatText(child.longitude, child.latitude)},
            {QStringLiteral("ename"), QString()},
            {QStringLiteral("isleaf"), child.level == SimArea::Level::Leaf},
        });
    }
    const qsizetype adminCount = admins.size();
    if (emptyResults)
        admins = QJsonArray();
    const QJsonObject statistics{
        {QStringLiteral("count"), total},
        {QStringLiteral("adminCount"), adminCount},
        {QStringLiteral("priorityCitys"), admins},
        {QStringLiteral("allAdmins"), admins},
    };
    return {
        {QStringLiteral("resultType"), 2},
        {QStringLiteral("count"), total},
        {QStringLiteral("keyword"), keyword},
        {QStringLiteral("statistics"), statistics},
        {QStringLiteral("status"), statusObject(1000, QStringLiteral("服务正常"))},
    };
}

// The gateway's answer to a key it does not let through; nothing for a good key.
std::optional<SimAnswer> keyRefusal(const QString &key, const SimSettings &settings) {
    if (!settings.knowsTiandituKey(key))
        return SimRefusals::tiandituKeyRefusal(SimRefusals::tiandituIllegalKey);
    const int status = settings.tiandituKeyStatus.value(key);
    if (status == 403)
        return SimRefusals::tiandituKeyRefusal(SimRefusals::tiandituIllegalKey);
    if (status != 0)
        return SimRefusals::tiandituBlocked(status);
    return std::nullopt;
}

} // namespace

SimAnswer TiandituApiService::answer(const SimRequest &request, const SimSettings &settings,
                                     bool emptyResults) const {
    if (std::optional<SimAnswer> refused = keyRefusal(request.param(QStringLiteral("tk")), settings))
        return *refused;
    const QJsonDocument post = QJsonDocument::fromJson(request.param(QStringLiteral("postStr")).toUtf8());
    if (!post.isObject() || request.param(QStringLiteral("type")) != QLatin1String("query"))
        return badRequest();
    const QJsonObject parameters = post.object();
    const QString keyword = member(parameters, QStringLiteral("keyWord")).value_or(QString());
    const std::optional<QString> specify = member(parameters, QStringLiteral("specify"));
    const std::optional<int> start = integerMember(parameters, QStringLiteral("start"));
    const std::optional<int> count = integerMember(parameters, QStringLiteral("count"));
    const std::optional<QString> queryType = member(parameters, QStringLiteral("queryType"));
    // The search within an administrative area, and the view search.
    if (keyword.trimmed().isEmpty() || !start || !count)
        return badRequest();
    if (queryType == QLatin1String("2")) {
        const std::optional<SimBox> box =
            simBoxFromText(member(parameters, QStringLiteral("mapBound")).value_or(QString()), false);
        if (!box || !member(parameters, QStringLiteral("level")))
            return badRequest();
        if (*start < 0 || *start > maxStart || *count < 1 || *count > maxCount)
            return statusOnly(2007, QStringLiteral("请求参数超出范围"));
        SimAnswer answer;
        answer.body = QJsonDocument(viewAnswer(*box, keyword, *start, *count, settings, emptyResults))
                          .toJson(QJsonDocument::Compact);
        return answer;
    }
    if (queryType != QLatin1String("12") || !specify)
        return badRequest();
    if (*start < 0 || *start > maxStart || *count < 1 || *count > maxCount)
        return statusOnly(2007, QStringLiteral("请求参数超出范围"));
    const SimArea *area = areaOf(specify->trimmed());
    if (!area)
        return badRequest();

    const bool statistics = area->level == SimArea::Level::Province ||
                            (area->level == SimArea::Level::City && settings.isBroad(keyword));
    const QJsonObject body = statistics
                                 ? statisticsAnswer(*area, keyword, settings, emptyResults)
                                 : pointsAnswer(*area, keyword, *start, *count, settings, emptyResults);
    SimAnswer answer;
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return answer;
}

std::optional<SimAnswer> TiandituApiService::faultAnswer(const SimRequest &request,
                                                         const SimSettings &settings,
                                                         const SimFaults &faults) const {
    // A key the gateway turns away keeps its own answer.
    if (keyRefusal(request.param(QStringLiteral("tk")), settings))
        return std::nullopt;
    return SimRefusals::tiandituRefusal(faults.refusal);
}
