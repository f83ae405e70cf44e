#pragma once

#include "SimService.h"

// Tianditu's POI query: GET /data/qpoi?postStr={json}&type=query. Reads
// keyWord ("city district keyword", blank-separated), start and count from
// postStr and answers {"count":"N","pois":[{name, phone, address, lonlat}]}.
// Its refusals: http403[:CODE] (a JSON {msg, resolve, code} for a refused
// key), http418 and http429 (HTML), infocode:N (a status object with that
// infocode and no pois).
class TiandituService : public SimService {
public:
    QString name() const override { return QStringLiteral("tianditu"); }
    QStringList paths() const override { return {QStringLiteral("/data/qpoi")}; }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;
};
