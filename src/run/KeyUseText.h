#pragma once

#include "store/KeyUsage.h"

#include <QString>

// "今日 ABCD…：请求 37 次，被拒 1 次；腾讯告知今日还剩 163 次（已用 37/200）": a
// Tencent key's use today for the settings dialog, the service's own figure
// beside our count when it stated one (the same words as the run summary's),
// without the key itself.
QString tencentKeyUseText(const QString &key, const KeyDayUse &use);
