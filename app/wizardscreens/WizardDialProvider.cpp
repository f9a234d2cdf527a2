/*
 * Takes the dialOrSlider child of the page's description for itself and leaves the other children
 * to WizardViewProvider.
 */
#include "wizardscreens/WizardDialProvider.h"

#include <QDebug>

const QString WizardDialProvider::DescriptionFile = QStringLiteral(":/xml/WizardDialView.xml");

WizardDialProvider::WizardDialProvider(QObject* parent)
    : WizardViewProvider(DescriptionFile, Trace::Full, parent)
{
}

void WizardDialProvider::setDialOrSlider(const QString& dialOrSlider)
{
    // Stored before the signal, so a slot that reads the property back gets the new text.
    m_dialOrSlider = dialOrSlider;
    emit dialOrSliderChanged(dialOrSlider);
}

void WizardDialProvider::applyChild(const QString& name, const QString& text)
{
    if (name == QLatin1String("dialOrSlider")) {
        qDebug() << "dilaOrSliderFound";
        setDialOrSlider(text);
        // Returning here keeps the base class from being handed this child as well.
        return;
    }
    WizardViewProvider::applyChild(name, text);
}
