#include "sources/sogou/SogouProfile.h"

#include "sources/ServiceEndpoints.h"
#include "sources/SourceProfile.h"
#include "sources/sogou/TOBJSogou.h"

namespace {
class SogouProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Sogou; }
    const char *radioName() const override { return "SogouRadioBtn"; }
    int tickIntervalMs() const override { return 1800; }
    QString startPage() const override {
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("sogou")) + QStringLiteral("/");
    }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJSogou>(run);
    }
};
} // namespace

const SourceProfile &sogouProfile() {
    static const SogouProfile profile;
    return profile;
}
