#include "sources/ServiceEndpoints.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own working folder and leaves the shared instance clean.
class ServiceEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workFolder.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workFolder.path()));
        endpoints().clearOverrides();
        endpoints().setSettingsFile(QString());
    }
    void TearDown() override {
        endpoints().clearOverrides();
        endpoints().setSettingsFile(QString());
        QDir::setCurrent(previousFolder);
    }

    static ServiceEndpoints &endpoints() { return ServiceEndpoints::instance(); }
    void writeSetting(const QString &name, const QString &value) {
        QDir(workFolder.path()).mkpath(QStringLiteral("app"));
        QSettings settings(workFolder.filePath(QStringLiteral("app/app.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("services/") + name, value);
    }

    QTemporaryDir workFolder;
    QString previousFolder;
};

TEST_F(ServiceEndpointsTest, EveryServiceDefaultsToItsPublicHost) {
    const struct {
        const char *name;
        const char *url;
    } defaults[] = {
        {"tianditu", "http://map.tianditu.gov.cn"}, {"tiandituApi", "https://api.tianditu.gov.cn"},
        {"tencent", "https://apis.map.qq.com"},     {"baidu", "https://map.baidu.com"},
        {"sogou", "http://map.sogou.com"},          {"so360", "https://ditu.so.com"},
        {"mapbar", "http://www.mapbar.com"},        {"amapApi", "https://webapi.amap.com"},
        {"amapWeb", "https://www.amap.com"},
    };
    QStringList names;
    for (const auto &service : defaults) {
        names << QLatin1String(service.name);
        EXPECT_EQ(endpoints().baseUrl(QLatin1String(service.name)), QLatin1String(service.url))
            << service.name;
    }
    EXPECT_EQ(ServiceEndpoints::serviceNames(), names);
    EXPECT_TRUE(endpoints().baseUrl(QStringLiteral("Tianditu")).isEmpty()) << "names are case-sensitive";
    EXPECT_TRUE(endpoints().baseUrl(QStringLiteral("google")).isEmpty());
}

TEST_F(ServiceEndpointsTest, SettingsFileUnderTheWorkingFolderReplacesTheDefault) {
    writeSetting(QStringLiteral("tianditu"), QStringLiteral("http://127.0.0.1:9000/"));
    writeSetting(QStringLiteral("tencent"), QStringLiteral("ftp://127.0.0.1"));
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tianditu")), QLatin1String("http://127.0.0.1:9000"));
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tencent")), QLatin1String("https://apis.map.qq.com"))
        << "an unusable value falls back to the default";
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("baidu")), QLatin1String("https://map.baidu.com"));
}

TEST_F(ServiceEndpointsTest, OverrideWinsForThisProcessOnlyAndIsNeverSaved) {
    writeSetting(QStringLiteral("tencent"), QStringLiteral("http://127.0.0.1:9000"));
    EXPECT_TRUE(endpoints().setOverride(QStringLiteral("tencent"), QStringLiteral("http://127.0.0.1:9100")));
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tencent")), QLatin1String("http://127.0.0.1:9100"));

    QSettings settings(workFolder.filePath(QStringLiteral("app/app.ini")), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("services/tencent")).toString(),
              QLatin1String("http://127.0.0.1:9000"));

    EXPECT_FALSE(endpoints().setOverride(QStringLiteral("tencent"), QStringLiteral("not a url")));
    EXPECT_FALSE(endpoints().setOverride(QStringLiteral("nosuch"), QStringLiteral("http://127.0.0.1")));
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tencent")), QLatin1String("http://127.0.0.1:9100"));

    endpoints().clearOverrides();
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tencent")), QLatin1String("http://127.0.0.1:9000"));
}

