#include "So360Service.h"

#include "SimPageLibrary.h"
#include "SimRefusals.h"
#include "SimSettings.h"

namespace {

constexpr char htmlType[] = "text/html; charset=utf-8";

// The page's own script: submits the search box and follows the pager. The
// list sits in a container of no known name, as on the real page, where only
// the items, "查看全部结果" and the pager are known.
const char pageScript[] = R"js(
(function () {
  var results = document.getElementById("searchButton").nextElementSibling;
  var latest = 0;
  function show(query, page) {
    // Only the answer to the latest request is shown.
    var asked = ++latest;
    var request = new XMLHttpRequest();
    request.open("GET", "/old/search?q=" + encodeURIComponent(query) + "&pn=" + page);
    request.onload = function () { if (asked === latest) results.innerHTML = request.responseText; };
    request.send();
  }
  document.getElementById("searchButton").addEventListener("click", function () {
    results.setAttribute("data-query", document.getElementById("keywordTxt").value);
    show(results.getAttribute("data-query"), 1);
  });
  results.addEventListener("click", function (event) {
    var target = event.target;
    if (target.classList.contains("show-all-poi")) {
      results.classList.add("all-shown");
    } else if (target.tagName === "A" && target.hasAttribute("data-pn")) {
      event.preventDefault();
      show(results.getAttribute("data-query"), target.getAttribute("data-pn"));
    }
  });
})();
)js";

QString escaped(const QString &text) {
    return text.toHtmlEscaped();
}

QString pagerLink(int page, const QString &label) {
    return QStringLiteral("<a href=\"#\" data-pn=\"%1\">%2</a>").arg(page).arg(label);
}

QByteArray pageHtml() {
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>360地图</title>\n") +
            inlineScript(simDollarLibrary()) +
            QStringLiteral(
                "</head><body>\n"
                "<input id=\"keywordTxt\" type=\"text\"><button id=\"searchButton\">搜索</button>\n"
                "<div></div>\n") +
            inlineScript(QString::fromUtf8(pageScript)) + QStringLiteral("</body></html>\n"))
        .toUtf8();
}

} // namespace

SimQuery So360Service::queryOfSearchText(const QString &searchText) {
    QStringList parts = searchText.split(u' ');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    SimQuery query;
    if (parts.size() >= 3) {
        query.city = parts.at(0);
        query.district = parts.at(1);
        query.keyword = parts.mid(2).join(u' ').trimmed();
    } else if (parts.size() == 2) {
        query.city = parts.at(0);
        query.keyword = parts.at(1);
    } else if (parts.size() == 1) {
        query.keyword = parts.at(0);
    }
    return query;
}

QByteArray So360Service::resultsFragment(const SimResultPage &page) {
    QString html;
    for (const SimListing &listing : page.listings) {
        html += QStringLiteral("<div class=\"list_item_details\"><h4 class=\"list_item_title\">") +
                escaped(listing.name) + QStringLiteral("</h4>");
        html += QStringLiteral("<p class=\"list_item_address mt5\">地址：") + escaped(listing.address) +
                QStringLiteral("</p>");
        if (!listing.phone.isEmpty())
            html += QStringLiteral("<p class=\"poi_address tel\">") + escaped(listing.phone) +
                    QStringLiteral("</p>");
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("<div class=\"show-all-poi\">查看全部结果</div>\n<div class=\"list_page\">");
    if (page.hasPrevious())
        html += pagerLink(page.number - 1, QStringLiteral("上一页"));
    for (int number = 1; number <= page.pageCount; ++number)
        html += number == page.number ? QStringLiteral("<span>%1</span>").arg(number)
                                      : pagerLink(number, QString::number(number));
    if (page.hasNext())
        html += pagerLink(page.number + 1, QStringLiteral("下一页"));
    html += QStringLiteral("</div>\n");
    return html.toUtf8();
}

SimAnswer So360Service::answer(const SimRequest &request, const SimSettings &settings,
                               bool emptyResults) const {
    SimAnswer answer;
    answer.contentType = htmlType;
    if (request.path == QLatin1String("/old")) {
        answer.body = pageHtml();
        return answer;
    }
    const SimQuery query = queryOfSearchText(request.param(QStringLiteral("q")));
    const int page = pageNumberOf(request.param(QStringLiteral("pn")));
    answer.body = resultsFragment(simResultPage(query, settings.totalFor(query.keyword), page, emptyResults));
    return answer;
}

std::optional<SimAnswer> So360Service::faultAnswer(const SimRequest &request,
                                                   const SimSettings & /*settings*/,
                                                   const SimFaults &faults) const {
    if (std::optional<SimAnswer> refused = SimRefusals::pageRefusal(name(), request, faults))
        return refused;
    if (!faults.changedPage || request.path != QLatin1String("/old"))
        return std::nullopt;
    SimAnswer answer;
    answer.contentType = htmlType;
    answer.body =
        SimRefusals::renamed(pageHtml(), {{"keywordTxt", "search-keyword"}, {"searchButton", "search-go"}});
    return answer;
}
