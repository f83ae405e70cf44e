#include "browser/SearchRequestCapture.h"

#include <gtest/gtest.h>

namespace {

// Only the service's own search address is captured, whatever another address
// carries in its path or query.
TEST(CaptureOrigin, OnlyTheServicesOwnAddressIsTaken) {
    const QString search =
        QStringLiteral("//map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&wd=a");
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("https:") + search, true},
        {QStringLiteral("http:") + search, true},
        {QStringLiteral("https://evil.example/?next=https:") + search, false},
        {QStringLiteral("https://evil.example/?x=") + search, false},
        {QStringLiteral("https://evil.example/redirect/") + search, false},
        {QStringLiteral("ftp:") + search, false},
        {QStringLiteral("wss:") + search, false},
        {search, false},
    };
    for (const auto &[url, match] : cases)
        EXPECT_EQ(isBaiduSearchRequest(url, QStringLiteral("map.baidu.com")), match) << url.toStdString();
}

} // namespace
