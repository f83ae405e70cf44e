#pragma once

#include "SimService.h"

// Tianditu's place search with a key (地名搜索 V2.0): GET
// /v2/search?postStr={json}&type=query&tk=KEY, searching one administrative
// area (queryType 12, specify "156" + its six-digit code, or its name).
//
// Every request needs an accepted tk (--tianditu-key), else HTTP 403; a key
// with a --tianditu-key-status gets that HTTP status. start must lie in 0..300
// and count in 1..300 (infocode 2007 otherwise), so one area yields at most 600
// listings. A district or county holds totalFor(keyword) listings; a city
// answers those of its districts one after another. A province, and a city
// searched for a --broad keyword, answer counts per area (resultType 2)
// instead of points. Refusals as for "tianditu", under the name "tiandituApi".
class TiandituApiService : public SimService {
public:
    QString name() const override { return QStringLiteral("tiandituApi"); }
    QStringList paths() const override { return {QStringLiteral("/v2/search")}; }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;
};
