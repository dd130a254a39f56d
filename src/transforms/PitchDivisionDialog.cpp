/*
 * Shows a modal-looking card over a veil and turns the text of a number box into one reported
 * result. Typing repaints the card, so the badge and the help line follow the text through
 * parsedValue() and isUsable(). Return, Escape, the two buttons and a click on the veil end in
 * finish(), which lets only the first of them through. Geometry is not stored: computeLayout()
 * works it out again for painting, for placing the controls and for testing clicks, so the three
 * agree as long as they go through it.
 */
#include "transforms/PitchDivisionDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 kApplyGlow = 0xFF22C55E;
constexpr juce::uint32 kCancelGlow = 0xFFEF4444;
constexpr int kApplyMode = 1, kCancelMode = 2;
// Three digits are enough for 128 but also admit values up to 999, so the range test in isUsable()
// is still needed.
constexpr int kMaxDigits = 3;

const juce::Colour kVeil { 0xB8060A12 };
const juce::Colour kCardTop { 0xF20E1220 }, kCardBottom { 0xF2060A12 };
const juce::Colour kBorder { 0xFF334155 }, kTopHighlight { 0x12FFFFFF };
const juce::Colour kMuted { 0xFF64748B }, kLabel { 0xFF94A3B8 }, kInvalid { 0xFFEF4444 };
const juce::Colour kBoxBackground { 0xFF0F172A };

const char* const kTitle = "Custom Pitch Division";
const char* const kPrompt = "Enter the number of equal divisions per octave:";
const char* const kFieldLabel = "DIVISIONS PER OCTAVE";
const char* const kHelpValid = "2 to 128 divisions. 12 is standard 12-TET.";
const char* const kHelpInvalid = "Outside 2-128 - the division will not change.";
// The layout measures this fixed text instead of the current badge, so the card keeps its width
// while the user types.
const char* const kWidestBadge = "128-EDO";

/** The percent scale clamped to 100..200, over 100: the card never shrinks below its design. */
float layoutScale()
{
    // A setting of 150 gives 1.5, while 80 is raised to 100 and gives 1.0.
    return (float) juce::jlimit (100, 200, Settings::get().getUiScalePercent()) / 100.0f;
}

// The style kit's fonts already carry the UI scale.
juce::Font titleFont()  { return VoiceStyle::juraSemiBold (18.0f); }
juce::Font promptFont() { return VoiceStyle::juraMedium (12.5f); }
juce::Font labelFont()  { return VoiceStyle::sairaSemiBold (10.0f); }
juce::Font badgeFont()  { return VoiceStyle::juraSemiBold (11.0f); }
juce::Font boxFont()    { return VoiceStyle::juraMedium (14.0f); }
juce::Font helpFont()   { return VoiceStyle::juraMedium (11.0f); }
juce::Font buttonFont() { return VoiceStyle::juraSemiBold (12.5f); }

float widthOf (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }
} // namespace

PitchDivisionDialog::PitchDivisionDialog (int currentDivisions)
{
    const auto accent = ThemeStore::get().getAccent();

    numberBox.setMultiLine (false);
    numberBox.setInputRestrictions (kMaxDigits, "0123456789");
    numberBox.setJustification (juce::Justification::centredLeft);
    numberBox.setTextToShowWhenEmpty ("Divisions (2-128)", kMuted);
    numberBox.setColour (juce::TextEditor::backgroundColourId, kBoxBackground);
    numberBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    numberBox.setColour (juce::TextEditor::outlineColourId, kBorder);
    numberBox.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    numberBox.setColour (juce::CaretComponent::caretColourId, accent);
    // The cast picks JUCE's 0 to 255 alpha overload; the float overload expects 0 to 1. 0x4C is 76
    // of 255, about 30 percent.
    numberBox.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x4C));
    numberBox.setSelectAllWhenFocused (true);
    numberBox.setFont (boxFont());
    // False means no change notification is sent for the initial text.
    numberBox.setText (juce::String (currentDivisions), false);
    // The number is passed on even when it is out of range: "200" reports 200 and an empty box
    // reports 0. The receiver has to apply isUsable() or an equal test.
    numberBox.onReturnKey = [this] { finish (parsedValue()); };
    numberBox.onEscapeKey = [this] { finish (-1); };
    // The badge and the help line are painted by the dialog, not by the box, so the dialog itself
    // must repaint when the text changes.
    numberBox.onTextChange = [this] { repaint(); };

    applyButton.setText ("Apply");
    applyButton.setGlowColour (juce::Colour (kApplyGlow));
    applyButton.setLit();
    applyButton.setMode (kApplyMode);
    applyButton.onClick = [this] { finish (parsedValue()); };

    cancelButton.setText ("Cancel");
    cancelButton.setGlowColour (juce::Colour (kCancelGlow));
    cancelButton.setMode (kCancelMode);
    cancelButton.onClick = [this] { finish (-1); };

    addAndMakeVisible (numberBox);
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
    // Lets the dialog hold the focus itself, so keyPressed() still gets keys when the box does not
    // have it.
    setWantsKeyboardFocus (true);
}

