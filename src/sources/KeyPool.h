#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The keys of one service for a run, in the order the user gave them. A key the
// service has refused for the day (used up, or not usable at all) is passed
// over; the next one in order is the current key.
class KeyPool {
public:
    // Takes the keys from the settings text; keys already refused stay refused.
    void setKeys(const QStringList &keys);
    const QStringList &keys() const { return m_keys; }

    // The first key not refused; empty when there is none.
    QString current() const;
    // Every key not refused, in order.
    QStringList usable() const;
    bool hasUsable() const { return !current().isEmpty(); }

    // The service refused this key for the day.
    void markRefused(const QString &key) { m_refused.insert(key); }
    bool isRefused(const QString &key) const { return m_refused.contains(key); }

private:
    QStringList m_keys;
    QSet<QString> m_refused;
};

// The keys of a settings text: separated by blanks, commas (also "，"),
// semicolons or line breaks; each once, in order.
QStringList parseKeyList(const QString &text);
