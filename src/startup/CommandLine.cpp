#include "startup/CommandLine.h"

#include "export/ListingExport.h"
#include "sources/ServiceEndpoints.h"
#include "store/StoreAddress.h"

#include <QCommandLineParser>

int parseSourceName(const QString &text) {
    const QString t = text.trimmed().toUpper();
    if (t.size() != 1)
        return 0;
    const QChar c = t[0];
    if (c >= QLatin1Char('A') && c <= QLatin1Char('G'))
        return c.unicode() - 'A' + 1;
    if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
        return c.unicode() - '1' + 1;
    return 0;
}

CommandLineParse parseCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorvant collects business listings from the map services of mainland China.\n"
                       "Without --headless the window opens with the given values filled in."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Run without a window: start the run at once, report progress "
                       "on standard error and exit when it stops (0 finished, 2 start "
                       "refused, 3 stopped because a service refused: a key used up "
                       "or not usable, a verification page, a changed page; 1 any "
                       "other error)."));
    const QCommandLineOption source(QStringLiteral("source"),
                                    QStringLiteral("The map service: A..G or 1..7 (数据源A..数据源G)."),
                                    QStringLiteral("A..G|1..7"));
    const QCommandLineOption city(
        QStringLiteral("city"), QStringLiteral("A city to search; repeat for more."), QStringLiteral("NAME"));
    const QCommandLineOption keyword(QStringLiteral("keyword"),
                                     QStringLiteral("An industry keyword to search; repeat for more."),
                                     QStringLiteral("WORD"));
    const QCommandLineOption exclude(QStringLiteral("exclude"),
                                     QStringLiteral("Drop listings whose title holds one of these words "
                                                    "(separated by blanks)."),
                                     QStringLiteral("WORDS"));
    const QCommandLineOption noLandline(QStringLiteral("no-landline"),
                                        QStringLiteral("Keep mobile numbers only (不要座机)."));
    const QCommandLineOption contactOnly(
        QStringLiteral("contact-only"),
        QStringLiteral("Drop listings without a phone (不要没有联系方式的数据)."));
    const QCommandLineOption noCounty(
        QStringLiteral("no-county"), QStringLiteral("Search districts only, not counties (采集到县级 off)."));
    const QCommandLineOption noSplit(
        QStringLiteral("no-split"),
        QStringLiteral("Take only what the service serves of each search (its first 200 for Tencent) "
                       "instead of splitting a cut search by area (只采集每个搜索的前 200 条)."));
    const QCommandLineOption keyRate(
        QStringLiteral("key-rate"),
        QStringLiteral("Requests a second each key of the run may make at most, below what its service "
                       "allows (0: as allowed). Overrides [services] keyRate of app.ini."),
        QStringLiteral("N"));
    const QCommandLineOption dedup(
        QStringLiteral("dedup"),
        QStringLiteral("Duplicate rule: all = title, address and phones; phone = phones "
                       "only."),
        QStringLiteral("all|phone"));
    const QCommandLineOption key(
        QStringLiteral("key"),
        QStringLiteral("A key of the run's source for this run (not saved): Tianditu's (server-side "
                       "key) with --source G, which then uses Tianditu's documented search, else "
                       "Tencent's WebService key; repeat for more keys, used in turn when one is refused."),
        QStringLiteral("KEY"));
    const QCommandLineOption service(
        QStringLiteral("service"),
        QStringLiteral("Use another base address for one service for this process only (not saved). NAME is "
                       "one of: %1.")
            .arg(ServiceEndpoints::serviceNames().join(QStringLiteral(", "))),
        QStringLiteral("NAME=URL"));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Use the bundled map-service simulator (quorvant-mapsim) instead of the real "
                       "services, for this process only; without --key its Tencent key is used."));
    const QCommandLineOption exportFile(
        QStringLiteral("export"),
        QStringLiteral("Write the collected listings to FILE (.csv, .xlsx, .vcf, or .geojson with "
                       "the listings that have WGS-84-convertible coordinates) when the run ends, "
                       "or at once without a run; repeat for more files."),
        QStringLiteral("FILE"));
    const QCommandLineOption checkSources(
        QStringLiteral("check-sources"),
        QStringLiteral("Check which map services answer: one small search per source (or per --source "
                       "given; repeat it for more) in the first --city (default 北京市) for the first "
                       "--keyword (default 餐饮), "
                       "without a window and without touching the collected listings. Prints one line per "
                       "source on standard output: works (listings), no listings, refused (reason), "
                       "verification page, page changed, unreachable, no answer (nothing within two "
                       "minutes) or not started (a key missing, say). Exit status 0 when every source "
                       "works, 3 otherwise."));
    const QCommandLineOption retryPauses(
        QStringLiteral("retry-pauses"),
        QStringLiteral("When a service says \"too frequent\" or cannot be reached, the run waits (1, 2, 4, "
                       "8, then 16 seconds) and asks again; after N such pauses in a row it stops with "
                       "the reason (default 8, 0 to 50; the health check takes 2 unless given)."),
        QStringLiteral("N"));
    const QCommandLineOption resume(
        QStringLiteral("resume"),
        QStringLiteral("With --headless: take up the last run that left searches undone (stopped, refused, "
                       "closed or crashed) with its own source, cities, keywords and options; the search "
                       "that was in progress is done again. Without --resume a headless run starts afresh. "
                       "The window asks instead."));
    const QCommandLineOption clear(
        QStringLiteral("clear"),
        QStringLiteral(
            "With --headless: empty the collected listings (and the work list) before the run, "
            "as 清空 does, so that nothing collected before counts as a duplicate or is exported."));
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("With --headless: write the run's summary (searches done and left, listings accepted, "
                       "duplicates, filtered, searches without results, duration, how it ended) to FILE as "
                       "JSON when the run stops."),
        QStringLiteral("FILE"));
    const QCommandLineOption coords(
        QStringLiteral("coords"),
        QStringLiteral("Exports add longitude, latitude and datum columns (CSV, Excel) and write the vCard "
                       "GEO in this datum: as-collected (each service's own), wgs84 (GPS), gcj02 (AMap, "
                       "Tencent) or bd09 (Baidu). Rows whose service's datum is unknown (360, Sogou, "
                       "Mapbar) are left without converted coordinates. Overrides the settings for this "
                       "process."),
        QStringLiteral("as-collected|wgs84|gcj02|bd09"));
    const QCommandLineOption csvFor(
        QStringLiteral("csv-for"),
        QStringLiteral(
            "The form of CSV exports. spreadsheet (the default) is for Excel, WPS and LibreOffice: "
            "phone digits start with a tab and a text that would start a formula with an "
            "apostrophe, so that a double click keeps them text. import is for other programs: "
            "every value as stored, only a text that would start a formula (other than phone "
            "digits) starts with an apostrophe. Overrides the settings for this process."),
        QStringLiteral("spreadsheet|import"));
    const QCommandLineOption store(
        QStringLiteral("store"),
        QStringLiteral("Keep the work list, the run's parameters, key use and listings in this PostgreSQL "
                       "database (postgresql://user@host/db) instead of dwz.db, for the run, --resume, "
                       "--clear and --export alike. The password comes from ~/.pgpass, PGPASSWORD or a "
                       "service file. Overrides [store] url of app.ini."),
        QStringLiteral("URL"));
    const QCommandLineOption join(
        QStringLiteral("join"),
        QStringLiteral("With --headless and --store: take part in the run the shared store holds, with this "
                       "instance's own keys and address; every instance takes one search at a time."));
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral("With --store (or [store] url of app.ini): print where the shared run stands, the "
                       "searches done, pending and taken, and per instance its searches, listings and last "
                       "sign of life, and end."));
    parser.addOptions({help,        headless,   source,       city,        keyword, exclude, noLandline,
                       contactOnly, noCounty,   noSplit,      keyRate,     dedup,   key,     service,
                       simulate,    exportFile, checkSources, retryPauses, resume,  clear,   report,
                       coords,      csvFor,     store,        join,        status});

    CommandLineParse result;
    // Qt names the program after the running file, and before the application
    // object exists not at all: the usage line always says quorvant.
    const QString qtHelp = parser.helpText();
    result.helpText = QStringLiteral("Usage: quorvant [options]") + qtHelp.mid(qtHelp.indexOf(u'\n'));
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return result;
    }
    result.helpRequested = parser.isSet(help);

    CommandLineOptions &o = result.options;
    o.headless = parser.isSet(headless);
    for (const QString &name : parser.values(source)) {
        o.source = parseSourceName(name);
        if (o.source == 0) {
            result.error = QStringLiteral("--source takes A..G or 1..7, not \"%1\"").arg(name);
            return result;
        }
        o.checkedSources.append(o.source);
    }
    o.cities = parser.values(city);
    o.keywords = parser.values(keyword);
    o.exclude = parser.value(exclude);
    o.noLandline = parser.isSet(noLandline);
    o.contactOnly = parser.isSet(contactOnly);
    o.noCounty = parser.isSet(noCounty);
    o.noSplit = parser.isSet(noSplit);
    if (parser.isSet(keyRate)) {
        bool ok = false;
        const double rate = parser.value(keyRate).trimmed().toDouble(&ok);
        if (!ok || rate < 0) {
            result.error = QStringLiteral("--key-rate takes a number of requests a second, not \"%1\"")
                               .arg(parser.value(keyRate));
            return result;
        }
        o.keyRate = rate;
    }
    if (parser.isSet(dedup)) {
        const QString rule = parser.value(dedup).trimmed().toLower();
        if (rule != QLatin1String("all") && rule != QLatin1String("phone")) {
            result.error = QStringLiteral("--dedup takes all or phone, not \"%1\"").arg(parser.value(dedup));
            return result;
        }
        o.dedupByPhone = rule == QLatin1String("phone");
    }
    // The key box takes several keys separated by blanks.
    o.key = parser.values(key).join(QLatin1Char(' '));
    o.services = parser.values(service);
    for (const QString &text : std::as_const(o.services)) {
        const ServiceEndpoints::ParsedOverride parsed = ServiceEndpoints::parseOverride(text);
        if (!parsed.isValid()) {
            result.error = QStringLiteral("--service %1: %2").arg(text, parsed.error);
            return result;
        }
    }
    o.simulate = parser.isSet(simulate);
    o.exports = parser.values(exportFile);
    for (const QString &file : std::as_const(o.exports)) {
        if (!exportFormatForPath(file)) {
            result.error =
                QStringLiteral("--export %1: the file name must end in .csv, .xlsx, .vcf or .geojson")
                    .arg(file);
            return result;
        }
    }
    o.checkSources = parser.isSet(checkSources);
    if (parser.isSet(store)) {
        o.store = parser.value(store).trimmed();
        if (!isSharedStoreAddress(o.store)) {
            result.error = QStringLiteral("--store takes a postgresql:// address, not \"%1\"")
                               .arg(addressWithoutPassword(o.store));
            return result;
        }
        // Accepted, but the whole command line is there for anyone on the machine to read.
        if (addressHasPassword(o.store))
            result.warnings.append(QStringLiteral(
                "警告：命令行中的密码对本机其他用户可见（ps），请改用 ~/.pgpass 或 PGPASSWORD"));
    }
    if (parser.isSet(retryPauses)) {
        bool ok = false;
        const int pauses = parser.value(retryPauses).trimmed().toInt(&ok);
        if (!ok || pauses < 0 || pauses > 50) {
            result.error = QStringLiteral("--retry-pauses takes a number from 0 to 50, not \"%1\"")
                               .arg(parser.value(retryPauses));
            return result;
        }
        o.retryPauses = pauses;
    }
    if (parser.isSet(coords)) {
        o.coords = parseCoordinateOutput(parser.value(coords));
        if (!o.coords) {
            result.error = QStringLiteral("--coords takes as-collected, wgs84, gcj02 or bd09, not \"%1\"")
                               .arg(parser.value(coords));
            return result;
        }
    }
    if (parser.isSet(csvFor)) {
        o.csvFor = parseCsvForm(parser.value(csvFor));
        if (!o.csvFor) {
            result.error =
                QStringLiteral("--csv-for takes spreadsheet or import, not \"%1\"").arg(parser.value(csvFor));
            return result;
        }
    }
    o.status = parser.isSet(status);
    o.join = parser.isSet(join);
    if (o.join && o.store.isEmpty()) {
        result.error = QStringLiteral("--join takes part in the run of a shared store: give --store as well");
        return result;
    }
    // Joining takes up the stored run as it is.
    o.resume = parser.isSet(resume) || o.join;
    o.clear = parser.isSet(clear);
    o.reportFile = parser.value(report);
    for (const auto &[set, name] :
         {std::pair{o.join, "--join"}, std::pair{o.resume, "--resume"}, std::pair{o.clear, "--clear"},
          std::pair{!o.reportFile.isEmpty(), "--report"}}) {
        if (set && (!o.headless || o.checkSources)) {
            result.error = QStringLiteral("%1 needs --headless").arg(QLatin1String(name));
            return result;
        }
    }
    if (o.resume && o.clear) {
        result.error = QStringLiteral("--clear empties the work list that --resume would take up");
        return result;
    }
    if (o.checkSources && !o.exports.isEmpty()) {
        result.error = QStringLiteral("--check-sources collects nothing to export");
        return result;
    }
    if (!o.exports.isEmpty() && !o.headless && !o.cities.isEmpty()) {
        result.error = QStringLiteral("--export with a run needs --headless");
        return result;
    }
    return result;
}
