#pragma once

class SourceProfile;

// AMap (高德地图, 数据源A): its JavaScript API in our host page, city names alone, no districts.
const SourceProfile &amapProfile();
