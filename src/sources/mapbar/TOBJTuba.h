#pragma once

#include "sources/SourceDriver.h"

// "TOBJ Tuba": the driver of Mapbar (图吧, source F), through its search page.
// Every search starts by navigating to its own address; each tick then reports
// the shown results and clicks on to the next page.
// Step numbers and inherited names: docs/glossary.md.
class TOBJTuba : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    SourceId id() const override { return SourceId::Mapbar; }
    void tick() override { processDitu(); }
    // A new search navigates first.
    void searchStarting() override;
    // Its pages are checked for refusals and verification. A result page
    // without results may lack the result list, so no element is required.
    std::optional<QStringList> pageRequirements() const override { return QStringList(); }

    // Its scripts select with the script library.
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // The per-tick operation ("process map").
    void processDitu();

    static constexpr int watchdogLimit = 5;
};
