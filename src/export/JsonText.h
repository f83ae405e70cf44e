#pragma once

#include <QByteArray>
#include <QStringView>

// A JSON string, quotes included, appended as UTF-8 in exactly the bytes
// QJsonDocument writes for it: '"' and '\' escaped, the control characters as
// \b \f \n \r \t or \u00xx, a lone surrogate as \udxxx, everything else as it
// is. Writing it directly spares the document that Qt builds for each string.
void appendJsonString(QByteArray &out, QStringView text);
