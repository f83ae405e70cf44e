#include "PgTestHelpers.h"

#include "store/PgConnection.h"

QStringList pgRows(const QString &address, const QString &sql) {
    PgConnection db(address);
    const PgResult result = db.exec(sql);
    QStringList rows;
    for (int row = 0; row < result.rows(); ++row) {
        QStringList columns;
        for (int column = 0; column < result.columns(); ++column)
            columns.append(result.text(row, column));
        rows.append(columns.join(u'|'));
    }
    return rows;
}

QString databaseOf(const QString &address) {
    return address.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
}
