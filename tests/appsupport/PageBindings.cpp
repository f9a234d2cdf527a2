/*
 * Finds the state variables a page's controls are bound to and asks a console about them.
 * pageBindings() gathers the distinct bindings, bindingPath() turns one into a console path, and
 * unansweredBindings() sends a "get" for it and reads one reply line before sending the next.
 */
#include "appsupport/PageBindings.h"

#include "controls/Zq8Control.h"

#include <QObject>

#include <algorithm>

namespace KstTest {

std::vector<PageBinding> pageBindings(const QObject* page)
{
    std::vector<PageBinding> bindings;
    if (!page)
        return bindings;
    QList<Zq8Control*> controls = page->findChildren<Zq8Control*>();
    // findChildren() looks at descendants only, so the page itself is added in front.
    if (auto* self = qobject_cast<Zq8Control*>(const_cast<QObject*>(page)))
        controls.prepend(self);
    for (const Zq8Control* control : controls) {
        if (control->poName().isEmpty() || control->svName().isEmpty())
            continue;
        const PageBinding binding{control->poName(), control->svName(), control->valueType()};
        if (std::find(bindings.begin(), bindings.end(), binding) == bindings.end())
            bindings.push_back(binding);
    }
    return bindings;
}

QString bindingPath(const PageBinding& binding)
{
    QString path = binding.poName == QLatin1String("NPO")
                       ? QStringLiteral("\\\\") + binding.svName + QLatin1Char('\\')
                       : QStringLiteral("\\\\Preset\\") + binding.poName + QStringLiteral("\\SV\\") + binding.svName
                             + QLatin1Char('\\');
    if (binding.valueType == QLatin1String("%"))
        path += QLatin1Char('%');
    return path;
}

QStringList unansweredBindings(const std::vector<PageBinding>& bindings, LoopbackPeer& console)
{
    QStringList unanswered;
    for (const PageBinding& binding : bindings) {
        const QString path = bindingPath(binding);
        console.send("get \"" + path.toStdString() + "\"\r\n");
        const QString reply = QString::fromStdString(console.readLine()).trimmed();
        // Any other reply, an empty line included, puts the binding on the list.
        if (!reply.startsWith(QStringLiteral("get \"")))
            unanswered << path + " -> " + reply;
    }
    return unanswered;
}

} // namespace KstTest
