#pragma once

#include <functional>

/** The process-wide holder of the background online jobs, created on first use. */
class OnlineServices
{
public:
    static OnlineServices& getInstance();

    /** Runs a job in the background. Nothing goes online yet: the job is dropped. */
    void enqueueJob (std::function<void()> job);

private:
    OnlineServices() = default;
};

/** The update check's job: asks the maker's service for the newest version. */
void runUpdateCheck();
