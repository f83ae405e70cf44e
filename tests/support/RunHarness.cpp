#include "RunHarness.h"

#include "ListingRows.h"
#include "browser/JqliteLibrary.h"
#include "sources/ServiceEndpoints.h"
#include "util/FileHelpers.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

void HarnessPage::probe(const std::function<void(const PageRequests &)> &answered) {
    if (browser)
        browser->probe(answered);
    else
        FakePage::probe(answered);
}

void HarnessPage::navigate(const QString &url) {
    if (browser) {
        browser->navigate(url);
        return;
    }
    FakePage::navigate(url);
}

void HarnessPage::executeScript(const QString &script) {
    if (browser) {
        browser->executeScript(script);
        return;
    }
    FakePage::executeScript(script);
}

void HarnessPage::executeHostPageScript(const QString &script) {
    if (browser) {
        browser->executeHostPageScript(script);
        return;
    }
    FakePage::executeHostPageScript(script);
}

QString HarnessPage::readJqlite() {
    return browser ? ::readJqlite().value_or(QString()) : FakePage::readJqlite();
}

RunHarness::RunHarness() {
    if (!saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), divisionFile()))
        qFatal("cannot write the division list into %s", qPrintable(folder()));
    run.setDivisionFile(divisionFile());
    run.dbconn().initDB();
}

RunHarness::~RunHarness() {
    page.browser = nullptr;
    browser.reset();
    ServiceEndpoints::instance().clearOverrides();
}

void RunHarness::pointServicesAt(const QString &baseUrl) {
    ServiceEndpoints::instance().setOverrideForAll(baseUrl);
}

void RunHarness::pointServiceAt(const QString &service, const QString &baseUrl) {
    ServiceEndpoints::instance().setOverride(service, baseUrl);
}

bool RunHarness::attachBrowser(CapturedRequestList &capture) {
    browser = std::make_unique<HiddenBrowser>(run, capture, nullptr);
    page.browser = browser.get();
    if (browser->hasLoadedOnce())
        return true;
    QSignalSpy firstLoad(browser->page(), &QWebEnginePage::loadFinished);
    return firstLoad.wait(20000);
}

void RunHarness::start(SourceId source, const QString &cities, const QString &keywords) {
    view.source = sourceNumber(source);
    view.cityText = cities;
    view.keywordText = keywords;
    run.caijiClick(view.input());
}

bool RunHarness::waitForEnd(int timeoutMs) {
    // An event loop of its own, not a polling wait: a worker's hand-overs are
    // served the moment they come, as in the program, not every 10 ms.
    if (!view.stopEnabled)
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&run, &RunController::runStopped, &loop, &QEventLoop::quit);
    loop.exec();
    return !view.stopEnabled;
}

QStringList RunHarness::stored() {
    run.store().flush();
    return storedListingRows(databasePath());
}
