#include "SogouService.h"

#include "SimPageLibrary.h"
#include "SimRefusals.h"
#include "SimSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char htmlType[] = "text/html; charset=utf-8";
constexpr char jsonType[] = "application/json; charset=utf-8";

// A page whose $ is no jQuery: an element lookup by id, as older sites had.
const char plainDollar[] = "window.$ = function (id) { return document.getElementById(id); };";

// The page's own script. It keeps to its own variables, so it works whichever
// $ the page holds at the moment.
const char pageScript[] = R"js(
(function () {
  var cityBox = document.getElementById("cityBox");
  var query = document.getElementById("query");
  var result = document.getElementById("searchResult");
  var city = "";
  var text = "";
  var searches = 0;
  var latest = 0;
  function load(page, all, stalled) {
    // Only the answer to the latest request is shown.
    var asked = ++latest;
    var request = new XMLHttpRequest();
    request.open("GET", "/sogou/search?q=" + encodeURIComponent(text) + "&city=" + encodeURIComponent(city) +
                 "&pn=" + page + "&all=" + (all ? 1 : 0));
    request.onload = function () {
      if (stalled || asked !== latest) return;
      var answer = JSON.parse(request.responseText);
      city = answer.city;
      cityBox.textContent = answer.label;
      result.innerHTML = answer.html;
      // As a property handler, so that a jQuery click on the link reaches it too.
      ["nextpage", "prepage"].forEach(function (id) {
        var link = document.getElementById(id);
        if (link) link.onclick = function () { load(Number(link.getAttribute("data-pn")), false); return false; };
      });
    };
    request.send();
  }
  document.getElementById("map_submit").addEventListener("click", function () {
    text = query.value;
    // A late page clears its result area and shows nothing until the answer.
    result.textContent = loadingText;
    // A place name switches the city at once; the label follows with the answer.
    if (text.charAt(text.length - 1) !== " ") city = text.split(" ").pop();
    // In the stall mode the answer to every stallEvery-th search (a place name
    // is none) never shows; submitting it again helps.
    var stalled = false;
    if (stallEvery > 0 && text.charAt(text.length - 1) === " ") {
      searches += 1;
      stalled = searches % stallEvery === 0;
    }
    load(1, false, stalled);
  });
  result.addEventListener("click", function (event) {
    var target = event.target;
    if (target.classList.contains("morebtn")) {
      load(Number(target.getAttribute("data-pn")), true);
    }
  });
})();
)js";

QString escaped(const QString &text) {
    return text.toHtmlEscaped();
}

} // namespace

SogouService::Search SogouService::searchOf(const QString &text, const QString &currentCity) {
    Search search;
    QStringList parts = text.split(u' ');
    if (!text.endsWith(u' ')) {
        // "北京市", or "广东省 广州市" from a province-qualified city.
        search.city = parts.last().trimmed();
        search.cityOnly = true;
        return search;
    }
    parts.removeLast();
    search.city = currentCity;
    if (parts.size() >= 3) {
        search.city = parts.mid(0, parts.size() - 2).join(u' ').trimmed();
        parts = parts.mid(parts.size() - 2);
    }
    search.query.city = search.city;
    search.query.district = parts.size() == 2 ? parts.at(0) : QString();
    search.query.keyword = parts.last();
    return search;
}

QString SogouService::cityLabel(const QString &city) {
    QString label = city.mid(city.lastIndexOf(u' ') + 1);
    if (label.size() > 2 && label.endsWith(u'市'))
        label.chop(1);
    return label;
}

QByteArray SogouService::resultsFragment(const SimResultPage &page, const QString &district, bool showAll) {
    // The first page of a district search offers its results behind a "more"
    // button; a city-wide search shows them at once.
    if (page.number == 1 && !showAll && !district.isEmpty() && !page.listings.isEmpty())
        return QByteArrayLiteral("<div class=\"morebtn\" data-pn=\"1\">查看更多结果</div>");
    QString html;
    for (const SimListing &listing : page.listings) {
        html += QStringLiteral("<div class=\"rstOne\"><div class=\"title\"><a href=\"#\">") +
                escaped(listing.name) + QStringLiteral("</a><span>详情</span></div>");
        html += QStringLiteral("<div class=\"address apfloat apright\">") + escaped(listing.address) +
                QStringLiteral("</div>");
        if (!listing.phone.isEmpty())
            html += QStringLiteral("<div class=\"phone apfloat apright\">") + escaped(listing.phone) +
                    QStringLiteral("</div>");
        html += QStringLiteral("</div>\n");
    }
    if (page.hasPrevious())
        html += QStringLiteral("<a id=\"prepage\" href=\"#\" data-pn=\"%1\">上一页</a>").arg(page.number - 1);
    if (page.hasNext())
        html +=
            QStringLiteral("<a id=\"nextpage\" href=\"#\" data-pn=\"%1\">下一页</a>").arg(page.number + 1);
    return html.toUtf8();
}

