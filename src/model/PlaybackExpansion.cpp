#include "model/PlaybackExpansion.h"

#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
constexpr double kMinRangeEdge = 0.001;     // a head or tail shorter than this is not made
constexpr double kMinSliceLength = 0.001;
constexpr double kMinChopSpan = 0.001;
constexpr double kLinearTolerance = 0.005;
constexpr double kSamplesPerNote = 128.0;
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 256;

// Piece id layout: sign bit and bits 20..22 set (trigger slot 7); the 28 remaining bits hold
// a payload of a 19-bit source key and a 9-bit piece index.
constexpr std::uint32_t kPieceMarkBits = 0x80000000u | (7u << 20);
constexpr std::uint32_t kLowPayloadMask = 0xFFFFFu;    // payload bits 0..19 -> id bits 0..19
constexpr std::uint32_t kHighPayloadMask = 0xFFu;      // payload bits 20..27 -> id bits 23..30
constexpr int kHighPayloadShift = 23;
constexpr int kPieceIndexBits = 9;
constexpr std::uint32_t kSourceKeyMask = (1u << 19) - 1u;
constexpr std::uint32_t kPayloadMask = (1u << 28) - 1u;

static_assert (PlaybackPieceIds::kPiecesPerNote == 1 << kPieceIndexBits);

int encodePayload (std::uint32_t payload) noexcept
{
    const std::uint32_t bits = kPieceMarkBits | (payload & kLowPayloadMask)
                             | (((payload >> 20) & kHighPayloadMask) << kHighPayloadShift);
    return (int) bits;
}

std::uint32_t decodePayload (int id) noexcept
{
    const auto bits = (std::uint32_t) id;
    return (bits & kLowPayloadMask) | (((bits >> kHighPayloadShift) & kHighPayloadMask) << 20);
}

/** Store ids below 2^19 map to themselves; the bits above (the voice and pass of a trigger-cue
    copy) are folded in so that copies of one note in different voices get different keys. */
std::uint32_t sourceKey (int sourceId) noexcept
{
    const auto u = (std::uint32_t) sourceId;
    return (u ^ ((u >> 19) * 0x9E3779B1u)) & kSourceKeyMask;
}

//==================================================================================================
bool anyGeneratedLfoOverlaps (const std::vector<CurveLfo>& lfos, double a, double b) noexcept
{
    for (const auto& lfo : lfos)
        if (! lfo.generatedPoints.empty() && b > lfo.startT && a < lfo.endT)
            return true;

    return false;
}

enum class PartKind { headOrTail, slice };

/** The source's pitch (LFOs included) over a..b of the note, as points over 0..1 of the part. */
void fillPartPitch (const Note& source, double a, double b, PartKind kind, CurvePointList& out)
{
    out.clear();

    if (source.pitchPoints.empty() && source.pitchLfos.empty())
        return;

    bool sample = false;

    if (kind == PartKind::headOrTail)
        sample = ! isCurveSpanLinear (source.pitchPoints, source.pitchLfos, a, b, kLinearTolerance);
    else if (! source.chop.followCurve)
        sample = false;
    else if (anyGeneratedLfoOverlaps (source.pitchLfos, a, b))
        sample = true;
    else if (! source.pitchPoints.empty())
        sample = ! isCurveSpanLinear (source.pitchPoints, source.pitchLfos, a, b, kLinearTolerance);

    if (! sample)
    {
        out.emplace_back (0.0, source.pitchOffsetAtNormalised (a));
        out.emplace_back (1.0, source.pitchOffsetAtNormalised (b));
        return;
    }

    const int n = std::clamp ((int) std::floor ((b - a) * kSamplesPerNote), kMinSamples, kMaxSamples);
    out.reserve ((size_t) n + 1);

    for (int k = 0; k <= n; ++k)
    {
        const double f = (double) k / (double) n;
        const double t = std::clamp (a + f * (b - a), 0.0, 1.0);
        out.emplace_back (f, source.pitchOffsetAtNormalised (t));
    }
}

