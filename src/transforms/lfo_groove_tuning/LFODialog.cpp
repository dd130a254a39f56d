/*
 * Turns sliders, text fields, shape buttons and three curve editors into one CurveLfo, renders it
 * over baseCurve and hands the points to onPreview. The controls themselves hold most of the
 * state: a handler changes a control, and refreshPreview reads them all back through getLfo and
 * render. The time and value range has no control and comes in through setRange or loadSettings.
 * Code that fills several controls at once silences their notifications first and previews once at
 * the end. After the dialog has been taken off its parent, dismissed turns further previews into
 * no-ops.
 */
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "voice/DefaultLfoShape.h"

#include <algorithm>
#include <cmath>

// The dialog's state, its controls' handlers, the preview and the rate readout. Layout and
// painting are in LFODialogLayout.cpp and LFODialogPainting.cpp.

namespace
{
constexpr double kCyclesMin = 0.1;
constexpr double kCyclesMax = 1000.0;
// Puts 8 cycles at the middle of the slider's travel; a linear slider over this range would have
// about 500 there.
constexpr double kCyclesMid = 8.0;
constexpr double kDepthMax = 48.0;
constexpr double kDepthMid = 6.0;
constexpr double kSliderStep = 0.1;
constexpr double kStartCycles = 4.0;
constexpr double kStartDepth = 2.0;
constexpr int kMeanSpeedSamples = 64;
// Used for both the range and its length in beats: anything shorter, zero and negative included,
// is replaced by 1 so that the rate division stays finite.
constexpr double kShortestSpan = 0.001;
constexpr double kStopped = 0.001;

CurvePointList curveOfButton (int index)
{
    switch (index)
    {
        case 0:  return buildFlatEnvelope();
        case 1:  return { lfoCurvePoint (0.0, 0.0, 0.0, 0.0, 0.45, 0.08), lfoCurvePoint (1.0, 1.0, -0.22, -0.6) };
        case 2:  return { lfoCurvePoint (0.0, 1.0, 0.0, 0.0, 0.12, -0.8), lfoCurvePoint (1.0, 0.0, -0.45, 0.0) };
        case 3:  return buildLfoPresetCurve7();
        default: return buildLfoPresetCurve6();
    }
}

// Kinds without a case of their own get the random curve, the only one that reads seed; the same
// seed is passed again to ask for the same curve.
CurvePointList curveOfShape (int kind, uint32_t seed)
{
    switch (kind)
    {
        case Sine:     return makeDefaultSinePoints();
        case Triangle: return defaultLfoShapePoints();
        case Saw:      return buildLfoPresetCurve1();
        case Square:   return buildLfoPresetCurve2();
        case Decay:    return buildLfoPresetCurve3();
        case Hump:     return buildLfoPresetCurve4();
        case Pulse:    return buildLfoPresetCurve5();
        default:       return buildRandomLfoCurve (seed);
    }
}

/** The framework's reading of a leading number, but only when the text starts with one: a text
    without a number is ignored rather than read as 0. */
bool leadingNumber (const juce::String& text, double& value)
{
    // One sign and then one dot may precede the first digit, so "-.5" and "12 Hz" are accepted
    // while "abc" is refused with value left untouched.
    const auto t = text.trim();
    auto p = t.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    if (! juce::CharacterFunctions::isDigit (*p))
        return false;

    value = t.getDoubleValue();
    return true;
}
} // namespace

LFODialog::LFODialog()
{
    buildControls();
    dressControls();
    // These run after buildControls because they act on controls it has set up. setShapeType only
    // marks the Sine button; it puts no points into the editor.
    setActiveTab (0);
    setShapeType (Sine);
    refreshPresetMenu();
    attachEditorCallbacks();

    // The first preview comes from the message loop, once the owner has installed its callbacks.
    cyclesSlider.setValue (kStartCycles, juce::sendNotificationAsync);
    depthSlider.setValue (kStartDepth, juce::sendNotificationAsync);
    // The slider handlers run later from the message loop, so the readouts are filled here to show
    // the starting values straight away.
    cyclesReadout.setText (juce::String (kStartCycles, 1), juce::dontSendNotification);
    depthReadout.setText (juce::String (kStartDepth, 1), juce::dontSendNotification);
}

