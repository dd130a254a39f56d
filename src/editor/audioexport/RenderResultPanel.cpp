/*
 * Presents a finished render and turns mouse input into hover changes and one external file drag
 * per press. The component's mouse handlers forward plain points to the pointer methods, which
 * share getDragCardBounds as their hit area and keep their state in hovered and dragStarted.
 * Painting reads hovered to pick the card's colours. What leaves the panel goes through
 * replaceable function objects.
 */
#include "editor/audioexport/RenderResultPanel.h"

#include "platform/DesktopLauncher.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kHeaderBand { 0xFF111827 };
const juce::Colour kGreen { 0xFF22C55E };
const juce::Colour kBadge { 0x2622C55E };
const juce::Colour kTitle { 0xFFE2E8F0 };
const juce::Colour kDetails { 0xFF64748B };
const juce::Colour kSeparator { 0xFF1E293B };
const juce::Colour kGlow { 0x1422C55E };
const juce::Colour kCardHovered { 0xFF0C2018 };
const juce::Colour kCardIdle { 0xFF07070C };
const juce::Colour kOutlineIdle { 0xFF2D4A6A };
const juce::Colour kArrowIdle { 0xFF38BDF8 };
const juce::Colour kDropHint { 0xFF475569 };
const juce::Colour kStaysOpen { 0xFF3A3A48 };

constexpr int kCardLeft = 12;
constexpr int kCardTop = 38;
constexpr int kCardHeight = 70;
} // namespace

RenderResultPanel::RenderResultPanel (const juce::File& renderedFile, const juce::String& duration,
                                      const juce::String& size, const juce::String& format, const juce::String& info)
    : file (renderedFile), durationText (duration), sizeText (size), description (format), infoText (info)
{
    revealFile = [] (const juce::File& f) { DesktopLauncher::showInFileBrowser (f); };
    // The false argument tells the drop target that it may not move the file, so the rendered file
    // stays where it is for a second drag or SAVE AS. The lambda captures this as the drag's
    // source component.
    dragFileOut = [this] (const juce::File& f)
    {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ f.getFullPathName() }, false, this);
    };

    saveAsButton.setBounds (14, 174, 172, 24);
    showInFolderButton.setBounds (194, 174, 172, 24);
    // The callbacks are tested at click time, so the owner can set or clear them after
    // construction.
    saveAsButton.onClick = [this] { if (onSaveAs != nullptr) onSaveAs(); };
    showInFolderButton.onClick = [this] { if (revealFile != nullptr) revealFile (file); };
    addAndMakeVisible (saveAsButton);
    addAndMakeVisible (showInFolderButton);

    setSize (kWidth, kHeight);
}

RenderResultPanel::~RenderResultPanel() = default;

juce::Rectangle<int> RenderResultPanel::getDragCardBounds() const
{
    // At the default width this covers x 12 to 367 and y 38 to 107. The painted card goes on down
    // to y 128, and that lower strip neither hovers nor starts a drag.
    return { kCardLeft, kCardTop, getWidth() - 2 * kCardLeft, kCardHeight };
}

void RenderResultPanel::pointerMoved (juce::Point<int> position)
{
    const bool over = getDragCardBounds().contains (position);

    // Moves arrive in quick succession, so a repaint is requested just when the pointer crosses
    // the card's edge.
    if (over != hovered)
    {
        hovered = over;
        repaint();
    }
}

void RenderResultPanel::pointerExited()
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void RenderResultPanel::pointerDragged (juce::Point<int> pressPosition, juce::Point<int> position)
{
    // The press position decides, not the current one: a drag begun on the card still counts once
    // the pointer has left it, and one begun elsewhere does not start by crossing it.
    if (dragStarted || ! getDragCardBounds().contains (pressPosition))
        return;

    // The distance is rounded first. A move of (3, 3) is 4.24, rounds to 4 and is still a click;
    // (3, 4) is 5 and starts the drag.
    if (juce::roundToInt (pressPosition.getDistanceFrom (position)) <= kDragThresholdPixels)
        return;

    // Set before the file check and the call, so further drag events of the same press do not
    // start a second drag, even when the file has gone.
    dragStarted = true;

    if (file.existsAsFile() && dragFileOut != nullptr)
        dragFileOut (file);
}

