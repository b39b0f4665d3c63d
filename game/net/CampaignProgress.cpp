/*
 * Sends a won level as a single request when online; true means bytes were sent, not that the
 * server accepted them.
 */
#include "game/net/CampaignProgress.h"

#include "game/net/CSManger.h"
#include "game/net/Msg.h"
#include "game/net/ServerConnector.h"

bool CampaignProgress::report_win(int chapter, int level)
{
    if (!ServerConnector::is_online()) {
        return false;
    }
    Msg msg(kRequestType, chapter, level, "", "");
    return CSManger::getIstance()->sendmsg(msg.createMsg()) > 0;
}
