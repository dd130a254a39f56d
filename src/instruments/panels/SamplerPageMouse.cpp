/*
 * Turns mouse, wheel, key, file drop and menu input on the sampler page into changes to the
 * sampler's settings and to the visible stretch of the waveform. A press picks one target and
 * stores it in handleDrag, panning or activeControl; mouseDrag reads those to decide what moves,
 * and mouseUp clears them. Hit tests work in design units, which toDesign derives from component
 * positions. The view is held in frames as viewStart and viewEnd and read through currentView.
 * File dialogs and menus answer later, through callbacks that hold a weak reference to the page.
 */
#include "instruments/panels/SamplerPage.h"

#include "instruments/BuiltInSampler.h"
#include "instruments/panels/BuiltInSamplerPanel.h"
#include "ui/foundation/Settings.h"

#include <cmath>

namespace
{
// The dialog uses this filter and dropped files are tested against the list below, so a format
// added to one has to be added to the other.
const char* const kSamplePatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";
const char* const kSampleExtensions[] = { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" };

int wholePart (double value)
{
    return (int) value; // toward zero: -0.9 is 0
}
} // namespace

//==================================================================================================
void SamplerPage::mouseMove (juce::Point<float> position)
{
    hoverPos = toDesign (position);
    repaint();
}

// Targets are tried in a fixed order and the first hit ends the search. LOAD and the synth pill
// come before the null check, so they claim their clicks without a sampler; the code after that
// check may use the pointer.
void SamplerPage::mouseDown (juce::Point<float> position)
{
    const auto p = toDesign (position);
    hoverPos = p;

    if (getLoadButton().contains (p))
    {
        if (sampler != nullptr)
            openChooser();

        return;
    }

    if (getSynthPill().contains (p))
    {
        if (onShowSynth != nullptr)
            onShowSynth();

        return;
    }

    if (sampler == nullptr)
        return;

    if (getGearButton().contains (p))
        return showGearMenu (position);

    if (getRootBox().contains (p))
        return showRootMenu();

    if (filterPowerArea.contains (p))
    {
        sampler->setFilterOn (! sampler->getFilterOn());
        repaint();
        return;
    }

    // The crossfade square sits on the loop end's line, inside that line's grab strip: it is tried
    // first, or it could never be taken.
    for (const int handle : { crossfadeHandle, playStartHandle, playEndHandle, loopStartHandle, loopEndHandle })
    {
        // Handle ids start at 1 while the areas are stored from index 0, so handle 1 reads
        // handleAreas[0].
        const auto& area = handleAreas[(size_t) (handle - 1)];

        if (! area.isEmpty() && area.contains (p))
        {
            handleDrag = handle;
            return;
        }
    }

    if (getWaveArea().contains (p))
    {
        // The pointer and view at the press are kept so that mouseDrag measures the whole pan from
        // here, without adding up the rounding of each event.
        panning = true;
        panStartX = p.x;
        panStartView = viewStart;
        return;
    }

    for (const auto& hit : knobHits)
        if (hit.area.contains (p))
        {
            activeControl = hit.id;
            dragRefY = p.y;
            return;
        }

    for (const auto& hit : selectorHits)
        if (hit.area.contains (p))
        {
            const int id = hit.id;
            clickSelector (id);
            // A later vertical drag on a selector changes nothing.
            activeControl = id;
            dragRefY = p.y;
            return;
        }
}

void SamplerPage::clickSelector (int id)
{
    switch (id)
    {
        case loopControl:
        {
            // With no sample the mode is read as 0, so a click then sets mode 1. Otherwise the
            // modes go 0, 1, 2 and back to 0.
            const int mode = sample() != nullptr ? sampler->getLoopMode() : 0;
            sampler->setLoopMode (mode == 0 ? 1 : mode == 1 ? 2 : 0);
            break;
        }
        case interpControl: sampler->setInterpolation (sampler->getInterpolation() == 0 ? 1 : 0); break;
        case powerControl:  sampler->setFilterOn (! sampler->getFilterOn()); break;
        case typeControl:
        {
            const int type = sampler->getFilterType();
            // Types run from 0 to 4: 3 becomes 4, 4 wraps to 0, and a value outside that range
            // also restarts at 0.
            sampler->setFilterType (type >= 0 && type < 4 ? type + 1 : 0);
            break;
        }
        default: break;
    }

    repaint();
}

// Returns false and leaves the outputs untouched when there is no sample or it is empty; callers
// have to stop then.
bool SamplerPage::currentView (int& frames, int& end, int& visible) const noexcept
{
    const auto* current = sample();

    if (current == nullptr || current->getLength() < 1)
        return false;

    frames = current->getLength();
    // A viewEnd below 1 means the whole sample: with 48000 frames and viewEnd 0 the end is 48000.
    end = viewEnd >= 1 ? viewEnd : frames;
    visible = end - viewStart;
    return true;
}

// Maps a design x linearly onto the view. With frames 1000 to 3000 in view and the pointer a
// quarter of the way across, the result is 1000 + 500 = 1500. The limit includes n, one past the
// last frame.
int SamplerPage::framePosition (float designX) const noexcept
{
    int n = 0, end = 0, visible = 0;

    if (! currentView (n, end, visible))
        return 0;

    const auto wave = getWaveArea();
    return juce::jlimit (0, n, viewStart + wholePart ((double) visible * (designX - wave.getX()) / wave.getWidth()));
}

void SamplerPage::mouseDrag (juce::Point<float> position, bool shift)
{
    if (sampler == nullptr)
        return;

    const auto p = toDesign (position);
    int n = 0, end = 0, visible = 0;

    if (panning)
    {
        if (! currentView (n, end, visible))
            return;

        // Dragging right shows earlier audio. With a wave 500 units wide and 2000 frames in view,
        // a move of 50 to the right gives -200, so a view that began at 1000 now begins at 800.
        int start = wholePart ((panStartX - p.x) / getWaveArea().getWidth() * (float) visible) + panStartView;
        // Only the start is limited and the end follows from it, so the view keeps its length at
        // both ends of the sample.
        start = start < 0 ? 0 : std::min (start, n - visible);
        viewStart = start;
        viewEnd = start + visible;
        repaint();
        return;
    }

    if (handleDrag == noHandle)
    {
        // Small moves build up against dragRefY until they reach kDragStep; then they are applied
        // and the reference moves along. Up counts as positive because y grows downward.
        if (activeControl >= 0 && std::abs (p.y - dragRefY) >= kDragStep)
        {
            applyControlDelta (activeControl, dragRefY - p.y);
            dragRefY = p.y;
        }

        return;
    }

    if (! currentView (n, end, visible))
        return;

    const int unsnapped = framePosition (p.x);
    const int pos = shift ? sampler->findZeroCrossing (unsnapped) : unsnapped;

    switch (handleDrag)
    {
        case playStartHandle:
        {
            // A stored play end below 1 stands for the end of the sample, so n is written in its
            // place when the start moves.
            const int playEnd = sampler->getCurrentSample()->getPlayRegion().end;
            sampler->setPlayRegion (pos, playEnd >= 1 ? playEnd : n);
            break;
        }
        case playEndHandle:   sampler->setPlayRegion (sampler->getPlayStart(), pos); break;
        case loopStartHandle: sampler->setLoopRegion (pos, sampler->getLoopEnd()); break;
        case loopEndHandle:   sampler->setLoopRegion (sampler->getLoopStart(), pos); break;
        case crossfadeHandle:
        {
            // The crossfade never snaps: it is a length, not an edge in the audio.
            const int loopStart = sampler->getLoopStart(), loopEnd = sampler->getLoopEnd();
            // The crossfade may fill half the loop, or nothing in mode 0 or with an empty loop.
            // For a loop from 1000 to 5000, a pointer at 4400 gives 600, one at 2000 gives 3000
            // cut to 2000, and one past the loop end gives 0.
            const int most = sampler->getLoopMode() != 0 && loopStart < loopEnd ? (loopEnd - loopStart) / 2 : 0;
            sampler->setLoopCrossfadeLength (std::min (std::max (0, loopEnd - unsnapped), most));
            break;
        }
        default: break;
    }

    repaint();
}

void SamplerPage::mouseUp()
{
    activeControl = -1;
    handleDrag = noHandle;
    panning = false;
}

void SamplerPage::mouseWheel (juce::Point<float> position, float deltaY)
{
    if (sampler == nullptr)
        return;

    const auto p = toDesign (position);
    const auto wave = getWaveArea();

    if (wave.contains (p))
    {
        int n = 0, end = 0, visible = 0;

        if (! currentView (n, end, visible))
            return;

        // The two factors are reciprocal, so a step in and a step out cancel apart from rounding:
        // 1000 frames become 800, then 1000 again.
        int length = wholePart ((double) visible * (deltaY > 0.0f ? 0.8 : 1.25));
        length = length < kMinimumViewFrames ? kMinimumViewFrames : std::min (length, n);
        const double f = (p.x - wave.getX()) / wave.getWidth();
        // Keeps the frame under the pointer where it is. Zooming in on frames 0 to 1000 with the
        // pointer in the middle gives 0 + 500 - 400 = 100, so the view is 100 to 900 and frame 500
        // is still in the middle.
        int start = viewStart + wholePart (visible * f) - wholePart (length * f);
        start = start < 0 ? 0 : std::min (start, n - length);
        viewStart = start;
        viewEnd = start + length;

        // A view of the whole sample is stored as 0 and 0, the form currentView reads as
        // "everything". A sample shorter than kMinimumViewFrames ends here too, since its length
        // exceeds n and its start is at most 0.
        if (start + length >= n && start < 1)
            viewStart = viewEnd = 0;

        repaint();
        return;
    }

    for (const auto& hit : knobHits)
        if (hit.area.contains (p))
            return applyControlDelta (hit.id, deltaY * kWheelUnits);

    for (const auto& hit : selectorHits)
        if (hit.area.contains (p))
            return applyControlDelta (hit.id, deltaY * kWheelUnits);
}

// Takes d in units of upward movement, from a drag or from the wheel. Each case scales it, adds it
// to the current value and limits the result. Ids without a case, such as the ones clickSelector
// handles, return without a repaint.
void SamplerPage::applyControlDelta (int id, float d)
{
    if (sampler == nullptr)
        return;

    auto& s = *sampler;

    switch (id)
    {
        // A single call needs 8 units to move one octave: 17 gives 2 and -7 gives 0. Semitones
        // need 4.
        case octaveControl:    s.setOctave (juce::jlimit (-3, 3, s.getOctave() + wholePart (d / 8.0f))); break;
        case semiControl:      s.setSemitones (juce::jlimit (-24, 24, s.getSemitones() + wholePart (d / 4.0f))); break;
        case levelControl:     s.setLevelDb (juce::jlimit (-60.0f, 12.0f, s.getLevelDb() + 0.15f * d)); break;
        case attackControl:    s.setAttack (juce::jlimit (0.0, 5.0, s.getAttack() + 0.002 * d)); break;
        case holdControl:      s.setHold (juce::jlimit (0.0, 5.0, s.getHold() + 0.002 * d)); break;
        case decayControl:     s.setDecay (juce::jlimit (0.001, 10.0, s.getDecay() + 0.005 * d)); break;
        case sustainControl:   s.setSustain (juce::jlimit (0.0, 1.0, s.getSustain() + 0.005 * d)); break;
        case releaseControl:   s.setRelease (juce::jlimit (0.001, 10.0, s.getRelease() + 0.005 * d)); break;
        // The cutoff is multiplied, so the same drag covers the same interval at any frequency: d
        // = 20 turns 200 into 220 and 2000 into 2200. From d = -200 down the product is zero or
        // negative and the limit lifts it to 20.
        case cutoffControl:    s.setFilterCutoff (juce::jlimit (20.0, 20000.0, s.getFilterCutoff() * (1.0 + 0.005 * d))); break;
        case resonanceControl: s.setFilterResonance (juce::jlimit (0.0, 1.0, s.getFilterResonance() + 0.005 * d)); break;
        case mixControl:       s.setFilterMix (juce::jlimit (0.0, 1.0, s.getFilterMix() + 0.005 * d)); break;
        default:               return;
    }

    repaint();
}

bool SamplerPage::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::spaceKey)
        return false;

    // The space bar belongs to the page unless the user handed it to the roll's playback.
    if (! Settings::get().isSynthSpaceLock())
        return true;

    // The result tells the framework whether the key was used; with no forwarder it is left for
    // others.
    return forwardSpace != nullptr && forwardSpace (key);
}

