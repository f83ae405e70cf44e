#include "store/StoreAddress.h"

#include "store/DBconn.h"
#include "util/SavedSettings.h"

#include <QRegularExpression>

namespace {
QString &chosenAddress() {
    static QString address;
    return address;
}
} // namespace

bool isSharedStoreAddress(const QString &address) {
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString addressWithoutPassword(const QString &address) {
    // scheme://user:password@host – the user stays, the password goes.
    static const QRegularExpression userPassword(
        QStringLiteral("^(\\s*[a-zA-Z][a-zA-Z0-9+.-]*://[^:/@?#]*):[^@/?#]*@"));
    // password=… as a keyword of a connection string or a parameter of the URL,
    // quoted or not.
    static const QRegularExpression keyword(
        QStringLiteral("(\\bpassword\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|[^\\s&]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown = address;
    shown.replace(userPassword, QStringLiteral("\\1:***@"));
    shown.replace(keyword, QStringLiteral("\\1***"));
    return shown;
}

QString storeAddress() {
    if (!chosenAddress().isEmpty())
        return chosenAddress();
    const QString saved = readSavedSettings().storeUrl.trimmed();
    if (!saved.isEmpty())
        return saved;
    return defaultDatabasePath();
}

void chooseStoreAddress(const QString &address) {
    chosenAddress() = address.trimmed();
}
