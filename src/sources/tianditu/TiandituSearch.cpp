#include "sources/tianditu/TiandituSearch.h"

#include "places/SearchArea.h"
#include "sources/JsonText.h"
#include "util/UrlEncode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

QString tiandituAreaCode(const QString &divisionCode) {
    return QStringLiteral("156") + divisionCode;
}

bool tiandituAreaWithin(const QString &area, const QString &outer) {
    static const QRegularExpression nineDigits(QStringLiteral("^156\\d{6}$"));
    if (!nineDigits.match(area).hasMatch() || !nineDigits.match(outer).hasMatch() || area == outer)
        return false;
    // 156 PP CC DD: province, city, district.
    const QStringView province = QStringView(outer).mid(3, 2);
    const QStringView city = QStringView(outer).mid(5, 2);
    const QStringView district = QStringView(outer).mid(7, 2);
    if (district != u"00")
        return false;
    if (city == u"00")
        return QStringView(area).mid(3, 2) == province;
    return QStringView(area).mid(3, 4) == QStringView(outer).mid(3, 4) &&
           QStringView(area).mid(7, 2) != u"00";
}

namespace {

QString searchUrl(const QString &baseUrl, const QJsonObject &post, const QString &key) {
    const QString postStr = QString::fromUtf8(QJsonDocument(post).toJson(QJsonDocument::Compact));
    return urlEncode(baseUrl + QStringLiteral("/v2/search?postStr=")) + urlEncodeQueryValue(postStr) +
           QStringLiteral("&type=query&tk=") + urlEncodeQueryValue(key);
}

} // namespace

QString tiandituSearchUrl(const QString &baseUrl, const QString &keyword, const QString &areaCode, int start,
                          int count, const QString &key) {
    // The service types every member as a string.
    const QJsonObject post{
        {QStringLiteral("keyWord"), keyword},
        {QStringLiteral("specify"), areaCode},
        {QStringLiteral("queryType"), QStringLiteral("12")},
        {QStringLiteral("start"), QString::number(start)},
        {QStringLiteral("count"), QString::number(count)},
        {QStringLiteral("show"), QStringLiteral("2")},
    };
    return searchUrl(baseUrl, post, key);
}

QString tiandituViewSearchUrl(const QString &baseUrl, const QString &keyword, const SearchArea &area,
                              int start, int count, const QString &key) {
    const auto degrees = [](double value) {
        return QString::number(value, 'f', 6);
    };
    const QJsonObject post{
        {QStringLiteral("keyWord"), keyword},
        {QStringLiteral("mapBound"), degrees(area.west) + u',' + degrees(area.south) + u',' +
                                         degrees(area.east) + u',' + degrees(area.north)},
        {QStringLiteral("level"), QStringLiteral("12")},
        {QStringLiteral("queryType"), QStringLiteral("2")},
        {QStringLiteral("start"), QString::number(start)},
        {QStringLiteral("count"), QString::number(count)},
        {QStringLiteral("show"), QStringLiteral("2")},
    };
    return searchUrl(baseUrl, post, key);
}

TiandituAnswer parseTiandituAnswer(const QString &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    const QJsonObject object = document.object();
    TiandituAnswer answer;
    answer.valid = document.isObject();
    answer.resultType = jsonText(object.value(QStringLiteral("resultType"))).toInt();
    answer.infocode =
        jsonText(object.value(QStringLiteral("status")).toObject().value(QStringLiteral("infocode"))).toInt();
    answer.count = jsonText(object.value(QStringLiteral("count"))).toLongLong();
    answer.pois = parseTiandituPois(body);
    const QJsonObject statistics = object.value(QStringLiteral("statistics")).toObject();
    for (const QJsonValue &value : statistics.value(QStringLiteral("allAdmins")).toArray()) {
        const QJsonObject admin = value.toObject();
        TiandituArea area{jsonText(admin.value(QStringLiteral("adminCode"))),
                          jsonText(admin.value(QStringLiteral("name"))),
                          jsonText(admin.value(QStringLiteral("count"))).toLongLong()};
        if (!area.code.isEmpty())
            answer.areas.append(area);
    }
    answer.areaName = jsonText(object.value(QStringLiteral("area")).toObject().value(QStringLiteral("name")));
    return answer;
}
