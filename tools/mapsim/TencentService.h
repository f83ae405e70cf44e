#pragma once

#include "SimService.h"

// Tencent's WebService place search: GET /ws/place/v1/search with keyword,
// boundary=region(NAME,0), key, page_size (at most 20) and page_index (from 1).
// A wrong key gets an error status and no "query ok".
class TencentService : public SimService {
public:
    QString name() const override { return QStringLiteral("tencent"); }
    QStringList paths() const override { return {QStringLiteral("/ws/place/v1/search")}; }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
};
