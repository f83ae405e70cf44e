#include "SimSettings.h"

#include "SimRefusals.h"

#include <QDateTime>

#include <optional>

namespace {

// The services count a key's day by the day of China (UTC+8).
QDate chinaToday() {
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
}

bool readCount(const QString &text, int *value) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 0)
        return false;
    *value = number;
    return true;
}

const QStringList pageServices = {QStringLiteral("baidu"), QStringLiteral("sogou"), QStringLiteral("so360"),
                                  QStringLiteral("mapbar")};
// The POI query and the place search sit behind the same gateway and refuse alike.
const QStringList tiandituServices = {QStringLiteral("tianditu"), QStringLiteral("tiandituApi")};

// The refusal modes, each only for the services that refuse that way. Sets
// fault.refusal (or fault.changedPage); returns an error text, empty on
// success, or nothing when mode is none of them.
std::optional<QString> applyRefusal(SimFaults &fault, const QString &service, const QString &mode) {
    const auto onlyFor = [&](const QStringList &services) {
        return services.contains(service)
                   ? QString()
                   : QStringLiteral("--fault %1: %2 is for %3 only").arg(service, mode, services.join(u", "));
    };
    const auto number = [&](qsizetype from, int *value) {
        bool ok = false;
        *value = mode.mid(from).toInt(&ok);
        return ok && *value > 0;
    };
    SimRefusal refusal;
    QString error;
    if (mode.startsWith(QLatin1String("status:"))) {
        error = onlyFor({QStringLiteral("tencent")});
        if (error.isEmpty() &&
            (!number(7, &refusal.code) || SimRefusals::tencentMessage(refusal.code).isEmpty()))
            error = QStringLiteral("--fault tencent: no Tencent status \"%1\"").arg(mode.mid(7));
    } else if (mode.startsWith(QLatin1String("infocode:"))) {
        error = onlyFor(tiandituServices);
        if (error.isEmpty() && !number(9, &refusal.code))
            error = QStringLiteral("--fault %1: bad infocode \"%2\"").arg(service, mode.mid(9));
    } else if (mode == QLatin1String("http403") || mode == QLatin1String("http429")) {
        error = onlyFor(pageServices + tiandituServices);
        refusal.httpStatus = mode.mid(4).toInt();
        if (tiandituServices.contains(service) && refusal.httpStatus == 403)
            refusal.code = SimRefusals::tiandituIllegalKey;
    } else if (mode.startsWith(QLatin1String("http403:"))) {
        error = onlyFor(tiandituServices);
        refusal.httpStatus = 403;
        if (error.isEmpty() && (!number(8, &refusal.code) || !SimRefusals::isTiandituKeyCode(refusal.code)))
            error = QStringLiteral("--fault %1: no 403 code \"%2\"").arg(service, mode.mid(8));
    } else if (mode == QLatin1String("http400")) {
        error = onlyFor({QStringLiteral("tencent")});
        refusal.httpStatus = 400;
    } else if (mode == QLatin1String("http418")) {
        error = onlyFor(tiandituServices);
        refusal.httpStatus = 418;
    } else if (mode.startsWith(QLatin1String("error:"))) {
        error = onlyFor({QStringLiteral("amap")});
        refusal.info = mode.mid(6).section(u':', 0, 0);
        if (mode.mid(6).contains(u':') &&
            (!readCount(mode.mid(6).section(u':', 1), &refusal.left) || refusal.left == 0))
            error = QStringLiteral("--fault amap: no count in \"%1\"").arg(mode);
        if (error.isEmpty() && SimRefusals::amapInfocode(refusal.info).isEmpty())
            error = QStringLiteral("--fault amap: no AMap info \"%1\"").arg(refusal.info);
    } else if (mode == QLatin1String("keyscript")) {
        error = onlyFor({QStringLiteral("amap")});
        refusal.apiScript = true;
    } else if (mode == QLatin1String("verify")) {
        error = onlyFor(pageServices);
        refusal.verify = true;
    } else if (mode == QLatin1String("changed")) {
        error = onlyFor(pageServices);
        if (error.isEmpty())
            fault.changedPage = true;
        return error;
    } else {
        return std::nullopt;
    }
    if (error.isEmpty())
        fault.refusal = refusal;
    return error;
}

