/*
 * Reaches the standalone application's audio device, shows a dialog for choosing it, tries to open
 * its inputs and writes its state to the properties. The functions that take no device manager
 * look up the holder with findStandalonePluginHolder and work on the manager found there, or do
 * nothing without one. The dialog path builds a selector, sizes and colours it, wraps it in a
 * content component that listens to the manager, and gives that to a window. The manager is
 * borrowed throughout, so it must outlive an open dialog.
 */
#include "editor/StandaloneAudioSettings.h"

#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's standalone window and its plug-in holder: only their types are used here, to
// find the window among the desktop's and reach the holder's members.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
constexpr int kDialogWidth = 640;
constexpr int kDialogHeight = 560;
// Taken off the whole width and the whole height, not off each side.
constexpr int kScreenMargin = 80;
constexpr int kItemHeight = 24;
constexpr int kMaxChannels = 8;
/** Inputs 0 and 1. */
constexpr int kFirstTwoInputs = 3;
constexpr const char* kDialogTitle = "Audio Settings  (MIDI: gear > MIDI Settings)";

// No open device counts as 0, so callers need no separate test for a missing device.
int countActiveInputs (juce::AudioDeviceManager& deviceManager)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
}

/** The dialog's content: the framework's device selector, which fits its height to its rows, in a
    frame of the dialog's size, with a notice above it while no device is open (the selector alone
    then shows one empty row and nothing of why the program is silent). */
class AudioSettingsContent final : public juce::Component,
                                   private juce::ChangeListener
{
public:
    static constexpr int kNoticeHeight = 56;

    // The chooser must not be null, since it is dereferenced here. Both children are added before
    // refresh() runs, because refresh() lays them out.
    AudioSettingsContent (juce::AudioDeviceManager& manager, std::unique_ptr<juce::AudioDeviceSelectorComponent> chooser)
        : deviceManager (manager), selector (std::move (chooser))
    {
        notice.setText (juce::String (kNoAudioDeviceTitle) + ": nothing can play. Choose an audio system and an output "
                            "device below; when the lists offer none, this computer has no sound output the program can use.",
                        juce::dontSendNotification);
        notice.setFont (VoiceStyle::juraMedium (13.0f));
        notice.setColour (juce::Label::textColourId, juce::Colour (0xFFF59E0B));
        notice.setJustificationType (juce::Justification::centredLeft);
        // A scale of 1 forbids squeezing the letters sideways to make the long text fit.
        notice.setMinimumHorizontalScale (1.0f);
        // Added without being shown: refresh() decides from the device's state whether the notice
        // appears.
        addChildComponent (notice);
        addAndMakeVisible (*selector);
        deviceManager.addChangeListener (this);
        refresh();
    }

    // The manager outlives the dialog and would otherwise keep calling a destroyed listener after
    // its next change.
    ~AudioSettingsContent() override { deviceManager.removeChangeListener (this); }

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return *selector; }
    const juce::Label& getNotice() const noexcept { return notice; }

    void resized() override
    {
        auto area = getLocalBounds();

        // The notice takes its strip off the top only while visible, so the selector gets the
        // whole area once a device is open. At a UI scale of 1.5 the strip is 84 pixels high, and
        // the label sits in it with 16 pixels free at each side and 4 above and below.
        if (notice.isVisible())
            notice.setBounds (area.removeFromTop (juce::roundToInt (kNoticeHeight * VoiceStyle::uiScale())).reduced (16, 4));

        selector->setBounds (area);
    }

private:
    // The device manager broadcasts when its setup changes, so opening or losing a device while
    // the dialog is up shows or hides the notice.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }

    void refresh()
    {
        // Visibility must be set first, because resized() reads it. The explicit resized() is
        // needed because the component's own bounds have not changed, so the framework would not
        // lay the children out again.
        notice.setVisible (deviceManager.getCurrentAudioDevice() == nullptr);
        resized();
    }

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    juce::Label notice;
};

