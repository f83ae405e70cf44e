#include "ListingGenerator.h"

#include "CityTable.h"
#include "PhoneText.h"
#include "SimRandom.h"
#include "SimWorld.h"

#include <QHash>
#include <optional>
#include <tuple>

namespace {

const QStringList &brandNames() {
    static const QStringList brands = {
        QStringLiteral("老王"),   QStringLiteral("金鼎"), QStringLiteral("福满楼"), QStringLiteral("鸿运"),
        QStringLiteral("好再来"), QStringLiteral("乐家"), QStringLiteral("华美"),   QStringLiteral("新世纪"),
        QStringLiteral("东方"),   QStringLiteral("顺发"), QStringLiteral("金沙"),   QStringLiteral("宏达"),
        QStringLiteral("恒信"),   QStringLiteral("利民"), QStringLiteral("万家"),   QStringLiteral("永和"),
        QStringLiteral("同福"),   QStringLiteral("聚贤"), QStringLiteral("喜洋洋"), QStringLiteral("大红袍"),
        QStringLiteral("湘味"),   QStringLiteral("川香"), QStringLiteral("粤海"),   QStringLiteral("兴隆"),
        QStringLiteral("德顺"),   QStringLiteral("博雅"), QStringLiteral("佳美"),   QStringLiteral("诚信"),
        QStringLiteral("安居"),   QStringLiteral("美居"), QStringLiteral("时代"),   QStringLiteral("龙腾"),
        QStringLiteral("凤凰"),   QStringLiteral("锦绣"), QStringLiteral("盛世"),   QStringLiteral("天和"),
        QStringLiteral("瑞丰"),   QStringLiteral("嘉禾"), QStringLiteral("金福"),   QStringLiteral("百味"),
    };
    return brands;
}

// What a business of that trade calls itself after its brand.
QStringList tradeWords(const QString &keyword) {
    static const QHash<QString, QStringList> trades = {
        {QStringLiteral("餐饮"),
         {QStringLiteral("家常菜"), QStringLiteral("火锅"), QStringLiteral("酒家"), QStringLiteral("面馆"),
          QStringLiteral("烧烤"), QStringLiteral("饺子馆"), QStringLiteral("茶餐厅"),
          QStringLiteral("快餐")}},
        {QStringLiteral("装修"),
         {QStringLiteral("装饰工程"), QStringLiteral("装饰设计"), QStringLiteral("建材"),
          QStringLiteral("家装"), QStringLiteral("全屋定制")}},
        {QStringLiteral("酒店"),
         {QStringLiteral("大酒店"), QStringLiteral("宾馆"), QStringLiteral("快捷酒店"),
          QStringLiteral("公寓酒店")}},
        {QStringLiteral("美容"),
         {QStringLiteral("美容院"), QStringLiteral("美发沙龙"), QStringLiteral("美甲"),
          QStringLiteral("养生会所")}},
        {QStringLiteral("超市"),
         {QStringLiteral("超市"), QStringLiteral("便利店"), QStringLiteral("生活超市")}},
        {QStringLiteral("汽修"),
         {QStringLiteral("汽车维修"), QStringLiteral("汽车美容"), QStringLiteral("轮胎"),
          QStringLiteral("汽修厂")}},
    };
    const auto found = trades.constFind(keyword);
    if (found != trades.constEnd())
        return *found;
    return {keyword, keyword + QStringLiteral("服务部"), keyword + QStringLiteral("中心"),
            keyword + QStringLiteral("工作室")};
}

thread_local SimServedListings *servedOnThisThread = nullptr;

std::uint64_t querySeed(const SimQuery &query) {
    return SimRandom::hashText(query.city + u'|' + query.district + u'|' + query.keyword.trimmed());
}

// The listing's two draws of place, within ±simCityHalfWidth and
// ±simCityHalfHeight, put where its search's listings lie.
QPair<double, double> placed(const SimQuery &query, double dx, double dy) {
    if (!query.district.isEmpty()) {
        if (const std::optional<SimBox> cell = simDistrictCell(query.city, query.district)) {
            const double u = (dx + simCityHalfWidth) / (2 * simCityHalfWidth);
            const double v = (dy + simCityHalfHeight) / (2 * simCityHalfHeight);
            return {cell->west + u * (cell->east - cell->west),
                    cell->south + v * (cell->north - cell->south)};
        }
    }
    const SimBox city = simCityBox(query.city);
    return {(city.west + city.east) / 2 + dx, (city.south + city.north) / 2 + dy};
}

} // namespace

SimServedListings::SimServedListings()
    : m_outer(servedOnThisThread) {
    servedOnThisThread = this;
}

SimServedListings::~SimServedListings() {
    servedOnThisThread = m_outer;
}

SimListing simListing(const SimQuery &query, int index) {
    const SimCity city = simCityNamed(query.city);
    const QStringList &brands = brandNames();
    const QStringList &roads = simRoadNames();
    const QStringList trades = tradeWords(query.keyword.trimmed());
    const std::uint64_t seed = querySeed(query);
    SimRandom random(SimRandom::mix(seed, static_cast<std::uint64_t>(index)));

    // Brand and road are both functions of the index that never give the same
    // pair twice within brandCount * roadCount listings (brandCount + 1 and
    // roadCount are coprime), so names do not repeat; the seed only rotates
    // where each query starts.
    const auto brandCount = static_cast<int>(brands.size());
    const auto roadCount = static_cast<int>(roads.size());
    const int lap = index / brandCount;
    const int brandIndex = static_cast<int>((index + seed % 997) % brandCount);
    const int roadIndex =
        static_cast<int>((lap * (brandCount + 1) + index % brandCount + (seed >> 20) % 991) % roadCount);
    const int round = index / (brandCount * roadCount);
    const QString road = roads.at(roadIndex);
    const QString branch = round == 0 ? road : road + QString::number(round + 1) + QStringLiteral("号");

    SimListing listing;
    listing.city = city.name;
    listing.district =
        query.district.isEmpty() ? city.districts.at(random.below(city.districts.size())) : query.district;
    listing.name = brands.at(brandIndex) + trades.at(random.below(trades.size())) + u'(' + branch +
                   QStringLiteral("店)");
    listing.address =
        city.name + listing.district + road + QString::number(1 + random.below(500)) + QStringLiteral("号");
    const double dx = random.between(-simCityHalfWidth, simCityHalfWidth);
    const double dy = random.between(-simCityHalfHeight, simCityHalfHeight);
    std::tie(listing.longitude, listing.latitude) = placed(query, dx, dy);
    const auto form =
        static_cast<PhoneForm>((index + static_cast<int>(seed % phoneFormCount)) % phoneFormCount);
    listing.phone = phoneText(form, city.areaCode, random);
    listing.id = QString::number(SimRandom::mix(seed, static_cast<std::uint64_t>(index) + 1U), 16).toUpper();
    if (servedOnThisThread)
        servedOnThisThread->note(query, listing);
    return listing;
}

QPair<double, double> simPosition(const SimQuery &query, int index) {
    SimRandom random(SimRandom::mix(querySeed(query), static_cast<std::uint64_t>(index)));
    // simListing draws the district of a city's own listing, its trade word and
    // its house number before its place.
    for (int skipped = query.district.isEmpty() ? 3 : 2; skipped > 0; --skipped)
        random.next();
    const double dx = random.between(-simCityHalfWidth, simCityHalfWidth);
    const double dy = random.between(-simCityHalfHeight, simCityHalfHeight);
    return placed(query, dx, dy);
}

QString coordinateText(double value) {
    return QString::number(value, 'f', 6);
}