// "SERVICE=MODE[%N][@N]" with MODE one of delay:N, http500, http500:N,
// late:MS or late:MIN-MAX, trickle:MS, huge:MB, malformed, drop, empty, throw,
// none or a refusal mode
// (see applyRefusal);
// "@N" lets the next N requests through unharmed first, "%N" harms only every
// Nth request.
QString applyFault(QHash<QString, SimFaults> &faults, const QString &value) {
    const qsizetype equals = value.indexOf(u'=');
    if (equals <= 0)
        return QStringLiteral("--fault expects SERVICE=MODE, got \"%1\"").arg(value);
    const QString service = value.left(equals);
    QString mode = value.mid(equals + 1);
    SimFaults &fault = faults[service];
    const qsizetype at = mode.indexOf(u'@');
    if (at >= 0) {
        if (!readCount(mode.mid(at + 1), &fault.healthyLeft))
            return QStringLiteral("--fault %1: bad count \"%2\"").arg(service, mode.mid(at + 1));
        mode.truncate(at);
    }
    const qsizetype every = mode.indexOf(u'%');
    if (every >= 0) {
        if (!readCount(mode.mid(every + 1), &fault.everyNth) || fault.everyNth == 0)
            return QStringLiteral("--fault %1: bad count \"%2\"").arg(service, mode.mid(every + 1));
        fault.seen = 0;
        mode.truncate(every);
    }
    if (mode.startsWith(QLatin1String("delay:"))) {
        if (!readCount(mode.mid(6), &fault.delayMs))
            return QStringLiteral("--fault %1: bad delay \"%2\"").arg(service, mode.mid(6));
    } else if (mode == QLatin1String("http500")) {
        fault.http500 = true;
        fault.http500Left = 0;
    } else if (mode.startsWith(QLatin1String("http500:"))) {
        if (!readCount(mode.mid(8), &fault.http500Left) || fault.http500Left == 0)
            return QStringLiteral("--fault %1: bad count \"%2\"").arg(service, mode.mid(8));
        fault.http500 = true;
    } else if (mode.startsWith(QLatin1String("late:"))) {
        const QStringList bounds = mode.mid(5).split(u'-');
        if (bounds.size() > 2 || !readCount(bounds.first(), &fault.lateMinMs) ||
            !readCount(bounds.last(), &fault.lateMaxMs) || fault.lateMaxMs < fault.lateMinMs ||
            fault.lateMaxMs == 0)
            return QStringLiteral("--fault %1: bad time \"%2\"").arg(service, mode.mid(5));
    } else if (mode.startsWith(QLatin1String("trickle:"))) {
        if (!readCount(mode.mid(8), &fault.trickleMs) || fault.trickleMs == 0)
            return QStringLiteral("--fault %1: bad pace \"%2\"").arg(service, mode.mid(8));
    } else if (mode.startsWith(QLatin1String("huge:"))) {
        if (!readCount(mode.mid(5), &fault.hugeMegabytes) || fault.hugeMegabytes == 0)
            return QStringLiteral("--fault %1: bad size \"%2\"").arg(service, mode.mid(5));
    } else if (mode == QLatin1String("malformed")) {
        fault.malformedJson = true;
    } else if (mode == QLatin1String("drop")) {
        fault.dropConnection = true;
    } else if (mode == QLatin1String("empty")) {
        fault.emptyResults = true;
    } else if (mode == QLatin1String("throw")) {
        fault.scriptError = true;
    } else if (mode == QLatin1String("freeze")) {
        fault.freeze = true;
    } else if (mode == QLatin1String("none")) {
        fault = SimFaults();
    } else if (const std::optional<QString> error = applyRefusal(fault, service, mode)) {
        return *error;
    } else {
        return QStringLiteral("--fault %1: unknown mode \"%2\"").arg(service, mode);
    }
    return QString();
}

} // namespace

