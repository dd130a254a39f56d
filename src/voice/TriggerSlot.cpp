/*
 * Resets one trigger slot to known values and copies a finished slot into another, one atomic
 * field at a time. makeFresh prepares an entry for the bank rebuild to fill, and copyFrom carries
 * the result across. Neither makes the fields change together, so a copy into a slot that is being
 * read needs the bank's version counter around it. A new field belongs in both methods.
 */
#include "voice/TriggerSlot.h"

#include <cstddef>

void TriggerSlot::makeFresh() noexcept
{
    for (auto& w : weights)
        w = 1.0f;

    for (auto& row : templates)
        for (auto& value : row)
            value = 0.0f;

    templateCount = 0;

    for (auto& value : fallbackShape)
        value = 0.0f;

    levelDb = -30.0f;
    loudDb = -6.0f;
    velOffsetDb = 6.0f;
    brightLo = 0.0f;
    brightHi = 1.0f;
    brightTolerance = 0.08f;
    tiltLo = -2.0f;
    tiltHi = 2.0f;
    matchThreshold = 0.7f;
    refireGuardFrames = 5;
    minFrames = 2;
    vetoConfidence = 0.8f;
    levelRange = 20.0f;
    holdRatio = 0.0f;
    reject = false;
    cutSelf = false;
    note = 36;
    velocityFromHit = true;
    active = false;
}

void TriggerSlot::copyFrom (const TriggerSlot& other) noexcept
{
    for (std::size_t d = 0; d < weights.size(); ++d)
        weights[d] = other.weights[d].load();

    // All twelve rows are copied, not just the first templateCount, so no row of the slot's
    // earlier pad is left behind.
    for (std::size_t t = 0; t < templates.size(); ++t)
        for (std::size_t d = 0; d < templates[t].size(); ++d)
            templates[t][d] = other.templates[t][d].load();

    templateCount = other.templateCount.load();

    for (std::size_t b = 0; b < fallbackShape.size(); ++b)
        fallbackShape[b] = other.fallbackShape[b].load();

    levelDb = other.levelDb.load();
    loudDb = other.loudDb.load();
    velOffsetDb = other.velOffsetDb.load();
    brightLo = other.brightLo.load();
    brightHi = other.brightHi.load();
    brightTolerance = other.brightTolerance.load();
    tiltLo = other.tiltLo.load();
    tiltHi = other.tiltHi.load();
    matchThreshold = other.matchThreshold.load();
    refireGuardFrames = other.refireGuardFrames.load();
    minFrames = other.minFrames.load();
    vetoConfidence = other.vetoConfidence.load();
    levelRange = other.levelRange.load();
    holdRatio = other.holdRatio.load();
    reject = other.reject.load();
    cutSelf = other.cutSelf.load();
    note = other.note.load();
    velocityFromHit = other.velocityFromHit.load();
    // Storing this last tells a reader nothing, because relaxed stores carry no order between
    // fields.
    active = other.active.load();
}
