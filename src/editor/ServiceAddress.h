#pragma once

#include <juce_core/juce_core.h>

/** Where the maker's web service lives.

    The built-in base address is kept encoded in the program and decoded only when a request is
    about to be made, so that the binary carries no plain-text address for anyone to harvest or
    patch. Tests and staging runs point the program elsewhere with the environment variable
    NORVALENTO_SERVICE_URL, read once, at the first request of the process.

    The endpoints are the base followed by "/news", "/notes", "/update" and "/ping".
*/
class ServiceAddress
{
public:
    static constexpr const char* overrideVariable = "NORVALENTO_SERVICE_URL";

    ServiceAddress() = delete;

    /** The base for this process: the override when it was set at the first call, else the
        built-in address. Thread-safe. */
    static juce::String base();

    /** The built-in base address, decoded afresh. */
    static juce::String builtInBase();

    /** The endpoint's address under a base: one "/" between them, whatever the base ends in. */
    static juce::String join (const juce::String& base, const juce::String& endpointName);
};