PitchDivisionDialog::~PitchDivisionDialog() = default;

// Builds the number digit by digit and stops at the first other character: "19" goes 0, 1, 19. The
// three-digit input limit keeps typed values far from integer overflow.
int PitchDivisionDialog::parsedValue() const
{
    const auto text = numberBox.getText();
    int value = 0;

    for (int i = 0; i < text.length() && juce::CharacterFunctions::isDigit (text[i]); ++i)
        value = value * 10 + (int) (text[i] - '0');

    return value;
}

juce::String PitchDivisionDialog::badgeText() const
{
    const int value = parsedValue();
    return isUsable (value) ? juce::String (value) + "-EDO" : juce::String();
}

juce::String PitchDivisionDialog::helpText() const
{
    return isUsable (parsedValue()) ? kHelpValid : kHelpInvalid;
}

// Row positions are first stacked as offsets from the card's top, each from the one above plus a
// gap, and moved to the card's place at the end. A new row therefore has to be inserted into the
// chain, and the rows below it follow.
PitchDivisionDialog::Layout PitchDivisionDialog::computeLayout() const
{
    const float s = layoutScale();
    Layout layout;
    const float p = layout.margin = 18.0f * s;

    const float titleHeight = titleFont().getHeight();
    const float promptHeight = promptFont().getHeight();
    const float labelRowHeight = std::max (labelFont().getHeight(), badgeFont().getHeight());
    const float boxHeight = 12.0f * s + boxFont().getHeight();
    const float helpHeight = helpFont().getHeight();
    const float buttonHeight = std::max (buttonFont().getHeight() + 14.0f * s, 30.0f * s);

    const float titleY = 16.0f * s;
    const float promptY = titleY + titleHeight + 6.0f * s;
    const float labelY = promptY + promptHeight + 16.0f * s;
    const float boxY = labelY + labelRowHeight + 5.0f * s;
    const float helpY = boxY + boxHeight + 8.0f * s;
    const float buttonsY = helpY + helpHeight + 18.0f * s;
    const float cardHeight = buttonsY + buttonHeight + 16.0f * s;

    // Both buttons share one width, taken from the wider label, so "Apply" can be placed by
    // shifting the "Cancel" rectangle.
    const float buttonWidth = std::max ({ widthOf (buttonFont(), "Cancel") + 34.0f * s,
                                          widthOf (buttonFont(), "Apply") + 34.0f * s, 96.0f * s });
    // Both help texts are measured whichever one is showing, so the card does not change width
    // when the number becomes valid or invalid.
    const float widest = std::max ({ widthOf (titleFont(), kTitle), widthOf (promptFont(), kPrompt),
                                     widthOf (helpFont(), kHelpValid), widthOf (helpFont(), kHelpInvalid),
                                     widthOf (badgeFont(), kWidestBadge) + widthOf (labelFont(), kFieldLabel) + 16.0f * s,
                                     2.0f * buttonWidth + 8.0f * s });
    // At scale 1 the two margins take 36 pixels, so content up to 344 wide fits the 380 minimum
    // and anything wider stretches the card.
    const float cardWidth = std::max (380.0f * s, 2.0f * p + widest);

    // When the window is smaller than the card, the zero floor pins the left and top edges, so the
    // overflow falls off the right and bottom.
    const float x = std::max (0.0f, ((float) getWidth() - cardWidth) * 0.5f);
    // Sits slightly above the middle: with 400 pixels to spare, 180 go above the card and 220
    // below.
    const float y = std::max (0.0f, ((float) getHeight() - cardHeight) * 0.45f);
    layout.card = { x, y, cardWidth, cardHeight };

    const float innerX = x + p, innerWidth = cardWidth - 2.0f * p;
    layout.title = { innerX, y + titleY, innerWidth, titleHeight };
    layout.prompt = { innerX, y + promptY, innerWidth, promptHeight };
    layout.labelRow = { innerX, y + labelY, innerWidth, labelRowHeight };
    layout.numberBox = { innerX, y + boxY, innerWidth, boxHeight };
    layout.helpLine = { innerX, y + helpY, innerWidth, helpHeight };
    layout.cancel = { x + cardWidth - p - buttonWidth, y + buttonsY, buttonWidth, buttonHeight };
    layout.apply = layout.cancel.translated (-(buttonWidth + 8.0f * s), 0.0f);
    return layout;
}

