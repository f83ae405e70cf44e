#pragma once

#include "collect/SourceId.h"
#include "store/KeyUsage.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class RunContext;
class SourceDriver;

// What the run and the window need to know of one map service before and
// around its driver: its button, its pace, its start page, how it names cities,
// whether it searches district by district, whether it is ready to run, and the
// driver itself. Each service describes itself in its folder; nothing above the
// sources holds a branch on one of them.
class SourceProfile {
public:
    virtual ~SourceProfile() = default;

    virtual SourceId id() const = 0;
    // "数据源A" … "数据源G": the button's caption and the data-source column.
    virtual QString label() const;
    // The service's name for people: 高德地图, 腾讯地图 …
    virtual QString serviceName() const;
    // Object name of the window's radio button.
    virtual const char *radioName() const = 0;
    // Interval of the run timer.
    virtual int tickIntervalMs() const = 0;
    // The page loaded when a run or a search starts again; empty for the
    // sources that have none (they navigate, or fetch, themselves).
    virtual QString startPage() const { return {}; }

    // Cities ticked in the city dialog come with their province ("广东省 广州市")
    // unless the service wants the city name alone.
    virtual bool wantsProvince() const { return true; }
    // A typed city line (not empty) as the service searches it.
    virtual QString typedCity(const QString &piece) const;
    // Whether cities are searched district by district too, with these keys.
    virtual bool searchesDistricts(const QStringList &keys) const = 0;

    // Why a run cannot start with these keys (a key missing, say), for the
    // user; nothing when it can.
    virtual std::optional<QString> notReady(const QStringList &keys) const {
        (void)keys;
        return std::nullopt;
    }
    // Whether a missing key is mended in the settings dialog, which the window
    // then opens beside the message.
    virtual bool keysInSettings() const { return false; }
    // A warning before a run of so many searches, e.g. that the keys' daily
    // allowance may not last; nothing when there is none. use tells today's use of a key.
    virtual std::optional<QString> startWarning(int searches, const QStringList &keys,
                                                const std::function<KeyDayUse(const QString &)> &use) const {
        (void)searches;
        (void)keys;
        (void)use;
        return std::nullopt;
    }

    // The driver of a run on this service with these keys.
    virtual std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &keys) const = 0;
};

// A page of a service as the run loads it: its address now (the simulator or a
// --service may stand in for it), and the path.
QString servicePage(const char *service, const char *path);

// The profile of each of the seven services.
const SourceProfile &sourceProfile(SourceId id);
// Source numbers 1..7; nullptr for any other number.
const SourceProfile *sourceProfile(int dituType);

// Interval of the run timer before a source has been chosen.
inline constexpr int defaultTickIntervalMs = 1800;

// A service read through its own web page: district by district, its page as
// the start page, and a driver that needs nothing but the run.
template <typename Driver> class WebPageProfile : public SourceProfile {
public:
    WebPageProfile(SourceId id, const char *radioName, int tickIntervalMs, const char *service,
                   const char *path)
        : m_id(id)
        , m_radioName(radioName)
        , m_tickIntervalMs(tickIntervalMs)
        , m_service(service)
        , m_path(path) {}

    SourceId id() const override { return m_id; }
    const char *radioName() const override { return m_radioName; }
    int tickIntervalMs() const override { return m_tickIntervalMs; }
    QString startPage() const override { return servicePage(m_service, m_path); }
    bool searchesDistricts(const QStringList &) const override { return true; }
    std::unique_ptr<SourceDriver> makeDriver(RunContext &run, const QStringList &) const override {
        return std::make_unique<Driver>(run);
    }

private:
    SourceId m_id;
    const char *m_radioName;
    int m_tickIntervalMs;
    const char *m_service;
    const char *m_path;
};
