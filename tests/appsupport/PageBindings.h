#pragma once

#include "support/LoopbackPeer.h"

#include <QString>
#include <QStringList>

#include <vector>

class QObject;

namespace KstTest {

// One state variable a page's control is bound to, in the control's value form.
struct PageBinding
{
    QString poName;
    QString svName;
    QString valueType;

    bool operator==(const PageBinding& other) const
    {
        return poName == other.poName && svName == other.svName && valueType == other.valueType;
    }
};

// Every binding of the state-variable controls under the object (the object
// itself included) whose object and state-variable names are both set, each
// once, in the order found.
std::vector<PageBinding> pageBindings(const QObject* page);
// The console path of a binding ("\\Preset\<object>\SV\<sv>\", "%" added for
// the percent form; "\\<node path>\" for the node's).
QString bindingPath(const PageBinding& binding);
// The bindings the console does not answer a "get" for, each as its path and
// the console's reply; the console must be logged in.
QStringList unansweredBindings(const std::vector<PageBinding>& bindings, LoopbackPeer& console);

} // namespace KstTest
