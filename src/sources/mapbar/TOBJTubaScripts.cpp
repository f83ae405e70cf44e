#include "sources/mapbar/TOBJTubaScripts.h"

#include "sources/PageAnswerScripts.h"
#include "sources/mapbar/MapbarSteps.h"
#include "util/JsEscape.h"

namespace {
const QString resultList = QStringLiteral("#olResult");
}

QString mapbarSearchAddress(const QString &baseUrl, const QString &city, const QString &district,
                            const QString &keyword) {
    const QString query = district.isEmpty() ? keyword : district + keyword;
    return baseUrl + QStringLiteral("/search/#c=") + city + QStringLiteral("&k=") + query +
           QStringLiteral("&pn=1&rn=10&wf=ls");
}

QString mapbarAskScript(const QString &address) {
    return markAskedScript(resultList) + QStringLiteral("location.href=\"") + jsStringContent(address) +
           QStringLiteral("\";");
}

QString mapbarReadScript() {
    return QStringLiteral("if(") + answeredExpression(resultList) + QStringLiteral("){") +
           QStringLiteral(
               R"js($("#olResult li").each( function(){ var t=$(this).find("h2 a")[0];)js"
               R"js(var a=$(this).find("p")[0];var p=$(this).find("p")[1];)js"
               R"js(var s=$(this).find("h2 a")[1];var title="";var addr="";var phone="";)js"
               R"js(var src="";if(t){title=t.innerText;};  if(p){phone=p.innerText};  )js"
               R"js(if(a){addr=a.innerText}; if(s){src=s.href};)js"
               R"js(app.setDataRow(title,phone,addr,src,"","");}); var next=null;)js"
               R"js($("div#pnBar a").each(function(){if(this.innerText==">"){ next=this; return false;}});)js"
               R"js(if(next){)js") +
           askScript(resultList, QStringLiteral("el.click();"), QStringLiteral("next")) +
           appUpdateStep(MapbarStep::PageTurned) + QStringLiteral(";}else{") +
           appUpdateStep(MapbarStep::Finished) + QStringLiteral(";}}");
}
