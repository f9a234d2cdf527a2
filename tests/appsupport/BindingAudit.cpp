/*
 * Walks a page's object tree for controls that name both a poName and an svName, reduces them to a
 * sorted list without repeats, and asks a console for each, keeping what did not come back as a
 * `get` answer. The request sent and the path shown in a failure are both cut from the line
 * RequestLine builds. Requests go out one at a time, each reply read before the next is sent.
 */
#include "appsupport/BindingAudit.h"

#include "controls/Zq8Control.h"
#include "link/DataFromDevice.h"
#include "link/RequestLine.h"
#include "support/ConsoleLogin.h"

#include <QQuickItem>

#include <algorithm>
#include <set>
#include <tuple>
#include <stdexcept>

namespace KstTest {

namespace {

void collectUnder(const QObject* object, std::set<const QObject*>& seen, std::vector<SvBinding>& found)
{
    // The set is shared by the whole recursion, so an item reached both as object child and as
    // visual child is visited once.
    if (!object || !seen.insert(object).second)
        return;
    if (const auto* control = qobject_cast<const Zq8Control*>(object)) {
        if (!control->poName().isEmpty() && !control->svName().isEmpty())
            found.push_back({control->poName(), control->svName(), control->valueType(), control->objectName()});
    }
    for (const QObject* child : object->children())
        collectUnder(child, seen, found);
    // A visual child need not be an object child (a Loader's item, a view's delegates).
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        for (const QQuickItem* child : item->childItems())
            collectUnder(child, seen, found);
    }
}

QByteArray getLine(const SvBinding& binding)
{
    QByteArray line;
    RequestLine::build(DataFromDevice(binding.poName, binding.svName, binding.form, QString(), QStringLiteral("get")),
                       line);
    return line;
}

} // namespace

QString SvBinding::path() const
{
    const QByteArray line = getLine(*this);
    const int open = line.indexOf('"');
    const int close = line.lastIndexOf('"');
    // With no quote open is -1, with a single one close equals open; both give an empty path.
    return open < 0 || close <= open ? QString() : QString::fromUtf8(line.mid(open + 1, close - open - 1));
}

bool SvBinding::operator<(const SvBinding& other) const
{
    // objectName stays out, so two controls bound to the same variable in the same form count as
    // one binding.
    return std::tie(poName, svName, form) < std::tie(other.poName, other.svName, other.form);
}

bool SvBinding::operator==(const SvBinding& other) const
{
    return poName == other.poName && svName == other.svName && form == other.form;
}

std::vector<SvBinding> BindingAudit::collect(const QObject* root)
{
    std::set<const QObject*> seen;
    std::vector<SvBinding> found;
    collectUnder(root, seen, found);
    // unique drops only neighbours, hence the sort first; being stable, it keeps the objectName of
    // the control the walk met first.
    std::stable_sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<BindingFailure> BindingAudit::check(const std::vector<SvBinding>& bindings, LoopbackPeer& console)
{
    std::vector<BindingFailure> failures;
    for (const SvBinding& binding : bindings) {
        const QByteArray line = getLine(binding);
        // Nothing is sent here, so no reply is read either, and later replies stay matched to
        // their bindings.
        if (line.isEmpty()) {
            failures.push_back({binding, "(no request: a name breaks the line)"});
            continue;
        }
        console.send(line.toStdString());
        std::string reply = console.readLine();
        while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
            reply.pop_back();
        // A search from position 0 matches only at the start, so this tests the prefix.
        if (reply.rfind("get ", 0) != 0)
            failures.push_back({binding, reply.empty() ? std::string("(no answer)") : reply});
    }
    return failures;
}

std::vector<BindingFailure> BindingAudit::check(const std::vector<SvBinding>& bindings, std::uint16_t port,
                                                const std::string& user, const std::string& password)
{
    LoopbackPeer console(port);
    const std::string failure = logInConsole(console, user, "\"" + password + "\"");
    // Thrown rather than returned, so a refused login is not taken for failed bindings.
    if (!failure.empty())
        throw std::runtime_error("the processor refused the audit's login: " + failure);
    return check(bindings, console);
}

std::string BindingAudit::describe(const std::vector<BindingFailure>& failures)
{
    std::string text;
    for (const BindingFailure& failure : failures) {
        text += failure.binding.path().toStdString() + " (" + failure.binding.objectName.toStdString()
                + "): " + failure.reply + "\n";
    }
    return text;
}

} // namespace KstTest
