#include "export/StagedFile.h"

#include "export/ExportFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int nameAttempts = 16;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Gets the bytes onto the disk before the rename makes them the target, so a
// crash right after cannot leave an empty file under the target's name.
// Answers 0 or the error number.
int syncToDisk(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// The file a target names: a symbolic link is written through to the file it
// points at (which the rename would otherwise replace by a plain file).
QString writtenPath(const QString &targetPath) {
    QFileInfo target(QFileInfo(targetPath).absoluteFilePath());
    for (int hops = 0; target.isSymLink() && hops < 16; ++hops)
        target = QFileInfo(target.symLinkTarget());
    return target.absoluteFilePath();
}

// Something there that is neither a regular file nor a folder.
bool isSomethingElse(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false; // nothing there yet
    return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

} // namespace

StagedFile::StagedFile(const QString &targetPath)
    : m_targetPath(writtenPath(targetPath)) {
    const QFileInfo target(m_targetPath);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        throw ExportFailure(QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder.path())));
    if (target.isDir())
        throw ExportFailure(
            QStringLiteral("%1 是一个文件夹，不能作为导出文件").arg(QDir::toNativeSeparators(m_targetPath)));
    // A device or a pipe would be replaced by a plain file while the user
    // believed the export went to it.
    if (isSomethingElse(m_targetPath))
        throw ExportFailure(
            QStringLiteral("%1 不是普通文件，不能作为导出文件").arg(QDir::toNativeSeparators(m_targetPath)));

    QString lastError;
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString candidate =
            folder.filePath(QStringLiteral(".%1.%2.part")
                                .arg(target.fileName())
                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile file(candidate);
        // NewOnly never touches a file that is already there; permissions follow the umask.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_stagingPath = candidate;
            return;
        }
        lastError = file.errorString();
        if (!QFileInfo::exists(candidate))
            break; // not a name clash: the folder refuses new files
    }
    throw ExportFailure(QStringLiteral("无法在文件夹 %1 中创建文件：%2")
                            .arg(QDir::toNativeSeparators(folder.path()), lastError));
}

StagedFile::~StagedFile() {
    if (!m_committed)
        QFile::remove(m_stagingPath);
}

void StagedFile::commit() {
    if (const int error = syncToDisk(m_stagingPath))
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(systemError(error)));
    // An export replacing an earlier one keeps its permissions: the file holds
    // phone numbers, and a user who made it private expects it to stay so.
    if (QFileInfo::exists(m_targetPath) &&
        !QFile::setPermissions(m_stagingPath, QFile::permissions(m_targetPath)))
        throw ExportFailure(
            QStringLiteral("无法保存文件 %1 的权限").arg(QDir::toNativeSeparators(m_targetPath)));
    // rename() replaces an existing target in one step, unlike QFile::rename.
    if (std::rename(QFile::encodeName(m_stagingPath).constData(),
                    QFile::encodeName(m_targetPath).constData()) != 0)
        throw ExportFailure(QStringLiteral("无法保存文件 %1：%2（文件可能正被其他程序使用）")
                                .arg(QDir::toNativeSeparators(m_targetPath), systemError(errno)));
    m_committed = true;
}