QString SimSettings::apply(const QString &option, const QString &value) {
    if (option == QLatin1String("port")) {
        if (!readCount(value, &port) || port > 65535)
            return QStringLiteral("--port expects 0 to 65535, got \"%1\"").arg(value);
    } else if (option == QLatin1String("total")) {
        if (!readCount(value, &total))
            return QStringLiteral("--total expects a count, got \"%1\"").arg(value);
    } else if (option == QLatin1String("total-for")) {
        const qsizetype equals = value.lastIndexOf(u'=');
        int count = 0;
        if (equals <= 0 || !readCount(value.mid(equals + 1), &count))
            return QStringLiteral("--total-for expects KEYWORD=COUNT, got \"%1\"").arg(value);
        totalByKeyword.insert(value.left(equals).trimmed(), count);
    } else if (option == QLatin1String("key")) {
        // The first chosen key replaces the default one; later ones add to it.
        if (!tencentKeysChosen)
            tencentKeys.clear();
        tencentKeysChosen = true;
        if (!tencentKeys.contains(value))
            tencentKeys.append(value);
    } else if (option == QLatin1String("key-status")) {
        const qsizetype equals = value.lastIndexOf(u'=');
        bool ok = false;
        const int status = value.mid(equals + 1).toInt(&ok);
        if (equals <= 0 || !ok || SimRefusals::tencentMessage(status).isEmpty())
            return QStringLiteral("--key-status expects KEY=STATUS with a Tencent status, got \"%1\"")
                .arg(value);
        tencentKeyStatus.insert(value.left(equals), status);
    } else if (option == QLatin1String("tencent-account")) {
        const QStringList keys = value.split(u',', Qt::SkipEmptyParts);
        if (keys.size() < 2)
            return QStringLiteral("--tencent-account expects KEY,KEY[,…], got \"%1\"").arg(value);
        for (const QString &key : keys)
            tencentAccountOf.insert(key.trimmed(), keys.first().trimmed());
    } else if (option == QLatin1String("tencent-qps")) {
        if (!readCount(value, &tencentQps) || tencentQps < 1)
            return QStringLiteral("--tencent-qps expects a count, got \"%1\"").arg(value);
    } else if (option == QLatin1String("tencent-limit")) {
        if (!readCount(value, &tencentDailyLimit))
            return QStringLiteral("--tencent-limit expects a count, got \"%1\"").arg(value);
    } else if (option == QLatin1String("amap-cap")) {
        if (!readCount(value, &amapCap))
            return QStringLiteral("--amap-cap expects a count, got \"%1\"").arg(value);
    } else if (option == QLatin1String("tencent-used")) {
        const qsizetype equals = value.lastIndexOf(u'=');
        int used = 0;
        if (equals <= 0 || !readCount(value.mid(equals + 1), &used))
            return QStringLiteral("--tencent-used expects KEY=COUNT, got \"%1\"").arg(value);
        SimKeyDay &day = tencentUse[tencentAccount(value.left(equals))];
        day = tencentUseToday(value.left(equals));
        day.used = used;
        day.pastLimit = false;
    } else if (option == QLatin1String("tianditu-key")) {
        if (value.isEmpty())
            return QStringLiteral("--tianditu-key expects a key");
        if (!tiandituKeysChosen)
            tiandituKeys.clear();
        tiandituKeysChosen = true;
        if (!tiandituKeys.contains(value))
            tiandituKeys.append(value);
    } else if (option == QLatin1String("tianditu-key-status")) {
        const qsizetype equals = value.lastIndexOf(u'=');
        const int status = value.mid(equals + 1).toInt();
        if (equals <= 0 || (status != 403 && status != 418 && status != 429))
            return QStringLiteral("--tianditu-key-status expects KEY=403, KEY=418 or KEY=429, got \"%1\"")
                .arg(value);
        tiandituKeyStatus.insert(value.left(equals), status);
    } else if (option == QLatin1String("broad")) {
        const QString keyword = value.trimmed();
        if (keyword.isEmpty())
            return QStringLiteral("--broad expects a keyword");
        if (!broadKeywords.contains(keyword))
            broadKeywords.append(keyword);
    } else if (option == QLatin1String("tls-cert")) {
        tlsCertFile = value;
    } else if (option == QLatin1String("tls-key")) {
        tlsKeyFile = value;
    } else if (option == QLatin1String("fault")) {
        return applyFault(faults, value);
    } else if (option == QLatin1String("clear-faults")) {
        faults.clear();
    } else {
        return QStringLiteral("unknown option --%1").arg(option);
    }
    return QString();
}

void SimSettings::detachContainers() {
    totalByKeyword.detach();
    tencentKeys.detach();
    tencentKeyStatus.detach();
    tencentUse.detach();
    tencentAccountOf.detach();
    tiandituKeys.detach();
    tiandituKeyStatus.detach();
    broadKeywords.detach();
    faults.detach();
}

SimKeyDay SimSettings::tencentUseToday(const QString &key) const {
    const QDate today = chinaToday();
    SimKeyDay use = tencentUse.value(tencentAccount(key));
    if (use.day != today)
        use = SimKeyDay{today, 0, 0, 0, false};
    return use;
}

