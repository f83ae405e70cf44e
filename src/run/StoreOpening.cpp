#include "run/StoreOpening.h"

#include "places/DataFolder.h"
#include "places/DivisionList.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"
#include "util/MemoLog.h"

#include <QDir>
#include <QFileInfo>

std::optional<StoreProblem> openStore(DBconn &db) {
    if (dataFolder().isEmpty())
        resolveDataFolder();
    writeDivisionFileIfMissing();
    const QString databasePath = db.databasePath();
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
