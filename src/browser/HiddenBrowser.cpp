#include "browser/HiddenBrowser.h"

#include "browser/AppBridge.h"
#include "browser/JqliteLibrary.h"
#include "browser/PageRequestWatch.h"
#include "browser/QuietWebPage.h"
#include "browser/SearchRequestCapture.h"
#include "collect/PageCheck.h"
#include "collect/RunContext.h"
#include "sources/amap/AmapHostPage.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {
const QString blankPage = QStringLiteral("about:blank");
// Below the panel's refresh button.
constexpr int viewTop = 34;

// A load that failed before any server answered: the connection, the name
// lookup or the HTTP exchange itself. An aborted load (another navigation
// took its place) is none of these.
bool reachedNoServer(const QWebEngineLoadingInfo &info) {
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return true;
    default:
        return false;
    }
}
} // namespace

QString HiddenBrowser::cacheFolder() {
    return QDir::current().absoluteFilePath(QStringLiteral("cache"));
}

HiddenBrowser::HiddenBrowser(RunContext &run, CapturedRequestList &captured, QWidget *panel, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_messages(run) {
    m_profile = new QWebEngineProfile(QStringLiteral("Quorvant"), this);
    m_profile->setPersistentStoragePath(cacheFolder());
    m_profile->setCachePath(cacheFolder());
    // The AMap API script's address carries the user's key: no answer is kept
    // on disk, so the key never lands in the cache folder.
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_capture = new SearchRequestCapture(run.state(), captured, this);
    m_profile->setUrlRequestInterceptor(m_capture);
    m_profile->scripts()->insert(appBridgeScript());
    m_profile->scripts()->insert(pageRequestWatchScript());

    // Without a panel (a headless run) the page lives on its own, with no widget.
    if (panel) {
        m_view = new QWebEngineView(panel);
        m_view->setObjectName(QStringLiteral("Chromium1"));
        m_view->setGeometry(0, viewTop, panel->width(), qMax(0, panel->height() - viewTop));
        m_page = new QuietWebPage(m_profile, m_view);
    } else {
        m_page = new QuietWebPage(m_profile, this);
    }
    m_bridge = new AppBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(AppBridge::channelName(), m_bridge);
    // The channel exists only in the program's script world: no page script or
    // frame can reach it.
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    if (m_view)
        m_view->setPage(m_page);
    // The AMap host page is a local file that loads the map API from its host.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // That page runs the service's remote script with a file: origin: it must not
    // be able to read the user's files.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // Certificate errors keep the engine's default: the request is refused.

    connect(m_bridge, &AppBridge::messageReceived, this, &HiddenBrowser::Chromium1ProcessMessageReceived);
    connect(m_page, &QWebEnginePage::loadFinished, this, &HiddenBrowser::Chromium1LoadEnd);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_mainFrameStatus = 0;
            m_mainFrameError.clear();
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && reachedNoServer(info)) {
            m_mainFrameError = info.errorString() + QStringLiteral("，") + QString::number(info.errorCode());
        } else if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            m_mainFrameStatus = info.errorCode();
        else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && m_mainFrameStatus == 0)
            m_mainFrameStatus = 200;
    });
    // Nobody sees the pages, yet they must run at full speed: Chromium slows the
    // timers of hidden pages down to about one a minute, which would starve the
    // sources' scripts. The page stays visible to itself while its panel is hidden.
    connect(m_page, &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_page->setVisible(true);
    });
    navigate(blankPage);
    // Set once the first load has created the page in the engine: earlier it is lost.
    m_page->setVisible(true);
}

HiddenBrowser::~HiddenBrowser() {
    // The page must go before its profile.
    delete m_view;
    delete m_page.data();
}

