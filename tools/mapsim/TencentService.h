#pragma once

#include "SimService.h"

// Tencent's WebService place search: GET /ws/place/v1/search with keyword,
// boundary=region(NAME,0) or rectangle(south,west,north,east), key, page_size
// (at most 20) and page_index (from 1). A region's search finds that region's
// listings; a rectangle's every listing inside it (SimWorld). Either serves
// 200 at most and answers a page past them with the last page again; count
// stays the whole.
// A key that is not accepted gets status 311 and no "query ok"; a key with a
// status of its own (--key-status) gets that status. The fault status:N gives
// every other accepted key status N, with the message the service sends.
//
// Each accepted key has a daily limit (--tencent-limit): the service counts
// every request it answers for the key, and once the key's use passes the
// limit it answers status 121 until the next day of China. Every answer for an
// accepted key carries the X-LIMIT header with the key's figures after that
// request: "current_qps=1;limit_qps=5;current_pv=37;limit_pv=10000".
class TencentService : public SimService {
public:
    QString name() const override { return QStringLiteral("tencent"); }
    QStringList paths() const override { return {QStringLiteral("/ws/place/v1/search")}; }
    void countRequest(const SimRequest &request, SimSettings &live, const SimFaults &faults) const override;
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;
};
