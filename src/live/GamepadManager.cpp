#include "live/GamepadManager.h"

GamepadManager& GamepadManager::getInstance()
{
    static GamepadManager instance;
    return instance;
}

bool GamepadManager::start()
{
    // No controller library is linked yet: nothing can be polled.
    running = false;
    return false;
}

void GamepadManager::stop()
{
    running = false;
}
