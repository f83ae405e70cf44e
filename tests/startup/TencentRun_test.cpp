#include "HeadlessRun.h"
#include "SimServer.h"

#include "CityTable.h"
#include "ListingGenerator.h"
#include "util/UrlEncode.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace {

const QString simKey = QStringLiteral("TEST-TENCENT-KEY-42");
// Long and without a blank: not split into districts, so one pair per keyword.
const QString wholeCity = QStringLiteral("巴音郭楞蒙古自治州");

// What intake keeps of the first `count` listings of each keyword, in run order.
QStringList expectedRows(const QList<QPair<QString, int>> &keywords, const QString &scratch) {
    QString city, district;
    splitRegion(wholeCity, &city, &district);
    const auto asSent = [](double v) {
        return QString::number(coordinateText(v).toDouble(), 'g', 15);
    };
    QList<OfferedListing> offered;
    for (const auto &[keyword, count] : keywords) {
        for (int i = 0; i < count; ++i) {
            const SimListing l = simListing({city, district, keyword}, i);
            offered.append({l.name, l.phone, l.address, wholeCity, keyword + u' ', asSent(l.longitude),
                            asSent(l.latitude)});
        }
    }
    return acceptedListingRows(offered, QStringLiteral("数据源E"), scratch);
}

QStringList tencentArguments(const SimServer &sim, const QString &key, const QStringList &keywords) {
    QStringList arguments{QStringLiteral("--source=E"), QStringLiteral("--service=tencent=") + sim.baseUrl(),
                          QStringLiteral("--key=") + key, QStringLiteral("--city=") + wholeCity};
    for (const QString &keyword : keywords)
        arguments << QStringLiteral("--keyword=") + keyword;
    return arguments;
}

// Requests of the log that searched for keyword, with or without its trailing blank.
int requestsFor(const QStringList &log, const QString &keyword) {
    const QString plain = QStringLiteral("keyword=") + urlEncodeText(keyword) + u'&';
    const QString blank = QStringLiteral("keyword=") + urlEncodeText(keyword + u' ') + u'&';
    return int(std::count_if(log.begin(), log.end(), [&](const QString &line) {
        return line.contains(plain) || line.contains(blank);
    }));
}

TEST(TencentRun, TotalsOf17And45And1000TakeOneThreeAndTenPages) {
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--total-for=餐饮=17"),
                   QStringLiteral("--total-for=装修=45"), QStringLiteral("--total-for=酒店=1000")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored = headless.run(
        tencentArguments(sim, simKey,
                         {QStringLiteral("餐饮"), QStringLiteral("装修"), QStringLiteral("酒店")})
        << QStringLiteral("--no-split"));

    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(headless.lines(QStringLiteral("find it dead")), 0) << "every pair ends on its own";
    const QStringList log = sim.requestLog();
    EXPECT_EQ(requestsFor(log, QStringLiteral("餐饮")), 1);
    EXPECT_EQ(requestsFor(log, QStringLiteral("装修")), 3);
    EXPECT_EQ(requestsFor(log, QStringLiteral("酒店")), 10);
    EXPECT_EQ(stored,
              expectedRows(
                  {{QStringLiteral("餐饮"), 17}, {QStringLiteral("装修"), 45}, {QStringLiteral("酒店"), 200}},
                  headless.dir.path()));
    EXPECT_EQ(headless.lines(QStringLiteral("key=***")), 14) << "one diagnostic line per page, key masked";
    EXPECT_EQ(headless.lines(simKey), 0);
}

// The regions a run asked for, each with the pages it asked of it.
QMap<QString, QList<int>> pagesByRegion(const QStringList &log) {
    static const QRegularExpression request(
        QStringLiteral("boundary=region\\(([^,]*),0\\).*page_index=(\\d+)"));
    QMap<QString, QList<int>> pages;
    for (const QString &line : log) {
        const QRegularExpressionMatch m = request.match(QUrl::fromPercentEncoding(line.toUtf8()));
        if (m.hasMatch())
            pages[m.captured(1)].append(m.captured(2).toInt());
    }
    return pages;
}

// A city with its districts: every search is paged within its own region,
// the city's in the city and each district's in the district, so every
// region's own listings are collected; the service's system error 500 on
// the way is a pause, not a stop.
TEST(TencentRun, EachDistrictIsPagedInItsOwnRegion) {
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--total=25"),
                   QStringLiteral("--fault=tencent=status:500%13@10")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    QStringList arguments = tencentArguments(sim, simKey, {QStringLiteral("餐饮")});
    arguments.replace(arguments.indexOf(QStringLiteral("--city=") + wholeCity),
                      QStringLiteral("--city=北京市"));
    const QStringList stored = headless.run(arguments);

    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_GE(headless.lines(QStringLiteral("后端超时")), 1) << "a pause for the system error";
    const QMap<QString, QList<int>> pages = pagesByRegion(sim.requestLog());
    ASSERT_EQ(pages.size(), 17) << pages.keys().join('|').toStdString();
    QList<OfferedListing> offered;
    for (auto region = pages.cbegin(); region != pages.cend(); ++region) {
        QList<int> asked = region.value();
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        EXPECT_EQ(asked, (QList<int>{1, 2})) << region.key().toStdString();
        QString city, district;
        splitRegion(region.key(), &city, &district);
        for (int i = 0; i < 25; ++i) {
            const SimListing l = simListing({city, district, QStringLiteral("餐饮")}, i);
            offered.append({l.name, l.phone, l.address, QStringLiteral("北京市"), QStringLiteral("餐饮 "),
                            QString::number(coordinateText(l.longitude).toDouble(), 'g', 15),
                            QString::number(coordinateText(l.latitude).toDouble(), 'g', 15)});
        }
    }
    EXPECT_EQ(stored, acceptedListingRows(offered, QStringLiteral("数据源E"), headless.dir.path()));
}

