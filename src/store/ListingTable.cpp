#include "store/ListingTable.h"

#include <QCryptographicHash>
#include <QStringList>

DedupQuery dedupQuery(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                      const QString &phone) {
    if (rule == DedupRule::WholeRecord)
        return {"SELECT 1 FROM ditudata WHERE title=? AND address=? AND mobile=? AND phone=? LIMIT 1",
                {title, address, mobile, phone}};
    if (!mobile.isEmpty() && !phone.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE mobile=? AND phone=? LIMIT 1", {mobile, phone}};
    if (!mobile.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE mobile=? LIMIT 1", {mobile}};
    if (!phone.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE phone=? LIMIT 1", {phone}};
    return {};
}

QString dedupKey(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                 const QString &phone) {
    // A unit separator cannot occur in a stored text, so no two field lists meet.
    const QChar separator(0x1f);
    QString compared;
    if (rule == DedupRule::WholeRecord)
        compared = QStringList{QStringLiteral("R"), title, address, mobile, phone}.join(separator);
    else if (!mobile.isEmpty() || !phone.isEmpty())
        compared = QStringList{QStringLiteral("P"), mobile, phone}.join(separator);
    else
        return QString();
    // Hashed: an index entry has a size limit that a long title and address
    // could pass, and a write that fails on it would hold the whole batch.
    return QString::fromLatin1(
        QCryptographicHash::hash(compared.toUtf8(), QCryptographicHash::Sha256).toHex());
}
