#include "MapbarService.h"

#include "SimPageLibrary.h"
#include "SimRefusals.h"
#include "SimSettings.h"

namespace {

constexpr char htmlType[] = "text/html; charset=utf-8";

// The page's own script: follows the fragment and turns ">" into a new one.
const char pageScript[] = R"js(
(function () {
  var list = document.getElementById("olResult");
  var pager = document.getElementById("pnBar");
  function fragment() {
    var values = {};
    var text = location.hash.substring(1);
    try { text = decodeURIComponent(text); } catch (e) {}
    text.split("&").forEach(function (pair) {
      var equals = pair.indexOf("=");
      if (equals > 0) values[pair.substring(0, equals)] = pair.substring(equals + 1);
    });
    return values;
  }
  var latest = 0;
  function show() {
    var values = fragment();
    var asked = ++latest;
    // A new search never shows the previous one's results.
    list.innerHTML = "";
    pager.innerHTML = "";
    if (!values.c || !values.k) return;
    var request = new XMLHttpRequest();
    request.open("GET", "/search/list?c=" + encodeURIComponent(values.c) + "&k=" + encodeURIComponent(values.k) +
                 "&pn=" + encodeURIComponent(values.pn || "1"));
    request.onload = function () {
      // Only the answer to the latest request is shown.
      if (asked !== latest) return;
      var parts = request.responseText.split("<!--pager-->");
      list.innerHTML = parts[0];
      pager.innerHTML = parts[1] || "";
    };
    request.send();
  }
  pager.addEventListener("click", function (event) {
    var target = event.target;
    if (target.tagName !== "A") return;
    event.preventDefault();
    var values = fragment();
    location.hash = "c=" + values.c + "&k=" + values.k + "&pn=" + target.getAttribute("data-pn") +
                    "&rn=10&wf=ls";
  });
  window.addEventListener("hashchange", show);
  show();
})();
)js";

QString escaped(const QString &text) {
    return text.toHtmlEscaped();
}

QString pagerLink(int page, const QString &label) {
    return QStringLiteral("<a href=\"#\" data-pn=\"%1\">%2</a>").arg(page).arg(escaped(label));
}

QByteArray pageHtml() {
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>图吧搜索</title>\n") +
            inlineScript(simDollarLibrary()) +
            QStringLiteral("</head><body>\n<ul id=\"olResult\"></ul>\n<div id=\"pnBar\"></div>\n") +
            inlineScript(QString::fromUtf8(pageScript)) + QStringLiteral("</body></html>\n"))
        .toUtf8();
}

} // namespace

SimQuery MapbarService::queryOf(const QString &city, const QString &query) {
    SimQuery simQuery{city, QString(), query};
    for (qsizetype i = 1; i + 1 < query.size(); ++i) {
        const QChar c = query.at(i);
        if (c == u'区' || c == u'县' || c == u'旗') {
            simQuery.district = query.left(i + 1);
            simQuery.keyword = query.mid(i + 1);
            break;
        }
    }
    return simQuery;
}

QByteArray MapbarService::resultsFragment(const SimResultPage &page) {
    QString html;
    for (const SimListing &listing : page.listings) {
        html += QStringLiteral("<li><h2><a href=\"/poi/%1\">%2</a> <a href=\"/poi/%1/detail\">详情</a></h2>")
                    .arg(escaped(listing.id), escaped(listing.name));
        html += QStringLiteral("<p>") + escaped(listing.address) + QStringLiteral("</p><p>") +
                escaped(listing.phone) + QStringLiteral("</p></li>\n");
    }
    html += QStringLiteral("<!--pager-->");
    if (page.hasPrevious())
        html += pagerLink(page.number - 1, QStringLiteral("<"));
    for (int number = 1; number <= page.pageCount; ++number)
        html += number == page.number ? QStringLiteral("<span>%1</span>").arg(number)
                                      : pagerLink(number, QString::number(number));
    if (page.hasNext())
        html += pagerLink(page.number + 1, QStringLiteral(">"));
    return html.toUtf8();
}

SimAnswer MapbarService::answer(const SimRequest &request, const SimSettings &settings,
                                bool emptyResults) const {
    SimAnswer answer;
    answer.contentType = htmlType;
    if (request.path == QLatin1String("/search/")) {
        answer.body = pageHtml();
        return answer;
    }
    const SimQuery query = queryOf(request.param(QStringLiteral("c")), request.param(QStringLiteral("k")));
    const int page = pageNumberOf(request.param(QStringLiteral("pn")));
    answer.body = resultsFragment(simResultPage(query, settings.totalFor(query.keyword), page, emptyResults));
    return answer;
}

std::optional<SimAnswer> MapbarService::faultAnswer(const SimRequest &request,
                                                    const SimSettings & /*settings*/,
                                                    const SimFaults &faults) const {
    if (std::optional<SimAnswer> refused = SimRefusals::pageRefusal(name(), request, faults))
        return refused;
    if (!faults.changedPage || request.path != QLatin1String("/search/"))
        return std::nullopt;
    SimAnswer answer;
    answer.contentType = htmlType;
    answer.body = SimRefusals::renamed(pageHtml(), {{"olResult", "result-list"}, {"pnBar", "page-bar"}});
    return answer;
}
