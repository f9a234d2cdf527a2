#include "wizard/SpeakerSystemBuilder.h"

SpeakerSystemBuilder::SpeakerSystemBuilder(zelMoravexWizard& wizard)
    : m_wizard(wizard)
{
}

SpeakerSystemBuilder::~SpeakerSystemBuilder() = default;
