#pragma once

#include <juce_core/juce_core.h>

/** The link test: true only for an https address whose host is one of the maker's domains or a
    sub-domain of one. The host ends at the first "/", "?" or "#", user information and a port
    are left out, and a host with any character other than a-z, 0-9, "." and "-" is refused, as
    is an address with a backslash before its path (browsers and encoders disagree on where its
    host is). Letter case does not matter; callers keep the address as received. */
bool isTrustedLinkUrl (const juce::String& address);
