#include "sources/ServiceRefusals.h"

QString reasonWithCode(const QString &text, const QString &code) {
    return text + QStringLiteral("（") + code + QStringLiteral("）");
}

Refusal unreachableRefusal(SourceId source, const QString &error) {
    return {source, RefusalKind::Unreachable, reasonWithCode(QStringLiteral("无法访问"), error), QString()};
}
