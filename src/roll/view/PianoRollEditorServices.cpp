/*
 * Applies theme, meter, notice and panel changes to the editor's state, and measures the current
 * selection. A meter chosen during playback is parked in the timeline's pending fields, and the
 * timer tick tries it again until both transports have stopped. The panel animation also advances
 * from the tick, so both paths start the timer when it is idle. The selection bounds are read from
 * the note cache, so they are as current as its last sync.
 */
#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <cmath>

namespace
{
constexpr int kMeterNoticeMs = 4000;
} // namespace

void PianoRollEditor::applyThemeGridSettings()
{
    const auto& skin = ThemeStore::get().getCurrentSkin();
    const auto& settings = Settings::get();

    // Dark skins need the lines fainter than the skin's own value, which is tuned for light ones.
    float opacity = ThemeSkin::isLight (skin) ? skin.gridOpacity : (skin.name == "Midnight" ? 0.14f : 0.15f);

    // A value stored for this skin replaces the default chosen above.
    if (const auto found = settings.themeGridOpacity.find (skin.name); found != settings.themeGridOpacity.end())
        opacity = found->second;

    view.gridOpacity = opacity;

    // A skin without a stored tone gets 0, so the tone of the skin shown before does not carry
    // over.
    const auto tone = settings.themeGridTone.find (skin.name);
    ThemeStore::get().setGridTone (tone != settings.themeGridTone.end() ? juce::jlimit (-1.0f, 1.0f, tone->second) : 0.0f);
}

// Returns true when the requested meter is in force on return, and false when it was refused or
// put off.
bool PianoRollEditor::setTimeSignature (int numerator, int denominator, bool fromHost)
{
    if (processor == nullptr || ! isValidTimeSignature (numerator, denominator))
        return false;

    // A choice of the meter in force replaces one still waiting for playback to stop.
    if (numerator == timeline.timeSigNumerator && denominator == timeline.timeSigDenominator)
    {
        if (! fromHost)
            clearPendingTimeSignature();

        return true;
    }

    auto& transport = processor->transport;

    // The meter under a running transport would move every bar line the audio block counts on.
    // The user's choice waits for the first tick on which nothing plays, as the host's does.
    if (transport.hostPlaying.load() || transport.transportPlaying.load())
    {
        // A host change is not parked: stepHostTimeSignature reads the host's meter on each tick
        // and applies it once playback has stopped.
        if (! fromHost)
        {
            timeline.pendingTimeSigNumerator = numerator;
            timeline.pendingTimeSigDenominator = denominator;

            // The tick runs until it has applied it.
            if (! isTimerRunning())
                startTick();
        }

        showStatusMessage (fromHost ? "Host changed to " + juce::String (numerator) + "/" + juce::String (denominator)
                                          + " - applies when playback stops."
                                    : juce::String ("Time signature applies when playback stops."),
                           kMeterNoticeMs);
        return false;
    }

    transport.setTimeSignature (numerator, denominator);

    // Without this, the next tick would find the host's meter different and set it back over the
    // user's choice.
    if (! fromHost)
        transport.timeSigFollowHost = false;

    clearPendingTimeSignature();
    timeline.timeSigNumerator = numerator;
    timeline.timeSigDenominator = denominator;
    repaintRoll();
    return true;
}

// Runs before the host's meter is looked at in the same tick. It passes fromHost as false, so a
// parked choice also ends following the host when it lands.
void PianoRollEditor::stepPendingTimeSignature()
{
    const int numerator = timeline.pendingTimeSigNumerator, denominator = timeline.pendingTimeSigDenominator;

    // A numerator of 0 means that nothing is waiting.
    if (numerator == 0 || processor == nullptr)
        return;

    const auto& transport = processor->transport;

    if (! transport.hostPlaying.load() && ! transport.transportPlaying.load())
        setTimeSignature (numerator, denominator, false);
}

// The idle check keeps the timer running while the pending numerator is not 0, so clearing it also
// lets the tick stop.
void PianoRollEditor::clearPendingTimeSignature() noexcept
{
    timeline.pendingTimeSigNumerator = 0;
    timeline.pendingTimeSigDenominator = 0;
}

