#pragma once

#include "collect/Refusal.h"

#include <QString>
#include <optional>

// Tencent WebService: the answer's status (not 0) and message. 120 is the
// per-second limit, 121 the daily quota; 110-113, 190, 199, 311 and the other
// key and permission codes mean the key cannot be used.
Refusal tencentRefusal(int status, const QString &message);

// An HTTP error of the place search that asking again cannot mend: 400, a
// request the service cannot read. Nothing for any other status, which passes
// like no answer at all.
std::optional<Refusal> tencentHttpRefusal(int httpStatus);