QString SimSettings::parseArguments(const QStringList &arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--")))
            return QStringLiteral("unexpected argument \"%1\"").arg(argument);
        QString option = argument.mid(2);
        QString value;
        const qsizetype equals = option.indexOf(u'=');
        if (equals >= 0) {
            value = option.mid(equals + 1);
            option = option.left(equals);
        } else if (option == QLatin1String("clear-faults")) {
            // takes no value
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            return QStringLiteral("--%1 needs a value").arg(option);
        }
        const QString error = apply(option, value);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString SimSettings::usage() {
    return QStringLiteral("Usage: quorvant-mapsim [options]\n"
                          "Serves simulated map-service answers on 127.0.0.1 and prints the port on the "
                          "first line of stdout.\n"
                          "\n"
                          "  --port N               listen on port N (default 0: a free port)\n"
                          "  --total N              listings per query (default %1)\n"
                          "  --total-for WORD=N     listings per query for the keyword WORD\n"
                          "  --key KEY              a Tencent key that is accepted (repeatable; the\n"
                          "                         default %2 only while none is given);\n"
                          "                         other keys get status 190 (311 when the key\n"
                          "                         is not of the form XXXXX-XXXXX-…, six groups)\n"
                          "  --key-status KEY=N     requests with the Tencent key KEY get status N\n"
                          "                         (e.g. 121: its daily quota is used up; repeatable)\n"
                          "  --tencent-limit N      requests a day of each accepted Tencent key (default\n"
                          "                         %4); past it a key gets status 121 until the next\n"
                          "                         day of China. Every answer for an accepted key\n"
                          "                         carries X-LIMIT with the key's figures\n"
                          "  --tencent-account K1,K2[,…]  these Tencent keys are of one account: they\n"
                          "                         draw on one daily allowance and one per second\n"
                          "  --tencent-qps N        requests a second of each accepted Tencent key\n"
                          "                         (default 5, a personal developer's); past them\n"
                          "                         in one second a request gets status 120\n"
                          "  --amap-cap N           the AMap text search serves at most N results of a\n"
                          "                         query, its count unchanged (default 0: all; the\n"
                          "                         Web service documents 200)\n"
                          "  --tencent-used KEY=N   the Tencent key KEY has made N requests today\n"
                          "  --tianditu-key KEY     a key the Tianditu place search (/v2/search) accepts\n"
                          "                         (repeatable; the default %3 only while\n"
                          "                         none is given); other keys get HTTP 403\n"
                          "  --tianditu-key-status KEY=N\n"
                          "                         requests with that key get HTTP N: 403 (refused),\n"
                          "                         418 (over the daily limit) or 429 (repeatable)\n"
                          "  --broad WORD           the place search answers WORD over a city with\n"
                          "                         counts per district instead of points, as it\n"
                          "                         answers any word over a province (repeatable;\n"
                          "                         default none)\n"
                          "  --fault SERVICE=MODE   MODE: delay:MS, http500, http500:N (the next N only),\n"
                          "                         late:MIN-MAX (a page service's data requests answer\n"
                          "                         after MIN to MAX ms, its page shows no loading text),\n"
                          "                         trickle:MS (one byte every MS), huge:MB (MB of\n"
                          "                         blanks first, no length), malformed, drop, empty,\n"
                          "                         throw (pages and scripts\n"
                          "                         throw), freeze (pages load, then never run a\n"
                          "                         script again), none, or a refusal of the service's own:\n"
                          "                           tencent   status:N (110 111 112 113 120 121 160\n"
                          "                                     161 190 199 300 301 306 310 311 ...),\n"
                          "                                     http400 (HTTP 400 Bad Request)\n"
                          "                           tianditu, tiandituApi\n"
                          "                                     http403 (illegal key), http403:CODE\n"
                          "                                     (301001, 18: wrong key type), http418,\n"
                          "                                     http429, infocode:N\n"
                          "                           amap      error:INFO[:N] (:N the next N only;\n"
                          "                                     INVALID_USER_KEY,\n"
                          "                                     DAILY_QUERY_OVER_LIMIT, ...), keyscript\n"
                          "                                     (the API script does not load)\n"
                          "                           baidu, sogou, so360, mapbar: http403, http429,\n"
                          "                                     verify (to a verification page until\n"
                          "                                     it is passed), changed (the page lacks\n"
                          "                                     its usual elements)\n"
                          "                         MODE@N: after N unharmed requests;\n"
                          "                         MODE%N: every Nth request only\n"
                          "                         SERVICE: tianditu, tiandituApi, tencent, amap,\n"
                          "                         baidu, sogou, so360, mapbar (repeatable)\n"
                          "  --clear-faults         remove every fault\n"
                          "  --tls-cert FILE        with --tls-key: serve https with this PEM certificate\n"
                          "  --tls-key FILE         the certificate's PEM private key\n"
                          "\n"
                          "Control paths (never logged):\n"
                          "  /_sim/requests         the requests received so far, one target per line\n"
                          "  /_sim/requests/clear   forget them and the served listings\n"
                          "  /_sim/served           the listings of every unharmed answer, one JSON\n"
                          "                         object per line\n"
                          "  /_sim/config?OPTION=VALUE&...  apply options while running\n"
                          "  /_sim/echo             the request line and headers as JSON\n"
                          "  /_sim/redirect?to=PATH answers 302 with Location PATH\n"
                          "  /_sim/verify?service=S&back=PATH  the verification page of a verify fault;\n"
                          "                         its button opens /_sim/verify/pass, which lifts\n"
                          "                         the fault and goes back to PATH\n")
        .arg(defaultTotal)
        .arg(QLatin1String(defaultTencentKey), QLatin1String(defaultTiandituKey))
        .arg(defaultTencentLimit);
}
