#include "sources/so360/So360Profile.h"

#include "sources/ServiceEndpoints.h"
#include "sources/SourceProfile.h"
#include "sources/so360/TOBJ360.h"

namespace {
class So360Profile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::So360; }
    const char *radioName() const override { return "RadioBtn360"; }
    int tickIntervalMs() const override { return 1800; }
    QString startPage() const override {
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("so360")) + QStringLiteral("/old");
    }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJ360>(run);
    }
};
} // namespace

const SourceProfile &so360Profile() {
    static const So360Profile profile;
    return profile;
}
