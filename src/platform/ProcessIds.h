#pragma once

/** Process ids of this machine: the in-flight marker names the process that wrote it, so that a
    load still under way in a live process is told from one that died with its plug-in. */
namespace ProcessIds
{
int current() noexcept;

/** True while a process of that id exists (also when it belongs to another user). */
bool isAlive (int pid) noexcept;
} // namespace ProcessIds
