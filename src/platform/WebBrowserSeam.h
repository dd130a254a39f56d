#pragma once

#include <juce_core/juce_core.h>

/** Opens web pages in the user's browser.

    Everything that sends the user to a web page goes through this one door so that tests can
    put a recorder in its place and no test ever starts a real browser.
*/
class WebBrowserSeam
{
public:
    virtual ~WebBrowserSeam() = default;

    /** Asks the system to show the address; false when it was refused or no browser could be
        started. */
    virtual bool openUrl (const juce::String& address) = 0;

    /** The system's default browser, through DesktopLauncher::openWebAddress: only addresses that
        pass the link test (isTrustedLinkUrl) leave the program, encoded, and no shell sees them. */
    static WebBrowserSeam& system();
};
