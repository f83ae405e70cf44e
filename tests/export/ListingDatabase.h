#pragma once

#include "export/ListingExport.h"
#include "store/ListingStore.h"

#include <QString>
#include <QTemporaryDir>

// A fresh dwz.db in its own temporary folder, for filling with listings.
class ListingDatabase {
public:
    ListingDatabase();

    QString path() const { return m_dir.filePath(QStringLiteral("dwz.db")); }
    // A path in the same temporary folder.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    const QTemporaryDir &dir() const { return m_dir; }

    void add(const StoredListing &listing);
    // Exports the listings to a file of this name in the same folder, in the
    // format its extension names; the file's path. A failure fails the test.
    QString exportTo(const char *name, CsvForm form = CsvForm::Spreadsheet) const;
    // A plain listing whose texts all carry n, so rows can be told apart.
    static StoredListing numbered(int n);

private:
    QTemporaryDir m_dir;
};
