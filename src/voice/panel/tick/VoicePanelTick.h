#pragma once

#include "platform/MillisecondClock.h"
#include "voice/panel/tick/VoiceTickMaths.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class VoiceBusClient;

/** The voice panel's 30 Hz tick without the panel: one ordered list of 24 steps over three small
    interfaces (what it reads, the controls it writes, and the steps other parts of the panel own)
    and the voice bus, with an injected clock. The panel's timer runs it and copies `readouts`
    into the fields its painting reads.

    After its first run a tick takes no memory while nothing it shows changes: every text is
    built only when the numbers it carries move, and every control is written only when its
    value differs. */
namespace voicetick
{
using Rect = juce::Rectangle<int>;

/** The panel's live rectangles, as last laid out. */
struct LiveAreas
{
    Rect levelMeter, audioWell, trackWaveform;
    /** Audio, Vowel, Pitch. */
    std::array<Rect, 3> cards;
    Rect calibrateCard, tuneLive, routesLive;
    /** The loaded file's waveform strip. */
    Rect fileStrip;
};

struct FileReadings
{
    bool active = false;
    juce::int64 lengthSamples = 0;
    double viewStart = 0.0, viewEnd = 1.0;
    int stripWidth = 0;
    bool playing = false;
    double positionSeconds = 0.0, lengthSeconds = 0.0;
    juce::String path;
};

struct TuneBindReadings
{
    bool learnArmed = false;
    int bindSource = -1;
    int learnedKey = -1;
    bool tuneGate = false;
    float autoTuneAmount = 0.0f;
};

struct RouteReadings
{
    std::array<bool, kNumRoutes> on {};
    std::array<int, kNumRoutes> target {};
};

/** What the tick reads each time: the engine's, recorder's and processor's live values and the
    panel's own state. */
class TickReadings
{
public:
    virtual ~TickReadings() = default;

    virtual int currentTab() const = 0;
    virtual int selectedRoute() const = 0;
    virtual float uiScale() const = 0;
    virtual LiveAreas liveAreas() const = 0;
    virtual bool calibrating() const = 0;
    virtual int latencyStage() const = 0;
    /** The route MIDI Learn sweeps (-1 none) and its phase 0..2. */
    virtual int routeSweepIndex() const = 0;
    virtual float routeSweepPhase() const = 0;

    virtual DelayInputs delayInputs() const = 0;
    virtual TriggerDelayInputs triggerDelayInputs() const = 0;

    virtual double hostSampleRate() const = 0;
    virtual double inputSampleRate() const = 0;
    virtual bool hostInputMode() const = 0;
    virtual juce::int64 receivedSamples() const = 0;
    virtual juce::int64 capturedSamples() const = 0;

    /** Everything but `busAlive`, which the tick keeps. */
    virtual InputStatusInputs inputStatusInputs() const = 0;
    virtual FileReadings file() const = 0;
    virtual TuneBindReadings tuneBind() const = 0;
    virtual RouteReadings routes() const = 0;
    virtual bool noiseRouteOn() const = 0;

    virtual float inputLevel() const = 0;
    virtual bool autoGain() const = 0;
    virtual float autoGainDb() const = 0;
    virtual float rangeLow() const = 0;
    virtual float rangeHigh() const = 0;

    virtual DeviceNoteInputs deviceNoteInputs() const = 0;
};

struct Readouts;

/** The panel's controls as the tick writes them: every write without notification. */
class TickControls
{
public:
    virtual ~TickControls() = default;

    virtual void setRouteSweepPhase (float phase) = 0;
    virtual float gainKnob() const = 0;
    virtual void setGainKnob (float db) = 0;
    virtual bool voicelessEnabled() const = 0;
    virtual void setVoicelessEnabled (bool enabled) = 0;

    virtual void setDelayText (const juce::String& text) = 0;
    virtual void setDelayColour (juce::uint32 argb) = 0;
    virtual void setDelayTooltip (const juce::String& text) = 0;

