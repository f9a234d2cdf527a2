#pragma once

#include <QState>
#include <QString>

class QQuickView;
class ViewLoader;

// One screen of the main view: entering it tells the view loader which page
// file and help image to show (stateEntered, connected to onStateEntered).
// Entering and leaving are logged with the state's full name (the names of
// enclosing screen states first, joined by "->") after its log prefix.
class Zq8State : public QState
{
    Q_OBJECT
public:
    Zq8State(QQuickView* view, const QString& name, const QString& qmlPath, const QString& helpFileName,
             ViewLoader* receiver, QState* parent = nullptr);

    QString name() const { return m_name; }
    QString qmlPath() const { return m_qmlPath; }
    QString helpFileName() const { return m_helpFileName; }
    QString fullName() const;
    QQuickView* view() const { return m_view; }

signals:
    void stateEntered(QString qmlPath, QString helpFileName);

public slots:
    void slot_setName(QString name);
    void slot_setPrefix(QString prefix);

protected:
    void onEntry(QEvent* event) override;
    void onExit(QEvent* event) override;

private:
    QString m_name;
    QString m_prefix;
    QString m_qmlPath;
    QString m_helpFileName;
    QQuickView* m_view;
    ViewLoader* m_receiver;
};
