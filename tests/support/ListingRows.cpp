#include "ListingRows.h"

#include "FakeRunView.h"
#include "run/RunController.h"
#include "store/SQLiteWrapper.h"

#include <QDir>
#include <QFile>

QStringList storedListingRows(const QString &databasePath) {
    TSQLiteDatabase db(databasePath);
    TSQLiteTable table = db.getTable(QStringLiteral("SELECT * FROM ditudata"));
    QStringList rows;
    for (; !table.eof(); table.next()) {
        QStringList fields;
        for (const char *column :
             {"title", "mobile", "phone", "address", "city", "keyword", "datasource", "x", "y"})
            fields.append(table.fieldAsString(QString::fromLatin1(column)));
        rows.append(fields.join(u'|'));
    }
    rows.sort();
    return rows;
}

QStringList acceptedListingRows(const QList<OfferedListing> &listings, const QString &sourceLabel,
                                const QString &scratchFolder) {
    const QString path = QDir(scratchFolder).filePath(QStringLiteral("reference.db"));
    QFile::remove(path);
    {
        FakeRunView view;
        FakePage page;
        RunController run(view, page, path);
        run.dbconn().initDB();
        run.state().dataSourceLabel = sourceLabel;
        for (const OfferedListing &l : listings)
            run.addRowToTable(l.title, l.phone, l.address, l.city, l.keyword, l.x, l.y, QString());
        run.store().flush();
    }
    return storedListingRows(path);
}