// Writes the colours into the look-and-feel itself, so every component that uses it is affected,
// except where a component has set a colour of its own, as the notice does with its text.
void colourAudioSetup (juce::LookAndFeel& lnf, juce::Colour accent)
{
    const juce::Colour paleText (0xFFCBD5E1), card (0xFF0F0F14), outline (0xFF252530), dim (0xFF555568),
                       deep (0xFF07070C);

    // The cast to juce::uint8 picks the overload of withAlpha that takes 0..255 rather than the
    // one taking a 0..1 float. The accent highlights get 51 (0.2 * 255) and 56 (0.22 * 255,
    // rounded).
    const std::pair<int, juce::Colour> colours[] = {
        { juce::ResizableWindow::backgroundColourId, juce::Colour (0xFF0A0A10) },
        { juce::Label::textColourId, paleText },
        { juce::ComboBox::backgroundColourId, card },
        { juce::ComboBox::buttonColourId, card },
        { juce::ComboBox::textColourId, paleText },
        { juce::ComboBox::outlineColourId, outline },
        { juce::ComboBox::arrowColourId, dim },
        { juce::ListBox::backgroundColourId, deep },
        { juce::ListBox::outlineColourId, outline },
        { juce::ListBox::textColourId, paleText },
        { juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) juce::roundToInt (0.2f * 255.0f)) },
        { juce::TextButton::buttonColourId, card },
        { juce::TextButton::textColourOffId, paleText },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::ToggleButton::textColourId, paleText },
        { juce::ToggleButton::tickColourId, accent },
        { juce::ToggleButton::tickDisabledColourId, dim },
        { juce::PopupMenu::backgroundColourId, card },
        { juce::PopupMenu::textColourId, paleText },
        { juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) juce::roundToInt (0.22f * 255.0f)) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::ScrollBar::thumbColourId, juce::Colour (0xFF3A3A48) },
        { juce::ScrollBar::trackColourId, deep },
    };

    for (const auto& [id, colour] : colours)
        lnf.setColour (id, colour);
}
} // namespace

//==================================================================================================
std::optional<StandaloneHolderAccess> findStandalonePluginHolder()
{
    // In a plug-in the search ends here, before the desktop's windows are looked at.
    if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_Standalone)
        return std::nullopt;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        // The desktop lists top-level components of many kinds, and the cast passes over those
        // that are not the standalone window.
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
        {
            if (auto* holder = window->getPluginHolder())
            {
                // The two pointers are borrowed from the holder and are valid only as long as it
                // lives, so callers look the holder up afresh instead of keeping the result.
                StandaloneHolderAccess access;
                access.deviceManager = &holder->deviceManager;
                access.properties = holder->settings.get();
                // referTo shares the value's source instead of copying its present state, so a
                // later read sees the switch as it stands then.
                access.muteInput.referTo (holder->getMuteInputValue());
                return access;
            }

            // The first standalone window settles the search: without a holder in it, no further
            // window is tried.
            return std::nullopt;
        }
    }

    return std::nullopt;
}

//==================================================================================================
bool standaloneHasNoAudioDevice()
{
    const auto holder = findStandalonePluginHolder();
    return holder.has_value() && holder->deviceManager->getCurrentAudioDevice() == nullptr;
}

//==================================================================================================
bool hasAudioInputAvailable()
{
    const auto holder = findStandalonePluginHolder();
    return holder.has_value() && hasAudioInputAvailable (*holder->deviceManager);
}

bool hasAudioInputAvailable (juce::AudioDeviceManager& deviceManager)
{
    if (countActiveInputs (deviceManager) > 0)
        return true;

    // Starts from a copy of the current setup, so that the device names, sample rate and buffer
    // size stay as they are and only the input choice changes.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.inputChannels.clear();
    setup.inputChannels.setRange (0, 2, true);
    jassert (setup.inputChannels.toInteger() == kFirstTwoInputs);
    // While this flag is set, the manager picks the default input channels itself and ignores the
    // mask above. The true passed to setAudioDeviceSetup marks the result as the user's explicit
    // choice, so createStateXml() includes it and saveAudioDeviceState() can store it.
    setup.useDefaultInputChannels = false;

    // The refused setup's reason is not shown: the caller opens the dialog when this fails.
    if (deviceManager.setAudioDeviceSetup (setup, true).isNotEmpty())
        return false;

    // An accepted setup does not prove that there is an input, since a device may have none, so
    // the channels are counted again. One active channel is enough.
    return countActiveInputs (deviceManager) > 0;
}

