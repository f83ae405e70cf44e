#include "run/PageVerdict.h"

#include <gtest/gtest.h>

namespace {

// A loaded page is sorted by what it shows and how it was answered; the order
// matters where several apply (a verification page answered 403, say).
TEST(PageVerdict, SortsEachKindOfPage) {
    using Kind = PageVerdict::Kind;
    struct Case {
        const char *what;
        PageCheck check;
        Kind kind;
        RefusalKind refusal;
        const char *reason;
    };
    const Case cases[] = {
        {"results", {"u", 200, false, {}, {}}, Kind::Usable, RefusalKind::Refused, ""},
        {"no status", {"u", 0, false, {}, {}}, Kind::Unknown, RefusalKind::Refused, ""},
        {"verification answered 403",
         {"u", 403, true, {}, {}},
         Kind::Verification,
         RefusalKind::Verification,
         "显示了安全验证页面，采集已暂停"},
        {"too frequent",
         {"u", 429, false, {}, {}},
         Kind::Pause,
         RefusalKind::TooFrequent,
         "请求过于频繁（HTTP 429）"},
        {"no server",
         {"u", 0, false, {}, "Connection refused，-102"},
         Kind::Pause,
         RefusalKind::Unreachable,
         "无法访问（Connection refused，-102）"},
        {"server error",
         {"u", 502, false, {"#list"}, {}},
         Kind::Pause,
         RefusalKind::Unreachable,
         "服务出错（HTTP 502）"},
        {"refused",
         {"u", 403, false, {"#list"}, {}},
         Kind::Stop,
         RefusalKind::Refused,
         "拒绝访问（HTTP 403）"},
        {"changed page",
         {"u", 200, false, {"#list", ".poi"}, {}},
         Kind::Stop,
         RefusalKind::PageChanged,
         "页面缺少采集所需的元素（#list、.poi）"},
        {"not found", {"u", 404, false, {}, {}}, Kind::Unknown, RefusalKind::Refused, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PageVerdict verdict = judgePage(SourceId::Sogou, c.check);
        EXPECT_EQ(verdict.kind, c.kind);
        if (c.kind == Kind::Usable || c.kind == Kind::Unknown)
            continue;
        EXPECT_EQ(verdict.refusal.source, SourceId::Sogou);
        EXPECT_EQ(verdict.refusal.kind, c.refusal);
        EXPECT_EQ(verdict.refusal.reason, QString::fromUtf8(c.reason));
    }
}

} // namespace