    virtual void refillFileOverview (double start, double end, int columns) = 0;
    virtual void setPlayGlyph (bool playing) = 0;
    virtual void setTransportText (const juce::String& text) = 0;
    virtual void setPrintEnabled (bool enabled) = 0;

    virtual void setInputStatus (const juce::String& text, juce::uint32 argb) = 0;
    virtual void setTuneBindCaption (const juce::String& text) = 0;
    virtual void setTuneBindColour (juce::uint32 argb) = 0;

    virtual bool rangeKnobPressed() const = 0;
    virtual float lowKnob() const = 0;
    virtual float highKnob() const = 0;
    virtual void setLowKnob (float note) = 0;
    virtual void setHighKnob (float note) = 0;

    /** Clears the route's on flag in the engine (atomically) and unticks its row. */
    virtual void switchRouteOff (int route) = 0;
    virtual void showBanner (const juce::String& title, const juce::String& text) = 0;

    virtual void setClipAdviceText (const juce::String& text) = 0;
    virtual void setDeviceNotes (const juce::String& text) = 0;

    /** The readouts for the painting, at the end of every tick and before a layout pass. */
    virtual void publish (const Readouts& readouts) = 0;
    virtual void repaintArea (Rect area) = 0;
    virtual void repaintAll() = 0;
    virtual void relayout() = 0;
};

/** The steps that other parts of the panel own: each does nothing until its part is built. */
class TickElsewhere
{
public:
    virtual ~TickElsewhere() = default;

    virtual void restartVoiceInput() {}
    virtual void runLatencyTest() {}
    virtual void sendRouteTestValue (int /*route*/, float /*value*/) {}
    virtual void pollCalibration() {}
    virtual void checkTriggerHitFlash() {}
    virtual void refreshRouteDetail() {}
    /** The teaching flag, the correction preset check (TUNE), the key counting (while listening). */
    virtual void followTeachingAndTuning (int /*tab*/) {}
    virtual void applyMonitorMatrix() {}
    virtual void runTriggerPage() {}
    /** True when a pitch capture completed: the tick ends there. */
    virtual bool runGuidedCapture() { return false; }
};

/** The voice bus as the watch sees it. */
class BusReadings
{
public:
    virtual ~BusReadings() = default;

    virtual bool isMapped() const = 0;
    /** The sender's heartbeat (0 without a block). */
    virtual std::uint64_t senderCounter() const = 0;
    /** The block carries another magic and is not read. */
    virtual bool isForeign() const = 0;
    /** Takes a foreign block over once it has been idle long enough. */
    virtual void reclaimIfIdle() = 0;
    virtual int secondReaderCount() const = 0;
    /** The rate the sender wrote (0 without a block); may be anything another process wrote. */
    virtual double streamRate() const = 0;
};

/** What the painting reads, as the tick leaves it. */
struct Readouts
{
    float inputLevel = 0.0f, inputPeakHold = 0.0f;
    int peakHoldTicks = 0;
    int clipHoldTicks = 0, clipAdviceTicks = 0;
    float clipFixDb = 0.0f;
    bool busAlive = false, busForeignBlock = false, busSecondReader = false, busRateMismatch = false;
    double busStreamRate = 0.0;
};

class VoicePanelTick
{
public:
    VoicePanelTick (TickReadings& readings, TickControls& controls, TickElsewhere& elsewhere, BusReadings& bus,
                    MillisecondClock& clock);

    static constexpr int kNumSteps = 24;
    static constexpr juce::uint32 kTooltipIntervalMs = 3000;
    /** Ticks without a moving bus counter after which the send counts as gone. */
    static constexpr int kBusStillTicks = 3;
    static constexpr int kMinFileColumns = 32;
    static constexpr int kCardStripHeight = 17;
    static constexpr int kTuneAreaGrowth = 3, kFileStripGrowth = 2;

    /** One step: its name and the function that runs it; false ends the tick. */
    struct Step
    {
        const char* name;
        bool (VoicePanelTick::*run)();
    };
    /** The steps in the order a tick runs them. */
    static const std::array<Step, kNumSteps>& steps() noexcept;

