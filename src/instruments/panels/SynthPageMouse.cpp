/*
 * Turns mouse events on the synth page into changes of source. Positions are first converted with
 * toDesign, then mouseDown tests the areas in a fixed order and starts at most one drag, recorded
 * in padDrag, gripDrag, depthDrag, releaseDrag or knobDrag. mouseDrag continues whichever is
 * active, and mouseUp adds a route if a grip was dropped on a suitable knob and then returns them
 * to idle. Right clicks open the menus instead of dragging. The hover state is kept separately by
 * mouseMove and has its target cleared when most drags begin.
 */
#include "instruments/panels/SynthPage.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/panels/SynthPageText.h"

#include <cmath>
#include <optional>

namespace SynthPageMouse
{
// Drag distances in design units for one step of a stepped knob; a smaller number makes the knob
// react faster.
constexpr float kWaveStep = 30.0f;
constexpr float kOctaveStep = 25.0f;
constexpr float kSemitoneStep = 12.0f;
constexpr float kUnisonStep = 25.0f;
// Presses nearer to the knob's centre than this turn the knob. Those farther out are first offered
// to the modulation rings.
constexpr float kKnobBodyRadius = 26.0f;

/** Whole steps moved by a drag offset, truncated toward zero so a short drag either way does
    nothing. */
int wholeSteps (float offset, float step)
{
    // With a step of 30, an offset of 65 gives 2 and one of -29 gives 0.
    return (int) (offset / step);
}

double clamp01 (double value)
{
    return juce::jlimit (0.0, 1.0, value);
}

// Whatever is not the pressure or slide pad counts as velocity, the pan pad included, so callers
// pass just the three pads that have a grip.
int gripSourceOfPad (int pad)
{
    return pad == SynthPage::pressurePad ? SynthModRoute::pressureSource
         : pad == SynthPage::slidePad    ? SynthModRoute::slideSource
                                         : SynthModRoute::velocitySource;
}
} // namespace SynthPageMouse

using namespace SynthPageMouse;

// Forgets the target so that the next mouseMove over a control counts as entering it and restarts
// the hover time.
void SynthPage::clearHover()
{
    hover.target = -1;
}

int SynthPage::handleAt (juce::Point<float> design) const
{
    // The index is worked out from the element's address, which needs the loop variable to be a
    // reference into contiguous storage; a copy would give a meaningless result. Where handles
    // overlap, the earlier one wins.
    for (const auto& handle : ringHandles)
        if (design.getDistanceFrom ({ handle.x, handle.y }) <= kHandleRadius)
            return (int) (&handle - ringHandles.data());

    return -1;
}

void SynthPage::mouseMove (juce::Point<float> position)
{
    const auto p = toDesign (position);
    hover.pointer = p;

    int target = knobAt (p);

    // Knobs take precedence; the other areas are searched when no knob is under the pointer, and
    // the first match ends the search.
    if (target < 0)
    {
        const std::pair<juce::Rectangle<float>, int> others[] = {
            { filterToggle, filterToggleTarget }, { filterSelector, filterTypeTarget },
            { pads[velocityPad], velocityPadTarget }, { pads[pressurePad], pressurePadTarget },
            { pads[slidePad], slidePadTarget }, { pads[panPad], panPadTarget }
        };

        for (const auto& [area, id] : others)
        {
            if (area.contains (p))
            {
                target = id;
                break;
            }
        }
    }

    // The entry time is renewed on a change of target alone, so moving about within one control
    // does not restart it.
    if (target != hover.target)
    {
        hover.target = target;
        hover.enteredMs = now();
    }

    const int knob = knobAt (p);
    // A macro knob counts as its own modulation source. The grip tests below come later and
    // therefore override this value, with a margin of 3 units that makes small grips easier to
    // hit.
    hover.source = knob >= macro1Knob && knob <= macro4Knob ? knob - macro1Knob : -1;

    for (int i = 0; i < 4; ++i)
        if (macroGrips[(size_t) i].expanded (3.0f).contains (p))
            hover.source = i;

    if (padGrips[velocityPad].expanded (3.0f).contains (p)) hover.source = SynthModRoute::velocitySource;
    if (padGrips[pressurePad].expanded (3.0f).contains (p)) hover.source = SynthModRoute::pressureSource;
    if (padGrips[slidePad].expanded (3.0f).contains (p))    hover.source = SynthModRoute::slideSource;

    repaint();
}

