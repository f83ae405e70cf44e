#pragma once

#include <QString>
#include <optional>

// A stored coordinate read as text.trimmed().toDouble() reads it: the same
// value, and nothing where that reports failure. A plain decimal ("113.264385",
// "-23.1") is read without Qt's locale machinery, which made up a tenth of an
// export's time; both round correctly, so the value is the same.
std::optional<double> coordinateValue(const QString &text);
