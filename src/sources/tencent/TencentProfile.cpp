#include "sources/tencent/TencentProfile.h"

#include "sources/SourceProfile.h"
#include "sources/tencent/TOBJTengxunAPI.h"

#include <algorithm>

namespace {
constexpr int minimumKeyLength = 10;
// Place searches a day of a personal Tencent developer key, as the service documents it.
constexpr int personalDailyQuota = 200;

class TencentProfile : public SourceProfile {
public:
    SourceId id() const override { return SourceId::Tencent; }
    const char *radioName() const override { return "TengxunRadioBtn"; }
    int tickIntervalMs() const override { return 500; }
    bool wantsProvince() const override { return false; }
    QString typedCity(const QString &piece) const override { return QString(piece).remove(QLatin1Char(' ')); }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::optional<QString> notReady(const QStringList &keys) const override {
        // At least one key long enough to be one.
        if (std::any_of(keys.cbegin(), keys.cend(),
                        [](const QString &key) { return key.size() >= minimumKeyLength; }))
            return std::nullopt;
        return QStringLiteral("腾讯地图需要一个key才能使用");
    }
    bool keysInSettings() const override { return true; }
    std::optional<QString> startWarning(int searches, const QStringList &keys,
                                        const std::function<KeyDayUse(const QString &)> &use) const override {
        // What the service said today of a key counts; a key it has said nothing
        // of today is estimated from our own count.
        qint64 left = 0;
        bool estimated = false;
        bool stated = false;
        for (const QString &key : keys) {
            const KeyDayUse today = use(key);
            if (today.refusedForDay)
                continue;
            if (today.stated) {
                left += today.stated->left();
                stated = true;
            } else {
                left += std::max(0, personalDailyQuota - today.requests);
                estimated = true;
            }
        }
        if (searches <= left)
            return std::nullopt;
        QString basis = QStringLiteral("按个人开发者每个 Key 每日约 %1 次计").arg(personalDailyQuota);
        if (stated && estimated)
            basis = QStringLiteral("按腾讯今日告知的余量（未告知的 Key 按个人开发者每日约 %1 次估计）")
                        .arg(personalDailyQuota);
        else if (stated)
            basis = QStringLiteral("按腾讯今日告知的余量");
        return QStringLiteral(
                   "本次共 %1 个搜索，每个搜索至少请求一次；%2，这些 Key 今日约剩 %3 次，可能不够用。"
                   "同一账号的 Key 共用一份每日额度。用完后采集会停止，未完成的搜索会保留。")
            .arg(searches)
            .arg(basis)
            .arg(left);
    }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<TOBJTengxunAPI>(run);
    }
};
} // namespace

const SourceProfile &tencentProfile() {
    static const TencentProfile profile;
    return profile;
}
