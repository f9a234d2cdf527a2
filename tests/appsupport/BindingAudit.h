#pragma once

#include "support/LoopbackPeer.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QObject;

namespace KstTest {

// One state variable a control of a page is bound to, in the form it is read
// in ("%" or "" for text), with the control's objectName to find it by.
struct SvBinding
{
    QString poName;
    QString svName;
    QString form;
    QString objectName;

    // The console path the link would ask for ("\\Preset\po\SV\sv\%", or the node path).
    QString path() const;
    bool operator<(const SvBinding& other) const;
    bool operator==(const SvBinding& other) const;
};

// A binding the processor does not answer a `get` for, with what it said.
struct BindingFailure
{
    SvBinding binding;
    std::string reply;
};

// What a page binds and whether the processor knows it: every control
// (Zq8Control and its kinds) under a page, its (object, SV, form), and a
// `get` for each on a console of the processor. A page built against names
// the processor lacks fails here instead of showing empty controls.
class BindingAudit
{
public:
    // The bindings of every control under root (its object children and its
    // visual children, loaded pages and delegates included) with both names
    // set; each (object, SV, form) once, sorted.
    static std::vector<SvBinding> collect(const QObject* root);

    // The bindings the logged-in console does not answer a `get` for.
    static std::vector<BindingFailure> check(const std::vector<SvBinding>& bindings, LoopbackPeer& console);
    // The same on a fresh console to 127.0.0.1:port, logged in as user.
    static std::vector<BindingFailure> check(const std::vector<SvBinding>& bindings, std::uint16_t port,
                                             const std::string& user, const std::string& password);

    // The failures one a line, for a test's message.
    static std::string describe(const std::vector<BindingFailure>& failures);
};

} // namespace KstTest
