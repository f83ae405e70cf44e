#include "SimRandom.h"

#include <QByteArray>

std::uint64_t SimRandom::next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SimRandom::between(double low, double high) {
    const double unit = static_cast<double>(next() >> 11) / static_cast<double>(1ULL << 53);
    return low + unit * (high - low);
}

QString SimRandom::digits(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + (i == 0 ? 1 + below(9) : below(10)));
    return text;
}

std::uint64_t SimRandom::hashText(const QString &text) {
    // FNV-1a over the UTF-8 bytes.
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char byte : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

std::uint64_t SimRandom::mix(std::uint64_t a, std::uint64_t b) {
    SimRandom random(a ^ (b * 0x9E3779B97F4A7C15ULL));
    return random.next();
}
