#include "sources/sogou/TOBJSogouScripts.h"

#include "sources/PageAnswerScripts.h"
#include "sources/sogou/SogouSteps.h"
#include "util/JsEscape.h"

namespace {
const QString resultArea = QStringLiteral("#searchResult");
const QString loadingText = QStringLiteral("正在加载数据");

QString submitScript() {
    return askScript(resultArea, QStringLiteral(R"js($j("#map_submit").click();)js"));
}
} // namespace

QString sogouRecoveryScript() {
    return QStringLiteral("if(!") + answeredExpression(resultArea, loadingText) + QStringLiteral("){") +
           submitScript() + appUpdateStep(SogouStep::Resubmitted) + QStringLiteral(";}");
}

QString sogouTakeLibraryScript() {
    return QStringLiteral(R"js(if(!$j){var $j=$.noConflict();})js");
}

QString sogouLibraryCheckScript() {
    return QStringLiteral("if(!$j){") + appUpdateStep(SogouStep::LibraryMissing) + QStringLiteral(";};");
}

QString sogouCityScript(const QString &city) {
    return QStringLiteral(R"js($j("#query").val(")js") + jsStringContent(city) +
           QStringLiteral(R"js("); $j("#map_submit").click();)js") + appUpdateStep(SogouStep::CitySubmitted) +
           QStringLiteral(";");
}

QString sogouQueryScript(const QString &city, const QString &district, const QString &keyword) {
    const QString cityText = jsStringContent(city);
    const QString districtText = jsStringContent(district);
    const QString keywordText = jsStringContent(keyword);
    return QStringLiteral(R"js(var city=$j("#cityBox").text(); if(")js") + cityText +
           QStringLiteral(R"js(".lastIndexOf(city)>=0){)js") + QStringLiteral(R"js( $j("#query").val(")js") +
           districtText + u' ' + keywordText + u' ' + QStringLiteral(R"js("); )js") + submitScript() +
           appUpdateStep(SogouStep::Reporting) + QStringLiteral(";    }else{ ") +
           QStringLiteral(R"js( $j("#query").val(")js") + cityText + u' ' + districtText + u' ' +
           keywordText + u' ' + QStringLiteral(R"js("); $j("#map_submit").click();  )js") +
           QStringLiteral("};");
}

QString sogouReadScript() {
    return QStringLiteral("if(") + answeredExpression(resultArea, loadingText) + QStringLiteral("){") +
           QStringLiteral(R"js(if($j("#searchResult div.morebtn").length>0){)js") +
           askScript(resultArea, QStringLiteral("$j(el).click();"),
                     QStringLiteral(R"js($j("#searchResult div.morebtn")[0])js")) +
           QStringLiteral(
               R"js(})js"
               R"js(else {$j("#searchResult div.rstOne").each( function(){ )js"
               R"js(var t=$j(this).find("div[class='title']")[0];)js"
               R"js(var a=$j(this).find(".address.apfloat.apright")[0];)js"
               R"js(var p=$j(this).find(".phone.apfloat.apright")[0];)js"
               R"js(var title="";var addr="";var phone="";if(t){title=t.firstChild.innerText;})js"
               R"js(if(p){phone=p.innerText};if(a){addr=a.innerText}; app.setDataRow(title,phone,addr,"","","");})js"
               R"js(); )js"
               R"js(if($j("#nextpage").length>0){)js") +
           askScript(resultArea, QStringLiteral("$j(el).click();"),
                     QStringLiteral(R"js($j("#nextpage")[0])js")) +
           appUpdateStep(SogouStep::PageTurned) + QStringLiteral(";}else{") +
           appUpdateStep(SogouStep::Finished) + QStringLiteral(";}}}");
}
