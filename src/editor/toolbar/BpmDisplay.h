#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>
#include <memory>
#include <vector>

/** The toolbar's tempo field. It shows the host's tempo while linked to it, else its own; a "−"
    zone at the left end and a "+" zone at the right end step the tempo, the centre toggles the
    link, a double-click edits the number and a right press offers a small menu (type, tap,
    stretch the MIDI). In a plug-in the tempo belongs to the host: the display only shows it, and
    a click or a wheel turn reports that through onLockedClick.

    Every tempo the display produces itself lies in 20..999 BPM. */
class BpmDisplay : public ToolbarWidget,
                   public juce::Timer
{
public:
    /** A pad in a call-out bubble that derives a tempo from the user's taps: the mean interval of
        the last (at most nine) taps, a pause of over two seconds starting a new run. */
    class TapTempoComp : public juce::Component
    {
    public:
        /** Milliseconds from a steady clock; the high-resolution counter unless a test replaces it. */
        using Clock = std::function<double()>;

        explicit TapTempoComp (Clock clock = {});

        /** One tap at the clock's time. */
        void tap();

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        static constexpr double kRunGapMs = 2000.0;
        static constexpr size_t kMaxTaps = 9;

        std::function<void (double bpm)> onTap;
        /** 0 until a tempo was derived; then the last one, kept across runs. */
        double tapBpm = 0.0;
        std::vector<double> tapTimes;

    private:
        Clock clock;
        bool pressed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapTempoComp)
    };

    BpmDisplay();
    ~BpmDisplay() override;

    static constexpr double kMinBpm = 20.0;
    static constexpr double kMaxBpm = 999.0;
    /** Width of the "−" and "+" zones at the two ends. */
    static constexpr float kZoneWidth = 22.5f;
    static constexpr int kFlashMs = 120;
    static constexpr int kMaxTypedCharacters = 8;

    /** The tempo shown: the host's while linked, else the display's own. */
    double getShownBpm() const noexcept { return dawLinked ? hostBpm : ownBpm; }

    /** The number as shown: up to four decimals without trailing zeros when it is fractional
        (beyond 0.0005 of a whole number), else the whole number. */
    static juce::String formatBpm (double bpm);
    /** The nominal font size of a shown number: 12 for texts over 5 characters, else 13 when
        fractional, else 14. */
    static float fontSizeFor (double bpm);
    /** The inline editor's first text: four decimals when beyond 0.0001 of a whole number. */
    static juce::String editText (double bpm);

    /** The right-button menu: "Type BPM...", "Tap Tempo..." (disabled while locked to the host),
        a separator and "Stretch MIDI to BPM...". */
    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int result);

    void startInlineEdit();
    /** Takes a typed tempo within 20..999 when accepted; drops anything else silently. */
    void commitInlineEdit (bool accept);
    bool isEditing() const noexcept { return bpmEditor != nullptr; }

    /** The tap pad the menu opens, wired to this display (and harmless once the display is gone). */
    std::unique_ptr<TapTempoComp> makeTapPad();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void timerCallback() override;

    /** Follows hostBpm; when false it shows and edits ownBpm. */
    bool dawLinked = true;
    /** The processor's tempo as the editor's tick last copied it. */
    double hostBpm = 120.0;
    double ownBpm = 120.0;
    /** In a plug-in the tempo belongs to the host: the display only shows it. */
    bool lockedToHost = false;

    std::function<void (double bpm)> onBpmChange;
    std::function<void()> onStretchMidi;
    std::function<void()> onLockedClick;

    /** -1 or +1 while the "−" or "+" zone flashes after a click, else 0. */
    int flashZone = 0;
    /** The inline editor, only while the tempo is typed: a text box of the framework listens to
        the pointer over the whole desktop for as long as it exists, hidden or not, and while any
        does the desktop asks the window system where the pointer is up to fifty times a second. */
    std::unique_ptr<juce::TextEditor> bpmEditor;
    /** Where the number was last drawn, and its nominal font size then. */
    juce::Rectangle<int> textBounds;
    float textFontSize = 14.0f;
    /** The pointer's x while it is over the display, else below 0. */
    float hoverX = -1.0f;
    /** The tap pad's clock; empty means the high-resolution counter. */
    TapTempoComp::Clock tapClock;

private:
    void unlink();
    void step (int direction, bool fine);
    void showTapPad();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmDisplay)
};
