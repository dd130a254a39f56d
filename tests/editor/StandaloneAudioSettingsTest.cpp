// The standalone application's audio device: the input check, the settings dialog's size and look,
// the saver that keeps every device change, and the framework window's Options button.

#include "editor/EditorTestRig.h"
#include "editor/StandaloneAudioSettings.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"
#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/ThemeStore.h"

#include <type_traits>

namespace
{
/** A device with a fixed number of inputs that opens whatever channels it is asked for. */
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    // The type name and device name match what FakeDeviceType offers, since the device manager
    // looks a device up by these names.
    explicit FakeAudioDevice (int numInputsToOffer) : AudioIODevice ("Fake Device", "Fake"), numInputs (numInputsToOffer) {}

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }

    juce::StringArray getInputChannelNames() override
    {
        // A JUCE device tells how many inputs it has by the length of this list: none gives an
        // empty list, four give "In 1" to "In 4".
        juce::StringArray names;

        for (int i = 0; i < numInputs; ++i)
            names.add ("In " + juce::String (i + 1));

        return names;
    }

    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize) override
    {
        // A request may name more channels than there are, so the bits from numInputs upwards are
        // cleared: asked for bits 0 and 1, a device with one input opens bit 0 alone, and one
        // without inputs opens none.
        activeInputs = inputs;
        activeInputs.setRange (numInputs, 64, false);
        activeOutputs = outputs;
        activeOutputs.setRange (2, 64, false);
        // A rate or size of 0 states no preference and gets the device's default.
        sampleRate = rate > 0.0 ? rate : 44100.0;
        blockSize = bufferSize > 0 ? bufferSize : 512;
        opened = true;
        // An empty string is how JUCE reports that opening succeeded.
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is not kept, so this device never asks for audio; only its state changes.
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    const int numInputs;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool opened = false, playing = false;
};

// Offers a single device under the same name for input and output, and passes its own input count
// on to the devices it creates.
class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeDeviceType (int numInputsToOffer) : AudioIODeviceType ("Fake"), numInputs (numInputsToOffer) {}

    // The list of names is fixed, so there is nothing to look for.
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake Device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    // One device serves both directions, so the manager opens it once with inputs and outputs
    // together.
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        // Ownership goes to the caller, as JUCE expects of createDevice.
        return new FakeAudioDevice (numInputs);
    }

private:
    const int numInputs;
};

/** A device manager on the fake device (chosen for input and output), with the given number of
    its inputs active. */
struct FakeDeviceManager
{
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // failures here are recorded with EXPECT and the test goes on.
    FakeDeviceManager (int inputsOffered, int inputsActive)
    {
        // The type has to be registered before it can be selected by name, and selected before
        // initialise opens a device of it.
        manager.addAudioDeviceType (std::make_unique<FakeDeviceType> (inputsOffered));
        manager.setCurrentAudioDeviceType ("Fake", false);
        // Even for no active inputs, one is asked for here; the block below then closes it. That
        // gives a device which has inputs but none open, as with (4, 0). An empty result means no
        // error.
        EXPECT_TRUE (manager.initialise (juce::jmax (1, inputsActive), 2, nullptr, false).isEmpty());
        EXPECT_NE (manager.getCurrentAudioDevice(), nullptr);

        if (inputsActive == 0)
        {
            auto setup = manager.getAudioDeviceSetup();
            setup.inputChannels.clear();
            // While this flag is set, JUCE ignores inputChannels and picks the channels itself, so
            // clearing the set alone would not close the inputs.
            setup.useDefaultInputChannels = false;
            EXPECT_TRUE (manager.setAudioDeviceSetup (setup, false).isEmpty());
        }
    }

    // Needs an open device, which the constructor checks for.
    int activeInputs() const
    {
        return manager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits();
    }

    juce::AudioDeviceManager manager;
};
} // namespace

TEST (StandaloneAudioInput, AnActiveInputIsEnoughAndTheSetupStaysAsItWas)
{
    FakeDeviceManager fake (4, 1);
    ASSERT_EQ (fake.activeInputs(), 1);
    const auto before = fake.manager.getAudioDeviceSetup();

    // The check can change the setup when no input is open, as the next test shows, so here the
    // setup is compared before and after.
    EXPECT_TRUE (hasAudioInputAvailable (fake.manager));
    EXPECT_TRUE (fake.manager.getAudioDeviceSetup() == before);
    EXPECT_EQ (fake.activeInputs(), 1);
}

