#include "run/StoreOpening.h"

#include "places/DataFolder.h"
#include "places/DivisionList.h"
#include "store/DBconn.h"
#include "store/RunStore.h"
#include "store/SQLiteWrapper.h"
#include "store/StoreException.h"
#include "util/MemoLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A shared store that cannot be reached or written: one line, without the password.
std::optional<StoreProblem> openSharedStore(RunStore &store) {
    try {
        store.initDB();
        store.checkWritable();
    } catch (const StoreException &e) {
        addMemoLog(QString::fromUtf8(e.what()), 2);
        return StoreProblem{sharedStoreProblemText(store.shownAddress(), e), true, true};
    }
    return std::nullopt;
}

} // namespace

std::optional<StoreProblem> openStore(RunStore &db) {
    if (dataFolder().isEmpty())
        resolveDataFolder();
    writeDivisionFileIfMissing();
    if (db.isShared())
        return openSharedStore(db);
    const QString databasePath = db.address();
    QString failure;
    bool notWritable = false;
    try {
        db.initDB();
        db.checkWritable();
    } catch (const SQLiteException &e) {
        failure = QString::fromUtf8(e.what());
        notWritable = DBconn::isNotWritable(e.code());
        addMemoLog(failure, 2);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        addMemoLog(failure, 2);
    }
    if (!QFileInfo::exists(databasePath))
        return StoreProblem{QStringLiteral("不要在压缩包里运行，请正确解压软件到文件夹。"), false};
    if (notWritable)
        return StoreProblem{databaseNotWritableText(databasePath), true};
    if (!failure.isEmpty())
        return StoreProblem{databaseUnusableText(databasePath, failure), true};
    return std::nullopt;
}

QString databaseUnusableText(const QString &databasePath, const QString &reason) {
    return QStringLiteral(
               "数据库文件无法使用：%1\n%2\n文件没有被改动。如果它已损坏，请把它改名或移走，再重新启动软件。")
        .arg(QDir::toNativeSeparators(databasePath), reason);
}

QString databaseNotWritableText(const QString &databasePath) {
    return QStringLiteral(
               "数据库文件无法写入：%1\n文件是只读的、所在文件夹不能写入，或磁盘已满。"
               "请让该文件和所在文件夹可以写入（或腾出磁盘空间），再重新启动软件。文件没有被改动。")
        .arg(QDir::toNativeSeparators(databasePath));
}

QString sharedStoreUnreachableText(const QString &shownAddress, const QString &reason) {
    return QStringLiteral("无法连接共享库（%1）：%2").arg(shownAddress, reason);
}

QString sharedStoreUnusableText(const QString &shownAddress, const QString &reason) {
    return QStringLiteral("共享库无法使用（%1）：%2").arg(shownAddress, reason);
}

QString sharedStoreProblemText(const QString &shownAddress, const StoreException &failure) {
    const QString reason = QString::fromUtf8(failure.what());
    return failure.isUnreachable() ? sharedStoreUnreachableText(shownAddress, reason)
                                   : sharedStoreUnusableText(shownAddress, reason);
}
