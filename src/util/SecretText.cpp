#include "util/SecretText.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace SecretText {

namespace {

QMutex &lock() {
    static QMutex mutex;
    return mutex;
}

QSet<QString> &remembered() {
    static QSet<QString> secrets;
    return secrets;
}

} // namespace

void remember(const QString &secret) {
    const QString text = secret.trimmed();
    if (text.size() < minimumLength)
        return;
    QMutexLocker locker(&lock());
    remembered().insert(text);
}

QString withoutSecrets(const QString &text) {
    // The parameter's value ends at the next parameter, a fragment, a percent
    // escape, a blank, a quote or a bracket of the text around it. Percent
    // escapes of the parameter name ("%26key%3D") are caught as well.
    static const QRegularExpression parameter(
        QStringLiteral(
            R"(((?:[?&;]|%26|%3F)(?:key|tk|securityJsCode|jscode|ak)(?:=|%3D))[^&#%\s"'<>()\[\]{},]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(parameter, QStringLiteral("\\1") + QLatin1String(mask));
    QStringList secrets;
    {
        QMutexLocker locker(&lock());
        secrets = remembered().values();
    }
    // Longest first: a key that holds another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : std::as_const(secrets))
        result.replace(secret, QLatin1String(mask));
    return result;
}

} // namespace SecretText