TEST (StandaloneAudioInput, InputsThatAreClosedAreOpenedAsTheFirstTwo)
{
    FakeDeviceManager fake (4, 0);
    ASSERT_EQ (fake.activeInputs(), 0);

    // Asking is what opens the inputs: the call changes the manager's setup and does not merely
    // read it.
    EXPECT_TRUE (hasAudioInputAvailable (fake.manager));
    const auto setup = fake.manager.getAudioDeviceSetup();
    // The value 3 has bits 0 and 1 set, the first two of the four inputs.
    EXPECT_EQ (setup.inputChannels.toInteger(), 3);
    EXPECT_FALSE (setup.useDefaultInputChannels);
    EXPECT_EQ (fake.activeInputs(), 2);
    // The user's choice now: the setup is what the device state records.
    EXPECT_NE (fake.manager.createStateXml(), nullptr);
}

TEST (StandaloneAudioInput, ADeviceWithoutInputsHasNone)
{
    // Whatever channels are asked for, this device opens with no input bit set, so trying to open
    // some cannot turn the answer into yes.
    FakeDeviceManager fake (0, 0);
    EXPECT_FALSE (hasAudioInputAvailable (fake.manager));
}

TEST (StandaloneAudioInput, APluginHasNoStandaloneDevice)
{
    EXPECT_FALSE (findStandalonePluginHolder().has_value());
    EXPECT_FALSE (hasAudioInputAvailable());
    showAudioSettingsDialog(); // nothing to open

    // The test program has no standalone holder even when the rig uses the standalone wrapper, so
    // the editor finds no device manager to attach its saver to.
    for (auto wrapper : { nvtest::EditorTestRig::Wrapper::plugin, nvtest::EditorTestRig::Wrapper::standalone })
    {
        nvtest::EditorTestRig rig (100, wrapper);
        EXPECT_FALSE (rig.open().deviceStateSaver.isAttached());
    }
}

TEST (StandaloneAudioSettingsDialog, SizeFollowsTheScaleWithinTheMainDisplay)
{
    // The base size is 640 x 560. At scale 2 it would be 1280 x 1120, but the height is held to
    // 728 - 80 = 648, while the width still fits. Without a display nothing limits it that way;
    // the scale itself is then held between 1 and 2, so 0.5 gives the base size and 3 gives the
    // size of scale 2.
    const juce::Rectangle<int> userArea (0, 0, 1366, 728);
    EXPECT_EQ (audioSettingsDialogSize (1.0f, userArea), juce::Point<int> (640, 560));
    EXPECT_EQ (audioSettingsDialogSize (2.0f, userArea), juce::Point<int> (1280, 648));
    EXPECT_EQ (audioSettingsDialogSize (1.5f, std::nullopt), juce::Point<int> (960, 840));
    EXPECT_EQ (audioSettingsDialogSize (0.5f, std::nullopt), juce::Point<int> (640, 560));
    EXPECT_EQ (audioSettingsDialogSize (3.0f, std::nullopt), juce::Point<int> (1280, 1120));
}

TEST (StandaloneAudioSettingsDialog, TheLookKeepsTheAccentOfItsFirstOpening)
{
    // The theme store is shared by the whole process, so its state is saved here and loaded back
    // at the end.
    const auto savedTheme = ThemeStore::get().saveToXml();
    const auto accent = ThemeStore::get().getAccent();
    // The look takes the accent when it is first built. The accent checks below therefore need
    // that no earlier call in the same process built it under another accent.
    auto& lnf = audioSettingsLookAndFeel();

    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF0A0A10));
    EXPECT_EQ (lnf.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xFF252530));
    EXPECT_EQ (lnf.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xFF07070C));
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (lnf.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xFF3A3A48));
    EXPECT_EQ (lnf.findColour (juce::ToggleButton::tickColourId), accent);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::highlightColourId), accent.withAlpha ((juce::uint8) 51));
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), accent.withAlpha ((juce::uint8) 56));

    // Neighbouring skins may share an accent, so the loop goes on until one differs. The assertion
    // after it makes sure one was found, as otherwise the checks that follow would prove nothing.
    for (int skin = 0; skin < 13 && ThemeStore::get().getAccent() == accent; ++skin)
        ThemeStore::get().setSkinIndex (skin);

    ASSERT_NE (ThemeStore::get().getAccent(), accent);
    // The same address shows that the look is kept, not built anew for the new theme.
    EXPECT_EQ (&audioSettingsLookAndFeel(), &lnf);
    EXPECT_EQ (lnf.findColour (juce::ToggleButton::tickColourId), accent);
    ThemeStore::get().loadFromXml (*savedTheme);
}

