// The framework's floor for what an idle window costs: a window of the framework's own, the size
// of the app's, holding one plain component that paints a colour. bench/idle_cost.sh measures it
// on the same display after the app, so the app's idle share can be read against what any
// window of the framework takes doing nothing.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct PlainContent final : juce::Component
{
    PlainContent() { setSize (1400, 850); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2226)); }
};

struct EmptyWindow final : juce::DocumentWindow
{
    EmptyWindow()
        : DocumentWindow ("Empty Window", juce::Colours::black, DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new PlainContent(), true);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

struct EmptyWindowApp final : juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "Empty Window"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise (const juce::String&) override { window = std::make_unique<EmptyWindow>(); }
    void shutdown() override { window.reset(); }

    std::unique_ptr<EmptyWindow> window;
};
} // namespace

START_JUCE_APPLICATION (EmptyWindowApp)
