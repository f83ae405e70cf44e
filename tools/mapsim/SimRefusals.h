#pragma once

#include "SimService.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct SimFaults;
struct SimRefusal;

// What the real services answer when they refuse a request, as far as their
// public documentation (or, where it says nothing, reports of real answers)
// shows it. Each table names its sources; what could not be confirmed says so.
namespace SimRefusals {

// A bare error page in the form common web servers send ("403 Forbidden");
// the block pages of the real sites are not documented and differ from it.
SimAnswer statusPage(int status, const QByteArray &reason);

// Tencent WebService: the message of a status code, empty for a code the
// simulator does not know.
QString tencentMessage(int status);

// AMap web service info texts: the infocode of an info, empty for an unknown one.
QString amapInfocode(const QString &info);

// Tianditu's 403 answers to a refused key: whether the code is known.
bool isTiandituKeyCode(int code);
constexpr int tiandituIllegalKey = 301001;
// The 403 answer for one of those codes.
SimAnswer tiandituKeyRefusal(int code);
// The answer whose status object carries this infocode and no pois.
SimAnswer tiandituInfocode(int infocode);
// Tianditu's 418 (a blocked client, or one over its limit) and its 429.
SimAnswer tiandituBlocked(int httpStatus);
// Tianditu's answer under a refusal fault (http403[:CODE], http418, http429,
// infocode:N); nothing when none is on.
std::optional<SimAnswer> tiandituRefusal(const SimRefusal &refusal);

// The web-page services (baidu, sogou, so360, mapbar): a blocking answer
// (http403, http429) or the redirect to the verification page, for any of
// their requests; nothing when neither fault is on.
std::optional<SimAnswer> pageRefusal(const QString &service, const SimRequest &request,
                                     const SimFaults &faults);
// The verification page a `verify` fault sends the browser to, and the path
// its button opens (which lifts the fault and goes back).
constexpr char verifyPath[] = "/_sim/verify";
constexpr char verifyPassPath[] = "/_sim/verify/pass";
QByteArray verificationPage(const QString &service, const QString &back);
// `back` made safe to redirect to: a path on this server, "/" otherwise.
QString localTarget(const QString &back);

// A page with the given element ids (and attribute values) renamed, as a
// site that has changed its page: every quoted occurrence of each old name
// becomes the new one, so the page's own script keeps working.
QByteArray renamed(QByteArray page, const QList<QPair<QByteArray, QByteArray>> &names);

} // namespace SimRefusals
