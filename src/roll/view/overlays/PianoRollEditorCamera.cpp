// The camera: while the roll plays, its view can follow the play head like a camera, vertically
// along a hand-drawn camera path or the pitch of one note, with smoothing and a hand-held shake. The
// preparation of every paint pass runs updateCamera, so every layer of a frame sees one view; the
// path is drawn as a layer (paint pass step 13) so that the Point and Camera tools can edit it.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/overlays/RollCamera.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// These two numbers are the values of tools.followMode that steer the view vertically. Any other
// value except 0 still scrolls along with the play head but leaves scrollY to the shake alone.
constexpr int kFollowCameraPath = 2;
constexpr int kFollowNote = 3;
/** The vertical scroll of the default view: path values are rows away from it. */
constexpr float kDefaultScrollY = 55.0f;
/** A followed note pulls the view from a beat before it starts to a beat after it ends. */
constexpr double kNoteFollowReach = 1.0;

// Colours are ARGB. kKeyHalo repeats the RGB of kPathColour at 40 % alpha (0x66), and the two
// handle colours repeat kSelectedKey, so a new hue has to be changed in each of them.
const juce::Colour kPathColour { 0xFFB36BFF };
const juce::Colour kSelectedKey { 0xFFFBBF24 };
const juce::Colour kKeyHalo { 0x66B36BFF };
const juce::Colour kHandleLine { 0x80FBBF24 };
const juce::Colour kHandleDot { 0xE6FBBF24 };
constexpr float kHandleDotSize = 7.0f;
} // namespace

// Returns true only when the camera set the view in this pass. The one-time restore after playback
// also changes the view, yet returns false. The order matters: horizontal centring, then the
// vertical follow, then the shake, and last the copy that the restore reads.
bool PianoRollEditor::updateCamera()
{
    const int mode = tools.followMode;

    if (mode == 0)
        return false;

    // savedScrollValid works as a "nothing left to restore" flag: each playing pass clears it, and
    // the first stopped pass puts the saved scroll back and sets it. Without the flag, each
    // stopped pass would overwrite the user's own scrolling.
    if (! timeline.isPlaying)
    {
        // Put back once the view the camera left, then let the user scroll freely.
        if (! view.savedScrollValid)
        {
            view.scrollX = view.savedScrollX;
            view.scrollY = view.savedScrollY;
            view.savedScrollValid = true;
        }

        return false;
    }

    const auto geometry = getGeometry();
    const double beat = timeline.playheadBeat;
    // Half the visible span goes before the play head, which keeps it in the middle: with 16 beats
    // visible and the play head at beat 20, scrollX becomes 12. No limit is applied, so at beat 2
    // it is -6.
    view.scrollX = static_cast<float> (beat - geometry.getVisibleBeatSpan() * 0.5);

    // A path needs two keys to steer. With fewer, this mode only scrolls horizontally and takes no
    // vertical position from the path.
    if (mode == kFollowCameraPath && camera.cameraPath.size() >= 2)
    {
        const double value = RollCamera::pathValue (camera.cameraPath, beat);
        // A path value of 0 gives the default scroll of 55 and a value of 3 gives 58, before the
        // clamp limits it for the current geometry.
        view.scrollY = geometry.clampScrollPitch (static_cast<float> (value) + kDefaultScrollY);
    }
    else if (mode == kFollowNote && tools.followNoteId >= 0)
    {
        const auto found = std::find_if (noteCache.begin(), noteCache.end(),
                                         [id = tools.followNoteId] (const Note& n) { return n.id == id; });

        // Both ends count: a note from beat 8 to beat 10 is followed from beat 7 to beat 11.
        // Outside that reach, or when the id is no longer in the cache, the view gets no new
        // vertical target.
        if (found != noteCache.end() && beat >= found->startBeat - kNoteFollowReach
            && beat <= found->getEndBeat() + kNoteFollowReach)
        {
            // The pitch offset at the play head is added to the note number, so the view follows
            // bends inside the note. The current scrollY goes in as the starting point for the
            // smoothing.
            const double pitch = found->noteNumber + found->pitchOffsetAt (beat);
            view.scrollY = RollCamera::followPitchScroll (view.scrollY, pitch, geometry.getVisibleRowCount(),
                                                          Settings::get().getCameraFollowSmoothing());
        }
    }

    if (const float amount = Settings::get().getCameraShakeAmount(); amount > 0.0f)
    {
        // The shake runs on clock time in seconds (2500 ms becomes 2.5), not on beats, so the
        // tempo does not change its speed. It is added after the follow step, so neither the clamp
        // nor this pass's smoothing acts on it.
        const auto shake = RollCamera::shake (clocks.getHighResolutionMs() * 0.001, amount);
        view.scrollY += static_cast<float> (shake.rows);
        view.scrollX += static_cast<float> (shake.beats);
    }

    // Copied on each playing pass, shake included, so the view stays where the last camera frame
    // left it when playback stops.
    view.savedScrollX = view.scrollX;
    view.savedScrollY = view.scrollY;
    view.savedScrollValid = false;
    return true;
}