//==================================================================================================
juce::Point<int> audioSettingsDialogSize (float uiScale, std::optional<juce::Rectangle<int>> mainUserArea)
{
    // At a scale of 1.5 the wanted size is 960 x 840. On a user area of 1280 x 720 the limits are
    // 1200 and 640, so the result is 960 x 640: each side is limited on its own and the
    // proportions may change.
    const float s = juce::jlimit (1.0f, 2.0f, uiScale);
    int width = juce::roundToInt ((float) kDialogWidth * s);
    int height = juce::roundToInt ((float) kDialogHeight * s);

    if (mainUserArea.has_value())
    {
        width = juce::jmin (width, mainUserArea->getWidth() - kScreenMargin);
        height = juce::jmin (height, mainUserArea->getHeight() - kScreenMargin);
    }

    return { width, height };
}

VoiceStyleLnF::AudioSetupLnF& audioSettingsLookAndFeel()
{
    // Coloured once, with the accent of the theme at the dialog's first opening.
    static VoiceStyleLnF::AudioSetupLnF& lnf = []() -> VoiceStyleLnF::AudioSetupLnF&
    {
        auto& shared = VoiceStyleLnF::AudioSetupLnF::getShared();
        colourAudioSetup (shared, ThemeStore::get().getAccent());
        return shared;
    }();

    return lnf;
}

void showAudioSettingsDialog()
{
    if (const auto holder = findStandalonePluginHolder())
        showAudioSettingsDialog (*holder->deviceManager);
}

void showAudioSettingsDialog (juce::AudioDeviceManager& deviceManager)
{
    // The channel ranges are 0 to 8 for inputs and for outputs. The flags leave out the MIDI input
    // list and the MIDI output selector, show channels as stereo pairs and keep the advanced
    // options in view without a button. The dialog's title tells the user where the MIDI settings
    // are.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, 0, kMaxChannels, 0, kMaxChannels,
                                                                          false, false, true, false);

    // Clamped here as well as in audioSettingsDialogSize(), because the row height needs the same
    // limits: a scale of 3 gives rows of 48 pixels, not 72.
    const float s = juce::jlimit (1.0f, 2.0f, Settings::get().getUiScale());
    selector->setItemHeight (juce::roundToInt ((float) kItemHeight * s));

    // Stays empty when no primary display is reported, and the dialog then keeps its full scaled
    // size.
    std::optional<juce::Rectangle<int>> userArea;

    if (const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = main->userArea;

    const auto size = audioSettingsDialogSize (s, userArea);
    selector->setSize (size.x, size.y);

    auto& lnf = audioSettingsLookAndFeel();

    // The component stores a plain pointer, so the look-and-feel must live longer than the
    // selector.
    if (&selector->getLookAndFeel() != &lnf)
        selector->setLookAndFeel (&lnf);

    // The selector is null after this move, so everything set on it directly has to come before.
    auto content = std::make_unique<AudioSettingsContent> (deviceManager, std::move (selector));
    // The constructor laid the children out in an empty area; this call gives them their real
    // bounds.
    content->setSize (size.x, size.y);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = kDialogTitle;
    options.dialogBackgroundColour = lnf.findColour (juce::ResizableWindow::backgroundColourId);
    // Ownership passes from the unique_ptr to the options, and from there to the window, which
    // deletes the content when it goes.
    options.content.setOwned (content.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    // Returns at once while the dialog stays open, so nothing local to this function may be
    // referred to by the content.
    options.launchAsync();
}

//==================================================================================================
void saveAudioDeviceState (const StandaloneHolderAccess& holder)
{
    if (holder.deviceManager == nullptr || holder.properties == nullptr)
        return;

    // createStateXml() returns null when no device setup has been explicitly chosen, and
    // setValue() then stores an empty value. The XML is written out as text, so the element may be
    // freed on return. The framework's holder reads the same two keys when it restores its device.
    const auto state = holder.deviceManager->createStateXml();
    holder.properties->setValue ("audioSetup", state.get());
    holder.properties->setValue ("shouldMuteInput", (bool) holder.muteInput.getValue());
}