//==================================================================================================
bool SamplerPage::hasSampleExtension (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    const int separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));

    // A dot before the last separator belongs to a folder name: in "kit.wav/readme" the dot is at
    // 3 and the slash at 7. Without a separator the index is -1, so the dot passes.
    if (dot < 0 || dot < separator)
        return false;

    const auto extension = path.substring (dot);

    for (const auto* accepted : kSampleExtensions)
        if (extension.equalsIgnoreCase (accepted))
            return true;

    return false;
}

// One readable file among several is enough here; filesDropped then loads the first one that
// matches and ignores the rest.
bool SamplerPage::isInterestedInFileDrag (const juce::StringArray& files) const
{
    for (const auto& file : files)
        if (hasSampleExtension (file))
            return true;

    return false;
}

void SamplerPage::fileDragEnter()
{
    fileDragOver = true;
    repaint();
}

void SamplerPage::fileDragExit()
{
    fileDragOver = false;
    repaint();
}

void SamplerPage::filesDropped (const juce::StringArray& files)
{
    fileDragOver = false;

    if (sampler == nullptr)
        return;

    for (const auto& path : files)
        if (hasSampleExtension (path))
            return loadFile (juce::File (path));

    // Nothing the sampler can read was dropped: say so rather than leave the drop unanswered.
    if (! files.isEmpty())
    {
        loadError = "Could not load " + juce::File (files[0]).getFileName();
        repaint();
    }
}