// Keys are placed by time across and by rows from the grid's centre line upwards, so scrollY plays
// no part in where they appear. Nothing is drawn during playback, when the camera itself is moving
// the view.
void PianoRollEditor::paintCameraPath (juce::Graphics& g)
{
    const auto& keys = camera.cameraPath;

    if (keys.empty() || timeline.isPlaying)
        return;

    // With other tools the path stays visible as a faint guide: d scales its opacity, and the
    // handles are left out.
    const bool editing = tools.currentTool == RollToolState::pointTool || tools.currentTool == RollToolState::cameraTool;
    const float d = editing ? 0.9f : 0.35f;
    const auto geometry = getGeometry();
    const auto grid = geometry.getGridArea();
    const float rowH = geometry.getRowHeight();
    const float centreY = grid.getCentreY();
    const float ppb = geometry.getPixelsPerBeat();

    const auto at = [&] (const CurvePoint& key) {
        // Screen y grows downwards, so the value is subtracted: with rows 20 pixels high, a value
        // of 3 lies 60 pixels above the centre.
        return juce::Point<float> (geometry.beatToX (key.time), centreY - static_cast<float> (key.value) * rowH);
    };
    // Handles are stored as beats and rows relative to their key, so they scale with the zoom just
    // as the keys do.
    const auto offset = [&] (juce::Point<float> p, double beats, double rows) {
        return p + juce::Point<float> (static_cast<float> (beats) * ppb, -static_cast<float> (rows) * rowH);
    };

    juce::Graphics::ScopedSaveState saved (g);
    // Keys and curve bends can lie outside the visible part, and the clip keeps them off the
    // keyboard and the other areas around the grid.
    g.reduceClipRegion (grid.getSmallestIntegerContainer());

    if (keys.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath (at (keys.front()));

        for (size_t i = 0; i + 1 < keys.size(); ++i)
        {
            const auto& k0 = keys[i];
            const auto& k1 = keys[i + 1];

            // A segment is straight only if neither end has handles. Otherwise the handleIn pair
            // of k0 shapes its start and the handleOut pair of k1 its end; keep this pairing,
            // whatever the names suggest. A pair of zeros puts the control point on the key
            // itself.
            if (! k0.hasHandles() && ! k1.hasHandles())
                path.lineTo (at (k1));
            else
                path.cubicTo (offset (at (k0), k0.handleInX, k0.handleInY), offset (at (k1), k1.handleOutX, k1.handleOutY),
                              at (k1));
        }

        const auto stroke = [&] (float width, float alpha) {
            g.setColour (kPathColour.withAlpha (alpha));
            g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        };
        // The wide, faint stroke goes first as a glow under the thin line: while editing, alpha
        // 0.27 below 0.9.
        stroke (5.0f, d * 0.3f);
        stroke (2.0f, d);
    }

    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto& key = keys[i];
        const auto p = at (key);
        // A key is marked when it is selected or when one of its handles is active. The index is
        // compared as an int, so a negative cameraPointIndex matches no key.
        const bool marked = static_cast<int> (i) == camera.cameraPointIndex
                         || (camera.cameraHandleActive && static_cast<int> (i) == camera.cameraHandlePoint);
        const float r = marked ? 7.0f : 5.5f;

        if (editing && key.hasHandles())
        {
            const auto drawHandle = [&] (double hx, double hy) {
                // A zero offset would put the handle's dot right on the key, so that side is
                // skipped.
                if (hx == 0.0 && hy == 0.0)
                    return;

                const auto end = offset (p, hx, hy);
                g.setColour (kHandleLine);
                g.drawLine (juce::Line<float> (p, end), 1.0f);

                const auto dot = juce::Rectangle<float> (kHandleDotSize, kHandleDotSize).withCentre (end);
                g.setColour (kHandleDot);
                g.fillEllipse (dot);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
                g.drawEllipse (dot, 1.0f);
            };

            drawHandle (key.handleInX, key.handleInY);
            drawHandle (key.handleOutX, key.handleOutY);
        }

        const auto body = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p);

        if (marked)
        {
            g.setColour (kKeyHalo);
            g.fillEllipse (body.expanded (3.0f));
            // This colour stays set for the body fill below, so a marked key is drawn at full
            // strength, not dimmed by d.
            g.setColour (kSelectedKey);
        }
        else
        {
            g.setColour (kPathColour.withAlpha (d));
        }

        g.fillEllipse (body);
        g.setColour (juce::Colours::white.withAlpha (d * 0.8f));
        g.drawEllipse (body, 1.5f);

        // The Camera tool labels each key with its time; with other tools only a marked key gets a
        // label.
        if (marked || tools.currentTool == RollToolState::cameraTool)
        {
            g.setFont (VoiceStyle::juraMedium (9.0f));
            g.setColour (juce::Colours::white.withAlpha (d * 0.7f));
            g.drawText (RollCamera::keyLabel (key.time),
                        juce::Rectangle<int> ((int) (p.x - 18.0f), (int) (p.y - 18.0f), 36, 12),
                        juce::Justification::centred, false);
        }
    }
}
