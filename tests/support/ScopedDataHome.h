#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace nvtest
{
/** XDG_DATA_HOME set (or unset, for nullptr) for one test, the old value back at the end. */
struct ScopedDataHome
{
    explicit ScopedDataHome (const char* value)
    {
        if (const char* old = std::getenv ("XDG_DATA_HOME"))
            previous = old;

        if (value != nullptr)
            ::setenv ("XDG_DATA_HOME", value, 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
    }

    ~ScopedDataHome()
    {
        if (previous.has_value())
            ::setenv ("XDG_DATA_HOME", previous->c_str(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
    }

    ScopedDataHome (const ScopedDataHome&) = delete;
    ScopedDataHome& operator= (const ScopedDataHome&) = delete;

    std::optional<std::string> previous;
};
} // namespace nvtest
