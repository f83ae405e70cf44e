#include "sources/RefusalPause.h"

#include <algorithm>

bool RefusalPause::begin() {
    if (++m_inRow > maxInRow)
        return false;
    m_lastMs = m_nextMs;
    m_untilMs = m_clock.elapsed() + m_lastMs;
    m_nextMs = std::min(m_nextMs * 2, longestMs);
    return true;
}

void RefusalPause::succeeded() {
    m_nextMs = firstMs;
    m_inRow = 0;
}
