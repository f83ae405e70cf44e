#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace quorvant::fuzz {

// Creates the one QCoreApplication of a fuzz program (once; later calls do nothing).
void ensureCoreApplication();

// Aborts the run with a message on stderr when `condition` is false, so that
// libFuzzer records the input as a finding.
void check(bool condition, const char *what);
void check(bool condition, const char *what, const QString &detail);

// True when `bytes` is well-formed UTF-8.
bool isValidUtf8(const QByteArray &bytes);

// The fuzzer's bytes as a QByteArray (copied).
QByteArray toBytes(const uint8_t *data, size_t size);

// A text of at most maxBytes UTF-8 bytes from the provider (malformed bytes become
// U+FFFD, so the text is always well-formed UTF-16).
QString takeText(FuzzedDataProvider &provider, size_t maxBytes = 64);

// A text of raw UTF-16 code units, lone surrogates included.
QString takeUtf16(FuzzedDataProvider &provider, size_t maxUnits = 32);

// True when the text holds no lone surrogate.
bool isWellFormedUtf16(const QString &text);

// For messages: the text as UTF-8, shortened.
QByteArray shown(const QString &text);

} // namespace quorvant::fuzz
