#pragma once

#include "wizardscreens/WizardViewProvider.h"

// The feedback-suppression graph page's texts
// (":/xml/WizardHwlGraphView.xml"): besides the heading and button, the
// instruction picture (empty: none).
class WizardHwlGraphProvider : public WizardViewProvider
{
    Q_OBJECT
    Q_PROPERTY(QString imageSrc READ imageSrc WRITE setImageSrc NOTIFY imageSrcChanged)
public:
    static const QString DescriptionFile;

    explicit WizardHwlGraphProvider(QObject* parent = nullptr);

    QString imageSrc() const { return m_imageSrc; }
    void setImageSrc(const QString& imageSrc);

signals:
    void imageSrcChanged(QString imgSrc);

protected:
    void applyChild(const QString& name, const QString& text) override;

private:
    QString m_imageSrc;
};
