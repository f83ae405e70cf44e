#include "browser/SearchRequestCapture.h"

#include "collect/CapturedRequestList.h"
#include "collect/RunState.h"
#include "collect/RunSteps.h"
#include "sources/ServiceEndpoints.h"
#include "sources/baidu/BaiduPaging.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace {
// Above this step the driver has typed and sent the search; earlier requests
// of the page are not the search's.
constexpr int searchSentAfterStep = 2;

const QString searchPath = QStringLiteral("/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=");
} // namespace

bool isBaiduSearchRequest(const QString &url, const QString &authority) {
    // The service's own address, not one carried inside another address: a page
    // script must not be able to send the worker elsewhere.
    const QString start = QStringLiteral("//") + authority + searchPath;
    if (!url.startsWith(QStringLiteral("http:") + start) && !url.startsWith(QStringLiteral("https:") + start))
        return false;
    return url.contains(QStringLiteral("qt=con")) || url.contains(QStringLiteral("qt=s&"));
}

SearchRequestCapture::SearchRequestCapture(const RunState &state, CapturedRequestList &captured,
                                           QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_state(state)
    , m_captured(captured) {}

void SearchRequestCapture::interceptRequest(QWebEngineUrlRequestInfo &info) {
    // Qt calls a profile's interceptor on the GUI thread, the thread that owns the
    // run state.
    consider(info.requestUrl().toString(QUrl::FullyEncoded), info.initiator());
}

bool SearchRequestCapture::consider(const QString &url, const QUrl &initiator) {
    // Every request of every page comes here: the two cheap tests go first.
    if (!m_state.isSource(SourceId::Baidu) || m_state.runStep < RunStep::Loaded)
        return false;
    // The base address may come from the settings file: look it up only for
    // addresses that already carry the search path.
    if (!url.contains(searchPath))
        return false;
    const QUrl base(ServiceEndpoints::instance().baseUrl(QStringLiteral("baidu")));
    const QString authority = base.authority();
    if (authority.isEmpty() || !isBaiduSearchRequest(url, authority))
        return false;
    // A frame of another origin inside the page (an advertisement, say) could
    // ask the same address for a search of its own choosing.
    if (!initiator.isEmpty() && (initiator.scheme() != base.scheme() || initiator.authority() != authority))
        return false;
    // While the driver is still sending the search, the click's own request can
    // come before the page reports the search as sent: the first-page request is
    // kept aside for the driver.
    if (m_state.runStep <= searchSentAfterStep) {
        if (!isBaiduFirstPageRequest(url))
            return false;
        m_captured.offerEarly(url);
        return true;
    }
    return m_captured.offer(url);
}
