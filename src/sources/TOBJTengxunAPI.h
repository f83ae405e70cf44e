#pragma once

#include "sources/SourceDriver.h"

// Source driver for the Tencent Maps WebService place search.
class TOBJTengxunAPI : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active,
    // with the current city and keyword and the trimmed key of the settings dialog.
    void processDituTengxun(const QString &city, const QString &keyword, const QString &key);
};
