#include "sources/amap/AmapProfile.h"

#include "sources/SourceProfile.h"
#include "sources/amap/AmapSettings.h"
#include "sources/amap/TOBJGaode.h"

#include <QDir>
#include <QUrl>

namespace {
class AmapProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Amap; }
    const char *radioName() const override { return "GaodeRadioBtn"; }
    int tickIntervalMs() const override { return 1500; }
    QString startPage() const override {
        // Built by Qt, so that a "#", "?", "%" or blank in the folder's path
        // stays part of the path.
        return QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("cef_300_percent.pak")))
            .toString(QUrl::FullyEncoded);
    }
    bool wantsProvince() const override { return false; }
    QString typedCity(const QString &piece) const override { return QString(piece).remove(QLatin1Char(' ')); }
    // The service searches a city's business areas itself.
    bool searchesDistricts(const QStringList &) const override { return false; }
    std::optional<QString> notReady(const QStringList &) const override {
        // The host page cannot load the API without the user's key.
        if (!AmapSettings::amapKey().isEmpty())
            return std::nullopt;
        return QStringLiteral("数据源A需要高德地图 Key：请在参数设置中填写高德 Key 和安全密钥"
                              "（即 app/app.ini 的 [services] 中的 amapKey、amapSecurityCode）"
                              "后再开始采集");
    }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJGaode>(run);
    }
};
} // namespace

const SourceProfile &amapProfile() {
    static const AmapProfile profile;
    return profile;
}