TEST (StandaloneDeviceStateSaver, EveryDeviceChangeIsWrittenAtOnce)
{
    FakeDeviceManager fake (2, 1);
    juce::PropertySet properties;
    juce::Value mute (false);

    // Declared after the manager, the properties and the mute value, so it is destroyed before the
    // things its holder points to.
    NorvalentoAudioProcessorEditor::DeviceStateSaver saver;
    saver.findHolder = [&]
    {
        StandaloneHolderAccess holder;
        holder.deviceManager = &fake.manager;
        holder.properties = &properties;
        // referTo shares the value behind mute, so the saver sees its present state and not a
        // copy.
        holder.muteInput.referTo (mute);
        return std::optional<StandaloneHolderAccess> (holder);
    };
    saver.attach (fake.manager);
    // Device changes are announced through the message queue, so they arrive only when it is
    // dispatched. Emptying it here keeps earlier messages apart from the change made below.
    nvtest::dispatchPendingMessages();

    auto setup = fake.manager.getAudioDeviceSetup();
    setup.bufferSize = 256;
    // Passing true marks the setup as the user's choice; JUCE records a device state to save only
    // for such a setup.
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    nvtest::dispatchPendingMessages();

    const auto saved = properties.getXmlValue ("audioSetup");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("audioDeviceBufferSize"), 256);
    EXPECT_TRUE (properties.containsKey ("shouldMuteInput"));
    // The fallback is true, the opposite of the mute value, so false can only have been read from
    // the store.
    EXPECT_FALSE (properties.getBoolValue ("shouldMuteInput", true));

    // Detached, a change writes nothing.
    saver.detach();
    setup.bufferSize = 512;
    fake.manager.setAudioDeviceSetup (setup, true);
    nvtest::dispatchPendingMessages();
    // The manager was given 512, but the stored state still has the 256 from before detaching.
    EXPECT_EQ (properties.getXmlValue ("audioSetup")->getIntAttribute ("audioDeviceBufferSize"), 256);

    // Without a property file, or without a holder, nothing is written.
    saveAudioDeviceState ({ &fake.manager, nullptr, juce::Value() });
    properties.clear();
    // The saver is detached, so its callback is called directly. With the store emptied first, a
    // missing key shows that no holder meant no write.
    saver.findHolder = [] { return std::optional<StandaloneHolderAccess>(); };
    saver.changeListenerCallback (nullptr);
    EXPECT_FALSE (properties.containsKey ("audioSetup"));
}

TEST (StandaloneOptionsButton, OnlyTheFirstOptionsButtonOfTheWindowIsHiddenAfter400ms)
{
    for (auto wrapper : { nvtest::EditorTestRig::Wrapper::plugin, nvtest::EditorTestRig::Wrapper::standalone })
    {
        nvtest::EditorTestRig rig (100, wrapper);
        auto& editor = rig.open();
        juce::Component window;
        juce::TextButton other ("Other"), options ("Options"), second ("Options");

        // The order of adding decides which "Options" button counts as the first. The editor must
        // be in the same window, as that is where it looks for the button.
        for (auto* child : std::initializer_list<juce::Component*> { &other, &options, &second, &editor })
            window.addAndMakeVisible (child);

        // One millisecond short of the delay, the button is still there under both wrappers.
        rig.runScheduled (NorvalentoAudioProcessorEditor::kHideOptionsButtonDelayMs - 1);
        EXPECT_TRUE (options.isVisible());

        rig.runScheduled (NorvalentoAudioProcessorEditor::kHideOptionsButtonDelayMs);
        const bool standalone = wrapper == nvtest::EditorTestRig::Wrapper::standalone;
        EXPECT_EQ (options.isVisible(), ! standalone);
        EXPECT_TRUE (second.isVisible());
        EXPECT_TRUE (other.isVisible());
        // The window does not own its children; they are taken out before it is destroyed, and the
        // editor stays with the rig.
        window.removeAllChildren();
    }
}

