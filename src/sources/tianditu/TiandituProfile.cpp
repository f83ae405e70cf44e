#include "sources/tianditu/TiandituProfile.h"

#include "sources/SourceProfile.h"
#include "sources/tianditu/TOBJTian.h"
#include "sources/tianditu/TOBJTianKeyed.h"

namespace {
class TiandituProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Tianditu; }
    const char *radioName() const override { return "TianRadioBtn"; }
    int tickIntervalMs() const override { return 1000; }
    // With keys the service is searched by area code, and one city-wide search
    // stops far short of a city's listings: it goes district by district too.
    bool searchesDistricts(const QStringList &keys) const override { return !keys.isEmpty(); }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &keys) const override {
        if (keys.isEmpty())
            return std::make_unique<TOBJTian>(run);
        return std::make_unique<TOBJTianKeyed>(run);
    }
};
} // namespace

const SourceProfile &tiandituProfile() {
    static const TiandituProfile profile;
    return profile;
}
