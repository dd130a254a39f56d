#pragma once

#include <cstddef>
#include <cstring>

/** Looking through XML text as bytes, without parsing it: for the checks and the scans that run
    over a whole document before, or instead of, a parse. */
namespace XmlTextScan
{
/** Whether the text from p starts with prefix. */
inline bool startsWith (const char* p, const char* end, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return (std::size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
}

/** Just past the first `marker` at or after p, or null when there is none before end. */
inline const char* skipPast (const char* p, const char* end, const char* marker) noexcept
{
    const auto length = std::strlen (marker);

    for (; p + length <= end; ++p)
    {
        p = static_cast<const char*> (std::memchr (p, marker[0], (std::size_t) (end - p)));

        if (p == nullptr || p + length > end)
            return nullptr;

        if (std::memcmp (p, marker, length) == 0)
            return p + length;
    }

    return nullptr;
}
} // namespace XmlTextScan