// Against a real display (for example under xvfb-run): the window the framework's standalone
// wrapper builds, with its Options button in the title bar.
TEST (StandaloneAudioSettingsX11, TheWindowsOptionsButtonGoesAndTheDialogOpensAtItsSize)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    // Declared first and so destroyed last: X errors stay ignored while the windows and the rig
    // are taken down.
    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.realDisplays = true;
    auto& editor = rig.open();

    {
        juce::DocumentWindow window ("Norvalento", juce::Colours::black, juce::DocumentWindow::closeButton);
        juce::TextButton options ("Options");
        // The call names Component because ResizableWindow's own version warns in debug builds
        // against adding children directly. The button has to sit in the window itself, beside the
        // content.
        window.Component::addAndMakeVisible (options);
        // The rig keeps ownership of the editor, so the window only borrows it and gives it up
        // again before it closes. The true makes the window take the editor's size.
        window.setContentNonOwned (&editor, true);
        window.setVisible (true);

        rig.runScheduled (NorvalentoAudioProcessorEditor::kHideOptionsButtonDelayMs);
        EXPECT_FALSE (options.isVisible());
        window.clearContentComponent();
    }

    // Worked out from the real display, since a low screen makes the dialog shorter than 560.
    const auto expected = audioSettingsDialogSize (1.0f, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea);
    const auto openDialog = [] (juce::AudioDeviceManager& manager)
    {
        // The call returns no window, so the dialog is searched for on the desktop. The last match
        // is the frontmost one, and null means none opened.
        showAudioSettingsDialog (manager);
        juce::DialogWindow* dialog = nullptr;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* d = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
                dialog = d;

        return dialog;
    };

    // The second argument is a typed null pointer that only carries the type to look for. The
    // search covers direct children and gives the first match.
    const auto childOf = [] (juce::Component& parent, auto* kind)
    {
        for (auto* child : parent.getChildren())
            if (auto* found = dynamic_cast<std::remove_pointer_t<decltype (kind)>*> (child))
                return found;

        // Both returns of the lambda must have the same type, so a bare nullptr would not compile.
        return static_cast<std::remove_pointer_t<decltype (kind)>*> (nullptr);
    };

    // With a device: the selector fills the dialog, and no notice shows.
    FakeDeviceManager fake (2, 1);
    auto* dialog = openDialog (fake.manager);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Audio Settings  (MIDI: gear > MIDI Settings)");
    auto* content = dialog->getContentComponent();
    auto* selector = childOf (*content, (juce::AudioDeviceSelectorComponent*) nullptr);
    ASSERT_NE (selector, nullptr);
    // The window manager may widen the window a little past the width it was given.
    EXPECT_GE (content->getWidth(), expected.x);
    EXPECT_LT (content->getWidth(), expected.x + 20);
    // Without a window manager the window also keeps the room of a title bar nobody draws.
    EXPECT_GE (content->getHeight(), expected.y) << "the selector fits its height to its rows; the dialog keeps its own";
    EXPECT_LT (content->getHeight(), expected.y + 40);
    EXPECT_FALSE (childOf (*content, (juce::Label*) nullptr)->isVisible());
    EXPECT_EQ (&selector->getLookAndFeel(), static_cast<juce::LookAndFeel*> (&audioSettingsLookAndFeel()));
    const auto snapshot = nvtest::saveComponentSnapshot (*dialog, "standalone-audio-settings");
    EXPECT_EQ (snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() - 4), juce::Colour (0xFF0A0A10));
    // The modal state ends through the message queue. Dispatching it here lets the first dialog go
    // before the next search, which might otherwise find it again.
    dialog->exitModalState (0);
    nvtest::dispatchPendingMessages();

    // Without one: the dialog says so, and how to choose one, above the selector.
    juce::AudioDeviceManager none;
    dialog = openDialog (none);
    ASSERT_NE (dialog, nullptr);
    content = dialog->getContentComponent();
    EXPECT_GE (content->getHeight(), expected.y);
    EXPECT_LT (content->getHeight(), expected.y + 40);
    const auto* notice = childOf (*content, (juce::Label*) nullptr);
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isVisible());
    EXPECT_TRUE (notice->getText().startsWith ("No audio device is open: nothing can play. Choose"));
    nvtest::saveComponentSnapshot (*dialog, "standalone-audio-settings-no-device");
    // The selector refers to the local manager, so the dialog has to be gone before the test
    // returns and destroys it.
    dialog->exitModalState (0);
    nvtest::dispatchPendingMessages();
}
