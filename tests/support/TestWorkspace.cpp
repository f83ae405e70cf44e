#include "TestWorkspace.h"

TestWorkspace::TestWorkspace()
    : m_previousFolder(QDir::currentPath())
    , m_previousDb(qgetenv("QUORVANT_DB"))
    , m_previousDataHome(qgetenv("XDG_DATA_HOME")) {
    QDir(m_dir.path()).mkpath(QStringLiteral("xdg"));
    QDir::setCurrent(m_dir.path());
    qputenv("QUORVANT_DB", databasePath().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
}

TestWorkspace::~TestWorkspace() {
    QDir::setCurrent(m_previousFolder);
    qputenv("QUORVANT_DB", m_previousDb);
    qputenv("XDG_DATA_HOME", m_previousDataHome);
}
