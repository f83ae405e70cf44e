#include "CityTable.h"

#include <algorithm>

#include "SimRandom.h"

#include <QList>

namespace {

const QList<SimCity> &knownCities() {
    static const QList<SimCity> cities = {
        {QStringLiteral("北京市"),
         116.407526,
         39.904030,
         QStringLiteral("010"),
         {QStringLiteral("朝阳区"), QStringLiteral("海淀区"), QStringLiteral("东城区"),
          QStringLiteral("西城区"), QStringLiteral("丰台区"), QStringLiteral("通州区")}},
        {QStringLiteral("上海市"),
         121.473701,
         31.230416,
         QStringLiteral("021"),
         {QStringLiteral("浦东新区"), QStringLiteral("黄浦区"), QStringLiteral("徐汇区"),
          QStringLiteral("静安区"), QStringLiteral("闵行区"), QStringLiteral("杨浦区")}},
        {QStringLiteral("广州市"),
         113.264385,
         23.129112,
         QStringLiteral("020"),
         {QStringLiteral("天河区"), QStringLiteral("越秀区"), QStringLiteral("海珠区"),
          QStringLiteral("荔湾区"), QStringLiteral("白云区"), QStringLiteral("番禺区")}},
        {QStringLiteral("深圳市"),
         114.057868,
         22.543099,
         QStringLiteral("0755"),
         {QStringLiteral("福田区"), QStringLiteral("南山区"), QStringLiteral("罗湖区"),
          QStringLiteral("宝安区"), QStringLiteral("龙岗区"), QStringLiteral("龙华区")}},
        {QStringLiteral("天津市"),
         117.200983,
         39.084158,
         QStringLiteral("022"),
         {QStringLiteral("和平区"), QStringLiteral("河西区"), QStringLiteral("南开区"),
          QStringLiteral("滨海新区")}},
        {QStringLiteral("重庆市"),
         106.551556,
         29.563009,
         QStringLiteral("023"),
         {QStringLiteral("渝中区"), QStringLiteral("江北区"), QStringLiteral("南岸区"),
          QStringLiteral("沙坪坝区"), QStringLiteral("九龙坡区")}},
        {QStringLiteral("成都市"),
         104.066541,
         30.572269,
         QStringLiteral("028"),
         {QStringLiteral("锦江区"), QStringLiteral("青羊区"), QStringLiteral("武侯区"),
          QStringLiteral("成华区"), QStringLiteral("金牛区")}},
        {QStringLiteral("杭州市"),
         120.155070,
         30.274085,
         QStringLiteral("0571"),
         {QStringLiteral("西湖区"), QStringLiteral("上城区"), QStringLiteral("拱墅区"),
          QStringLiteral("滨江区"), QStringLiteral("余杭区")}},
        {QStringLiteral("武汉市"),
         114.305393,
         30.593099,
         QStringLiteral("027"),
         {QStringLiteral("江汉区"), QStringLiteral("江岸区"), QStringLiteral("武昌区"),
          QStringLiteral("洪山区"), QStringLiteral("汉阳区")}},
        {QStringLiteral("南京市"),
         118.796877,
         32.060255,
         QStringLiteral("025"),
         {QStringLiteral("玄武区"), QStringLiteral("秦淮区"), QStringLiteral("鼓楼区"),
          QStringLiteral("建邺区"), QStringLiteral("江宁区")}},
        {QStringLiteral("西安市"),
         108.940175,
         34.341568,
         QStringLiteral("029"),
         {QStringLiteral("雁塔区"), QStringLiteral("碑林区"), QStringLiteral("莲湖区"),
          QStringLiteral("新城区"), QStringLiteral("未央区")}},
        {QStringLiteral("苏州市"),
         120.585315,
         31.298886,
         QStringLiteral("0512"),
         {QStringLiteral("姑苏区"), QStringLiteral("吴中区"), QStringLiteral("相城区"),
          QStringLiteral("虎丘区")}},
        {QStringLiteral("长沙市"),
         112.938814,
         28.228209,
         QStringLiteral("0731"),
         {QStringLiteral("芙蓉区"), QStringLiteral("天心区"), QStringLiteral("岳麓区"),
          QStringLiteral("开福区"), QStringLiteral("雨花区")}},
        {QStringLiteral("郑州市"),
         113.625368,
         34.746600,
         QStringLiteral("0371"),
         {QStringLiteral("金水区"), QStringLiteral("二七区"), QStringLiteral("中原区"),
          QStringLiteral("管城回族区")}},
        {QStringLiteral("青岛市"),
         120.382639,
         36.067082,
         QStringLiteral("0532"),
         {QStringLiteral("市南区"), QStringLiteral("市北区"), QStringLiteral("李沧区"),
          QStringLiteral("崂山区")}},
        {QStringLiteral("厦门市"),
         118.089425,
         24.479834,
         QStringLiteral("0592"),
         {QStringLiteral("思明区"), QStringLiteral("湖里区"), QStringLiteral("集美区"),
          QStringLiteral("海沧区")}},
        {QStringLiteral("沈阳市"),
         123.431474,
         41.805698,
         QStringLiteral("024"),
         {QStringLiteral("和平区"), QStringLiteral("沈河区"), QStringLiteral("皇姑区"),
          QStringLiteral("铁西区")}},
        {QStringLiteral("昆明市"),
         102.832891,
         24.880095,
         QStringLiteral("0871"),
         {QStringLiteral("五华区"), QStringLiteral("盘龙区"), QStringLiteral("官渡区"),
          QStringLiteral("西山区")}},
    };
    return cities;
}

SimCity derivedCity(const QString &name) {
    // Somewhere in the populated east of China, stable for the name.
    SimRandom random(SimRandom::hashText(name));
    SimCity city;
    city.name = name;
    city.longitude = random.between(104.0, 121.0);
    city.latitude = random.between(22.5, 40.0);
    city.areaCode = QStringLiteral("0") + QString::number(530 + random.below(400));
    const QString stem = name.endsWith(u'市') ? name.chopped(1) : name;
    city.districts = {stem + QStringLiteral("城区"), QStringLiteral("经济开发区"), QStringLiteral("高新区"),
                      QStringLiteral("新城区")};
    return city;
}

} // namespace