/** A piece of the source over a..b of the note: what the engine plays and nothing else. */
Note makePiece (const Note& source, int id, double a, double b, PartKind kind)
{
    Note piece;
    piece.id = id;
    piece.noteNumber = source.noteNumber;
    piece.microPitch = source.microPitch;
    piece.velocity = source.velocity;
    piece.ghosted = source.ghosted;
    piece.releaseVelocity = source.releaseVelocity;
    piece.pressureEdited = source.pressureEdited;
    piece.slideEdited = source.slideEdited;
    piece.panEdited = source.panEdited;
    piece.startBeat = source.startBeat + a * source.lengthBeats;
    piece.lengthBeats = (b - a) * source.lengthBeats;

    fillPartPitch (source, a, b, kind, piece.pitchPoints);

    if (! source.pressurePoints.empty()) piece.pressurePoints = extractCurveSpan (source.pressurePoints, a, b);
    if (! source.slidePoints.empty())    piece.slidePoints = extractCurveSpan (source.slidePoints, a, b);
    if (! source.panPoints.empty())      piece.panPoints = extractCurveSpan (source.panPoints, a, b);

    return piece;
}

/** Appends the pieces of one chopped note; returns false when the chop gives no slices and the
    note is to pass through whole. */
bool appendChoppedNote (const Note& source, std::vector<Note>& output, std::size_t& slot,
                        std::vector<std::size_t>& pieceSlots)
{
    const auto& chop = source.chop;
    const double rs = chop.rangeStart;
    const double re = chop.rangeEnd;
    const double span = re - rs;

    std::vector<std::pair<double, double>> slices;

    if (chop.mode >= 1 && ! chop.rhythmRanges.empty())
    {
        for (const auto& r : chop.rhythmRanges)
            slices.emplace_back (rs + r.start * span, rs + r.end * span);
    }
    else if (chop.slicePositions.size() >= 2)
    {
        for (size_t k = 0; k + 1 < chop.slicePositions.size(); ++k)
            slices.emplace_back (rs + chop.slicePositions[k] * span, rs + chop.slicePositions[k + 1] * span);
    }
    else
    {
        return false;
    }

    const auto add = [&] (Note&& piece)
    {
        pieceSlots.push_back (slot);
        appendOrAssignNote (output, slot, piece);
    };

    if (rs > kMinRangeEdge)
        add (makePiece (source, PlaybackPieceIds::pieceId (source.id, PlaybackPieceIds::kHead), 0.0, rs, PartKind::headOrTail));

    for (size_t i = 0; i < slices.size(); ++i)
    {
        const auto [u, v] = slices[i];

        if (v - u < kMinSliceLength)
            continue;

        const double w = span > kMinChopSpan ? ((u + v) * 0.5 - rs) / span : 0.5;
        const double gapFraction = chop.gapAt (w);
        const double d = (v - u) * (1.0 - gapFraction);

        if (d < kMinSliceLength)
            continue;

        auto piece = makePiece (source, PlaybackPieceIds::pieceId (source.id, PlaybackPieceIds::slice ((int) i)),
                                u, u + d, PartKind::slice);

        piece.velocity = chop.sliceVelocityAt (source.velocity, w);

        add (std::move (piece));
    }

    if (re < 1.0 - kMinRangeEdge)
        add (makePiece (source, PlaybackPieceIds::pieceId (source.id, PlaybackPieceIds::kTail), re, 1.0, PartKind::headOrTail));

    return true;
}

/** Gives a piece whose id clashes with another note of the same expansion the next free id.
    Clashes need source ids 2^19 apart or more than kPiecesPerNote pieces, so this rarely acts. */
