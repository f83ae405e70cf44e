#include "sources/amap/AmapScripts.h"

#include "sources/amap/AmapSteps.h"
#include "util/JsEscape.h"

#include <QRegularExpression>

namespace {

// The listing's address: district and address, with the city in front unless
// the address already names it.
QString poiAddress() {
    return QStringLiteral("var addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi.cityname)<0){addr="
                          "poi.cityname+addr;};");
}

// Reports one listing; its link is the web map's place page.
QString setDataRow(const QString &webBase) {
    return QStringLiteral("app.setDataRow(poi.name, poi.tel, addr,\"") + jsStringContent(webBase) +
           QStringLiteral("/place/\"+poi.id ,poi.location.lng+\"\",poi.location.lat+\"\");  ");
}

// An "error" answer (its result is the service's info text) moves the step on
// as an empty answer does, and tells the driver which request it was, so that
// a refusal is not taken for the end of the results.
QString reportError(int step, const char *phase, int pageIndex) {
    return QStringLiteral("else if(status==\"error\"){") + appUpdateStep(step) +
           QStringLiteral(";app.reportRefusal(result+\"\",\"") + QLatin1String(phase) + QLatin1Char(':') +
           QString::number(pageIndex) + QStringLiteral("\");}");
}

// Places of another city on the page are counted, not kept.
QString leftOutOfCity() {
    return QStringLiteral("if(others>0){app.leftOutOfCity(others+\"\");}");
}

// Only a listing of the searched city is taken: "南京" and "南京市" are one
// city, a listing without a city name is given the benefit of the doubt.
QString sameCity(const QString &city) {
    const QString c = jsStringContent(city);
    return QStringLiteral("if(!poi.cityname||poi.cityname.indexOf('") + c + QStringLiteral("')==0||'") + c +
           QStringLiteral("'.indexOf(poi.cityname)==0)");
}

} // namespace

QString amapCitySearchScript(int pageIndex, const QString &city, const QString &keyword,
                             const QString &webBase) {
    return QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral("var placeSearch = new AMap.PlaceSearch({ ") +
           QStringLiteral("pageSize: 50,pageIndex: ") + QString::number(pageIndex) +
           QStringLiteral(",extensions:\"all\",citylimit:true,city:'") + jsStringContent(city) +
           QStringLiteral("'});") + QStringLiteral("placeSearch.search('") + jsStringContent(keyword) +
           QStringLiteral("', function(status, result) {") +
           QStringLiteral(" if(result.info==\"OK\" && result.poiList.count>0&& result.poiList.count<800){") +
           // A page past the last one answers with no places: the search is
           // through, unless the pages so far hold fewer than the count.
           QStringLiteral("if(result.poiList.pois.length==0){if(") + QString::number((pageIndex - 1) * 50) +
           QStringLiteral("<result.poiList.count){") + appUpdateStep(AmapStep::SearchCut) +
           QStringLiteral(";}else{") + appUpdateStep(AmapStep::SearchDone) + QStringLiteral(";}}") +
           QStringLiteral("var others=0;for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") + sameCity(city) + QStringLiteral("{") +
           poiAddress() + setDataRow(webBase) + QStringLiteral("}else{others++;}}") + leftOutOfCity() +
           QStringLiteral("}") +
           QStringLiteral("else if(result.info==\"OK\" && result.poiList.count>=800){") +
           appUpdateStep(AmapStep::AreasWanted) + QStringLiteral(";}") +
           reportError(AmapStep::SearchDone, amapCityPhase, pageIndex) + QStringLiteral("else{") +
           appUpdateStep(AmapStep::SearchDone) + QStringLiteral(";}") + QStringLiteral(" });});");
}

QString amapAreaSearchScript(const QString &city) {
    return QStringLiteral("AMap.plugin('AMap.DistrictSearch', function (){") +
           QStringLiteral(
               " var districtSearch = new AMap.DistrictSearch({level: 'biz_area', subdistrict: 2});") +
           QStringLiteral(" districtSearch.search('") + jsStringContent(city) +
           QStringLiteral("', function(status, result) { ") +
           QStringLiteral("if(status==\"error\"){app.reportRefusal(result+\"\",\"") +
           QLatin1String(amapAreasPhase) + QStringLiteral(":0\");}") +
           QStringLiteral(" if(result.districtList&&result.districtList.length==1&&result.districtList[0]."
                          "districtList){") +
           QStringLiteral("   for(var i=0;i<result.districtList[0].districtList.length;i++){") +
           QStringLiteral("     var area=result.districtList[0].districtList[i];") +
           QStringLiteral("if(area.districtList){") +
           QStringLiteral("  for(var j=0;j<area.districtList.length;j++){") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,area.name,area.districtList[j].name,"
                          "area.districtList[j].center.lng+'',area.districtList[j].center.lat+''); }") +
           QStringLiteral("}else{") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,\"NA\",area.name,area.center.lng+'',"
                          "area.center.lat+'');") +
           QStringLiteral("}") + QStringLiteral(" }") + QStringLiteral(" }") + QStringLiteral("})}); ") +
           appUpdateStep(AmapStep::NextArea) + QStringLiteral(";");
}

QString amapNearbySearchScript(int pageIndex, const QString &keyword, const QString &lng, const QString &lat,
                               const QString &areaCity, const QString &webBase) {
    return QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral(" var placeSearch = new AMap.PlaceSearch({ pageSize: 50,pageIndex: ") +
           QString::number(pageIndex) + QStringLiteral(",extensions:\"all\"});") +
           QStringLiteral("placeSearch.searchNearBy('") + jsStringContent(keyword) +
           QStringLiteral("', new AMap.LngLat(") + scriptNumber(lng) + QStringLiteral(", ") +
           scriptNumber(lat) + QStringLiteral("), 6000, function(status, result) {") +
           QStringLiteral(" if(result.info==\"OK\" && result.poiList.pois.length>0){") +
           QStringLiteral("var others=0;for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") + QStringLiteral("if((poi.cityname==\"") +
           jsStringContent(areaCity) + QStringLiteral("\") ){") + poiAddress() + setDataRow(webBase) +
           QStringLiteral("}else{others++;}") + QStringLiteral("}") + leftOutOfCity() + QStringLiteral("}") +
           reportError(AmapStep::NextArea, amapAreaPhase, pageIndex) + QStringLiteral("else{") +
           appUpdateStep(AmapStep::NextArea) + QStringLiteral(";}") + QStringLiteral(" });});");
}

QString scriptNumber(const QString &text) {
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return decimal.match(text).hasMatch() ? text : QStringLiteral("NaN");
}
