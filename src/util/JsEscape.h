#pragma once

#include <QString>

// Escapes text for use inside a JavaScript string literal (between single or
// double quotes), so that a quote, a backslash or a line break in a city, area or
// keyword can neither end the literal nor change the script. Ordinary text comes
// back unchanged.
QString jsStringContent(const QString &text);