void resolvePieceIdClashes (std::vector<Note>& output, const std::vector<std::size_t>& pieceSlots)
{
    if (pieceSlots.empty())
        return;

    std::vector<bool> isPiece (output.size(), false);

    for (auto s : pieceSlots)
        isPiece[s] = true;

    std::vector<std::pair<int, std::size_t>> byId;
    byId.reserve (output.size());

    for (std::size_t i = 0; i < output.size(); ++i)
        byId.emplace_back (output[i].id, i);

    std::sort (byId.begin(), byId.end());

    const auto sameId = [] (const auto& a, const auto& b) { return a.first == b.first; };

    if (std::adjacent_find (byId.begin(), byId.end(), sameId) == byId.end())
        return;

    std::vector<int> taken;
    taken.reserve (byId.size());

    for (const auto& entry : byId)
        taken.push_back (entry.first);

    for (auto group = byId.begin(); group != byId.end();)
    {
        const auto groupEnd = std::find_if (group, byId.end(), [&] (const auto& e) { return e.first != group->first; });

        // A note that is not a piece keeps its id; otherwise the earliest piece does.
        auto keeper = std::find_if (group, groupEnd, [&] (const auto& e) { return ! isPiece[e.second]; });

        if (keeper == groupEnd)
            keeper = group;

        for (auto e = group; e != groupEnd; ++e)
        {
            if (e == keeper || ! isPiece[e->second])
                continue;

            auto payload = decodePayload (e->first);

            for (;;)
            {
                payload = (payload + 1u) & kPayloadMask;
                const int candidate = encodePayload (payload);
                const auto at = std::lower_bound (taken.begin(), taken.end(), candidate);

                if (at == taken.end() || *at != candidate)
                {
                    taken.insert (at, candidate);
                    output[e->second].id = candidate;
                    break;
                }
            }
        }

        group = groupEnd;
    }
}
} // namespace

//==================================================================================================
int PlaybackPieceIds::pieceId (int sourceId, int pieceIndex) noexcept
{
    const auto piece = (std::uint32_t) pieceIndex & ((1u << kPieceIndexBits) - 1u);
    return encodePayload ((sourceKey (sourceId) << kPieceIndexBits) | piece);
}

bool PlaybackPieceIds::isPieceId (int id) noexcept
{
    return id < 0 && Note::triggerSlotOfId (id) == 7;
}

void appendOrAssignNote (std::vector<Note>& output, std::size_t& slot, const Note& note)
{
    if (slot < output.size())
        output[slot] = note;
    else
        output.push_back (note);

    ++slot;
}

void expandNotesForPlayback (NoteListView input, std::vector<Note>& output)
{
    // A list expanded into itself is read from a copy.
    if (! input.empty() && &input[0] == output.data())
    {
        const std::vector<Note> copy (input.begin(), input.end());
        expandNotesForPlayback (copy, output);
        return;
    }

    output.reserve (input.size() * 2);

    std::size_t slot = 0;
    std::vector<std::size_t> pieceSlots;

    for (const auto& note : input)
        if (! note.hasChop || ! appendChoppedNote (note, output, slot, pieceSlots))
            appendOrAssignNote (output, slot, note);

    output.erase (output.begin() + (std::ptrdiff_t) std::min (slot, output.size()), output.end());

    resolvePieceIdClashes (output, pieceSlots);
}

bool expandChoppedNote (const Note& source, std::vector<Note>& pieces)
{
    pieces.clear();

    if (! source.hasChop)
        return false;

    std::size_t slot = 0;
    std::vector<std::size_t> pieceSlots;
    return appendChoppedNote (source, pieces, slot, pieceSlots);
}

void expandNotesForPlayback (const std::vector<Note>& input, std::vector<Note>& output)
{
    expandNotesForPlayback (NoteListView (input), output);
}

void expandNotesForPlaybackInto (NoteListView input, std::vector<Note>& output)
{
    // audio thread: no allocation, no waiting
    // (chopped notes are the exception: their pieces are assembled in temporary lists)
    expandNotesForPlayback (input, output);
}

std::vector<Note> expandNotesForExport (const std::vector<Note>& input)
{
    std::vector<Note> output;
    expandNotesForPlayback (input, output);
    return output;
}
