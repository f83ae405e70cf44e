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
