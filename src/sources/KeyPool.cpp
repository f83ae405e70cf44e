#include "sources/KeyPool.h"

#include <QRegularExpression>

void KeyPool::setKeys(const QStringList &keys) {
    m_keys = keys;
}

QString KeyPool::current() const {
    for (const QString &key : m_keys) {
        if (!m_refused.contains(key))
            return key;
    }
    return QString();
}

QStringList KeyPool::usable() const {
    QStringList keys;
    for (const QString &key : m_keys) {
        if (!m_refused.contains(key))
            keys.append(key);
    }
    return keys;
}

QStringList parseKeyList(const QString &text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,，;；、]+"));
    QStringList keys;
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
        if (!keys.contains(piece))
            keys.append(piece);
    }
    return keys;
}