void SynthPage::mouseExit()
{
    hover.target = -1;
    hover.pointer = { -1000.0f, -1000.0f };
    repaint();
}

void SynthPage::mouseDown (juce::Point<float> position, bool right)
{
    const auto p = toDesign (position);

    // Tested before the null check, so the sampler can be opened even when there is no synth.
    if (getSamplerPill().contains (p))
    {
        if (onShowSampler != nullptr)
            onShowSampler();

        return;
    }

    if (source == nullptr)
        return;

    if (getGearButton().contains (p))
    {
        showGearMenu();
        return;
    }

    // An x of -100 or less marks the handle as not present, so it cannot be grabbed then.
    if (! right && releaseHandle.x > -100.0f && p.getDistanceFrom (releaseHandle) <= kReleaseHandleRadius)
    {
        releaseDrag = true;
        return;
    }

    if (filterToggle.contains (p))
    {
        source->setFilterOn (! source->getFilterOn());
        repaint();
        return;
    }

    if (filterSelector.contains (p))
    {
        // The left half steps back and the right half forward, wrapping within 0 to 4: from 4 a
        // forward step gives 5, which becomes 0, and from 0 a backward step gives -1, which
        // becomes 4.
        int type = source->getFilterType() + (p.x < filterSelector.getCentreX() ? -1 : 1);
        type = type < 0 ? 4 : (type > 4 ? 0 : type);
        source->setFilterType (type);
        repaint();
        return;
    }

    if (const int handle = handleAt (p); handle >= 0)
    {
        const auto& ring = ringHandles[(size_t) handle];

        // The handle holds a route index stored earlier, which may lie beyond the current list.
        // The press is then swallowed rather than passed to the knob beneath.
        if (ring.route >= routeCount())
            return;

        if (right)
        {
            showRouteMenu (ring.route);
        }
        else
        {
            // The press point and the starting depth are kept so that mouseDrag can work from the
            // total movement.
            depthDrag.route = ring.route;
            depthDrag.press = p;
            depthDrag.startDepth = source->getModRoutes()[(size_t) ring.route].depth;
            clearHover();
        }

        return;
    }

    if (! right)
    {
        // Grips are tested before the pads, so where the two overlap a press pulls out a new route
        // instead of reshaping the pad.
        for (const int pad : { velocityPad, pressurePad, slidePad })
        {
            if (padGrips[(size_t) pad].expanded (3.0f).contains (p))
            {
                gripDrag.source = gripSourceOfPad (pad);
                gripDrag.point = p;
                clearHover();
                repaint();
                return;
            }
        }

        for (const int pad : { pressurePad, slidePad, panPad, velocityPad })
        {
            const auto area = pads[(size_t) pad];

            if (area.contains (p))
            {
                // The velocity pad has its end handle in the left 30 percent, the pressure and
                // slide pads in the right 30 percent. On a pad 100 units wide, a press at 25 takes
                // the velocity handle and one at 75 takes the other kind. This is decided once per
                // press, so crossing the border while dragging does not switch modes.
                const float relative = (p.x - area.getX()) / area.getWidth();
                padDrag.pad = pad;
                padDrag.endHandle = pad == velocityPad ? relative < 0.3f : relative > 0.7f;
                clearHover();
                // Applied at once, so a plain click already sets the value.
                applyPadDrag (p);
                repaint();
                return;
            }
        }

        for (int i = 0; i < 4; ++i)
        {
            if (macroGrips[(size_t) i].expanded (2.0f).contains (p))
            {
                gripDrag.source = i;
                gripDrag.point = p;
                clearHover();
                repaint();
                return;
            }
        }
    }
    else
    {
        for (int i = 0; i < 4; ++i)
        {
            if (macroGrips[(size_t) i].expanded (3.0f).contains (p))
            {
                showAssignMenu (i);
                return;
            }
        }

        // The pan pad is left out because it is not a modulation source; a right click there goes
        // on to the knob test.
        for (const int pad : { velocityPad, pressurePad, slidePad })
        {
            if (padGrips[(size_t) pad].expanded (3.0f).contains (p) || pads[(size_t) pad].contains (p))
            {
                showAssignMenu (gripSourceOfPad (pad));
                return;
            }
        }
    }

    const int knob = knobAt (p);

    // A knob that can be modulated gets its route menu, a macro knob gets the menu of a source,
    // and the rest get the information line.
    if (knob >= 0 && right)
    {
        if (targetOfKnob (knob) >= 0)
            showKnobMenu (knob);
        else if (knob >= macro1Knob && knob <= macro4Knob)
            showAssignMenu (knob - macro1Knob);
        else
            showInformationMenu();

        return;
    }

    // pressRing must stay last in this condition because it starts a depth drag when it succeeds.
    // It returns false for a knob without routes, and the press then turns the knob as usual.
    if (knob >= 0 && targetOfKnob (knob) >= 0 && p.getDistanceFrom (knobCentres[(size_t) knob]) > kKnobBodyRadius
        && pressRing (knob, p))
        return;

    if (right)
        return;

    // The knob may be -1 here, which mouseDrag treats as no drag. Stepped knobs work from the
    // start values saved below, continuous ones from lastY.
    knobDrag.knob = knob;
    clearHover();
    knobDrag.lastY = knobDrag.startY = p.y;
    knobDrag.startOctave = source->getOctave();
    knobDrag.startSemitones = source->getSemitones();
    knobDrag.startUnison = source->getUnison();
    knobDrag.startWave = source->getWave();
}

