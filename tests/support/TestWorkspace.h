#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A temporary working folder for one test: the current folder and its own dwz.db
// (QUORVANT_DB), never the user's. The data folder belongs to the test program.
class TestWorkspace {
public:
    TestWorkspace();
    ~TestWorkspace();
    TestWorkspace(const TestWorkspace &) = delete;
    TestWorkspace &operator=(const TestWorkspace &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString databasePath() const { return filePath(QStringLiteral("dwz.db")); }

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    QByteArray m_previousDb;
};