// A search whose total passes what the service serves (200) is named as cut,
// in the summary and the report.
TEST(TencentRun, ASearchPastTheServicesCapIsNamedAsCut) {
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--total=1000")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));
    const QStringList stored =
        headless.run(tencentArguments(sim, simKey, {QStringLiteral("餐饮")})
                     << QStringLiteral("--report=") + report << QStringLiteral("--no-split"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("餐饮"), 200}}, headless.dir.path()));
    EXPECT_GE(headless.lines(QStringLiteral("达到服务上限、可能还有更多数据的搜索（1 个）：") + wholeCity +
                             QStringLiteral(" 餐饮")),
              1)
        << qPrintable(headless.output);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cappedSearches")).toArray(),
        (QJsonArray{wholeCity + QStringLiteral(" 餐饮")}));
}

// A key whose day is used up: the run stops on the first answer with the
// reason and exit status 3; what to search is still in the work list.
TEST(TencentRun, AUsedUpKeyStopsWithTheReasonAndExitStatus3) {
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--key-status=") + simKey + "=121"});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored =
        headless.run(tencentArguments(sim, simKey, {QStringLiteral("餐饮"), QStringLiteral("装修")}));

    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output);
    const QString message =
        QStringLiteral("腾讯地图 Key 今日调用量已用完（状态 121）：请明天继续，或在参数设置中添加其他 Key");
    EXPECT_EQ(headless.lines(QStringLiteral("提示：") + message), 1) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：") + message), 1);
    EXPECT_EQ(headless.lines(QStringLiteral("已完成")), 0);
    EXPECT_LE(sim.requestLog().size(), 2);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(headless.lines(simKey), 0) << "the key appears in request addresses only";
}

// With a second --key that works, the same run completes with every listing.
TEST(TencentRun, ASecondKeyCompletesTheRun) {
    const QString usedUp = QStringLiteral("USED-UP-KEY-0001");
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--key-status=") + usedUp + "=121",
                   QStringLiteral("--total-for=餐饮=17"), QStringLiteral("--total-for=装修=45")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored = headless.run(
        tencentArguments(sim, usedUp, {QStringLiteral("餐饮"), QStringLiteral("装修")}) << "--key=" + simKey);

    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("餐饮"), 17}, {QStringLiteral("装修"), 45}},
                                   headless.dir.path()));
    EXPECT_EQ(headless.lines(usedUp), 0);
}

// The report's figures for the one key the service stated an allowance for.
QJsonObject reportedAllowance(const QString &reportFile) {
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray keys =
        QJsonDocument::fromJson(file.readAll())[QStringLiteral("keyAllowances")].toArray();
    return keys.size() == 1 ? keys[0].toObject() : QJsonObject();
}

