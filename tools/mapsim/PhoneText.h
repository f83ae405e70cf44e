#pragma once

#include <QString>

class SimRandom;

// The shapes of phone text the map services hand out.
enum class PhoneForm {
    Mobile,                  // 13812345678
    Landline,                // 020-87654321
    TwoMobilesComma,         // 13812345678,15912345678
    LandlineSemicolonMobile, // 020-87654321;13812345678
    LabelAsciiColon,         // 电话:020-87654321
    LabelFullWidthColon,     // 电话：13812345678
    TwoMobilesSlash,         // 13812345678/15912345678
    LandlinePipeMobile,      // 020-87654321|13812345678
    AreaCodeInParentheses,   // (020)87654321
    NotAvailable,            // 暂无
    Empty,                   //
    MobileWithNote,          // 13812345678(微信同号)
    ThreeMobiles,            // 13812345678;15912345678;18612345678
    LabelMobileAndLandline,  // 电话:13812345678,020-87654321
    TwoLandlines,            // 020-87654321,020-87654322
};
inline constexpr int phoneFormCount = 15;

// A phone text of the given form; areaCode is the city's landline prefix.
QString phoneText(PhoneForm form, const QString &areaCode, SimRandom &random);

// A plausible mainland mobile number.
QString mobileNumber(SimRandom &random);
