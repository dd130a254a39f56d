#include "platform/WindowHookBackend.h"

namespace
{
/** Nothing to install: the windowing system routes wheel turns and keys to hosted child windows
    by itself. */
class NoWindowHooks final : public WindowHookBackend
{
public:
    HookHandle installMessageHook() override   { return 0; }
    HookHandle installMouseHook() override     { return 0; }
    void removeHook (HookHandle) override      {}
};
} // namespace

WindowHookBackend& WindowHookBackend::forThisPlatform()
{
    static NoWindowHooks backend;
    return backend;
}
