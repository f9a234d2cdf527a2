#pragma once

#include "wizardscreens/WizardViewProvider.h"

// The dial page's texts (":/xml/WizardDialView.xml"): besides the heading and
// button, whether the page shows a "dial" or a "slider".
class WizardDialProvider : public WizardViewProvider
{
    Q_OBJECT
    Q_PROPERTY(QString dialOrSlider READ dialOrSlider WRITE setDialOrSlider NOTIFY dialOrSliderChanged)
public:
    static const QString DescriptionFile;

    explicit WizardDialProvider(QObject* parent = nullptr);

    QString dialOrSlider() const { return m_dialOrSlider; }
    void setDialOrSlider(const QString& dialOrSlider);

signals:
    void dialOrSliderChanged(QString imgSrc);

protected:
    void applyChild(const QString& name, const QString& text) override;

private:
    QString m_dialOrSlider;
};
