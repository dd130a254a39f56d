#pragma once

#include "transforms/DialogHeaderDrag.h"
#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

/** The Join Settings panel: how the pitch glides from one joined note into the next. The fixed
    transition length is written straight into the roll's value as a step is picked; with Randomize
    on, each junction draws its own length between a minimum and a maximum step, which the roll
    takes when "Join" or "Done" is pressed. "Join" joins the selection and leaves the panel open. */
class JoinSettingsDialog : public juce::Component
{
public:
    JoinSettingsDialog();
    ~JoinSettingsDialog() override;

    static constexpr int kNumSteps = 8;
    /** The step table in beats: "Inst", "1/16", "1/8", "1/4", "1/2", "1", "2", "4". */
    static constexpr std::array<double, kNumSteps> kStepBeats { 0.01, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };
    /** A step's label; "?" outside the table. */
    static juce::String stepLabel (int index);
    /** A step's length in beats, the index kept inside the table. */
    static double stepBeats (int index) noexcept;

    std::function<void()> onJoin;
    std::function<void()> onDone;

    /** The roll's fixed transition length in beats; written as a step is picked. */
    double* transitionLength = nullptr;
    /** Whether "Join" answers; set once by the opener. */
    bool joinEnabled = false;
    bool randomize = false;
    int minStep = 0, maxStep = 5;
    double randomMin = 0.01, randomMax = 1.0;
    std::int32_t seed = 0;
    /** The height the last layout asked for. */
    int panelHeight = 300;

    /** Applies joinEnabled to the "Join" button. */
    void setJoinEnabled (bool enabled);

    /** The step under a position for a step row starting at rowTop (the 2 x 4 grid without
        Randomize, the single row of eight with it); -1 for none. */
    int stepAt (juce::Point<float> position, int rowTop) const;

    /** The text of the transition row's value ("0.500 beats", "Instant", "Inst – 1"). */
    juce::String valueText() const;

    /** The step whose length equals the transition length (within 0.001 beat); -1 for none. */
    int litStep() const;

    /** Layout positions in pixels, from the last resized(). */
    struct Layout
    {
        int transitionY = 0, gridY = 0, randomizeY = 0, minY = 0, maxY = 0, helpY = 0;
        juce::Rectangle<int> on, off, seedArea;
    };

    const Layout& getLayout() const noexcept { return layout; }

    GlowButton joinButton, doneButton;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Layout layout;
    DialogHeaderDrag headerDrag;

    void refreshRandomRange();
    void paintStep (juce::Graphics& g, juce::Rectangle<float> area, int index, bool lit, juce::Colour colour,
                    float alpha, float s) const;
    void paintStepRow (juce::Graphics& g, const char* caption, int rowTop, int chosen, bool dimBelow, int limit,
                       float s) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinSettingsDialog)
};
