// The Export panel: a card over the roll with three ways out of the plug-in. MIDI writes a
// Standard or MPE MIDI file through the editor's chooser or drags one straight into the host;
// Audio and Sketch hand over to the editor's audio export and sketch save. The panel only
// collects the choice: its painter, its presses and the drag-out live here, on one layout, so a
// control answers exactly where it is drawn.

#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/ExportPanelLayout.h"
#include "roll/editing/RollPress.h"
#include "roll/view/frame/RollGlyphs.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
namespace Layout = ExportPanelLayout;
using ExportPanelLayout::kPanelWidth, ExportPanelLayout::kPanelHeight;
using ExportPanelLayout::kMidiTab, ExportPanelLayout::kAudioTab, ExportPanelLayout::kSketchTab;
// getEffectiveExportFormat returns one of these two values and onExportToFile receives it. Any
// other stored value, such as the -1 openExportPanel writes, counts as no choice made.
constexpr int kStandardFormat = 0, kMpeFormat = 1;
// In semitones. The minus and plus presses clamp to these limits, so a plus at 96 gives 97 and
// comes back as 96.
constexpr int kMinBendRange = 1, kMaxBendRange = 96;
/** A drag-out starts once the pointer is this far from the press. */
constexpr int kDragOutThresholdPx = 5;

// ARGB: the alpha 0xBB is 187 of 255, about 73 percent, so the roll still shows dimly through.
const juce::Colour kVeil { 0xBB0A0A14 };
const juce::Colour kWarning { 0xFFF59E0B };

// juce::String takes a plain char pointer as ASCII, so literals with bytes above 127 have to be
// wrapped as UTF-8 first.
juce::String fromUtf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

/** Text led by a symbol the house font has no glyph for: the symbol is drawn as a shape, one
    font height wide, where the text's first character would stand. */
void drawSymbolLabel (juce::Graphics& g, RollGlyphs::Symbol symbol, const juce::String& text, juce::Rectangle<float> r,
                      const juce::Font& font, juce::Colour colour, bool centred)
{
    // Symbol, gap and text are centred as one block. With a font height of 13 and a text 100 wide
    // the block is 13 + 6.5 + 100 = 119.5, so it starts 59.75 left of the centre.
    const float symbolWidth = font.getHeight();
    const float gap = font.getHeight() * 0.5f;
    const float textWidth = font.getStringWidthFloat (text);
    const float left = centred ? r.getCentreX() - (symbolWidth + gap + textWidth) / 2.0f : r.getX();

    g.setColour (colour);
    RollGlyphs::draw (g, symbol, { left, r.getY(), symbolWidth, r.getHeight() }, font.getHeight());
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (left + symbolWidth + gap, r.getY(), textWidth + 2.0f, r.getHeight()),
                juce::Justification::centredLeft, false);
}

// The outline goes on after the fill and is stroked along the rectangle's edge, so half of its
// width lies outside r: a line of 1.5 reaches 0.75 beyond it.
void fillAndOutline (juce::Graphics& g, juce::Rectangle<float> r, float radius, juce::Colour fill, juce::Colour line,
                     float lineWidth)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, radius);
    g.setColour (line);
    g.drawRoundedRectangle (r, radius, lineWidth);
}
} // namespace

//==================================================================================================
juce::Rectangle<int> PianoRollEditor::getExportPanelBounds() const noexcept
{
    // Worked out from the current size at each call, so painting, presses and the drag-out agree
    // after a resize. Nothing is clamped: in an editor smaller than the panel the origin turns
    // negative and the card is cut at the edges.
    return { getWidth() / 2 - kPanelWidth / 2, getHeight() / 2 - kPanelHeight / 2, kPanelWidth, kPanelHeight };
}

