#include "PhoneText.h"

#include "SimRandom.h"

#include <array>

namespace {

QString landline(const QString &areaCode, SimRandom &random) {
    // Local numbers never start with 0 or 1.
    QString local = QString::number(2 + random.below(7));
    local += random.digits(7);
    return areaCode + u'-' + local;
}

QString localPart(const QString &landlineText) {
    return landlineText.mid(landlineText.indexOf(u'-') + 1);
}

} // namespace

QString mobileNumber(SimRandom &random) {
    static constexpr std::array<int, 24> prefixes = {130, 131, 132, 133, 135, 136, 137, 138,
                                                     139, 150, 151, 152, 155, 156, 158, 159,
                                                     176, 177, 180, 181, 186, 188, 189, 199};
    QString number = QString::number(prefixes[random.below(static_cast<int>(prefixes.size()))]);
    for (int i = 0; i < 8; ++i)
        number += QChar(u'0' + random.below(10));
    return number;
}

QString phoneText(PhoneForm form, const QString &areaCode, SimRandom &random) {
    switch (form) {
    case PhoneForm::Mobile:
        return mobileNumber(random);
    case PhoneForm::Landline:
        return landline(areaCode, random);
    case PhoneForm::TwoMobilesComma:
        return mobileNumber(random) + u',' + mobileNumber(random);
    case PhoneForm::LandlineSemicolonMobile:
        return landline(areaCode, random) + u';' + mobileNumber(random);
    case PhoneForm::LabelAsciiColon:
        return QStringLiteral("电话:") + landline(areaCode, random);
    case PhoneForm::LabelFullWidthColon:
        return QStringLiteral("电话：") + mobileNumber(random);
    case PhoneForm::TwoMobilesSlash:
        return mobileNumber(random) + u'/' + mobileNumber(random);
    case PhoneForm::LandlinePipeMobile:
        return landline(areaCode, random) + u'|' + mobileNumber(random);
    case PhoneForm::AreaCodeInParentheses:
        return u'(' + areaCode + u')' + localPart(landline(areaCode, random));
    case PhoneForm::NotAvailable:
        return QStringLiteral("暂无");
    case PhoneForm::Empty:
        return QString();
    case PhoneForm::MobileWithNote:
        return mobileNumber(random) + QStringLiteral("(微信同号)");
    case PhoneForm::ThreeMobiles:
        return mobileNumber(random) + u';' + mobileNumber(random) + u';' + mobileNumber(random);
    case PhoneForm::LabelMobileAndLandline:
        return QStringLiteral("电话:") + mobileNumber(random) + u',' + landline(areaCode, random);
    case PhoneForm::TwoLandlines: {
        const QString first = landline(areaCode, random);
        return first + u',' + first.chopped(1) + QChar(u'0' + (first.back().digitValue() + 1) % 10);
    }
    }
    return QString();
}
