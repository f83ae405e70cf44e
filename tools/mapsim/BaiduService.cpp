#include "BaiduService.h"

#include "BaiduCoordinates.h"
#include "BaiduHomePage.h"
#include "ListingGenerator.h"
#include "SimRefusals.h"
#include "SimSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// "city district keyword " with blanks; the district is often empty.
SimQuery queryOfText(const QString &text) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    SimQuery query;
    if (words.size() >= 3) {
        query.city = words.at(0);
        query.district = words.at(1);
        query.keyword = words.mid(2).join(u' ');
    } else if (words.size() == 2) {
        query.city = words.at(0);
        query.keyword = words.at(1);
    }
    return query;
}

QJsonObject contentObject(const SimListing &listing) {
    const BaiduMercatorPoint point = baiduMercatorOf(listing.longitude, listing.latitude);
    return {
        {QStringLiteral("uid"), listing.id.toLower()},   {QStringLiteral("name"), listing.name},
        {QStringLiteral("tel"), listing.phone},          {QStringLiteral("addr"), listing.address},
        {QStringLiteral("x"), QString::number(point.x)}, {QStringLiteral("y"), QString::number(point.y)},
    };
}

} // namespace

SimAnswer BaiduService::answer(const SimRequest &request, const SimSettings &settings,
                               bool emptyResults) const {
    SimAnswer answer;
    if (request.param(QStringLiteral("newmap")) != QLatin1String("1")) {
        answer.contentType = "text/html; charset=utf-8";
        answer.body = baiduHomePage();
        return answer;
    }
    const SimQuery query = queryOfText(request.param(QStringLiteral("wd")));
    if (query.keyword.isEmpty()) {
        // A place name alone: the service answers with the place, no listings.
        answer.body = "{\"result\":{\"type\":20},\"content\":[]}";
        return answer;
    }
    const int total = settings.totalFor(query.keyword);
    const int pageNumber = std::max(0, request.param(QStringLiteral("pn")).toInt());
    QJsonArray content;
    if (!emptyResults) {
        const int first = pageNumber * pageSize;
        for (int index = first; index < std::min(total, first + pageSize); ++index)
            content.append(contentObject(simListing(query, index)));
    }
    // "result" first: nothing public says in which order the page's service
    // writes its members, so the simulator takes the order a reader that
    // looked only at the beginning would get wrong.
    QByteArray body = "{\"result\":" + QJsonDocument(QJsonObject{{QStringLiteral("type"), 11},
                                                                 {QStringLiteral("total"), total},
                                                                 {QStringLiteral("page_num"), pageNumber}})
                                           .toJson(QJsonDocument::Compact);
    body += ",\"content\":" + QJsonDocument(content).toJson(QJsonDocument::Compact);
    body += '}';
    answer.body = body;
    return answer;
}

std::optional<SimAnswer> BaiduService::faultAnswer(const SimRequest &request,
                                                   const SimSettings & /*settings*/,
                                                   const SimFaults &faults) const {
    if (std::optional<SimAnswer> refused = SimRefusals::pageRefusal(name(), request, faults))
        return refused;
    if (!faults.changedPage || request.param(QStringLiteral("newmap")) == QLatin1String("1"))
        return std::nullopt;
    SimAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = SimRefusals::renamed(
        baiduHomePage(),
        {{"sole-input", "kw-input"}, {"search-button", "kw-submit"}, {"toNextPage", "pageNext"}});
    return answer;
}
