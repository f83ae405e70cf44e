#include "TestWorkspace.h"

TestWorkspace::TestWorkspace()
    : m_previousFolder(QDir::currentPath())
    , m_previousDb(qgetenv("QUORVANT_DB")) {
    QDir::setCurrent(m_dir.path());
    qputenv("QUORVANT_DB", databasePath().toUtf8());
}

TestWorkspace::~TestWorkspace() {
    QDir::setCurrent(m_previousFolder);
    qputenv("QUORVANT_DB", m_previousDb);
}
