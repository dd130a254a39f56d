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
    bool monNotes = true, monExpr = true, monTrigs = true;
    bool voiceTrace = false;
    int scaleSel = 1;
    /** Live voice input on ("previewMonitor" in presets). */
    bool previewMonitor = false;
    bool previewPlayback = true;
    int style = 1, scale = 1, curvePreset = 1;
    int exprSpacingMs = 15;

    // The panel's layout: card widths as shares and the route strip.
    float cardAudio = 1.75f, cardVowel = 0.7f, cardPitch = 1.05f;
    int stripExtra = 0;
    bool stripPinned = false;

    std::array<PadCurve, kNumPads> pads {};

    /** The routes shown in the panel's slots, as route indices 0..10. */
    std::vector<int> routeSlots;
};
