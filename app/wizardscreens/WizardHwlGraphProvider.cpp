/*
 * Takes the image child of the page's description as the picture source and leaves the other
 * children to WizardViewProvider.
 */
#include "wizardscreens/WizardHwlGraphProvider.h"

const QString WizardHwlGraphProvider::DescriptionFile = QStringLiteral(":/xml/WizardHwlGraphView.xml");

WizardHwlGraphProvider::WizardHwlGraphProvider(QObject* parent)
    : WizardViewProvider(DescriptionFile, Trace::Entries, parent)
{
}

void WizardHwlGraphProvider::setImageSrc(const QString& imageSrc)
{
    m_imageSrc = imageSrc;
    // Sent after the store and without comparing, so an equal source is announced again.
    emit imageSrcChanged(imageSrc);
}

void WizardHwlGraphProvider::applyChild(const QString& name, const QString& text)
{
    if (name == QLatin1String("image"))
        setImageSrc(text);
    else
        WizardViewProvider::applyChild(name, text);
}
