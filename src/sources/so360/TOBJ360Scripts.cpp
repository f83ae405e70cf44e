#include "sources/so360/TOBJ360Scripts.h"

#include "sources/PageAnswerScripts.h"
#include "sources/so360/So360Steps.h"
#include "util/JsEscape.h"

namespace {
// The page's result items: the answer to a search or a page turn is read from
// them, as no container of theirs is known.
const QString resultItems = QStringLiteral("div.list_item_details");
} // namespace

QString so360SearchScript(const QString &city, const QString &district, const QString &keyword) {
    return QStringLiteral(R"js($("#keywordTxt").val(")js") + jsStringContent(city) + u' ' +
           jsStringContent(district) + u' ' + jsStringContent(keyword) + u' ' +
           QStringLiteral(R"js("); )js") +
           askItemsScript(resultItems, QStringLiteral(R"js($("#searchButton").click();)js")) +
           appUpdateStep(So360Step::Reporting) + QStringLiteral(";");
}

QString so360ReadScript() {
    return QStringLiteral("if(") + itemsAnsweredExpression(resultItems) + QStringLiteral("){") +
           QStringLiteral(
               R"js($("div.list_item_details").each( function(){ var t=$(this).find("h4[class='list_item_title']")[0];)js"
               R"js(var a=$(this).find("p[class^='list_item_address']")[0];)js"
               R"js(var p=$(this).find("p[class^='poi_address']")[0];)js"
               R"js(var title="";var addr="";var phone="";if(t){title=t.innerText};  if(p){phone=p.innerText};  )js"
               R"js(if(a){addr=a.innerText}; app.setDataRow(title,phone,addr,"","","");});  )js"
               R"js($("div.show-all-poi").click(); var next=null;)js"
               R"js($("div[class='list_page'] a").each(function(){)js"
               R"js(if(this.innerText=="下一页"){ next=this; return false;}});)js"
               R"js(if(next){)js") +
           askItemsScript(resultItems, QStringLiteral("el.click();"), QStringLiteral("next")) +
           appUpdateStep(So360Step::PageTurned) + QStringLiteral(";}else{") +
           appUpdateStep(So360Step::Finished) + QStringLiteral(";}}");
}
