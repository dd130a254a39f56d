#include "editor/OnlineServices.h"

OnlineServices& OnlineServices::getInstance()
{
    static OnlineServices instance;
    return instance;
}

void OnlineServices::enqueueJob (std::function<void()>)
{
}

void runUpdateCheck()
{
}