SimCity simCityNamed(const QString &name) {
    for (const SimCity &city : knownCities()) {
        if (city.name == name)
            return city;
    }
    return derivedCity(name);
}

bool simCityIsKnown(const QString &name) {
    const QList<SimCity> &known = knownCities();
    return std::any_of(known.cbegin(), known.cend(), [&](const SimCity &city) { return city.name == name; });
}

void splitRegion(const QString &region, QString *city, QString *district) {
    for (const SimCity &known : knownCities()) {
        if (region.startsWith(known.name)) {
            *city = known.name;
            *district = region.mid(known.name.size());
            return;
        }
    }
    const qsizetype cityEnd = region.indexOf(u'市');
    if (cityEnd > 0 && cityEnd + 1 < region.size()) {
        *city = region.left(cityEnd + 1);
        *district = region.mid(cityEnd + 1);
        return;
    }
    *city = region;
    district->clear();
}

const QStringList &simRoadNames() {
    static const QStringList roads = {
        QStringLiteral("人民路"), QStringLiteral("中山路"),   QStringLiteral("解放路"),
        QStringLiteral("建设路"), QStringLiteral("新华路"),   QStringLiteral("和平路"),
        QStringLiteral("长江路"), QStringLiteral("文化路"),   QStringLiteral("朝阳路"),
        QStringLiteral("东风路"), QStringLiteral("胜利路"),   QStringLiteral("青年路"),
        QStringLiteral("学府路"), QStringLiteral("工业大道"), QStringLiteral("滨江路"),
        QStringLiteral("南湖路"), QStringLiteral("北京路"),   QStringLiteral("光明街"),
        QStringLiteral("幸福路"), QStringLiteral("商业街"),
    };
    return roads;
}
