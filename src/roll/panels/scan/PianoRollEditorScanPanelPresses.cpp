// The Scan panel's presses, drags, release and hover, the extraction of the scanned melody into
// notes and the inline audio-tempo field. The card's rectangles come from ScanPanelLayout at each
// event, the same layout its painter draws, so a hidden section or a card that is not shown
// takes nothing.

#include "roll/panels/scan/ScanPanelInput.h"

#include "model/NoteStore.h"
#include "roll/commands/RollScanMenus.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/hover/RollHoverTexts.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/view/RollTextFields.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/AudioScan.h"
#include "voice/takes/ExtractedScanNotes.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace
{
// The ends at which the octave and tuning buttons stop. A press beyond them leaves the value at
// the limit.
constexpr int kMinOctave = -4, kMaxOctave = 4;
constexpr float kMinTuneHz = 420.0f, kMaxTuneHz = 460.0f;
constexpr int kChannels = 3;
constexpr int kBpmFieldMaxChars = 6;
constexpr int kStatusMs = 4000;
const juce::Colour kBpmFieldFill { 0xFF0A0F1A };

// The sliders whose value goes into the scan's picture. Audio volume, smoothing and quantize are
// left out, so dragging them does not pay for a rebuild at each move. A new slider that alters the
// picture has to be added here, or its changes would not show.
bool rebuildsImage (int slider) noexcept
{
    using L = ScanPanelLayout;
    return slider == L::thresholdSlider || slider == L::opacitySlider || slider == L::brightnessSlider
        || slider == L::blurSlider || slider == L::focusSlider || slider == L::chokeSlider;
}

/** Takes the tempo field out of the roll. The field may be ending itself from one of its own key
    callbacks: it is deleted once that has returned. Empty when no field is open. */
std::shared_ptr<juce::TextEditor> takeBpmField (PianoRollEditor& roll)
{
    return takeTextField (roll, roll.floatingPanels.scan.bpmField);
}
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressScanImportChip (const RollPress& press)
{
    return ScanPanelInput::pressImportChip (*this, press);
}

PianoRollEditor::PressOutcome PianoRollEditor::pressScanPanel (const RollPress& press)
{
    return ScanPanelInput::press (*this, press);
}

//==================================================================================================
bool ScanPanelInput::isShown (const PianoRollEditor& roll)
{
    // A scan object alone is not enough: the card appears once it holds either frames or audio,
    // and goes when both are gone.
    return roll.audioScan != nullptr && (roll.audioScan->hasData() || roll.audioScan->hasAudio());
}

// The one source of the card's rectangles for press, drag and hover. A card that is not shown
// gives a default layout, and press relies on that layout showing no point: it uses the scan
// straight after that test.
ScanPanelLayout ScanPanelInput::layoutFor (const PianoRollEditor& roll)
{
    if (! isShown (roll))
        return {};

    // The position, the folding and the section mask are read afresh at each call, so a change
    // made by one press already counts for the next event.
    const auto& panel = roll.floatingPanels.scan;
    ScanPanelLayout::Inputs in;
    in.offset = panel.scanPanelOffset;
    in.collapsed = panel.scanPanelCollapsed;
    in.sections = Settings::get().scanPanelSections;
    in.pillText = pillText (*roll.audioScan);
    return ScanPanelLayout::compute (roll.getGridArea(), Settings::get().getUiScale(), in);
}

ScanPanelInput::PressOutcome ScanPanelInput::pressImportChip (PianoRollEditor& roll, const RollPress& press)
{
    // The rectangle is the one kept with the notices, not part of the card's layout, so the chip
    // can be pressed while no card is shown.
    if (! roll.notices.scanCancelRect.contains (press.x, press.y))
        return PressOutcome::passed;

    // The chip is only drawn while an import runs; a press on a stale one does nothing.
    if (roll.audioScan == nullptr || ! roll.audioScan->requestStop())
        return PressOutcome::handledQuietly;

    // Reached only when requestStop reported that there was something to stop.
    return PressOutcome::handled;
}

// Sorts the press by button and lock first, then tries the controls in turn; the first rectangle
// that holds the point wins. Controls that only open a menu, a field or a prompt return
// handledQuietly, those that change a value return handled.
ScanPanelInput::PressOutcome ScanPanelInput::press (PianoRollEditor& roll, const RollPress& press)
{
    const auto l = layoutFor (roll);
    const juce::Point<float> at (press.x, press.y);

    if (! l.shows (at))
        return PressOutcome::passed;

    auto& panel = roll.floatingPanels.scan;
    // A point the layout shows means layoutFor found a scan, so it can be used without a check
    // from here on.
    auto& scan = *roll.audioScan;

    // The menu answers a locked card too: it is the way to unlock it.
    if (press.right())
    {
        RollScanMenus::showPanelMenu (roll, press.screenPosition);
        return PressOutcome::handledQuietly;
    }

    // A locked card does not swallow the press: it goes on to what lies under the card.
    if (panel.scanPanelLocked)
        return PressOutcome::passed;

    // Any button other than the left one does nothing on an unlocked card, but does not reach the
    // roll either.
    if (! press.left())
        return PressOutcome::handledQuietly;

    // Asked before the title, so wherever the two overlap a press opens the menu and does not
    // start a drag.
    if (l.pill.contains (at))
    {
        RollScanMenus::showFftMenu (roll, press.screenPosition);
        return PressOutcome::handledQuietly;
    }

    if (l.title.contains (at))
    {
        panel.scanPanelDragging = true;
        // The anchor is the pointer less the offset, and drag subtracts it again. A press at (300,
        // 80) with the offset at (20, 10) gives (280, 70); moving to (310, 95) then gives the
        // offset (30, 25), so the card does not jump when grabbed.
        panel.scanPanelDragAnchor = at - panel.scanPanelOffset;
        return PressOutcome::handled;
    }

    using L = ScanPanelLayout;

    // The press itself already sets the value, so a click jumps the slider to the pointer. The
    // kept id lets drag go on from there, even with the pointer off the slider, until release.
    for (const int id : { L::thresholdSlider, L::opacitySlider, L::brightnessSlider, L::blurSlider, L::focusSlider, L::chokeSlider })
    {
        if (l.sliders[(size_t) id].contains (at))
        {
            panel.scanSliderDrag = id;
            setSlider (roll, id, RollInputMath::sliderFraction (press.x, l.sliders[(size_t) id]));
            return PressOutcome::handled;
        }
    }

    if (l.overlaySwitch.contains (at))
    {
        Settings::get().setScanOverlayOnTop (! Settings::get().isScanOverlayOnTop());
        return PressOutcome::handled;
    }

    if (l.bpmBox.contains (at))
    {
        roll.showAudioBpmField();
        return PressOutcome::handledQuietly;
    }

    if (l.offsetBox.contains (at))
    {
        roll.promptAudioOffset();
        return PressOutcome::handledQuietly;
    }

    if (l.octaveMinus.contains (at) || l.octavePlus.contains (at))
    {
        // The display only: playback and the notes stay where they are.
        scan.octaveShift = std::clamp (scan.octaveShift + (l.octavePlus.contains (at) ? 1 : -1), kMinOctave, kMaxOctave);
        // Only the picture is made again here, whereas the tuning and the channel below go through
        // reanalyse.
        scan.rebuildImage();
        return PressOutcome::handled;
    }

    if (l.tuneMinus.contains (at) || l.tunePlus.contains (at))
    {
        // One hertz a press: 440 becomes 441, and at 460 a further plus stays at 460.
        scan.referencePitch = std::clamp (scan.referencePitch + (l.tunePlus.contains (at) ? 1.0f : -1.0f), kMinTuneHz, kMaxTuneHz);
        RollScanMenus::reanalyse (roll);
        return PressOutcome::handled;
    }

    if (l.channelBox.contains (at))
    {
        // Steps 0, 1, 2 and back to 0. The clamp comes first so that a value out of range still
        // lands on a real channel: -1 counts as 0 and becomes 1, 5 counts as 2 and becomes 0.
        scan.channel = (std::clamp (scan.channel, 0, kChannels - 1) + 1) % kChannels;
        RollScanMenus::reanalyse (roll);
        return PressOutcome::handled;
    }

    // The mode constants serve both as the loop's range and as indices into the monitor
    // rectangles, so they have to stay consecutive from monitorAudio to monitorBoth.
    for (int mode = L::monitorAudio; mode <= L::monitorBoth; ++mode)
    {
        if (l.monitor[(size_t) mode].contains (at))
        {
            setMonitorMode (scan, mode);
            return PressOutcome::handled;
        }
    }

    // Handled like the sliders above, except that none of these three makes setSlider rebuild the
    // picture.
    for (const int id : { L::audioVolumeSlider, L::smoothingSlider, L::quantizeSlider })
    {
        if (l.sliders[(size_t) id].contains (at))
        {
            panel.scanSliderDrag = id;
            setSlider (roll, id, RollInputMath::sliderFraction (press.x, l.sliders[(size_t) id]));
            return PressOutcome::handled;
        }
    }

    if (l.traceSwitch.contains (at))
    {
        panel.traceEnabled = ! panel.traceEnabled;
        return PressOutcome::handled;
    }

    if (l.extractButton.contains (at))
    {
        pressExtract (roll);
        return PressOutcome::handled;
    }

    for (int section = 0; section < L::kSections; ++section)
    {
        if (l.headers[(size_t) section].contains (at))
        {
            // The sections are bits of one number, and the exclusive or flips just the pressed
            // one. For section 1 the bit is 2: a mask of 3 becomes 1, and a second press makes it
            // 3 again. layoutFor reads the mask at the next event.
            Settings::get().setScanPanelSections (Settings::get().scanPanelSections ^ (1 << section));
            return PressOutcome::handled;
        }
    }

    if (l.clearButton.contains (at))
    {
        // A running import is asked to stop before the data is dropped. Its answer is ignored,
        // since clearing goes ahead whether or not one was running.
        scan.requestStop();
        scan.clear();
        // With playback off, monitorMode reports MIDI only.
        scan.playbackEnabled = false;
        return PressOutcome::handled;
    }

    // The rest of the card is the card's: nothing under it is touched.
    return PressOutcome::handledQuietly;
}

//==================================================================================================
void ScanPanelInput::setSlider (PianoRollEditor& roll, int id, float v)
{
    using L = ScanPanelLayout;
    auto& panel = roll.floatingPanels.scan;
    // Used without a check: press and drag both make sure there is a scan before they call this.
    auto& scan = *roll.audioScan;

    switch (id)
    {
        // v is the fraction along the slider, and each case stretches it to its own range. Here 0
        // gives -90 dB, 0.5 gives -45 and 1 gives 0.
        case L::thresholdSlider:   scan.thresholdDb = -90.0f + 90.0f * v; break;
        case L::opacitySlider:     scan.opacity = v; break;
        case L::brightnessSlider:  scan.brightness = 4.0f * v; break;
        case L::audioVolumeSlider: scan.audioGain = v; break;
        // Smoothing and quantize belong to the trace and are kept with the panel, not in the scan.
        case L::smoothingSlider:   panel.traceSmoothing = v; break;
        case L::quantizeSlider:    panel.traceQuantize = v; break;
        case L::blurSlider:        scan.blur = 2.0f * v; break;
        case L::focusSlider:       scan.focus = 0.5f * v; break;
        case L::chokeSlider:       scan.choke = v; break;
        // An unknown id leaves at once and changes nothing.
        default:                   return;
    }

    if (rebuildsImage (id))
        scan.rebuildImage();
}

// Follows whichever drag the press started, the card's before a slider's. It returns true for as
// long as one is active, even when a move changes nothing, so the gesture is not handed on
// halfway.
bool ScanPanelInput::drag (PianoRollEditor& roll, const RollPress& press)
{
    auto& panel = roll.floatingPanels.scan;

    if (panel.scanPanelDragging)
    {
        // Not kept inside the grid here: the card is placed inside it when drawn.
        panel.scanPanelOffset = juce::Point<float> (press.x, press.y) - panel.scanPanelDragAnchor;
        roll.repaintRoll();
        return true;
    }

    // A negative id means no slider is held; release puts it back to -1.
    if (panel.scanSliderDrag < 0)
        return false;

    if (roll.audioScan != nullptr)
    {
        // The rectangle is looked up anew at each move, so the value stays right if the card or
        // the scale changes during the drag. Only the pointer's x counts.
        const auto slider = layoutFor (roll).sliders[(size_t) panel.scanSliderDrag];

        // A slider folded away or a scan cleared meanwhile has nothing to follow.
        if (! slider.isEmpty())
        {
            setSlider (roll, panel.scanSliderDrag, RollInputMath::sliderFraction (press.x, slider));
            roll.repaintRoll();
        }
    }

    return true;
}

// Ends either drag. There is nothing left to apply, because drag has set the values along the way;
// false tells the caller that the release was not the card's.
bool ScanPanelInput::release (PianoRollEditor& roll)
{
    auto& panel = roll.floatingPanels.scan;

    if (! panel.isAnyDragActive())
        return false;

    panel.scanSliderDrag = -1;
    panel.scanPanelDragging = false;
    return true;
}

// Claims the move under the same conditions as a left press: a locked card or a point outside it
// returns false and leaves cursor and hint alone.
bool ScanPanelInput::hover (PianoRollEditor& roll, const RollPress& move)
{
    const juce::Point<float> at (move.x, move.y);

    if (roll.floatingPanels.scan.scanPanelLocked)
        return false;

    const auto l = layoutFor (roll);

    if (! l.shows (at))
        return false;

    const auto controls = l.handControls();
    const bool onControl = std::any_of (controls.begin(), controls.end(), [at] (const auto& r) { return r.contains (at); });
    // Set in both cases, so the hand goes away again when the pointer leaves a control but stays
    // on the card.
    roll.setMouseCursor (onControl ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    using Zone = RollHoverTexts::Zone;
    // Only the octave buttons and the overlay switch have hints of their own; the rest of the card
    // shares the general one.
    const auto zone = (l.octaveMinus.contains (at) || l.octavePlus.contains (at)) ? Zone::scanOctave
                    : l.overlaySwitch.contains (at) ? Zone::scanOverlay : Zone::scanPanel;
    roll.hints.toolHoverHintText = RollHoverTexts::text (zone);
    roll.repaintRoll();
    return true;
}

//==================================================================================================
int ScanPanelInput::monitorMode (const AudioScan& scan)
{
    // The reverse of setMonitorMode. With playback off the mode is MIDI whatever the solo flag
    // says; with it on, solo decides between audio alone and both.
    if (! scan.playbackEnabled.load())
        return ScanPanelLayout::monitorMidi;

    return scan.scanSolo.load() ? ScanPanelLayout::monitorAudio : ScanPanelLayout::monitorBoth;
}

void ScanPanelInput::setMonitorMode (AudioScan& scan, int mode)
{
    // Three modes in two flags: audio sets both, MIDI clears both, and "both" sets playback
    // without solo. monitorMode has to be changed along with this.
    scan.playbackEnabled = mode != ScanPanelLayout::monitorMidi;
    scan.scanSolo = mode == ScanPanelLayout::monitorAudio;
}

// The button starts the search or stops the one under way. The notes do not come back from this
// call: the job hands them to the callback when it is done.
void ScanPanelInput::pressExtract (PianoRollEditor& roll)
{
    auto& scan = *roll.audioScan;
    auto& job = roll.getScanExtractJob();

    // A second press while the melody is being found stops it instead of starting another.
    if (job.isRunning())
    {
        job.cancel();
        return;
    }

    // The job gets these copies, moved into it below, so it does not work on the scan's own
    // frames, which a press on Clear may drop meanwhile.
    auto levels = scan.copyFrames();
    auto magnitudes = scan.copySecondaryFrames();
    const int count = scan.getFrameCount();

    // A scan without these frames has no melody to look for, and the press ends before a job is
    // started.
    if (magnitudes.empty() || count <= 0)
        return;

    try
    {
        // The callback holds a SafePointer and not the roll itself: it turns null when the editor
        // is deleted, where a plain reference would be left dangling.
        job.start (std::move (magnitudes), std::move (levels), count, scan.getStartBeat(), scan.getEndBeat(),
                   scan.getImportTempo(), roll.scanSegmentationSettings,
                   [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (std::vector<Note> notes)
                   {
                       // The editor may have closed while the worker ran.
                       addExtractedScanNotes (safe.getComponent(), std::move (notes));
                   });
    }
    catch (const std::system_error&)
    {
        roll.showStatusMessage ("The melody could not be extracted: no thread could start", kStatusMs);
        // Leaves before the tick is started, as there is no job for it to follow.
        return;
    }

    roll.startTick (PianoRollEditor::kTickIntervalMs);
}

//==================================================================================================
void ScanPanelInput::showAudioBpmField (PianoRollEditor& roll, juce::Rectangle<float> box)
{
    // A new field replaces any earlier one.
    takeBpmField (roll);

    const auto accent = ThemeStore::get().getAccent();
    auto field = std::make_unique<juce::TextEditor> ("audioBpm");
    field->setFont (VoiceStyle::juraSemiBold (11.0f));
    field->setJustification (juce::Justification::centred);
    field->setColour (juce::TextEditor::backgroundColourId, kBpmFieldFill);
    field->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field->setColour (juce::TextEditor::outlineColourId, accent.withAlpha ((juce::uint8) 0xCC));
    field->setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field->setInputRestrictions (kBpmFieldMaxChars, "0123456789.");
    // Return and a loss of focus both keep the text, so clicking elsewhere commits it; only Escape
    // drops it.
    field->onReturnKey = [&roll] { commitAudioBpmField (roll, true); };
    field->onFocusLost = [&roll] { commitAudioBpmField (roll, true); };
    field->onEscapeKey = [&roll] { commitAudioBpmField (roll, false); };

    const double bpm = roll.audioScan->audioBpm.load();
    // A tempo of zero or below means none is set and shows as an empty field, including the -1 a
    // commit stores for an empty one; 128 shows as 128.0. Filling in the text sends no change
    // notification.
    field->setText (bpm > 0.0 ? juce::String (bpm, 1) : juce::String(), juce::dontSendNotification);
    // Six pixels wider and three taller on each side than the painted box, so the field covers it:
    // 50 by 18 becomes 62 by 24.
    field->setBounds (box.expanded (6.0f, 3.0f).getSmallestIntegerContainer());
    roll.addAndMakeVisible (*field);
    roll.floatingPanels.scan.bpmField = std::move (field);
    // Focus comes last, once the field is a visible child and stored in the panel. The commit
    // looks for it there, so a focus lost earlier would find nothing to commit.
    roll.floatingPanels.scan.bpmField->grabKeyboardFocus();
}

// Ends the field for Return, Escape and a loss of focus alike. One ending can set off another, so
// a second call has to be harmless.
void ScanPanelInput::commitAudioBpmField (PianoRollEditor& roll, bool commit)
{
    // Taken out first: removing the field takes its focus, and the commit its loss asks for then
    // finds no field.
    const auto field = takeBpmField (roll);

    // This is where that second call stops, before it can store the tempo or analyse again.
    if (field == nullptr)
        return;

    if (commit && roll.audioScan != nullptr)
    {
        const double bpm = field->getText().trim().getDoubleValue();
        // Empty text or one without a number reads as 0, which is stored as -1, meaning no tempo
        // of its own; "97.5" is stored as 97.5.
        roll.audioScan->audioBpm = bpm > 0.0 ? bpm : -1.0;
        // Run after the new tempo is stored, so the analysis is asked for with the value just
        // typed.
        RollScanMenus::reanalyse (roll);
    }

    // Needed after an Escape too, since the box under the field has to be seen again.
    roll.repaintRoll();
}
