/*
 * Each brand list received replaces the previous one whole.
 */
#include "wizardscreens/BrandListModel.h"

BrandListModel::BrandListModel(QObject* parent)
    : QStringListModel(parent)
{
}

void BrandListModel::onBrandList(QStringList brandList)
{
    setStringList(brandList);
}