// Picks the route whose ring was pressed and starts dragging its depth. Rings correspond to the
// routes into this knob in list order: if those are routes 1 and 4, ring 1 picks route 4, and a
// ring number without a route falls back to the last one, again 4.
bool SynthPage::pressRing (int knob, juce::Point<float> design)
{
    const int target = targetOfKnob (knob);
    const int ring = SynthPageGeometry::ringIndexForDistance (design.getDistanceFrom (knobCentres[(size_t) knob]));
    const auto routes = source->getModRoutes();
    int seen = 0, chosen = -1, last = -1;

    for (int r = 0; r < (int) routes.size(); ++r)
    {
        if (routes[(size_t) r].target != target)
            continue;

        last = r;

        if (seen++ == ring)
        {
            chosen = r;
            break;
        }
    }

    if (chosen < 0)
        chosen = last;

    // Still negative when no route leads to this knob, so the caller can treat the press as a knob
    // drag.
    if (chosen < 0)
        return false;

    depthDrag.route = chosen;
    depthDrag.press = design;
    depthDrag.startDepth = routes[(size_t) chosen].depth;
    clearHover();
    return true;
}

void SynthPage::mouseDrag (juce::Point<float> position)
{
    const auto p = toDesign (position);

    if (source == nullptr)
        return;

    if (padDrag.pad != noPad)
    {
        applyPadDrag (p);
    }
    else if (gripDrag.source >= 0)
    {
        gripDrag.point = p;
    }
    else if (depthDrag.route >= 0)
    {
        // Moving right or up raises the depth. From 0.5, going 50 right and 50 up adds 100 * 0.006
        // = 0.6, and 1.1 is limited to 1.0. Since the sum starts from the press, returning to that
        // point restores the first depth.
        const double depth = juce::jlimit (-1.0, 1.0, (double) (p.x - depthDrag.press.x - (p.y - depthDrag.press.y)) * 0.006
                                                          + depthDrag.startDepth);
        source->setModRouteDepth (depthDrag.route, depth);
    }
    else if (releaseDrag)
    {
        const double sustain = source->getSustain();
        // q is the pointer's height in the release segment relative to the sustain level. The
        // minimum divisors prevent division by zero when the segment is very flat or sustain is 0.
        const double q = juce::jlimit (0.001, 0.999, (double) (releaseSegment.getBottom() - p.y)
                                                        / std::max ((double) releaseSegment.getHeight() - 4.0, 8.0))
                         / std::max (sustain, 0.02);
        // Solves 0.5^curve = q, so the curve has fallen to q of its start halfway along. A q of
        // 0.5 gives 1 and 0.25 gives 2; the limits keep the result between about 0.03 and 5.6.
        source->setReleaseCurve (std::log (juce::jlimit (0.02, 0.98, q)) / std::log (0.5));
    }
    else if (knobDrag.knob >= 0)
    {
        applyKnobDrag (p);
    }
    else
    {
        return;
    }

    repaint();
}

