#pragma once

#include <array>
#include <vector>

/** What the voice settings panel shows, kept by the editor window while the panel's window is
    closed and saved in voice presets under the key each field is named after. */
struct VoicePanelState
{
    /** One point of a curve pad. */
    struct PadPoint
    {
        float x = 0.0f, y = 0.0f, bend = 0.0f;
    };

    using PadCurve = std::vector<PadPoint>;

    /** The twelve curve pads, in this order. */
    static constexpr int kNumPads = 12;
    static constexpr std::array<const char*, kNumPads> kPadNames {
        "PadDyn", "PadLoud", "PadMouth", "PadNoise", "PadTongue", "PadJaw",
        "PadPitch", "PadGrowl", "PadReso", "PadBend", "PadClip", "PadPunch"
    };

    // What a take prints and what is sent live.
    bool scan = false;
    bool flatNotes = false;
    bool anchorQuiet = true;
    bool gateSame = true;
    bool recNotes = true, recExpr = true, recTrigs = true;
    /** Takes print no notes, only the routes: always the inverse of recNotes. Not kept in presets. */
    bool overdub = false;
    bool monNotes = true, monExpr = true, monTrigs = true;
    bool voiceTrace = false;
    /** How live tuning aims: 0 chromatic, 1 the roll's scale highlight, 2..8 a scale (Major,
        Minor, Harm Minor, Dorian, Mixolydian, Pent Major, Pent Minor). */
    int scaleSel = 1;
    /** The song key choice: 100 follows the roll, 1..12 a root C..B. Not kept in presets, so a
        preset never changes the key of the song. */
    int songKey = 100;
    /** The pitch class 0..11 tuning aims at, 0 = C. */
    int tuneRoot = 0;
    /** How tuning is switched on while singing: -1 always on, 0 a MIDI key, 1 the middle mouse
        button, 2 Ctrl, 3 Alt; held or toggled; chosen once the user picked one. */
    int tuneBindSource = -1;
    bool tuneBindHold = true, tuneBindChosen = false;
    /** Play (after the count-in) starts a voice take. */
    bool recordTakesOnPlay = false;
    bool previewPlayback = true;
    int style = 1, scale = 1, curvePreset = 1;
    /** The general capture detail: milliseconds between captured expression points. */
    int exprSpacingMs = 15;
    /** Each route's own capture detail in ms, by route index; 0 follows exprSpacingMs. */
    static constexpr int kNumRoutes = 11;
    std::array<int, kNumRoutes> routeSpacingMs {};

    // The panel's layout: card widths as shares and the route strip. Preset reads keep the cards
    // within 0.35..6 and the strip within 0..400 unscaled pixels.
    float cardAudio = 1.75f, cardVowel = 0.7f, cardPitch = 1.05f;
    int stripExtra = 0;
    bool stripPinned = false;

    /** The curve pads' points, bound to the panel's pads and carried by presets. */
    std::array<PadCurve, kNumPads> curvePadPoints {};

    /** The routes with a row on the panel's ROUTES tab, as route indices 0..10 in the user's
        order, without repeats. */
    std::vector<int> routeSlots;

    /** The TRIG tab's "Triggers active" switch, kept here so that it survives the panel. */
    bool triggersActive = false;
};
