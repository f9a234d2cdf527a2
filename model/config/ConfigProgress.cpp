#include "config/ConfigProgress.h"

#include "common/MoravexCommand.h"

void ConfigProgress::start()
{
    m_progress.start();
    tick();
}

void ConfigProgress::advance(float delta, float steps)
{
    m_progress.advance(delta, steps);
}

void ConfigProgress::tick()
{
    if (m_progress.tick())
        MoravexCommand::instance().setProgress(m_progress.value());
}
