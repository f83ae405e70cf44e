#pragma once

#include <QString>

#include <cstdint>

// A small, platform-independent random stream, so the same query gives the
// same listings on every machine and in every build.
class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed)
        : m_state(seed) {}

    std::uint64_t next();
    // Uniform in [0, bound); bound must be positive.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Uniform in [low, high).
    double between(double low, double high);
    // count decimal digits, the first one not 0.
    QString digits(int count);

    // A stable 64-bit hash of a text.
    static std::uint64_t hashText(const QString &text);
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b);

private:
    std::uint64_t m_state;
};
