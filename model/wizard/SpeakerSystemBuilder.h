#pragma once

class zelMoravexWizard;

// Plans the loudspeaker systems of the wizard's choices on the outputs and
// writes their settings. So far it only knows the wizard it works for.
class SpeakerSystemBuilder
{
public:
    explicit SpeakerSystemBuilder(zelMoravexWizard& wizard);
    SpeakerSystemBuilder(const SpeakerSystemBuilder&) = delete;
    SpeakerSystemBuilder& operator=(const SpeakerSystemBuilder&) = delete;
    ~SpeakerSystemBuilder();

    zelMoravexWizard& wizard() const { return m_wizard; }

private:
    zelMoravexWizard& m_wizard;
};
