#include "TestWorkspace.h"

// Every run in the tests works in a folder whose path holds the characters
// that break a file address built by hand ("#" starts a fragment, "?" a query,
// "%" an escape) and a blank.
TestWorkspace::TestWorkspace()
    : m_dir(QDir::tempPath() + QStringLiteral("/quorvant a#b%c?-XXXXXX"))
    , m_previousFolder(QDir::currentPath())
    , m_previousDb(qgetenv("QUORVANT_DB")) {
    QDir::setCurrent(m_dir.path());
    qputenv("QUORVANT_DB", databasePath().toUtf8());
}

TestWorkspace::~TestWorkspace() {
    QDir::setCurrent(m_previousFolder);
    qputenv("QUORVANT_DB", m_previousDb);
}
