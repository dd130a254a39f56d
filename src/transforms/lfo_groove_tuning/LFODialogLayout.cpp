/*
 * Turns the UI scale into whole-pixel geometry for the LFO dialog and decides which controls each
 * tab shows. A layout works down from the preset row to the exit buttons, starting from the
 * component's current width and height, and keeps the tab, stepper and editor rectangles and
 * separatorY as members for use outside it. It ends in setActiveTab, which changes visibility but
 * no bounds, so a tab can be switched without a layout and the two methods cannot call each other
 * in a loop. dressControls places nothing.
 */
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

// The dialog's size, where its controls sit, which tab shows what, and how the constructor
// dresses the controls.

namespace
{
constexpr int kBaseWidth = 480;
constexpr int kBaseHeight = 430;
// Must stay in ascending order: stepGridCount takes the neighbouring index as the next larger or
// smaller count, and its tie rule relies on meeting the smaller entry first.
constexpr int kGridCounts[] = { 2, 3, 4, 6, 8, 12, 16, 24, 32 };

/** A length at the UI scale, truncated to whole pixels. */
int scaledPx (double length, float s) noexcept
{
    // The cast drops the fraction: a height of 430 at scale 1.25 is 537.5 and becomes 537. Each
    // length is cut on its own, so scaled parts can add up to less than their scaled sum.
    return static_cast<int> (length * static_cast<double> (s));
}

const juce::Colour kReadoutGreen { 0xff4ade80 };
const juce::Colour kReadoutEditingFill { 0xff1e293b };
const juce::Colour kFlipLabelText { 0xff94a3b8 };
const juce::Colour kLibraryGlow { 0xff475569 };
const juce::Colour kDepthColour { 0xfffbbf24 };
const juce::Colour kComboText { 0xffa0aec0 };
} // namespace

int lfoDialogWidth (float uiScale) noexcept
{
    return scaledPx (kBaseWidth, uiScale);
}

int lfoDialogHeight (float uiScale) noexcept
{
    return scaledPx (kBaseHeight, uiScale);
}

int lfoDialogWidth()
{
    return lfoDialogWidth (Settings::get().getUiScale());
}

int lfoDialogHeight()
{
    return lfoDialogHeight (Settings::get().getUiScale());
}

// Finds the entry nearest to value, then moves one index from there, so a value outside the list
// still lands on it. For 5, the entries 4 and 6 are equally near and 4 is kept: up gives 6, down
// gives 3.
int stepGridCount (int value, bool up) noexcept
{
    constexpr int last = static_cast<int> (std::size (kGridCounts)) - 1;
    int nearest = 0;

    // Strictly nearer only: a tie keeps the smaller entry found first.
    for (int i = 1; i <= last; ++i)
        if (std::abs (kGridCounts[i] - value) < std::abs (kGridCounts[nearest] - value))
            nearest = i;

    return kGridCounts[std::clamp (nearest + (up ? 1 : -1), 0, last)];
}

float LFODialog::scale() const noexcept
{
    // Layout lengths follow this setting and not the component's size, so the dialog has to be
    // sized at the same scale for its rows to fit.
    return Settings::get().getUiScale();
}