// The flag is set before anything else happens, so a second call made from within the hiding or
// from onResult returns at once. The parent is looked up after the callback, which means the
// handler must not destroy the dialog before it returns. If the handler has already removed it
// from its parent, the lookup gives null and the last step is skipped.
void PitchDivisionDialog::finish (std::int32_t result)
{
    if (finished)
        return;

    finished = true;
    setVisible (false);

    // The owner's handler usually closes the dialog's slot; a dialog nobody closes still leaves.
    if (onResult)
        onResult (result);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void PitchDivisionDialog::mouseDown (const juce::MouseEvent& event)
{
    // The veil answers like Cancel; inside the card only the controls do anything.
    if (! computeLayout().card.contains (event.position))
        finish (-1);
}

// Hiding the dialog in finish() also arrives here, hence the test: only becoming visible moves the
// focus.
void PitchDivisionDialog::visibilityChanged()
{
    if (isVisible())
        focusNumberBox();
}

// Focus can be taken only while the dialog is really on screen, with its parents visible too. The
// text is selected either way, so the first digit typed replaces the old value.
void PitchDivisionDialog::focusNumberBox()
{
    if (isShowing())
        numberBox.grabKeyboardFocus();

    numberBox.selectAll();
}

void PitchDivisionDialog::paint (juce::Graphics& g)
{
    const float s = layoutScale();
    const auto layout = computeLayout();
    const auto card = layout.card;
    const auto accent = ThemeStore::get().getAccent();

    g.fillAll (kVeil);

    g.setGradientFill (juce::ColourGradient::vertical (kCardTop, card.getY(), kCardBottom, card.getBottom()));
    g.fillRoundedRectangle (card, 6.0f * s);
    g.setColour (kBorder);
    const float border = std::max (s, 1.0f);
    // A stroke is centred on its path, so insetting by half its width keeps the border inside the
    // card.
    g.drawRoundedRectangle (card.reduced (border * 0.5f), 6.0f * s, border);
    g.setColour (kTopHighlight);
    // The highlight is shortened by the corner radius at both ends, so it does not run over the
    // rounded corners.
    g.fillRect (juce::Rectangle<float> (card.getX() + 6.0f * s, card.getY(), card.getWidth() - 12.0f * s, s));

    const auto drawLeft = [&g] (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                juce::Rectangle<float> row)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, row, juce::Justification::centredLeft, false);
    };

    drawLeft (kTitle, titleFont(), juce::Colours::white, layout.title);
    drawLeft (kPrompt, promptFont(), accent, layout.prompt);
    drawLeft (kFieldLabel, labelFont(), kLabel, layout.labelRow);

    // One test decides both the badge and the colour of the help line, so they cannot disagree
    // within a paint.
    const bool usable = isUsable (parsedValue());

    if (usable)
    {
        g.setFont (badgeFont());
        g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
        g.drawText (badgeText(), layout.labelRow, juce::Justification::centredRight, false);
    }

    drawLeft (helpText(), helpFont(), usable ? kMuted : kInvalid, layout.helpLine);
}

// Handles keys that the number box did not consume; Return and Escape typed in the box come
// through its own callbacks instead.
bool PitchDivisionDialog::keyPressed (const juce::KeyPress& key)
{
    if (hasNoAnswerBlockingModifiers (key))
    {
        if (key.isKeyCode (juce::KeyPress::returnKey))
            finish (parsedValue());
        else if (key.isKeyCode (juce::KeyPress::escapeKey))
            finish (-1);
    }

    // Nothing typed here reaches the roll: no key is left unhandled.
    return true;
}

void PitchDivisionDialog::resized()
{
    const auto layout = computeLayout();
    numberBox.setBounds (layout.numberBox.toNearestInt());
    // TextEditor::setFont() affects only text inserted later, so the existing digits need this
    // call to take the font at the current scale.
    numberBox.applyFontToAllText (boxFont());
    applyButton.setBounds (layout.apply.toNearestInt());
    cancelButton.setBounds (layout.cancel.toNearestInt());
}

// Keeps the veil over the whole parent; a change of size then leads to resized(), which places the
// controls again.
void PitchDivisionDialog::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}