LFODialog::~LFODialog()
{
    // No timer callback may reach a half-destroyed dialog. The controls also let go of their
    // look-and-feel before the members are destroyed, since JUCE requires that none is deleted
    // while a component still uses it.
    stopTimer();
    chooser.reset();
    presetCombo.setLookAndFeel (nullptr);
    cyclesSlider.setLookAndFeel (nullptr);
    depthSlider.setLookAndFeel (nullptr);
}

void LFODialog::buildControls()
{
    shapeEditor.endpointsLinked = true;
    depthEditor.minValue = speedEditor.minValue = 0.0;
    depthEditor.maxValue = speedEditor.maxValue = 1.0;
    depthEditor.setPoints (buildFlatEnvelope());
    speedEditor.setPoints (buildFlatEnvelope());

    cyclesSlider.setRange (kCyclesMin, kCyclesMax, kSliderStep);
    cyclesSlider.setSkewFactorFromMidPoint (kCyclesMid);
    depthSlider.setRange (0.0, kDepthMax, kSliderStep);
    depthSlider.setSkewFactorFromMidPoint (kDepthMid);

    cyclesSlider.onValueChange = [this] { cyclesChanged(); };
    cyclesSlider.onDragEnd = [this]
    {
        // The end of a drag renders at once instead of waiting out the rest period, and stopping
        // the timer keeps the same value from being rendered a second time.
        stopTimer();
        refreshPreview();
    };
    depthSlider.onValueChange = [this] { depthChanged(); };
    cyclesReadout.onTextChange = [this] { cyclesTextEntered (cyclesReadout.getText()); };
    depthReadout.onTextChange = [this] { depthTextEntered (depthReadout.getText()); };

    for (int kind = 0; kind < kLfoShapeKindCount; ++kind)
    {
        auto& button = shapeButtons[(size_t) kind];
        // The icons use the fixed seed 1, so the random button's picture stays the same while its
        // presses produce curves from a running counter.
        makeShapeIconPoints (button, curveOfShape (kind, 1u), false);
        button.onClick = [this, kind] { pressShapeButton (kind); };
    }

    for (int i = 0; i < (int) curveButtons.size(); ++i)
    {
        auto& button = curveButtons[(size_t) i];
        makeShapeIconPoints (button, curveOfButton (i), true);
        button.onClick = [this, i] { pressCurveButton (i); };
    }

    saveButton.onClick = [this] { savePresetAs(); };
    savedButton.onClick = [this] { showSavedShapesMenu(); };
    plusButton.onClick = [this] { saveShapeToLibrary(); };
    presetCombo.onChange = [this] { selectPreset (presetCombo.getSelectedId()); };
    installLibraryServices();

    flipHButton.glyph = 'H';
    flipVButton.glyph = 'V';
    flipHButton.onClick = [this] { flipShapeHorizontally(); };
    flipVButton.onClick = [this] { flipShapeVertically(); };

    // The owner may delete the dialog from these; a copy keeps the callable alive meanwhile.
    const auto exit = [] (const std::function<void()>& callback)
    {
        if (auto copy = callback)
            copy();
    };
    applyButton.onClick = [this, exit] { exit (onApply); };
    bakeButton.onClick = [this, exit] { exit (onBake); };
    deleteButton.onClick = [this, exit] { exit (onDelete); };
    cancelButton.onClick = [this, exit] { exit (onCancel); };

    for (auto* c : std::initializer_list<juce::Component*> { &presetCombo, &saveButton, &savedButton, &plusButton,
                                                            &shapeEditor, &depthEditor, &speedEditor })
        addAndMakeVisible (c);

    // In front of the speed editor, letting its clicks through.
    addChildComponent (rateReadout);
    rateReadout.setInterceptsMouseClicks (false, false);

    for (auto& b : shapeButtons)
        addAndMakeVisible (b);

    for (auto* c : std::initializer_list<juce::Component*> { &flipLabel, &flipHButton, &flipVButton })
        addAndMakeVisible (c);

    // Added hidden, as is the delete button below; setEditingExisting is what shows or hides the
    // latter.
    for (auto& b : curveButtons)
        addChildComponent (b);

    for (auto* c : std::initializer_list<juce::Component*> { &cyclesLabel, &depthLabel, &cyclesSlider, &depthSlider,
                                                            &cyclesReadout, &depthReadout, &applyButton, &bakeButton,
                                                            &cancelButton })
        addAndMakeVisible (c);

    addChildComponent (deleteButton);
}