// What the service says a key has left is what counts. A run with a key
// nearly used up shows the service's figure in its summary and report; the
// next run, asking more than that, is warned before it starts and stops when
// the service refuses the key (121); a later run passes the key over and
// completes with another.
TEST(TencentRun, TheKeysAllowanceIsWhatTheServiceStates) {
    const QString nearlyUsed = QStringLiteral("NEARLY-USED-KEY-0001");
    const QString fresh = QStringLiteral("FRESH-TENCENT-KEY-0002");
    const int limit = 50;
    const int usedBefore = 44;
    SimServer sim({QStringLiteral("--key=") + nearlyUsed, QStringLiteral("--key=") + fresh,
                   QStringLiteral("--tencent-limit=%1").arg(limit),
                   QStringLiteral("--tencent-used=%1=%2").arg(nearlyUsed).arg(usedBefore),
                   QStringLiteral("--total=17")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    const QString shown = nearlyUsed.left(4) + QStringLiteral("…");
    HeadlessRun headless;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));

    headless.run(tencentArguments(sim, nearlyUsed, {QStringLiteral("餐饮"), QStringLiteral("装修")})
                 << QStringLiteral("--report=") + report);
    ASSERT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    const int left = limit - usedBefore - int(sim.requestLog().size());
    ASSERT_GT(left, 0);
    // The summary's own line, not the diagnostic copy.
    EXPECT_TRUE(
        headless.output.contains(QStringLiteral("\nKey 今日余量（服务告知）：%1 还剩 %2 次（已用 %3/%4）\n")
                                     .arg(shown)
                                     .arg(left)
                                     .arg(limit - left)
                                     .arg(limit)))
        << qPrintable(headless.output);
    QJsonObject stated = reportedAllowance(report);
    EXPECT_EQ(stated[QStringLiteral("key")].toString(), shown);
    EXPECT_EQ(stated[QStringLiteral("left")].toInt(-1), left);
    EXPECT_EQ(stated[QStringLiteral("dailyLimit")].toInt(-1), limit);

    // More searches than the key has left: warned, and stopped by the service.
    QStringList keywords;
    for (int i = 0; i <= left; ++i)
        keywords << QStringLiteral("关键词%1").arg(i);
    const qsizetype askedBefore = sim.requestLog().size();
    headless.run(tencentArguments(sim, nearlyUsed, keywords) << QStringLiteral("--report=") + report);
    EXPECT_EQ(headless.lines(QStringLiteral("提示：本次共 %1 个搜索").arg(keywords.size())), 1)
        << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("这些 Key 今日约剩 %1 次，可能不够用").arg(left)), 1);
    EXPECT_EQ(headless.lines(QStringLiteral("超过服务上限的搜索还会按区域切分，所需请求更多")), 1);
    EXPECT_EQ(headless.exitCode, 3);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：腾讯地图 Key 今日调用量已用完（状态 121）")), 1)
        << qPrintable(headless.output);
    EXPECT_EQ(sim.requestLog().size() - askedBefore, left + 1)
        << "every request the key had left, then the refusal";
    stated = reportedAllowance(report);
    EXPECT_EQ(stated[QStringLiteral("left")].toInt(-1), 0);
    EXPECT_EQ(stated[QStringLiteral("dailyLimit")].toInt(-1), limit);

    // The used-up key is passed over; the other one does the searches.
    const qsizetype askedBeforeLast = sim.requestLog().size();
    headless.run(tencentArguments(sim, nearlyUsed, {QStringLiteral("餐饮")})
                 << QStringLiteral("--key=") + fresh);
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("可能不够用")), 0) << "the other key has said nothing yet";
    const QStringList lastRun = sim.requestLog().mid(askedBeforeLast);
    ASSERT_FALSE(lastRun.isEmpty());
    for (const QString &request : lastRun)
        EXPECT_TRUE(request.contains(QStringLiteral("key=") + fresh)) << qPrintable(request);

    for (const QString &key : {nearlyUsed, fresh}) {
        EXPECT_EQ(headless.lines(key), 0);
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(key.toUtf8()));
    }
}

struct TencentFaultCase {
    const char *fault; // harms every request after the first, unless counted
    int kept;          // listings that reach the database
    const char *stop;  // the start of the stop's reason, or nothing when the run ends
};

class TencentFaultTest : public ::testing::TestWithParam<TencentFaultCase> {};

// Page 1 comes through, then the service breaks. No answer at all, or one that
// cannot be read, is waited for and asked again; a break that mends loses
// nothing, one that lasts stops the run with the reason, keeping page 1. An
// empty page is taken for what it is. Slow pages are waited for: the run does
// not end before they have answered.
TEST_P(TencentFaultTest, KeepsWhatItTookAndEndsOrStopsWithTheReason) {
    const TencentFaultCase c = GetParam();
    SimServer sim({QStringLiteral("--key=") + simKey, QStringLiteral("--total=45"),
                   QStringLiteral("--fault=tencent=%1@1").arg(QLatin1String(c.fault))});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored = headless.run(tencentArguments(sim, simKey, {QStringLiteral("餐饮")})
                                            << QStringLiteral("--retry-pauses=2"));
    EXPECT_TRUE(headless.exitedNormally);
    EXPECT_EQ(headless.exitCode, *c.stop ? 3 : 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), *c.stop ? 0 : 1);
    if (*c.stop) {
        EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：腾讯地图 ") + QString::fromUtf8(c.stop)), 1)
            << qPrintable(headless.output);
    }
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("餐饮"), c.kept}}, headless.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TencentFaultTest,
    ::testing::Values(TencentFaultCase{"http500", 20, "无法访问（"}, TencentFaultCase{"http500:2", 45, ""},
                      TencentFaultCase{"status:500", 20, "无法访问（后端超时，状态 500）"},
                      TencentFaultCase{"status:500%2", 45, ""},
                      // A request the service cannot read is not asked again.
                      TencentFaultCase{"http400", 20, "不接受这个请求：请求语法错误（HTTP 400）"},
                      TencentFaultCase{"malformed", 20, "返回的回答无法解析（"},
                      TencentFaultCase{"drop", 20, "无法访问（"}, TencentFaultCase{"empty", 20, ""},
                      TencentFaultCase{"delay:1500", 45, ""}),
    [](const auto &info) {
        std::string name = info.param.fault;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
