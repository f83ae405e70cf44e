#pragma once

#include "collect/Refusal.h"

#include <QString>
#include <optional>

// Tianditu: an HTTP status other than 200 with its body (403 carries JSON
// "code"/"msg"), or an answer whose status.infocode is not 1000. Nothing when
// the answer is not a refusal (a 200 with infocode 1000 or without a status).
// withKey: the request carried a key, so that a 403 concerns the key.
std::optional<Refusal> tiandituRefusal(int httpStatus, const QString &body, bool withKey = true);
