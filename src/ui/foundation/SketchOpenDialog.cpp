/*
 * Puts a choice of three rows and a Cancel text on a card and reports one answer. The bounds
 * functions work out the card, row and Cancel rectangles afresh on each call from the component's
 * size and the UI scale. Painting and hit testing both use them, so what is drawn is also what can
 * be clicked. Mouse events go through the pointer methods to setHover or answer, and key presses
 * go straight to answer. The first answer sets resultSent, and later ones are dropped.
 */
#include "ui/foundation/SketchOpenDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr float kSketchCardWidth = 390.0f;
// Distances from the card's top edge in unscaled units; the bounds functions multiply them by the
// UI scale. The rows start below the title and the file name, whose text boxes end at 38 + 17 =
// 55.
constexpr float kRowsTop = 65.0f;
// Top to top distance of two rows. With a row height of 48 it leaves a gap of 8.
constexpr float kRowPitch = 56.0f;
constexpr float kRowHeight = 48.0f;
// With three rows this is 65 + 3 * 56 + 40 + 14 = 287. It follows numRows, so the card grows with
// the list.
constexpr float kSketchCardHeight = kRowsTop + SketchOpenDialog::numRows * kRowPitch + 40.0f + 14.0f;
constexpr float kSketchInset = 18.0f;
constexpr float kSketchCancelWidth = 90.0f;
constexpr float kCancelHeight = 30.0f;
// 65 + 168 + 4 = 237, which is 12 below the last row's end at 225. The Cancel box ends at 267 and
// leaves 20 under it.
constexpr float kCancelTop = kRowsTop + SketchOpenDialog::numRows * kRowPitch + 4.0f;

struct RowText
{
    const char* title;
    const char* description;
};

// The row must be in 0..numRows - 1, as the index is not checked. The texts follow the Answer
// values minus one, so reordering them without the enum would make a row send another row's
// answer.
const RowText& rowText (int row)
{
    // The descriptions hold a dash as raw UTF-8 bytes, which is why paintRow converts the texts
    // with fromUTF8.
    static const RowText rows[SketchOpenDialog::numRows] = {
        { "Everything", "Notes, expression, and the sketch's synth" },
        { "MIDI only", "Notes and expression \xe2\x80\x94 keeps your current synth" },
        { "Synth only", "Synth and its settings \xe2\x80\x94 keeps your current notes" },
    };
    return rows[row];
}
} // namespace

SketchOpenDialog::SketchOpenDialog (const juce::String& sketchName)
    : fileName (sketchName)
{
    // Needed for the focus request in visibilityChanged, so that Return and Escape arrive in
    // keyPressed.
    setWantsKeyboardFocus (true);
}

juce::Rectangle<float> SketchOpenDialog::getCardBounds() const
{
    const float s = Settings::get().getUiScale();
    const float w = kSketchCardWidth * s, h = kSketchCardHeight * s;
    // Centred across, but with 45% of the free height above the card, so it sits slightly over the
    // middle. At scale 1 in an 800 x 600 area, x is (800 - 390) / 2 = 205 and y is (600 - 287) *
    // 0.45, about 141.
    return { ((float) getWidth() - w) * 0.5f, ((float) getHeight() - h) * 0.45f, w, h };
}

juce::Rectangle<float> SketchOpenDialog::getRowBounds (int row) const
{
    const float s = Settings::get().getUiScale();
    const auto card = getCardBounds();
    // At scale 1, row 2 starts 65 + 2 * 56 = 177 below the card's top and is 390 - 2 * 18 = 354
    // wide.
    return { card.getX() + kSketchInset * s, card.getY() + kRowsTop * s + (float) row * kRowPitch * s,
             card.getWidth() - 2.0f * kSketchInset * s, kRowHeight * s };
}

juce::Rectangle<float> SketchOpenDialog::getCancelButtonBounds() const
{
    const float s = Settings::get().getUiScale();
    const auto card = getCardBounds();
    return { card.getX() + (kSketchCardWidth * s - kSketchCancelWidth * s) * 0.5f, card.getY() + kCancelTop * s,
             kSketchCancelWidth * s, kCancelHeight * s };
}

