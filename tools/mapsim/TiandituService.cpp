#include "TiandituService.h"

#include "ListingGenerator.h"
#include "SimRefusals.h"
#include "SimSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The search text is "city district keyword" with blanks; the district is
// often empty, which leaves two blanks in a row.
SimQuery queryOfSearchText(const QString &searchText) {
    const QStringList words = searchText.split(u' ', Qt::SkipEmptyParts);
    SimQuery query;
    if (words.size() >= 3) {
        query.city = words.at(0);
        query.district = words.at(1);
        query.keyword = words.mid(2).join(u' ');
    } else if (words.size() == 2) {
        query.city = words.at(0);
        query.keyword = words.at(1);
    } else if (words.size() == 1) {
        query.keyword = words.at(0);
    }
    return query;
}

QJsonObject poiObject(const SimListing &listing) {
    QJsonObject poi;
    poi.insert(QStringLiteral("hotPointID"), listing.id);
    poi.insert(QStringLiteral("name"), listing.name);
    poi.insert(QStringLiteral("address"), listing.address);
    // The service leaves the member out when it has no number.
    if (!listing.phone.isEmpty())
        poi.insert(QStringLiteral("phone"), listing.phone);
    poi.insert(QStringLiteral("lonlat"),
               coordinateText(listing.longitude) + u' ' + coordinateText(listing.latitude));
    poi.insert(QStringLiteral("poiType"), QStringLiteral("101"));
    poi.insert(QStringLiteral("source"), QStringLiteral("0"));
    return poi;
}

QJsonObject statusObject(int infocode, const QString &description) {
    return {{QStringLiteral("infocode"), infocode}, {QStringLiteral("cndesc"), description}};
}

} // namespace

SimAnswer TiandituService::answer(const SimRequest &request, const SimSettings &settings,
                                  bool emptyResults) const {
    SimAnswer answer;
    const QJsonDocument post = QJsonDocument::fromJson(request.param(QStringLiteral("postStr")).toUtf8());
    if (!post.isObject() || request.param(QStringLiteral("type")) != QLatin1String("query")) {
        const QJsonObject error{{QStringLiteral("status"), statusObject(1001, QStringLiteral("参数错误"))}};
        answer.body = QJsonDocument(error).toJson(QJsonDocument::Compact);
        return answer;
    }
    const QJsonObject parameters = post.object();
    const QString searchText = parameters.value(QStringLiteral("keyWord")).toString();
    const SimQuery query = queryOfSearchText(searchText);
    const int total = settings.totalFor(query.keyword);
    const int start = std::max(0, parameters.value(QStringLiteral("start")).toInt(0));
    const int count = std::clamp(parameters.value(QStringLiteral("count")).toInt(10), 0, 1000);

    QJsonArray pois;
    if (!emptyResults) {
        for (int index = start; index < std::min(total, start + count); ++index)
            pois.append(poiObject(simListing(query, index)));
    }
    const QJsonObject body{
        {QStringLiteral("count"), QString::number(total)},
        {QStringLiteral("keyWord"), searchText},
        {QStringLiteral("resultType"), 1},
        {QStringLiteral("pois"), pois},
        {QStringLiteral("status"), statusObject(1000, QStringLiteral("服务正常"))},
    };
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return answer;
}

std::optional<SimAnswer> TiandituService::faultAnswer(const SimRequest & /*request*/,
                                                      const SimSettings & /*settings*/,
                                                      const SimFaults &faults) const {
    return SimRefusals::tiandituRefusal(faults.refusal);
}
