#pragma once

#include "collect/PageHost.h"

class HiddenBrowser;

// The page a run drives: the hidden browser, once it exists. The run is made
// before the browser (the browser's handlers need the run), so it is attached
// afterwards.
class BrowserPageHost : public PageHost {
public:
    void attach(HiddenBrowser *browser) { m_browser = browser; }
    HiddenBrowser *browser() const { return m_browser; }

    bool browserExists() const override { return m_browser != nullptr; }
    void navigate(const QString &url) override;
    void executeScript(const QString &script) override;
    void executeHostPageScript(const QString &script) override;
    QString readJqlite() override;
    void closeBrowserWindow() override;
    void probe(const std::function<void(const PageRequests &)> &answered) override;

private:
    HiddenBrowser *m_browser = nullptr;
};
