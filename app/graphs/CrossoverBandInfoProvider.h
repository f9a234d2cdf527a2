#pragma once

#include <QObject>
#include <QString>

// The display names of a crossover's bands ("HIGH", "LOW", ...) for the
// crossover type of the block whose screen is open ("Data/CurrentPOData"),
// from the client's own configuration builder.
class CrossoverBandInfoProvider : public QObject
{
    Q_OBJECT
public:
    static const QString DefaultBandName;

    explicit CrossoverBandInfoProvider(QObject* parent = nullptr);

    // Bands count from 1; "Band" when the type names none for bandNo.
    Q_INVOKABLE QString getBandName(int bandNo) const;
};