bool HiddenBrowser::waitForFirstPage(int timeoutMs) {
    if (m_loadedOnce && !m_loading)
        return true;
    QEventLoop loop;
    connect(this, &HiddenBrowser::loadEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return m_loadedOnce && !m_loading;
}

void HiddenBrowser::navigate(const QString &url) {
    const QUrl target(url);
    if (isAmapHostPage(target)) {
        loadAmapHostPage(target);
        return;
    }
    m_page->load(target);
}

void HiddenBrowser::loadAmapHostPage(const QUrl &address) {
    // Chromium would offer a file ending in .pak as a download: the page is handed
    // over as HTML, with its own address as the base so that reloads and relative
    // references behave as for the file. It sits in the working folder or, as
    // shipped, beside the program.
    QString html = amapHostPageHtml(address);
    if (html.isEmpty()) {
        const QString shipped =
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(amapHostPageName));
        html = amapHostPageHtml(QUrl::fromLocalFile(shipped));
    }
    if (html.isEmpty()) {
        addMemoLog(QStringLiteral("AMap host page not found: ") + address.toString());
        m_page->load(QUrl(blankPage));
        return;
    }
    m_page->setHtml(withHostPageRelay(html), address);
}

void HiddenBrowser::executeScript(const QString &script) {
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void HiddenBrowser::probe(const std::function<void(const PageRequests &)> &answered) {
    m_page->runJavaScript(pageRequestsExpression(), QWebEngineScript::ApplicationWorld,
                          [self = QPointer<HiddenBrowser>(this), answered](const QVariant &figures) {
                              if (self)
                                  answered(readPageRequests(figures.toString()));
                          });
}

void HiddenBrowser::executeHostPageScript(const QString &script) {
    // Anywhere else the page's own scripts would see the script and could stand
    // in for what it calls.
    if (!isAmapHostPage(m_page->url())) {
        addMemoLog(QStringLiteral("host page script refused on ") + m_page->url().toString());
        return;
    }
    m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}

void HiddenBrowser::closeBrowserWindow() {
    navigate(blankPage);
}

void HiddenBrowser::reload() {
    m_page->triggerAction(QWebEnginePage::Reload);
}

void HiddenBrowser::Chromium1LoadEnd(bool ok) {
    m_loadedOnce = true;
    const int load = ++m_loads;
    // The empty page a stop leaves behind is no page of a source: its load end,
    // arriving after the next run has started, would pass for that run's page.
    if (m_page->url().toString() == blankPage) {
        Q_EMIT loadEnded(ok);
        return;
    }
    if (ok) {
        lookAtLoadedPage(load);
    } else {
        // Why a load failed is told after its end: look once that has arrived.
        QTimer::singleShot(0, this, [this, load] {
            if (load == m_loads)
                lookAtLoadedPage(load);
        });
    }
    switch (m_run.pageLoadEnded()) {
    case LoadEndScript::Jqlite:
        if (const std::optional<QString> library = readJqlite())
            executeScript(*library);
        break;
    case LoadEndScript::None:
        break;
    }
    Q_EMIT loadEnded(ok);
}

void HiddenBrowser::lookAtLoadedPage(int load) {
    const std::optional<QStringList> required = m_run.pageRequirements();
    if (!required)
        return;
    if (m_mainFrameError.isEmpty()) {
        checkPage(*required, load, false);
        return;
    }
    // The engine's error page has nothing of the source's to look at.
    PageCheck check;
    check.url = m_page->requestedUrl().toString();
    check.loadError = m_mainFrameError;
    m_run.guarded([&] { m_run.pageChecked(check); });
}

void HiddenBrowser::checkPage(const QStringList &requiredSelectors, int load, bool lastLook) {
    // The page's own scripts cannot see or change a script of this world.
    m_page->runJavaScript(pageCheckScript(requiredSelectors), QWebEngineScript::ApplicationWorld,
                          [this, guard = QPointer<HiddenBrowser>(this), requiredSelectors, load,
                           lastLook](const QVariant &answer) {
                              if (!guard || load != m_loads)
                                  return;
                              PageCheck check;
                              check.url = m_page->url().toString();
                              check.httpStatus = m_mainFrameStatus;
                              readPageCheck(answer.toString(), check);
                              if (!check.missing.isEmpty() && !check.verification && !lastLook) {
                                  QTimer::singleShot(secondLookAfterMs, this,
                                                     [this, requiredSelectors, load] {
                                                         checkPage(requiredSelectors, load, true);
                                                     });
                                  return;
                              }
                              m_run.guarded([&] { m_run.pageChecked(check); });
                          });
}

void HiddenBrowser::Chromium1ProcessMessageReceived(const QString &name, const QStringList &args) {
    m_messages.handle(name, args);
}
