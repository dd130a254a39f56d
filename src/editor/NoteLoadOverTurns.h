#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class ChunkedNoteLoad;
class NorvalentoAudioProcessorEditor;

/** Puts a load's notes into the processor's store as one step spread over turns of the message
    loop, so that a file of any size never holds the window still: each turn puts notes in for at
    most kNoteLoadMsPerTurn, then the next turn is scheduled. Until the last note is in, the audio
    thread plays the sketch as it was (the load keeps the store's batch open), and a shield over
    the editor takes its presses and keys, so that no edit lands in the sketch half loaded.

    A load of up to kNotesLoadedAtOnce notes goes in before start returns. `then` runs once the
    last note is in, with the editor; should the editor be deleted first, the rest of the notes go
    in as it goes and `then` runs with null (the processor is still there). */
namespace NoteLoadOverTurns
{
constexpr double kNoteLoadMsPerTurn = 12.0;
constexpr std::size_t kNotesLoadedAtOnce = 16384;
/** The shield's component id, for finding it. */
constexpr const char* kShieldId = "noteLoadShield";

using Then = std::function<void (NorvalentoAudioProcessorEditor*)>;

void start (NorvalentoAudioProcessorEditor& editor, std::shared_ptr<ChunkedNoteLoad> load, bool replaceNotes, Then then);
} // namespace NoteLoadOverTurns
