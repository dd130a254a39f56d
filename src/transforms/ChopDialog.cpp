/*
 * Wires the Chop panel's sliders, labels, curve canvases and buttons to one path: a control
 * changes, updatePreview gathers the state through slicingInput, the slicing functions turn it
 * into boundaries, and onPreview hands these to the owner. Slices mode takes its count from the
 * slider, which typed text and note values also go through; Rhythm mode takes a pattern from the
 * list and a rate. Labels are written without notification so that the handlers do not call each
 * other in circles. The rhythm list holds the built-in patterns first and the user's after them,
 * and a rescan replaces only the latter.
 */
#include "transforms/ChopDialog.h"

#include "platform/DesktopLauncher.h"
#include "transforms/ChopRhythms.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

// The Chop dialog's controls and what they change. Its layout, painting and mouse handling are in
// ChopDialogView.cpp, the rhythm list's in ChopDialogRhythmList.cpp.

namespace
{
constexpr int kInitialSlices = 4;
constexpr double kInitialGapPercent = 10.0;
const juce::Colour kValueGreen { 0xFF4ADE80 };
const juce::Colour kValueEditorBackground { 0xFF1E293B };
const juce::Colour kCaptionText { 0xFF94A3B8 };
const juce::Colour kOpenGlow { 0xFF475569 };

// Both ends sit at 1.0, the top of the canvases' 0..1 range, so each curve starts as a level line.
CurvePointList flatCurve()
{
    return { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
}

// Calling an empty std::function throws, so a button whose callback is not set does nothing.
void call (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

void styleLabel (juce::Label& label, const juce::String& text, float size, juce::Colour colour,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (VoiceStyle::juraMedium (size));
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
    label.setBorderSize ({});
}

// One decimal is display only: a rate of 2 reads "2.0x", while the rate field keeps more digits
// than the label shows. typedRate strips the "x" again.
juce::String rateText (double rate)
{
    return juce::String (rate, 1) + "x";
}
} // namespace

ChopDialog::ChopDialog()
{
    openFolder = [] (const juce::File& folder) { DesktopLauncher::showInFileBrowser (folder); };

    const auto& skin = ThemeStore::get().getCurrentSkin();

    for (auto* slider : { &slicesSlider, &gapSlider, &rateSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        // Added hidden; updateModeVisibility at the end of the constructor shows those that belong
        // to the mode.
        addChildComponent (*slider);
    }

    // The range comes before the value because the slider limits a value to the range it has at
    // that moment.
    slicesSlider.setRange (minSlices, maxSlices, 1.0);
    slicesSlider.setValue (kInitialSlices, juce::dontSendNotification);
    slicesSlider.onValueChange = [this]
    {
        slicesValue.setText (juce::String ((int) slicesSlider.getValue()), juce::dontSendNotification);
        updatePreview();
    };
    styleLabel (slicesCaption, "Slices", 15.0f, juce::Colours::white);
    styleLabel (slicesValue, juce::String (kInitialSlices), 13.0f, kValueGreen, juce::Justification::centredRight);
    slicesValue.setColour (juce::TextEditor::backgroundColourId, kValueEditorBackground);
    // A single click opens this label for typing; the rate label below needs a double click.
    slicesValue.setEditable (true, false, false);
    slicesValue.onTextChange = [this] { typedSlices(); };

    gapSlider.setRange (0.0, 99.0, 1.0);
    gapSlider.setValue (kInitialGapPercent, juce::dontSendNotification);
    gapSlider.onValueChange = [this]
    {
        gapValue.setText (juce::String ((int) gapSlider.getValue()) + "%", juce::dontSendNotification);
        updatePreview();
    };
    styleLabel (gapCaption, "Gap", 15.0f, juce::Colours::white);
    styleLabel (gapValue, juce::String ((int) kInitialGapPercent) + "%", 13.0f, kValueGreen, juce::Justification::centredRight);

    rateSlider.setRange (minRate, maxRate, 0.1);
    rateSlider.setValue (rate, juce::dontSendNotification);
    rateSlider.onValueChange = [this]
    {
        rate = rateSlider.getValue();
        rateValue.setText (rateText (rate), juce::dontSendNotification);
        updatePreview();
    };
    styleLabel (rateCaption, "Rate", 11.0f, kCaptionText);
    styleLabel (rateValue, rateText (rate), 11.0f, juce::Colours::white, juce::Justification::centredRight);
    rateValue.setColour (juce::TextEditor::backgroundColourId, kValueEditorBackground);
    rateValue.setEditable (false, true, false);
    rateValue.onTextChange = [this] { typedRate(); };

    const std::array<std::pair<WaveformCanvas*, juce::Colour>, 3> canvases { { { &speedCanvas, skin.accent },
                                                                                { &gapCanvas, skin.accent2 },
                                                                                { &velocityCanvas, skin.playColor } } };
    for (const auto& [canvas, colour] : canvases)
    {
        canvas->minValue = 0.0;
        canvas->maxValue = 1.0;
        canvas->accentColour = colour;
        // The points go in before onChange is set, so filling in the starting curve does not run a
        // preview from a half-built dialog.
        canvas->setPoints (flatCurve());
        canvas->onChange = [this] { updatePreview(); };
        addChildComponent (*canvas);
    }

    // The curves' names are on their tabs; these captions stay hidden.
    speedCaption.setText ("Speed", juce::dontSendNotification);
    velocityCaption.setText ("Velocity", juce::dontSendNotification);
    gapCurveCaption.setText ("Gap Curve", juce::dontSendNotification);

    for (auto* label : { &slicesCaption, &slicesValue, &gapCaption, &gapValue, &rateCaption, &rateValue,
                         &speedCaption, &velocityCaption, &gapCurveCaption })
        addChildComponent (*label);

    const auto button = [this] (GlowButton& b, const char* text, juce::uint32 glow, int buttonMode)
    {
        b.setText (text);
        b.setGlowColour (juce::Colour (glow));
        b.setMode (buttonMode);
        addAndMakeVisible (b);
    };
    button (saveButton, "Save", 0xFF22C55E, 1);
    button (bakeButton, "Bake", 0xFFF59E0B, 3);
    button (cancelButton, "Cancel", 0xFFEF4444, 2);
    button (scanButton, "Scan", kOpenGlow.getARGB(), 0);
    button (openButton, "Open", kOpenGlow.getARGB(), 0);
    button (followCurveButton, "Follow Curve", 0xFF6366F1, 0);
    saveButton.onClick = [this] { call (onSave); };
    bakeButton.onClick = [this] { call (onBake); };
    cancelButton.onClick = [this] { call (onCancel); };
    // The list is laid out after loading because its height comes from the new row count. The
    // preview follows because the selected index may now name another pattern, or none.
    scanButton.onClick = [this]
    {
        loadUserRhythms();
        layoutRhythmList();
        updatePreview();
    };
    openButton.onClick = [this]
    {
        const auto folder = getRhythmsFolder();

        if (folder == juce::File())
            return;

        // The folder may not exist before its first use; creating one that already exists is
        // harmless.
        folder.createDirectory();

        if (openFolder)
            openFolder (folder);
    };
    followCurveButton.onClick = [this]
    {
        setFollowCurve (! followCurve);
        updatePreview();
    };
    followCurveButton.setLit (followCurve);

    // False keeps ownership here: rhythmList is a member, so the viewport must not delete it.
    rhythmViewport.setViewedComponent (&rhythmList, false);
    rhythmViewport.setScrollBarsShown (true, false);
    addChildComponent (rhythmViewport);

    // Sizing first gives the viewport its width before the rhythm list is laid out to it. The
    // mode's controls are shown last, which lays everything out once more.
    setSize ((int) (baseWidth * Settings::get().getUiScale()), heightForMode (mode, Settings::get().getUiScale()));
    buildBuiltInRhythms();
    updateModeVisibility();
}

// Members are destroyed in reverse order, so sliderLook goes before the sliders. They must let go
// of it here or they would hold a pointer to a destroyed object.
ChopDialog::~ChopDialog()
{
    for (auto* slider : { &slicesSlider, &gapSlider, &rateSlider })
        slider->setLookAndFeel (nullptr);
}

//==================================================================================================
ChopSlicingInput ChopDialog::slicingInput() const
{
    ChopSlicingInput in;
    in.mode = mode;
    in.sliceCount = (int) slicesSlider.getValue();
    in.speedPoints = speedCanvas.getPoints();
    in.rate = rate;
    // This points into the rhythms vector, so use the input before the list is rebuilt or
    // rescanned.
    in.rhythm = getSelectedRhythm();
    return in;
}

std::vector<double> ChopDialog::sliceBoundaries() const
{
    return chopSliceBoundaries (slicingInput());
}

std::vector<ChopSettings::RhythmRange> ChopDialog::computeSliceRanges() const
{
    return chopRhythmRanges (slicingInput());
}

// The index can fall past the end after a rescan finds fewer user patterns, hence the check on
// both sides. The pointer holds only until the vector next changes.
const RhythmPattern* ChopDialog::getSelectedRhythm() const noexcept
{
    if (selectedRhythm < 0 || selectedRhythm >= (int) rhythms.size())
        return nullptr;

    return &rhythms[(size_t) selectedRhythm];
}

void ChopDialog::updatePreview()
{
    // Stored before the repaint and the callback, so that painting and the owner work from the
    // same boundaries.
    boundaries = sliceBoundaries();
    repaint();

    if (onPreview)
        onPreview (boundaries);
}

void ChopDialog::updateModeVisibility()
{
    const bool slices = mode != 1;

    // The list's type is spelled out because the pointers are to different classes and need a
    // common base.
    for (auto* control : std::initializer_list<juce::Component*> { &slicesSlider, &slicesCaption, &slicesValue })
        control->setVisible (slices);

    for (auto* control : std::initializer_list<juce::Component*> { &rhythmViewport, &scanButton, &openButton,
                                                                  &rateSlider, &rateCaption, &rateValue })
        control->setVisible (! slices);

    for (auto* control : std::initializer_list<juce::Component*> { &gapSlider, &gapCaption, &gapValue })
        control->setVisible (true);

    updateCurveEditorVisibility();
    // The layout follows the mode, the rhythm list included.
    resized();
    repaint();
}

void ChopDialog::updateCurveEditorVisibility()
{
    speedCanvas.setVisible (curveTab == 0);
    gapCanvas.setVisible (curveTab == 1);
    velocityCanvas.setVisible (curveTab == 2);

    for (auto* caption : { &speedCaption, &velocityCaption, &gapCurveCaption })
        caption->setVisible (false);
}

//==================================================================================================
int ChopDialog::sliceCountForNoteValue (int index) const noexcept
{
    static constexpr std::array<double, 4> beats { 1.0, 0.5, 0.25, 0.125 };
    double value = beats[(size_t) std::clamp (index, 0, 3)];

    if (noteValueModifier == 1)
        value *= 2.0 / 3.0;
    else if (noteValueModifier == 2)
        value *= 1.5;

    if (! (value > 0.0))
        return 0;

    // std::round takes halves away from zero.
    return (int) std::round (noteLengthBeats / value);
}

// A one-beat note cut by 1/4 gives 1 slice, below the minimum of 2, so that segment is disabled.
bool ChopDialog::isNoteValueEnabled (int index) const noexcept
{
    const int count = sliceCountForNoteValue (index);
    return count >= minSlices && count <= maxSlices;
}

// With 4 beats and "Norm" the four values give 4, 8, 16 and 32, so a slider at 8 selects index 1
// and one at 5 selects nothing.
int ChopDialog::selectedNoteValue() const noexcept
{
    int selected = -1;
    const int current = (int) slicesSlider.getValue();

    for (int i = 0; i < (int) noteValueNames.size(); ++i)
        if (isNoteValueEnabled (i) && sliceCountForNoteValue (i) == current)
            selected = i;

    return selected;
}

juce::String ChopDialog::timingReadout() const
{
    const int sliderCount = (int) slicesSlider.getValue();
    const int count = sliderCount < minSlices ? 1 : sliderCount;
    const double each = noteLengthBeats / count;
    // A beat lasts 60000 / bpm milliseconds: at 120 BPM that is 500, so 4 beats in 4 slices give
    // 500 ms each.
    const double ms = each * 60000.0 / bpm;
    return juce::String (noteLengthBeats, 2) + " beats  |  " + juce::String (count) + " slices  |  "
           + juce::String (each, 3) + " beats each  |  " + juce::String (ms, 1) + " ms at " + juce::String (bpm, 1) + " BPM";
}

//==================================================================================================
void ChopDialog::chooseModifier (int index)
{
    noteValueModifier = std::clamp (index, 0, (int) modifierNames.size() - 1);
    repaint();
}

void ChopDialog::chooseNoteValue (int index)
{
    const int count = sliceCountForNoteValue (index);

    // A count out of range is refused, not clamped, since a clamped one would no longer match the
    // note value clicked.
    if (count < minSlices || count > maxSlices)
        return;

    // The slider tells the label and the roll.
    slicesSlider.setValue (count, juce::sendNotificationSync);
}

void ChopDialog::chooseMode (int newMode)
{
    // Anything but 1 falls back to Slices, so mode is 0 or 1 after this call.
    mode = newMode == 1 ? 1 : 0;
    updateModeVisibility();
    updatePreview();
}

// Switching tabs only changes which curve is being edited, not the curves themselves, so no
// preview is sent.
void ChopDialog::chooseCurveTab (int tab)
{
    if (tab == curveTab || tab < 0 || tab >= (int) curveTabNames.size())
        return;

    curveTab = tab;
    updateCurveEditorVisibility();
    repaint();
}

void ChopDialog::chooseRhythm (int row)
{
    if (row < 0 || row >= (int) rhythms.size())
        return;

    // Picking a row also switches to Rhythm mode, as the pattern has no use in the other one.
    mode = 1;
    selectedRhythm = row;
    updateModeVisibility();
    updatePreview();
}

void ChopDialog::setFollowCurve (bool on)
{
    followCurve = on;
    followCurveButton.setLit (on);
    repaint();
}

void ChopDialog::setRate (double newRate)
{
    // Set directly, not read back from the slider, whose 0.1 steps would round a rate such as
    // 1.25.
    rate = newRate;
    rateSlider.setValue (newRate, juce::dontSendNotification);
    rateValue.setText (rateText (rate), juce::dontSendNotification);
}

void ChopDialog::typedSlices()
{
    // A count the slider cannot hold is left as typed until the slider next moves.
    const int count = slicesValue.getText().trim().getIntValue();

    if (count >= minSlices && count <= maxSlices)
        slicesSlider.setValue (count, juce::sendNotificationSync);
}

// Accepts "2.5", "2.5x" or "2.5 X". Empty or out-of-range text leaves the rate alone.
void ChopDialog::typedRate()
{
    const auto text = rateValue.getText().trimCharactersAtEnd ("xX \t").trim();
    const double typed = text.getDoubleValue();

    if (text.isNotEmpty() && typed >= minRate && typed <= maxRate)
    {
        rate = typed;
        // Silent on purpose: the slider's own handler would overwrite the typed rate with its
        // rounded value. The preview is therefore called here by hand.
        rateSlider.setValue (typed, juce::dontSendNotification);
        updatePreview();
    }

    // Runs for refused text too, putting the current rate back; an accepted "2" becomes "2.0x".
    rateValue.setText (rateText (rate), juce::dontSendNotification);
}

//==================================================================================================
void ChopDialog::addRhythm (const juce::String& name, RhythmPattern pattern)
{
    rhythmNames.add (name);
    rhythms.push_back (std::move (pattern));
}

void ChopDialog::buildBuiltInRhythms()
{
    rhythms.clear();
    rhythmNames.clear();

    for (auto& rhythm : builtInRhythms())
        addRhythm (rhythm.name, std::move (rhythm.pattern));

    // Must be taken after the built-in patterns and before the user's, because loadUserRhythms
    // cuts both lists back to this count.
    builtInRhythmCount = (int) rhythms.size();
    loadUserRhythms();
    layoutRhythmList();
}

void ChopDialog::loadUserRhythms()
{
    rhythms.resize ((size_t) builtInRhythmCount);
    // The second argument is a number of names, not an end index; asking for more than remain just
    // removes the rest.
    rhythmNames.removeRange (builtInRhythmCount, rhythmNames.size());

    // The leading :: picks the free function; without it the name would mean this method.
    for (auto& rhythm : ::loadUserRhythms (getRhythmsFolder()))
        addRhythm (rhythm.name, std::move (rhythm.pattern));
}

void ChopDialog::layoutRhythmList()
{
    // The lower limits keep the list a usable size while the viewport has no width or there are no
    // patterns. Ten patterns with the header make 10 * 30 + 20 = 320 pixels.
    const int width = std::max (100, rhythmViewport.getWidth() - 12);
    const int rows = (int) rhythms.size() * RhythmListContent::rowHeight
                     + (rhythmList.showsUserHeader() ? RhythmListContent::headerHeight : 0);
    rhythmList.setSize (width, std::max (10, rows));
    rhythmList.repaint();
}
