#include "export/ExportColumns.h"

#include "store/ListingStore.h"

namespace exportcolumns {

const QStringList &headers() {
    static const QStringList names = {
        QStringLiteral("编号"),   QStringLiteral("标题名称"), QStringLiteral("手机"),
        QStringLiteral("座机"),   QStringLiteral("地址"),     QStringLiteral("城市"),
        QStringLiteral("关键字"), QStringLiteral("数据源"),   QStringLiteral("坐标"),
        QStringLiteral("网址"),
    };
    return names;
}

QString coordinates(const QString &x, const QString &y) {
    if (x.isEmpty() || y.isEmpty())
        return {};
    return x + QLatin1Char(',') + y;
}

QStringList cells(qint64 number, const StoredListing &l) {
    return {QString::number(number), l.title, l.mobile, l.phone, l.address, l.city, l.keyword, l.datasource,
            coordinates(l.x, l.y),   l.url};
}

} // namespace exportcolumns
