#pragma once

class SourceProfile;

// The Tencent Maps WebService (腾讯地图, 数据源E): keys from the settings, city names alone, district by
// district.
const SourceProfile &tencentProfile();