void SynthPage::applyPadDrag (juce::Point<float> design)
{
    const auto inner = pads[(size_t) padDrag.pad].reduced (6.0f);
    // u runs from left to right and may leave 0 to 1 when the pointer is outside, so it is limited
    // where its logarithm is taken. v runs from bottom to top.
    const double u = (design.x - inner.getX()) / inner.getWidth();
    const double v = clamp01 (1.0 - (design.y - inner.getY()) / inner.getHeight());

    // Finds the exponent c for which depth * u^c passes through the pointer, as log(v / depth) /
    // log(u). With depth 1, u 0.5 and v 0.25 it gives 2. The limits avoid the logarithm of 0 and a
    // division by log(1), which is 0.
    const auto bend = [&] (double depth) -> std::optional<double>
    {
        // At nearly zero depth the line is flat whatever its exponent, so no value is returned and
        // the old curve stays.
        if (depth <= 0.02)
            return std::nullopt;

        return juce::jlimit (0.3, 3.5, std::log (juce::jlimit (0.01, 0.999, v / std::max (depth, 0.02)))
                                           / std::log (juce::jlimit (0.02, 0.98, u)));
    };

    switch (padDrag.pad)
    {
        case pressurePad:
            if (padDrag.endHandle)
                source->setPressureToCutoff (v);
            else if (const auto curve = bend (source->getPressureToCutoff()))
                source->setPressureCurve (*curve);
            break;

        case slidePad:
            if (padDrag.endHandle)
                source->setSlideToCutoff (v);
            else if (const auto curve = bend (source->getSlideToCutoff()))
                source->setSlideCurve (*curve);
            break;

        case panPad:
            // Maps the height to -1 to 1: the middle gives 0 and three quarters up gives 0.5. The
            // horizontal position plays no part.
            source->setPan (v * 2.0 - 1.0);
            break;

        case velocityPad:
            if (padDrag.endHandle)
            {
                // The handle shows the level at the lowest velocity, so dragging it to the top
                // gives an amount of 0 and to the bottom gives 1.
                source->setVelocityAmount (1.0 - v);
            }
            else if (const double amount = source->getVelocityAmount(); amount > 0.02)
            {
                // Inverts v = 1 - amount * (1 - u^c), which leaves e = u^c. With amount 0.5 and v
                // 0.75, e is 0.5, and at u 0.5 the curve becomes 1.
                const double e = 1.0 - (1.0 - v) / amount;

                // Below the lowest level the line can reach, e is zero or negative and has no
                // usable logarithm, so the curve is left as it was.
                if (e > 0.001 && e < 0.999)
                    source->setVelocityCurve (juce::jlimit (0.3, 3.5, std::log (e) / std::log (juce::jlimit (0.02, 0.98, u))));
            }
            break;

        default:
            break;
    }
}