void LFODialog::dressControls()
{
    auto& theme = ThemeStore::get();

    presetCombo.setLookAndFeel (&houseLnF);
    presetCombo.setTextWhenNothingSelected ("Presets...");
    presetCombo.setTextWhenNoChoicesAvailable ("(no choices)");
    presetCombo.setColour (juce::ComboBox::textColourId, kComboText);

    for (auto* label : { &cyclesLabel, &depthLabel })
    {
        label->setFont (VoiceStyle::juraSemiBold (16.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white);
    }

    cyclesLabel.setText ("Cycles", juce::dontSendNotification);
    depthLabel.setText ("Depth (st)", juce::dontSendNotification);

    for (auto* readout : { &cyclesReadout, &depthReadout })
    {
        readout->setFont (VoiceStyle::juraMedium (13.0f));
        readout->setColour (juce::Label::textColourId, kReadoutGreen);
        readout->setJustificationType (juce::Justification::centredRight);
        // A single click opens the editor, and losing the focus keeps the typed text instead of
        // discarding it.
        readout->setEditable (true, false, false);
        readout->setColour (juce::Label::backgroundWhenEditingColourId, kReadoutEditingFill);
        readout->setColour (juce::Label::textWhenEditingColourId, kReadoutGreen);
        readout->setColour (juce::Label::outlineWhenEditingColourId, kReadoutGreen);
    }

    rateReadout.setFont (VoiceStyle::juraMedium (10.0f));
    // setColour stores the colour itself, so a later change of the theme's accent shows here only
    // once it is set again.
    rateReadout.setColour (juce::Label::textColourId, theme.getAccent2());
    rateReadout.setJustificationType (juce::Justification::centredRight);
    rateReadout.setMinimumHorizontalScale (0.8f);

    flipLabel.setText ("Flip:", juce::dontSendNotification);
    flipLabel.setFont (VoiceStyle::juraMedium (10.0f));
    flipLabel.setColour (juce::Label::textColourId, kFlipLabelText);
    flipLabel.setJustificationType (juce::Justification::centredRight);

    for (auto* slider : { &cyclesSlider, &depthSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLnF);
    }

    depthEditor.accentColour = kDepthColour;
    depthEditor.topLabel = juce::String::charToString (0x00D7) + "1  (full depth)";
    depthEditor.bottomLabel = juce::String::charToString (0x00D7) + "0";
    speedEditor.accentColour = theme.getAccent2();
    speedEditor.topLabel = "1x rate";
    speedEditor.bottomLabel = "stopped";

    saveButton.setText ("Save");
    savedButton.setText ("Saved");
    plusButton.setText ("+");

    for (auto* b : { &saveButton, &savedButton, &plusButton })
        b->setGlowColour (kLibraryGlow);

    applyButton.setText ("Apply");
    applyButton.setLit();
    applyButton.setGlowColour (juce::Colour (0xff22c55e));
    applyButton.setMode (1);
    bakeButton.setText ("Bake");
    bakeButton.setGlowColour (juce::Colour (0xfff59e0b));
    bakeButton.setMode (3);
    deleteButton.setText ("Delete");
    deleteButton.setGlowColour (juce::Colour (0xff991b1b));
    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (0xffef4444));
    cancelButton.setMode (2);
}