void SamplerPage::loadFile (const juce::File& file)
{
    if (sampler == nullptr)
        return;

    if (sampler->loadSampleFile (file))
        loadError.clear();
    else
        loadError = "Could not load " + file.getFileName();

    repaint();
}

void SamplerPage::openChooser()
{
    // The old chooser goes first: a second LOAD replaces the open dialog.
    chooser.reset();
    chooser = makeFileChooser ("Load Sample", juce::File(), kSamplePatterns, FileChooserModes::openFile);

    if (launchChooser == nullptr)
        return;

    // The dialog can answer after the page is gone, so the callback checks a weak reference
    // instead of holding a plain pointer.
    launchChooser (*chooser, [safe = juce::WeakReference<SamplerPage> (this)] (const juce::File& result)
    {
        auto* page = safe.get();

        // A cancelled dialog answers with no path; a folder is not a sample.
        if (page == nullptr || result.getFullPathName().isEmpty() || result.isDirectory())
            return;

        page->loadFile (result);
    });
}

//==================================================================================================
void SamplerPage::showGearMenu (juce::Point<float> position)
{
    juce::PopupMenu menu;
    menu.addItem (initialiseSamplerItem, "Initialize sampler  (keeps the sample)");

    // The conversion starts from component coordinates, which is why mouseDown passes the raw
    // position and not the design point.
    const auto screen = owner.localPointToGlobal (position.toInt());
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screen.x, screen.y, 1, 1 });

    if (showMenu != nullptr)
        showMenu (menu, options, [safe = juce::WeakReference<SamplerPage> (this)] (int id)
        {
            if (auto* page = safe.get())
                page->performGearItem (id);
        });
}