    /** One tick: the steps in order, then the readouts, the layout and the repaints they ask for. */
    void run();

    /** Called with each step's index before it runs (tests watch the order). */
    std::function<void (int)> onStep;

    /** Fields the painting reads; the owner copies `clipAdviceTicks` in before each run, since the
        FIX button may have cleared it. */
    Readouts readouts;

    //==============================================================================================
    // The steps, in order.
    bool keepVoiceInput();
    bool advanceLatencyTest();
    bool sweepLearnedRoute();
    bool pollCalibration();
    bool followAutoGain();
    bool followNoiseRoute();
    bool computeDelay();
    bool buildStreamNotes();
    bool refreshGeneralTooltip();
    bool applyDelayReadout();
    bool followLoadedFile();
    bool updateInputStatus();
    bool updateTuneBind();
    bool watchBus();
    bool checkHitFlash();
    bool followRangeKnobs();
    bool guardRouteCollisions();
    bool updateLevelAndClip();
    bool followTeachingAndTuning();
    bool applyMonitorMatrix();
    bool runTriggerPage();
    bool runGuidedCapture();
    bool noticeNewAudio();
    bool repaintLiveAreas();

    /** The union of the live areas a tick repaints. */
    static Rect liveUnion (const LiveAreas& areas, int tab, bool calibrating, float uiScale) noexcept;

private:
    TickReadings& readings;
    TickControls& controls;
    TickElsewhere& elsewhere;
    BusReadings& bus;
    MillisecondClock& clock;

    int tab = 0;
    bool wantsLayout = false;

    // Delay readout: the budget of this tick and the key of the texts last built.
    DelayBudget budget;
    TriggerDelay trigger;
    struct ReadoutKey
    {
        bool trig = false, tooLarge = false;
        int total = 0, block = 0;
        bool operator== (const ReadoutKey& o) const noexcept
        {
            return trig == o.trig && tooLarge == o.tooLarge && total == o.total && block == o.block;
        }
    };
    std::optional<ReadoutKey> readoutKey;
    juce::String readoutText;
    bool readoutTextChanged = false;
    std::optional<juce::uint32> readoutColour;

    /** A tooltip's numbers in tenths, so that it is built again only when its text would change. */
    std::array<juce::int64, 12> tooltipKey {};
    bool tooltipKeyValid = false;
    bool generalTooltipShown = false;
    std::optional<juce::uint32> tooltipClockMs;

    StreamRateWatch rateWatch;
    StreamNoteInputs streamInputs;
    int streamFlags = -1;
    juce::String streamNoteText;
    bool busRateUnusable = false;

    // Loaded file.
    struct FileKey
    {
        double start = -1.0, end = -1.0;
        juce::int64 length = -1;
        int columns = -1;
    } overviewKey;
    std::optional<bool> shownPlaying, shownPrintEnabled;
    juce::int64 transportPosition = -1, transportLength = -1;
    juce::String transportPath;

    // Input status.
    std::optional<InputStatusInputs> statusInputs;
    InputStatus status;
    bool statusShown = false;

    // Tune Bind.
    std::optional<int> tuneCaptionKey;
    std::optional<bool> tuningShown;

    // Bus watch.
    std::uint64_t lastBusCounter = 0;
    int busStillTicks = 0;
    int lastSecondReaderCount = 0;

    // Level and clip.
    LevelHold levelHold;
    ClipState clip;
    ClipAdvice adviceShown;

    // New audio.
    std::optional<juce::int64> lastCaptured;
    std::optional<DeviceNoteInputs> deviceInputs;
};

/** The bus watch over the processor's VoiceBusClient. */
class BusClientReadings final : public BusReadings
{
public:
    explicit BusClientReadings (VoiceBusClient& busClient) : client (busClient) {}

    bool isMapped() const override;
    std::uint64_t senderCounter() const override;
    bool isForeign() const override;
    void reclaimIfIdle() override;
    int secondReaderCount() const override;
    double streamRate() const override;

private:
    VoiceBusClient& client;
};
} // namespace voicetick
