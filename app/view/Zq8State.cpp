/*
 * Ties a screen's place in the state machine to its page: on entry the base class runs first, then
 * the log line, then the signal that has the receiver show the page.
 */
#include "view/Zq8State.h"

#include "view/ViewLoader.h"

#include <QDebug>

Zq8State::Zq8State(QQuickView* view, const QString& name, const QString& qmlPath, const QString& helpFileName,
                   ViewLoader* receiver, QState* parent)
    : QState(parent)
    , m_name(name)
    , m_qmlPath(qmlPath)
    , m_helpFileName(helpFileName)
    , m_view(view)
    , m_receiver(receiver)
{
    setObjectName(name);
    connect(this, &Zq8State::stateEntered, receiver, &ViewLoader::onStateEntered);
}

QString Zq8State::fullName() const
{
    // Walks outwards and prepends, so B inside A gives "A->B"; enclosing plain QState objects are
    // passed over without adding a name.
    QString full = m_name;
    for (const QState* state = parentState(); state; state = state->parentState()) {
        if (const auto* screen = qobject_cast<const Zq8State*>(state))
            full = screen->m_name + QStringLiteral("->") + full;
    }
    return full;
}

void Zq8State::slot_setName(QString name)
{
    // Changes the name used in the log; objectName keeps the one given at construction.
    m_name = name;
}

void Zq8State::slot_setPrefix(QString prefix)
{
    m_prefix = prefix;
}

void Zq8State::onEntry(QEvent* event)
{
    QState::onEntry(event);
    qDebug().noquote() << m_prefix + "Entering state:" << fullName();
    emit stateEntered(m_qmlPath, m_helpFileName);
}

void Zq8State::onExit(QEvent* event)
{
    QState::onExit(event);
    qDebug().noquote() << m_prefix + "Exiting state:" << fullName();
}
