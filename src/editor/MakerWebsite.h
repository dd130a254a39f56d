#pragma once

#include <array>

/** The maker's web presence, in one place: the domains whose pages the program may open, and
    the fixed pages it links to.

    A web address that arrives from the maker's service is opened only when its host is one of
    these domains or a sub-domain of one (isTrustedLinkUrl); the pages below are used when the
    service gave none or one that failed that test.
*/
struct MakerWebsite
{
    std::array<const char*, 2> trustedDomains;
    const char* downloadPage;
    const char* supportPage;
    /** The product's own page, opened by a click on the logo. */
    const char* productPage;
};

inline constexpr MakerWebsite kMakerWebsite {
    { "norvalento.example", "norvalento-audio.example" },
    "https://norvalento.example/download",
    "https://norvalento.example/support",
    "https://norvalento.example/",
};
