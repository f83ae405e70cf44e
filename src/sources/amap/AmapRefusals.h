#pragma once

#include "collect/Refusal.h"

#include <QString>

// AMap JavaScript API: the info text of an "error" search result
// (INVALID_USER_KEY, DAILY_QUERY_OVER_LIMIT, ...).
// amapScriptNotLoaded: the host page could not load the API script.
Refusal amapRefusal(const QString &info);
inline constexpr char amapScriptNotLoaded[] = "KEY_SCRIPT_NOT_LOADED";
