#pragma once

class SourceProfile;

// Mapbar (图吧, 数据源F): its search pages, short city names, district by district.
const SourceProfile &mapbarProfile();
