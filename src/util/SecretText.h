#pragma once

#include <QString>

// Keys never leave the program in a message, a status line, a log line or a
// report. Every text that is shown or written goes through withoutSecrets
// first: it masks the values of key-carrying query parameters (key, tk, the
// AMap security code) wherever an address appears in the text, Qt's error
// strings included, and every key text the program has been given.
namespace SecretText {

// Remembers a key text to mask wherever it appears. Texts shorter than
// minimumLength are not taken: they would mask ordinary words. Any thread.
void remember(const QString &secret);

// The text with every secret replaced by "***". Any thread.
QString withoutSecrets(const QString &text);

inline constexpr int minimumLength = 6;
inline constexpr char mask[] = "***";

} // namespace SecretText
