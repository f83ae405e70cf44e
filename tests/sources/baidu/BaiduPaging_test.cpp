#include "sources/baidu/BaiduPaging.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(BaiduPaging, RewritesPageOffsetAndTimeStamp) {
    struct Case {
        const char *url;
        int page;
        const char *expected;
    };
    const qint64 stamp = 1700000000;
    const Case cases[] = {
        {"/?qt=s&pn=1&nn=10&t=1699999999123&da_src=x", 0, "/?qt=s&pn=0&nn=0&da_src=x&t=1700000000000"},
        {"/?qt=s&pn=1&nn=10&t=1699999999123&da_src=x", 7, "/?qt=s&pn=7&nn=70&da_src=x&t=1700000000000"},
        // The time stamp at the end is replaced as well.
        {"/?qt=s&pn=1&nn=10&t=1699999999123", 2, "/?qt=s&pn=2&nn=20&t=1700000000000"},
        // A paging parameter that ends the address is left; the others still change.
        {"/?qt=s&nn=10&t=5&pn=1", 3, "/?qt=s&nn=30&pn=1&t=1700000000000"},
        {"/?qt=s&pn=1&t=5&nn=10", 3, "/?qt=s&pn=3&nn=10&t=1700000000000"},
        // Without a time stamp none is added.
        {"/?qt=s&pn=4&nn=40&wd=x", 1, "/?qt=s&pn=1&nn=10&wd=x"},
        // Every copy of the text found first changes.
        {"/?a=1&pn=1&b=2&pn=1&c=3", 5, "/?a=1&pn=5&b=2&pn=5&c=3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(baiduPageUrl(c.url, c.page, stamp), c.expected) << c.url << " page " << c.page;
}

TEST(BaiduPaging, TimeStampIsUnixTimeOnAChinaClock) {
    const QByteArray previous = qgetenv("TZ");
    struct Case {
        const char *zone;
        qint64 offset;
    };
    for (const Case c : {Case{"Asia/Shanghai", 0}, Case{"UTC", -8 * 3600}}) {
        qputenv("TZ", c.zone);
        tzset();
        const qint64 expected = QDateTime::currentSecsSinceEpoch() + c.offset;
        EXPECT_LE(std::abs(baiduTimeStampSeconds() - expected), 2) << c.zone;
    }
    previous.isNull() ? qunsetenv("TZ") : qputenv("TZ", previous);
    tzset();
}

TEST(BaiduPaging, KindsOfCapturedRequest) {
    EXPECT_TRUE(isBaiduFirstPageRequest("/?qt=s&searchBox=1&nn=0"));
    EXPECT_FALSE(isBaiduFirstPageRequest("/?qt=s&nn=0"));
    EXPECT_FALSE(isBaiduFirstPageRequest("/?qt=s&searchBox=1&nn=10"));
    EXPECT_TRUE(isBaiduPagingRequest("/?qt=s&pn=1&nn=10"));
    EXPECT_FALSE(isBaiduPagingRequest("/?qt=s&pn=2&nn=20"));
    EXPECT_FALSE(isBaiduPagingRequest("/?qt=s&pn=1"));
}

} // namespace
