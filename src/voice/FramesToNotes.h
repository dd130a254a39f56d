#pragma once

#include "voice/VoiceFrameIn.h"

#include <atomic>
#include <cstdint>
#include <vector>

class NoteStore;

/** How a take's notes may split where the sung pitch moves to another step. The take code copies
    the engine's settings of the same names in before each print; a file print uses what the last
    take left. */
struct TakeRenoteSettings
{
    bool split = false;
    /** The smallest pitch move, in cents, that may split. */
    float renoteCents = 60.0f;
    /** When above 0, splits fall only on this beat grid. */
    double renoteStepBeats = 0.0;
    /** Split pitches snap to the scale, else to the nearest semitone. */
    bool noteSnapKey = true;
    /** A split note reaches one frame into the next one, so the two play legato. */
    bool renoteLegato = true;
};

/** The roll's voice capture settings, which the voice panel and the take code write and the note
    print reads. */
struct VoiceCaptureSettings
{
    /** The processor's tempo in BPM; null, or a value not above 0, counts as 120. */
    const std::atomic<double>* tempoSource = nullptr;
    /** Curve points per beat for every curve whose own density is 0 or less. */
    int capturePointsPerBeat = 16;
    int pressurePointsPerBeat = 0;
    int slidePointsPerBeat = 0;
    int panPointsPerBeat = 0;
    /** Tolerance of the pitch-curve simplification, in semitones. */
    double captureSmoothing = 0.03;
    TakeRenoteSettings renote;

    double tempoBpm() const noexcept;
};

/** What one print of frames into notes is asked to do, besides the frames and the roll's
    settings. */
struct FramesToNotesParams
{
    /** Linear peak levels that open a note and keep it open. */
    float startGate = 0.126f;
    float holdGate = 0.05f;
    /** Pull of the pitch toward the scale, 0..1, reached over the retune time in ms. */
    float correctionAmount = 0.0f;
    float retuneMs = 10.0f;
    bool flatNotes = false;
    int transposition = 0;
    /** The stretch after a note's start whose level gives its velocity, in ms. */
    float velocityWindowMs = 15.0f;
    /** Bit i: the pitch class i semitones above the root is in the scale. */
    std::uint16_t scaleMask = 0x0FFF;
    int scaleRoot = 0;
    VoiceFrameExtractor pressure, slide, pan;
    /** The dB range that velocity spans from 25 to 127. */
    float levelFloorDb = -34.0f;
    float levelCeilingDb = -8.0f;
};

/** Turns a run of analysed voice frames into notes with pitch, pressure, slide and pan curves in
    the store, behind one undo entry when any segment is found. Returns the ids of the segments'
    notes in creation order (notes split off a segment are not among them). Message thread. */
std::vector<int> printFramesAsNotes (NoteStore& store, const VoiceCaptureSettings& settings,
                                     const std::vector<VoiceFrameIn>& frames, const FramesToNotesParams& params);