// The format in force: the musician's pick, or else a default taken from the processor. Painting,
// presses and exports ask here instead of reading panels.exportMidiFormat, which may hold no valid
// format.
int PianoRollEditor::getEffectiveExportFormat() const noexcept
{
    const int chosen = panels.exportMidiFormat;

    if (chosen == kStandardFormat || chosen == kMpeFormat)
        return chosen;

    // The default is not stored, so it follows the processor's bend mode until a format row is
    // pressed. Without a processor it is Standard.
    return processor != nullptr && ! processor->isMonoBendOutput() ? kMpeFormat : kStandardFormat;
}

// Asked when the Audio tab is painted and again when its button is pressed, so the press goes by
// the state at that moment and not by the last paint.
bool PianoRollEditor::canExportAudio() const noexcept
{
    return processor != nullptr && (processor->synthHost.isPluginLoaded() || processor->useBuiltInSynth.load());
}

void PianoRollEditor::openExportPanel (bool fromFileMenu)
{
    // -1 is neither format, so an earlier pick is forgotten and getEffectiveExportFormat goes back
    // to its default.
    if (fromFileMenu)
        panels.exportMidiFormat = -1;
    else
        panels.exportTab = kSketchTab;

    // This flag is what makes pressExportStrip and dragExportPanel take the mouse. Bend range and
    // checkboxes keep their earlier values.
    panels.exportPanelOpen = true;
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::drawExportCheckbox (juce::Graphics& g, int rowTop, const juce::String& label, bool checked)
{
    // rowTop is relative to the panel, as the entries of Layout::checkRows are. The origin is
    // added here, so callers must not add it themselves.
    const auto& theme = ThemeStore::get();
    const auto accent = theme.getAccent();
    const auto origin = getExportPanelBounds().getPosition().toFloat();
    const float x0 = origin.x, y = origin.y + static_cast<float> (rowTop);

    const juce::Rectangle<float> box (x0 + 28.0f, y + 1.0f, 14.0f, 14.0f);

    if (checked)
    {
        // The cast picks the 0 to 255 overload of withAlpha: 0x4C is 76, about 30 percent. The
        // float overload expects 0 to 1.
        fillAndOutline (g, box, 3.0f, accent.withAlpha ((juce::uint8) 0x4C), accent, 1.0f);
        juce::Path checkMark;
        // The tick stays inside the 14 pixel box: x runs from 31 to 39 within 28 to 42, y from 4.5
        // to 11 within 1 to 15.
        checkMark.startNewSubPath (x0 + 31.0f, y + 8.0f);
        checkMark.lineTo (x0 + 34.0f, y + 11.0f);
        checkMark.lineTo (x0 + 39.0f, y + 4.5f);
        g.setColour (accent);
        g.strokePath (checkMark, juce::PathStrokeType (1.8f));
    }
    else
    {
        fillAndOutline (g, box, 3.0f, theme.getSurfaceColour(), theme.getBackgroundContrastShade(), 1.0f);
    }

    g.setColour (theme.getTextColour());
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (label, juce::Rectangle<float> (x0 + 48.0f, y, 200.0f, 16.0f), juce::Justification::centredLeft, false);
}

// Paints back to front: veil, card, header, tabs, then the chosen tab's body with the bottom row.
// It changes no panel state, and works out the effective format and the audio availability afresh
// each time.
void PianoRollEditor::paintExportPanel (juce::Graphics& g)
{
    const auto& theme = ThemeStore::get();
    const auto accent = theme.getAccent();
    const auto text = theme.getTextColour();
    const auto secondary = theme.getSecondaryTextColour();
    const auto surface = theme.getSurfaceColour();
    const auto contrast = theme.getBackgroundContrastShade();
    const auto border = theme.getBorderColour();

    const auto panel = getExportPanelBounds();
    // Turns panel coordinates into editor coordinates, so the numbers below count from the card's
    // top left corner.
    const auto at = [origin = panel.getPosition().toFloat()] (float x, float y, float w, float h)
    {
        return juce::Rectangle<float> (origin.x + x, origin.y + y, w, h);
    };
    // For the rectangles of ExportPanelLayout, which pressExportStrip tests too: a control moved
    // there moves for the eye and the mouse together. Positions written as plain numbers below
    // have no such tie and must be kept in step by hand.
    const auto atRect = [&at] (juce::Rectangle<int> r)
    {
        return at ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
    };
    // Leaves its font and colour set on the graphics context, so code that draws a shape after a
    // label has to set its own colour first.
    const auto label = [&g] (const juce::String& s, juce::Rectangle<float> r, const juce::Font& font, juce::Colour c,
                             juce::Justification j = juce::Justification::centredLeft)
    {
        g.setFont (font);
        g.setColour (c);
        g.drawText (s, r, j, false);
    };

    // 1, 2. The veil over the roll and the card.
    g.setColour (kVeil);
    g.fillRect (getLocalBounds());
    fillAndOutline (g, panel.toFloat(), 8.0f, theme.getShadeColour(), border, 1.5f);

    // 3. Header, title and close mark.
    g.setColour (theme.getCurrentSkin().headerBg);
    // All four corners are rounded by 8, so the second fill squares off the lower two: it covers
    // the last 8 pixels of the header, from 28 to 36.
    g.fillRoundedRectangle (at (0, 0, 460, 36), 8.0f);
    g.fillRect (at (0, 28, 460, 8));
    g.setColour (border);
    // Draws in whatever colour is current. The empty rectangles serve merely as points moved by
    // the panel's origin.
    const auto hline = [&g, &at] (float y, float from, float to)
    {
        const auto left = at (from, y, 0, 0), right = at (to, y, 0, 0);
        g.drawLine (left.getX(), left.getY(), right.getX(), right.getY());
    };
    hline (36.0f, 0.0f, 460.0f);
    label ("Export", at (16, 0, 410, 36), VoiceStyle::juraSemiBold (14.0f), text);
    label (fromUtf8 ("\xc3\x97"), atRect (Layout::close), VoiceStyle::juraSemiBold (14.0f), secondary,
           juce::Justification::centred);

    // 4. Tabs.
    const char* const tabNames[] { "MIDI", "Audio", "Sketch" };

    // The index is the value kept in panels.exportTab, and pressExportStrip stores the same one,
    // so the order of the names must match kMidiTab, kAudioTab and kSketchTab.
    for (int i = 0; i < 3; ++i)
    {
        const bool selected = panels.exportTab == i;
        const auto box = atRect (Layout::tab (i));

        if (selected)
            fillAndOutline (g, box, 6.0f, accent.withAlpha ((juce::uint8) 0x40), accent, 1.2f);
        else
            fillAndOutline (g, box, 6.0f, surface, contrast, 1.0f);

        label (tabNames[i], box, VoiceStyle::juraSemiBold (11.0f), selected ? text : secondary, juce::Justification::centred);
    }

    // 5. The bottom row's buttons.
    const auto drawButtons = [&] (const juce::String& actionText, bool actionEnabled)
    {
        const auto cancel = atRect (Layout::cancel);
        fillAndOutline (g, cancel, 5.0f, surface, contrast, 1.0f);
        label ("Cancel", cancel, VoiceStyle::juraSemiBold (11.0f), secondary, juce::Justification::centred);

        const auto action = atRect (Layout::action);

        // Changes the look alone. The press is refused separately in pressExportStrip, so a new
        // reason to disable the button has to be added there as well.
        if (actionEnabled)
        {
            fillAndOutline (g, action, 5.0f, accent.withAlpha ((juce::uint8) 0xD9), accent, 1.2f);
            label (actionText, action, VoiceStyle::juraSemiBold (11.0f), juce::Colours::white, juce::Justification::centred);
        }
        else
        {
            fillAndOutline (g, action, 5.0f, surface, contrast, 1.0f);
            label (actionText, action, VoiceStyle::juraSemiBold (11.0f), secondary.withMultipliedAlpha (0.4f),
                   juce::Justification::centred);
        }
    };

    if (panels.exportTab == kMidiTab)
    {
        const int format = getEffectiveExportFormat();
        label ("Format", at (20, 84, 200, 18), VoiceStyle::juraSemiBold (11.0f), secondary);

        // The dot sits 3 pixels inside the ring on each side: 28 + 3 = 31, and 14 - 6 leaves 8.
        // The rows' tops are numbers here, while presses use Layout::standardRow and
        // Layout::mpeRow, so both must change together.
        const auto radio = [&] (float top, bool on, const juce::String& name, const juce::String& hint, float hintWidth)
        {
            g.setColour (on ? accent : contrast);
            g.drawEllipse (at (28, top + 2, 14, 14), 1.5f);

            if (on)
            {
                g.setColour (accent);
                g.fillEllipse (at (31, top + 5, 8, 8));
            }

            label (name, at (50, top, 200, 18), VoiceStyle::juraMedium (12.0f), text);
            label (hint, at (50, top + 16, hintWidth, 14), VoiceStyle::juraMedium (9.5f), secondary);
        };

        radio (106, format == kStandardFormat, "Standard MIDI", "Bakes pitch curves into bend events on ch1", 300);
        radio (142, format == kMpeFormat, "MPE MIDI", "Per-note expression on separate channels (MPE spec)", 350);

        // These controls exist for MPE alone, and pressExportStrip checks the same condition
        // before it lets them answer.
        if (format == kMpeFormat)
        {
            g.setColour (border.withAlpha (0.4f));
            hline (184.0f, 20.0f, 440.0f);
            label ("MPE Settings", at (20, 192, 200, 16), VoiceStyle::juraSemiBold (10.0f), secondary);
            label ("Pitch Bend Range:", at (28, 212, 140, 18), VoiceStyle::juraMedium (11.0f), text);

            const auto value = at (168, 212, 48, 18);
            fillAndOutline (g, value, 6.0f, surface, contrast, 1.0f);
            label (juce::String (panels.exportBendRange) + " st", value, VoiceStyle::juraSemiBold (11.0f), text,
                   juce::Justification::centred);

            // Both pairs need the same type for the braced list to be deduced, which is why the
            // plus sign is wrapped in a juce::String.
            for (const auto& [box, glyph] : { std::pair { Layout::bendDown, fromUtf8 ("\xe2\x88\x92") },
                                              std::pair { Layout::bendUp, juce::String ("+") } })
            {
                g.setColour (surface);
                g.fillRoundedRectangle (atRect (box), 3.0f);
                label (glyph, atRect (box), VoiceStyle::juraSemiBold (12.0f), secondary, juce::Justification::centred);
            }

            drawExportCheckbox (g, Layout::checkRows[0], "Include Pressure (Aftertouch)", panels.exportIncludePressure);
            drawExportCheckbox (g, Layout::checkRows[1], "Include Slide (CC74)", panels.exportIncludeSlide);
            drawExportCheckbox (g, Layout::checkRows[2], "Include Pan (CC10)", panels.exportIncludePan);
        }

        // Outside the MPE block: the drag area is there for both formats, and the file dragged out
        // follows the one in force.
        const auto drag = atRect (Layout::dragArea);
        const bool hovered = hover.exportDragHovered;

        if (hovered)
            fillAndOutline (g, drag, 6.0f, accent.withAlpha (0.15f), accent, 1.2f);
        else
            fillAndOutline (g, drag, 6.0f, surface, contrast, 1.2f);

        drawSymbolLabel (g, RollGlyphs::Symbol::beamedNotes, "Drag to your DAW", drag, VoiceStyle::juraSemiBold (13.0f),
                         hovered ? accent : secondary, true);

        drawButtons ("Export to File...", true);
    }
    else if (panels.exportTab == kAudioTab)
    {
        label ("Audio Export", at (20, 84, 200, 18), VoiceStyle::juraSemiBold (11.0f), secondary);
        label ("Renders your full chain - synth, effects and master level.", at (28, 112, 350, 18),
               VoiceStyle::juraMedium (12.0f), text);

        const bool available = canExportAudio();
        // The top of the line below the warning. With the warning shown, which spans 140 to 184,
        // it moves from 148 to 200 and leaves 16 pixels between them.
        float next = 148.0f;

        if (! available)
        {
            fillAndOutline (g, at (20, 140, 420, 44), 6.0f, kWarning.withAlpha (0.2f), kWarning, 1.0f);
            drawSymbolLabel (g, RollGlyphs::Symbol::warning, "Load a synth to enable audio export", at (32, 140, 396, 44),
                             VoiceStyle::juraSemiBold (11.0f), kWarning, false);
            next += 52.0f;
        }

        label ("Format, bit depth and sample rate are chosen after Export Audio.", at (28, next, 300, 16),
               VoiceStyle::juraMedium (10.0f), secondary);
        drawButtons ("Export Audio...", available);
    }
    else
    {
        label ("Sketch Export", at (20, 84, 200, 18), VoiceStyle::juraSemiBold (11.0f), secondary);
        label ("Save as .nv (native Norvalento format)", at (28, 112, 400, 18), VoiceStyle::juraMedium (12.0f), text);
        label ("Preserves all notes, pitch curves, expression data,", at (28, 136, 400, 14),
               VoiceStyle::juraMedium (10.5f), secondary);
        label ("colors, gradients, chop settings, and CC automation.", at (28, 152, 400, 14),
               VoiceStyle::juraMedium (10.5f), secondary);
        drawButtons ("Save Sketch...", true);
    }
}

//==================================================================================================
// While the panel is open it takes every press: it covers the whole roll with its veil, and a
// press that fell through would edit notes the musician cannot see.

PianoRollEditor::PressOutcome PianoRollEditor::pressExportStrip (const RollPress& press)
{
    if (! panels.exportPanelOpen)
        return PressOutcome::passed;

    const auto panel = getExportPanelBounds();
    // Rounds down before the cast, which alone would round towards zero and turn -0.5 into 0. The
    // result is relative to the panel: with the panel at x 270, a press at 300.7 gives 30.
    const juce::Point<int> p (static_cast<int> (std::floor (press.x)) - panel.getX(),
                              static_cast<int> (std::floor (press.y)) - panel.getY());
    // Clears the flag and nothing else, so format, bend range and checkboxes outlive the panel.
    // Cancel therefore does not take back changes made while it was open.
    const auto close = [this] { panels.exportPanelOpen = false; };

    // p is moved back to editor coordinates for the first test. A press on the veil closes the
    // panel and is used up, so it does not reach the notes beneath.
    if (! panel.contains (panel.getPosition() + p) || Layout::close.contains (p))
    {
        close();
        return PressOutcome::handled;
    }

    // Tested before the tab bodies, so the tabs answer whichever body is showing.
    for (int i = 0; i < 3; ++i)
    {
        if (Layout::tab (i).contains (p))
        {
            panels.exportTab = i;
            return PressOutcome::handled;
        }
    }

    if (Layout::cancel.contains (p))
    {
        close();
        return PressOutcome::handled;
    }

    if (panels.exportTab == kMidiTab)
    {
        // The first match wins. Pressing a format row stores a real choice, which from then on
        // overrides the processor's default. The MPE controls ask for the effective format first,
        // because under Standard they are not drawn and must not react.
        if (Layout::standardRow.contains (p))
            panels.exportMidiFormat = kStandardFormat;
        else if (Layout::mpeRow.contains (p))
            panels.exportMidiFormat = kMpeFormat;
        else if (getEffectiveExportFormat() == kMpeFormat && Layout::bendDown.contains (p))
            panels.exportBendRange = juce::jlimit (kMinBendRange, kMaxBendRange, panels.exportBendRange - 1);
        else if (getEffectiveExportFormat() == kMpeFormat && Layout::bendUp.contains (p))
            panels.exportBendRange = juce::jlimit (kMinBendRange, kMaxBendRange, panels.exportBendRange + 1);
        else if (getEffectiveExportFormat() == kMpeFormat && Layout::checkRow (Layout::checkRows[0]).contains (p))
            panels.exportIncludePressure = ! panels.exportIncludePressure;
        else if (getEffectiveExportFormat() == kMpeFormat && Layout::checkRow (Layout::checkRows[1]).contains (p))
            panels.exportIncludeSlide = ! panels.exportIncludeSlide;
        else if (getEffectiveExportFormat() == kMpeFormat && Layout::checkRow (Layout::checkRows[2]).contains (p))
            panels.exportIncludePan = ! panels.exportIncludePan;
        else if (Layout::dragArea.contains (p))
            return PressOutcome::handledQuietly; // the drag that may follow does the work
        else if (Layout::action.contains (p))
        {
            // The panel is closed before the callback runs, so the callback already finds it gone.
            // It is handed the effective format, never the -1 of an unmade choice.
            close();

            if (callbacks.onExportToFile)
                callbacks.onExportToFile (getEffectiveExportFormat());
        }

        return PressOutcome::handled;
    }

    // Reached for the tabs other than MIDI. As in paintExportPanel, whatever is not the Audio tab
    // is treated as Sketch.
    if (Layout::action.contains (p))
    {
        if (panels.exportTab == kAudioTab)
        {
            // Nothing to render with: the panel stays, its warning says why.
            if (! canExportAudio())
                return PressOutcome::handled;

            close();

            if (callbacks.onExportAudio)
                callbacks.onExportAudio();
        }
        else
        {
            close();

            if (callbacks.onSaveSketch)
                callbacks.onSaveSketch();
        }
    }

    // Presses on bare parts of the card end here and still count as handled.
    return PressOutcome::handled;
}

// Returns true whenever the panel is open, even if no file leaves: the drag is then taken. The
// file is written during the drag, once per press, when the pointer has gone far enough.
bool PianoRollEditor::dragExportPanel (const RollPress& press)
{
    if (! panels.exportPanelOpen)
        return false;

    // No other drag runs under the panel.
    if (panels.exportTab != kMidiTab || panels.exportDragStarted)
        return true;

    const auto panel = getExportPanelBounds();
    const juce::Point<float> start (noteGestures.pressX, noteGestures.pressY);
    // The cast drops the fraction, so 5.9 pixels counts as 5 and does not start the drag, while 6
    // does.
    const auto distance = static_cast<int> (start.getDistanceFrom ({ press.x, press.y }));
    // The press point has to lie in the area, not the current pointer, which may have left it by
    // the time the threshold is passed.
    const auto dragArea = Layout::dragArea + panel.getPosition();

    if (distance <= kDragOutThresholdPx || ! dragArea.toFloat().contains (start))
        return true;

    // Set before the file is written and kept if that fails, so further mouse moves of the same
    // press do not write it again.
    panels.exportDragStarted = true;

    const auto path = getEffectiveExportFormat() == kMpeFormat ? exportMpeMidiFile() : exportMidiFile();
    // An empty path becomes an empty File, which does not exist and so ends at the same check as a
    // missing file.
    const juce::File file = path.isNotEmpty() ? juce::File (path) : juce::File();

    // A failed write has nothing to drag.
    if (! file.existsAsFile())
        return true;

    // When set, this hook replaces the system's drag and drop entirely.
    if (dragFileOut)
    {
        dragFileOut (file);
    }
    else
    {
        // The false lets the target copy the file but not move it. The last argument runs when the
        // drag is over, by which time the editor may be deleted, so it holds a SafePointer and not
        // this.
        juce::DragAndDropContainer::performExternalDragDropOfFiles (
            { file.getFullPathName() }, false, nullptr,
            [safe = juce::Component::SafePointer<PianoRollEditor> (this)]
            {
                if (safe != nullptr)
                    if (auto* top = safe->getTopLevelComponent())
                        top->grabKeyboardFocus();
            });
    }

    return true;
}

// Has to run when the mouse is released: while the flag stays set, dragExportPanel returns early
// and no further file can be dragged out.
void PianoRollEditor::releaseMidiDragOut()
{
    // A second drag-out needs a new press.
    panels.exportDragStarted = false;
}
