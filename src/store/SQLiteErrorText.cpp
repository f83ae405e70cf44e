#include "store/SQLiteErrorText.h"

#include <sqlite3.h>

namespace {

QString meaning(int primaryCode) {
    switch (primaryCode) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据库无法写入：请腾出磁盘空间后继续采集");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return QStringLiteral("数据库文件无法打开或写入：请让 dwz.db 和它所在的文件夹可以写入");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏：请关闭软件，把 dwz.db（连同同名的 -wal、-shm 文件）"
                              "改名保存以便日后恢复，软件下次启动时会新建一个空的数据库");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件出错（磁盘或文件系统故障）：请检查磁盘，"
                              "并把 dwz.db 复制到别处保存一份");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序占用：请稍后再试");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，数据库无法工作：请关闭其他程序后再试");
    case SQLITE_PROTOCOL:
        return QStringLiteral("数据库文件的锁出错（文件可能在网络文件夹上）：请把 dwz.db 放在本机磁盘上");
    default:
        return QStringLiteral("数据库出错");
    }
}

} // namespace

QString sqliteErrorText(int sqliteCode, const QString &sqliteMessage) {
    const QString text = meaning(sqliteCode & 0xff);
    return sqliteMessage.isEmpty() ? text : text + QStringLiteral("（详情：%1）").arg(sqliteMessage);
}
