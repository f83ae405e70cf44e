#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// How a service refuses a request, in its own words. At most one refusal is
// on per service: choosing another replaces it.
struct SimRefusal {
    int httpStatus = 0;     // http403, http418, http429: refused with this HTTP status
    int code = 0;           // tencent status:N, tianditu infocode:N, tianditu http403:CODE
    QString info;           // amap error:INFO
    bool apiScript = false; // amap keyscript: the API script does not load
    bool verify = false;    // page services: sent to a verification page until it is passed
    int left = 0;           // amap error:INFO:N: only this many more requests are refused; 0 means all

    bool any() const { return httpStatus != 0 || code != 0 || !info.isEmpty() || apiScript || verify; }
};

// What can go wrong with one service's answers. Several may be on at once:
// the delay comes first, then the first of drop, HTTP 500, the service's
// refusal, malformed JSON.
struct SimFaults {
    int delayMs = 0;
    bool dropConnection = false; // headers sent, then the connection is closed
    bool http500 = false;
    int http500Left = 0;        // with http500: only this many more requests fail; 0 means all
    bool malformedJson = false; // the answer is cut off halfway
    bool emptyResults = false;  // the result arrays are empty, counts stay
    bool scriptError = false;   // pages and scripts throw before they do anything
    bool freeze = false;        // pages load, then a script of theirs never ends
    bool changedPage = false;   // pages lack the elements they used to have
    int trickleMs = 0;          // the answer comes one byte every this many milliseconds
    int hugeMegabytes = 0;      // the answer comes after this many megabytes of blanks, without a length
    // A page service whose data requests (not its pages) are answered after a
    // time between these two, while its pages show no loading text meanwhile:
    // a slow answer, not a harmed one.
    int lateMinMs = 0;
    int lateMaxMs = 0;
    SimRefusal refusal;
    int healthyLeft = 0; // this many more requests are answered normally first
    int everyNth = 0;    // when set, only every Nth request is harmed
    int seen = 0;        // requests counted for everyNth

    bool any() const {
        return delayMs > 0 || dropConnection || http500 || malformedJson || emptyResults || scriptError ||
               freeze || changedPage || trickleMs > 0 || hugeMegabytes > 0 || refusal.any();
    }
};

// One Tencent key's requests on one day of China, as the service counts them
// against the key's daily limit, and those of the current second.
struct SimKeyDay {
    QDate day;
    int used = 0; // requests answered, never past the limit
    qint64 second = 0;
    int inSecond = 0;
    bool pastLimit = false; // the request counted last came after the limit was reached
    bool pastQps = false;   // it came past the key's requests of the second
};

// Everything the command line (or /_sim/config) can set.
struct SimSettings {
    static constexpr int defaultTotal = 120;
    static constexpr char defaultTencentKey[] = "MAPSIM-TENCENT-KEY-0001";
    static constexpr char defaultTiandituKey[] = "MAPSIM-TIANDITU-KEY-0001";
    // The place search's quota of a personal developer's key since April 2023:
    // 200 requests a day and 5 a second (lbs.qq.com, WebService 配额).
    static constexpr int defaultTencentLimit = 200;
    static constexpr int tencentQpsLimit = 5;

    int port = 0;                       // 0 picks a free port
    int total = defaultTotal;           // listings per query
    QHash<QString, int> totalByKeyword; // keyword (trimmed) -> listings per query
    // The Tencent keys that are accepted: the default one until a key is chosen.
    QStringList tencentKeys{QString::fromLatin1(defaultTencentKey)};
    bool tencentKeysChosen = false;
    QHash<QString, int> tencentKeyStatus;        // key -> the status every request with it gets
    int tencentDailyLimit = defaultTencentLimit; // requests a day of every accepted key
    int tencentQps = tencentQpsLimit;            // requests a second of every accepted key
    // Results the AMap text search serves of one query, 0 for all: AMap's Web
    // service documents 200 ("同请求参数翻页查询最多支持获取200条数据"); whether
    // the JS API's PlaceSearch is cut the same way is not documented.
    int amapCap = 0;
    QHash<QString, SimKeyDay> tencentUse; // account -> its keys' use today (state, not an option)
    // Keys of one account draw on one allowance (the service's quota is the
    // account's): key -> the account's first key. A key not listed is an account of its own.
    QHash<QString, QString> tencentAccountOf;
    QString tencentAccount(const QString &key) const { return tencentAccountOf.value(key, key); }
    // The same for the Tianditu place search; a key's status is the HTTP status
    // every request with it gets (403, 418, 429).
    QStringList tiandituKeys{QString::fromLatin1(defaultTiandituKey)};
    bool tiandituKeysChosen = false;
    QHash<QString, int> tiandituKeyStatus;
    // Keywords (trimmed) that the Tianditu place search answers city-wide with
    // counts per area instead of points.
    QStringList broadKeywords;
    QHash<QString, SimFaults> faults; // service name -> faults
    QString tlsCertFile;              // with tlsKeyFile: serve https instead of http
    QString tlsKeyFile;

    int totalFor(const QString &keyword) const { return totalByKeyword.value(keyword.trimmed(), total); }
    SimFaults faultsFor(const QString &service) const { return faults.value(service); }
    // An accepted key, or one with a status of its own.
    bool knowsTencentKey(const QString &key) const {
        return tencentKeys.contains(key) || tencentKeyStatus.contains(key);
    }
    bool knowsTiandituKey(const QString &key) const {
        return !key.isEmpty() && (tiandituKeys.contains(key) || tiandituKeyStatus.contains(key));
    }
    bool isBroad(const QString &keyword) const { return broadKeywords.contains(keyword.trimmed()); }
    // The key's use today; none on a new day.
    // The use today of the key's account.
    SimKeyDay tencentUseToday(const QString &key) const;
    // Gives this copy containers of its own, shared with no other copy.
    void detachContainers();

    // Applies one option by its long name without dashes ("total", "fault", …).
    // Returns an error text, empty on success.
    QString apply(const QString &option, const QString &value);

    // Reads "--option value" pairs; --help is left to the caller.
    QString parseArguments(const QStringList &arguments);

    static QString usage();
};
