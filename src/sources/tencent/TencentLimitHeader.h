#pragma once

#include "store/KeyAllowance.h"

#include <QByteArray>
#include <optional>

// The header every answer of the Tencent WebService carries with the key's
// figures: current_qps, limit_qps, current_pv (requests today) and limit_pv
// (requests a day).
inline constexpr char tencentLimitHeader[] = "X-LIMIT";

// Reads the header's value: "name=value" pairs separated by ';', ',', '&' or
// blanks (':' is taken for '=', quotes are dropped), or a JSON object of the
// same names. The service's documentation names the fields but shows the value
// only in a picture, so every plain form is read alike. Nothing unless
// limit_pv and current_pv are both there as whole numbers, not negative, and
// no field is given twice with different values: a header we cannot trust
// must change nothing.
std::optional<KeyAllowance> parseTencentLimit(const QByteArray &value);
