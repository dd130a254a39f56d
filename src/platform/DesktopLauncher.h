#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Hands a web page or a folder to the desktop, which shows it in the user's browser or file
    browser.

    The desktop's opener (xdg-open on Linux) is started directly with an argument vector, never
    through a shell: the address or path is one argument and no character of it is ever read as
    shell syntax. (The framework's own ways of opening a page or a folder build a /bin/sh command
    line on Linux, where a quote, a back-quote or "$(...)" in an address from the network, or in
    a folder's name, would run as a command.)

    The opener is not waited for: its exit is collected on a thread of its own, so that a browser
    that keeps the opener running never holds up the caller. Any thread.
*/
struct DesktopLauncher
{
    /** The program the desktop opens things with, looked up on PATH. */
    static constexpr const char* openerProgram = "xdg-open";

    /** The program's test for an address it may open (it sees the whole address). */
    using LinkCheck = std::function<bool (const juce::String& address)>;

    /** Shows a web page. Refused, without starting anything, unless the address is http or https
        and passes the check both as given and as it will be handed over (encoding must not move
        the host somewhere else). The page is handed over encoded (encodeWebAddress). False when
        refused or when the opener could not be started. */
    static bool openWebAddress (const juce::String& address, const LinkCheck& passesLinkCheck);

    /** Shows a folder in the file browser; for a file, the folder that holds it. The folder's full
        path is the opener's only argument. False when there is no such file or folder or the opener
        could not be started. */
    static bool showInFileBrowser (const juce::File& fileOrFolder);

    /** The address with every character outside RFC 3986's unreserved and reserved sets written as
        %XX of its UTF-8 bytes; "$" and "'" (reserved, but shell syntax) are encoded too, and a "%"
        that does not start an escape becomes "%25". Escapes already in the address stay as they
        are, so an address that was already encoded comes out unchanged. */
    static juce::String encodeWebAddress (const juce::String& address);

    /** Waits until every opener started so far has exited, at most the given time; true when
        they all have. */
    static bool waitForOpenersToExit (int timeoutMs);
};
