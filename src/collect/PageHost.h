#pragma once

#include <QString>
#include <functional>

// The script a finished page load asks for, by source.
enum class LoadEndScript {
    None,
    Jqlite, // the jqlite library, beside the drivers' scripts (AMap, 360, Mapbar, Tianditu)
};

// What the page's own data requests (its XMLHttpRequests, fetches and loaded
// scripts) have come to since it loaded, as a watch of ours in the page counts them.
struct PageRequests {
    int answered = 0;    // requests that came back, whatever their status
    int failedInRow = 0; // requests to the page's own site that failed since the last that did not
    QString lastFailure; // why the last of those failed: "HTTP 500", "无法连接服务器"
};

// What the run and the page-driving sources need from the hidden browser.
class PageHost {
public:
    virtual ~PageHost() = default;

    // False until the embedded browser has been created.
    virtual bool browserExists() const = 0;
    // Loads an address in the main frame; returns at once.
    virtual void navigate(const QString &url) = 0;
    // Runs a script in the main frame, apart from the page's own scripts, which
    // can neither see it nor stand in for `app`; returns at once, errors stay in
    // the page.
    virtual void executeScript(const QString &script) = 0;
    // Runs a script among the scripts of the AMap host page, our own page, whose
    // map API the AMap scripts call; dropped on any other page.
    virtual void executeHostPageScript(const QString &script) = 0;
    // The text of the jqlite script library, lines joined.
    virtual QString readJqlite() = 0;
    // Blanks the page of a stopped run.
    virtual void closeBrowserWindow() { navigate(QStringLiteral("about:blank")); }
    // Asks the page for a sign of life: answered runs once the page has run a
    // script of ours, never while it is frozen (a script of its own that does
    // not end), with what its data requests have come to. A page without a
    // browser behind it answers at once.
    virtual void probe(const std::function<void(const PageRequests &)> &answered) { answered({}); }
};
