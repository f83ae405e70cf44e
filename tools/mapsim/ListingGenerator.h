#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What a search asks for. The keyword is compared trimmed, so "餐饮" and
// "餐饮 " find the same listings.
struct SimQuery {
    QString city;
    QString district; // empty for a city-wide search
    QString keyword;
};

struct SimListing {
    QString name;
    QString phone;
    QString address;
    QString city;
    QString district;
    double longitude = 0;
    double latitude = 0;
    QString id; // stable per query and index
};

// Listing number `index` (from 0) of a query: the same query and index always
// give the same listing; different indexes of one query give different names.
SimListing simListing(const SimQuery &query, int index);

// While one of these lives on a thread, every listing simListing() makes on
// that thread is noted with its query: the simulator wraps each answer in one
// to know which listings it served.
class SimServedListings {
public:
    struct Entry {
        SimQuery query;
        SimListing listing;
    };
    SimServedListings();
    ~SimServedListings();
    SimServedListings(const SimServedListings &) = delete;
    SimServedListings &operator=(const SimServedListings &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    void note(const SimQuery &query, const SimListing &listing) { m_entries.append({query, listing}); }

private:
    QList<Entry> m_entries;
    SimServedListings *m_outer;
};

// Where listing `index` of the query lies (longitude, latitude), as simListing
// places it, without making the rest of it: a district's listings in its cell
// of the city (SimWorld), a city's own over the city.
QPair<double, double> simPosition(const SimQuery &query, int index);

// Coordinates as the services write them: six decimals.
QString coordinateText(double value);
