#pragma once

// What every benchmark that paints the roll needs before the roll (and with it the settings)
// exists: the GUI framework, and a throw-away per-user folder so the settings read are the
// defaults and the real user's files are never touched. Made once per run; removed at exit.
namespace nvbench
{
void ensureGuiEnvironment();
} // namespace nvbench
