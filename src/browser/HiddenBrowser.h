#pragma once

#include "browser/AppMessageHandler.h"
#include "collect/PageHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class AppBridge;
class QWebChannel;
class QWebEngineProfile;
class QWidget;
class RunContext;
class SearchRequestCapture;
class CapturedRequestList;

// The embedded browser the page-driving sources steer: the view `Chromium1` in
// the window's hidden panel, or a page without any widget for a headless run,
// with a profile of its own whose disk cache and storage live in "cache" under
// the working folder. It gives the pages their
// `app` object, runs the load-end rules and captures the Baidu page's search
// request.
class HiddenBrowser : public QObject {
    Q_OBJECT
public:
    HiddenBrowser(RunContext &run, CapturedRequestList &captured, QWidget *panel, QObject *parent = nullptr);
    ~HiddenBrowser() override;

    // Null without a panel.
    QWebEngineView *view() const { return m_view; }
    QWebEnginePage *page() const { return m_page; }
    QWebEngineProfile *profile() const { return m_profile; }
    AppBridge *bridge() const { return m_bridge; }

    // Loads an address in the main frame; returns at once.
    void navigate(const QString &url);
    // Runs a script in the main frame, in the program's own script world, where
    // `app` and the script library live: it sees the page's elements but none of
    // the page's scripts, and they cannot see it. Returns at once. Scripts run in
    // the order they were given; their errors stay in the page.
    void executeScript(const QString &script);
    // Runs an empty script of ours; answered is called when it has run, which a
    // frozen page never does. The call is dropped once the browser is gone.
    void probe(const std::function<void(const PageRequests &)> &answered);
    // Runs a script among the AMap host page's own scripts, where the map API
    // lives; on any other page it is dropped.
    void executeHostPageScript(const QString &script);
    // Blanks the page of a stopped run.
    void closeBrowserWindow();
    void reload();

    // The folder the profile keeps its cache and storage in.
    static QString cacheFolder();

    // True once the first page (about:blank, opened at creation) has loaded.
    bool hasLoadedOnce() const { return m_loadedOnce; }
    // A main-frame load has started and not yet ended.
    bool isLoading() const { return m_loading; }
    // Waits (at most timeoutMs) until the browser has loaded its first, empty
    // page, or the empty page a stopped run left it with: a run started before
    // would take that late load end for the first page of its own. False when
    // it did not load in time.
    bool waitForFirstPage(int timeoutMs = 10000);

Q_SIGNALS:
    // A page has finished loading and the load-end rules have run.
    void loadEnded(bool ok);

private:
    void loadAmapHostPage(const QUrl &address);
    // During a run of a web-page source: a load that reached no server is
    // reported as such, any other page is checked.
    void lookAtLoadedPage(int load);
    // Looks at a loaded page of a web-page source for a refusal; a page that
    // seems to lack elements is looked at once more a little later, as pages
    // build themselves after the load.
    void checkPage(const QStringList &requiredSelectors, int load, bool lastLook);
    static constexpr int secondLookAfterMs = 3000;
    bool m_loadedOnce = false;
    bool m_loading = false;
    int m_loads = 0;           // main-frame loads finished so far
    int m_mainFrameStatus = 0; // HTTP status of the main frame's last answer
    QString m_mainFrameError;  // why the main frame's last load reached no server; empty when it did
    void Chromium1LoadEnd(bool ok);
    void Chromium1ProcessMessageReceived(const QString &name, const QStringList &args);

    RunContext &m_run;
    AppMessageHandler m_messages;
    QWebEngineProfile *m_profile = nullptr;
    // Owned by the panel; gone early if the panel goes first.
    QPointer<QWebEnginePage> m_page;
    QPointer<QWebEngineView> m_view;
    QWebChannel *m_channel = nullptr;
    AppBridge *m_bridge = nullptr;
    SearchRequestCapture *m_capture = nullptr;
};
