#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A temporary working folder for one test: the current folder, its own dwz.db
// (QUORVANT_DB) and its own data folder (XDG_DATA_HOME), never the user's.
class TestWorkspace {
public:
    TestWorkspace();
    ~TestWorkspace();
    TestWorkspace(const TestWorkspace &) = delete;
    TestWorkspace &operator=(const TestWorkspace &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString databasePath() const { return filePath(QStringLiteral("dwz.db")); }
    QString dataHome() const { return filePath(QStringLiteral("xdg")); }

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    QByteArray m_previousDb;
    QByteArray m_previousDataHome;
};
