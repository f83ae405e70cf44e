#include "export/ExportColumns.h"

#include "store/ListingStore.h"

namespace exportcolumns {

QStringList headers(std::optional<CoordinateOutput> coordinates) {
    static const QStringList names = {
        QStringLiteral("编号"),   QStringLiteral("标题名称"), QStringLiteral("手机"),
        QStringLiteral("座机"),   QStringLiteral("地址"),     QStringLiteral("城市"),
        QStringLiteral("关键字"), QStringLiteral("数据源"),   QStringLiteral("坐标"),
        QStringLiteral("网址"),
    };
    if (!coordinates)
        return names;
    return names + QStringList{QStringLiteral("经度"), QStringLiteral("纬度"), QStringLiteral("坐标系")};
}

QString coordinates(const QString &x, const QString &y) {
    if (x.isEmpty() || y.isEmpty())
        return {};
    return x + QLatin1Char(',') + y;
}

QString keyword(const QString &stored) {
    // Sources store the keyword with the blank they searched with ("餐饮 "): a
    // spreadsheet, a CRM or a map gets the keyword itself.
    qsizetype end = stored.size();
    while (end > 0 && stored.at(end - 1) == u' ')
        --end;
    return stored.left(end);
}

QStringList cells(qint64 number, const StoredListing &l, std::optional<CoordinateOutput> output) {
    QStringList row{QString::number(number),
                    l.title,
                    l.mobile,
                    l.phone,
                    l.address,
                    l.city,
                    keyword(l.keyword),
                    l.datasource,
                    coordinates(l.x, l.y),
                    l.url};
    if (output) {
        const ExportedPoint exported = exportedPoint(l, *output);
        // Six decimals are about a tenth of a metre.
        row << (exported.point ? QString::number(exported.point->longitude, 'f', 6) : QString())
            << (exported.point ? QString::number(exported.point->latitude, 'f', 6) : QString())
            << exported.datum;
    }
    return row;
}

} // namespace exportcolumns
