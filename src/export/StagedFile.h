#pragma once

#include <QString>

// A hidden file beside the target that receives the export; commit() puts it in the
// target's place in one step, so readers see either the old file or the complete
// new one. Unless committed, the staging file is removed again. Raises ExportFailure.
class StagedFile {
public:
    explicit StagedFile(const QString &targetPath);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &path() const { return m_stagingPath; }
    // Syncs the written file to disk and renames it over the target.
    void commit();

private:
    QString m_targetPath;
    QString m_stagingPath;
    bool m_committed = false;
};