//==============================================================================
void SketchOpenDialog::setHover (int newHover)
{
    // Mouse moves within the same target end here, so they cause no repaint.
    if (hover == newHover)
        return;

    hover = newHover;
    setMouseCursor (hover != -1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SketchOpenDialog::pointerMoved (juce::Point<float> position)
{
    // Starts from "nothing", so leaving a row for the gap between two rows clears the highlight.
    int newHover = -1;

    for (int row = 0; row < numRows && newHover < 0; ++row)
        if (getRowBounds (row).contains (position))
            newHover = row;

    // hoverCancel is 3, the first number after rows 0..2, so one integer can hold either kind of
    // target.
    if (getCancelButtonBounds().contains (position))
        newHover = hoverCancel;

    setHover (newHover);
}

void SketchOpenDialog::pointerExited()
{
    setHover (-1);
}

void SketchOpenDialog::pointerPressed (juce::Point<float> position)
{
    for (int row = 0; row < numRows; ++row)
    {
        if (getRowBounds (row).contains (position))
        {
            // Rows count from 0 and answers from 1, because 0 means cancel: row 2 sends 3,
            // answerSynthOnly.
            answer (row + 1);
            // Leaves at once because the callback may have deleted this dialog; another pass of
            // the loop would read its members.
            return;
        }
    }

    // A press beside the card cancels too. A press on the card that hits neither a row nor Cancel
    // does nothing.
    if (getCancelButtonBounds().contains (position) || ! getCardBounds().contains (position))
        answer (answerCancel);
}

void SketchOpenDialog::answer (int choice)
{
    if (resultSent)
        return;

    // Set before the callback runs, so an answer triggered from inside it is dropped. It is set
    // even when onResult is empty, so the owner has to assign onResult before input can arrive.
    resultSent = true;

    // The owner usually deletes the dialog inside the callback, so call a copy of it and touch
    // nothing afterwards.
    if (auto callback = onResult)
        callback (choice);
}

void SketchOpenDialog::mouseMove (const juce::MouseEvent& e)   { pointerMoved (e.position); }
void SketchOpenDialog::mouseExit (const juce::MouseEvent&)     { pointerExited(); }
void SketchOpenDialog::mouseDown (const juce::MouseEvent& e)   { pointerPressed (e.position); }

void SketchOpenDialog::visibilityChanged()
{
    if (isVisible())
        grabKeyboardFocus();
}

bool SketchOpenDialog::keyPressed (const juce::KeyPress& key)
{
    // Every key is consumed so that nothing reaches the editor behind the dialog.
    if (hasNoAnswerBlockingModifiers (key))
    {
        // Both answers may delete the dialog, so nothing after them in this method reads a member.
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
            answer (answerCancel);
        else if (key.getKeyCode() == juce::KeyPress::returnKey)
            answer (answerEverything);
    }

    return true;
}

//==============================================================================
void SketchOpenDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto card = getCardBounds();
    const float x = card.getX(), y = card.getY(), w = card.getWidth();

    // Drawn first, as the texts and rows below are painted on top of it.
    paintDialogCardFrame (g, getLocalBounds(), card);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (19.0f));
    g.drawText ("Open Sketch", juce::Rectangle<float> (x + kSketchInset * s, y + 14.0f * s, w - 2 * kSketchInset * s, 24.0f * s).toType<int>(),
                juce::Justification::centredLeft, true);

    g.setColour (ThemeStore::get().getAccent());
    g.setFont (VoiceStyle::juraMedium (12.5f));
    // The name is held without its extension, so it is added here for display only.
    g.drawText (fileName + ".nv",
                juce::Rectangle<float> (x + kSketchInset * s, y + 38.0f * s, w - 2 * kSketchInset * s, 17.0f * s).toType<int>(),
                juce::Justification::centredLeft, true);

    for (int row = 0; row < numRows; ++row)
        paintRow (g, row, s);

    g.setColour (hover == hoverCancel ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (VoiceStyle::juraMedium (12.5f));
    g.drawText ("Cancel", getCancelButtonBounds().toNearestInt(), juce::Justification::centred, true);
}

void SketchOpenDialog::paintRow (juce::Graphics& g, int row, float s) const
{
    const auto r = getRowBounds (row);
    const bool hovered = hover == row;

    g.setGradientFill (hovered ? juce::ColourGradient::vertical (juce::Colour (0xe8141c2c), r.getY(),
                                                                 juce::Colour (0xf00a1120), r.getBottom())
                               : juce::ColourGradient::vertical (juce::Colour (0xe0080c14), r.getY(),
                                                                 juce::Colour (0xf0040810), r.getBottom()));
    g.fillRoundedRectangle (r, 5.0f);

    // A stroke is centred on its path, so the path is moved in by half a pixel on each side. The
    // limits at 0 keep a very small row from giving a negative size.
    const juce::Rectangle<float> outline { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                           juce::jmax (r.getHeight() - 1.0f, 0.0f) };

    if (hovered)
    {
        // The cast selects the overload that takes alpha as a byte, 0xd9 of 255 or about 85%,
        // rather than the one that takes a fraction.
        g.setColour (ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0xd9));
        g.drawRoundedRectangle (outline, 5.0f, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (outline, 5.0f, 0.8f);
    }

    g.setColour (juce::Colour (hovered ? 0x20ffffff : 0x12ffffff));
    // A one pixel highlight along the top edge. It stops 5 pixels short at both ends, matching the
    // corner radius, so it stays off the rounded corners.
    g.fillRect (juce::Rectangle<float> (r.getX() + 5.0f, r.getY(), r.getWidth() - 10.0f, 1.0f));

    const auto& text = rowText (row);

    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xffe2e8f0));
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    // The text box starts 14 from the left and is 22 narrower than the row, which leaves 8 on the
    // right. The title covers 7..25 of the row's 48 units and the description 25..40.
    g.drawText (juce::String::fromUTF8 (text.title),
                juce::Rectangle<float> (r.getX() + 14.0f * s, r.getY() + 7.0f * s, r.getWidth() - 22.0f * s, 18.0f * s).toType<int>(),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (hovered ? 0xffa8b6c8 : 0xff7c8a9c));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (juce::String::fromUTF8 (text.description),
                juce::Rectangle<float> (r.getX() + 14.0f * s, r.getY() + 25.0f * s, r.getWidth() - 22.0f * s, 15.0f * s).toType<int>(),
                juce::Justification::centredLeft, true);

    // Only the first row gets the key hint, because Return answers answerEverything in keyPressed.
    if (row == 0)
    {
        g.setColour (juce::Colour (hover == 0 ? 0xff94a3b8 : 0xff64748b));
        g.setFont (VoiceStyle::juraMedium (10.0f));
        // The height repeats the value of kRowHeight, so the hint stays vertically centred only
        // while the two agree.
        g.drawText ("Enter", juce::Rectangle<float> (r.getX(), r.getY(), r.getWidth() - 12.0f * s, 48.0f * s).toType<int>(),
                    juce::Justification::centredRight, true);
    }
}
