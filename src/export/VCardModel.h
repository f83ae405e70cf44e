#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

// The contact model of the vCard writer. Names follow the vCard component the
// main window and the exports share, so that code reads the same everywhere.

enum TvCardVersion { vvNone, vv21, vv30, vv40 };

enum TvPhoneType {
    ptText = 0x01,
    ptVoice = 0x02,
    ptFax = 0x04,
    ptCell = 0x08,
    ptVideo = 0x10,
    ptPager = 0x20,
    ptTextPhone = 0x40,
};
Q_DECLARE_FLAGS(TvPhoneTypes, TvPhoneType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TvPhoneTypes)

enum TvFieldType { ftHome, ftWork, ftOther };

enum TvFileEncoding { feExternalURL, feInternalBase64 };

enum TvImageType { itGIF, itJPEG, itPNG };

struct TvAddress {
    QString POBox;
    QString Number;
    QString Street;
    QString City;
    QString Region;
    QString PostCode;
    QString Country;
    TvFieldType AddressType = ftHome;
    QStringList MailingLabel;
    bool Preferred = false;
};

struct TvPhone {
    QString PhoneNumber;
    TvPhoneTypes PhoneType;
    TvFieldType FieldType = ftHome; // kept for callers; TEL lines carry only PhoneType
    bool Preferred = false;
};

struct TvEmail {
    QString EmailAddress;
    TvFieldType EmailType = ftHome;
    bool Preferred = false;
};

struct TvGeoLocation {
    double Latitude = 0;
    double Longitude = 0;
};

struct TvSocialItem {
    QString Service;
    QString URI;
    QString User;
};

class TvContact {
public:
    QString ID;
    QString FirstName;
    QString LastName;
    QString MiddleName;
    QString NamePrefix;
    QString NameSuffix;
    QString FullName;
    QString NickName;
    QString Company;
    QString JobTitle;
    QDate BirthDay; // invalid: none
    QString Profession;
    QString WebsiteURL;
    QList<TvEmail> Emails;
    QList<TvPhone> PhoneNumbers;
    QList<TvAddress> Addresses;
    TvCardVersion vCardVersion = vv30;
    QStringList Categories;
    TvGeoLocation GeoLocation;
    QStringList Note;
    QDateTime Updated; // REV: its date and time fields as they stand; invalid: the time of writing
    QString Source;
    QString PhotoURL;
    TvFileEncoding PhotoEncoding = feInternalBase64;
    TvImageType PhotoType = itJPEG;
    QString ProdID; // the card's ProdID is the one written
    QList<TvSocialItem> SocialProfile;
    QString SortString;
    QString TimeZone;
    // Base64 text of the photo; refreshed from Photo whenever the contact is written.
    QString PhotoText;

    // The picture as the bytes of its own image file (JPEG, GIF, PNG ...).
    const QByteArray &Photo() const { return m_photo; }
    // Keeps the image file bytes and takes PhotoType from their signature.
    void setPhoto(const QByteArray &imageFile);

private:
    QByteArray m_photo;
};

// The contacts of one card, in the order they were added.
class TvContactsCollection {
public:
    TvContact &Add();
    TvContact &Insert(qsizetype index);
    TvContact &operator[](qsizetype index) { return m_items[index]; }
    const TvContact &operator[](qsizetype index) const { return m_items[index]; }
    qsizetype Count() const { return m_items.size(); }
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<TvContact> m_items;
};