void LFODialog::attachEditorCallbacks()
{
    shapeEditor.onChange = [this] { refreshPreview(); };
    depthEditor.onChange = [this] { refreshPreview(); };
    speedEditor.onChange = [this]
    {
        updateRateReadout (selectedSpeedValue());
        refreshPreview();
    };
    // A drag passes the point's value directly, so the rate text can follow it without asking for
    // the selection or rendering.
    speedEditor.onPointDragged = [this] (int, double, double value) { updateRateReadout (value); };
}

// Stops edits from starting previews while loadSettings swaps the points. onPointDragged stays
// attached because it only rewrites the rate text.
void LFODialog::detachEditorCallbacks()
{
    shapeEditor.onChange = nullptr;
    depthEditor.onChange = nullptr;
    speedEditor.onChange = nullptr;
}

//==================================================================================================
void LFODialog::setRange (double newT0, double newP0, double newT1, double newP1)
{
    t0 = newT0;
    p0 = newP0;
    t1 = newT1;
    p1 = newP1;
    refreshPreview();
}

void LFODialog::setEditingExisting (bool editing)
{
    editingExisting = editing;
    deleteButton.setVisible (editing);

    // With no bounds yet there is nothing to lay out; the first real setBounds calls resized
    // itself.
    if (! getBounds().isEmpty())
        resized();
}

CurveLfo LFODialog::getLfo() const
{
    CurveLfo lfo;
    lfo.startT = t0;
    lfo.endT = t1;
    lfo.startValue = p0;
    lfo.endValue = p1;
    // loadSettings does not take anchors over, so both are -1 here even when the loaded LFO
    // carried others.
    lfo.startAnchor = -1;
    lfo.endAnchor = -1;
    lfo.cycles = cyclesSlider.getValue();
    lfo.depth = depthSlider.getValue();
    lfo.tied = shapeEditor.endpointsLinked;
    lfo.perpendicular = perpMode;
    lfo.shapePoints = shapeEditor.getPoints();
    lfo.depthPoints = depthEditor.getPoints();
    lfo.speedPoints = speedEditor.getPoints();
    return lfo;
}

CurvePointList LFODialog::render() const
{
    return renderCurveLfo (getLfo(), baseCurve);
}

void LFODialog::parentHierarchyChanged()
{
    // JUCE also reports hierarchy changes before the dialog has a parent, so a missing parent
    // counts as dismissal only after one has been seen. The pending timer is stopped as well, or a
    // late render would follow.
    if (getParentComponent() != nullptr)
    {
        shownByOwner = true;
    }
    else if (shownByOwner)
    {
        dismissed = true;
        stopTimer();
    }
}

void LFODialog::refreshPreview()
{
    // Asynchronous slider notifications can still arrive after the owner has removed the dialog.
    if (dismissed)
        return;

    const auto& speed = speedEditor.getPoints();
    double sum = 0.0;

    // Averages the speed curve at the midpoints of 64 equal slices, from 0.5/64 to 63.5/64, so
    // neither end point is sampled itself.
    for (int i = 0; i < kMeanSpeedSamples; ++i)
        sum += evaluatePitchPointCurve (speed, (i + 0.5) / kMeanSpeedSamples);

    const double meanSpeed = sum / kMeanSpeedSamples;
    // Shows the cycles after the speed curve: 8 on the slider with a mean speed of 0.5 reads 4.0.
    // The update must be silent, because a notification would send this averaged number through
    // cyclesTextEntered into the slider.
    cyclesReadout.setText (juce::String (cyclesSlider.getValue() * meanSpeed, 1), juce::dontSendNotification);

    auto points = render();

    if (onPreview)
        onPreview (std::move (points));
}

