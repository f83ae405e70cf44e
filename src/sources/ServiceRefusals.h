#pragma once

#include "collect/Refusal.h"

#include <QString>
#include <optional>

// How each JSON service says no, read into what it means for the run.

// Tencent WebService: the answer's status (not 0) and message. 120 is the
// per-second limit, 121 the daily quota; 110-113, 190, 199, 311 and the other
// key and permission codes mean the key cannot be used.
Refusal tencentRefusal(int status, const QString &message);

// Tianditu: an HTTP status other than 200 with its body (403 carries JSON
// "code"/"msg"), or an answer whose status.infocode is not 1000. Nothing when
// the answer is not a refusal (a 200 with infocode 1000 or without a status).
std::optional<Refusal> tiandituRefusal(int httpStatus, const QString &body);

// A JSON service that gave no answer after the usual attempts (the network is
// down, the server failed): error says why, for the user.
Refusal unreachableRefusal(SourceId source, const QString &error);

// AMap JavaScript API: the info text of an "error" search result
// (INVALID_USER_KEY, DAILY_QUERY_OVER_LIMIT, ...).
// amapScriptNotLoaded: the host page could not load the API script.
Refusal amapRefusal(const QString &info);
inline constexpr char amapScriptNotLoaded[] = "KEY_SCRIPT_NOT_LOADED";