void RenderResultPanel::pointerReleased()
{
    dragStarted = false;
}

void RenderResultPanel::mouseMove (const juce::MouseEvent& e) { pointerMoved (e.getPosition()); }
void RenderResultPanel::mouseEnter (const juce::MouseEvent& e) { pointerMoved (e.getPosition()); }
void RenderResultPanel::mouseExit (const juce::MouseEvent&) { pointerExited(); }
void RenderResultPanel::mouseDrag (const juce::MouseEvent& e) { pointerDragged (e.getMouseDownPosition(), e.getPosition()); }
void RenderResultPanel::mouseUp (const juce::MouseEvent&) { pointerReleased(); }

void RenderResultPanel::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const int width = getWidth();

    g.setColour (kHeaderBand);
    g.fillRect (0, 0, width, 32);

    g.setColour (kBadge);
    g.fillEllipse (10.0f, 6.0f, 20.0f, 20.0f);
    g.setColour (kGreen);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.drawText ("OK", juce::Rectangle<float> (10.0f, 6.0f, 20.0f, 20.0f), juce::Justification::centred, false);

    g.setColour (kTitle);
    g.setFont (VoiceStyle::juraSemiBold (12.0f));
    g.drawText ("Audio Rendered", juce::Rectangle<float> (36.0f, 4.0f, w - 40.0f, 14.0f), juce::Justification::centredLeft, false);

    g.setColour (kDetails);
    g.setFont (VoiceStyle::juraMedium (10.5f));
    // The last argument lets this line end in an ellipsis when the texts are too long for the
    // panel.
    g.drawText (durationText + "  |  " + sizeText + "  |  " + description,
                juce::Rectangle<float> (36.0f, 18.0f, w - 40.0f, 12.0f), juce::Justification::centredLeft, true);

    g.setColour (kSeparator);
    g.fillRect (0, 32, width, 1);

    if (hovered)
    {
        g.setColour (kGlow);
        // The glow reaches two pixels beyond the card on each side and is painted first, so it
        // shows as a rim.
        g.fillRoundedRectangle (12.0f, 38.0f, w - 24.0f, 92.0f, 8.0f);
    }

    g.setColour (hovered ? kCardHovered : kCardIdle);
    g.fillRoundedRectangle (14.0f, 40.0f, w - 28.0f, 88.0f, 7.0f);
    g.setColour (hovered ? kGreen : kOutlineIdle);
    // The half-pixel inset puts the idle one-pixel outline on whole pixels instead of blurring it
    // over two.
    g.drawRoundedRectangle (14.5f, 40.5f, w - 29.0f, 87.0f, 7.0f, hovered ? 1.5f : 1.0f);

    const auto arrow = hovered ? kGreen : kArrowIdle;
    juce::Path head;
    head.addTriangle (w / 2.0f, 56.0f, w / 2.0f - 10.0f, 68.0f, w / 2.0f + 10.0f, 68.0f);
    g.setColour (arrow);
    g.fillPath (head);
    // The stem starts at y 67, one pixel above the triangle's base at 68, so no seam shows.
    g.fillRect (w / 2.0f - 3.0f, 67.0f, 6.0f, 8.0f);

    g.setColour (hovered ? kGreen : kTitle);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText ("Drag to DAW", juce::Rectangle<float> (0.0f, 78.0f, w, 18.0f), juce::Justification::centred, false);

    g.setColour (kDropHint);
    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.drawText ("Drop into your DAW's arrangement or sample browser", juce::Rectangle<float> (22.0f, 100.0f, w - 44.0f, 14.0f),
                juce::Justification::centred, false);

    g.setColour (kStaysOpen);
    g.setFont (VoiceStyle::juraMedium (9.5f));
    g.drawText ("or use the buttons below - this window stays open", juce::Rectangle<float> (0.0f, 136.0f, w, 14.0f),
                juce::Justification::centred, false);

    // The font is still the 9.5 one set for the line above; moving this block would change its
    // size.
    g.setColour (kDetails);
    g.drawText (infoText, juce::Rectangle<float> (14.0f, 156.0f, w - 28.0f, 12.0f), juce::Justification::centredLeft, false);
}
