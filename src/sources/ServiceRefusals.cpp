#include "sources/ServiceRefusals.h"

QString reasonWithCode(const QString &text, const QString &code) {
    return text + QStringLiteral("（") + code + QStringLiteral("）");
}

Refusal unreadableRefusal(SourceId source, const QString &why) {
    return {source, RefusalKind::Unreadable, reasonWithCode(QStringLiteral("返回的回答无法解析"), why),
            QString()};
}

Refusal unreachableRefusal(SourceId source, const QString &error) {
    return {source, RefusalKind::Unreachable, reasonWithCode(QStringLiteral("无法访问"), error), QString()};
}

Refusal scriptLibraryRefusal(SourceId source) {
    // Not the service's doing, but it ends the run the same way: said once, the search kept.
    return {
        source, RefusalKind::PageChanged,
        reasonWithCode(QStringLiteral("脚本库 jqlite 无法加载"), QStringLiteral("注入后页面中仍没有 jQuery")),
        QStringLiteral(
            "请检查程序目录下的 jqlite 文件（或工作目录下的 libs/jqlite）是否完整，必要时重新安装程序")};
}
