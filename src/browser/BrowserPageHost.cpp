#include "browser/BrowserPageHost.h"

#include "browser/HiddenBrowser.h"
#include "browser/JqliteLibrary.h"

void BrowserPageHost::navigate(const QString &url) {
    if (m_browser)
        m_browser->navigate(url);
}

void BrowserPageHost::executeScript(const QString &script) {
    if (m_browser)
        m_browser->executeScript(script);
}

void BrowserPageHost::executeHostPageScript(const QString &script) {
    if (m_browser)
        m_browser->executeHostPageScript(script);
}

QString BrowserPageHost::readJqlite() {
    return ::readJqlite().value_or(QString());
}

void BrowserPageHost::closeBrowserWindow() {
    if (m_browser)
        m_browser->closeBrowserWindow();
}

void BrowserPageHost::probe(const std::function<void(const PageRequests &)> &answered) {
    if (m_browser)
        m_browser->probe(answered);
}