void SynthPage::applyKnobDrag (juce::Point<float> design)
{
    // dy is the movement since the last event, positive upwards, and is added to the current value
    // of a continuous knob. offset is the whole movement since the press, positive downwards;
    // stepped knobs need it because movements smaller than a step would otherwise be lost.
    const float dy = knobDrag.lastY - design.y;
    knobDrag.lastY = design.y;
    const float offset = design.y - knobDrag.startY;
    auto& s = *source;

    const auto nudge01 = [dy] (double value, double perUnit) { return clamp01 (value + perUnit * dy); };
    // Times change by 2 percent per unit, so short and long ones are equally easy to set. The
    // small constant lets a time of 0 start to grow: 10 units up gives 0.001.
    const auto nudgeTime = [dy] (double t) { return juce::jlimit (0.0, 32.0, t + 0.02 * t * dy + 0.0001 * dy); };

    switch (knobDrag.knob)
    {
        case waveKnob:
        {
            // The remainder of a negative number is negative in C++, hence the added 5 and the
            // second remainder. From wave 0, dragging 30 down gives -1, which becomes 4.
            const int wave = ((knobDrag.startWave - wholeSteps (offset, kWaveStep)) % 5 + 5) % 5;
            s.setWave (wave);
            break;
        }
        // The steps are subtracted because offset grows downwards: from octave 0, dragging 50 up
        // gives 2.
        case octaveKnob:    s.setOctave (knobDrag.startOctave - wholeSteps (offset, kOctaveStep)); break;
        case semiKnob:      s.setSemitones (knobDrag.startSemitones - wholeSteps (offset, kSemitoneStep)); break;
        case voicesKnob:    s.setUnison (knobDrag.startUnison - wholeSteps (offset, kUnisonStep)); break;
        case levelKnob:     s.setLevelDb (juce::jlimit (-60.0f, 6.0f, s.getLevelDb() + 0.3f * dy)); break;
        case phaseKnob:     s.setPhase (nudge01 (s.getPhase(), 0.003)); break;
        case randKnob:      s.setPhaseRandom (nudge01 (s.getPhaseRandom(), 0.005)); break;
        case blendKnob:     s.setBlend (nudge01 (s.getBlend(), 0.005)); break;
        case widthKnob:     s.setWidth (nudge01 (s.getWidth(), 0.005)); break;
        case sustainKnob:   s.setSustain (nudge01 (s.getSustain(), 0.005)); break;
        case mixKnob:       s.setFilterMix (nudge01 (s.getFilterMix(), 0.005)); break;
        case macro1Knob: case macro2Knob: case macro3Knob: case macro4Knob:
        {
            const int macro = knobDrag.knob - macro1Knob;
            s.setMacro (macro, nudge01 (s.getMacro (macro), 0.005));
            break;
        }
        case resonanceKnob: s.setFilterResonance (s.getFilterResonance() + 0.005 * dy); break;
        case driveKnob:     s.setFilterDrive (s.getFilterDrive() + 0.005 * dy); break;
        case detuneKnob:    s.setDetune (juce::jlimit (0.0, 100.0, s.getDetune() + 0.5 * dy)); break;
        case attackKnob:    s.setAttack (nudgeTime (s.getAttack())); break;
        case holdKnob:      s.setHold (nudgeTime (s.getHold())); break;
        case decayKnob:     s.setDecay (nudgeTime (s.getDecay())); break;
        case releaseKnob:   s.setRelease (nudgeTime (s.getRelease())); break;
        // Moves along a logarithmic scale, so equal drags give equal frequency ratios: 10 units up
        // multiply the cutoff by e^0.3, about 1.35, taking 1000 to about 1350.
        case cutoffKnob:    s.setFilterCutoff (std::exp (std::log (s.getFilterCutoff()) + 0.03 * dy)); break;
        case glideKnob:     s.setGlide (juce::jlimit (0.0, 2.0, s.getGlide() + 0.008 * dy)); break;
        default: break;
    }
}

