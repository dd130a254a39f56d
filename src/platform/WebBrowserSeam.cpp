#include "platform/WebBrowserSeam.h"

namespace
{
class SystemWebBrowser final : public WebBrowserSeam
{
public:
    bool openUrl (const juce::String& address) override
    {
        return juce::URL (address).launchInDefaultBrowser();
    }
};
} // namespace

WebBrowserSeam& WebBrowserSeam::system()
{
    static SystemWebBrowser browser;
    return browser;
}
