#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"
#include "model/NoteListView.h"

#include <juce_core/juce_core.h>

#include <pugixml.hpp>

#include <atomic>
#include <optional>
#include <vector>

class NoteStore;
class PluginStateWriter;

/** The "Notes" element of the plug-in state: every note of the store with its curves, LFOs and
    chop, and the curve point elements that the CC lanes and the trigger mod routes share.

    Engine code: it needs only the note model and the store, so it can be tested alone. */
class PluginStateNotes
{
public:
    static constexpr const char* kElementTag = "Notes";
    static constexpr const char* kNoteTag = "Note";

    /** Which handle attributes a point element carries. */
    enum class HandleRule
    {
        allWhenPresent, // "hix", "hiy", "hox", "hoy" together when any of them is not zero
        never,
        eachNonZero     // each handle alone, only when it is not zero
    };

    /** One kind of curve point element: its tag and which attributes it is written with. */
    struct PointFormat
    {
        const char* tag;
        const char* valueKey;        // "p" or "v"
        HandleRule handles;
        bool writesBroken;           // "broken" "1" when set and the point has handles
        bool hasOrigin;              // "org": pitch points only
        double missingValue;         // what a missing value key reads as
    };

    // Note curves
    static const PointFormat kPitchPoint, kPressurePoint, kSlidePoint, kPanPoint;
    // Pitch LFO lists: shape, depth envelope, speed envelope, generated points
    static const PointFormat kLfoShapePoint, kLfoDepthPoint, kLfoSpeedPoint, kLfoGeneratedPoint;
    // Expression LFO lists
    static const PointFormat kExprLfoShapePoint, kExprLfoDepthPoint, kExprLfoSpeedPoint, kExprLfoGeneratedPoint;
    // Chop lists (the third is the gap curve)
    static const PointFormat kChopShapePoint, kChopVelocityPoint, kChopGapPoint;

    /** Writes one element per point, in order. */
    static void writePoints (PluginStateWriter& writer, const CurvePointList& points, const PointFormat& format);

    /** One point element: missing attributes read as 0 (the value as format.missingValue),
        "broken" as false; the origin is read only where the format has one. */
    static CurvePoint readPoint (pugi::xml_node element, const PointFormat& format);

    /** The shared reader of LFO point lists: clears the point, then reads "t", "p", the four
        handles and "broken". */
    static void readCurvePointXml (pugi::xml_node element, CurvePoint& point);

    //==============================================================================================
    /** Writes "Notes" with one "Note" per note, in the given order. A raised cancel flag (may be
        null) stops the writing between notes, with false; progress, when given, receives the
        fraction written. */
    static bool write (PluginStateWriter& writer, NoteListView notes, const std::atomic<bool>* cancel = nullptr,
                       std::atomic<float>* progress = nullptr);
    static void writeNote (PluginStateWriter& writer, const Note& note);

    /** A note from its element, starting from a default note: attributes and children applied,
        pitch points sorted by time and the origin of an automatic end point repaired. The
        expression defaults are the store's to add. Any tag is read as a note. */
    static Note noteFromXml (pugi::xml_node element);

    /** Replaces the store's notes with the element's, each with a fresh id from the store, in one
        publication. */
    static void loadInto (NoteStore& store, pugi::xml_node notesElement);

    /** The element's notes, read as loadInto reads them, without touching any store; safe on any
        thread. Nothing when cancel is raised before the last note; progress, when given, receives
        the fraction read. largestLinkGroup receives the largest link group read. With consume,
        each note's element is removed from the document once read, so that a large document's
        memory goes back as its notes come in rather than both being held whole at once. */
    static std::optional<std::vector<Note>> readNotes (pugi::xml_node notesElement, int& largestLinkGroup,
                                                       const std::atomic<bool>* cancel = nullptr,
                                                       std::atomic<float>* progress = nullptr,
                                                       bool consume = false);

    /** The second half of loadInto: replaces the store's notes with these, moved in, in one
        publication; link groups made afterwards lie above theirs. */
    static void loadInto (NoteStore& store, std::vector<Note>&& notes);

    /** The largest gradient preset index a note can name; -1 names the note's own stops. */
    static constexpr int kMaxGradientPreset = 7;
    static constexpr int kOwnGradientStops = -1;
    /** Expression colouring modes are 0 (none) to 7. */
    static constexpr int kMaxExprColourMode = 7;
};
