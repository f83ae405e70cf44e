#include "sources/mapbar/MapbarProfile.h"

#include "collect/InputParsing.h"
#include "sources/SourceProfile.h"
#include "sources/mapbar/TOBJTuba.h"
#include "util/TextHelpers.h"

namespace {
class MapbarProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Mapbar; }
    const char *radioName() const override { return "TubaRadioBtn"; }
    int tickIntervalMs() const override { return 1000; }
    // No start page: the driver navigates to every search's address itself.
    bool wantsProvince() const override { return false; }
    // The service knows cities by their short names: "湖北武汉市" is 武汉市.
    QString typedCity(const QString &piece) const override {
        const QString trimmed = trimBlanks(piece);
        const bool needsShortName = trimmed.contains(QLatin1Char(' ')) || trimmed.size() >= 5;
        return needsShortName ? cityShortName(piece) : trimmed;
    }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJTuba>(run);
    }
};
} // namespace

const SourceProfile &mapbarProfile() {
    static const MapbarProfile profile;
    return profile;
}
