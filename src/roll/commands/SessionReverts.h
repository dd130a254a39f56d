#pragma once

#include "roll/commands/TransformDialogPlacement.h"

#include <functional>
#include <utility>
#include <vector>

/** How each open transform session puts the store back as it was before the session, kept so
    that a roll closing with sessions still open leaves no preview behind. The revert of a session
    touches only the store (no repaint, no selection): it is what a cancel does to the notes.
    Message thread only. */
class SessionReverts
{
public:
    /** The session of the kind is open and reverts this way; an older session of the kind is
        forgotten (its dialog was replaced, and its preview became the new one's starting point). */
    void open (TransformDialogKind kind, std::function<void()> revert);

    /** The session of the kind ended (applied or cancelled): nothing to revert any more. */
    void close (TransformDialogKind kind);

    /** The session's revert, which is forgotten (nothing when the kind is not open). */
    std::function<void()> take (TransformDialogKind kind);

    bool isOpen (TransformDialogKind kind) const noexcept;
    bool empty() const noexcept { return sessions.empty(); }

    /** Reverts every open session, the newest first, so that sessions whose revert steps back
        through the store's undo list undo their own entries in the order they were pushed; then
        forgets them all. */
    void revertAll();

private:
    std::vector<std::pair<TransformDialogKind, std::function<void()>>> sessions;
};
