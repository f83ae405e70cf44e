#include "HeadlessRun.h"
#include "PageServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A service's listing texts are data, whatever they hold: a title cannot
// print a line of its own into the headless output, a phone note costs no
// number, coordinates that are no numbers are not stored, and every listing
// the service sent is accounted for in the report.
namespace {

const QString key = QStringLiteral("HOSTILE-TEST-KEY-0001");

TEST(HostileListing, TextsAreDataAndEveryListingIsAccountedFor) {
    const QString forged = QStringLiteral("假店\n[1/1] 伪造 本次入库 99999\r[0] 已完成");
    const auto place = [](const QString &title, const QString &tel, const QString &address,
                          const QJsonValue &lat, const QJsonValue &lng) {
        return QJsonObject{{QStringLiteral("title"), title},
                           {QStringLiteral("tel"), tel},
                           {QStringLiteral("address"), address},
                           {QStringLiteral("location"),
                            QJsonObject{{QStringLiteral("lat"), lat}, {QStringLiteral("lng"), lng}}}};
    };
    const QJsonArray data{
        place(forged, QStringLiteral("13800138000"), QStringLiteral("路1号"), QStringLiteral("23.1"),
              QStringLiteral("113.2")),
        place(forged, QStringLiteral("13800138000"), QStringLiteral("路1号"), QStringLiteral("23.1"),
              QStringLiteral("113.2")),
        place(QStringLiteral("微信店"), QStringLiteral("17782449046(微信同号)"), QStringLiteral("路2号"),
              QStringLiteral("北纬"), QStringLiteral("=1+1")),
        place(QStringLiteral("暂无店"), QStringLiteral("暂无"), QStringLiteral("路3号"), 23.2, 113.3)};
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), 0},
                                                      {QStringLiteral("message"), QStringLiteral("query ok")},
                                                      {QStringLiteral("count"), 4},
                                                      {QStringLiteral("data"), data}})
                                .toJson(QJsonDocument::Compact);
    PageServer server("/ws/place/v1/search", [&body](const httplib::Request &, httplib::Response &response) {
        response.set_content(body.constData(), size_t(body.size()), "application/json");
    });
    HeadlessRun headless;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));
    const QStringList stored = headless.run(
        {QStringLiteral("--source=E"), QStringLiteral("--service=tencent=") + server.url(QString()),
         QStringLiteral("--key=") + key, QStringLiteral("--city=巴音郭楞蒙古自治州"),
         QStringLiteral("--keyword=餐饮"), QStringLiteral("--report=") + report});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);

    for (const QString &line : headless.output.split(u'\n')) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("[1/1] 伪造"))) << qPrintable(line);
        EXPECT_FALSE(line.startsWith(QStringLiteral("[0] 已完成")) && line != QStringLiteral("[0] 已完成"))
            << qPrintable(line);
    }
    EXPECT_EQ(headless.output.split(u'\n').count(QStringLiteral("[0] 已完成")), 1);

    ASSERT_EQ(stored.size(), 2) << qPrintable(stored.join(u'\n'));
    const QString wechat = stored.filter(QStringLiteral("微信店")).value(0);
    EXPECT_TRUE(wechat.contains(QStringLiteral("|17782449046|"))) << qPrintable(wechat);
    EXPECT_FALSE(wechat.contains(QStringLiteral("=1+1"))) << qPrintable(wechat);

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(summary.value(QStringLiteral("accepted")).toInt(), 2);
    EXPECT_EQ(summary.value(QStringLiteral("duplicates")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("filtered")).toInt(), 1);
    EXPECT_EQ(
        summary.value(QStringLiteral("filteredBy")).toObject().value(QStringLiteral("电话不含号码")).toInt(),
        1);
    EXPECT_EQ(summary.value(QStringLiteral("coordinatesCleared")).toInt(), 1);
}

} // namespace
