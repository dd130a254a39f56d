/*
 * Opens web addresses through DesktopLauncher, passing isTrustedLinkUrl as the test; the one
 * stateless browser object is made on first use.
 */
#include "platform/WebBrowserSeam.h"

#include "editor/TrustedLink.h"
#include "platform/DesktopLauncher.h"

namespace
{
class SystemWebBrowser final : public WebBrowserSeam
{
public:
    bool openUrl (const juce::String& address) override
    {
        return DesktopLauncher::openWebAddress (address, isTrustedLinkUrl);
    }
};
} // namespace

WebBrowserSeam& WebBrowserSeam::system()
{
    static SystemWebBrowser browser;
    return browser;
}