void PianoRollEditor::showStatusMessage (const juce::String& text, int durationMs)
{
    notices.statusMessage = text;
    // A negative duration counts as 0.
    notices.statusMessageUntilMs = clocks.getMillisecondCounter() + static_cast<juce::uint32> (std::max (0, durationMs));
    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::toggleExpressionPanel()
{
    view.expressionPanelOpen = ! view.expressionPanelOpen;
    startPanelAnimation();
    repaintRoll();
}

void PianoRollEditor::startPanelAnimation()
{
    // Restarts the time base, so the first step does not count the time since an earlier
    // animation.
    view.expressionPanelLastTick = clocks.getMillisecondCounter();

    if (! isTimerRunning())
        startTick();
}

void PianoRollEditor::stepExpressionPanelAnimation()
{
    const float target = view.expressionPanelOpen ? 1.0f : 0.0f;

    // The exact comparison works because the clamps below end on exactly 1 or 0.
    if (view.expressionPanelAnim == target)
        return;

    const auto now = clocks.getMillisecondCounter();
    // The unsigned difference stays correct when the counter wraps. A full opening takes 0.17 s: a
    // 33 ms tick moves the panel by about 0.19, so it is open on the sixth.
    const double seconds = static_cast<double> (now - view.expressionPanelLastTick) / 1000.0;
    view.expressionPanelLastTick = now;

    // A late tick advances at most 0.1 s, so a stalled message thread does not make the panel jump.
    const auto step = static_cast<float> (juce::jlimit (0.0, 0.1, seconds) / 0.17);

    view.expressionPanelAnim = target > view.expressionPanelAnim ? std::min (view.expressionPanelAnim + step, 1.0f)
                                                                 : std::max (view.expressionPanelAnim - step, 0.0f);
    repaintRoll();
}

bool PianoRollEditor::isPerfHudEnabled() const noexcept
{
    // Relaxed order is enough, as the flag is read alone and guards no other data.
    return processor != nullptr && processor->perf.perfTimingEnabled.load (std::memory_order_relaxed);
}

juce::String PianoRollEditor::getJoinLengthLabel() const
{
    const double v = tools.joinLen;
    const auto near = [v] (double exact) { return std::abs (v - exact) <= 0.001; };

    if (v < 0.02)        return "Instant";
    if (near (0.0625))   return "1/16th";
    if (near (0.125))    return "1/8th";
    if (near (0.25))     return "1/4 beat";
    if (near (0.5))      return "1/2 beat";
    if (near (1.0))      return "1 beat";
    if (near (2.0))      return "2 beats";
    // Tested after the beat lengths, so in a meter of two beats per bar a length of 2 reads "2
    // beats". A length that matches nothing, such as 0.333, reads "0.33b".
    if (near (getBeatsPerBar())) return "1 bar";

    return juce::String (v, 2) + "b";
}

//==================================================================================================
PianoRollEditor::SelectionBounds PianoRollEditor::getNoteSelectionBounds() const
{
    SelectionBounds bounds;

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) == 0)
            continue;

        bounds.include (note.startBeat, note.noteNumber);
        bounds.include (note.getEndBeat(), note.noteNumber);

        // Points can only widen the pitch range here: the time span is already set by the note's
        // start and end, so the start beat is passed again.
        for (const auto& point : note.pitchPoints)
            bounds.include (note.startBeat, note.noteNumber + point.value);

        // The curve between the points (and a pitch LFO's wave) reaches further than the points.
        if (! note.pitchPoints.empty())
            for (int i = 0; i <= 20; ++i)
                bounds.include (note.startBeat,
                                note.getExactPitch() + note.pitchOffsetAt (note.startBeat + note.lengthBeats * i / 20.0));
    }

    return bounds;
}

PianoRollEditor::SelectionBounds PianoRollEditor::getPointSelectionBounds() const
{
    SelectionBounds bounds;

    for (const auto& [noteId, index] : selection.selectedPoints)
    {
        const auto note = std::find_if (noteCache.begin(), noteCache.end(),
                                        [id = noteId] (const Note& n) { return n.id == id; });

        // A point whose note was deleted, or whose index no longer exists, is ignored.
        if (note == noteCache.end() || index < 0 || index >= static_cast<int> (note->pitchPoints.size()))
            continue;

        const auto& point = note->pitchPoints[(size_t) index];
        // A point's time is a fraction of its note's length: time 0.5 in a note from beat 4
        // lasting 2 beats lies on beat 5.
        bounds.include (note->startBeat + note->lengthBeats * point.time, note->noteNumber + point.value);
    }

    return bounds;
}