SimAnswer SogouService::pageAnswer(bool loadingText) const {
    const QString dollar = m_jqueryDollar ? simDollarLibrary() : QString::fromLatin1(plainDollar);
    SimAnswer answer;
    answer.contentType = htmlType;
    answer.body =
        (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>搜狗地图</title>\n") +
         inlineScript(dollar) +
         QStringLiteral("</head><body>\n<div id=\"cityBox\"></div>\n"
                        "<input id=\"query\" type=\"text\"><button id=\"map_submit\">搜索</button>\n"
                        "<div id=\"searchResult\"></div>\n") +
         inlineScript(QStringLiteral("var stallEvery = %1; var loadingText = \"%2\";")
                          .arg(m_stallEvery.load())
                          .arg(loadingText ? QStringLiteral("正在加载数据...") : QString())) +
         inlineScript(QString::fromUtf8(pageScript)) + QStringLiteral("</body></html>\n"))
            .toUtf8();
    return answer;
}

SimAnswer SogouService::modeAnswer(const SimRequest &request) const {
    const QString dollar = request.param(QStringLiteral("dollar"));
    if (dollar == QLatin1String("jquery") || dollar == QLatin1String("plain"))
        m_jqueryDollar = dollar == QLatin1String("jquery");
    const QString home = request.param(QStringLiteral("home"));
    if (home == QLatin1String("0") || home == QLatin1String("1"))
        m_home = home == QLatin1String("1");
    if (request.hasParam(QStringLiteral("stall")))
        m_stallEvery = std::max(0, request.param(QStringLiteral("stall")).toInt());
    SimAnswer answer;
    answer.contentType = "text/plain; charset=utf-8";
    answer.body = QStringLiteral("home=%1&dollar=%2&stall=%3\n")
                      .arg(m_home ? 1 : 0)
                      .arg(m_jqueryDollar ? QStringLiteral("jquery") : QStringLiteral("plain"))
                      .arg(m_stallEvery.load())
                      .toUtf8();
    return answer;
}

SimAnswer SogouService::answer(const SimRequest &request, const SimSettings &settings,
                               bool emptyResults) const {
    if (request.path == QLatin1String("/") || request.path == QLatin1String("/sogou/"))
        return pageAnswer();
    if (request.path == QLatin1String("/sogou/mode"))
        return modeAnswer(request);
    const Search search = searchOf(request.param(QStringLiteral("q")), request.param(QStringLiteral("city")));
    QByteArray html;
    if (!search.cityOnly) {
        const SimResultPage page =
            simResultPage(search.query, settings.totalFor(search.query.keyword),
                          pageNumberOf(request.param(QStringLiteral("pn"))), emptyResults);
        html = resultsFragment(page, search.query.district,
                               request.param(QStringLiteral("all")) == QLatin1String("1"));
    }
    const QJsonObject body{
        {QStringLiteral("city"), search.city},
        {QStringLiteral("label"), cityLabel(search.city)},
        {QStringLiteral("html"), QString::fromUtf8(html)},
    };
    SimAnswer answer;
    answer.contentType = jsonType;
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return answer;
}

std::optional<SimAnswer> SogouService::faultAnswer(const SimRequest &request,
                                                   const SimSettings & /*settings*/,
                                                   const SimFaults &faults) const {
    if (std::optional<SimAnswer> refused = SimRefusals::pageRefusal(name(), request, faults))
        return refused;
    if (!isPage(request) || (!faults.changedPage && faults.lateMaxMs == 0))
        return std::nullopt;
    SimAnswer answer = pageAnswer(faults.lateMaxMs == 0);
    if (!faults.changedPage)
        return answer;
    answer.body = SimRefusals::renamed(answer.body, {{"cityBox", "city-label"},
                                                     {"query", "search-text"},
                                                     {"map_submit", "search-go"},
                                                     {"searchResult", "result-panel"}});
    return answer;
}
