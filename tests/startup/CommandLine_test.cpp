#include "startup/CommandLine.h"

#include <gtest/gtest.h>

namespace {

CommandLineParse parse(QStringList args) {
    args.prepend(QStringLiteral("quorvant"));
    return parseCommandLine(args);
}

TEST(CommandLine, ReadsEveryRunOption) {
    const CommandLineParse p =
        parse({"--headless",     "--source",    "c",         "--city",
               "北京市",         "--city",      "上海市",    "--keyword",
               "餐饮",           "--exclude",   "店 超市",   "--no-landline",
               "--contact-only", "--no-county", "--dedup",   "phone",
               "--key",          "K-1",         "--service", "tianditu=http://127.0.0.1:8080",
               "--export",       "a.csv",       "--export",  "b.XLSX",
               "--clear",        "--report",    "r.json",    "--coords",
               "GCJ02",          "--csv-for",   "Import"});
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const CommandLineOptions &o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.source, 3);
    EXPECT_EQ(o.cities, (QStringList{"北京市", "上海市"}));
    EXPECT_EQ(o.keywords, QStringList{"餐饮"});
    EXPECT_EQ(o.exclude, "店 超市");
    EXPECT_TRUE(o.noLandline && o.contactOnly && o.noCounty);
    EXPECT_EQ(o.dedupByPhone, true);
    EXPECT_EQ(o.key, "K-1");
    EXPECT_EQ(o.services, QStringList{"tianditu=http://127.0.0.1:8080"});
    EXPECT_EQ(o.exports, (QStringList{"a.csv", "b.XLSX"}));
    EXPECT_TRUE(o.clear);
    EXPECT_EQ(o.coords, CoordinateOutput::Gcj02);
    EXPECT_EQ(o.csvFor, CsvForm::Import);
    EXPECT_EQ(parse({"--csv-for", "spreadsheet"}).options.csvFor, CsvForm::Spreadsheet);
    EXPECT_EQ(parse({"--headless"}).options.csvFor, std::nullopt) << "the settings' form unless given";
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_FALSE(o.resume);
    EXPECT_TRUE(parse({"--headless", "--resume", "--export", "a.csv"}).options.resume);
    const CommandLineOptions joined =
        parse({"--headless", "--store", " postgresql://q@db/q ", "--join"}).options;
    EXPECT_TRUE(joined.join && joined.resume) << "joining takes up the stored run";
    EXPECT_EQ(joined.store, QStringLiteral("postgresql://q@db/q"));
}

TEST(CommandLine, SourceNamesAndNumbers) {
    const std::pair<const char *, int> cases[] = {{"A", 1}, {"g", 7}, {"1", 1},  {"7", 7},
                                                  {"H", 0}, {"8", 0}, {"AB", 0}, {"", 0}};
    for (const auto &[text, number] : cases)
        EXPECT_EQ(parseSourceName(QString::fromLatin1(text)), number) << text;
}

TEST(CommandLine, RejectsWhatItCannotUse) {
    const QStringList bad[] = {
        {"--source", "X"},
        {"--dedup", "title"},
        {"--service", "nosuch=http://127.0.0.1"},
        {"--service", "tianditu=ftp://x"},
        {"--export", "out.txt"},
        {"--city", "北京", "--export", "a.csv"}, // a windowed run cannot export by itself
        {"--retry-pauses", "-1"},
        {"--retry-pauses", "51"},
        {"--retry-pauses", "many"},
        {"--check-sources", "--export", "a.csv"}, // a check collects nothing to export
        {"--resume"},                             // the window asks instead
        {"--clear", "--city", "北京"},
        {"--report", "r.json"},
        {"--check-sources", "--headless", "--report", "r.json"},
        {"--headless", "--resume", "--clear"}, // clearing empties what would be taken up
        {"--coords", "utm"},
        {"--csv-for", "excel"},
        {"--store", "/home/user/dwz.db"},             // the file needs no option
        {"--headless", "--join"},                     // nothing shared to join
        {"--store", "postgresql://q@db/q", "--join"}, // a window does not join
        {"--headless", "--store", "postgresql://q@db/q", "--join", "--clear"},
        {"--csv-for"},
        {"--frobnicate"},
        {"stray"},
    };
    for (const QStringList &args : bad)
        EXPECT_FALSE(parse(args).error.isEmpty()) << args.join(' ').toStdString();
}

TEST(CommandLine, HealthCheckTakesSeveralSourcesAndItsOwnPatience) {
    const CommandLineParse p =
        parse({"--check-sources", "--source", "E", "--source", "g", "--retry-pauses", "0"});
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_TRUE(p.options.checkSources);
    EXPECT_EQ(p.options.checkedSources, (QList<int>{5, 7}));
    EXPECT_EQ(p.options.source, 7) << "a run takes the last --source";
    EXPECT_EQ(p.options.retryPauses, 0);
    EXPECT_FALSE(parse({"--headless"}).options.retryPauses.has_value());
}

TEST(CommandLine, HelpListsEveryOption) {
    const CommandLineParse p = parse({"--help"});
    EXPECT_TRUE(p.helpRequested);
    EXPECT_TRUE(p.helpText.startsWith("Usage: quorvant [options]\nQuorvant collects"))
        << p.helpText.toStdString();
    for (const char *option :
         {"--headless",      "--source",       "--city",   "--keyword", "--exclude", "--no-landline",
          "--contact-only",  "--no-county",    "--dedup",  "--key",     "--service", "--export",
          "--check-sources", "--retry-pauses", "--resume", "--clear",   "--report",  "--coords",
          "--csv-for",       "--store",        "--join"})
        EXPECT_TRUE(p.helpText.contains(QString::fromLatin1(option))) << option;
}

} // namespace
