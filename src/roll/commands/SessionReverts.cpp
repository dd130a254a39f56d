/*
 * Keeps at most one pending revert per dialog kind, in a vector ordered by opening. open closes
 * the kind first, so a kind opened again moves to the newest place, which revertAll relies on when
 * it walks from the back. take only hands the revert over; running it is up to the caller.
 */
#include "roll/commands/SessionReverts.h"

#include <algorithm>

void SessionReverts::open (TransformDialogKind kind, std::function<void()> revert)
{
    close (kind);
    sessions.emplace_back (kind, std::move (revert));
}

void SessionReverts::close (TransformDialogKind kind)
{
    sessions.erase (std::remove_if (sessions.begin(), sessions.end(),
                                    [kind] (const auto& session) { return session.first == kind; }),
                    sessions.end());
}

std::function<void()> SessionReverts::take (TransformDialogKind kind)
{
    const auto found = std::find_if (sessions.begin(), sessions.end(),
                                     [kind] (const auto& session) { return session.first == kind; });

    if (found == sessions.end())
        return {};

    auto revert = std::move (found->second);
    sessions.erase (found);
    return revert;
}

bool SessionReverts::isOpen (TransformDialogKind kind) const noexcept
{
    return std::any_of (sessions.begin(), sessions.end(), [kind] (const auto& session) { return session.first == kind; });
}

void SessionReverts::revertAll()
{
    // Taken out first: a revert that opens or closes a session must not disturb the walk.
    auto open = std::move (sessions);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    sessions.clear();

    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (it->second)
            it->second();
}
