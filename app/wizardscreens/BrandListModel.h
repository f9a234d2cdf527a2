#pragma once

#include <QStringList>
#include <QStringListModel>

// A list of brand names, shown as given (the tuning screen's brand filter).
class BrandListModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit BrandListModel(QObject* parent = nullptr);

public slots:
    void onBrandList(QStringList brandList);
};
