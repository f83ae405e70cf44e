#include "collect/CapturedRequestList.h"

#include <QMutexLocker>
#include <utility>

CapturedRequestList &CapturedRequestList::shared() {
    static CapturedRequestList list;
    return list;
}

bool CapturedRequestList::offer(const QString &url) {
    QMutexLocker lock(&m_mutex);
    m_exists = true;
    if (!m_urls.isEmpty())
        return false;
    m_urls.append(url);
    return true;
}

void CapturedRequestList::offerEarly(const QString &url) {
    QMutexLocker lock(&m_mutex);
    m_early = url;
}

void CapturedRequestList::clearEarly() {
    QMutexLocker lock(&m_mutex);
    m_early.clear();
}

bool CapturedRequestList::promoteEarly() {
    QMutexLocker lock(&m_mutex);
    if (m_early.isEmpty() || !m_urls.isEmpty())
        return false;
    m_exists = true;
    m_urls.append(std::exchange(m_early, {}));
    return true;
}

QStringList CapturedRequestList::takeAll() {
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_urls, {});
}

void CapturedRequestList::clear() {
    QMutexLocker lock(&m_mutex);
    m_urls.clear();
    m_early.clear();
}

bool CapturedRequestList::isEmpty() const {
    QMutexLocker lock(&m_mutex);
    return m_urls.isEmpty();
}

bool CapturedRequestList::exists() const {
    QMutexLocker lock(&m_mutex);
    return m_exists;
}
