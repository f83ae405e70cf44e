#pragma once

#include "sources/SourceDriver.h"

// "TOBJ Tuba": the driver of Mapbar (图吧, source F), through its search page.
// Every search starts with its own address: the first of a run is loaded, the
// next ones change the address of the page shown. The driver waits for the
// page's answer, reports the shown results and clicks on to the next page; the
// search ends on the last page. A page that never answers is the run's stall
// watch's. Step numbers and inherited names: docs/glossary.md.
class TOBJTuba : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    SourceId id() const override { return SourceId::Mapbar; }
    void tick() override { processDitu(); }
    // The page's address holds the page number: loading it again asks for the same page.
    bool askAgain() override;
    void runStarting() override { m_pageShown = false; }
    // A new search navigates first.
    void searchStarting() override;
    // The result list the scripts read; a page without it cannot be read at all.
    std::optional<QStringList> pageRequirements() const override {
        return QStringList{QStringLiteral("#olResult")};
    }

    // Its scripts select with the script library.
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // The per-tick operation ("process map").
    void processDitu();

private:
    // A search page of ours is shown and answers a change of its address.
    bool m_pageShown = false;
    // The search in hand goes to the page shown rather than loading it afresh.
    bool m_askShownPage = false;
};
