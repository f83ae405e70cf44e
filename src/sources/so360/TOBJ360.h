#pragma once

#include "sources/SourceDriver.h"

// "TOBJ 360": the driver of 360 Maps (source B), through the site's older page.
// It types the search into the page, waits for the page's answer, reports the
// shown result page and clicks on to the next one; the search ends on the last
// page. A page that never answers is the run's stall watch's.
// Step numbers and inherited names: docs/glossary.md.
class TOBJ360 : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    SourceId id() const override { return SourceId::So360; }
    // The result list adds "详情" links to titles and a label to addresses.
    void tidyListing(QString &title, QString &address) const override;
    bool askAgain() override;
    void tick() override { processDitu360(); }
    // The keyword box and button the search script uses.
    std::optional<QStringList> pageRequirements() const override {
        return QStringList{QStringLiteral("#keywordTxt"), QStringLiteral("#searchButton")};
    }

    // Its scripts select with the script library.
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // The per-tick operation ("process map 360").
    void processDitu360();
};
