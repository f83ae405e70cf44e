#include "store/ListingTable.h"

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
    if (rule == DedupRule::WholeRecord)
        return QStringList{QStringLiteral("R"), title, address, mobile, phone}.join(separator);
    if (mobile.isEmpty() && phone.isEmpty())
        return QString();
    return QStringList{QStringLiteral("P"), mobile, phone}.join(separator);
}
