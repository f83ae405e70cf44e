#pragma once

#include <QString>
#include <QStringList>

// Table definitions of dwz.db. Existing tables are left as they are.
namespace schema {

inline const QString createDitudata =
    QStringLiteral(
        "CREATE TABLE ditudata ([id] INTEGER PRIMARY KEY AUTOINCREMENT , create_time VARCHAR (20),") +
    QStringLiteral("[title] VARCHAR (100),[mobile] VARCHAR (60),[phone] VARCHAR (60),[qq] VARCHAR "
                   "(60),[address] VARCHAR (100),") +
    QStringLiteral("[url] VARCHAR (60),[city] VARCHAR (60),[keyword] VARCHAR (60),[datasource] VARCHAR "
                   "(20),[x] VARCHAR (20),[y] VARCHAR (20));");

inline const QString createDitudataIndex =
    QStringLiteral("CREATE INDEX ditudataIdx1 ON [ditudata]([create_time]);");

inline const QString createKeywordMeta =
    QStringLiteral("CREATE TABLE keywordMeta ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[ditu_type] INTEGER "
                   "(3),[keyword] VARCHAR (60),[status] INTEGER (3),[type] INTEGER (3)") +
    QStringLiteral(");");

inline const QString createDeepSearch =
    QStringLiteral("CREATE TABLE deepSearch ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[title] VARCHAR "
                   "(100),[keyword] VARCHAR (60),[city] VARCHAR (60),[flag] INTEGER (3)") +
    QStringLiteral(");");

// Indexes behind the duplicate test of intake: whole record, phone pair, landline alone.
inline const QStringList dedupIndexes = {
    QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ditudataDedupRecord ON ditudata(title, address, mobile, phone)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataDedupPhone ON ditudata(mobile, phone)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataDedupLandline ON ditudata(phone)"),
};

// The columns the program reads and writes.
inline const QStringList ditudataColumns = {
    QStringLiteral("create_time"), QStringLiteral("title"), QStringLiteral("mobile"),
    QStringLiteral("phone"),       QStringLiteral("qq"),    QStringLiteral("address"),
    QStringLiteral("url"),         QStringLiteral("city"),  QStringLiteral("keyword"),
    QStringLiteral("datasource"),  QStringLiteral("x"),     QStringLiteral("y")};
inline const QStringList keywordMetaColumns = {QStringLiteral("id"), QStringLiteral("ditu_type"),
                                               QStringLiteral("keyword"), QStringLiteral("status"),
                                               QStringLiteral("type")};

} // namespace schema
