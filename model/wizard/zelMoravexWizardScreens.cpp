// What the flows show on the wizard screens: texts and the generic choice lists.

#include "wizard/zelMoravexWizard.h"

#include "common/ObjectSvTexts.h"

#include <algorithm>

namespace {

// A list's maximum is its last index; the value starts at the first entry.
template <class T>
bool resetList(Kst::SVBase& list, std::size_t count)
{
    // A list stored as another number type gives null here, and the false result lets
    // fillChoiceList try the next type.
    auto* typed = dynamic_cast<Kst::SV<T>*>(&list);
    if (!typed)
        return false;
    // The check for an empty list matters because count is unsigned, and 0 - 1 would wrap to a
    // huge maximum.
    typed->setMax(static_cast<T>(count == 0 ? 0 : count - 1));
    typed->setValue(0, Kst::InternalAddress(), true);
    return true;
}

} // namespace

void zelMoravexWizard::setText(Kst::UWord svId, const std::string& text)
{
    setSvValue<Kst::OxaString>(svId, text, Kst::InternalAddress());
}

void zelMoravexWizard::setTitleString(const std::string& text)
{
    setText(TitleStringId, text);
}

void zelMoravexWizard::setInfoString(const std::string& text)
{
    setText(InfoStringId, text);
}

std::string zelMoravexWizard::getInfoString()
{
    return getSvValue<Kst::OxaString>(InfoStringId, Kst::InternalAddress());
}

void zelMoravexWizard::setWizardStatus(const std::string& text)
{
    setText(WizardStatusId, text);
}

void zelMoravexWizard::fillChoiceList(Kst::UWord listSvId, const std::vector<Kst::OxaString>& texts,
                                      const std::string& choice)
{
    const Kst::InternalAddress internal;
    Kst::SVBase& list = *getSv(listSvId, internal);
    list.setEnumList(texts);
    // The list's value may be a ULong or a UByte, so both are tried before giving up. This has to
    // come before the choice is set, because it puts the value back to the first entry.
    if (!resetList<Kst::ULong>(list, texts.size()) && !resetList<Kst::UByte>(list, texts.size()))
        throw Kst::BadSVTypeException(listSvId);
    // A choice the list does not hold is passed over, leaving the first entry selected.
    if (std::find(texts.begin(), texts.end(), choice) != texts.end())
        list.setValueString(choice, internal, true);
}

std::string zelMoravexWizard::choiceListText(Kst::UWord listSvId)
{
    const Kst::InternalAddress internal;
    return svSettingText(*getSv(listSvId, internal), internal);
}