void LFODialog::updateRateReadout (double speed)
{
    double span = t1 - t0;

    if (span < kShortestSpan)
        span = 1.0;

    double beats = span * noteBeats;

    if (beats < kShortestSpan)
        beats = 1.0;

    juce::String text;

    if (speed <= kStopped)
    {
        text = "0 Hz";
    }
    else
    {
        const double cycles = cyclesSlider.getValue();
        // Beats become seconds through the tempo. With a span of 1, noteBeats 2, 120 BPM, 4 cycles
        // and speed 1, the 2 beats last 1 second, giving 4.00 Hz and 2.00 cy/beat.
        const double hz = cycles / (beats * 60.0 / tempoBpm) * speed;
        const double perBeat = cycles / beats * speed;
        text = juce::String (hz, 2) + " Hz  (" + juce::String (perBeat, 2) + " cy/beat)";

        // A cap of zero or less turns the warning off. The rate itself is reported unclamped.
        if (engineCapHz > 0.0 && hz > engineCapHz)
            text << "  |  over ~" << static_cast<int> (engineCapHz) << " Hz engine cap";
    }

    rateReadout.setText (text, juce::dontSendNotification);
}

// Without a valid selection the answer is 1.0, the top of the speed editor's range, so the readout
// shows the rate at full speed.
double LFODialog::selectedSpeedValue() const
{
    const int index = speedEditor.getSelectedIndex();
    const auto& points = speedEditor.getPoints();
    return index >= 0 && index < (int) points.size() ? points[(size_t) index].value : 1.0;
}

//==================================================================================================
void LFODialog::cyclesChanged()
{
    updateRateReadout (selectedSpeedValue());

    // High cycle counts are not rendered on every slider step: each change restarts the timer, so
    // the preview waits until the value has rested for kRestMs.
    if (cyclesSlider.getValue() > kCyclesRenderedAtOnce)
    {
        startTimer (kRestMs);
    }
    else
    {
        // Cancels a render still pending from a higher value, since this one is drawn immediately.
        stopTimer();
        refreshPreview();
    }
}

void LFODialog::timerCallback()
{
    // JUCE timers repeat until stopped; this makes it fire once per rest.
    stopTimer();
    refreshPreview();
}

void LFODialog::cyclesTextEntered (const juce::String& text)
{
    const auto trimmed = text.trim();
    double value = 0.0;

    if (leadingNumber (trimmed, value))
    {
        // Inverse of the rate readout at speed 1: "4 Hz" over 2 beats at 120 BPM gives 4 * 2 * 60
        // / 120 = 4 cycles. The lower bounds keep an empty range or zero tempo from breaking the
        // arithmetic.
        if (trimmed.endsWithIgnoreCase ("hz"))
            value = value * std::max ((t1 - t0) * noteBeats, 0.0001) * 60.0 / std::max (tempoBpm, 1.0);

        // Checked after the Hz conversion, and refused rather than clamped: typing 2000 leaves the
        // slider where it was.
        if (value >= kCyclesMin && value <= kCyclesMax)
            cyclesSlider.setValue (value, juce::sendNotificationSync);
    }

    cyclesReadout.setText (juce::String (cyclesSlider.getValue(), 1), juce::dontSendNotification);
}

// Keeps the row count readable as the depth grows by changing the semitones per row: depth 2 gives
// 4 rows, 12 gives 12, and 24 and 48 give 12 again. Depth 0 counts as 1 and gives 2 rows; odd
// depths are halved downwards, so 17 gives 8.
int lfoShapeGridRows (double depth) noexcept
{
    const int n = std::max (1, static_cast<int> (std::round (depth)));
    const int r = n <= 4 ? 2 * n : n <= 16 ? n : n <= 32 ? n / 2 : n / 4;
    return std::max (2, r);
}

void LFODialog::applyDepthToShapeGrid (double depth)
{
    // The labels use the rounded depth, at least 1, so a depth of 0.3 still reads "+1 st". They
    // follow the depth even when the user has fixed the rows.
    const int n = std::max (1, static_cast<int> (std::round (depth)));

    if (! gridRowsSetByUser)
        shapeEditor.yDivisions = lfoShapeGridRows (depth);

    shapeEditor.topLabel = "+" + juce::String (n) + " st";
    shapeEditor.bottomLabel = "-" + juce::String (n) + " st";
    shapeEditor.repaint();
}

void LFODialog::depthChanged()
{
    const double depth = depthSlider.getValue();
    applyDepthToShapeGrid (depth);
    depthReadout.setText (juce::String (depth, 1), juce::dontSendNotification);
    refreshPreview();
}