void SamplerPage::performGearItem (int id)
{
    if (id != initialiseSamplerItem || sampler == nullptr)
        return;

    // Every sound setting to its default; the sample, its root, loop and regions stay.
    auto& s = *sampler;
    s.setLevelDb (0.0f);
    s.setOctave (0);
    s.setSemitones (0);
    s.setAttack (0.005);
    s.setHold (0.0);
    s.setDecay (0.1);
    s.setSustain (1.0);
    s.setRelease (0.05);
    s.setFilterOn (true);
    s.setFilterType (1);
    s.setFilterCutoff (20000.0);
    s.setFilterResonance (0.0);
    s.setFilterDrive (0.0);
    s.setFilterMix (1.0);
    s.setInterpolation (1);
    repaint();
}

juce::PopupMenu SamplerPage::buildRootMenu (int currentRoot)
{
    juce::PopupMenu menu;

    for (int octave = 0; octave <= 10; ++octave)
    {
        juce::PopupMenu notes;

        // Item ids are the note plus one, because a dismissed menu answers 0 and would otherwise
        // look like note 0. Note 60 sits under "Octave 5" with id 61. Octave 10 stops at 127 and
        // holds eight notes.
        for (int note = octave * 12; note <= std::min (octave * 12 + 11, 127); ++note)
            notes.addItem (note + 1, BuiltInSamplerPanel::noteName (note), true, note == currentRoot);

        menu.addSubMenu ("Octave " + juce::String (octave), notes);
    }

    return menu;
}

// Needs a sampler whenever showMenu is set; mouseDown has checked for one before it calls this.
void SamplerPage::showRootMenu()
{
    const auto box = getRootBox();
    const auto topLeft = toComponent (box.getBottomLeft());
    const auto bottomRight = toComponent (box.getBottomRight());
    const auto screen = owner.localAreaToGlobal (juce::Rectangle<float>::leftTopRightBottom (topLeft.x, topLeft.y - 1.0f,
                                                                                            bottomRight.x, topLeft.y)
                                                     .toNearestInt());
    const auto options = juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea (screen);

    if (showMenu != nullptr)
        showMenu (buildRootMenu (sampler->getRootNote()), options, [safe = juce::WeakReference<SamplerPage> (this)] (int id)
        {
            if (auto* page = safe.get())
                page->performRootItem (id);
        });
}

void SamplerPage::performRootItem (int id)
{
    // The sampler and its sample are checked again because the menu answers later than the click
    // that opened it.
    if (id < 1 || sampler == nullptr || ! sampler->hasSample())
        return;

    sampler->setRootNote (id - 1);
    repaint();
}
