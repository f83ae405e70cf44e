#include "SimRefusals.h"

#include "SimSettings.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace SimRefusals {

namespace {

constexpr char htmlType[] = "text/html; charset=utf-8";
constexpr char jsonType[] = "application/json; charset=utf-8";

QString encoded(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

SimAnswer statusPage(int status, const QByteArray &reason) {
    const QByteArray line = QByteArray::number(status) + ' ' + reason;
    SimAnswer answer;
    answer.status = status;
    answer.contentType = htmlType;
    answer.body = "<html>\r\n<head><title>" + line + "</title></head>\r\n<body>\r\n<center><h1>" + line +
                  "</h1></center>\r\n</body>\r\n</html>\r\n";
    return answer;
}

QString tencentMessage(int status) {
    // From the status table of Tencent's WebService guide,
    // https://lbs.qq.com/service/webService/webServiceGuide/status (the body
    // keeps HTTP status 200 and carries these in "status" and "message").
    // Unconfirmed: whether the message sent is exactly the table's text. For
    // 110 the live service has been reported to append the origin
    // ("请求来源未被授权, 此次请求来源域名：…"); for 199 reports quote
    // "此key未开启WebserviceAPI功能". 310 is "参数格式错误" in that table, but
    // the per-API pages and Tencent's replies on the WeChat developer forum give
    // "请求参数信息有误", which is what the simulator has always sent for it.
    static const QHash<int, QString> messages = {
        {110, QStringLiteral("请求来源未被授权")},
        {111, QStringLiteral("签名验证失败")},
        {112, QStringLiteral("IP未被授权")},
        {113, QStringLiteral("此功能未被授权")},
        {120, QStringLiteral("此key每秒请求量已达到上限")},
        {121, QStringLiteral("此key每日调用量已达到上限")},
        {160, QStringLiteral("sig参数不支持此请求类型")},
        {161, QStringLiteral("sig参数不支持和非object的POST JSON一起使用")},
        {190, QStringLiteral("无效的KEY")},
        {199, QStringLiteral("此key未开启webservice功能")},
        {300, QStringLiteral("缺少必要字段")},
        {301, QStringLiteral("缺少必要字段key")},
        {306, QStringLiteral("缺少参数")},
        {310, QStringLiteral("请求参数信息有误")},
        {311, QStringLiteral("key格式错误")},
        {320, QStringLiteral("参数数据类型错误")},
        {330, QStringLiteral("参数长度错误")},
        {341, QStringLiteral("缺少keyword(关键词)")},
        {347, QStringLiteral("查询无结果")},
        {348, QStringLiteral("参数错误")},
        // System errors, as Quorvant's testers read them in the status table;
        // not in the copy of the table the project could consult.
        {500, QStringLiteral("后端超时")},
    };
    return messages.value(status);
}

QString amapInfocode(const QString &info) {
    // 10001 to 10015 from AMap's web service info table,
    // https://lbs.amap.com/api/webservice/guide/tools/info (the same table is
    // in the JS API 2.0 error page). 10021 CUQPS_HAS_EXCEEDED_THE_LIMIT is
    // further down that table; only copies of it and answers quoted in public
    // code show it here, not the official page itself.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("INVALID_USER_KEY"), QStringLiteral("10001")},
        {QStringLiteral("SERVICE_NOT_AVAILABLE"), QStringLiteral("10002")},
        {QStringLiteral("DAILY_QUERY_OVER_LIMIT"), QStringLiteral("10003")},
        {QStringLiteral("ACCESS_TOO_FREQUENT"), QStringLiteral("10004")},
        {QStringLiteral("INVALID_USER_IP"), QStringLiteral("10005")},
        {QStringLiteral("INVALID_USER_DOMAIN"), QStringLiteral("10006")},
        {QStringLiteral("INVALID_USER_SIGNATURE"), QStringLiteral("10007")},
        {QStringLiteral("INVALID_USER_SCODE"), QStringLiteral("10008")},
        {QStringLiteral("USERKEY_PLAT_NOMATCH"), QStringLiteral("10009")},
        {QStringLiteral("IP_QUERY_OVER_LIMIT"), QStringLiteral("10010")},
        {QStringLiteral("NOT_SUPPORT_HTTPS"), QStringLiteral("10011")},
        {QStringLiteral("INSUFFICIENT_PRIVILEGES"), QStringLiteral("10012")},
        {QStringLiteral("USER_KEY_RECYCLED"), QStringLiteral("10013")},
        {QStringLiteral("QPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("10014")},
        {QStringLiteral("GATEWAY_TIMEOUT"), QStringLiteral("10015")},
        {QStringLiteral("CUQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("10021")},
    };
    return codes.value(info);
}

// Tianditu does not document its refusals. These two are answers reported
// from the real service: 301001 for a key of the right length that is not
// valid (HTTP 403, on the v2 search), 18 for a key of the wrong type (HTTP
// 403, maptalks/maptalks.js issue #1570, on the tile service). Whether the
// POI query this simulator stands in for words them the same is unconfirmed.
// The member order is that of the reports.
bool isTiandituKeyCode(int code) {
    return code == tiandituIllegalKey || code == 18;
}

SimAnswer tiandituKeyRefusal(int code) {
    SimAnswer answer;
    answer.status = 403;
    answer.contentType = jsonType;
    answer.body =
        code == 18
            ? QStringLiteral("{\"msg\":\"权限类型错误\",\"resolve\":\"不支持的key类型！\",\"code\":18}")
                  .toUtf8()
            : QStringLiteral("{\"code\":301001,\"msg\":\"非法key\",\"resolve\":\"请到API控制台重新申请Key\"}")
                  .toUtf8();
    return answer;
}

SimAnswer tiandituInfocode(int infocode) {
    // 1000 is what every normal answer of the simulator carries; 1001 what it
    // has always sent for a postStr it cannot read (neither text confirmed).
    // 2003 is reported from the real v2 search, with HTTP 400 and the missing
    // parameter named after the colon; 2001 is reported with HTTP 400 too, for
    // a wrong administrative-area code, in words that do not fit this query.
    // The documentation's table of infocodes (lbs.tianditu.gov.cn/server/
    // search2.html, "返回信息码") could not be read, so any other code goes
    // out with a text that says so.
    static const QHash<int, QString> descriptions = {
        {1000, QStringLiteral("服务正常")},
        {1001, QStringLiteral("参数错误")},
        {2003, QStringLiteral("缺少参数：mapBound")},
    };
    const QJsonObject status{
        {QStringLiteral("infocode"), infocode},
        {QStringLiteral("cndesc"),
         descriptions.value(infocode, QStringLiteral("mapsim: infocode %1, wording unknown").arg(infocode))},
    };
    const QJsonObject body{
        {QStringLiteral("count"), 0},
        {QStringLiteral("resultType"), 1},
        {QStringLiteral("status"), status},
    };
    SimAnswer answer;
    answer.status = infocode == 2001 || infocode == 2003 ? 400 : 200;
    answer.contentType = jsonType;
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return answer;
}

SimAnswer tiandituBlocked(int httpStatus) {
    // 418 comes from Tianditu's web application firewall, as an HTML page,
    // not JSON, for a client it blocks (no key, or over its limit); its
    // wording is not documented. 429 is not documented at all.
    return httpStatus == 418 ? statusPage(418, "I'm a teapot") : statusPage(429, "Too Many Requests");
}

std::optional<SimAnswer> pageRefusal(const QString &service, const SimRequest &request,
                                     const SimFaults &faults) {
    const SimRefusal &refusal = faults.refusal;
    if (refusal.httpStatus == 403)
        return statusPage(403, "Forbidden");
    if (refusal.httpStatus == 429)
        return statusPage(429, "Too Many Requests");
    if (!refusal.verify)
        return std::nullopt;
    // The sites send a client they distrust to a captcha page and back to
    // where it wanted to go once it is solved; here the page is the
    // simulator's own, the same for every site.
    SimAnswer answer;
    answer.status = 302;
    answer.contentType = htmlType;
    answer.location = (QLatin1String(verifyPath) + QStringLiteral("?service=") + encoded(service) +
                       QStringLiteral("&back=") + encoded(request.target))
                          .toUtf8();
    answer.body = "<html><body><a href=\"" + answer.location + "\">Found</a></body></html>\n";
    return answer;
}

QString localTarget(const QString &back) {
    return back.startsWith(u'/') && !back.startsWith(QLatin1String("//")) ? back : QStringLiteral("/");
}

QByteArray verificationPage(const QString &service, const QString &back) {
    const QString pass = QLatin1String(verifyPassPath) + QStringLiteral("?service=") + encoded(service) +
                         QStringLiteral("&back=") + encoded(localTarget(back));
    // pass is percent-encoded: it holds no quote, no < and no backslash.
    return (QStringLiteral(
                "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>安全验证</title></head>\n"
                "<body>\n<div class=\"verify-box\">\n"
                "<p class=\"verify-tip\">请完成下方验证后继续访问</p>\n"
                "<div class=\"captcha-slider\"><div class=\"slider-track\"><span class=\"slider-handle\">"
                "</span></div><span class=\"slider-text\">拖动滑块完成验证</span></div>\n"
                "<button id=\"verify-pass\" type=\"button\" data-href=\"%1\">完成验证</button>\n</div>\n"
                "<script>document.getElementById(\"verify-pass\").addEventListener(\"click\", function () {"
                " location.href = \"%1\"; });</script>\n</body></html>\n")
                .arg(pass))
        .toUtf8();
}

QByteArray renamed(QByteArray page, const QList<QPair<QByteArray, QByteArray>> &names) {
    for (const auto &[from, to] : names) {
        for (const char quote : {'"', '\''})
            page.replace(quote + from + quote, quote + to + quote);
    }
    return page;
}

std::optional<SimAnswer> tiandituRefusal(const SimRefusal &refusal) {
    if (refusal.httpStatus == 403)
        return tiandituKeyRefusal(refusal.code);
    if (refusal.httpStatus != 0)
        return tiandituBlocked(refusal.httpStatus);
    if (refusal.code != 0)
        return tiandituInfocode(refusal.code);
    return std::nullopt;
}

} // namespace SimRefusals