void LFODialog::depthTextEntered (const juce::String& text)
{
    double value = 0.0;

    // The range test relies on leadingNumber having succeeded first. A trailing unit is ignored,
    // so "12 st" sets 12, while 50 is refused.
    if (leadingNumber (text, value) && value >= 0.0 && value <= kDepthMax)
        depthSlider.setValue (value, juce::sendNotificationSync);

    // A refused entry shows the depth that stays.
    depthReadout.setText (juce::String (depthSlider.getValue(), 1), juce::dontSendNotification);
}

//==================================================================================================
void LFODialog::setShapeType (int kind)
{
    // Changes only the highlight and the remembered kind, not the curve. A kind that matches no
    // button leaves them all unselected.
    shapeKind = kind;

    for (int k = 0; k < kLfoShapeKindCount; ++k)
    {
        shapeButtons[(size_t) k].selected = (k == kind);
        shapeButtons[(size_t) k].repaint();
    }

    repaint();
}

void LFODialog::pressShapeButton (int kind)
{
    if (kind < 0 || kind >= kLfoShapeKindCount)
        return;

    // Advancing the counter before the curve is built gives each press a new seed.
    if (kind == Random)
        ++randomSeedCounter;

    shapeEditor.setPoints (curveOfShape (kind, static_cast<uint32_t> (randomSeedCounter)));
    setShapeType (kind);
}

void LFODialog::flipShapeHorizontally()
{
    shapeEditor.flipHorizontally();
    setShapeType (None);
}

void LFODialog::flipShapeVertically()
{
    auto points = shapeEditor.getPoints();

    // Mirrors the curve about zero: handle heights change sign along with the values, or the
    // segments would bend the wrong way. The clamp takes effect only when the editor's limits are
    // not symmetric.
    for (auto& p : points)
    {
        p.value = std::clamp (-p.value, shapeEditor.minValue, shapeEditor.maxValue);
        p.handleInY = -p.handleInY;
        p.handleOutY = -p.handleOutY;
    }

    // The flip keeps the number and order of the points, so the selected index still means the
    // same point.
    shapeEditor.setPointsKeepingSelection (std::move (points));
    setShapeType (None);
}

// Total over all integers: 0 and below give the shape editor, 1 the depth editor, anything higher
// the speed editor.
WaveformCanvas& LFODialog::editorOf (int tab) noexcept
{
    return tab <= 0 ? shapeEditor : tab == 1 ? depthEditor : speedEditor;
}

void LFODialog::pressCurveButton (int index)
{
    editorOf (activeTab).setPoints (curveOfButton (index));
}

//==================================================================================================
void LFODialog::loadSettings (const CurveLfo& lfo)
{
    // Assigned directly because setRange would preview the new range with the old controls.
    t0 = lfo.startT;
    t1 = lfo.endT;
    p0 = lfo.startValue;
    p1 = lfo.endValue;

    // Silent, since each slider handler would render a half-loaded LFO. The readouts and the shape
    // grid, which those handlers normally update, are therefore set by hand.
    cyclesSlider.setValue (lfo.cycles, juce::dontSendNotification);
    depthSlider.setValue (lfo.depth, juce::dontSendNotification);
    cyclesReadout.setText (juce::String (lfo.cycles, 1), juce::dontSendNotification);
    depthReadout.setText (juce::String (lfo.depth, 1), juce::dontSendNotification);
    applyDepthToShapeGrid (lfo.depth);

    detachEditorCallbacks();
    shapeEditor.setPoints (lfo.shapePoints.empty() ? makeDefaultSinePoints() : lfo.shapePoints);
    shapeEditor.endpointsLinked = lfo.tied;
    perpMode = lfo.perpendicular;

    // An empty depth or speed list leaves that editor's current points, which in a new dialog are
    // the flat envelope; an empty shape falls back to the sine.
    if (! lfo.depthPoints.empty())
        depthEditor.setPoints (lfo.depthPoints);

    if (! lfo.speedPoints.empty())
        speedEditor.setPoints (lfo.speedPoints);

    // Callbacks come back only after all three editors are filled, so the whole load ends in the
    // single preview below.
    attachEditorCallbacks();
    refreshPreview();
    repaint();
}

void LFODialog::notifyChange()
{
    // A copy: the callback may replace itself.
    if (auto callback = onChange)
        callback();
}
