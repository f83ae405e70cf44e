#pragma once

#include <QJsonValue>
#include <QString>

// The text of a JSON member as the services' readers see it: a string as it
// stands, a number or a boolean written out, anything else (missing, null, an
// object or array) empty.
QString jsonText(const QJsonValue &value);
