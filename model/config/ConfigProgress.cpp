/*
 * Steps a CommandProgress and publishes its value through the command registry after each tick
 * that reports true.
 */
#include "config/ConfigProgress.h"

#include "common/MoravexCommand.h"

void ConfigProgress::start()
{
    m_progress.start();
    tickProgress();
}

void ConfigProgress::advanceProgress(float delta, float steps)
{
    m_progress.advance(delta, steps);
}

void ConfigProgress::tickProgress()
{
    if (m_progress.tick())
        MoravexCommand::instance().setProgress(m_progress.value());
}
