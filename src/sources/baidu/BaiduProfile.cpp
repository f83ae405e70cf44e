#include "sources/baidu/BaiduProfile.h"

#include "sources/ServiceEndpoints.h"
#include "sources/SourceProfile.h"
#include "sources/baidu/TOBJBaidu.h"

namespace {
class BaiduProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Baidu; }
    const char *radioName() const override { return "BaiduRadioBtn"; }
    int tickIntervalMs() const override { return 1000; }
    QString startPage() const override {
        return ServiceEndpoints::instance().baseUrl(QStringLiteral("baidu")) + QStringLiteral("/");
    }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJBaidu>(run);
    }
};
} // namespace

const SourceProfile &baiduProfile() {
    static const BaiduProfile profile;
    return profile;
}
