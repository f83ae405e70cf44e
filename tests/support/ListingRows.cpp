#include "ListingRows.h"

#include "FakeRunView.h"
#include "run/RunController.h"
#include "store/ListingReader.h"

#include <QDir>
#include <QFile>

QStringList storedListingRows(const QString &databasePath) {
    QStringList rows;
    openListingReader(databasePath)->forEach([&rows](const StoredListing &l) {
        rows.append(
            QStringList{l.title, l.mobile, l.phone, l.address, l.city, l.keyword, l.datasource, l.x, l.y}
                .join(u'|'));
    });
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
