#pragma once

#include "wizardscreens/WizardViewProvider.h"

// The dialog page's texts (":/xml/WizardDialogView.xml"): besides the heading
// and button, a picture, a body text (a backslash followed by n marks a line
// break for the page) and the word the page's Next button writes into the
// wizard's WizardEvent (empty: no Next button). svNextPath is the page's own.
// It also tells the page whether the wizard works on its own in the state
// until it moves on (an entry of the state marked working="true"; the page
// shows it is busy).
class WizardDialogProvider : public WizardViewProvider
{
    Q_OBJECT
    Q_PROPERTY(QString imageSrc READ imageSrc WRITE setImageSrc NOTIFY imageSrcChanged)
    Q_PROPERTY(QString svNextPath READ svNextPath WRITE setSvNextPath NOTIFY svNextChanged)
    Q_PROPERTY(QString svNextVal READ svNextVal WRITE setSvNextVal NOTIFY svNextValChanged)
    Q_PROPERTY(QString displayText READ displayText WRITE setDisplayText NOTIFY displayTextChanged)
    Q_PROPERTY(bool working READ working NOTIFY pageKindChanged)
public:
    static const QString DescriptionFile;

    explicit WizardDialogProvider(QObject* parent = nullptr);

    bool working() const;

    QString imageSrc() const { return m_imageSrc; }
    void setImageSrc(const QString& imageSrc);
    QString svNextPath() const { return m_svNextPath; }
    void setSvNextPath(const QString& svNextPath);
    QString svNextVal() const { return m_svNextVal; }
    void setSvNextVal(const QString& svNextVal);
    QString displayText() const { return m_displayText; }
    void setDisplayText(const QString& displayText);

signals:
    void imageSrcChanged(QString imgSrc);
    void svNextChanged(QString sv);
    void svNextValChanged(QString svVal);
    void displayTextChanged(QString displayText);
    void pageKindChanged();

protected:
    void applyChild(const QString& name, const QString& text) override;

private:
    QString m_imageSrc;
    QString m_svNextPath;
    QString m_svNextVal;
    QString m_displayText;
};
