#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two levels of the city selection tree: a group (the municipalities, or one
// province) and its prefecture-level cities.
struct CityGroup {
    QString name;
    QStringList cities;
};

// Label of the group that holds the four municipalities.
QString municipalityGroupName();

// "直辖市" with 北京市, 天津市, 上海市 and 重庆市. The tree starts with it whether or
// not the division list can be read.
CityGroup municipalityGroup();

// Province name as the tree shows it: "内蒙古自治区" becomes "内蒙古", "广西壮族自治区"
// becomes "广西"; "河北省" stays.
QString shortProvinceName(const QString &name);

// Appends one group per province line of the division list (the municipalities'
// own lines excepted) and files each prefecture-level line under the group before
// it. Lines that come before the first new province go into groups.last().
void addProvinceGroups(QList<CityGroup> &groups, const QStringList &lines);

// How a ticked city is handed to a run: the municipalities and, without
// withProvince, every city by its name alone; otherwise "<province> <city>".
QString selectedCityText(const QString &groupName, const QString &city, bool withProvince);