void SynthPage::mouseUp (juce::Point<float> position)
{
    // Dropping a grip on a knob that can be modulated adds a route; dropping it elsewhere discards
    // the drag. The grip is released in both cases, even without a synth.
    if (gripDrag.source >= 0)
    {
        const int knob = knobAt (toDesign (position));

        if (source != nullptr && knob >= 0 && targetOfKnob (knob) >= 0)
            source->addModRoute (gripDrag.source, targetOfKnob (knob), 0.5, false);

        gripDrag.source = -1;
        repaint();
    }

    // Cleared regardless of which drag was active, since a value left behind would make later drag
    // events continue an old edit.
    knobDrag.knob = -1;
    releaseDrag = false;
    depthDrag.route = -1;
    padDrag.pad = noPad;
}

void SynthPage::mouseDoubleClick (juce::Point<float> position)
{
    const auto p = toDesign (position);

    if (source == nullptr)
        return;

    // The pads come first here, before ring handles, the release handle and knobs, so an overlap
    // is settled in favour of the pad.
    if (pads[pressurePad].contains (p))
    {
        source->setPressureToCutoff (1.0);
        source->setPressureCurve (1.0);
    }
    else if (pads[slidePad].contains (p))
    {
        source->setSlideToCutoff (1.0);
        source->setSlideCurve (1.0);
    }
    else if (pads[panPad].contains (p))
    {
        source->setPan (0.0);
    }
    else if (pads[velocityPad].contains (p))
    {
        source->setVelocityAmount (1.0);
        source->setVelocityCurve (1.0);
    }
    else if (const int handle = handleAt (p); handle >= 0)
    {
        const int route = ringHandles[(size_t) handle].route;
        const auto routes = source->getModRoutes();

        if (route >= (int) routes.size())
            return;

        // A double click on a ring handle switches between unipolar and bipolar and leaves the
        // depth alone.
        source->setModRouteFlag (route, ! routes[(size_t) route].bipolar);
    }
    else if (releaseHandle.x > -100.0f && p.getDistanceFrom (releaseHandle) <= kReleaseHandleRadius)
    {
        source->setReleaseCurve (5.0);
    }
    else if (const int knob = knobAt (p); knob >= 0)
    {
        resetKnob (knob);
    }
    else
    {
        return;
    }

    repaint();
}

void SynthPage::resetKnob (int knob)
{
    // Relies on the caller having checked source. The values repeat those of the patch
    // initialisation in performGearItem and must be kept equal to them.
    auto& s = *source;

    switch (knob)
    {
        case waveKnob:      s.setWave (0); break;
        case octaveKnob:    s.setOctave (0); break;
        case semiKnob:      s.setSemitones (0); break;
        case levelKnob:     s.setLevelDb (-8.0f); break;
        case phaseKnob:     s.setPhase (0.0); break;
        case randKnob:      s.setPhaseRandom (1.0); break;
        case voicesKnob:    s.setUnison (1); break;
        case detuneKnob:    s.setDetune (25.0); break;
        case blendKnob:     s.setBlend (0.75); break;
        case widthKnob:     s.setWidth (1.0); break;
        case attackKnob:    s.setAttack (0.005); break;
        case holdKnob:      s.setHold (0.0); break;
        case decayKnob:     s.setDecay (0.1); break;
        case sustainKnob:   s.setSustain (0.7); break;
        case releaseKnob:   s.setRelease (0.05); break;
        case cutoffKnob:    s.setFilterCutoff (20000.0); break;
        case resonanceKnob: s.setFilterResonance (0.0); break;
        case driveKnob:     s.setFilterDrive (0.0); break;
        case mixKnob:       s.setFilterMix (1.0); break;
        case macro1Knob: case macro2Knob: case macro3Knob: case macro4Knob:
            s.setMacro (knob - macro1Knob, 0.0);
            break;
        case glideKnob:     s.setGlide (0.0); break;
        default: break;
    }
}