TEST_F(ServiceEndpointsTest, OneOverrideCanCoverEveryService) {
    writeSetting(QStringLiteral("mapbar"), QStringLiteral("http://127.0.0.1:9000"));
    EXPECT_FALSE(endpoints().setOverrideForAll(QStringLiteral("file:///tmp")));
    EXPECT_TRUE(endpoints().setOverrideForAll(QStringLiteral("http://127.0.0.1:4567/")));
    for (const QString &name : ServiceEndpoints::serviceNames())
        EXPECT_EQ(endpoints().baseUrl(name), QLatin1String("http://127.0.0.1:4567")) << name.toStdString();
    EXPECT_TRUE(endpoints().setOverride(QStringLiteral("tencent"), QStringLiteral("http://127.0.0.1:1")));
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("tencent")), QLatin1String("http://127.0.0.1:1"));
}

TEST_F(ServiceEndpointsTest, ExplicitSettingsFileIsUsedInsteadOfTheWorkingFolder) {
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("other.ini"));
    QSettings(file, QSettings::IniFormat)
        .setValue(QStringLiteral("services/sogou"), QStringLiteral("http://10.0.0.1"));
    writeSetting(QStringLiteral("sogou"), QStringLiteral("http://127.0.0.1:1"));
    endpoints().setSettingsFile(file);
    EXPECT_EQ(endpoints().baseUrl(QStringLiteral("sogou")), QLatin1String("http://10.0.0.1"));
}

struct OverrideCase {
    QString text;
    QString name; // expected when valid
    QString url;  // expected when valid; empty: the text is rejected
    QString errorMentions;
};

void PrintTo(const OverrideCase &c, std::ostream *out) {
    *out << c.text.toStdString();
}

class ParseOverrideTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(ParseOverrideTest, ReadsNameEqualsUrl) {
    const OverrideCase &c = GetParam();
    const ServiceEndpoints::ParsedOverride parsed = ServiceEndpoints::parseOverride(c.text);
    if (c.url.isEmpty()) {
        EXPECT_FALSE(parsed.isValid()) << c.text.toStdString();
        EXPECT_TRUE(parsed.error.contains(c.errorMentions)) << parsed.error.toStdString();
    } else {
        EXPECT_TRUE(parsed.isValid()) << parsed.error.toStdString();
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.url, c.url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseOverrideTest,
    ::testing::Values(
        OverrideCase{QStringLiteral("tianditu=http://127.0.0.1:8080"),
                     QStringLiteral("tianditu"),
                     QStringLiteral("http://127.0.0.1:8080"),
                     {}},
        OverrideCase{QStringLiteral("amapWeb=https://Example.COM/"),
                     QStringLiteral("amapWeb"),
                     QStringLiteral("https://example.com"),
                     {}},
        OverrideCase{QStringLiteral("so360=http://[::1]:81"),
                     QStringLiteral("so360"),
                     QStringLiteral("http://[::1]:81"),
                     {}},
        OverrideCase{QStringLiteral("tianditu"), {}, {}, QStringLiteral("NAME=URL")},
        OverrideCase{QStringLiteral("google=http://127.0.0.1"),
                     {},
                     {},
                     QStringLiteral("tianditu, tiandituApi, tencent")},
        OverrideCase{QStringLiteral("tencent="), {}, {}, QStringLiteral("empty")},
        OverrideCase{QStringLiteral("tencent=ftp://127.0.0.1"), {}, {}, QStringLiteral("http://")},
        OverrideCase{QStringLiteral("tencent=127.0.0.1:80"), {}, {}, QStringLiteral("http://")},
        OverrideCase{
            QStringLiteral("tencent=http://127.0.0.1/ws"), {}, {}, QStringLiteral("host and optional port")},
        OverrideCase{
            QStringLiteral("tencent=http://127.0.0.1?x=1"), {}, {}, QStringLiteral("host and optional port")},
        OverrideCase{QStringLiteral("tencent=http://user@127.0.0.1"),
                     {},
                     {},
                     QStringLiteral("host and optional port")},
        OverrideCase{
            QStringLiteral("tencent=http://127.0.0.1:99999"), {}, {}, QStringLiteral("not a valid")}));

} // namespace
