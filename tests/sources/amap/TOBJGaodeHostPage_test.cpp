#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapHostPage.h"
#include "sources/amap/AmapSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString shippedPage = QStringLiteral(QUORVANT_SOURCE_DIR "/runtime/cef_300_percent.pak");

TEST(AmapHostPage, ShippedPageLoadsTheApiWithKeyAndSecurityCode) {
    QFile file(shippedPage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page =
        fillAmapHostPage(QString::fromUtf8(file.readAll()), "http://127.0.0.1:8123", "a1b2", "s3");
    EXPECT_TRUE(page.contains("<script src=\"http://127.0.0.1:8123/maps?v=1.4.15&amp;key=a1b2\""));
    // An API script that does not load is reported, not taken for a search without results.
    EXPECT_TRUE(page.contains("onerror=\"app.reportRefusal('KEY_SCRIPT_NOT_LOADED', '0')\""));
    EXPECT_TRUE(page.contains("securityJsCode: 's3'"));
    EXPECT_FALSE(page.contains("{{"));
}

TEST(AmapHostPage, FieldsCannotLeaveTheirPlace) {
    const QString page = fillAmapHostPage("<script src=\"{{AMAP_API}}/maps?key={{AMAP_KEY}}\"></script>"
                                          "<script>c='{{AMAP_SECURITY_CODE}}';</script>",
                                          "http://h\"x", "k\"&<", "'</script><b>");
    EXPECT_EQ(page, "<script src=\"http://h&quot;x/maps?key=k%22%26%3C\"></script>"
                    "<script>c='\\'\\x3c/script>\\x3cb>';</script>");
}

TEST(AmapHostPage, IsRecognisedByItsFileAndFilledFromTheSettings) {
    EXPECT_TRUE(isAmapHostPage(QUrl("file:///tmp/work/cef_300_percent.pak")));
    EXPECT_FALSE(isAmapHostPage(QUrl("http://127.0.0.1/cef_300_percent.pak")));
    EXPECT_FALSE(isAmapHostPage(QUrl("file:///tmp/work/other.pak")));

    QTemporaryDir dir;
    const QString copy = dir.filePath("cef_300_percent.pak");
    ASSERT_TRUE(QFile::copy(shippedPage, copy));
    ServiceEndpoints::instance().setOverride("amapApi", "http://127.0.0.1:9");
    AmapSettings::setOverride("key-from-settings", "code-from-settings");
    const QString page = amapHostPageHtml(QUrl::fromLocalFile(copy));
    AmapSettings::setOverride(QString(), QString());
    ServiceEndpoints::instance().clearOverrides();
    EXPECT_TRUE(page.contains("http://127.0.0.1:9/maps?v=1.4.15&amp;key=key-from-settings"));
    EXPECT_TRUE(page.contains("'code-from-settings'"));
    EXPECT_TRUE(amapHostPageHtml(QUrl::fromLocalFile(dir.filePath("missing.pak"))).isEmpty());
}

} // namespace