void LFODialog::resized()
{
    const float s = scale();
    const int W = getWidth();
    const int H = getHeight();
    // The gap, the row height and the side margin used throughout: 4, 22 and 10 at scale 1.
    const int d = scaledPx (4, s), e = scaledPx (22, s), f = scaledPx (10, s);

    // Presets and Save.
    const int saveWidth = scaledPx (52, s);
    presetCombo.setBounds (f, scaledPx (48, s), W - 2 * f - saveWidth - d, e);
    saveButton.setBounds (presetCombo.getRight() + d, scaledPx (48, s), saveWidth, e);

    // Tabs and the two grid steppers.
    const int A = scaledPx (58, s);
    const int B = W - 2 * A - 2 * d - f;
    const int C = (B - f) / 3;
    const int tabY = scaledPx (74, s), tabH = scaledPx (24, s);
    tabBounds[0] = { f, tabY, C, tabH };
    tabBounds[1] = { f + C, tabY, C, tabH };
    // C is truncated, so the third tab runs on to B and takes up the remaining pixels: at scale
    // 1.25 and a width of 600 the tabs are 140, 140 and 142 wide.
    const int speedX = std::min (B, f + 2 * C);
    tabBounds[2] = { speedX, tabY, B - speedX, tabH };
    rowsStepperBounds = { B + d, tabY, A, tabH };
    columnsStepperBounds = { W - f - A, tabY, A, tabH };

    // The editors share one area.
    const int G = std::max (scaledPx (120, s), H - scaledPx (236, s));
    // The 236 taken from H for G is this 102 above the editors plus 134 for the rows below: 430 -
    // 236 = 194, so the area runs from 102 to 296. In a lower dialog G stops at 120 scaled pixels,
    // and the rows below are pushed towards and past the bottom edge.
    const int editorY = scaledPx (102, s);
    editorArea = { f, editorY, W - 2 * f, G };

    for (auto* editor : { &shapeEditor, &depthEditor, &speedEditor })
        editor->setBounds (editorArea);

    // Shape, flip and curve buttons, then the library buttons.
    const int buttonY = editorY + G + d;
    const int flipW = scaledPx (26, s);
    const int flipLabelW = scaledPx (30, s);
    const int savedW = scaledPx (56, s);
    const int L = W - 2 * flipW - d - f;
    // Shares out what the gaps, the library buttons and the flip group leave of the row: (414 - 44
    // - 22 - 56 - 30 - 10) / 8 = 31 at scale 1. The 8 is written out while the loop below runs to
    // kLfoShapeKindCount, so a change to that count has to be followed here.
    const int P = (L - 11 * d - e - savedW - flipLabelW - f) / 8;

    for (int i = 0; i < kLfoShapeKindCount; ++i)
        shapeButtons[(size_t) i].setBounds (f + i * (P + d), buttonY, P, e);

    flipLabel.setBounds (L - flipLabelW - d, buttonY, flipLabelW, e);
    flipHButton.setBounds (L, buttonY, flipW, e);
    flipVButton.setBounds (L + flipW + d, buttonY, flipW, e);

    // The curve buttons lie in the same row as the shape buttons; setActiveTab shows one set or
    // the other, so they do not collide on screen.
    const int curveW = scaledPx (48, s);

    for (int k = 0; k < (int) curveButtons.size(); ++k)
        curveButtons[(size_t) k].setBounds (f + k * (curveW + d), buttonY, curveW, e);

    // Switching tabs does not lay out again: these keep the place of the last layout.
    const int libraryX = activeTab == 0 ? f + kLfoShapeKindCount * (P + d) : f + 5 * (curveW + d);
    savedButton.setBounds (libraryX, buttonY, savedW, e);
    plusButton.setBounds (libraryX + savedW + d, buttonY, e, e);

    // The rate readout over the speed editor's bottom right corner.
    const int rateW = scaledPx (240, s), rateH = scaledPx (16, s);
    rateReadout.setBounds (editorArea.getRight() - f - rateW, editorArea.getBottom() - scaledPx (6, s) - rateH, rateW, rateH);
    // The readout overlaps the speed editor, its sibling, and would be hidden behind it otherwise;
    // false leaves the keyboard focus where it is.
    rateReadout.toFront (false);

    // Cycles and depth rows.
    const int labelW = std::max (scaledPx (72, s),
                                 static_cast<int> (VoiceStyle::juraSemiBold (16.0f).getStringWidthFloat ("Depth (st)")) + scaledPx (8, s));
    const int readoutW = scaledPx (48, s);
    const int sliderRight = W - f - readoutW - d;
    const int cyclesY = editorY + G + 2 * d + e;
    const int depthY = editorY + G + 3 * d + 2 * e;

    cyclesLabel.setBounds (f, cyclesY, labelW, e);
    cyclesSlider.setBounds (f + labelW, cyclesY, sliderRight - (f + labelW), e);
    cyclesReadout.setBounds (W - f - readoutW, cyclesY, readoutW, e);
    depthLabel.setBounds (f, depthY, labelW, e);
    depthSlider.setBounds (f + labelW, depthY, sliderRight - (f + labelW), e);
    depthReadout.setBounds (W - f - readoutW, depthY, readoutW, e);

    // Separator and the exits, centred.
    separatorY = editorY + G + 4 * d + 3 * e;
    const int bottomY = separatorY + scaledPx (8, s);
    const int exitW = scaledPx (96, s), gap = scaledPx (6, s), exitH = scaledPx (34, s);
    std::vector<GlowButton*> exits { &applyButton, &bakeButton };

    // Delete takes a place only while an existing LFO is edited. Otherwise its bounds are left as
    // they were and the other three close up.
    if (editingExisting)
        exits.push_back (&deleteButton);

    exits.push_back (&cancelButton);
    const int count = static_cast<int> (exits.size());
    // Centres the group: at scale 1 three buttons start at (480 - 12 - 288) / 2 = 90, four at (480
    // - 18 - 384) / 2 = 39.
    int x = (W - (count - 1) * gap - count * exitW) / 2;

    for (auto* button : exits)
    {
        button->setBounds (x, bottomY, exitW, exitH);
        x += exitW + gap;
    }

    // A layout never changes the tab shown.
    setActiveTab (activeTab);
}

void LFODialog::setActiveTab (int tab)
{
    activeTab = std::clamp (tab, 0, 2);
    const bool shape = activeTab == 0;

    shapeEditor.setVisible (shape);
    depthEditor.setVisible (activeTab == 1);
    speedEditor.setVisible (activeTab == 2);
    rateReadout.setVisible (activeTab == 2);

    for (auto& b : shapeButtons)
        b.setVisible (shape);

    for (auto* c : std::initializer_list<juce::Component*> { &flipLabel, &flipHButton, &flipVButton })
        c->setVisible (shape);

    for (auto& b : curveButtons)
        b.setVisible (! shape);

    // The tabs are plain rectangles in tabBounds, not components, so the dialog itself has to be
    // repainted for a change of tab.
    repaint();
}
